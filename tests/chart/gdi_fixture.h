// Helpers of the GDI chart tests: plain backgrounds and the pixels that differ from them.
#pragma once

#include <windows.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "chart/gdi/gdi_picture_file.h"
#include "chart/gdi/gdi_surface.h"

namespace vantora::test {

inline const Rgb kGrey{200, 200, 200};

// A picture of one colour.
inline GdiPicture PlainPicture(Rgb colour, int w, int h) {
  GdiPicture picture;
  picture.width = w;
  picture.height = h;
  picture.pixels.assign(static_cast<std::size_t>(w) * h,
                        (std::uint32_t{colour.r} << 16) | (colour.g << 8) | colour.b);
  return picture;
}

// A temporary folder of the test's own, removed with it.
class TempFolder {
 public:
  TempFolder() {
    static int counter = 0;
    path_ =
        std::filesystem::temp_directory_path() /
        ("vantora-gdi-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Loads a plain bitmap file of that colour and size into the surface.
inline bool PlainSurface(GdiSurface& surface, Rgb colour, int w = 600, int h = 400) {
  const TempFolder folder;
  const auto file = folder.path() / "hatter.bmp";
  return SavePicture(PlainPicture(colour, w, h), file, PictureFormat::Bmp) &&
         surface.LoadBackgroundFile(file);
}

inline std::set<std::pair<int, int>> Changed(const GdiPicture& picture, Rgb background) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) != background) out.insert({x, y});
    }
  }
  return out;
}

}  // namespace vantora::test
