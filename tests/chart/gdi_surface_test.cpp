// The GDI chart surface: its backgrounds from a file and from the program's resource,
// and the picture it hands over.
#include "chart/gdi/gdi_surface.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "chart/gdi/gdi_picture_file.h"
#include "chart/repaint_graph.h"
#include "chart/start_background.h"
#include "journey/event_text.h"
#include "journey/journey.h"
#include "journey/memory_view.h"
#include "tests/chart/bitmap_forms.h"
#include "tests/chart/gdi_fixture.h"

namespace vantora {
namespace {

using test::kGrey;
using test::PlainPicture;
using test::PlainSurface;
using test::TempFolder;

// Puts backgrounds, lines and picture files through real GDI surfaces and compares whole
// GdiPicture values, so one wrong pixel or size fails a test. Bitmap files come from the shared
// test helpers together with the picture they should give, which AsShown turns into the surface's
// form. The plain surface tests call the loaders directly. The start-up tests go through
// LoadStartBackground and a ChartState, and one of them goes on to RepaintGraph. Files written by
// a test live in a TempFolder of its own.
const std::filesystem::path kBitmap1File = VANTORA_RES_DIR "/bitmap1.bmp";

TEST(GdiSurface, BuiltInPictureIsTheChartsBackground) {
  GdiSurface surface;
  ASSERT_TRUE(surface.LoadBackgroundResource());
  const GdiPicture image = surface.Picture();
  ASSERT_EQ(image.width, 600);
  ASSERT_EQ(image.height, 400);
  // The zero line and a scale line of the chart's own mapping.
  EXPECT_EQ(image.At(299, 200), (Rgb{128, 128, 128}));
  // Both 299 and 300 are grey, so the zero line covers the two columns at the middle of the 600
  // pixels.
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
  // The unnamed stream is destroyed at the end of this statement, so the file is written and
  // closed before the load below opens it.
  std::ofstream(broken, std::ios::binary) << "BM but not a bitmap at all";
  GdiSurface surface;
  ASSERT_TRUE(PlainSurface(surface, kGrey, 64, 32));
  const GdiPicture before = surface.Picture();
  EXPECT_FALSE(surface.LoadBackgroundFile(broken));
  EXPECT_FALSE(surface.LoadBackgroundFile(folder.path() / "missing.bmp"));
  // The folder itself exists but is no file, a different failure from the missing name above.
  EXPECT_FALSE(surface.LoadBackgroundFile(folder.path()));
  EXPECT_FALSE(surface.LoadBackgroundResource(L"NoSuchBitmap"));
  EXPECT_EQ(surface.Picture(), before);
  EXPECT_EQ(surface.width(), 64);
  EXPECT_EQ(surface.height(), 32);
}

TEST(GdiSurface, ALoadReplacesThePictureAtItsSizeAndTheCanvasDrawsOnIt) {
  GdiSurface surface;
  // The 600 x 400 picture comes first, so the 40 x 10 one after it shows that a load also shrinks
  // the surface.
  ASSERT_TRUE(surface.LoadBackgroundResource());
  ASSERT_TRUE(PlainSurface(surface, Rgb{10, 20, 30}, 40, 10));
  EXPECT_EQ(surface.Picture(), PlainPicture(Rgb{10, 20, 30}, 40, 10));
  Canvas& canvas = surface.canvas();
  canvas.SetPenColor({255, 0, 0});
  canvas.MoveTo(0, 5);
  // A line leaves out its end point: x 0 to 2 turn red and x 3 keeps the background, as checked
  // below.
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
  // Without this check the test would also pass if the line had never been drawn.
  EXPECT_NE(surface.Picture(), kept);
}

// What the surface shows of a decoded picture.
GdiPicture AsShown(const Bitmap& b) {
  GdiPicture picture;
  picture.width = b.width;
  picture.height = b.height;
  // Only the low 24 bits are compared: a decoded 0xFF102030 becomes 0x102030.
  for (const std::uint32_t p : b.pixels) picture.pixels.push_back(p & 0xFFFFFF);
  return picture;
}

class GdiBitmapForms : public ::testing::TestWithParam<test::BitmapForm> {};

// The same crafted files as the Qt build's, with the same pictures.
TEST_P(GdiBitmapForms, ShowTheirPicture) {
  const test::Crafted c = test::CraftBitmap(GetParam());
  const TempFolder folder;
  const auto file = folder.path() / "hatter.bmp";
  ASSERT_TRUE(test::WriteBytes(file, c.file));
  GdiSurface surface;
  ASSERT_TRUE(surface.LoadBackgroundFile(file));
  EXPECT_EQ(surface.Picture(), AsShown(c.picture));
}

INSTANTIATE_TEST_SUITE_P(Every, GdiBitmapForms, ::testing::ValuesIn(test::BitmapForms()),
                         [](const auto& info) { return std::string(info.param.name); });

// SetUp only names the file and writes nothing, so each test must put a file there before it calls
// Load.
class GdiBackgroundAtStart : public ::testing::Test {
 protected:
  void SetUp() override { state.BackgroundFile = folder.path() / "hatter.bmp"; }
  bool Load() { return LoadStartBackground(state, surface); }

