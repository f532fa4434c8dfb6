// The GDI chart surface: its backgrounds from a file and from the program's resource,
// and the picture it hands over.
#include "chart/gdi/gdi_surface.h"

#include <gtest/gtest.h>

#include <fstream>

#include "chart/gdi/gdi_picture_file.h"
#include "tests/chart/gdi_fixture.h"

namespace vantora {
namespace {

using test::kGrey;
using test::PlainPicture;
using test::PlainSurface;
using test::TempFolder;

const std::filesystem::path kBitmap1File = VANTORA_RES_DIR "/bitmap1.bmp";

TEST(GdiSurface, BuiltInPictureIsTheChartsBackground) {
  GdiSurface surface;
  ASSERT_TRUE(surface.LoadBackgroundResource());
  const GdiPicture image = surface.Picture();
  ASSERT_EQ(image.width, 600);
  ASSERT_EQ(image.height, 400);
  // The zero line and a scale line of the chart's own mapping.
  EXPECT_EQ(image.At(299, 200), (Rgb{128, 128, 128}));
  EXPECT_EQ(image.At(300, 200), (Rgb{128, 128, 128}));
  EXPECT_EQ(image.At(400, 200), (Rgb{192, 192, 192}));
  EXPECT_EQ(image.At(350, 200), (Rgb{255, 255, 255}));
  // The same pixels as the 16-colour file it is built from.
  GdiSurface from_file;
  ASSERT_TRUE(from_file.LoadBackgroundFile(kBitmap1File));
  EXPECT_EQ(from_file.Picture(), image);
}

TEST(GdiSurface, FailedLoadsKeepThePicture) {
  const TempFolder folder;
  const auto broken = folder.path() / "hatter.bmp";
  std::ofstream(broken, std::ios::binary) << "BM but not a bitmap at all";
  GdiSurface surface;
  ASSERT_TRUE(PlainSurface(surface, kGrey, 64, 32));
  const GdiPicture before = surface.Picture();
  EXPECT_FALSE(surface.LoadBackgroundFile(broken));
  EXPECT_FALSE(surface.LoadBackgroundFile(folder.path() / "missing.bmp"));
  EXPECT_FALSE(surface.LoadBackgroundFile(folder.path()));
  EXPECT_FALSE(surface.LoadBackgroundResource(L"NoSuchBitmap"));
  EXPECT_EQ(surface.Picture(), before);
  EXPECT_EQ(surface.width(), 64);
  EXPECT_EQ(surface.height(), 32);
}

TEST(GdiSurface, ALoadReplacesThePictureAtItsSizeAndTheCanvasDrawsOnIt) {
  GdiSurface surface;
  ASSERT_TRUE(surface.LoadBackgroundResource());
  ASSERT_TRUE(PlainSurface(surface, Rgb{10, 20, 30}, 40, 10));
  EXPECT_EQ(surface.Picture(), PlainPicture(Rgb{10, 20, 30}, 40, 10));
  Canvas& canvas = surface.canvas();
  canvas.SetPenColor({255, 0, 0});
  canvas.MoveTo(0, 5);
  canvas.LineTo(3, 5);
  const GdiPicture image = surface.Picture();
  EXPECT_EQ(image.At(2, 5), (Rgb{255, 0, 0}));
  EXPECT_EQ(image.At(3, 5), (Rgb{10, 20, 30}));
  EXPECT_GT(canvas.TextWidth("abc"), 0);
}

TEST(GdiSurface, HandedPictureIsNotChangedByLaterDrawing) {
  GdiSurface surface;
  ASSERT_TRUE(PlainSurface(surface, kGrey, 20, 20));
  const GdiPicture kept = surface.Picture();
  surface.canvas().MoveTo(0, 0);
  surface.canvas().LineTo(10, 0);
  EXPECT_EQ(kept, PlainPicture(kGrey, 20, 20));
  EXPECT_NE(surface.Picture(), kept);
}

TEST(GdiPictureFile, PngKeepsEveryPixel) {
  const TempFolder folder;
  GdiPicture picture = PlainPicture(kGrey, 7, 5);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    picture.pixels[i] = static_cast<std::uint32_t>(i * 0x030507);
  }
  for (const auto format : {PictureFormat::Png, PictureFormat::Bmp}) {
    const auto file = folder.path() / (format == PictureFormat::Png ? "p.png" : "p.bmp");
    ASSERT_TRUE(SavePicture(picture, file, format));
    EXPECT_EQ(LoadPicture(file), picture);
  }
  std::ifstream png(folder.path() / "p.png", std::ios::binary);
  char magic[8] = {};
  png.read(magic, 8);
  EXPECT_EQ(std::string(magic, 8), "\x89PNG\r\n\x1a\n");
}

TEST(GdiPictureFile, FailuresAreReported) {
  const TempFolder folder;
  EXPECT_FALSE(SavePicture(GdiPicture{}, folder.path() / "empty.png"));
  EXPECT_FALSE(SavePicture(PlainPicture(kGrey, 2, 2), folder.path() / "no" / "such" / "x.png"));
  EXPECT_FALSE(LoadPicture(folder.path() / "missing.png").has_value());
}

}  // namespace
}  // namespace vantora
