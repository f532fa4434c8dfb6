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
  // The picture handed over last is Graph's now: drawn into again only once
  // nothing else holds it, so a redraw frees and allocates nothing.
  if (picture_.width() != background->width || picture_.height() != background->height ||
      !picture_.isDetached()) {
    picture_ = QImage(background->width, background->height, QImage::Format_RGB32);
  }
  const auto row_bytes = static_cast<std::size_t>(background->width) * sizeof(std::uint32_t);
  for (int y = 0; y < background->height; ++y) {
    std::memcpy(picture_.scanLine(y),
                &background->pixels[static_cast<std::size_t>(y) * background->width], row_bytes);
  }
  return true;
}

bool QtChartSurface::LoadFile(const std::filesystem::path& file) {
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
  QtCanvas canvas(picture_);
  draw(canvas);
}

void QtChartSurface::Show() {
  if (show_) show_(picture_);
}

}  // namespace vantora
