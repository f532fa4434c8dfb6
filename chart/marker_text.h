// The texts of the time and odometer markers, written into the walk's buffer
// without the C library's formatting or a string: a screen of markers writes
// hundreds of them at each redraw. The journey's own texts (FormatPackedTime,
// FormatKilometres with " km").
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
