#include "chart/qt/qt_surface.h"

#include <QFile>
#include <cstdio>
#include <utility>

#include "chart/qt/qt_canvas.h"
#include "journey/file_names.h"

// Outside any namespace: the macro declares the resource's init function.
static void RegisterChartResources() {
  Q_INIT_RESOURCE(resources);
}

namespace vantora {
namespace {

// Far above any chart background; a bigger file is not read into memory.
constexpr qint64 kMaxBitmapBytes = qint64{64} << 20;

QByteArray ReadBitmap(QFile& file) {
  if (file.size() > kMaxBitmapBytes) return {};
  return file.read(kMaxBitmapBytes + 1);
}

QByteArray ReadBitmap(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return ReadBitmap(file);
}

// Opened under the name's own bytes (a QString of the name cannot always give
// them back), and only a regular file: a pipe in its place must not hold up a
// redraw.
QByteArray ReadBitmap(const std::filesystem::path& name) {
  std::FILE* f = OpenRegularFile(name);
  if (f == nullptr) return {};
  QByteArray bytes;
  {
    QFile file;
    if (file.open(f, QIODevice::ReadOnly)) bytes = ReadBitmap(file);
  }
  std::fclose(f);
  return bytes;
}

}  // namespace

QtChartSurface::QtChartSurface(ShowPicture show, QString resource)
    : resource_(std::move(resource)), show_(std::move(show)) {
  // The library is static, so its resources are not registered on their own.
  static const bool registered = (RegisterChartResources(), true);
  (void)registered;
}

bool QtChartSurface::Decode(const QByteArray& bitmap) {
  QImage loaded;
  if (bitmap.isEmpty() || bitmap.size() > kMaxBitmapBytes || !loaded.loadFromData(bitmap, "BMP")) {
    return false;
  }
  // A bitmap's stored resolution must not change the size of the chart's
  // texts, so every background is drawn on at the default resolution.
  const QImage plain(1, 1, QImage::Format_RGB32);
  picture_ = loaded.convertToFormat(QImage::Format_RGB32);
  picture_.setDotsPerMeterX(plain.dotsPerMeterX());
  picture_.setDotsPerMeterY(plain.dotsPerMeterY());
  return true;
}

bool QtChartSurface::LoadFile(const std::filesystem::path& file) {
  if (file.empty()) return false;
  QByteArray bitmap = ReadBitmap(file);
  if (!Decode(bitmap)) return false;
  last_ = std::move(bitmap);
  return true;
}

bool QtChartSurface::LoadResource() {
  QByteArray bitmap = ReadBitmap(resource_);
  if (!Decode(bitmap)) return false;
  last_ = std::move(bitmap);
  return true;
}

bool QtChartSurface::ReloadLast() {
  return Decode(last_);
}

void QtChartSurface::Draw(const std::function<void(Canvas& canvas)>& draw) {
  QtCanvas canvas(picture_);
  draw(canvas);
}

void QtChartSurface::Show() {
  if (show_) show_(picture_);
}

}  // namespace vantora
