/*
 * Passes the settings module's messages to the main window's view, from construction, which
 * registers the object as sink, until destruction.
 */
#include "form/settings_boxes.h"

#include "form/form_texts.h"

namespace vantora {

SettingsBoxes::SettingsBoxes(JourneyView& view) : view_(view) {
  SetMessageSink(this);
}

SettingsBoxes::~SettingsBoxes() {
  // A sink registered since then stays in place.
  if (GetMessageSink() == this) SetMessageSink(nullptr);
}

Answer SettingsBoxes::Show(std::string_view text, std::string_view caption, Buttons buttons,
                           Icon icon) {
  return view_.ShowMessage(Text(text), Text(caption), buttons, icon);
}

void SettingsBoxes::ShowPlain(std::string_view text) {
  view_.ShowMessage(Text(text), Text(texts::kApplicationTitle), Buttons::Ok, Icon::None);
}

}  // namespace vantora
