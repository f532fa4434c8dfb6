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

#include "chart/canvas.h"

namespace vantora {

// Paints into `image` (turned into Format_RGB32 when it is not) for as long
// as the canvas lives. A null image takes no drawing but still measures text.
// Needs a QGuiApplication for the fonts.
class QtCanvas : public Canvas {
 public:
  // In the window's font, or in `font`.
  explicit QtCanvas(QImage& image);
  QtCanvas(QImage& image, const QFont& font);
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;
  ~QtCanvas() override = default;

  void SetPenColor(Rgb color) override { pen_ = color; }
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void TextOutAt(int x, int y, std::string_view cp1250) override;
  int TextWidth(std::string_view cp1250) override;
  int TextHeight(std::string_view cp1250) override;

  // A text as the canvas shows it, kept from one canvas to the next.
  struct Cell {
    QStaticText text;
    int width = 0;
    // The whole cell, white with the glyphs on it, to be copied; null when
    // the glyphs reach beyond the cell, so that the painter draws them.
    QImage picture;
  };

 private:
  void Fill(int x, int y, int width, int height);
  const QFontMetrics& Metrics();
  int TextCellHeight();
  const Cell& CellFor(std::string_view cp1250);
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
  std::string last_text_;
  const Cell* last_cell_ = nullptr;
  std::uint64_t last_generation_ = 0;
};

}  // namespace vantora
