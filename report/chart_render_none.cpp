#include "report/chart_render.h"

#include <cstdio>

namespace vantora::report {

std::optional<ChartReport> RenderChart(Journey&, MemoryView&, const ChartRequest&) {
  std::fputs("vantora-report: this build has no chart (built without Qt)\n", stderr);
  return std::nullopt;
}

}  // namespace vantora::report
