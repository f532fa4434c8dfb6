// The chart of the report tool, drawn by the window's own chart code.
#pragma once

#include <cstdint>
#include <optional>

#include "journey/journey.h"
#include "journey/memory_view.h"
#include "report/report.h"

namespace vantora::report {

// Draws the picture that the window shows after the first redraw following
// start-up and writes it as PNG; a failure becomes a message of the report.
// One for each canvas.
std::optional<ChartReport> RenderChart(Journey& journey, MemoryView& view,
                                       const ChartRequest& request);

// The steps every canvas shares. Before the redraw: KurzorLabel's first caption, the
// requested scroll position and the cursor request.
void PrepareChart(Journey& journey, MemoryView& view, const ChartRequest& request,
                  std::int32_t& CursorRow);
// After it: what the report says of the chart.
ChartReport DescribeChart(const MemoryView& view, const ChartRequest& request);

}  // namespace vantora::report
