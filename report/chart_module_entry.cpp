// The chart module's one entry, which chart_module.cpp looks up by name.
#include "report/chart_render.h"

extern "C" __attribute__((visibility("default"))) vantora::report::ChartPainter*
vantora_report_chart_painter() {
  return vantora::report::MakeChartPainter().release();
}
