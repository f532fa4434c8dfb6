// The chart walk on the GDI surface, under Wine: the pixels of the speed area (x >= 295)
// over the background, as the window and the report tool show them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_colors.h"
#include "chart/chart_walk.h"
#include "chart/gdi/gdi_surface.h"
#include "journey/event_text.h"
#include "journey/journey.h"
#include "journey/memory_view.h"
#include "tests/chart/chart_images.h"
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
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kYellow{255, 255, 0};
const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};

using test::Join;
using test::Range;

// x of each pixel of row y in `colour`, between `from` and `to`.
std::vector<int> RowPixels(const GdiPicture& picture, int y, Rgb colour, int from = 280,
                           int to = 599) {
  return test::RowWhere(from, to, picture.width, [&](int x) { return picture.At(x, y) == colour; });
}

class GdiChart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PlainSurface(surface, kGrey));
    InitEventTexts(journey.Events);
    view.SetScrollMaximum(kScrollMaximum);
    journey.ResetImage();
  }

  GdiPicture Draw(const MraBuilder& stream, std::uint32_t start = 0) {
    PutImage(journey, stream);
    WalkChart(journey, surface.canvas(), colors, cursor_row, start);
    return surface.Picture();
  }

  MemoryView view;
  Journey journey{view};
  GdiSurface surface;
  ChartColors colors;
  std::int32_t cursor_row = 0;
};

TEST_F(GdiChart, EndMarkerRowWithItsTextCell) {
  const GdiPicture image = Draw(MraBuilder().Mark().Fill(10).Speeds({0, 0}));
  const int tw = surface.canvas().TextWidth(W("Utolsˇ adat"));
  const int th = surface.canvas().TextHeight(W("Utolsˇ adat"));
  const int top = 15 - th / 2;
  // The text's cell ends at x = 290, centred on y = 15.
  for (int y = top; y < top + th; ++y) {
    EXPECT_NE(image.At(290 - tw, y), kGrey) << y;
    EXPECT_NE(image.At(289, y), kGrey) << y;
    EXPECT_EQ(image.At(290, y), kGrey) << y;
    EXPECT_EQ(image.At(289 - tw, y), kGrey) << y;
  }
  EXPECT_EQ(image.At(289, top - 1), kGrey);
  EXPECT_EQ(image.At(289, top + th), kGrey);
  // The black line over x = 295-589, under the first sample's segment.
  EXPECT_EQ(RowPixels(image, 15, kBlack, 291), Join(Range(295, 298), Range(301, 589)));
  EXPECT_EQ(RowPixels(image, 15, kGreen), Range(299, 300));
  EXPECT_EQ(RowPixels(image, 16, kGreen), Range(299, 300));
  EXPECT_EQ(RowPixels(image, 17, kGrey, 291), Range(291, 599));
}

TEST_F(GdiChart, SpeedColoursAndLimits) {
  const GdiPicture image = Draw(MraBuilder().Speeds({130, 131, 149, 150, 10, 10}));
  EXPECT_EQ(RowPixels(image, 15, kGreen), Range(299, 560));
  EXPECT_EQ(RowPixels(image, 16, kRed), Range(559, 562));
  EXPECT_EQ(RowPixels(image, 17, kRed), Range(561, 598));
  EXPECT_EQ(image.At(599, 17), kGrey);
  for (int y : {18, 19}) EXPECT_EQ(RowPixels(image, y, kGrey), Range(280, 599)) << y;
  EXPECT_EQ(RowPixels(image, 20, kGreen), Range(319, 320));
  EXPECT_TRUE(RowPixels(image, 20, kRed).empty());
}

// Each row is two lines, from the previous sample's x to this one's; GDI leaves every
// line's end point out and draws nothing for a line to the pen's own position.
TEST_F(GdiChart, SegmentsLeaveTheirEndPointsOut) {
  struct Case {
    const char* label;
    int w, v;
    std::vector<int> row;  // the green pixels of the second row
    int end;               // the end point that neither line covers
  };
  const std::vector<Case> cases = {
      {"rising", 20, 60, Range(339, 420), 421},   // 299 + 2w to 300 + 2v
      {"falling", 60, 20, Range(341, 420), 340},  // 301 + 2v to 300 + 2w
      {"equal", 40, 40, Range(379, 380), 381},    // the first line is a point: nothing
      {"one step up", 40, 41, Range(379, 382), 383},
      {"to zero", 1, 0, Range(301, 302), 300},  // the second line is a point
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(PlainSurface(surface, kGrey));
    const GdiPicture image = Draw(MraBuilder().Speeds({c.w, c.v}));
    EXPECT_EQ(RowPixels(image, 16, kGreen, 0), c.row);
    EXPECT_EQ(image.At(c.end, 16), kGrey);
  }
}