  // Declared first and so destroyed last, after the state and the surface.
  const TempFolder folder;
  ChartState state;
  GdiSurface surface;
};

TEST_F(GdiBackgroundAtStart, CutFilesAreNoReadableBitmaps) {
  // 54 bytes are a bitmap's file header (14) and info header (40) with nothing behind them; the
  // other cut ends amid the pixels.
  for (const std::size_t keep : {std::size_t{54}, test::HalfThePixels()}) {
    SCOPED_TRACE(keep);
    ASSERT_TRUE(test::WriteBytes(state.BackgroundFile, test::CutBitmap(keep)));
    EXPECT_FALSE(Load());
    EXPECT_EQ(state.BackgroundSource, Background::None);
    EXPECT_EQ(surface.width(), 0);
  }
}

TEST_F(GdiBackgroundAtStart, AHugeFileIsKeptAsFarAsGraphShowsIt) {
  const Bitmap shown = test::WriteHugeBitmap(state.BackgroundFile);
  EXPECT_TRUE(Load());
  EXPECT_EQ(state.BackgroundSource, Background::File);
  EXPECT_EQ(surface.Picture(), AsShown(shown));
}

// A program folder of any script, and one deeper than the 260 characters of a classic path.
TEST_F(GdiBackgroundAtStart, FromFoldersOfAnyNameAndLength) {
  const test::Crafted c = test::CraftBitmap({"8", 8, true, 40}, 31, 9);
  // Each pass adds a separator and 40 letters, so the path ends at 300 to 340 characters while
  // every single folder name stays short.
  std::filesystem::path deep = folder.path();
  while (deep.native().size() < 300) deep /= std::wstring(40, L'd');
  for (const auto& dir : {folder.path() / L"Gy\u0151r \u65E5\u672C", deep}) {
    SCOPED_TRACE(dir.native().size());
    std::filesystem::create_directories(dir);
    state.BackgroundFile = dir / "hatter.bmp";
    ASSERT_TRUE(test::WriteBytes(state.BackgroundFile, c.file));
    // A new surface for each folder, so that the second cannot pass on the picture loaded from the
    // first.
    GdiSurface fresh;
    EXPECT_TRUE(LoadStartBackground(state, fresh));
    EXPECT_EQ(state.BackgroundSource, Background::File);
    EXPECT_EQ(fresh.Picture(), AsShown(c.picture));
  }
}

TEST_F(GdiBackgroundAtStart, ABackgroundChangingBetweenRedrawsShowsTheLastWholeOne) {
  ASSERT_TRUE(test::WriteBytes(state.BackgroundFile, test::CutBitmap(SIZE_MAX)));
  GdiPicture shown;
  // The callback copies the picture at the moment the surface hands it over, so the checks below
  // see what was shown. It holds a reference to `shown`, which must therefore be declared before
  // the surface.
  GdiSurface chart([&shown](GdiSurface& s) { shown = s.Picture(); });
  ASSERT_TRUE(LoadStartBackground(state, chart));
  MemoryView view;
  Journey journey(view);
  InitEventTexts(journey.Events);
  // No journey is loaded, so a redraw is expected to show the bare background and can be compared
  // as a whole.
  journey.ResetImage();
  const test::BackgroundChanges changes(state.BackgroundFile);
  for (const test::BackgroundChange& step : changes.steps()) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(step.change());
    // Set again at each step, so that every change of the file is followed by a redraw of its own.
    journey.RepaintNeeded = true;
    ASSERT_TRUE(RepaintGraph(journey, state, chart));
    EXPECT_EQ(shown, AsShown(*step.shown));
  }
  // None of the changes, unreadable files included, may raise a message.
  EXPECT_TRUE(view.messages().empty());
}

TEST(GdiPictureFile, PngKeepsEveryPixel) {
  const TempFolder folder;
  GdiPicture picture = PlainPicture(kGrey, 7, 5);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    // Every pixel differs and no colour byte overflows into the next: the last, i = 34, gives 102,
    // 170 and 238, or 0x66AAEE. Swapped channels or rows would therefore show.
    picture.pixels[i] = static_cast<std::uint32_t>(i * 0x030507);
  }
  for (const auto format : {PictureFormat::Png, PictureFormat::Bmp}) {
    const auto file = folder.path() / (format == PictureFormat::Png ? "p.png" : "p.bmp");
    ASSERT_TRUE(SavePicture(picture, file, format));
    // The load gives an optional, and an empty one never equals a picture, so a failed load fails
    // here too.
    EXPECT_EQ(LoadPicture(file), picture);
  }
  std::ifstream png(folder.path() / "p.png", std::ios::binary);
  char magic[8] = {};
  png.read(magic, 8);
  // The eight bytes that open every PNG file, which shows that the format asked for was written
  // and not just the file's name.
  EXPECT_EQ(std::string(magic, 8), "\x89PNG\r\n\x1a\n");
}

TEST(GdiPictureFile, FailuresAreReported) {
  const TempFolder folder;
  EXPECT_FALSE(SavePicture(GdiPicture{}, folder.path() / "empty.png"));
  // Missing folders are not created on saving; the save fails instead.
  EXPECT_FALSE(SavePicture(PlainPicture(kGrey, 2, 2), folder.path() / "no" / "such" / "x.png"));
  EXPECT_FALSE(LoadPicture(folder.path() / "missing.png").has_value());
}

}  // namespace
}  // namespace vantora
