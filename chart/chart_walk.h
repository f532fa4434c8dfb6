// The chart drawn from the image: one row per speed sample, the records
// between samples written beside the row of the sample after them.
#pragma once

#include <cstdint>

#include "chart/canvas.h"
#include "chart/chart_colors.h"
#include "journey/journey.h"

namespace vantora {

// Walks the image from `start` and draws into `canvas`. On the row whose y is
// CursorRow (when not 0) it draws the cursor line, sets KurzorLabel's readout
// through the view and resets CursorRow. A record cut off by the end of the
// image ends the walk undrawn.
void WalkChart(Journey& journey, Canvas& canvas, const ChartColors& colors, std::int32_t& CursorRow,
               std::uint32_t start);

// Where the walk starts for a position of ScrollBar1: ten image bytes a step, the
// positions out of range held to the image.
std::uint32_t WalkStart(int scroll_position);

}  // namespace vantora
