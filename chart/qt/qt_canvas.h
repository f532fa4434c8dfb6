// The chart's drawing surface on a QImage.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/canvas.h"

namespace vantora {

// Where a picture may differ from the background it was last given: a bit
// per 16 pixels of a row drawn on since. A picture wider than 64 such
// chunks, or drawn on by the painter, counts as drawn all over.
struct DrawnChunks {
  // Narrow enough that a page step restores little more than it drew, and
  // wide enough for Graph in one word a row.
  static constexpr int kChunk = 16;
  bool all = true;
  std::vector<std::uint64_t> rows;

  // Nothing drawn on a picture of this size.
  void Clear(int width, int height) {
    all = width > kChunk * 64;
    rows.assign(all ? 0 : static_cast<std::size_t>(height), 0);
  }
  // Pixels left to right - 1 of rows top to bottom - 1, all within the picture.
  void Mark(int left, int top, int right, int bottom) {
    if (all) return;
    const std::uint64_t bits =
        (~std::uint64_t{0} >> (63 - (right - 1) / kChunk)) & (~std::uint64_t{0} << (left / kChunk));
    for (int y = top; y < bottom; ++y) rows[static_cast<std::size_t>(y)] |= bits;
  }
};

// Paints into `image` (turned into Format_RGB32 when it is not) for as long
// as the canvas lives. A null image takes no drawing but still measures text.
// Needs a QGuiApplication for the fonts.
//
// Text cells and rows of pixels are held back and drawn only as far as later
// drawing leaves them visible: the picture is complete when the canvas ends
// or after Flush(), and nothing else may write into it meanwhile.
class QtCanvas : public Canvas {
 public:
  // In the window's font, or in `font`.
  explicit QtCanvas(QImage& image);
  QtCanvas(QImage& image, const QFont& font);
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;
  ~QtCanvas() override;

  // Draws everything held back.
  void Flush();

  // Marks in `drawn` every pixel drawn from now on.
  void TrackDrawn(DrawnChunks* drawn) { drawn_ = drawn; }

  void SetPenColor(Rgb color) override { pen_ = color; }
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void TextOutAt(int x, int y, std::string_view cp1250) override;
  int TextWidth(std::string_view cp1250) override;
  int TextHeight(std::string_view cp1250) override;

  // A text as the canvas shows it, kept from one canvas to the next.
  struct Cell {
    // Laid out only for a text that is not put together from glyphs.
    std::optional<QStaticText> text;
    int width = 0;
    // The whole cell, white with the glyphs on it, to be copied; null when
    // the glyphs reach beyond the cell, so that the painter draws them, or
    // while a text put together from glyphs has been shown only once.
    QImage picture;
    // Its pixels, found once: reached through the picture they are a look-up
    // of their own at every text.
    const QRgb* bits = nullptr;
    qsizetype stride = 0;  // in pixels
    // Put together from the glyphs' cells: drawn from them until it is
    // shown again.
    bool from_glyphs = false;
    bool shown = false;
  };

 private:
  // A text cell held back, clipped to the picture.
  struct HeldText {
    int x, y;
    int left, top, right, bottom;
    // The cell's picture, or null to draw it from the glyphs of `bytes`.
    const QRgb* pixels;
    qsizetype stride;        // in pixels
    std::string_view bytes;  // the cell's key in the cache
  };
  // A row of pixels held back: a later one over all of it replaces it.
  struct HeldRow {
    int y = 0, left = 0, right = 0;
    QRgb color = 0;
  };
  void Fill(int x, int y, int width, int height);
  void FillNow(int left, int top, int right, int bottom, QRgb color);
  void FlushRow();
  void FlushTexts();
  void CopyRun(const HeldText& text, int y, int from, int to);
  const QFontMetrics& Metrics();
  int TextCellHeight();
  Cell& CellFor(std::string_view cp1250);
  Cell MakeCell(std::string_view cp1250);
  QImage ProbeCell(const QString& text, int width);
  bool Compose(std::string_view cp1250, Cell& cell);
  void ReadFace(struct GlyphCells& glyphs);
  bool GlyphComposable(unsigned char byte);
  bool PairComposable(unsigned char first, unsigned char second);
  QPainter& ProbePainter(int width, int height);

  QPainter painter_;
  QFont font_;
  Rgb pen_{};
  int x_ = 0;
  int y_ = 0;
  // The picture's pixels, written directly for lines and text cells.
  QRgb* bits_ = nullptr;
  qsizetype stride_ = 0;  // in pixels
  int width_ = 0;
  int height_ = 0;
  std::optional<QFontMetrics> metrics_;
  int cell_height_ = 0;
  // Where new texts are tried; its painter ends before the picture goes.
  QImage probe_;
  QPainter probe_painter_;
  struct CellCache* cells_ = nullptr;
  // The cell found last, valid while the cache has not been cleared since.
  // Its key in the cache.
  std::string_view last_key_;
  Cell* last_cell_ = nullptr;
  std::uint64_t last_generation_ = 0;
  std::vector<HeldText> held_;
  // What the held texts cover, in picture pixels.
  int held_left_ = 0, held_top_ = 0, held_right_ = 0, held_bottom_ = 0;
  std::optional<HeldRow> held_row_;
  // Per picture row of the held texts, a bit per pixel already drawn by a
  // later text, while they are drawn last to first.
  std::vector<std::uint64_t> covered_;
  DrawnChunks* drawn_ = nullptr;
};

}  // namespace vantora
