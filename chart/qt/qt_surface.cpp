#include "chart/qt/qt_surface.h"

#include <QByteArray>
#include <QFile>
#include <cstring>
#include <span>
#include <utility>

#include "chart/qt/qt_canvas.h"

// Outside any namespace: the macro declares the resource's init function.
static void RegisterChartResources() {
  Q_INIT_RESOURCE(resources);
}

namespace vantora {

QtChartSurface::QtChartSurface(ShowPicture show, QString resource)
    : resource_(std::move(resource)), show_(std::move(show)) {
  // The library is static, so its resources are not registered on their own.
  static const bool registered = (RegisterChartResources(), true);
  (void)registered;
}

bool QtChartSurface::Put(const Bitmap* background) {
  if (background == nullptr) return false;
  const auto usable = [background](const QImage& picture) {
    return picture.width() == background->width && picture.height() == background->height &&
           picture.isDetached();
  };
  if (!usable(pictures_[current_])) {
    current_ = 1 - current_;
    if (!usable(pictures_[current_])) {
      pictures_[current_] = QImage(background->width, background->height, QImage::Format_RGB32);
    }
  }
  QImage& picture = pictures_[current_];
  const auto row_bytes = static_cast<std::size_t>(background->width) * sizeof(std::uint32_t);
  if (static_cast<std::size_t>(picture.bytesPerLine()) == row_bytes) {
    std::memcpy(picture.bits(), background->pixels.data(), row_bytes * background->height);
  } else {
    for (int y = 0; y < background->height; ++y) {
      std::memcpy(picture.scanLine(y),
                  &background->pixels[static_cast<std::size_t>(y) * background->width], row_bytes);
    }
  }
  return true;
}

bool QtChartSurface::LoadFile(const FileName& file) {
  if (file.empty()) return false;
  return Put(kept_.File(file));
}

bool QtChartSurface::LoadResource() {
  return Put(kept_.Resource(resource_.toStdString(), [this]() -> std::optional<Bitmap> {
    QFile file(resource_);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return DecodeBitmap(std::span(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                  static_cast<std::size_t>(bytes.size())),
                        ShownCrop());
  }));
}

bool QtChartSurface::ReloadLast() {
  return Put(kept_.Last());
}

void QtChartSurface::Draw(const std::function<void(Canvas& canvas)>& draw) {
  QtCanvas canvas(pictures_[current_]);
  draw(canvas);
}

void QtChartSurface::Show() {
  if (show_) show_(pictures_[current_]);
}

}  // namespace vantora
