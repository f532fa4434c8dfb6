/*
 * Walks built recording images onto a recording canvas and checks what the walk leaves behind:
 * lines, texts, final pixel colours, the cursor row and the readout label. A test builds a byte
 * stream with MraBuilder, the fixture puts it into the journey's image, and WalkChart reads it
 * from a start position. Row 15 is the first; a sample takes a row, while a marker is drawn on the
 * row that the next sample would take. The cursor row carries over from one walk to the next, but
 * the canvas starts empty each time. Parameterised suites hold the tables for segments, marker
 * texts and records at the image end.
 */
#include "chart/chart_walk.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

#include <string>

#include "journey/event_text.h"
#include "journey/journey_texts.h"
#include "journey/memory_view.h"
#include "tests/chart/chart_images.h"
#include "tests/chart/recording_canvas.h"
#include "text/cp1250.h"
#include "tools/mra_builder.h"

namespace vantora {
namespace {

using test::PutImage;
using test::RecordingCanvas;
using Extent = std::pair<int, int>;

// Every character has the same width here, so a text that must end at x = 290 is expected to start
// at 290 less its byte count times kW.
constexpr int kW = RecordingCanvas::kCharWidth;
// Texts are centred on their row: the expected top is the row less this half, rounded down by the
// integer division.
constexpr int kHalfHeight = RecordingCanvas::kTextHeight / 2;

// Distinct colours, so that every line tells what drew it.
ChartColors TestColors() {
  ChartColors c;
  c.CursorColor = {0, 0, 255};
  c.SpeedColor = {0, 128, 0};
  c.OverspeedColor = {255, 0, 0};
  c.TimeMarkColor = {1, 1, 1};
  c.PlaceMarkColor = {2, 2, 2};
  c.OdometerMarkColor = {3, 3, 3};
  c.EventMarkColor = {4, 4, 4};
  c.EndMarkColor = {5, 5, 5};
  return c;
}

// Copies the bytes without converting them, so accented text has to go through W() first.
std::string Bytes(std::string_view s) {
  return std::string(s);
}

// GoogleTest builds a new fixture for each test, so images, labels and cursor rows never leak
// between tests. Within one test they persist, which the tests that walk twice rely on.
class ChartWalk : public ::testing::Test {
 protected:
  // The body runs after the member initialisers, so the journey already exists when its event
  // texts are filled in. The event marker tests compare against those texts.
  ChartWalk() { InitEventTexts(journey.Events); }

  void Draw(const MraBuilder& stream, std::uint32_t start = 0) {
    PutImage(journey, stream);
    Walk(start);
  }
  // Redraws the image as it stands, for tests that fill it by hand or set the cursor row between
  // loading and drawing. WalkChart gets cursor_row itself and may change it.
  void Walk(std::uint32_t start = 0) {
    // A new canvas drops the ops of an earlier walk; otherwise the line counts and extents would
    // mix two pictures.
    canvas = RecordingCanvas{};
    WalkChart(journey, canvas, colors, cursor_row, start);
  }
  // Every line of row y has to be a full-width marker or cursor line of that colour.
  void ExpectMarkerLine(const RecordingCanvas::Line& l, int y, Rgb color) {
    EXPECT_EQ(l.x0, 295);
    EXPECT_EQ(l.x1, 590);
    EXPECT_EQ(l.y0, y);
    EXPECT_EQ(l.y1, y);
    EXPECT_EQ(l.color, color);
  }

