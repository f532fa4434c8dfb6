// The chart's picture for the Win32 window and the report tool: a 32-bit DIB section in a
// memory DC, filled from a background as the program decodes it and drawn on through a
// GdiCanvas.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "chart/canvas.h"
#include "chart/chart_surface.h"
#include "chart/gdi/gdi_canvas.h"
#include "chart/kept_background.h"
#include "chart/rgb.h"
#include "text/file_name.h"

namespace vantora {

// The name of the chart background among the program's resources.
inline constexpr wchar_t kBackgroundResourceName[] = L"Bitmap1";

// A copy of the picture, independent of any later drawing.
struct GdiPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows from the top

  Rgb At(int x, int y) const {
    const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
    return Rgb{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
               static_cast<std::uint8_t>(p)};
  }
  bool operator==(const GdiPicture&) const = default;
};

class GdiSurface : public ChartSurface {
 public:
  // Receives the surface when a picture is handed over; copy what is needed
  // (Picture(), or BitBlt from dc()), later drawing changes the surface.
  using ShowPicture = std::function<void(GdiSurface& surface)>;

  // Without a background there are no pixels: the canvas measures texts, and what it
  // draws goes nowhere.
  explicit GdiSurface(ShowPicture show = {});
  GdiSurface(const GdiSurface&) = delete;
  GdiSurface& operator=(const GdiSurface&) = delete;
  ~GdiSurface() override;

  // ChartSurface.
  bool LoadFile(const FileName& file) override { return LoadBackgroundFile(file); }
  bool LoadResource() override { return LoadBackgroundResource(); }
  bool ReloadLast() override;
  void Draw(const std::function<void(Canvas& canvas)>& draw) override { draw(canvas_); }
  void Show() override {
    if (show_) show_(*this);
  }

  // Replaces the picture with a bitmap file ("hatter.bmp"), at its size (at most Graph's).
  // False, and the picture as it was, when the file cannot be read as a bitmap.
  bool LoadBackgroundFile(const FileName& file);
  // The same with a BITMAP resource of `module` (the program itself when null).
  bool LoadBackgroundResource(const wchar_t* name = kBackgroundResourceName,
                              HMODULE module = nullptr);

  Canvas& canvas() { return canvas_; }
  int width() const { return width_; }
  int height() const { return height_; }
  GdiPicture Picture() const;
  // The memory DC that holds the picture, with the chart's font selected.
  HDC dc() const { return dc_; }

 private:
  // Copies a kept background into the picture, at its size; false for none.
  bool Put(const Bitmap* background);

  HDC dc_;
  HFONT font_;
  HGDIOBJ first_bitmap_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  KeptBackgrounds kept_;
  ShowPicture show_;
  std::uint32_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  GdiCanvas canvas_;
};

}  // namespace vantora
