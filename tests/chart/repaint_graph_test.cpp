#include "chart/repaint_graph.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "chart/cursor_request.h"
#include "chart/qt/window_font.h"
#include "tests/chart/bitmap_forms.h"
#include "tests/chart/chart_images.h"
#include "tests/chart/chart_qt_fixture.h"
#include "tests/chart/pixel_rows.h"
#include "tests/support/working_folder.h"
#include "text/cp1250.h"
#include "tools/mra_builder.h"

namespace vantora {
namespace {

using test::ChartQt;
using test::kGrey;
using test::PutImage;
using test::WritePlainBitmap;

const QRgb kGreen = qRgb(0, 128, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kBlack = qRgb(0, 0, 0);

using test::Join;
using test::Range;

// x of each pixel of row y in `colour`, between `from` and `to`.
std::vector<int> RowPixels(const QImage& image, int y, QRgb colour, int from = 280, int to = 599) {
  return test::RowWhere(from, to, image.width(),
                        [&](int x) { return image.pixel(x, y) == colour; });
}

TEST_F(ChartQt, EndMarkerRowAfterALoad) {
  // The load leaves its dump in the working folder.
  const test::WorkingFolder here;
  const auto file = here.path() / "trip.mra";
  ASSERT_TRUE(MraBuilder().Mark().Fill(10).Speeds({0, 0}).WriteFile(file.string()));
  {
    journey.RepaintNeeded = false;
    journey.CommandLineFile = file;
    journey.OpenFromCommandLine = true;
    journey.Open1Click();
  }
  ASSERT_TRUE(view.messages().empty());
  ASSERT_TRUE(journey.RepaintNeeded);
  view.SetScrollPosition(0);
  ASSERT_TRUE(Redraw());

  const QImage& image = picture();
  const QFontMetrics metrics(WindowFont());
  const int tw = metrics.horizontalAdvance(QString::fromUtf8("Utolsˇ adat"));
  const int th = metrics.height();
  const int top = 15 - th / 2;
  // The text's cell ends at x = 290, centred on y = 15.
  for (int y = top; y < top + th; ++y) {
    EXPECT_NE(image.pixel(290 - tw, y), kGrey) << y;
    EXPECT_NE(image.pixel(289, y), kGrey) << y;
    EXPECT_EQ(image.pixel(290, y), kGrey) << y;
    EXPECT_EQ(image.pixel(289 - tw, y), kGrey) << y;
  }
  EXPECT_EQ(image.pixel(289, top - 1), kGrey);
  EXPECT_EQ(image.pixel(289, top + th), kGrey);
  // The black line over x = 295-589, under the first sample's segment.
  EXPECT_EQ(RowPixels(image, 15, kBlack, 291, 599), Join(Range(295, 298), Range(301, 589)));
  EXPECT_EQ(RowPixels(image, 15, kGreen), Range(299, 300));
  EXPECT_EQ(RowPixels(image, 16, kGreen), Range(299, 300));
}

TEST_F(ChartQt, SpeedColoursAndLimits) {
  PutImage(journey, MraBuilder().Speeds({130, 131, 149, 150, 10, 10}));
  ASSERT_TRUE(Redraw());
  const QImage& image = picture();
  EXPECT_EQ(RowPixels(image, 15, kGreen), Range(299, 560));
  EXPECT_EQ(RowPixels(image, 16, kRed), Range(559, 562));
  EXPECT_EQ(RowPixels(image, 17, kRed), Range(561, 598));
  EXPECT_EQ(image.pixel(599, 17), kGrey);
  for (int y : {18, 19}) EXPECT_EQ(RowPixels(image, y, kGrey), Range(280, 599)) << y;
  EXPECT_EQ(RowPixels(image, 20, kGreen), Range(319, 320));
  EXPECT_TRUE(RowPixels(image, 20, kRed).empty());
}

TEST_F(ChartQt, CursorLineAndReadoutThenAPlainRedraw) {
  MraBuilder stream;
  stream.Speed(57, 400);
  PutImage(journey, stream);
  journey.RepaintNeeded = false;
  ASSERT_TRUE(CursorRequest(true, 400, 100, state.CursorRow, journey.RepaintNeeded));
  ASSERT_TRUE(Redraw());
  EXPECT_EQ(RowPixels(picture(), 100, kBlue), Range(295, 589));
  EXPECT_EQ(RowPixels(picture(), 101, kGreen), Range(413, 414));
  EXPECT_EQ(view.label(Label::KurzorLabel), std::string(W("[Ismeretlen időpont]  ->  57 km/h")));
  EXPECT_EQ(state.CursorRow, 0);
  EXPECT_FALSE(journey.RepaintNeeded);

  // A scroll afterwards draws no cursor line and leaves the readout.
  view.SetLabel(Label::KurzorLabel, "kept");
  view.SetScrollPosition(1);
  journey.RepaintNeeded = true;
  ASSERT_TRUE(Redraw());
  for (int y = 0; y < picture().height(); ++y)
    EXPECT_TRUE(RowPixels(picture(), y, kBlue, 0).empty());
  EXPECT_EQ(view.label(Label::KurzorLabel), "kept");
}

TEST_F(ChartQt, ScrollPositionStepsTenBytes) {
  MraBuilder stream;
  stream.Speed(100, 10).Speeds({20});
  PutImage(journey, stream);
  view.SetScrollPosition(1);
  ASSERT_TRUE(Redraw());
  EXPECT_EQ(RowPixels(picture(), 15, kGreen), Range(299, 340));
  EXPECT_TRUE(RowPixels(picture(), 16, kGreen).empty());
}

TEST_F(ChartQt, StartUpImageGivesTheBareBackground) {
  view.SetLabel(Label::KurzorLabel, "layout caption");
  state.CursorRow = 100;
  ASSERT_TRUE(Redraw());
  const QImage background = test::LoadedBitmap(BackgroundFile());
  ASSERT_FALSE(background.isNull());
  EXPECT_EQ(picture(), background);
  EXPECT_EQ(view.label(Label::KurzorLabel), "layout caption");
  EXPECT_EQ(state.CursorRow, 100);
  EXPECT_FALSE(journey.RepaintNeeded);
  EXPECT_TRUE(view.messages().empty());
}

TEST_F(ChartQt, NothingHappensWithoutARequest) {
  PutImage(journey, MraBuilder().Speeds({10, 20}));
  ASSERT_TRUE(Redraw());
  const QImage before = surface.picture().copy();
  PutImage(journey, MraBuilder().Speeds({90, 90}));
  ASSERT_TRUE(WritePlainBitmap(BackgroundFile(), qRgb(10, 20, 30)));
  state.CursorRow = 20;
  EXPECT_FALSE(Redraw());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(surface.picture(), before);
  EXPECT_EQ(picture(), before);
  EXPECT_EQ(state.CursorRow, 20);
  EXPECT_EQ(view.label(Label::KurzorLabel), "");
}

TEST_F(ChartQt, ManyRequestsGiveOneRedraw) {
  MraBuilder stream;
  stream.Speed(30, 400);
  PutImage(journey, stream);
  journey.RepaintNeeded = false;
  for (int y : {50, 60, 70}) CursorRequest(true, 400, y, state.CursorRow, journey.RepaintNeeded);
  view.SetScrollPosition(2);
  journey.RepaintNeeded = true;
  EXPECT_TRUE(Redraw());
  EXPECT_FALSE(Redraw());
  EXPECT_EQ(shown, 1);
  // The last request is the one drawn.
  EXPECT_EQ(RowPixels(picture(), 70, kBlue), Range(295, 589));
  EXPECT_TRUE(RowPixels(picture(), 50, kBlue).empty());
  EXPECT_TRUE(RowPixels(picture(), 60, kBlue).empty());
}

TEST_F(ChartQt, NoRedrawWhileItsMessageBoxIsOpen) {
  // The readout's time runs into unknown data, which TimeTextAt reports in a box.
  MraBuilder stream;
  stream.Time(60).Raw({0xF7}).Speed(40, 100);
  PutImage(journey, stream);
  std::vector<bool> nested;
  int shown_while_open = -1;
  view.on_message = [&](const MemoryView::Message&) {
    // The timer keeps ticking in the box's own event loop.
    for (int tick = 0; tick < 4; ++tick) nested.push_back(Redraw());
    shown_while_open = shown;
  };
  journey.RepaintNeeded = false;
  ASSERT_TRUE(CursorRequest(true, 400, 30, state.CursorRow, journey.RepaintNeeded));
  ASSERT_TRUE(Redraw());
  ASSERT_EQ(view.messages().size(), 1u);
  EXPECT_EQ(view.messages()[0].text.Bytes(), "A 5 cimen F7 erteku ismeretlen adat van!");
  EXPECT_EQ(nested, std::vector<bool>(4, false));
  EXPECT_EQ(shown_while_open, 0);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(view.label(Label::KurzorLabel), std::string(W("[Ismeretlen időpont]  ->  40 km/h")));
  EXPECT_EQ(state.CursorRow, 0);
  EXPECT_FALSE(journey.RepaintNeeded);

  // Once it is closed, redraws run again.
  view.on_message = nullptr;
  ASSERT_TRUE(CursorRequest(true, 400, 40, state.CursorRow, journey.RepaintNeeded));
  EXPECT_TRUE(Redraw());
  EXPECT_EQ(view.messages().size(), 2u);
}

TEST_F(ChartQt, HandedPictureIsNotChangedByLaterRedraws) {
  PutImage(journey, MraBuilder().Speeds({10, 20}));
  ASSERT_TRUE(Redraw());
  const QImage kept = picture();
  const QImage snapshot = kept.copy();
  PutImage(journey, MraBuilder().Speeds({120, 120}));
  journey.RepaintNeeded = true;
  ASSERT_TRUE(Redraw());
  EXPECT_EQ(kept, snapshot);
  EXPECT_NE(picture(), snapshot);
}

TEST_F(ChartQt, BackgroundFileIsReloadedAndItsLossIsBridged) {
  const QRgb blue_grey = qRgb(90, 100, 140);
  ASSERT_TRUE(WritePlainBitmap(BackgroundFile(), blue_grey));
  ASSERT_TRUE(Redraw());
  EXPECT_EQ(picture().pixel(10, 10), blue_grey);

  // Removed or broken after start-up: the last background, and no message.
  ASSERT_TRUE(QFile::remove(BackgroundFile()));
  journey.RepaintNeeded = true;
  ASSERT_TRUE(Redraw());
  EXPECT_EQ(picture().pixel(10, 10), blue_grey);
  QFile broken(BackgroundFile());
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a bitmap");
  broken.close();
  journey.RepaintNeeded = true;
  ASSERT_TRUE(Redraw());
  EXPECT_EQ(picture().pixel(10, 10), blue_grey);
  EXPECT_EQ(picture().size(), QSize(600, 400));
  EXPECT_TRUE(view.messages().empty());
}

TEST_F(ChartQt, ABackgroundChangingBetweenRedrawsShowsTheLastWholeOne) {
  const test::BackgroundChanges changes(state.BackgroundFile);
  for (const test::BackgroundChange& step : changes.steps()) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(step.change());
    journey.RepaintNeeded = true;
    ASSERT_TRUE(Redraw());
    EXPECT_EQ(test::FromImage(picture()), *step.shown);
  }
  EXPECT_TRUE(view.messages().empty());
}

TEST_F(ChartQt, WithoutBackgroundTheReadoutStillWorks) {
  state.BackgroundSource = Background::None;
  QtChartSurface empty{[this](const QImage& picture) { Show(picture); }};
  MraBuilder stream;
  stream.Speed(57, 200);
  PutImage(journey, stream);
  state.CursorRow = 100;
  ASSERT_TRUE(RepaintGraph(journey, state, empty));
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(picture().isNull());
  EXPECT_EQ(view.label(Label::KurzorLabel), std::string(W("[Ismeretlen időpont]  ->  57 km/h")));
  EXPECT_EQ(state.CursorRow, 0);
  EXPECT_FALSE(journey.RepaintNeeded);
}

TEST_F(ChartQt, SmallerBackgroundClipsTheChart) {
  ASSERT_TRUE(WritePlainBitmap(BackgroundFile(), kGrey, 320, 30));
  PutImage(journey, MraBuilder().Mark().Speeds({149, 149}));
  ASSERT_TRUE(Redraw());
  EXPECT_EQ(picture().size(), QSize(320, 30));
  EXPECT_EQ(RowPixels(picture(), 15, kRed, 0, 319), Range(299, 319));
  EXPECT_EQ(RowPixels(picture(), 15, kBlack, 291, 319), Range(295, 298));
}

}  // namespace
}  // namespace vantora
