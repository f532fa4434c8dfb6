#include "qt/chart_label.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <cstdint>
#include <cstring>

namespace vantora {

ChartLabel::ChartLabel(QWidget* parent) : QLabel(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool ChartLabel::Plain(const QPixmap& picture) const {
  return text().isEmpty() && isEnabled() && !hasScaledContents() &&
         frameShape() == QFrame::NoFrame && alignment() == (Qt::AlignLeft | Qt::AlignTop) &&
         picture.devicePixelRatio() == 1 && devicePixelRatio() == 1;
}

void ChartLabel::ShowPicture(const QPixmap& picture, const QRegion& changed) {
  const QPixmap before = pixmap();
  const bool partly = updatesEnabled() && !before.isNull() && before.cacheKey() == shown_key_ &&
                      before.size() == picture.size() && Plain(before) && Plain(picture);
  if (partly) {
    // A new pixmap repaints the whole label; the backing store keeps the
    // earlier picture everywhere else.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setPixmap(picture);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    update(changed.translated(contentsRect().topLeft()));
  } else {
    setPixmap(picture);
  }
  shown_key_ = pixmap().cacheKey();
}

// The painter copies a picture clipped to a region of many rectangles a span
// at a time, in its thread pool; the region is what a new picture changed,
// its rectangles are copied here row by row into the picture painted on.
bool ChartLabel::CopyInto(QPainter& painter, const QRegion& region, const QPixmap& picture) {
  QPaintEngine* const engine = painter.paintEngine();
  QPaintDevice* const device = engine != nullptr ? engine->paintDevice() : nullptr;
  if (device == nullptr || device->devType() != QInternal::Image) return false;
  auto& target = *static_cast<QImage*>(device);
  const QImage source = picture.toImage();
  const QTransform to_device = painter.deviceTransform();
  if (to_device.type() > QTransform::TxTranslate || !target.isDetached() ||
      target.devicePixelRatio() != 1 || source.format() != QImage::Format_RGB32 ||
      (target.format() != QImage::Format_RGB32 &&
       target.format() != QImage::Format_ARGB32_Premultiplied)) {
    return false;
  }
  const QPoint offset(static_cast<int>(to_device.dx()), static_cast<int>(to_device.dy()));
  const QPoint from_cover = -contentsRect().topLeft();
  const QRect bounds = target.rect();
  uchar* const bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  for (const QRect& rect : region) {
    const QRect to = rect.translated(offset) & bounds;
    if (to.isEmpty()) continue;
    const QPoint from = to.topLeft() - offset + from_cover;
    const auto bytes = static_cast<std::size_t>(to.width()) * sizeof(std::uint32_t);
    for (int y = 0; y < to.height(); ++y) {
      std::memcpy(bits + (to.top() + y) * stride + to.left() * sizeof(std::uint32_t),
                  source.constScanLine(from.y() + y) + from.x() * sizeof(std::uint32_t), bytes);
    }
  }
  return true;
}

void ChartLabel::paintEvent(QPaintEvent* event) {
  // Graph's own case in one painter; anything else as a label draws it.
  const QPixmap picture = pixmap();
  const QRect cover = contentsRect();
  const QRect shown(cover.topLeft(), picture.deviceIndependentSize().toSize());
  // What the picture leaves uncovered (all of it before the first picture)
  // shows the window's background, as it would through a see-through label.
  const QRegion uncovered = event->region().subtracted(shown);
  QPainter painter(this);
  if (!uncovered.isEmpty()) {
    QWidget* const top = window();
    painter.save();
    painter.setBrushOrigin(-mapTo(top, QPoint()));
    for (const QRect& rect : uncovered)
      painter.fillRect(rect, top->palette().brush(QPalette::Window));
    painter.restore();
  }
  if (Plain(picture)) {
    if (!picture.isNull() && !CopyInto(painter, event->region() & shown & cover, picture))
      painter.drawPixmap(cover.topLeft(), picture, QRect(QPoint(), cover.size()));
    return;
  }
  painter.end();
  QLabel::paintEvent(event);
}

}  // namespace vantora
