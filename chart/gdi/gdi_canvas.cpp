/*
 * Passes pen moves, lines and texts to a GDI device context, turning each CP1250 text into UTF-16
 * first. The constructor selects the font and the stock DC pen and sets opaque black on white; the
 * destructor puts the earlier state back. Writing and measuring share one conversion and one
 * selected font, so a measured width fits the text as drawn.
 */
#include "chart/gdi/gdi_canvas.h"

#include <string>

#include "text/cp1250.h"

namespace vantora {
namespace {

std::wstring Wide(std::string_view cp1250) {
  const std::u16string utf16 = Cp1250ToUtf16(cp1250);
  return std::wstring(utf16.begin(), utf16.end());
}

}  // namespace

HFONT CreateChartFont() {
  // A negative height is the character height (the cell less its internal leading), a
  // positive one the cell height.
  return CreateFontW(-10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, EASTEUROPE_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
}

// Each call returns the state it replaces, so one initialiser both sets a value and keeps the old
// one for the destructor.
GdiCanvas::GdiCanvas(HDC dc, HFONT font)
    : dc_(dc),
      old_font_(SelectObject(dc, font)),
      old_pen_(SelectObject(dc, GetStockObject(DC_PEN))),
      old_bk_mode_(SetBkMode(dc, OPAQUE)),
      old_bk_color_(SetBkColor(dc, RGB(255, 255, 255))),
      old_text_color_(SetTextColor(dc, RGB(0, 0, 0))) {}

GdiCanvas::~GdiCanvas() {
  SetTextColor(dc_, old_text_color_);
  SetBkColor(dc_, old_bk_color_);
  SetBkMode(dc_, old_bk_mode_);
  SelectObject(dc_, old_pen_);
  SelectObject(dc_, old_font_);
}

// Recolours the stock DC_PEN selected by the constructor, so a change of colour creates no pen
// object that would need deleting.
void GdiCanvas::SetPenColor(Rgb color) {
  SetDCPenColor(dc_, RGB(color.r, color.g, color.b));
}

void GdiCanvas::MoveTo(int x, int y) {
  MoveToEx(dc_, x, y, nullptr);
}

void GdiCanvas::LineTo(int x, int y) {
  ::LineTo(dc_, x, y);
}

void GdiCanvas::TextOutAt(int x, int y, std::string_view cp1250) {
  const std::wstring text = Wide(cp1250);
  TextOutW(dc_, x, y, text.data(), static_cast<int>(text.size()));
}

SIZE GdiCanvas::Extent(std::string_view cp1250) const {
  const std::wstring text = Wide(cp1250);
  SIZE size{};
  GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

int GdiCanvas::TextWidth(std::string_view cp1250) {
  return Extent(cp1250).cx;
}

int GdiCanvas::TextHeight(std::string_view cp1250) {
  // Wine gives an empty text no height; its cell is the font's all the same.
  if (cp1250.empty()) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    return metrics.tmHeight;
  }
  return Extent(cp1250).cy;
}

}  // namespace vantora
