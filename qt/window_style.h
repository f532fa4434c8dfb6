// The classic look the layout was drawn for.
#pragma once

class QApplication;

namespace vantora {

// Qt's built-in "Windows" style for every window of the program: group boxes
// with the frame's top line through the middle of the title, so that the
// children, placed from the group's top left corner, lie inside the frame.
void UseClassicStyle(QApplication& app);

}  // namespace vantora
