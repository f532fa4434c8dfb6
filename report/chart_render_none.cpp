#include "report/chart_render.h"

namespace vantora::report {

std::unique_ptr<ChartPainter> MakeChartPainter() {
  return nullptr;
}

}  // namespace vantora::report
