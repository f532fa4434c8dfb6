#include "chart/repaint_graph.h"

#include "chart/chart_walk.h"
#include "journey/records.h"

namespace vantora {
namespace {

class RedrawGuard {
 public:
  explicit RedrawGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~RedrawGuard() { flag_ = false; }
  RedrawGuard(const RedrawGuard&) = delete;
  RedrawGuard& operator=(const RedrawGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// A background that can no longer be loaded (removed or broken since
// start-up) gives the one loaded last, without a message on every tick.
void ReloadBackground(const ChartState& state, ChartSurface& surface) {
  switch (state.BackgroundSource) {
    case Background::File:
      if (!surface.LoadFile(state.BackgroundFile) && !surface.ReloadLast()) surface.LoadResource();
      break;
    case Background::Resource:
      if (!surface.LoadResource()) surface.ReloadLast();
      break;
    case Background::None:
      break;
  }
}

bool RepaintGraph(Journey& journey, ChartState& state, ChartSurface& ChartBitmap) {
  if (!journey.RepaintNeeded || state.Redrawing) return false;
  RedrawGuard guard(state.Redrawing);
  ReloadBackground(state, ChartBitmap);
  ChartBitmap.Draw([&](Canvas& canvas) {
    WalkChart(journey, canvas, state.Colors, state.CursorRow,
              WalkStart(journey.view().ScrollPosition()));
  });
  ChartBitmap.Show();
  journey.RepaintNeeded = false;
  return true;
}

}  // namespace vantora
