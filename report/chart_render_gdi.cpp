// The report's chart on Windows: the GDI surface, encoded as PNG by GDI+.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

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
      // C stdio, not a file stream: that would bring the library's streams and
      // locales into the program.
      if (std::FILE* in = _wfopen(name, L"rb")) {
        std::string bytes;
        char block[16384];
        std::size_t n;
        while ((n = std::fread(block, 1, sizeof block, in)) > 0) bytes.append(block, n);
        if (!std::ferror(in)) png = std::move(bytes);
        std::fclose(in);
      }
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
