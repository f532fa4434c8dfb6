// Redraws of the chart, against the background reloaded as cheaply as a
// whole picture can be (the decoded picture kept, the file checked with one
// stat, the kept pixels copied into the picture) and the picture handed to
// Graph. The surface itself copies the background back only where the last
// redraw on the same picture drew, so a sparse screen comes in under it.
//   BusyWarm: a screen full of markers, redrawn as it was (every text shown
//     before);
//   BusyNewTexts: the same screen with texts never shown before, as after a
//     page jump;
//   PagingSample: examples/sample.mra screen by screen, a page step at a time.
#include <sys/stat.h>

#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <cstdlib>
#include <cstring>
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

  // The floor decodes the file once, with Qt's own reader, and then only
  // stats it: unchanged, so the kept picture is copied and handed over.
  QImageReader reader(QString::fromStdString(chart.BackgroundFile.native()), "bmp");
  reader.setAutoDetectImageFormat(false);
  const QImage kept = reader.read().convertToFormat(QImage::Format_RGB32);
  struct stat kept_stat {};
  ::stat(chart.BackgroundFile.c_str(), &kept_stat);
  // Two pictures in turn: Graph's pixmap shares the pixels of the one handed
  // over last.
  QImage floor_pictures[2] = {QImage(kept.size(), QImage::Format_RGB32),
                              QImage(kept.size(), QImage::Format_RGB32)};
  int floor_current = 0;
  const auto floor = [&] {
    struct stat now {};
    if (::stat(chart.BackgroundFile.c_str(), &now) != 0 || now.st_dev != kept_stat.st_dev ||
        now.st_ino != kept_stat.st_ino || now.st_size != kept_stat.st_size ||
        now.st_mtim.tv_sec != kept_stat.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != kept_stat.st_mtim.tv_nsec ||
        now.st_ctim.tv_sec != kept_stat.st_ctim.tv_sec ||
        now.st_ctim.tv_nsec != kept_stat.st_ctim.tv_nsec) {
      state.SkipWithError("the background changed");
    }
    floor_current = 1 - floor_current;
    QImage& picture = floor_pictures[floor_current];
    std::memcpy(picture.bits(), kept.constBits(), static_cast<std::size_t>(kept.sizeInBytes()));
    show(picture);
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
