// One redraw of a screen full of rows with markers on many of them, against
// the part no redraw can skip: reloading the background and handing the
// picture to Graph.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <cstdlib>
#include <memory>

#include "bench/bench_support.h"
#include "chart/chart_state.h"
#include "chart/qt/qt_surface.h"
#include "chart/qt/window_font.h"
#include "chart/repaint_graph.h"
#include "journey/journey.h"
#include "journey/memory_view.h"
#include "tools/mra_builder.h"

namespace vantora::bench {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "vantora_bench";
  static char* argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static std::unique_ptr<QApplication> app = [] {
    auto made = std::make_unique<QApplication>(argc, argv);
    // Qt's font database and caches are statics too, which the application
    // reaches as it is destroyed. Made here, before this static is complete,
    // they are destroyed after it.
    WindowFont();
    return made;
  }();
  return *app;
}

// Every third row carries a time stamp, an odometer reading and a place name;
// every fifth an event. More rows than the chart shows.
MraBuilder BusyScreen() {
  MraBuilder b;
  b.Mark();
  for (int row = 0; row < 400; ++row) {
    if (row % 3 == 0) {
      b.Time(MakePackedTime(2004, 3, 1, 8, 0, row)).Odometer(1000u * row).Place("Székesfehérvár");
    }
    if (row % 5 == 0) b.Event(row % 2);
    b.Speed(row % 150);
  }
  return b.FillTo(65536);
}

void BM_Redraw(benchmark::State& state) {
  App();
  MemoryView view;
  Journey journey(view);
  journey.StartUp(std::nullopt);
  const MraBuilder screen = BusyScreen();
  const auto& bytes = screen.bytes();
  std::copy(bytes.begin(), bytes.end(), journey.DataImage.begin());
  view.SetScrollPosition(0);

  ChartState chart;
  chart.BackgroundFile = VANTORA_BENCH_BACKGROUND;
  chart.BackgroundSource = Background::File;
  QLabel Graph;
  const auto show = [&Graph](const QImage& picture) {
    Graph.setPixmap(QPixmap::fromImage(picture));
  };
  QtChartSurface surface(show);
  QtChartSurface reloaded(show);

  const auto floor = [&] {
    reloaded.LoadFile(chart.BackgroundFile);
    reloaded.Show();
  };
  const auto redraw = [&] {
    journey.RepaintNeeded = true;
    RepaintGraph(journey, chart, surface);
  };
  redraw();
  if (surface.picture().isNull() || journey.RepaintNeeded) {
    state.SkipWithError("the background does not load");
    return;
  }
  TimeAgainstFloor(state, floor, redraw);
}
BENCHMARK(BM_Redraw)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->DisplayAggregatesOnly(true);

}  // namespace
}  // namespace vantora::bench
