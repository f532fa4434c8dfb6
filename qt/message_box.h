// A modal message box owned by a window, as every part of the program shows them.
#pragma once

#include <QMessageBox>
#include <QString>

namespace vantora {

// Texts are shown as plain text (a file name may hold '<'); returns the
// button pressed, the escape button when the box is closed otherwise.
QMessageBox::StandardButton ShowMessageBox(QWidget* owner, const QString& text,
                                           const QString& caption,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::Icon icon);

}  // namespace vantora
