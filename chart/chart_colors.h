// The chart's colours, fixed for the whole run.
#pragma once

#include "chart/rgb.h"

namespace vantora {

struct ChartColors {
  Rgb CursorColor{0, 0, 255};
  Rgb SpeedColor{0, 128, 0};
  Rgb OverspeedColor{255, 0, 0};
  Rgb TimeMarkColor{255, 255, 0};
  Rgb PlaceMarkColor{255, 255, 0};
  Rgb OdometerMarkColor{255, 255, 0};
  Rgb EventMarkColor{255, 255, 0};
  Rgb EndMarkColor{0, 0, 0};
};

}  // namespace vantora
