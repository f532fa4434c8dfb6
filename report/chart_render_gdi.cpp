// The report's chart on Windows: the GDI surface, written as PNG by GDI+.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "chart/chart_colors.h"
#include "chart/chart_walk.h"
#include "chart/gdi/gdi_picture_file.h"
#include "chart/gdi/gdi_surface.h"
#include "journey/file_names.h"
#include "report/chart_render.h"
#include "text/text.h"

namespace vantora::report {
namespace {

// Looked for beside the program, as the window looks for it.
constexpr wchar_t kBackgroundFile[] = L"hatter.bmp";

// The folder of the running executable, as the system tells it.
std::filesystem::path ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return std::filesystem::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::optional<ChartReport> RenderChart(Journey& journey, MemoryView& view,
                                       const ChartRequest& request) {
  GdiSurface surface;
  const std::filesystem::path background = ProgramFolder() / kBackgroundFile;
  if (FileExists(background)) {
    if (!surface.LoadBackgroundFile(background)) {
      std::fprintf(stderr, "vantora-report: %s is not a readable bitmap\n",
                   NameBytes(background).c_str());
      return std::nullopt;
    }
  } else {
    // Without it, nothing to draw on: the picture is empty and cannot be written.
    surface.LoadBackgroundResource();
  }
  std::int32_t CursorRow = 0;
  PrepareChart(journey, view, request, CursorRow);

  // The first redraw, as the window's timer makes it.
  GdiPicture picture;
  if (journey.RepaintNeeded) {
    WalkChart(journey, surface.canvas(), ChartColors{}, CursorRow,
              WalkStart(view.ScrollPosition()));
    journey.RepaintNeeded = false;
    picture = surface.Picture();
  }

  const ChartReport r = DescribeChart(view, request);
  if (!SavePicture(picture, request.out)) {
    std::fprintf(stderr, "vantora-report: cannot write %s\n", r.file.c_str());
    return std::nullopt;
  }
  return r;
}

}  // namespace vantora::report
