// The chart walk on the GDI surface, under Wine: the pixels of the speed area (x >= 295)
// over the background, as the window and the report tool show them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_colors.h"
#include "chart/chart_walk.h"
#include "chart/gdi/gdi_surface.h"
#include "chart/repaint_graph.h"
#include "chart/start_background.h"
#include "journey/event_text.h"
#include "journey/journey.h"
#include "journey/memory_view.h"
#include "tests/chart/bitmap_forms.h"
#include "tests/chart/chart_images.h"
#include "tests/chart/chart_pixel_cases.h"
#include "tests/chart/gdi_fixture.h"
#include "tests/chart/pixel_rows.h"
#include "text/cp1250.h"
#include "tools/mra_builder.h"

namespace vantora {
namespace {

using test::kGrey;
using test::PlainSurface;
using test::PutImage;
using test::TempFolder;

const Rgb kGreen{0, 128, 0};
const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};

using test::Range;

// x of each pixel of row y in `colour`, between `from` and `to`.
std::vector<int> RowPixels(const GdiPicture& picture, int y, Rgb colour, int from = 280,
                           int to = 599) {
  return test::RowWhere(from, to, picture.width, [&](int x) { return picture.At(x, y) == colour; });
}

// Gives each test a grey surface of 600 by 400 pixels, an empty image and the event texts. The
// pixel table suite loads its own background over the grey one.
class GdiChart : public ::testing::Test {
 protected:
  // The loading check needs SetUp, as GoogleTest's ASSERT macros return from a void function and
  // cannot be used in a constructor. If it fails, the test body is not run.
  void SetUp() override {
    ASSERT_TRUE(PlainSurface(surface, kGrey));
    InitEventTexts(journey.Events);
    view.SetScrollMaximum(kScrollMaximum);
    journey.ResetImage();
  }

  // Calls WalkChart directly, without RepaintGraph, so the lines and texts go over whatever
  // background the test has loaded last. The returned picture is read after the walk.
  GdiPicture Draw(const MraBuilder& stream, std::uint32_t start = 0) {
    PutImage(journey, stream);
    WalkChart(journey, surface.canvas(), colors, cursor_row, start);
    return surface.Picture();
  }

  // Stands above journey, which is built from it and must not outlive it.
  MemoryView view;
  Journey journey{view};
  GdiSurface surface;
  ChartColors colors;
  std::int32_t cursor_row = 0;
};

class GdiChartPixels : public GdiChart,
                       public ::testing::WithParamInterface<test::ChartPixelCase> {};

// The redraw on the GDI surface, over a background file.
TEST_P(GdiChartPixels, AsOnEverySurface) {
  const test::ChartPixelCase& c = GetParam();
  // Lives to the end of the test, so the background file is there for the first load and for the
  // redraw alike.
  const TempFolder folder;
  ChartState state;
  state.BackgroundFile = folder.path() / "hatter.bmp";
  // 0xC8C8C8 is 200, 200, 200, the same grey as kGrey, in the size that the case asks for.
  ASSERT_TRUE(
      test::WriteBytes(state.BackgroundFile, test::PlainBitmap(0xC8C8C8, c.width, c.height)));
  ASSERT_TRUE(LoadStartBackground(state, surface));
  PutImage(journey, c.stream());
  view.SetScrollPosition(c.scroll);
  view.SetLabel(Label::KurzorLabel, "layout caption");
  state.CursorRow = c.cursor;
  // Scroll position, label, cursor row and this flag are all set before the redraw, so that
  // ExpectAfterRedraw can judge what the redraw did with them.
  journey.RepaintNeeded = true;
  ASSERT_TRUE(RepaintGraph(journey, state, surface));
  const GdiPicture image = surface.Picture();
  // The size is checked first and stops the test, as the row checks below read pixels by position.
  ASSERT_EQ(image.width, c.width);
  ASSERT_EQ(image.height, c.height);
  const auto at = [&image](int x, int y) { return image.At(x, y); };
  test::ExpectRows(c, image.width, at);
  if (c.first_text) {
    // The cell is measured with the surface's own canvas, since its size depends on the font
    // there.
    test::ExpectFirstTextCell(surface.canvas().TextWidth(*c.first_text),
                              surface.canvas().TextHeight(*c.first_text), at);
  }
  test::ExpectAfterRedraw(c, view, state.CursorRow, journey.RepaintNeeded);
}

INSTANTIATE_TEST_SUITE_P(Table, GdiChartPixels, ::testing::ValuesIn(test::ChartPixelCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GdiChart, MarkersOfOneRowWriteOpaqueCellsFiveApart) {
  MraBuilder stream;
  stream.Speeds({10}).Time(0).Odometer(78567).Place("Őriszentpéter").Speeds({10});
  const GdiPicture image = Draw(stream);
  Canvas& canvas = surface.canvas();
  const std::string texts[] = {std::string(W("[Ismeretlen időpont]")), "78.567 km",
                               std::string(W("Őriszentpéter"))};
  // The first sample takes row 15, so the three markers share row 16 with the second one.
  const int y = 16;
  const int th = canvas.TextHeight(texts[0]);
  // The first text ends here, five pixels before the marker lines start at 295.
  int edge = 290;
  for (const auto& text : texts) {
    SCOPED_TRACE(Cp1250ToUtf8(text));
    const int tw = canvas.TextWidth(text);
    // The whole cell hides the background; the gap of five pixels keeps it.
    for (int row = y - th / 2; row < y - th / 2 + th; ++row) {
      for (int x = edge - tw; x < edge; ++x) {
        const Rgb c = image.At(x, row);
        EXPECT_TRUE(c == kWhite || c == kBlack) << x << "," << row;
      }
      for (int x = edge; x < edge + 5 && x < 295; ++x) EXPECT_EQ(image.At(x, row), kGrey);
    }
    // The next text ends five pixels left of this one's start: a text 60 wide that ends at 290
    // starts at 230, and the next one ends at 225.
    edge -= tw + 5;
  }
}

TEST_F(GdiChart, OverTheBuiltInBackgroundTheRowsWithoutLinesKeepIt) {
  ASSERT_TRUE(surface.LoadBackgroundResource());
  // Taken before the walk, because Draw paints over this same surface.
  const GdiPicture background = surface.Picture();
  // The fill bytes take no row. The samples are 50 on row 15, 150 on rows 16 and 17, then 10 on
  // rows 18 and 19. Row 18 stays empty as well, because the 150 before it gives no speed to start
  // from.
  const GdiPicture image = Draw(MraBuilder().Speeds({50}).Fill(3).Speeds({150, 150, 10, 10}));
  // The first sample's segment, then rows with none: the zero and scale lines show.
  EXPECT_EQ(RowPixels(image, 15, kGreen, 0), Range(299, 400));
  for (int y = 16; y < 400; ++y) {
    if (y == 19) continue;  // the last sample's segment
    for (int x = 295; x < 600; ++x) ASSERT_EQ(image.At(x, y), background.At(x, y)) << x << "," << y;
  }
  // Equal speeds leave only the two pixels of speed 10: 299 + 20 = 319 and 320.
  EXPECT_EQ(RowPixels(image, 19, kGreen, 0), Range(319, 320));
}

}  // namespace
}  // namespace vantora
