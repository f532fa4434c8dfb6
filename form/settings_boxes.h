// The settings module's message boxes, shown by the window's own box over
// the main window, for whichever window library the program runs on.
#pragma once

#include "journey/journey_view.h"
#include "settings/message_sink.h"

namespace vantora {

// Registers itself as the settings module's sink for as long as it lives.
class SettingsBoxes : public MessageSink {
 public:
  explicit SettingsBoxes(JourneyView& view);
  ~SettingsBoxes() override;
  SettingsBoxes(const SettingsBoxes&) = delete;
  SettingsBoxes& operator=(const SettingsBoxes&) = delete;

  Answer Show(std::string_view text, std::string_view caption, Buttons buttons, Icon icon) override;
  // OK, no icon, the application's title as the caption.
  void ShowPlain(std::string_view text) override;

 private:
  JourneyView& view_;
};

}  // namespace vantora
