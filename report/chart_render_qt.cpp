#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <memory>

#include "chart/qt/background.h"
#include "chart/qt/chart_state.h"
#include "chart/qt/repaint_graph.h"
#include "chart/qt/start_background.h"
#include "report/chart_render.h"

namespace vantora::report {

namespace {

QGuiApplication& GuiApplication() {
  static std::unique_ptr<QGuiApplication> app = [] {
    // The report draws off-screen, with or without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vantora-report";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
  }();
  return *app;
}

}  // namespace

std::optional<ChartReport> RenderChart(Journey& journey, MemoryView& view,
                                       const ChartRequest& request) {
  GuiApplication();
  InitChartResources();
  ChartState state;
  state.Background = BackgroundPathsIn(ApplicationDir());
  if (LoadStartBackground(state) == StartBackground::FileUnreadable) {
    std::fprintf(stderr, "vantora-report: %s is not a readable bitmap\n",
                 state.Background.file.string().c_str());
    return std::nullopt;
  }
  PrepareChart(journey, view, request, state.CursorRow);

  QImage picture;
  RepaintGraph(journey, state, [&](const QImage& shown) { picture = shown; });

  const ChartReport r = DescribeChart(view, request);
  if (!picture.save(QString::fromStdString(r.file), "PNG")) {
    std::fprintf(stderr, "vantora-report: cannot write %s\n", r.file.c_str());
    return std::nullopt;
  }
  return r;
}

}  // namespace vantora::report
