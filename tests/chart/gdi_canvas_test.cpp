// The GDI canvas on the chart surface, under Wine: GDI's own line rule, exact pen
// colours, opaque text cells, and the Central European raster face of "MS Sans Serif".
#include "chart/gdi/gdi_canvas.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "chart/chart_colors.h"
#include "chart/gdi/gdi_surface.h"
#include "tests/chart/gdi_fixture.h"
#include "tests/chart/line_cases.h"
#include "text/cp1250.h"

namespace vantora {
namespace {

using test::Changed;
using test::kGrey;
using test::PlainSurface;

const Rgb kRed{255, 0, 0};
const Rgb kWhite{255, 255, 255};

class GdiCanvasLine : public ::testing::TestWithParam<test::LineCase> {};

// Comparing the whole set of changed pixels finds missing ones and stray ones alike, and the loop
// then checks that each has exactly the pen's colour.
TEST_P(GdiCanvasLine, CoversTheStartButNotTheEnd) {
  const test::LineCase& c = GetParam();
  GdiSurface surface;
  ASSERT_TRUE(PlainSurface(surface, kGrey, 20, 20));
  Canvas& canvas = surface.canvas();
  canvas.SetPenColor(kRed);
  canvas.MoveTo(c.x0, c.y0);
  canvas.LineTo(c.x1, c.y1);
  const GdiPicture picture = surface.Picture();
  EXPECT_EQ(Changed(picture, kGrey), c.pixels);
  for (const auto& [x, y] : c.pixels) EXPECT_EQ(picture.At(x, y), kRed);
}

INSTANTIATE_TEST_SUITE_P(Lines, GdiCanvasLine, test::LineCases(), test::LineCaseName);

// MoveTo is called once, so every later line starts where the one before it ended. Changing the
// pen colour in between must not move that position.
TEST(GdiCanvas, LinesContinueFromThePenPositionInEveryChartColour) {
  const ChartColors colors;
  const Rgb all[] = {colors.CursorColor,    colors.SpeedColor,     colors.OverspeedColor,
                     colors.TimeMarkColor,  colors.PlaceMarkColor, colors.OdometerMarkColor,
                     colors.EventMarkColor, colors.EndMarkColor,   Rgb{1, 2, 3},
                     Rgb{254, 253, 252}};
  GdiSurface surface;
  ASSERT_TRUE(PlainSurface(surface, kGrey, 40, 4));
  Canvas& canvas = surface.canvas();
  canvas.MoveTo(0, 1);
  for (std::size_t i = 0; i < std::size(all); ++i) {
    canvas.SetPenColor(all[i]);
    // End points are 3, 6, 9 and so on. Since a line leaves out its end, colour i paints x = 3i to
    // 3i + 2, and the next line paints the pixel left open.
    canvas.LineTo(static_cast<int>(3 * (i + 1)), 1);
  }
  const GdiPicture picture = surface.Picture();
  for (std::size_t i = 0; i < std::size(all); ++i) {
    for (int k = 0; k < 3; ++k) {
      const int x = static_cast<int>(3 * i) + k;
      EXPECT_EQ(picture.At(x, 1), all[i]) << x;
    }
  }
  // The tenth line ends at 30 and nothing continues from there, so this pixel keeps the
  // background.
  EXPECT_EQ(picture.At(30, 1), kGrey);
}

TEST(GdiCanvas, TextOnAnOpaqueWhiteCell) {
  const auto text = W("Utolsˇ adat");
  GdiSurface surface;
  ASSERT_TRUE(PlainSurface(surface, kGrey));
  Canvas& canvas = surface.canvas();
  // Measured through the same canvas, because the cell's size comes from the font. The bounds
  // below are built from these two values.
  const int width = canvas.TextWidth(text);
  const int height = canvas.TextHeight(text);
  canvas.SetPenColor(kRed);  // the pen does not colour texts
  canvas.TextOutAt(100, 50, text);
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);
  const GdiPicture picture = surface.Picture();
  int dark = 0;
  for (const auto& [x, y] : Changed(picture, kGrey)) {
    EXPECT_GE(x, 100);
    EXPECT_LT(x, 100 + width);
    EXPECT_GE(y, 50);
    EXPECT_LT(y, 50 + height);
    const Rgb c = picture.At(x, y);
    EXPECT_TRUE(c == kWhite || c == Rgb{}) << x << "," << y;  // a raster face: no grey
    if (c == Rgb{}) ++dark;
  }
  // Without this, a plain white cell with no glyphs in it would pass the checks above.
  EXPECT_GT(dark, 10);
  for (int x : {100, 100 + width - 1}) {
    for (int y : {50, 50 + height - 1}) EXPECT_EQ(picture.At(x, y), kWhite);
  }
  // The whole cell is painted, so nothing grey is left inside it.
  for (int y = 50; y < 50 + height; ++y) {
    for (int x = 100; x < 100 + width; ++x) EXPECT_NE(picture.At(x, y), kGrey) << x << "," << y;
  }
}

// The wanted picture is made on a second surface: the same long text, with the cell of one space
// then painted white by hand. Comparing whole pictures also shows that the second text changes
// nothing outside its own cell.
TEST(GdiCanvas, LaterTextHidesEarlierText) {
  GdiSurface surface;
  ASSERT_TRUE(PlainSurface(surface, kGrey, 200, 60));
  Canvas& canvas = surface.canvas();
  canvas.TextOutAt(10, 10, "MMMMMMMM");
  canvas.TextOutAt(10, 10, " ");
  const int w = canvas.TextWidth(" ");
  const int h = canvas.TextHeight(" ");
  GdiSurface expected;
  ASSERT_TRUE(PlainSurface(expected, kGrey, 200, 60));
  expected.canvas().TextOutAt(10, 10, "MMMMMMMM");
  GdiPicture want = expected.Picture();
  for (int y = 10; y < 10 + h; ++y) {
    // Pixels lie row by row, so (x, y) is at y * width + x, with red, green and blue packed as
    // 0xRRGGBB.
    for (int x = 10; x < 10 + w; ++x) want.pixels[y * want.width + x] = 0xFFFFFF;
  }
  EXPECT_EQ(surface.Picture(), want);
}

// The empty string is in the list because the walk also places empty place names, and a text's top
// is worked out from this height. Its width has to be 0, so that only the gap is left between its
// neighbours.
TEST(GdiCanvas, HeightIsTheFontsCellForEveryText) {
  GdiSurface surface;
  Canvas& canvas = surface.canvas();
  TEXTMETRICW metrics{};
  ASSERT_TRUE(GetTextMetricsW(surface.dc(), &metrics));
  for (std::string_view text : {"", " ", "x", "Utols\xA1 adat", "\x81"}) {
    EXPECT_EQ(canvas.TextHeight(text), metrics.tmHeight) << text;
  }
  EXPECT_EQ(canvas.TextWidth(""), 0);
}

// Lines and texts may be sent before any background is loaded. They leave no picture behind, while
// measuring already gives a real width.
TEST(GdiCanvas, WithoutABackgroundItMeasuresAndHasNoPixels) {
  GdiSurface surface;
  Canvas& canvas = surface.canvas();
  canvas.SetPenColor(kRed);
  canvas.MoveTo(0, 0);
  canvas.LineTo(10, 0);
  canvas.TextOutAt(0, 0, "abc");
  EXPECT_GT(canvas.TextWidth("abc"), 0);
  EXPECT_EQ(surface.width(), 0);
  EXPECT_EQ(surface.height(), 0);
  EXPECT_TRUE(surface.Picture().pixels.empty());
}

}  // namespace
}  // namespace vantora
