// Where the main window opens.
#pragma once

#include <QMargins>
#include <QRect>

namespace vantora {

// The window's outer rectangle, frame included, for a frame of `frame`
// margins: 637 x 572 at 124, -7, which hides part of the title bar; never so
// high that the client area (the menu) would be cut.
QRect OuterGeometry(const QMargins& frame);

}  // namespace vantora
