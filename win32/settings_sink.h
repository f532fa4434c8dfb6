// The settings module's message boxes, shown over the main window.
#pragma once

#include <windows.h>

#include "settings/message_sink.h"

namespace vantora {

// Registers itself as the settings module's sink for as long as it lives.
class SettingsSink : public MessageSink {
 public:
  // `owner` is read at each box: the window may not exist yet when the sink does.
  explicit SettingsSink(const HWND& owner);
  ~SettingsSink() override;
  SettingsSink(const SettingsSink&) = delete;
  SettingsSink& operator=(const SettingsSink&) = delete;

  Answer Show(std::string_view text, std::string_view caption, Buttons buttons, Icon icon) override;
  void ShowPlain(std::string_view text) override;

 private:
  const HWND& owner_;
};

}  // namespace vantora
