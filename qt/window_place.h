// Where the main window opens.
#pragma once

#include <QMargins>
#include <QRect>

namespace vantora {

// The window's outer rectangle, frame included, for a frame of `frame`
// margins: the layout's place and outer size, which may hide part of the title bar, never so
// high that the client area (the menu) would be cut.
QRect OuterGeometry(const QMargins& frame);

}  // namespace vantora
