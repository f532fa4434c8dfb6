/*
 * Shows the settings module's messages as boxes over the main window, decoding their Windows-1250
 * text on the way. The object is registered from construction to destruction.
 */
#include "win32/settings_sink.h"

#include "win32/message_box.h"
#include "win32/wide_text.h"

namespace vantora {

SettingsSink::SettingsSink(const HWND& owner) : owner_(owner) {
  SetMessageSink(this);
}

SettingsSink::~SettingsSink() {
  // A sink registered later stays in place; only this one's own registration is removed.
  if (GetMessageSink() == this) SetMessageSink(nullptr);
}

Answer SettingsSink::Show(std::string_view text, std::string_view caption, Buttons buttons,
                          Icon icon) {
  return ShowMessageBox(owner_, WideFromCp1250(text), WideFromCp1250(caption), buttons, icon);
}

// The application's title is the program's name.
void SettingsSink::ShowPlain(std::string_view text) {
  ShowMessageBox(owner_, WideFromCp1250(text), L"Vantora", Buttons::Ok, Icon::None);
}

}  // namespace vantora
