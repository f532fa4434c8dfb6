// The report's chart on Windows: the GDI surface, encoded as PNG by GDI+.
#include <windows.h>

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
  std::optional<std::string> ShownPng() override { return EncodePicture(shown_); }

 private:
  GdiPicture shown_;
  GdiSurface surface_;
};

}  // namespace

std::unique_ptr<ChartPainter> MakeChartPainter() {
  return std::make_unique<GdiPainter>();
}

}  // namespace vantora::report
