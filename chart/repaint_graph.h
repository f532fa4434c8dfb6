// One redraw of the chart, for the window's timer and for the report tool.
#pragma once

#include "chart/chart_state.h"
#include "chart/chart_surface.h"
#include "journey/journey.h"

namespace vantora {

// When journey.RepaintNeeded is set and no redraw is already running: reloads
// the background into ChartBitmap, draws the chart from the scroll position
// the view reports, shows the picture and clears RepaintNeeded. Returns
// whether it drew.
bool RepaintGraph(Journey& journey, ChartState& state, ChartSurface& ChartBitmap);

}  // namespace vantora
