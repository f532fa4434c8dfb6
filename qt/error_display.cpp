/*
 * Shows an exception's text in a modal box, returning once it is closed.
 */
#include "qt/error_display.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace vantora {

void ShowError(const std::exception& error) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Vantora"), QString::fromUtf8(error.what()),
                  QMessageBox::Ok, QApplication::activeWindow());
  // Markup characters in the message stay literal.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace vantora
