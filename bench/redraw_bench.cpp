// Redraws of the chart, against the part no redraw can skip: reloading the
// background, as every redraw must, and handing the picture to Graph.
//   BusyWarm: a screen full of markers, redrawn as it was (every text shown
//     before);
//   BusyNewTexts: the same screen with texts never shown before, as after a
//     page jump;
//   PagingSample: examples/sample.mra screen by screen, a page step at a time.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <cstdlib>
#include <functional>
#include <string>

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
// every fifth an event. More rows than the chart shows. A new `generation`
// changes every time, reading and name.
MraBuilder BusyScreen(unsigned generation) {
  MraBuilder b;
  b.Mark();
  const std::string place = "Székesfehérvár " + std::to_string(generation);
  for (int row = 0; row < 400; ++row) {
    if (row % 3 == 0) {
      b.Time(MakePackedTime(2004, 3, 1, 8, 0, row) + 1000 * generation)
          .Odometer(1000u * row + generation)
          .Place(place);
    }
    if (row % 5 == 0) b.Event(row % 2);
    b.Speed(row % 150);
  }
  return b.FillTo(65536);
}

// The window's page step on the scroll bar.
constexpr int kPageStep = 256;

enum class Case { BusyWarm, BusyNewTexts, PagingSample };

void BM_Redraw(benchmark::State& state, Case which) {
  App();
  TempFolder folder;  // the sample's load writes its dump
  MemoryView view;
  Journey journey(view);
  journey.StartUp(std::nullopt);
  unsigned generation = 0;
  const auto put_busy_screen = [&] {
    const MraBuilder screen = BusyScreen(generation++);
    std::copy(screen.bytes().begin(), screen.bytes().end(), journey.DataImage.begin());
    view.SetScrollPosition(0);
  };
  std::function<void()> prepare = [] {};
  switch (which) {
    case Case::BusyWarm:
      put_busy_screen();
      break;
    case Case::BusyNewTexts:
      put_busy_screen();
      prepare = put_busy_screen;
      break;
    case Case::PagingSample:
      journey.CommandLineFile = VANTORA_BENCH_SAMPLE;
      journey.OpenFromCommandLine = true;
      journey.Open1Click();
      if (!journey.LastLoadRefreshed) {
        state.SkipWithError("the sample does not load");
        return;
      }
      prepare = [&] {
        const int next = view.ScrollPosition() + kPageStep;
        view.SetScrollPosition(next > view.ScrollMaximum() ? 0 : next);
      };
      break;
  }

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
  TimeAgainstFloor(state, floor, redraw, prepare);
}

const bool registered = [] {
  for (const auto& [name, which] :
       {std::pair{"BusyWarm", Case::BusyWarm}, std::pair{"BusyNewTexts", Case::BusyNewTexts},
        std::pair{"PagingSample", Case::PagingSample}}) {
    benchmark::RegisterBenchmark((std::string("BM_Redraw/") + name).c_str(), BM_Redraw, which)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(9)
        ->DisplayAggregatesOnly(true);
  }
  return true;
}();

}  // namespace
}  // namespace vantora::bench
