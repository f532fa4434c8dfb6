// Any bytes as the chart background "hatter.bmp", which the user may replace
// with whatever he likes: read as a file, as a resource's bitmap without the
// file header, and as a file whose bytes end before the size it was opened
// with. Whatever comes out is a whole picture within the crop, every pixel
// opaque, and a smaller crop gives the top left corner of a larger one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

#include "chart/bitmap_file.h"
#include "chart/kept_background.h"

namespace {

using namespace vantora;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bitmap_fuzz: %s\n", what);
    std::abort();
  }
}

void CheckWhole(const std::optional<Bitmap>& b, BitmapCrop crop) {
  if (!b) return;
  Check(b->width > 0 && b->width <= crop.width, "a width outside the crop");
  Check(b->height > 0 && b->height <= crop.height, "a height outside the crop");
  Check(b->pixels.size() == static_cast<std::size_t>(b->width) * b->height,
        "pixels other than width times height");
  Check(std::all_of(b->pixels.begin(), b->pixels.end(),
                    [](std::uint32_t p) { return p >> 24 == 0xFF; }),
        "a pixel that is not opaque");
}

// A file that was longer when its size was taken: every read past what is
// left fails, as a file cut short under the reader does.
class ShrunkFile : public MemoryBytes {
 public:
  ShrunkFile(std::span<const unsigned char> bytes, std::uint64_t size)
      : MemoryBytes(bytes), size_(size) {}
  std::uint64_t size() const override { return size_; }

 private:
  std::uint64_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> file(data, size);
  const BitmapCrop shown = ShownCrop();
  const std::optional<Bitmap> whole = DecodeBitmap(file, shown);
  CheckWhole(whole, shown);

  // The crop only cuts: the same answer, its corner of the picture.
  constexpr BitmapCrop kCorner{7, 5};
  const std::optional<Bitmap> corner = DecodeBitmap(file, kCorner);
  CheckWhole(corner, kCorner);
  Check(corner.has_value() == whole.has_value(), "the crop decides whether it is a bitmap");
  if (whole) {
    Check(corner->width == std::min(whole->width, kCorner.width) &&
              corner->height == std::min(whole->height, kCorner.height),
          "a corner of another size");
    for (int y = 0; y < corner->height; ++y) {
      Check(std::equal(corner->pixels.begin() + y * corner->width,
                       corner->pixels.begin() + (y + 1) * corner->width,
                       whole->pixels.begin() + y * whole->width),
            "a corner that differs from the picture");
    }
  }

  CheckWhole(DecodeDib(file, shown), shown);

  ShrunkFile shrunk(file, 2 * std::uint64_t{size} + 4096);
  CheckWhole(DecodeBitmap(shrunk, shown), shown);
  return 0;
}
