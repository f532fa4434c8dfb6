// What the main window's logic needs of a window, beyond what the journey
// code needs: each window library implements it (qt/ and the Win32 window),
// the tests implement it in memory.
#pragma once

#include <filesystem>

#include "chart/chart_surface.h"
#include "journey/journey_view.h"

namespace vantora {

class FormView : public JourneyView {
 public:
  // Timer1: ticks every 250 ms while enabled.
  virtual void SetTimerEnabled(bool enabled) = 0;
  // Asks the message loop to end; a request made before the loop runs ends
  // it as soon as it does.
  virtual void Terminate() = 0;
  // The running executable's full path, from the operating system; empty
  // when it cannot be known.
  virtual std::filesystem::path ProgramPath() = 0;
  // ChartBitmap, whose pictures Graph shows.
  virtual ChartSurface& ChartBitmap() = 0;
};

}  // namespace vantora
