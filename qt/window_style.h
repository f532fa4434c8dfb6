// The classic look the layout was drawn for.
#pragma once

class QApplication;
class QScrollBar;

namespace vantora {

// Qt's built-in "Windows" style for every window of the program: group boxes
// with the frame's top line through the middle of the title, so that the
// children, placed from the group's top left corner, lie inside the frame.
void UseClassicStyle(QApplication& app);

// The same look for `bar`, with its page areas filled in bands of a few rows
// (Qt hands a fill of 96 rows or more to its thread pool, which for a bar this
// narrow costs many times the fill itself) and, when not pressed, copied from
// one drawing of the pattern; its arrow buttons, slider and focus frame are
// copied from their looks drawn once: a page step repaints the whole bar.
void FillPagesInBands(QScrollBar& bar);

}  // namespace vantora
