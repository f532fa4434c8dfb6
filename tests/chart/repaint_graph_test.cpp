/*
 * Runs RepaintGraph on a real Qt surface and checks the picture, the readout label and the state
 * it leaves behind. A test puts a stream of records into the journey, sets scroll position, cursor
 * row or background, and redraws; a redraw takes place only while RepaintNeeded is set, and clears
 * it. Several tests also check the surface's Changed() region against the pixels that really
 * differ from the picture before. Pictures kept for comparison are taken with copy(), because
 * plain QImage copies share their pixels.
 */
#include "chart/repaint_graph.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QRegion>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_geometry.h"
#include "chart/cursor_request.h"
#include "chart/qt/qt_text.h"
#include "chart/qt/window_font.h"
#include "tests/chart/bitmap_forms.h"
#include "tests/chart/chart_images.h"
#include "tests/chart/chart_pixel_cases.h"
#include "tests/chart/chart_qt_fixture.h"
#include "tests/chart/pixel_rows.h"
#include "text/cp1250.h"
#include "tools/mra_builder.h"

namespace vantora {
namespace {

using test::ChartQt;
using test::kGrey;
using test::PutImage;
using test::WritePlainBitmap;

const QRgb kGreen = qRgb(0, 128, 0);
const QRgb kBlue = qRgb(0, 0, 255);

using test::Range;

// x of each pixel of row y in `colour`, between `from` and `to`.
std::vector<int> RowPixels(const QImage& image, int y, QRgb colour, int from = 280, int to = 599) {
  // The default range starts at x 280, so the left part of the picture is not searched; a caller
  // that means the whole row passes 0.
  return test::RowWhere(from, to, image.width(),
                        [&](int x) { return image.pixel(x, y) == colour; });
}

// The pixels in which two pictures of the same size differ outside `changed`.
int DifferingOutside(const QImage& before, const QImage& after, const QRegion& changed) {
  // One mark per pixel, row after row, so that overlapping or many rectangles cost no search
  // later. Both pictures must have the same size, which callers check first.
  std::vector<char> inside(static_cast<std::size_t>(after.width()) * after.height(), 0);
  // Cutting the region to the picture keeps the fill below inside the mask.
  for (const QRect& rect : changed& after.rect()) {
    // QRect::bottom() is the last row inside the rectangle, hence the <=.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      std::fill_n(inside.begin() + y * after.width() + rect.left(), rect.width(), 1);
    }
  }
  int count = 0;
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      count += !inside[static_cast<std::size_t>(y * after.width() + x)] &&
               before.pixel(x, y) != after.pixel(x, y);
    }
  }
  return count;
}

class ChartQtPixels : public ChartQt, public ::testing::WithParamInterface<test::ChartPixelCase> {};

TEST_P(ChartQtPixels, AsOnEverySurface) {
  const test::ChartPixelCase& c = GetParam();
  // The mask drops the top byte, where a QRgb keeps its alpha. The background has the size the
  // case asks for, and the picture takes its size from it.
  ASSERT_TRUE(test::WriteBytes(state.BackgroundFile,
                               test::PlainBitmap(kGrey & 0xFFFFFF, c.width, c.height)));
  PutImage(journey, c.stream());
  view.SetScrollPosition(c.scroll);
  view.SetLabel(Label::KurzorLabel, "layout caption");
  state.CursorRow = c.cursor;
  ASSERT_TRUE(Redraw());
  const QImage& image = picture();
  ASSERT_EQ(image.size(), QSize(c.width, c.height));
  // Hands out pixels as Rgb, so the shared checks need to know nothing of QImage.
  const auto at = [&image](int x, int y) {
    const QRgb p = image.pixel(x, y);
    return Rgb{static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
               static_cast<std::uint8_t>(qBlue(p))};
  };
  test::ExpectRows(c, image.width(), at);
  if (c.first_text) {
    // The expected cell is measured in the window's font from the decoded text, not from the
    // bytes.
    const QFontMetrics metrics(WindowFont());
    test::ExpectFirstTextCell(metrics.horizontalAdvance(Cp1250ToQString(*c.first_text)),
                              metrics.height(), at);
  }
  test::ExpectAfterRedraw(c, view, state.CursorRow, journey.RepaintNeeded);
}

