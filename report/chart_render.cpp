/*
 * Draws the chart of a loaded recording through a painter and writes it out as a PNG. RenderChart
 * goes in order: background, one redraw, description, file; the first step to fail ends it with
 * nullopt. The painter and the chart state live in the renderer from one draw to the next, so one
 * loaded background serves many draws. Draw relies on a LoadBackground that returned true, since
 * that is where a null painter is caught.
 */
#include "report/chart_render.h"

#include <cstdio>

#include "chart/chart_texts.h"
#include "chart/repaint_graph.h"
#include "chart/start_background.h"
#include "report/output_file.h"
#include "text/cp1250.h"
#include "text/program_path.h"
#include "text/text.h"

namespace vantora::report {
namespace {

ChartReport DescribeChart(const MemoryView& view, const ChartRequest& request) {
  ChartReport r;
  r.file = NameBytes(request.out);
  r.scroll = view.ScrollPosition();
  r.cursor = request.cursor;
  r.readout = Cp1250ToUtf8(view.label(Label::KurzorLabel));
  return r;
}

}  // namespace

ChartRenderer::ChartRenderer() : painter_(MakeChartPainter()) {
  // Beside the executable as the system names it; without that name, the built-in picture.
  if (const auto program = ProgramPath(); !program.empty()) {
    state_.BackgroundFile = program.parent_path() / NamePath(kBackgroundFileName);
  }
}

bool ChartRenderer::LoadBackground() {
  // No message here: MakeChartPainter has already printed why there is no painter.
  if (!painter_) return false;
  if (!LoadStartBackground(state_, painter_->Surface())) {
    std::fprintf(stderr, "vantora-report: %s is not a readable bitmap\n",
                 ValidUtf8(NameBytes(state_.BackgroundFile)).c_str());
    return false;
  }
  return true;
}

std::optional<std::string> ChartRenderer::Draw(Journey& journey, MemoryView& view,
                                               const ChartRequest& request) {
  view.SetLabel(Label::KurzorLabel, texts::kInitialReadout);
  if (request.scroll) view.SetScrollPosition(*request.scroll);
  // Set on each draw, so a request without a cursor goes back to row 0 and does not keep the row
  // of the draw before.
  state_.CursorRow = request.cursor.value_or(0);
  // As the scroll bar's change event and the load both ask for it.
  journey.RepaintNeeded = true;
  RepaintGraph(journey, state_, painter_->Surface());
  auto png = painter_->ShownPng();
  if (!png) {
    std::fprintf(stderr, "vantora-report: cannot write %s: the picture cannot be encoded as PNG\n",
                 ValidUtf8(NameBytes(request.out)).c_str());
  }
  return png;
}

std::optional<ChartReport> RenderChart(Journey& journey, MemoryView& view,
                                       const ChartRequest& request) {
  ChartRenderer renderer;
  if (!renderer.LoadBackground()) return std::nullopt;
  const auto png = renderer.Draw(journey, view, request);
  if (!png) return std::nullopt;
  // Described only after Draw, which sets the scroll position and the caption that are read back
  // from the view here.
  const ChartReport r = DescribeChart(view, request);
  // Written under the name's own bytes.
  if (std::string reason; !WriteOutputFile(request.out, *png, reason)) {
    std::fprintf(stderr, "vantora-report: cannot write %s: %s\n", ValidUtf8(r.file).c_str(),
                 reason.c_str());
    return std::nullopt;
  }
  return r;
}

}  // namespace vantora::report
