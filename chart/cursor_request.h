// The mouse on the chart: holding the left button on the speed area asks for
// a cursor line on that row.
#pragma once

#include <cstdint>

namespace vantora {

// Stores the request and raises RepaintNeeded when the left button is held
// and (x, y) lies on the speed area of rows 1-369; returns whether it did.
bool CursorRequest(bool left_held, int x, int y, std::int32_t& CursorRow, bool& RepaintNeeded);

}  // namespace vantora
