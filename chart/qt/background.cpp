#include "chart/qt/background.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "journey/file_names.h"

// Outside any namespace: the macro declares the resource's init function.
static void RegisterChartResources() {
  Q_INIT_RESOURCE(resources);
}

namespace vantora {
namespace {

std::filesystem::path FromQString(const QString& name) {
#ifdef _WIN32
  return std::filesystem::path(name.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

// A bitmap as the chart draws on it. Its stored resolution must not change the
// size of the chart's texts, so every background is drawn on at the default
// resolution.
QImage Adopted(const QImage& loaded) {
  const QImage plain(1, 1, QImage::Format_RGB32);
  QImage image = loaded.convertToFormat(QImage::Format_RGB32);
  image.setDotsPerMeterX(plain.dotsPerMeterX());
  image.setDotsPerMeterY(plain.dotsPerMeterY());
  return image;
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
  // Opened under the name's own bytes (a QString of the name cannot always give them
  // back) and read by the decoder as far as it needs.
  std::FILE* f = name.empty() ? nullptr : OpenRegularFile(name);
  if (!f) return false;
  QImage loaded;
  {
    QFile file;
    if (file.open(f, QIODevice::ReadOnly)) loaded.load(&file, "BMP");
  }
  std::fclose(f);
  if (loaded.isNull()) return false;
  image = Adopted(loaded);
  return true;
}

bool LoadBitmapResource(const QString& name, QImage& image) {
  QImage loaded;
  if (!loaded.load(name, "BMP")) return false;
  image = Adopted(loaded);
  return true;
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
