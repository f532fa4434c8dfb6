#include "chart/qt/qt_canvas.h"

#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <cstdlib>

#include "chart/qt/qt_text.h"
#include "chart/qt/window_font.h"

namespace vantora {

// The chart writes in the window's font.
QtCanvas::QtCanvas(QImage& image) : font_(WindowFont()) {
  if (image.isNull()) return;
  if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
  painter_.begin(&image);
  painter_.setFont(font_);
  // Texts hide what lies behind their whole cell.
  painter_.setBackgroundMode(Qt::OpaqueMode);
  painter_.setBackground(QBrush(Qt::white));
  painter_.setPen(Qt::black);
}

void QtCanvas::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

void QtCanvas::Fill(int x, int y, int width, int height) {
  if (painter_.isActive()) painter_.fillRect(x, y, width, height, QColor(pen_.r, pen_.g, pen_.b));
}

// QPainter's own lines light the end point or drop the pixel at the higher
// coordinate, so lines are set pixel by pixel: the start point and every
// pixel on the way, never the end point.
void QtCanvas::LineTo(int x, int y) {
  const int x0 = x_;
  const int y0 = y_;
  x_ = x;
  y_ = y;
  if (x0 == x && y0 == y) return;
  if (y0 == y) {
    if (x > x0) {
      Fill(x0, y, x - x0, 1);
    } else {
      Fill(x + 1, y, x0 - x, 1);
    }
    return;
  }
  if (x0 == x) {
    if (y > y0) {
      Fill(x, y0, 1, y - y0);
    } else {
      Fill(x, y + 1, 1, y0 - y);
    }
    return;
  }
  // Bresenham, stopping before the end point.
  const int dx = std::abs(x - x0);
  const int dy = -std::abs(y - y0);
  const int sx = x0 < x ? 1 : -1;
  const int sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  int px = x0;
  int py = y0;
  while (px != x || py != y) {
    Fill(px, py, 1, 1);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      px += sx;
    }
    if (e2 <= dx) {
      err += dx;
      py += sy;
    }
  }
}

// Laying a text out is most of what a redraw costs, and every redraw shows
// the texts of the one before it again: the layouts are kept, per font.
const QtCanvas::LaidOutText& QtCanvas::LayOut(std::string_view cp1250) {
  static QHash<QString, LaidOutText> layouts;
  constexpr qsizetype kMaxLayouts = 4096;
  const QFont font = painter_.isActive() ? painter_.font() : font_;
  const QString text = Cp1250ToQString(cp1250);
  const QString key = font.key() + QChar(0) + text;
  if (const auto found = layouts.constFind(key); found != layouts.constEnd()) return *found;
  if (layouts.size() >= kMaxLayouts) layouts.clear();
  LaidOutText laid_out;
  laid_out.text.setTextFormat(Qt::PlainText);
  laid_out.text.setText(text);
  laid_out.text.prepare(QTransform(), font);
  laid_out.width = Metrics().horizontalAdvance(text);
  return *layouts.insert(key, laid_out);
}

void QtCanvas::TextOutAt(int x, int y, std::string_view cp1250) {
  if (!painter_.isActive()) return;
  const LaidOutText& laid_out = LayOut(cp1250);
  // The whole cell is white behind the characters.
  painter_.fillRect(x, y, laid_out.width, Metrics().height(), Qt::white);
  painter_.drawStaticText(x, y, laid_out.text);
}

// Measured for the device that is drawn on, so that measure and drawing agree.
QFontMetrics QtCanvas::Metrics() const {
  return painter_.isActive() ? painter_.fontMetrics() : QFontMetrics(font_);
}

int QtCanvas::TextWidth(std::string_view cp1250) {
  return LayOut(cp1250).width;
}

int QtCanvas::TextHeight(std::string_view) {
  return Metrics().height();
}

}  // namespace vantora
