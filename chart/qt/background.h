// The chart's background picture: "hatter.bmp" in the program's folder, else
// the picture "Bitmap1" built into the program.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <filesystem>

namespace vantora {

// Values of BackgroundSource.
inline constexpr std::uint8_t kNoBackground = 0;
inline constexpr std::uint8_t kBackgroundFile = 1;
inline constexpr std::uint8_t kBackgroundResource = 2;

inline constexpr char kBackgroundFileName[] = "hatter.bmp";

struct BackgroundPaths {
  std::filesystem::path file;
  QString resource = QStringLiteral(":/Bitmap1");
};

// The background file in `program_dir` and the built-in picture.
BackgroundPaths BackgroundPathsIn(const std::filesystem::path& program_dir);
// The folder of the running executable, as the operating system tells it.
std::filesystem::path ApplicationDir();

// Registers the built-in picture; call once before loading it (the library
// is static, so its resources are not registered on their own).
void InitChartResources();

// A Windows bitmap as a Format_RGB32 image; false, and `image` untouched,
// when it cannot be read.
bool LoadBitmapFile(const std::filesystem::path& name, QImage& image);
bool LoadBitmapResource(const QString& name, QImage& image);
// The picture of a BackgroundSource value; false for kNoBackground.
bool LoadBackground(std::uint8_t source, const BackgroundPaths& paths, QImage& image);

}  // namespace vantora
