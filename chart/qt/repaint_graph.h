// One redraw of the chart, for the window's timer and for the report tool.
#pragma once

#include <QImage>
#include <functional>

#include "chart/qt/chart_state.h"
#include "journey/journey.h"

namespace vantora {

// Receives the finished picture; keep a copy (QImage copies share their
// pixels until one is changed, so later drawing never reaches it).
using ShowPicture = std::function<void(const QImage& picture)>;

// When journey.RepaintNeeded is set and no redraw is already running: reloads
// the background into ChartBitmap, draws the chart from the scroll position
// the view reports, hands the picture to `show` and clears RepaintNeeded.
// Returns whether it drew. Needs a QGuiApplication.
bool RepaintGraph(Journey& journey, ChartState& state, const ShowPicture& show);

}  // namespace vantora
