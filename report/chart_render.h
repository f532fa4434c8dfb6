// The chart of the report tool, drawn by the window's own chart code.
#pragma once

#include <optional>

#include "journey/journey.h"
#include "journey/memory_view.h"
#include "report/report.h"

namespace vantora::report {

// Draws the picture that the window shows after the first redraw following
// start-up and writes it as PNG; a failure becomes a message of the report.
std::optional<ChartReport> RenderChart(Journey& journey, MemoryView& view,
                                       const ChartRequest& request);

}  // namespace vantora::report
