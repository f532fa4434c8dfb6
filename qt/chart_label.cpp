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
  // What the picture leaves uncovered (all of it before the first picture)
  // shows the window's background, as it would through a see-through label.
  const QRegion uncovered = event->region().subtracted(
      QRect(contentsRect().topLeft(), pixmap().deviceIndependentSize().toSize()));
  if (!uncovered.isEmpty()) {
    QWidget* const top = window();
    QPainter painter(this);
    painter.setBrushOrigin(-mapTo(top, QPoint()));
    for (const QRect& rect : uncovered)
      painter.fillRect(rect, top->palette().brush(QPalette::Window));
  }
  QLabel::paintEvent(event);
}

}  // namespace vantora
