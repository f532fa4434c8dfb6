#include "chart/qt/background.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

// Outside any namespace: the macro declares the resource's init function.
static void RegisterChartResources() {
  Q_INIT_RESOURCE(resources);
}

namespace vantora {
namespace {

QString ToQString(const std::filesystem::path& name) {
#ifdef _WIN32
  return QString::fromStdWString(name.native());
#else
  return QFile::decodeName(QByteArray::fromStdString(name.native()));
#endif
}

std::filesystem::path FromQString(const QString& name) {
#ifdef _WIN32
  return std::filesystem::path(name.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

bool Load(const QString& name, QImage& image) {
  QImage loaded;
  if (!loaded.load(name, "BMP")) return false;
  // A bitmap's stored resolution must not change the size of the chart's
  // texts, so every background is drawn on at the default resolution.
  const QImage plain(1, 1, QImage::Format_RGB32);
  image = loaded.convertToFormat(QImage::Format_RGB32);
  image.setDotsPerMeterX(plain.dotsPerMeterX());
  image.setDotsPerMeterY(plain.dotsPerMeterY());
  return true;
}

}  // namespace

BackgroundPaths BackgroundPathsIn(const std::filesystem::path& program_dir) {
  BackgroundPaths paths;
  paths.file = program_dir / kBackgroundFileName;
  return paths;
}

std::filesystem::path ApplicationDir() {
  return FromQString(QCoreApplication::applicationDirPath());
}

void InitChartResources() {
  static const bool registered = (RegisterChartResources(), true);
  (void)registered;
}

bool LoadBitmapFile(const std::filesystem::path& name, QImage& image) {
  return !name.empty() && Load(ToQString(name), image);
}

bool LoadBitmapResource(const QString& name, QImage& image) {
  return Load(name, image);
}

bool LoadBackground(std::uint8_t source, const BackgroundPaths& paths, QImage& image) {
  switch (source) {
    case kBackgroundFile:
      return LoadBitmapFile(paths.file, image);
    case kBackgroundResource:
      return LoadBitmapResource(paths.resource, image);
    default:
      return false;
  }
}

}  // namespace vantora