INSTANTIATE_TEST_SUITE_P(Table, ChartQtPixels, ::testing::ValuesIn(test::ChartPixelCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChartQt, CursorLineAndReadoutThenAPlainRedraw) {
  MraBuilder stream;
  stream.Speed(57, 400);
  PutImage(journey, stream);
  // Cleared so that the redraw below can only come from the cursor request.
  journey.RepaintNeeded = false;
  ASSERT_TRUE(CursorRequest(true, 400, 100, state.CursorRow, journey.RepaintNeeded));
  ASSERT_TRUE(Redraw());
  EXPECT_EQ(RowPixels(picture(), 100, kBlue), Range(295, 589));
  // Looked for one row below the cursor line, because the blue of row 100 runs from 295 to 589 and
  // covers the trace at 413 and 414.
  EXPECT_EQ(RowPixels(picture(), 101, kGreen), Range(413, 414));
  // The stream has no time record, so the readout gives the time as unknown and only the speed as
  // a number.
  EXPECT_EQ(view.label(Label::KurzorLabel), std::string(W("[Ismeretlen időpont]  ->  57 km/h")));
  // A redraw uses up the cursor row: 0 means that no line is wanted, which is why the next redraw
  // draws none.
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

TEST_F(ChartQt, NothingHappensWithoutARequest) {
  PutImage(journey, MraBuilder().Speeds({10, 20}));
  ASSERT_TRUE(Redraw());
  const QImage before = surface.picture().copy();
  // From here records, background and cursor row all change, and only the request is lacking.
  // PutImage does not make one by itself.
  PutImage(journey, MraBuilder().Speeds({90, 90}));
  ASSERT_TRUE(WritePlainBitmap(BackgroundFile(), qRgb(10, 20, 30)));
  state.CursorRow = 20;
  EXPECT_FALSE(Redraw());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(surface.picture(), before);
  EXPECT_EQ(picture(), before);
  // The row stays as set, so a later request would still find it.
  EXPECT_EQ(state.CursorRow, 20);
  EXPECT_EQ(view.label(Label::KurzorLabel), "");
}

TEST_F(ChartQt, ManyRequestsGiveOneRedraw) {
  MraBuilder stream;
  stream.Speed(30, 400);
  PutImage(journey, stream);
  journey.RepaintNeeded = false;
  // Each request overwrites the same CursorRow, so 70 is left for the redraw; nothing is queued.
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
  // Starts at -1 so that a callback that never ran cannot pass for one that saw 0 pictures.
  int shown_while_open = -1;
  // Runs in the middle of the outer Redraw, as long as the box is open. All four nested calls must
  // return false, or they would draw while the outer redraw is still under way.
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
  // The box comes up before the picture is handed over, so nothing has been shown at that point.
  EXPECT_EQ(shown_while_open, 0);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(view.label(Label::KurzorLabel), std::string(W("[Ismeretlen időpont]  ->  40 km/h")));
  EXPECT_EQ(state.CursorRow, 0);
  EXPECT_FALSE(journey.RepaintNeeded);

  // Once it is closed, redraws run again.
  view.on_message = nullptr;
  ASSERT_TRUE(CursorRequest(true, 400, 40, state.CursorRow, journey.RepaintNeeded));
  EXPECT_TRUE(Redraw());
  // The second redraw meets the same unknown byte and reports it again, which also proves that it
  // ran to the readout.
  EXPECT_EQ(view.messages().size(), 2u);
}

TEST_F(ChartQt, HandedPictureIsNotChangedByLaterRedraws) {
  PutImage(journey, MraBuilder().Speeds({10, 20}));
  ASSERT_TRUE(Redraw());
  // Shares its pixels with the picture handed over, while snapshot below has its own. If the
  // surface drew into shared pixels, the two would come to differ.
  const QImage kept = picture();
  const QImage snapshot = kept.copy();
  PutImage(journey, MraBuilder().Speeds({120, 120}));
  journey.RepaintNeeded = true;
  ASSERT_TRUE(Redraw());
  EXPECT_EQ(kept, snapshot);
  EXPECT_NE(picture(), snapshot);
}

// A redraw puts the background back only where the one before on the same
// picture drew; each must still give what a surface drawing for the first
// time gives. Screens of random records, cursor rows and scroll positions,
// with the picture handed over kept (the surface draws into its other one)
// or let go (it draws into the same one again). What it says has changed
// since the picture handed over before holds every pixel that did.
TEST_F(ChartQt, EveryRedrawGivesWhatAFirstRedrawGives) {
  // A fixed seed, so a failing screen comes up again on the next run with the same standard
  // library.
  std::mt19937 random(20);
  const auto any = [&random](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  for (const bool keep_shown : {true, false}) {
    SCOPED_TRACE(keep_shown ? "handed-over picture kept" : "handed-over picture let go");
    QImage last;
    QImage before;
    int partly = 0;
    // The callback names the surface it is being given to. That works because it holds a reference
    // and is first called by a redraw, when the surface is complete.
    QtChartSurface redrawn{[&](const QImage& shown) {
      const QRegion changed = redrawn.Changed();
      // On the first call `before` is still null, so the sizes differ and the whole picture must
      // be reported as changed.
      if (before.size() == shown.size()) {
        EXPECT_EQ(DifferingOutside(before, shown, changed), 0);
      } else {
        EXPECT_EQ(changed, QRegion(shown.rect()));
      }
      partly += changed != QRegion(shown.rect());
      // Must be a deep copy. A shared one would hold on to the picture's pixels and turn the "let
      // go" run into the "kept" one.
      before = shown.copy();
      last = keep_shown ? shown : QImage();
    }};
    for (int screen = 0; screen < 40; ++screen) {
      SCOPED_TRACE(screen);
      MraBuilder stream;
      stream.Mark();
      const int rows = any(0, 500);
      // From a bare trace to a record at every row.
      const int records = any(0, 10);
      for (int row = 0; row < rows; ++row) {
        // With `records` at 0 no row gets a record, with 10 every row gets one, and with 3 about
        // three rows in ten do.
        switch (any(1, 10) <= records ? any(0, 3) : -1) {
          case 0:
            stream.Time(MakePackedTime(2004, 3, any(1, 28), any(0, 23), any(0, 59), any(0, 59)));
            break;
          case 1:
            stream.Odometer(static_cast<std::uint32_t>(any(0, 1 << 30)));
            break;
          case 2:
            stream.Place(std::string(static_cast<std::size_t>(any(1, 30)), 'a' + any(0, 25)));
            break;
          case 3:
            stream.Event(static_cast<std::uint8_t>(any(0, 3)));
            break;
          default:
            break;
        }
        // About one speed in ten comes from 150 to 255, the others from below. Each lasts one to
        // four rows, so the trace is usually longer than `rows`.
        stream.Speed(any(0, 9) == 0 ? any(150, 255) : any(0, 149), any(1, 4));
      }
      PutImage(journey, stream.FillTo(kImageSize));
      view.SetScrollPosition(any(0, 3) == 0 ? 0 : any(0, 40));
      state.CursorRow = any(0, 2) == 0 ? any(chart::kTopY, 400) : 0;
      // Copied before the redraw, which sets CursorRow back to 0. The fresh surface would
      // otherwise draw no cursor line and the pictures would differ.
      ChartState first = state;
      journey.RepaintNeeded = true;
      ASSERT_TRUE(RepaintGraph(journey, state, redrawn));
      QtChartSurface fresh;
      // The first redraw cleared the request, so the second needs its own.
      journey.RepaintNeeded = true;
      ASSERT_TRUE(RepaintGraph(journey, first, fresh));
      ASSERT_EQ(redrawn.picture(), fresh.picture());
    }
    // Makes sure the run tests partial redraws at all: a surface that reported the whole picture
    // each time would pass the other checks.
    EXPECT_GT(partly, 20);
  }
}

TEST_F(ChartQt, BackgroundFileIsReloadedAndItsLossIsBridged) {
  const QRgb blue_grey = qRgb(90, 100, 140);
  ASSERT_TRUE(WritePlainBitmap(BackgroundFile(), blue_grey));
  ASSERT_TRUE(Redraw());
  EXPECT_EQ(picture().pixel(10, 10), blue_grey);

  // Removed or broken after start-up: the last background, and no message.
  ASSERT_TRUE(QFile::remove(BackgroundFile()));
  // Nothing signals that the file is gone, so the request is made by hand; the redraw then has to
  // find out for itself.
  journey.RepaintNeeded = true;
  ASSERT_TRUE(Redraw());
  EXPECT_EQ(picture().pixel(10, 10), blue_grey);
  // A file that opens but holds no bitmap fails at another point than one that is not there, and
  // must end the same way.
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
    const QImage before = picture().copy();
    journey.RepaintNeeded = true;
    ASSERT_TRUE(Redraw());
    EXPECT_EQ(test::FromImage(picture()), *step.shown);
    // Pixels can only be compared at equal sizes; a step that changes the size is checked by the
    // picture alone.
    if (before.size() == picture().size()) {
      EXPECT_EQ(DifferingOutside(before, picture(), surface.Changed()), 0);
    }
  }
  EXPECT_TRUE(view.messages().empty());
}

// What a redraw says it changed, when its background is another than the one
// before: one kept already, the same file written again, one of another size.
TEST_F(ChartQt, ANewBackgroundChangesTheWholePicture) {
  PutImage(journey, MraBuilder().Speeds({10, 20}));
  ASSERT_TRUE(Redraw());
  // The inner lambda holds `source` by value because it runs after this call has returned. It
  // returns true to fit the same type as the steps that write a file.
  const auto use = [this](Background source) {
    return [this, source] {
      state.BackgroundSource = source;
      return true;
    };
  };
  // The order matters, since each step starts from the background the one before left. "Narrower"
  // gives 500 by 400, and the step after it goes back to the full width.
  const std::pair<const char*, std::function<bool()>> steps[] = {
      {"the built-in one", use(Background::Resource)},
      {"the file, kept", use(Background::File)},
      {"the built-in one, kept", use(Background::Resource)},
      {"the file again", use(Background::File)},
      {"the file written again",
       [this] { return WritePlainBitmap(BackgroundFile(), qRgb(90, 100, 140)); }},
      {"narrower", [this] { return WritePlainBitmap(BackgroundFile(), kGrey, 500, 400); }},
      {"as wide again", [this] { return WritePlainBitmap(BackgroundFile(), kGrey); }},
  };
  for (const auto& [name, change] : steps) {
    SCOPED_TRACE(name);
    const QImage before = picture().copy();
    ASSERT_TRUE(change());
    journey.RepaintNeeded = true;
    ASSERT_TRUE(Redraw());
    // Each step must really alter the picture, or the check of Changed() below would prove
    // nothing.
    EXPECT_NE(before, picture());
    if (before.size() == picture().size()) {
      EXPECT_EQ(DifferingOutside(before, picture(), surface.Changed()), 0);
    } else {
      EXPECT_EQ(surface.Changed(), QRegion(picture().rect()));
    }
  }
}

TEST_F(ChartQt, WithoutBackgroundTheReadoutStillWorks) {
  state.BackgroundSource = Background::None;
  // A new surface, because one that has drawn before keeps its last background and could fall back
  // on it.
  QtChartSurface empty{[this](const QImage& picture) { Show(picture); }};
  MraBuilder stream;
  stream.Speed(57, 200);
  PutImage(journey, stream);
  state.CursorRow = 100;
  ASSERT_TRUE(RepaintGraph(journey, state, empty));
  EXPECT_EQ(shown, 1);
  // The callback still runs once, with a null picture, and the readout and the state are handled
  // as in any redraw.
  EXPECT_TRUE(picture().isNull());
  EXPECT_EQ(view.label(Label::KurzorLabel), std::string(W("[Ismeretlen időpont]  ->  57 km/h")));
  EXPECT_EQ(state.CursorRow, 0);
  EXPECT_FALSE(journey.RepaintNeeded);
}

}  // namespace
}  // namespace vantora
