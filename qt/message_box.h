// A modal message box owned by a window, as every part of the program shows them.
#pragma once

#include <QString>

#include "text/message.h"

class QWidget;

namespace vantora {

// Texts are shown as plain text (a file name may hold '<'). A box closed
// without a button (Escape, the close box) answers as its escape button does:
// Ok, or No for a question.
Answer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                      Icon icon);

}  // namespace vantora
