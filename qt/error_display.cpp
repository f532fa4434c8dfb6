#include "qt/error_display.h"

#include <QApplication>
#include <QString>

#include "qt/message_box.h"

namespace vantora {

void ShowError(const std::exception& error) {
  ShowMessageBox(QApplication::activeWindow(), QString::fromUtf8(error.what()),
                 QStringLiteral("Vantora"), QMessageBox::Ok, QMessageBox::Critical);
}

}  // namespace vantora
