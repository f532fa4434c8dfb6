// The background at start-up: the file beside the program, else the
// built-in picture. The window shows the messages that go with the outcome.
#pragma once

#include "chart/chart_state.h"
#include "chart/chart_surface.h"

namespace vantora {

// Loads state.BackgroundFile, else the built-in picture, into ChartBitmap
// and sets state.BackgroundSource (None when neither loads). False when the
// file exists but is no readable bitmap: then nothing has changed.
bool LoadStartBackground(ChartState& state, ChartSurface& ChartBitmap);

}  // namespace vantora
