/*
 * Shows a modal Qt box with the program's icons and buttons mapped to Qt's, and turns the button
 * pressed back into an Answer.
 */
#include "qt/message_box.h"

#include <QMessageBox>

namespace vantora {
namespace {

QMessageBox::Icon ToQt(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

Answer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                      Icon icon) {
  const bool yes_no = buttons == Buttons::YesNo;
  QMessageBox box(ToQt(icon), caption, text,
                  yes_no ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    // The Ok button lands here as well, since only Yes and No have cases of their own.
    default:
      return yes_no ? Answer::No : Answer::Ok;
  }
}

}  // namespace vantora
