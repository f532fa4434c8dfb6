#include "qt/window_place.h"

#include <algorithm>

#include "form/form1_layout.h"

namespace vantora {

QRect OuterGeometry(const QMargins& frame) {
  const layout::Component& form1 = layout::Find("Form1");
  // A place above the screen's top edge hides no more than the frame's top.
  const int above = std::max(-form1.y, 0);
  return QRect(form1.x, -std::min(above, std::max(frame.top(), 0)), form1.width, form1.height);
}

}  // namespace vantora
