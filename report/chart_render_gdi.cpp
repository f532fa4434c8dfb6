// The report's chart on Windows: the GDI surface, encoded as PNG by GDI+.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "chart/gdi/gdi_picture_file.h"
#include "chart/gdi/gdi_surface.h"
#include "report/chart_render.h"

namespace vantora::report {

namespace {

class GdiPainter : public ChartPainter {
 public:
  GdiPainter() : surface_([this](GdiSurface& shown) { shown_ = shown.Picture(); }) {}
  ChartSurface& Surface() override { return surface_; }
  // GDI+ encodes into a file: a temporary one, read back.
  std::optional<std::string> ShownPng() override {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"vnt", 0, name) == 0)
      return std::nullopt;
    std::optional<std::string> png;
    if (SavePicture(shown_, name)) {
      std::ifstream in(std::filesystem::path(name), std::ios::binary);
      std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      if (in.good() || in.eof()) png = std::move(bytes);
    }
    DeleteFileW(name);
    return png;
  }

 private:
  GdiPicture shown_;
  GdiSurface surface_;
};

}  // namespace

std::unique_ptr<ChartPainter> MakeChartPainter() {
  return std::make_unique<GdiPainter>();
}

}  // namespace vantora::report
