// chart/: the chart, standard library only. The walk over the image
// (chart_walk.h) draws through a Canvas (canvas.h) into a ChartSurface
// (chart_surface.h); geometry and colours are fixed (chart_geometry.h,
// chart_colors.h); the mouse rule is cursor_request.h. Each window library
// brings its canvas and surface (chart/qt/ for the Qt window, chart/gdi/ for
// the Win32 window).
//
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

// The background of `state` into the surface, as each redraw starts; a file that can no
// longer be loaded gives the one loaded last, else the built-in one.
void ReloadBackground(const ChartState& state, ChartSurface& surface);

}  // namespace vantora
