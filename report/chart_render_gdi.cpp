// The report's chart on Windows: the GDI surface, written as PNG by GDI+.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "chart/chart_state.h"
#include "chart/gdi/gdi_picture_file.h"
#include "chart/gdi/gdi_surface.h"
#include "chart/repaint_graph.h"
#include "chart/start_background.h"
#include "report/chart_render.h"
#include "text/program_path.h"
#include "text/text.h"

namespace vantora::report {
std::optional<ChartReport> RenderChart(Journey& journey, MemoryView& view,
                                       const ChartRequest& request) {
  GdiPicture picture;
  GdiSurface surface([&picture](GdiSurface& shown) { picture = shown.Picture(); });
  ChartState state;
  if (const auto program = ProgramPath(); !program.empty()) {
    state.BackgroundFile = program.parent_path() / kBackgroundFileName;
  }
  if (!LoadStartBackground(state, surface)) {
    std::fprintf(stderr, "vantora-report: %s is not a readable bitmap\n",
                 NameBytes(state.BackgroundFile).c_str());
    return std::nullopt;
  }
  PrepareChart(journey, view, request, state.CursorRow);

  // The first redraw, as the window's timer makes it.
  RepaintGraph(journey, state, surface);

  const ChartReport r = DescribeChart(view, request);
  if (!SavePicture(picture, request.out)) {
    std::fprintf(stderr, "vantora-report: cannot write %s\n", r.file.c_str());
    return std::nullopt;
  }
  return r;
}

}  // namespace vantora::report
