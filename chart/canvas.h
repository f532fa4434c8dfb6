// The drawing surface the chart needs, and nothing more, so that the chart
// can be drawn on a QImage, recorded in a test or drawn on anything else.
#pragma once

#include <string_view>

#include "chart/rgb.h"

namespace vantora {

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void SetPenColor(Rgb color) = 0;
  virtual void MoveTo(int x, int y) = 0;
  // Draws from the pen position to (x, y) and moves the pen there. The end
  // point itself is not drawn, so a line to the pen position draws nothing.
  virtual void LineTo(int x, int y) = 0;
  // Writes Windows-1250 text with its top left corner at (x, y) on an opaque
  // white cell, in the surface's default font.
  virtual void TextOutAt(int x, int y, std::string_view cp1250) = 0;
  virtual int TextWidth(std::string_view cp1250) = 0;
  virtual int TextHeight(std::string_view cp1250) = 0;
};

}  // namespace vantora