TEST_F(GdiChart, CursorLineOverTheSegmentAndTheReadout) {
  MraBuilder stream;
  stream.Speed(57, 400);
  cursor_row = 100;
  const GdiPicture image = Draw(stream);
  EXPECT_EQ(RowPixels(image, 100, kBlue), Range(295, 589));
  EXPECT_EQ(image.At(590, 100), kGrey);
  EXPECT_EQ(RowPixels(image, 101, kGreen), Range(413, 414));
  EXPECT_EQ(view.label(Label::KurzorLabel), std::string(W("[Ismeretlen időpont]  ->  57 km/h")));
  EXPECT_EQ(cursor_row, 0);
}

TEST_F(GdiChart, MarkersOfOneRowWriteOpaqueCellsFiveApart) {
  MraBuilder stream;
  stream.Speeds({10}).Time(0).Odometer(78567).Place("Őriszentpéter").Speeds({10});
  const GdiPicture image = Draw(stream);
  Canvas& canvas = surface.canvas();
  const std::string texts[] = {std::string(W("[Ismeretlen időpont]")), "78.567 km",
                               std::string(W("Őriszentpéter"))};
  const int y = 16;
  const int th = canvas.TextHeight(texts[0]);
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
    edge -= tw + 5;
  }
  // The three yellow lines lie on the row, under the sample's segment.
  EXPECT_EQ(RowPixels(image, y, kYellow, 291), Join(Range(295, 318), Range(321, 589)));
  EXPECT_EQ(RowPixels(image, y, kGreen), Range(319, 320));
}

TEST_F(GdiChart, ScrollPositionStepsTenBytes) {
  MraBuilder stream;
  stream.Speed(100, 10).Speeds({20});
  const GdiPicture image = Draw(stream, WalkStart(1));
  EXPECT_EQ(RowPixels(image, 15, kGreen), Range(299, 340));
  EXPECT_TRUE(RowPixels(image, 16, kGreen).empty());
}

TEST_F(GdiChart, StartUpImageLeavesTheBareBackground) {
  cursor_row = 100;
  view.SetLabel(Label::KurzorLabel, "layout caption");
  const GdiPicture image = Draw(MraBuilder());
  EXPECT_EQ(image, test::PlainPicture(kGrey, 600, 400));
  EXPECT_EQ(view.label(Label::KurzorLabel), "layout caption");
  EXPECT_EQ(cursor_row, 100);
}

TEST_F(GdiChart, SmallerBackgroundClipsTheChart) {
  ASSERT_TRUE(PlainSurface(surface, kGrey, 320, 30));
  const GdiPicture image = Draw(MraBuilder().Mark().Speeds({149, 149}));
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 30);
  EXPECT_EQ(RowPixels(image, 15, kRed, 0, 319), Range(299, 319));
  EXPECT_EQ(RowPixels(image, 15, kBlack, 291, 319), Range(295, 298));
}

TEST_F(GdiChart, OverTheBuiltInBackgroundTheRowsWithoutLinesKeepIt) {
  ASSERT_TRUE(surface.LoadBackgroundResource());
  const GdiPicture background = surface.Picture();
  const GdiPicture image = Draw(MraBuilder().Speeds({50}).Fill(3).Speeds({150, 150, 10, 10}));
  // The first sample's segment, then rows with none: the zero and scale lines show.
  EXPECT_EQ(RowPixels(image, 15, kGreen, 0), Range(299, 400));
  for (int y = 16; y < 400; ++y) {
    if (y == 19) continue;  // the last sample's segment
    for (int x = 295; x < 600; ++x) ASSERT_EQ(image.At(x, y), background.At(x, y)) << x << "," << y;
  }
  EXPECT_EQ(RowPixels(image, 19, kGreen, 0), Range(319, 320));
}

}  // namespace
}  // namespace vantora
