// The uncompressed forms' pixels against a plain decode written here, pixel by
// pixel, over many generated bitmaps: every depth, odd and even widths, any
// byte in the pixels and the padding, palettes shorter than the depth allows,
// bottom-up and top-down, cut to crops of odd widths.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "chart/bitmap_file.h"

namespace vantora {
namespace {

// A generated file together with the facts Plain needs to find a pixel in it. Palette entries are
// opaque 0xFFRRGGBB values; above 8 bits the palette stays empty.
struct Generated {
  int width, height, bits;
  bool top_down;
  std::vector<std::uint32_t> palette;  // as many entries as the file holds
  std::vector<unsigned char> file;
};

// Appends the low bytes of v, least significant first: 2835 is 0x0B13, so four bytes give 13 0B 00
// 00.
void Put(std::vector<unsigned char>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

Generated Generate(std::mt19937& random, int width, int height, int bits, bool top_down) {
  Generated g{width, height, bits, top_down, {}, {}};
  const auto byte = [&] { return static_cast<unsigned char>(random()); };
  std::uint32_t colours = 0;
  // From one entry to the full palette, 1 to 16 at 4 bits, so pixels may name entries that the
  // file lacks.
  if (bits <= 8) colours = 1 + random() % (1u << bits);
  for (std::uint32_t i = 0; i < colours; ++i) {
    g.palette.push_back(0xFF000000u | (random() & 0xFFFFFF));
  }
  // Rows are padded to whole groups of 4 bytes: 3 pixels of 24 bits take 72 bits, (72 + 31) / 32 *
  // 4 = 12 bytes, 3 of them padding.
  const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  const std::uint32_t pixels_at = 54 + 4 * colours;
  std::vector<unsigned char>& f = g.file;
  f = {'B', 'M'};
  Put(f, static_cast<std::uint32_t>(pixels_at + stride * height), 4);
  Put(f, 0, 4);
  Put(f, pixels_at, 4);
  Put(f, 40, 4);
  Put(f, static_cast<std::uint32_t>(width), 4);
  // A negative height marks top-down rows; -3 is stored as 0xFFFFFFFD.
  Put(f, static_cast<std::uint32_t>(top_down ? -height : height), 4);
  Put(f, 1, 2);
  Put(f, static_cast<std::uint32_t>(bits), 2);
  Put(f, 0, 4);  // uncompressed
  Put(f, 0, 4);
  Put(f, 2835, 4);
  Put(f, 2835, 4);
  Put(f, bits <= 8 && colours == (1u << bits) ? 0 : colours, 4);  // 0: the whole palette
  Put(f, 0, 4);
  // Goes out as blue, green, red and a zero byte, without the opaque alpha.
  for (const std::uint32_t c : g.palette) Put(f, c & 0xFFFFFF, 4);
  for (std::size_t i = 0; i < stride * height; ++i) f.push_back(byte());
  return g;
}

// Pixel (x, y) from the top as the file spells it.
std::uint32_t Plain(const Generated& g, int x, int y) {
  const std::size_t stride = (static_cast<std::size_t>(g.width) * g.bits + 31) / 32 * 4;
  const std::size_t pixels_at = 54 + 4 * g.palette.size();
  // Bottom-up files store the top line last: with height 4, y = 0 is stored row 3.
  const unsigned char* row =
      &g.file[pixels_at + stride * static_cast<std::size_t>(g.top_down ? y : g.height - 1 - y)];
  // An index past the file's palette reads as opaque black.
  const auto colour = [&](std::uint32_t index) {
    return index < g.palette.size() ? g.palette[index] : 0xFF000000u;
  };
  switch (g.bits) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 is byte 1, shifted right by 5.
      return colour(row[x / 8] >> (7 - x % 8) & 1);
    case 4:
      return colour(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
    case 8:
      return colour(row[x]);
    case 16: {
      const std::uint32_t v = row[2 * x] | row[2 * x + 1] << 8;
      // Five bits per channel move to the top of eight, the low three staying 0, so 31 becomes
      // 248. The highest bit of v is ignored.
      return 0xFF000000u | (v >> 10 & 31) << 19 | (v >> 5 & 31) << 11 | (v & 31) << 3;
    }
    default: {
      // Bytes run blue, green, red; at 32 bits the fourth is ignored and the pixel stays opaque.
      const unsigned char* p = row + x * (g.bits / 8);
      return 0xFF000000u | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
  }
}

TEST(DecodeBitmap, EveryDepthAsAPlainDecodeReadsIt) {
  // The fixed seed makes each run generate the same files, so a failure can be repeated.
  std::mt19937 random(20261221);
  int compared = 0;
  for (const int bits : {1, 4, 8, 16, 24, 32}) {
    for (int width = 1; width <= 35; ++width) {
      for (const bool top_down : {false, true}) {
        const int height = 1 + static_cast<int>(random() % 4);
        const Generated g = Generate(random, width, height, bits, top_down);
        // The whole picture, one column less, and just over half of the top line: 18 x 1 for width
        // 35.
        for (const BitmapCrop crop : {BitmapCrop{width, height}, BitmapCrop{width - 1, height},
                                      BitmapCrop{1 + width / 2, 1}}) {
          // At width 1 the second crop would be 0 wide.
          if (crop.width < 1) continue;
          SCOPED_TRACE(::testing::Message() << bits << " bits, " << width << " x " << height
                                            << (top_down ? " top-down" : " bottom-up") << ", crop "
                                            << crop.width << " x " << crop.height);
          const std::optional<Bitmap> b = DecodeBitmap(g.file, crop);
          ASSERT_TRUE(b);
          ASSERT_EQ(b->width, crop.width);
          ASSERT_EQ(b->height, crop.height);
          for (int y = 0; y < b->height; ++y) {
            for (int x = 0; x < b->width; ++x) {
              ASSERT_EQ(b->pixels[y * b->width + x], Plain(g, x, y)) << x << "," << y;
            }
          }
          ++compared;
        }
      }
    }
  }
  // Guards against loops that compare nothing: 6 depths, 35 widths, 2 directions and 3 crops make
  // 1260, less 12 skipped, so 1248.
  EXPECT_GT(compared, 1000);
}

}  // namespace
}  // namespace vantora
