// The chart of the report tool, drawn by the window's own chart code.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "chart/chart_state.h"
#include "chart/chart_surface.h"
#include "journey/journey.h"
#include "journey/memory_view.h"
#include "report/report.h"

namespace vantora::report {

// What a window library brings to the report's chart: the surface it draws on and the
// picture that surface showed last, as PNG.
class ChartPainter {
 public:
  virtual ~ChartPainter() = default;
  virtual ChartSurface& Surface() = 0;
  // nullopt when the picture cannot be encoded.
  virtual std::optional<std::string> ShownPng() = 0;
};

// The painter of this build (Qt or GDI); null, with the message on standard error, in a
// build without a chart or when the chart module cannot be loaded.
std::unique_ptr<ChartPainter> MakeChartPainter();

// The Linux build's Qt painter is a module beside the program, loaded on the first chart,
// so that a report without one never loads Qt. Its one entry makes a painter.
inline constexpr char kChartModuleName[] = "vantora-report-chart.so";
inline constexpr char kChartModuleEntry[] = "vantora_report_chart_painter";

// The report's chart over one surface: the background loaded once, then any number of
// redraws, each as the window's timer makes the first one after start-up.
class ChartRenderer {
 public:
  ChartRenderer();
  // The background beside the program, else the built-in one. False, with the message
  // on standard error, when there is none to draw on.
  bool LoadBackground();
  // KurzorLabel's first caption, the request's scroll position and cursor, one redraw;
  // the picture as PNG, or nullopt with the message on standard error.
  std::optional<std::string> Draw(Journey& journey, MemoryView& view, const ChartRequest& request);

 private:
  std::unique_ptr<ChartPainter> painter_;
  ChartState state_;
};

// The whole --chart: drawn, then written under the request's name; a failure becomes a
// message of the report.
std::optional<ChartReport> RenderChart(Journey& journey, MemoryView& view,
                                       const ChartRequest& request);

}  // namespace vantora::report
