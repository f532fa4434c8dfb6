#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <memory>

#include "chart/chart_state.h"
#include "chart/qt/qt_surface.h"
#include "chart/qt/qt_text.h"
#include "chart/qt/window_font.h"
#include "chart/repaint_graph.h"
#include "chart/start_background.h"
#include "report/chart_render.h"
#include "text/cp1250.h"
#include "text/text.h"

namespace vantora::report {

namespace {

QGuiApplication& GuiApplication() {
  static std::unique_ptr<QGuiApplication> app = [] {
    // The report draws off-screen, with or without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vantora-report";
    static char* argv[] = {name, nullptr};
    auto made = std::make_unique<QGuiApplication>(argc, argv);
    // Qt's font database and caches are statics too, which the application
    // reaches as it is destroyed. Made here, before this static is complete,
    // they are destroyed after it.
    WindowFont();
    return made;
  }();
  return *app;
}

}  // namespace

std::optional<ChartReport> RenderChart(Journey& journey, MemoryView& view,
                                       const ChartRequest& request) {
  GuiApplication();
  QImage picture;
  QtChartSurface surface([&](const QImage& shown) { picture = shown; });
  ChartState state;
  state.BackgroundFile =
      PathFromQString(QCoreApplication::applicationDirPath()) / kBackgroundFileName;
  if (!LoadStartBackground(state, surface)) {
    std::fprintf(stderr, "vantora-report: %s is not a readable bitmap\n",
                 NameBytes(state.BackgroundFile).c_str());
    return std::nullopt;
  }
  PrepareChart(journey, view, request, state.CursorRow);

  RepaintGraph(journey, state, surface);

  const ChartReport r = DescribeChart(view, request);
  if (!picture.save(QString::fromStdString(r.file), "PNG")) {
    std::fprintf(stderr, "vantora-report: cannot write %s\n", r.file.c_str());
    return std::nullopt;
  }
  return r;
}

}  // namespace vantora::report
