// The chart's drawing surface on a GDI device context.
#pragma once

#include <windows.h>

#include "chart/canvas.h"

namespace vantora {

// "MS Sans Serif" with a character height of 10 pixels, asking for the Central European
// character set so that a Windows of any language picks a face with every Hungarian
// letter. The caller deletes it.
HFONT CreateChartFont();

// GDI draws lines by the chart's own rule (the end point is left out), so the canvas
// hands its calls straight on. Texts become UTF-16 and are written in `font` on an
// opaque white cell.
class GdiCanvas : public Canvas {
 public:
  // Sets up `dc` for as long as the canvas lives; puts back what it changed.
  GdiCanvas(HDC dc, HFONT font);
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;
  ~GdiCanvas() override;

  void SetPenColor(Rgb color) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void TextOutAt(int x, int y, std::string_view cp1250) override;
  int TextWidth(std::string_view cp1250) override;
  int TextHeight(std::string_view cp1250) override;

 private:
  SIZE Extent(std::string_view cp1250) const;

  HDC dc_;
  HGDIOBJ old_font_;
  HGDIOBJ old_pen_;
  int old_bk_mode_;
  COLORREF old_bk_color_;
  COLORREF old_text_color_;
};

}  // namespace vantora
