#include "report/chart_render.h"

#include "text/cp1250.h"
#include "text/text.h"

namespace vantora::report {
namespace {

// The caption KurzorLabel has until the chart first writes a readout.
constexpr auto kInitialReadout = W("Ismeretlen időpont  ->  0 km/h");

}  // namespace

void PrepareChart(Journey& journey, MemoryView& view, const ChartRequest& request,
                  std::int32_t& CursorRow) {
  view.SetLabel(Label::KurzorLabel, kInitialReadout);
  if (request.scroll) view.SetScrollPosition(*request.scroll);
  if (request.cursor) {
    CursorRow = *request.cursor;
    journey.RepaintNeeded = true;
  }
}

ChartReport DescribeChart(const MemoryView& view, const ChartRequest& request) {
  ChartReport r;
  r.file = NameBytes(request.out);
  r.scroll = view.ScrollPosition();
  r.cursor = request.cursor;
  r.readout = Cp1250ToUtf8(view.label(Label::KurzorLabel));
  return r;
}

}  // namespace vantora::report
