// The program's own bitmap reading, on every build: each form gives its picture, only
// the part Graph shows is read, and a file that is not whole is no bitmap.
#include "chart/bitmap_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "chart/kept_background.h"
#include "tests/chart/bitmap_forms.h"
#include "tests/support/working_folder.h"

namespace vantora {
namespace {

using test::BitmapForm;
using test::CraftBitmap;
using test::Crafted;

constexpr BitmapCrop kAll{1 << 20, 1 << 20};

Bitmap TopLeft(const Bitmap& b, int w, int h) {
  Bitmap out;
  out.width = w;
  out.height = h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out.pixels.push_back(b.pixels[y * b.width + x]);
  }
  return out;
}

class BitmapForms : public ::testing::TestWithParam<BitmapForm> {};

TEST_P(BitmapForms, GiveTheirPictureWholeOrCut) {
  const Crafted c = CraftBitmap(GetParam());
  EXPECT_EQ(DecodeBitmap(c.file, kAll), c.picture);
  EXPECT_EQ(DecodeBitmap(c.file, {5, 3}), TopLeft(c.picture, 5, 3));
  EXPECT_EQ(DecodeBitmap(c.file, {13, 1}), TopLeft(c.picture, 13, 1));
  // As a resource holds it: no file header.
  const std::span<const unsigned char> dib(c.file.data() + 14, c.file.size() - 14);
  EXPECT_EQ(DecodeDib(dib, kAll), c.picture);
  // Every byte of the pixels counts: one short is no bitmap.
  const std::span<const unsigned char> short_one(c.file.data(), c.file.size() - 1);
  EXPECT_EQ(DecodeBitmap(short_one, kAll), std::nullopt);
  EXPECT_EQ(DecodeDib(dib.first(dib.size() - 1), kAll), std::nullopt);
}

// A reading settles at once whether the file is a bitmap; its picture, decoded
// later, is the file's as it was read, whatever became of the file since.
TEST_P(BitmapForms, ReadFromAFileNowAndDecodedLater) {
  const test::WorkingFolder folder;
  const auto file = folder.path() / "hatter.bmp";
  const Crafted c = CraftBitmap(GetParam());
  ASSERT_TRUE(test::WriteBytes(file, std::vector(c.file.begin(), c.file.end() - 1)));
  EXPECT_EQ(ReadBitmapFileLater(file, kAll), std::nullopt);
  ASSERT_TRUE(test::WriteBytes(file, c.file));
  for (const BitmapCrop crop : {kAll, BitmapCrop{5, 3}}) {
    std::optional<BitmapReading> reading = ReadBitmapFileLater(file, crop);
    ASSERT_TRUE(reading);
    const Bitmap want = TopLeft(c.picture, std::min(crop.width, c.picture.width),
                                std::min(crop.height, c.picture.height));
    EXPECT_EQ(reading->width(), want.width);
    EXPECT_EQ(reading->height(), want.height);
    ASSERT_TRUE(test::WriteBytes(file, test::PlainBitmap(0x123456, 13, 7)));
    EXPECT_EQ(reading->Picture(), want);
    EXPECT_TRUE(reading->decoded());
    EXPECT_EQ(reading->Picture(), want);
    std::filesystem::remove(file);
    EXPECT_EQ(std::move(*reading).TakePicture(), want);
    ASSERT_TRUE(test::WriteBytes(file, c.file));
  }
}

INSTANTIATE_TEST_SUITE_P(Every, BitmapForms, ::testing::ValuesIn(test::BitmapForms()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeBitmap, WhatIsNoBitmap) {
  const std::vector<unsigned char> good = CraftBitmap({"8", 8, false, 40}).file;
  ASSERT_TRUE(DecodeBitmap(good, kAll));
  const auto set32 = [](std::vector<unsigned char>& f, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  const auto set16 = [](std::vector<unsigned char>& f, std::size_t at, std::uint32_t v) {
    f[at] = static_cast<unsigned char>(v);
    f[at + 1] = static_cast<unsigned char>(v >> 8);
  };
  struct Case {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> change;
  };
  const Case cases[] = {
      {"empty", [](auto& f) { f.clear(); }},
      {"magic only", [](auto& f) { f.resize(2); }},
      {"file header only", [](auto& f) { f.resize(14); }},
      {"headers only", [](auto& f) { f.resize(54); }},
      {"half the palette", [](auto& f) { f.resize(54 + 512); }},
      {"not BM", [](auto& f) { f[1] = 'A'; }},
      {"width 0", [&](auto& f) { set32(f, 18, 0); }},
      {"width negative", [&](auto& f) { set32(f, 18, 0xFFFFFFF0); }},
      {"height 0", [&](auto& f) { set32(f, 22, 0); }},
      {"7 bits", [&](auto& f) { set16(f, 28, 7); }},
      {"run-length at 24 bits", [&](auto& f) { set16(f, 28, 24), set32(f, 30, 1); }},
      {"run-length of 4 bits at 8", [&](auto& f) { set32(f, 30, 2); }},
      {"run-length top-down", [&](auto& f) { set32(f, 22, 0xFFFFFFF9), set32(f, 30, 1); }},
      {"JPEG inside", [&](auto& f) { set32(f, 30, 4); }},
      {"bit fields at 8 bits", [&](auto& f) { set32(f, 30, 3); }},
      {"header of 41 bytes", [&](auto& f) { set32(f, 14, 41); }},
      {"257 colours", [&](auto& f) { set32(f, 46, 257); }},
      {"pixels beyond the end",
       [&](auto& f) { set32(f, 10, static_cast<std::uint32_t>(f.size())); }},
      {"pixels inside the header", [&](auto& f) { set32(f, 10, 40); }},
      {"taller than the file", [&](auto& f) { set32(f, 22, 8); }},
      {"run-length without a byte of pixels",
       [&](auto& f) { set32(f, 30, 1), f.resize(54 + 1024); }},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> file = good;
    c.change(file);
    EXPECT_EQ(DecodeBitmap(file, kAll), std::nullopt) << c.name;
  }
}

// A line ended early gives colour 0 for the rest of it, a picture ended early black for
// what is left, as Qt's reader draws them.
TEST(DecodeBitmap, RunLengthEndedEarly) {
  std::vector<unsigned char> file = CraftBitmap({"8", 8, false, 40, false, 4, true}, 4, 3).file;
  file.resize(54 + 16);
  for (const unsigned char b : {1, 1, 0, 0, 4, 2, 0, 0, 1, 3, 0, 1}) file.push_back(b);
  const std::optional<Bitmap> b = DecodeBitmap(file, kAll);
  ASSERT_TRUE(b);
  const auto colour = [&](int i) {
    // The crafted palette's entries, as CraftBitmap makes them.
    const auto c = static_cast<std::uint32_t>(i);
    return 0xFF000000u | ((c * 37 + 11) & 0xFF) << 16 | ((c * 91 + 7) & 0xFF) << 8 |
           ((c * 53 + 200) & 0xFF);
  };
  const std::uint32_t black = 0xFF000000u;
  const std::vector<std::uint32_t> want = {
      colour(3), black,     black,     black,      // the top line: one pixel, then the end
      colour(2), colour(2), colour(2), colour(2),  // a whole line
      colour(1), colour(0), colour(0), colour(0),  // the bottom line: one pixel, then its end
  };
  EXPECT_EQ(b->pixels, want);
}

TEST(DecodeBitmap, CutsAtHalfThePixelsOrAtTheHeaderAreNoBitmaps) {
  const std::size_t whole = test::CutBitmap(SIZE_MAX).size();
  ASSERT_TRUE(DecodeBitmap(test::CutBitmap(whole), kAll));
  for (const std::size_t keep : {std::size_t{54}, test::HalfThePixels(), whole - 1}) {
    EXPECT_EQ(DecodeBitmap(test::CutBitmap(keep), kAll), std::nullopt) << keep;
  }
}

// A source that makes up a 1-bit file of any size and counts what is read of it.
class MadeUpFile : public ByteSource {
 public:
  MadeUpFile(std::uint32_t width, std::uint32_t height) : head_(62, 0) {
    head_[0] = 'B', head_[1] = 'M';
    const auto set32 = [this](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) head_[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    set32(10, 62);
    set32(14, 40);
    set32(18, width);
    set32(22, height);
    head_[26] = 1;
    head_[28] = 1;
    head_[58] = head_[59] = head_[60] = 0xFF;  // colour 1 white, colour 0 black
    stride_ = (std::uint64_t{width} + 31) / 32 * 4;
    size_ = 62 + stride_ * height;
  }
  std::uint64_t size() const override { return size_; }
  bool Read(std::uint64_t offset, std::span<unsigned char> out) override {
    if (offset + out.size() > size_) return false;
    read_ += out.size();
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::uint64_t at = offset + i;
      // Pixels: each row's first byte holds its row number, the rest is white.
      out[i] = at < 62 ? head_[at] : ((at - 62) % stride_ == 0 ? (at - 62) / stride_ & 0xFF : 0xFF);
    }
    return true;
  }
  std::uint64_t read() const { return read_; }

 private:
  std::vector<unsigned char> head_;
  std::uint64_t stride_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t read_ = 0;
};

TEST(DecodeBitmap, AHugeBitmapIsReadOnlyAsFarAsItIsShown) {
  MadeUpFile file(20000, 20000);  // 50 MB
  const std::optional<Bitmap> shown = DecodeBitmap(file, ShownCrop());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width, 603);
  EXPECT_EQ(shown->height, 402);
  // The rows shown are the file's last, bottom-up: the top one is row 19999.
  for (int y : {0, 1, 401}) {
    const std::uint32_t number = (19999 - y) & 0xFF;
    for (int x = 0; x < 9; ++x) {
      const bool white = x == 8 || ((number >> (7 - x)) & 1) != 0;
      EXPECT_EQ(shown->pixels[y * 603 + x], white ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
    }
  }
  EXPECT_EQ(shown->pixels.back(), 0xFFFFFFFFu);
  // The headers, the palette and 402 rows of 2,500 bytes; nothing else.
  EXPECT_LE(file.read(), 62 + 402 * 2500u);
}

TEST(DecodeBitmap, ABitmapOverTheBoundIsNone) {
  // 5 GB of pixels announced; the bound is far below, whatever the file holds.
  MadeUpFile file(200000, 200000);
  EXPECT_EQ(DecodeBitmap(file, ShownCrop()), std::nullopt);
  // Only as much as the largest header takes.
  EXPECT_LE(file.read(), 14 + 124 + 16u);
  MadeUpFile within(60000, 60000);  // 450 MB: within the bound
  EXPECT_TRUE(DecodeBitmap(within, ShownCrop()));
}

TEST(ReadBitmapFile, ByNamesOfAnyLengthAndScript) {
  const test::WorkingFolder folder;
  const Crafted c = CraftBitmap({"24", 24, true, 40});
  std::filesystem::path deep = folder.path();
  // Past the 260 characters of a classic Windows path.
  while (deep.native().size() < 300) deep /= std::string(40, 'd');
  const std::filesystem::path names[] = {
      folder.path() / "hatter.bmp",
      folder.path() / std::filesystem::path(u8"Győr-ŐŰ-日本") / "hatter.bmp",
      deep / "hatter.bmp",
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name.string().size());
    std::filesystem::create_directories(name.parent_path());
    ASSERT_TRUE(test::WriteBytes(name, c.file));
    EXPECT_EQ(ReadBitmapFile(name, kAll), c.picture);
    EXPECT_EQ(ReadBitmapFile(name, {4, 4}), TopLeft(c.picture, 4, 4));
  }
  EXPECT_EQ(ReadBitmapFile(folder.path() / "missing.bmp", kAll), std::nullopt);
  EXPECT_EQ(ReadBitmapFile(folder.path(), kAll), std::nullopt);
  EXPECT_EQ(ReadBitmapFile({}, kAll), std::nullopt);
}

TEST(ReadBitmapFile, AHugeFileGivesItsTopLeftCorner) {
  const test::WorkingFolder folder;
  const auto file = folder.path() / "hatter.bmp";
  const Bitmap shown = test::WriteHugeBitmap(file);
  EXPECT_EQ(ReadBitmapFile(file, ShownCrop()), shown);
}

TEST(KeptBackgrounds, AFileIsReadAgainWhenItChangesAndABrokenOneKeepsTheLast) {
  const test::WorkingFolder folder;
  const auto file = folder.path() / "hatter.bmp";
  const Crafted a = CraftBitmap({"a", 24, false, 40});
  const Crafted b = CraftBitmap({"b", 8, true, 40}, 9, 5);
  ASSERT_TRUE(test::WriteBytes(file, a.file));
  KeptBackgrounds kept;
  EXPECT_EQ(kept.Last(), nullptr);
  ASSERT_NE(kept.File(file), nullptr);
  EXPECT_EQ(*kept.File(file), a.picture);
  EXPECT_EQ(*kept.Last(), a.picture);

  // Another file copied over it, as a user would.
  const auto other = folder.path() / "other.bmp";
  ASSERT_TRUE(test::WriteBytes(other, b.file));
  ASSERT_TRUE(test::CopyOver(other, file));
  ASSERT_NE(kept.File(file), nullptr);
  EXPECT_EQ(*kept.File(file), b.picture);

  // Cut short, then removed: none, and the last good one stays.
  for (const std::size_t keep : {std::size_t{54}, b.file.size() / 2}) {
    ASSERT_TRUE(test::WriteBytes(file, std::vector(b.file.begin(), b.file.begin() + keep)));
    EXPECT_EQ(kept.File(file), nullptr) << keep;
    ASSERT_NE(kept.Last(), nullptr);
    EXPECT_EQ(*kept.Last(), b.picture);
  }
  std::filesystem::remove(file);
  EXPECT_EQ(kept.File(file), nullptr);
  EXPECT_EQ(*kept.Last(), b.picture);

  // Whole again.
  ASSERT_TRUE(test::WriteBytes(file, a.file));
  ASSERT_NE(kept.File(file), nullptr);
  EXPECT_EQ(*kept.File(file), a.picture);
}

// The start-up reads the file without decoding it; a later redraw that finds
// the file broken gets the picture of that reading.
TEST(KeptBackgrounds, AReadingLeftUndecodedKeepsThePictureOfItsTime) {
  const test::WorkingFolder folder;
  const auto file = folder.path() / "hatter.bmp";
  const Crafted a = CraftBitmap({"a", 4, false, 40});
  ASSERT_TRUE(test::WriteBytes(file, a.file));
  KeptBackgrounds kept;
  BitmapReading* reading = kept.FileLater(file);
  ASSERT_NE(reading, nullptr);
  EXPECT_FALSE(reading->decoded());
  // Unchanged: the same reading, still not decoded.
  EXPECT_EQ(kept.FileLater(file), reading);
  EXPECT_FALSE(reading->decoded());
  const std::uint64_t decodes = kept.Decodes();

  ASSERT_TRUE(test::WriteBytes(file, std::vector(a.file.begin(), a.file.end() - 1)));
  EXPECT_EQ(kept.File(file), nullptr);
  ASSERT_NE(kept.Last(), nullptr);
  EXPECT_EQ(*kept.Last(), a.picture);
  EXPECT_EQ(kept.Decodes(), decodes);

  // A new reading taken is counted before its pixels are decoded.
  const Crafted b = CraftBitmap({"b", 24, false, 40}, 9, 5);
  ASSERT_TRUE(test::WriteBytes(file, b.file));
  reading = kept.FileLater(file);
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(kept.Decodes(), decodes + 1);
  EXPECT_EQ(*kept.Last(), b.picture);
  EXPECT_EQ(*kept.File(file), b.picture);
}

TEST(KeptBackgrounds, TheBuiltInPictureIsDecodedOnce) {
  const Crafted a = CraftBitmap({"a", 4, false, 40});
  int decoded = 0;
  const auto decode = [&]() -> std::optional<Bitmap> {
    ++decoded;
    return DecodeBitmap(a.file, kAll);
  };
  KeptBackgrounds kept;
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(kept.Resource("Bitmap1", decode), nullptr);
    EXPECT_EQ(*kept.Resource("Bitmap1", decode), a.picture);
  }
  EXPECT_EQ(decoded, 1);
  // A name that does not decode is none, and the last picture stays.
  const auto none = [&]() -> std::optional<Bitmap> {
    ++decoded;
    return std::nullopt;
  };
  EXPECT_EQ(kept.Resource("NoSuchBitmap", none), nullptr);
  EXPECT_EQ(kept.Resource("NoSuchBitmap", none), nullptr);
  EXPECT_EQ(decoded, 2);
  EXPECT_EQ(*kept.Last(), a.picture);
  EXPECT_EQ(*kept.Resource("Bitmap1", decode), a.picture);
  EXPECT_EQ(decoded, 2);
}

}  // namespace
}  // namespace vantora
