// What the chart keeps from one redraw to the next.
#pragma once

#include <QImage>
#include <cstdint>

#include "chart/qt/background.h"
#include "chart/chart_colors.h"

namespace vantora {

struct ChartState {
  // y of the requested cursor line, 0 = none.
  std::int32_t CursorRow = 0;
  // kNoBackground, kBackgroundFile or kBackgroundResource; set at start-up.
  std::uint8_t BackgroundSource = kNoBackground;
  // The picture drawn into; the size of its background, null without one.
  QImage ChartBitmap;
  ChartColors Colors;
  BackgroundPaths Background;

  // Set while a redraw runs, so that a redraw started from a message box's
  // own event loop inside it does nothing.
  bool Redrawing = false;
  // The background last loaded, for a redraw whose reload fails.
  QImage LastBackground;
};

}  // namespace vantora
