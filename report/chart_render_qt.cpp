#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <memory>

#include "chart/chart_state.h"
#include "chart/qt/qt_surface.h"
#include "chart/qt/window_font.h"
#include "chart/repaint_graph.h"
#include "chart/start_background.h"
#include "report/chart_render.h"
#include "report/output_file.h"
#include "report/report.h"
#include "text/cp1250.h"
#include "text/program_path.h"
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
  // Beside the executable as the system names it; without that name, the built-in picture.
  if (const auto program = ProgramPath(); !program.empty()) {
    state.BackgroundFile = program.parent_path() / kBackgroundFileName;
  }
  if (!LoadStartBackground(state, surface)) {
    std::fprintf(stderr, "vantora-report: %s is not a readable bitmap\n",
                 ValidUtf8(NameBytes(state.BackgroundFile)).c_str());
    return std::nullopt;
  }
  PrepareChart(journey, view, request, state.CursorRow);

  RepaintGraph(journey, state, surface);

  const ChartReport r = DescribeChart(view, request);
  // Encoded here and written under the name's own bytes: a QString of the name could not
  // always give them back.
  QByteArray png;
  QBuffer buffer(&png);
  std::string reason = "the picture cannot be encoded as PNG";
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG") ||
      !WriteOutputFile(request.out, std::string_view(png.constData(), png.size()), reason)) {
    std::fprintf(stderr, "vantora-report: cannot write %s: %s\n", ValidUtf8(r.file).c_str(),
                 reason.c_str());
    return std::nullopt;
  }
  return r;
}

}  // namespace vantora::report
