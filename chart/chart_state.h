// What the chart keeps from one redraw to the next.
#pragma once

#include <cstdint>

#include "chart/chart_colors.h"
#include "chart/chart_surface.h"
#include "text/file_name.h"

namespace vantora {

struct ChartState {
  // y of the requested cursor line, 0 = none.
  std::int32_t CursorRow = 0;
  // Set once at start-up.
  Background BackgroundSource = Background::None;
  ChartColors Colors;
  // The one full path of the background file that start-up and every redraw use.
  FileName BackgroundFile;

  // Set while a redraw runs, so that a redraw started from a message box's
  // own event loop inside it does nothing.
  bool Redrawing = false;
};

}  // namespace vantora
