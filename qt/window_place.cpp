#include "qt/window_place.h"

#include <algorithm>

namespace vantora {

QRect OuterGeometry(const QMargins& frame) {
  constexpr int kLeft = 124;
  constexpr int kAbove = 7;
  constexpr int kWidth = 637;
  constexpr int kHeight = 572;
  return QRect(kLeft, -std::min(kAbove, std::max(frame.top(), 0)), kWidth, kHeight);
}

}  // namespace vantora
