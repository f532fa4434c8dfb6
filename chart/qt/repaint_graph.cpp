#include "chart/qt/repaint_graph.h"

#include "chart/chart_walk.h"
#include "chart/qt/qt_canvas.h"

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

// A background that can no longer be loaded (removed or broken since
// start-up) gives the one loaded last, without a message on every tick.
void ReloadBackground(ChartState& state) {
  if (state.BackgroundSource == kNoBackground) return;
  QImage image;
  if (LoadBackground(state.BackgroundSource, state.Background, image)) {
    state.LastBackground = image;
  } else if (!state.LastBackground.isNull()) {
    image = state.LastBackground;
  } else {
    LoadBitmapResource(state.Background.resource, image);
  }
  state.ChartBitmap = image;
}

}  // namespace

bool RepaintGraph(Journey& journey, ChartState& state, const ShowPicture& show) {
  if (!journey.RepaintNeeded || state.Redrawing) return false;
  RedrawGuard guard(state.Redrawing);
  ReloadBackground(state);
  {
    QtCanvas canvas(state.ChartBitmap);
    WalkChart(journey, canvas, state.Colors, state.CursorRow,
              WalkStart(journey.view().ScrollPosition()));
  }
  if (show) show(state.ChartBitmap);
  journey.RepaintNeeded = false;
  return true;
}

}  // namespace vantora
