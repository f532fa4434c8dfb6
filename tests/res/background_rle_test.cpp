// The chart background as the Windows programs build it in: run-length coded at
// 8 bits a pixel, with the pixels of the committed picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "chart/bitmap_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vantora {
namespace {

// Decodes the run-length coded background and requires the same pixels as the reference picture,
// which the fixture decodes before each test. Each test also checks the coded header, so a bitmap
// with the right pixels but no compression fails. One test reads a file, the other, on Windows,
// the running program's resource.
constexpr BitmapCrop kWhole{600, 400};
constexpr std::uint32_t kRunLength8 = 1;

std::vector<unsigned char> Bytes(const char* file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const unsigned char* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

// The info header's bit count and compression.
void ExpectRunLength8(std::span<const unsigned char> dib) {
  // The fields are read by offset, so a shorter span would be overrun. A failure leaves this
  // function only; the calling test goes on.
  ASSERT_GE(dib.size(), 40u);
  EXPECT_EQ(dib[14] | (dib[15] << 8), 8);
  EXPECT_EQ(U32(&dib[16]), kRunLength8);
}

class BackgroundRunLength : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto original = DecodeBitmap(Bytes(VANTORA_BACKGROUND), kWhole);
    // A fatal failure here keeps the test body from running with an empty original_.
    ASSERT_TRUE(original);
    ASSERT_EQ(original->width, 600);
    ASSERT_EQ(original->height, 400);
    original_ = *original;
  }
  Bitmap original_;
};

TEST_F(BackgroundRunLength, TheBuiltFileHasTheOriginalsPixels) {
  const std::vector<unsigned char> file = Bytes(VANTORA_BACKGROUND_RLE);
  ASSERT_GT(file.size(), 14u);
  // A bitmap file puts a 14-byte file header before the info header. A resource starts at the info
  // header, so only the file needs this skip.
  ExpectRunLength8(std::span(file).subspan(14));
  EXPECT_LT(file.size(), 20000u);
  const auto decoded = DecodeBitmap(file, kWhole);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, original_);
}

#ifdef _WIN32
TEST_F(BackgroundRunLength, TheResourceHasTheOriginalsPixels) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, L"Bitmap1", MAKEINTRESOURCEW(2));  // RT_BITMAP
  ASSERT_NE(found, nullptr);
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
  ASSERT_NE(bytes, nullptr);
  const std::span dib(bytes, SizeofResource(module, found));
  ExpectRunLength8(dib);
  const auto decoded = DecodeDib(dib, kWhole);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, original_);
}
#endif

}  // namespace
}  // namespace vantora
