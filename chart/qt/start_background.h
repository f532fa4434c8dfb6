// The background at start-up: the file beside the program, else the
// built-in picture. The window shows the messages that go with the outcome.
#pragma once

#include "chart/qt/chart_state.h"

namespace vantora {

enum class StartBackground {
  File,            // BackgroundSource 1
  FileUnreadable,  // the file exists but is no readable bitmap; nothing changed
  Resource,        // BackgroundSource 2: the file is missing
  None,            // BackgroundSource 0: neither could be loaded
};

// Loads the background of state.Background into ChartBitmap and sets
// BackgroundSource. Call InitChartResources() first.
StartBackground LoadStartBackground(ChartState& state);

}  // namespace vantora
