#include "qt/chart_label.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>

namespace vantora {

ChartLabel::ChartLabel(QWidget* parent) : QLabel(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartLabel::paintEvent(QPaintEvent* event) {
  // Graph's own case, a picture at the top left shown as it is, in one
  // painter; anything else as a label draws it.
  const QPixmap& picture = pixmap();
  const bool plain = text().isEmpty() && isEnabled() && !hasScaledContents() &&
                     frameShape() == QFrame::NoFrame &&
                     alignment() == (Qt::AlignLeft | Qt::AlignTop) &&
                     picture.devicePixelRatio() == 1 && devicePixelRatio() == 1;
  const QRect cover = contentsRect();
  // What the picture leaves uncovered (all of it before the first picture)
  // shows the window's background, as it would through a see-through label.
  const QRegion uncovered =
      event->region().subtracted(QRect(cover.topLeft(), picture.deviceIndependentSize().toSize()));
  QPainter painter(this);
  if (!uncovered.isEmpty()) {
    QWidget* const top = window();
    painter.save();
    painter.setBrushOrigin(-mapTo(top, QPoint()));
    for (const QRect& rect : uncovered)
      painter.fillRect(rect, top->palette().brush(QPalette::Window));
    painter.restore();
  }
  if (plain) {
    if (!picture.isNull())
      painter.drawPixmap(cover.topLeft(), picture, QRect(QPoint(), cover.size()));
    return;
  }
  painter.end();
  QLabel::paintEvent(event);
}

}  // namespace vantora
