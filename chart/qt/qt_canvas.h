// The chart's drawing surface on a QImage.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStaticText>

#include "chart/canvas.h"

namespace vantora {

// Paints into `image` (turned into Format_RGB32 when it is not) for as long
// as the canvas lives. A null image takes no drawing but still measures text.
// Needs a QGuiApplication for the fonts.
class QtCanvas : public Canvas {
 public:
  explicit QtCanvas(QImage& image);
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;
  ~QtCanvas() override = default;

  void SetPenColor(Rgb color) override { pen_ = color; }
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void TextOutAt(int x, int y, std::string_view cp1250) override;
  int TextWidth(std::string_view cp1250) override;
  int TextHeight(std::string_view cp1250) override;

 private:
  struct LaidOutText {
    QStaticText text;
    int width = 0;
  };
  void Fill(int x, int y, int width, int height);
  QFontMetrics Metrics() const;
  const LaidOutText& LayOut(std::string_view cp1250);

  QPainter painter_;
  QFont font_;
  Rgb pen_{};
  int x_ = 0;
  int y_ = 0;
};

}  // namespace vantora
