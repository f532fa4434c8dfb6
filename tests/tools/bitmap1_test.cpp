// The committed chart background res/bitmap1.bmp, read as a viewer would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr int kGrey = 8;
constexpr int kSilver = 7;
constexpr int kWhite = 15;

class Bitmap1 : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(VANTORA_SOURCE_DIR) + "/res/bitmap1.bmp", std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves bytes_ empty. The fatal failure here keeps the test body
    // from running, so the tests may index the 118 header bytes without a check.
    ASSERT_GE(bytes_.size(), 118u);
  }
  // Little-endian: the bytes 0x76, 0x00 give 118.
  std::uint32_t U16(std::size_t at) const { return bytes_[at] | bytes_[at + 1] << 8; }
  std::uint32_t U32(std::size_t at) const { return U16(at) | U16(at + 2) << 16; }
  // Palette index at (x, y), y counted from the top; rows are stored bottom-up.
  int Pixel(int x, int y) const {
    const std::size_t row = static_cast<std::size_t>(kHeight - 1 - y);
    // Two pixels share a byte, the left one in the high half. A row takes 600 / 2 = 300 bytes,
    // already a multiple of 4, so there is no padding. Pixel(299, 19) is in stored row 380, at 118
    // + 114000 + 149 = 114267, low half. at() throws on a short file.
    const std::uint8_t b = bytes_.at(U32(10) + row * 300 + static_cast<std::size_t>(x / 2));
    return x % 2 == 0 ? b >> 4 : b & 0x0F;
  }
  struct Box {
    // Starts inside out, so the first match sets all four sides; with no match, right stays below
    // left.
    int left = kWidth, top = kHeight, right = -1, bottom = -1;
  };
  Box BoxOf(int colour, int x0, int y0, int x1, int y1) const {
    Box box;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (Pixel(x, y) != colour) continue;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
    return box;
  }

  std::vector<std::uint8_t> bytes_;
};

TEST_F(Bitmap1, IsAnUncompressed16ColourDib) {
  EXPECT_EQ(bytes_[0], 'B');
  EXPECT_EQ(bytes_[1], 'M');
  EXPECT_EQ(U32(2), bytes_.size());
  EXPECT_EQ(U32(10), 14u + 40u + 64u);
  EXPECT_EQ(U32(14), 40u);  // BITMAPINFOHEADER
  EXPECT_EQ(U32(18), static_cast<std::uint32_t>(kWidth));
  EXPECT_EQ(U32(22), static_cast<std::uint32_t>(kHeight));  // positive: bottom-up
  EXPECT_EQ(U16(26), 1u);
  EXPECT_EQ(U16(28), 4u);
  EXPECT_EQ(U32(30), 0u);  // BI_RGB
  EXPECT_EQ(bytes_.size(), 118u + 300u * kHeight);
  // In R, G, B order, unlike the file. It also pins the indices behind the constants: 7 is the 192
  // grey, 8 the 128 grey, 15 white.
  const std::uint8_t vga[16][3] = {
      {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
      {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
      {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
  };
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const std::size_t at = 54 + 4 * static_cast<std::size_t>(i);  // stored B, G, R, 0
    EXPECT_EQ(bytes_[at + 2], vga[i][0]);
    EXPECT_EQ(bytes_[at + 1], vga[i][1]);
    EXPECT_EQ(bytes_[at], vga[i][2]);
    EXPECT_EQ(bytes_[at + 3], 0);
  }
}

TEST_F(Bitmap1, DrawsTheScale) {
  struct Line {
    int x, top, bottom, colour;
  };
  const Line lines[] = {
      {299, 19, 380, kGrey},   {300, 19, 385, kGrey},   {400, 19, 385, kSilver},
      {480, 19, 385, kSilver}, {560, 19, 385, kSilver},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(l.x);
    for (int y = l.top; y <= l.bottom; ++y) ASSERT_EQ(Pixel(l.x, y), l.colour) << y;
    EXPECT_EQ(Pixel(l.x, l.top - 1), kWhite);
    EXPECT_EQ(Pixel(l.x, l.bottom + 1), kWhite);
    // The zero line is two pixels wide, x 299 and 300, so the neighbour check steps over its other
    // half: both columns look at 298 and 301 or at one of these and themselves never.
    EXPECT_EQ(Pixel(l.x + 1 == 300 ? 301 : l.x + 1, 200), kWhite);
    EXPECT_EQ(Pixel(l.x - 1 == 299 ? 298 : l.x - 1, 200), kWhite);
  }
}

TEST_F(Bitmap1, LabelsSitInTheirBoxes) {
  struct Label {
    const char* name;
    int colour;
    // The number labels are searched down to y 18 only, since the scale lines start at y 19 and
    // the zero line has the labels' colour.
    int x0, y0, x1, y1;  // area searched
    int left, top, right, bottom;
  };
  // Labels centred on the scale lines between y 4 and 14; the words at fixed places.
  const Label labels[] = {
      {"0", kGrey, 280, 0, 320, 18, -1, 4, -1, 14},
      {"50", kGrey, 380, 0, 420, 18, -1, 4, -1, 14},
      {"90", kGrey, 460, 0, 500, 18, -1, 4, -1, 14},
      {"130", kGrey, 530, 0, 590, 18, -1, 4, -1, 14},
      {"Előbb", kSilver, 0, 0, 200, 30, 9, 6, 43, 16},
      {"Később", kSilver, 0, 370, 200, 399, 10, 384, 57, 394},
  };
  // Indexed by the label's position in the table, so the centred labels, marked by left -1, have
  // to stay its first four entries.
  const int centres[] = {300, 400, 480, 560};
  for (std::size_t i = 0; i < std::size(labels); ++i) {
    const Label& l = labels[i];
    SCOPED_TRACE(l.name);
    const Box box = BoxOf(l.colour, l.x0, l.y0, l.x1, l.y1);
    EXPECT_EQ(box.top, l.top);
    EXPECT_EQ(box.bottom, l.bottom);
    if (l.left >= 0) {
      EXPECT_EQ(box.left, l.left);
      EXPECT_EQ(box.right, l.right);
    } else {
      // Left plus right is twice the centre, which avoids halves; 2 here is one pixel off. For
      // centre 560 the sum may run from 1118 to 1122. An empty box gives 600 - 1 = 599, which
      // would pass for centre 300, but its top and bottom fail above.
      EXPECT_LE(std::abs(box.left + box.right - 2 * centres[i]), 2);
    }
  }
}

TEST_F(Bitmap1, RestIsWhite) {
  int white = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int p = Pixel(x, y);
      ASSERT_TRUE(p == kWhite || p == kGrey || p == kSilver) << x << "," << y;
      white += p == kWhite;
    }
  }
  // 95 % of 240000 pixels is 228000.
  EXPECT_GT(white, kWidth * kHeight * 95 / 100);
  for (const auto& [x, y] : {std::pair{0, 0}, {599, 0}, {0, 399}, {599, 399}, {150, 200}}) {
    EXPECT_EQ(Pixel(x, y), kWhite);
  }
}

}  // namespace
