// The texts of the time and odometer markers, written without the C
// library's formatting: a screen of markers writes hundreds of them at each
// redraw. Each gives the same bytes as the journey's own formatting
// (FormatPackedTime, FormatKilometres with " km").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "chart/chart_geometry.h"
#include "journey/time_text.h"

namespace vantora::chart {

using MarkerText = std::array<char, kTextBufferSize>;

// Each writes its text and a terminating zero into `out` and returns the
// text's length.
std::size_t WriteTimeText(PackedTime t, MarkerText& out);
std::size_t WriteOdometerText(std::uint32_t metres, MarkerText& out);

}  // namespace vantora::chart
