/*
 * Shows the program's messages as modal boxes over one owner window, installing itself as the
 * message sink when built and withdrawing when destroyed.
 */
#include "qt/settings_sink.h"

#include <QGuiApplication>

#include "chart/qt/qt_text.h"
#include "qt/message_box.h"

namespace vantora {

SettingsSink::SettingsSink(QWidget* owner) : owner_(owner) {
  SetMessageSink(this);
}

SettingsSink::~SettingsSink() {
  // A sink installed since then is left in place.
  if (GetMessageSink() == this) SetMessageSink(nullptr);
}

Answer SettingsSink::Show(std::string_view text, std::string_view caption, Buttons buttons,
                          Icon icon) {
  return ShowMessageBox(owner_, Cp1250ToQString(text), Cp1250ToQString(caption), buttons, icon);
}

void SettingsSink::ShowPlain(std::string_view text) {
  ShowMessageBox(owner_, Cp1250ToQString(text), QGuiApplication::applicationDisplayName(),
                 Buttons::Ok, Icon::None);
}

}  // namespace vantora
