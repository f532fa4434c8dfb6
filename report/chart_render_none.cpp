/*
 * Answers every request for a painter with a message and null.
 */
#include "report/chart_render.h"

#include <cstdio>

namespace vantora::report {

std::unique_ptr<ChartPainter> MakeChartPainter() {
  std::fputs("vantora-report: this build has no chart (built without Qt)\n", stderr);
  return nullptr;
}

}  // namespace vantora::report
