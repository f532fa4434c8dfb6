#include "chart/cursor_request.h"

#include "chart/chart_geometry.h"

namespace vantora {

bool CursorRequest(bool left_held, int x, int y, std::int32_t& CursorRow, bool& RepaintNeeded) {
  // Rows 1-369 only: row 0, at y == kTopY, cannot be chosen.
  if (!left_held || x <= chart::kZeroX || y <= chart::kTopY || y > chart::kBottomY) return false;
  CursorRow = y;
  RepaintNeeded = true;
  return true;
}

}  // namespace vantora
