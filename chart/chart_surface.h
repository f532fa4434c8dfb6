// ChartBitmap: the picture the chart is drawn into, behind the little that
// the chart needs of it, so that each window library (and the tests) can
// provide its own.
#pragma once

#include <cstdint>
#include <functional>

#include "chart/canvas.h"
#include "text/file_name.h"

namespace vantora {

// Values of BackgroundSource.
enum class Background : std::uint8_t { None = 0, File = 1, Resource = 2 };

inline constexpr char kBackgroundFileName[] = "hatter.bmp";

class ChartSurface {
 public:
  virtual ~ChartSurface() = default;

  // Each load replaces the whole picture with the background; false, and the
  // picture unchanged, when the bitmap cannot be read.
  virtual bool LoadFile(const FileName& file) = 0;
  // The built-in picture "Bitmap1".
  virtual bool LoadResource() = 0;
  // The background that loaded last, again; false when none has.
  virtual bool ReloadLast() = 0;

  // Draws into the picture. A picture without pixels takes no drawing but
  // still measures texts.
  virtual void Draw(const std::function<void(Canvas& canvas)>& draw) = 0;
  // Hands a copy of the picture to Graph in one step; later drawing does not
  // reach what Graph shows.
  virtual void Show() = 0;
};

}  // namespace vantora
