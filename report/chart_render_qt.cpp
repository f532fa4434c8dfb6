#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <memory>

#include "chart/qt/background.h"
#include "chart/qt/chart_state.h"
#include "chart/qt/repaint_graph.h"
#include "chart/qt/start_background.h"
#include "report/chart_render.h"
#include "report/output_file.h"
#include "text/cp1250.h"
#include "text/program_path.h"
#include "text/text.h"

namespace vantora::report {

namespace {

// The caption KurzorLabel has until the chart first writes a readout.
constexpr auto kInitialReadout = W("Ismeretlen időpont  ->  0 km/h");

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
  // Beside the executable as the system names it; without that name, the built-in picture.
  if (const auto program = ProgramPath(); !program.empty()) {
    state.Background = BackgroundPathsIn(program.parent_path());
  }
  if (LoadStartBackground(state) == StartBackground::FileUnreadable) {
    std::fprintf(stderr, "vantora-report: %s is not a readable bitmap\n",
                 ValidUtf8(NameBytes(state.Background.file)).c_str());
    return std::nullopt;
  }
  view.SetLabel(Label::KurzorLabel, kInitialReadout);
  if (request.scroll) view.SetScrollPosition(*request.scroll);
  if (request.cursor) {
    state.CursorRow = *request.cursor;
    journey.RepaintNeeded = true;
  }

  QImage picture;
  RepaintGraph(journey, state, [&](const QImage& shown) { picture = shown; });

  ChartReport r;
  r.file = NameBytes(request.out);
  r.scroll = view.ScrollPosition();
  r.cursor = request.cursor;
  r.readout = Cp1250ToUtf8(view.label(Label::KurzorLabel));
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