  // Has to stay above journey, which is constructed from it: members are built in declaration
  // order and destroyed in reverse.
  MemoryView view;
  Journey journey{view};
  ChartColors colors = TestColors();
  // Zero means that no cursor line is asked for. A walk that serves a request sets it back to
  // zero.
  std::int32_t cursor_row = 0;
  RecordingCanvas canvas;
};

// A marker is drawn even when no sample follows it. The expected text is spelt as bytes, so this
// check does not depend on W().
TEST_F(ChartWalk, EndMarkerOnFirstRow) {
  Draw(MraBuilder().Mark());
  ASSERT_EQ(canvas.texts.size(), 1u);
  const auto& t = canvas.texts[0];
  EXPECT_EQ(t.text, Bytes("\x55\x74\x6F\x6C\x73\xA1\x20\x61\x64\x61\x74"));
  EXPECT_EQ(t.x + static_cast<int>(t.text.size()) * kW, 290);
  EXPECT_EQ(t.y, 15 - kHalfHeight);
  ASSERT_EQ(canvas.lines.size(), 1u);
  ExpectMarkerLine(canvas.lines[0], 15, colors.EndMarkColor);
  // The line is sent as 295 to 590 but its end point is not painted, so the last coloured pixel is
  // 589.
  EXPECT_EQ(canvas.Extent(15, colors.EndMarkColor), (Extent{295, 589}));
}

// With no row in the image the walk must also leave the pending cursor request and the old readout
// alone, hence the values set beforehand.
TEST_F(ChartWalk, StartUpImageDrawsNothing) {
  journey.ResetImage();
  view.SetLabel(Label::KurzorLabel, "before");
  cursor_row = 100;
  Walk();
  EXPECT_TRUE(canvas.ops.empty());
  EXPECT_EQ(cursor_row, 100);
  EXPECT_EQ(view.label(Label::KurzorLabel), "before");
  EXPECT_TRUE(view.messages().empty());
}

// Pixel extent of one sample row after the previous sample w (w = -1: the
// first row of the chart).
struct SegmentCase {
  const char* name;
  int w;
  int v;
  // First and last painted x, both inclusive. A speed v owns the two pixels 299 + 2v and 300 + 2v,
  // so 50 owns 399 and 400.
  int first, last;
  bool overspeed;
};
void PrintTo(const SegmentCase& c, std::ostream* os) {
  *os << c.name;
}

class ChartSegment : public ChartWalk, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(ChartSegment, CoversTheTraceFromThePreviousSample) {
  const SegmentCase& c = GetParam();
  MraBuilder stream;
  if (c.w >= 0) stream.Speeds({c.w});
  stream.Speeds({c.v});
  Draw(stream);
  // A previous sample takes row 15 and pushes the tested one down to 16.
  const int y = c.w >= 0 ? 16 : 15;
  const Rgb colour = c.overspeed ? colors.OverspeedColor : colors.SpeedColor;
  const Rgb other = c.overspeed ? colors.SpeedColor : colors.OverspeedColor;
  EXPECT_EQ(canvas.Extent(y, colour), (Extent{c.first, c.last}));
  EXPECT_FALSE(canvas.Extent(y, other).has_value());
  // Extent gives only the outer pixels, so this loop is what finds a gap inside the segment.
  for (int x = c.first; x <= c.last; ++x) EXPECT_EQ(canvas.At(x, y), colour) << x;
}

// The first row is drawn as if it came from speed 0. A rising trace includes the old speed's
// pixels: 10 to 20 covers 319 to 340. A falling one stops short of the new speed's own two pixels:
// 20 to 10 covers 321 to 340, not 319. Overspeed starts at 131 and depends on the new speed, so
// 140 to 100 is in the normal colour.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChartSegment,
    ::testing::Values(SegmentCase{"first_50_starts_at_zero", -1, 50, 299, 400, false},
                      SegmentCase{"first_0", -1, 0, 299, 300, false},
                      SegmentCase{"rising", 10, 20, 319, 340, false},
                      SegmentCase{"equal", 20, 20, 339, 340, false},
                      SegmentCase{"falling", 20, 10, 321, 340, false},
                      SegmentCase{"falling_to_0", 50, 0, 301, 400, false},
                      SegmentCase{"at_130_normal", 129, 130, 557, 560, false},
                      SegmentCase{"at_131_overspeed", 130, 131, 559, 562, true},
                      SegmentCase{"colour_by_v_alone", 140, 100, 501, 580, false},
                      SegmentCase{"max_149_to_598", 0, 149, 299, 598, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A byte that is no speed, or a speed of 150 or more, takes a row without a
// segment and leaves the next row without one too.
class ChartNoSegment : public ChartWalk, public ::testing::WithParamInterface<int> {};

TEST_P(ChartNoSegment, RowAndTheNextStayEmpty) {
  // The parameter takes row 16 and 60 takes row 17 without a previous speed to start from. Row 18
  // draws again, from 60 to 70: 299 + 120 = 419 up to 300 + 140 = 440.
  Draw(MraBuilder().Speeds({50, GetParam(), 60, 70}));
  EXPECT_TRUE(canvas.Extent(15, colors.SpeedColor).has_value());
  for (int y : {16, 17}) {
    EXPECT_FALSE(canvas.Extent(y, colors.SpeedColor).has_value()) << y;
    EXPECT_FALSE(canvas.Extent(y, colors.OverspeedColor).has_value()) << y;
  }
  EXPECT_EQ(canvas.Extent(18, colors.SpeedColor), (Extent{419, 440}));
  EXPECT_TRUE(canvas.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Bytes, ChartNoSegment,
                         ::testing::Values(150, 200, 238, 0xEF, 0xF5, 0xF7, 0xFD, 0xFF));

TEST_F(ChartWalk, SeveralMarkersShareTheRowOfTheNextSample) {
  // Neither the records nor the three fill bytes take a row, so all three markers land on row 16
  // with the second sample.
  Draw(MraBuilder().Speeds({10}).Time(0).Odometer(78567).Fill(3).Place("Győr").Speeds({20}));
  ASSERT_EQ(canvas.texts.size(), 3u);
  const std::string time = Bytes(texts::kUnknownTime);
  const std::string odometer = "78.567 km";
  const std::string place = Bytes(W("Győr"));
  EXPECT_EQ(canvas.texts[0].text, time);
  EXPECT_EQ(canvas.texts[1].text, odometer);
  EXPECT_EQ(canvas.texts[2].text, place);
  // Each text ends 5 pixels left of the one before it.
  const int time_x = 290 - static_cast<int>(time.size()) * kW;
  const int odometer_x = time_x - 5 - static_cast<int>(odometer.size()) * kW;
  const int place_x = odometer_x - 5 - static_cast<int>(place.size()) * kW;
  EXPECT_EQ(canvas.texts[0].x, time_x);
  EXPECT_EQ(canvas.texts[1].x, odometer_x);
  EXPECT_EQ(canvas.texts[2].x, place_x);
  for (const auto& t : canvas.texts) EXPECT_EQ(t.y, 16 - kHalfHeight);

  const auto lines = canvas.LinesOn(16);
  ASSERT_EQ(lines.size(), 5u);  // three markers, then the sample's two segments
  ExpectMarkerLine(lines[0], 16, colors.TimeMarkColor);
  ExpectMarkerLine(lines[1], 16, colors.OdometerMarkColor);
  ExpectMarkerLine(lines[2], 16, colors.PlaceMarkColor);
  // The place name's line was the last marker line: it shows where the segment is not.
  EXPECT_EQ(canvas.At(295, 16), colors.PlaceMarkColor);
  EXPECT_EQ(canvas.At(589, 16), colors.PlaceMarkColor);
  // The markers in between do not break the trace: the segment still starts from the 10 on row 15.
  EXPECT_EQ(canvas.Extent(16, colors.SpeedColor), (Extent{319, 340}));
}

TEST_F(ChartWalk, TextEdgeStartsAgainOnEveryRow) {
  // Event 0 falls on row 15 and event 1 on row 16. Both texts must end at 290; an edge carried
  // over from the first row would push the second one further left.
  Draw(MraBuilder().Event(0).Speeds({10}).Event(1).Speeds({10}));
  ASSERT_EQ(canvas.texts.size(), 2u);
  EXPECT_EQ(canvas.texts[0].text, Bytes(texts::kChargeLamp));
  EXPECT_EQ(canvas.texts[1].text, Bytes(texts::kOilLamp));
  EXPECT_EQ(canvas.texts[0].x + static_cast<int>(canvas.texts[0].text.size()) * kW, 290);
  EXPECT_EQ(canvas.texts[1].x + static_cast<int>(canvas.texts[1].text.size()) * kW, 290);
  EXPECT_EQ(canvas.texts[1].y, 16 - kHalfHeight);
}

TEST_F(ChartWalk, SegmentIsDrawnOverTheMarkerLine) {
  // The marker line is drawn first, so the segment replaces its pixels from 299 to 380 and the
  // event colour remains on both sides.
  Draw(MraBuilder().Event(1).Speeds({40}));
  EXPECT_EQ(canvas.Extent(15, colors.SpeedColor), (Extent{299, 380}));
  EXPECT_EQ(canvas.At(298, 15), colors.EventMarkColor);
  EXPECT_EQ(canvas.At(381, 15), colors.EventMarkColor);
  EXPECT_EQ(canvas.At(589, 15), colors.EventMarkColor);
  EXPECT_FALSE(canvas.At(590, 15).has_value());
}

TEST_F(ChartWalk, LoneEndCodeTakesThreeBytesWithIt) {
  // If 10, 20 and 30 were read as samples, they would take rows 15 to 17 and the 40 would move to
  // row 18. Instead 40 is the first sample and starts from zero.
  Draw(MraBuilder().Raw({0xFE, 10, 20, 30}).Speeds({40}));
  ASSERT_EQ(canvas.texts.size(), 1u);
  EXPECT_EQ(canvas.texts[0].text, Bytes(W("Utolsˇ adat")));
  EXPECT_EQ(canvas.Extent(15, colors.SpeedColor), (Extent{299, 380}));
  EXPECT_TRUE(canvas.LinesOn(16).empty());
}

TEST_F(ChartWalk, EmptyPlaceNameStillTakesItsGapAndLine) {
  Draw(MraBuilder().Place("").Event(0).Speeds({5}));
  ASSERT_EQ(canvas.texts.size(), 2u);
  EXPECT_EQ(canvas.texts[0].text, "");
  EXPECT_EQ(canvas.texts[0].x, 290);
  const std::string event = Bytes(texts::kChargeLamp);
  EXPECT_EQ(canvas.texts[1].text, event);
  // An empty text has no width, yet the edge still moves by the gap of five: 290 - 0 - 5 = 285.
  EXPECT_EQ(canvas.texts[1].x, 285 - static_cast<int>(event.size()) * kW);
  const auto lines = canvas.LinesOn(15);
  // Two marker lines, then the two lines of the sample's segment.
  ASSERT_EQ(lines.size(), 4u);
  ExpectMarkerLine(lines[0], 15, colors.PlaceMarkColor);
  ExpectMarkerLine(lines[1], 15, colors.EventMarkColor);
}

struct TextCase {
  const char* name;
  MraBuilder record;
  std::string text;
};
// GoogleTest finds PrintTo by the argument's type and uses it to show the parameter of a failing
// case, here by name instead of by content.
void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

class ChartMarkerText : public ChartWalk, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ChartMarkerText, IsBuiltFromTheRecord) {
  // A copy, because Speeds appends to the builder and the parameter is const.
  MraBuilder stream = GetParam().record;
  Draw(stream.Speeds({1}));
  ASSERT_EQ(canvas.texts.size(), 1u);
  EXPECT_EQ(canvas.texts[0].text, GetParam().text);
  EXPECT_EQ(canvas.texts[0].x + static_cast<int>(GetParam().text.size()) * kW, 290);
  // The sample after the record sits on row 15 with speed 1, which shows that the record was
  // consumed to its exact length.
  EXPECT_EQ(canvas.Extent(15, colors.SpeedColor), (Extent{299, 302}));
}

// Odometer values are metres shown as kilometres with three decimals, padded to two places before
// the point: 1234 gives " 1.234 km". The largest time fits a count of seconds from the start of
// 2000 with months of 31 days: 4294967295 s is 49710 days and 6:28:15, and 49710 = 133 * 372 + 7 *
// 31 + 17, so year 2133, month 8, day 18. A place name keeps at most 99 bytes.
INSTANTIATE_TEST_SUITE_P(
    Records, ChartMarkerText,
    ::testing::Values(
        TextCase{"odometer_78567", MraBuilder().Odometer(78567), "78.567 km"},
        TextCase{"odometer_1234", MraBuilder().Odometer(1234), " 1.234 km"},
        TextCase{"odometer_0", MraBuilder().Odometer(0), " 0.000 km"},
        TextCase{"odometer_max", MraBuilder().Odometer(4294967295u), "4294967.295 km"},
        TextCase{"time_0", MraBuilder().Time(0), Bytes(texts::kUnknownTime)},
        TextCase{"time", MraBuilder().Time(MakePackedTime(2004, 3, 15, 7, 5, 9)),
                 "2004:03:15 7:05:09"},
        TextCase{"time_max", MraBuilder().Time(4294967295u), "2133:08:18 6:28:15"},
        TextCase{"event_0", MraBuilder().Event(0), Bytes(texts::kChargeLamp)},
        TextCase{"event_without_text", MraBuilder().Event(2),
                 Bytes(W("Szoveggel nem rendelkező esemény (2)."))},
        TextCase{"event_255", MraBuilder().Event(255),
                 Bytes(W("Szoveggel nem rendelkező esemény (255)."))},
        TextCase{"place", MraBuilder().Place("Székesfehérvár"), Bytes(W("Székesfehérvár"))},
        TextCase{"place_99_bytes", MraBuilder().PlaceBytes(std::string(99, 'x')),
                 std::string(99, 'x')},
        TextCase{"place_120_bytes_cut_to_99", MraBuilder().PlaceBytes(std::string(120, 'y')),
                 std::string(99, 'y')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChartWalk, LongPlaceNameIsSkippedWhole) {
  // The bytes after the cut belong to the name, not to the stream.
  Draw(MraBuilder()
           .PlaceBytes(std::string(99, 'a') + "\xF3\x01\xFE" + std::string(20, 'b'))
           .Event(0)
           .Speeds({10}));
  // A stray read of the tail would show up here, since 0xFE on its own draws an end marker and the
  // letters would take rows.
  ASSERT_EQ(canvas.texts.size(), 2u);
  EXPECT_EQ(canvas.texts[0].text, std::string(99, 'a'));
  EXPECT_EQ(canvas.texts[1].text, Bytes(texts::kChargeLamp));
  EXPECT_EQ(canvas.Extent(15, colors.SpeedColor), (Extent{299, 320}));
}

TEST_F(ChartWalk, CursorLineAndReadout) {
  MraBuilder stream;
  stream.Speed(57, 200);
  PutImage(journey, stream);
  cursor_row = 100;
  Walk();
  // Drawn after the row's segment, over it.
  const auto lines = canvas.LinesOn(100);
  // Two lines of the segment come first and the cursor line last, which is why no speed colour is
  // left on this row.
  ASSERT_EQ(lines.size(), 3u);
  ExpectMarkerLine(lines[2], 100, colors.CursorColor);
  EXPECT_EQ(canvas.Extent(100, colors.CursorColor), (Extent{295, 589}));
  EXPECT_FALSE(canvas.Extent(100, colors.SpeedColor).has_value());
  EXPECT_EQ(canvas.Extent(101, colors.SpeedColor), (Extent{413, 414}));
  EXPECT_EQ(view.label(Label::KurzorLabel), Bytes(W("[Ismeretlen időpont]  ->  57 km/h")));
  // A served request is cleared, so the cursor line lasts for one picture only.
  EXPECT_EQ(cursor_row, 0);

  // The next picture has no cursor line and leaves the readout alone.
  view.SetLabel(Label::KurzorLabel, "kept");
  Walk();
  EXPECT_FALSE(canvas.Extent(100, colors.CursorColor).has_value());
  EXPECT_EQ(view.label(Label::KurzorLabel), "kept");
}

TEST_F(ChartWalk, CursorReadoutCountsFromTheTimeStamp) {
  MraBuilder stream;
  // The event record takes no time: only samples count, one second each. Row 35 holds sample 21,
  // the eleventh of speed 31, so the clock shows 7:05:09 plus 20 seconds.
  stream.Time(MakePackedTime(2004, 3, 15, 7, 5, 9)).Speed(30, 10).Event(1).Speed(31, 100);
  PutImage(journey, stream);
  cursor_row = 15 + 20;  // the 21st sample: 20 seconds after the stamp
  Walk();
  EXPECT_EQ(view.label(Label::KurzorLabel), "2004:03:15 7:05:29  ->  31 km/h");
  EXPECT_EQ(cursor_row, 0);
}

TEST_F(ChartWalk, CursorOnRowWithoutSegmentShowsTheByte) {
  Draw(MraBuilder().Speeds({10, 200, 10}));
  // Set after Draw, so the first walk has no cursor and the second one serves row 16, where 200 is
  // too fast for a segment but still goes into the readout.
  cursor_row = 16;
  Walk();
  EXPECT_EQ(view.label(Label::KurzorLabel), Bytes(W("[Ismeretlen időpont]  ->  200 km/h")));
  EXPECT_EQ(canvas.Extent(16, colors.CursorColor), (Extent{295, 589}));
}

TEST_F(ChartWalk, CursorBelowTheLastRowStaysPending) {
  Draw(MraBuilder().Speeds({10, 20, 30}));
  cursor_row = 200;
  Walk();
  EXPECT_EQ(cursor_row, 200);
  EXPECT_EQ(view.label(Label::KurzorLabel), "");
  EXPECT_FALSE(canvas.Extent(200, colors.CursorColor).has_value());

  // Once the recording reaches that row, the request is served there.
  MraBuilder longer;
  longer.Speed(44, 300);
  PutImage(journey, longer);
  Walk();
  EXPECT_EQ(cursor_row, 0);
  EXPECT_EQ(view.label(Label::KurzorLabel), Bytes(W("[Ismeretlen időpont]  ->  44 km/h")));
}

TEST_F(ChartWalk, StartsAtTheGivenPosition) {
  MraBuilder stream;
  stream.Speed(100, 10).Speeds({20, 21});
  // Position 10 skips the ten samples of 100. The first one drawn is 20, and it starts from zero
  // (299 to 340) and not from the skipped 100.
  Draw(stream, 10);
  EXPECT_EQ(canvas.Extent(15, colors.SpeedColor), (Extent{299, 340}));
  EXPECT_EQ(canvas.Extent(16, colors.SpeedColor), (Extent{339, 342}));
  EXPECT_TRUE(canvas.LinesOn(17).empty());
}

// The product is clamped at both ends: 6554 would give 65540 and becomes the image size 65536, and
// negative positions become 0. INT_MAX is in the table because ten times it does not fit in an
// int.
TEST(WalkStart, TenImageBytesAScrollStepHeldToTheImage) {
  const std::pair<int, std::uint32_t> cases[] = {
      {0, 0},        {1, 10}, {6516, 65160}, {6553, 65530},
      {6554, 65536}, {-1, 0}, {INT_MIN, 0},  {INT_MAX, 65536},
  };
  for (const auto& [scroll, start] : cases) EXPECT_EQ(WalkStart(scroll), start) << scroll;
}

TEST_F(ChartWalk, AtMost370Rows) {
  MraBuilder stream;
  stream.Speed(10, 400);
  Draw(stream);
  // Rows run from 15 to 15 + 370 - 1 = 384, and each sample row takes two lines.
  EXPECT_TRUE(canvas.Extent(384, colors.SpeedColor).has_value());
  EXPECT_TRUE(canvas.LinesOn(385).empty());
  EXPECT_EQ(canvas.lines.size(), 2u * 370);
}

TEST_F(ChartWalk, LastScrollPositionReadsOnlyToTheImageEnd) {
  journey.DataImage.fill(7);
  Walk(65160);
  // 376 bytes are left, more than the rows; the last row is full.
  EXPECT_EQ(canvas.lines.size(), 2u * 370);
  // Fill bytes take no row, so the walk passes over 370 of them and draws only the last six bytes,
  // 65530 to 65535, as six rows of two lines. Reading beyond the image could add more.
  journey.DataImage.fill(rcFill);
  for (std::uint32_t p = 65530; p < kImageSize; ++p) journey.DataImage[p] = 7;
  Walk(65160);
  EXPECT_EQ(canvas.lines.size(), 2u * 6);
}

// A record that the image end cuts off is not drawn, and the walk ends there.
struct CutCase {
  const char* name;
  // Image position of the record's code byte.
  std::uint32_t at;
  MraBuilder record;
  bool drawn;
};
void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.name;
}

class ChartImageEnd : public ChartWalk, public ::testing::WithParamInterface<CutCase> {};

TEST_P(ChartImageEnd, RecordAtTheEnd) {
  const CutCase& c = GetParam();
  journey.ResetImage();
  journey.DataImage[65000] = 10;  // one sample row before it
  const auto& bytes = c.record.bytes();
  // Bytes beyond the image are dropped here, which is how a case gets its cut record.
  for (std::size_t i = 0; i < bytes.size() && c.at + i < kImageSize; ++i) {
    journey.DataImage[c.at + i] = bytes[i];
  }
  Walk(64990);
  EXPECT_EQ(canvas.texts.size(), c.drawn ? 1u : 0u);
  // No sample follows, so a drawn marker leaves exactly one line on row 16. The sample at 65000
  // keeps its two lines on row 15 either way.
  EXPECT_EQ(canvas.LinesOn(16).size(), c.drawn ? 1u : 0u);
  EXPECT_EQ(canvas.LinesOn(15).size(), 2u);
}

// The last position that fits is 65536 less the record's length: time and odometer take five bytes
// (65531), an event two (65534). A place name needs its closing byte inside the image too: "Pécs"
// from 65530 takes code, four letters and end, six bytes in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartImageEnd,
    ::testing::Values(CutCase{"time_fits", 65531, MraBuilder().Time(60), true},
                      CutCase{"time_cut", 65532, MraBuilder().Time(60), false},
                      CutCase{"time_code_last", 65535, MraBuilder().Time(60), false},
                      CutCase{"odometer_fits", 65531, MraBuilder().Odometer(1), true},
                      CutCase{"odometer_cut", 65533, MraBuilder().Odometer(1), false},
                      CutCase{"event_fits", 65534, MraBuilder().Event(0), true},
                      CutCase{"event_cut", 65535, MraBuilder().Event(0), false},
                      CutCase{"place_fits", 65530, MraBuilder().Place("Pécs"), true},
                      CutCase{"place_without_end", 65530, MraBuilder().PlaceBytes("Pécs12"), false},
                      CutCase{"place_code_last", 65535, MraBuilder().Raw({0xF4}), false},
                      // The end marker's text needs no byte after its code.
                      CutCase{"lone_end_code_last", 65535, MraBuilder().Raw({0xFE}), true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora
