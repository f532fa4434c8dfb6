#include "qt/settings_sink.h"

#include <QGuiApplication>

#include "qt/message_box.h"
#include "qt/window_text.h"

namespace vantora {

SettingsSink::SettingsSink(QWidget* owner) : owner_(owner) {
  SetMessageSink(this);
}

SettingsSink::~SettingsSink() {
  if (GetMessageSink() == this) SetMessageSink(nullptr);
}

int SettingsSink::Show(std::string_view text, std::string_view caption, unsigned type) {
  const bool yes_no = (type & kMbButtonsMask) == kMbYesNo;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (type & kMbIconMask) {
    case kMbIconQuestion:
      icon = QMessageBox::Question;
      break;
    case kMbIconInformation:
      icon = QMessageBox::Information;
      break;
    default:
      break;
  }
  const auto pressed =
      ShowMessageBox(owner_, Cp1250ToQString(text), Cp1250ToQString(caption),
                     yes_no ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, icon);
  switch (pressed) {
    case QMessageBox::Yes:
      return kIdYes;
    case QMessageBox::No:
      return kIdNo;
    default:
      return kIdOk;
  }
}

void SettingsSink::ShowPlain(std::string_view text) {
  ShowMessageBox(owner_, Cp1250ToQString(text), QGuiApplication::applicationDisplayName(),
                 QMessageBox::Ok, QMessageBox::NoIcon);
}

}  // namespace vantora
