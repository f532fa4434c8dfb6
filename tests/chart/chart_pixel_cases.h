// Charts drawn over a plain background and the pixels they must give, the same on every
// surface: each toolkit's chart tests run this one table through their own surface.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/rgb.h"
#include "journey/memory_view.h"
#include "tests/chart/pixel_rows.h"
#include "text/cp1250.h"
#include "tools/mra_builder.h"

namespace vantora::test {

inline constexpr Rgb kPlainGrey{200, 200, 200};
inline constexpr Rgb kChartGreen{0, 128, 0};
inline constexpr Rgb kChartRed{255, 0, 0};
inline constexpr Rgb kChartBlue{0, 0, 255};
inline constexpr Rgb kChartYellow{255, 255, 0};
inline constexpr Rgb kChartBlack{0, 0, 0};

// The x of row y, between from and to, whose pixels have `colour`.
struct RowPixels {
  int y;
  Rgb colour;
  int from, to;
  std::vector<int> xs;
};

struct ChartPixelCase {
  const char* name;
  std::function<MraBuilder()> stream;
  std::vector<RowPixels> rows;
  int scroll = 0;
  std::int32_t cursor = 0;
  int width = 600;  // of the plain grey background
  int height = 400;
  // The readout after the redraw; nullopt: the label keeps "layout caption".
  std::optional<std::string> readout = std::nullopt;
  // The text whose cell must end at x = 290, centred on y = 15.
  std::optional<std::string> first_text = std::nullopt;
};
inline void PrintTo(const ChartPixelCase& c, std::ostream* os) {
  *os << c.name;
}

// Every row of the background, all of it.
inline std::vector<RowPixels> Bare(int width = 600, int height = 400) {
  std::vector<RowPixels> rows;
  for (int y = 0; y < height; ++y)
    rows.push_back({y, kPlainGrey, 0, width - 1, Range(0, width - 1)});
  return rows;
}

inline std::vector<ChartPixelCase> ChartPixelCases() {
  const Rgb grey = kPlainGrey;
  const Rgb green = kChartGreen;
  const Rgb red = kChartRed;
  const Rgb black = kChartBlack;
  // Each row is two lines, from the previous sample's x to this one's, each leaving its
  // end point out; a line to the pen's own position draws nothing.
  const auto segment = [&](const char* name, int w, int v, std::vector<int> row, int end) {
    return ChartPixelCase{
        .name = name,
        .stream =
            [w, v] {
              return MraBuilder().Speeds({w, v});
            },
        .rows = {{16, green, 0, 599, std::move(row)}, {16, grey, end, end, {end}}}};
  };
  return {
      {.name = "end_marker_row",
       .stream =
           [] {
             return MraBuilder().Mark().Fill(10).Speeds({0, 0});
           },
       .rows =
           {// The black line over x = 295-589, under the first sample's segment.
            {15, black, 291, 599, Join(Range(295, 298), Range(301, 589))},
            {15, green, 280, 599, Range(299, 300)},
            {16, green, 280, 599, Range(299, 300)},
            {17, grey, 291, 599, Range(291, 599)}},
       .first_text = std::string(W("Utolsˇ adat"))},
      {.name = "speed_colours_and_limits",
       .stream =
           [] {
             return MraBuilder().Speeds({130, 131, 149, 150, 10, 10});
           },
       .rows = {{15, green, 280, 599, Range(299, 560)},
                {16, red, 280, 599, Range(559, 562)},
                {17, red, 280, 599, Range(561, 598)},
                {17, grey, 599, 599, {599}},
                {18, grey, 280, 599, Range(280, 599)},
                {19, grey, 280, 599, Range(280, 599)},
                {20, green, 280, 599, Range(319, 320)},
                {20, red, 280, 599, {}}}},
      segment("segment_rising", 20, 60, Range(339, 420), 421),   // 299 + 2w to 300 + 2v
      segment("segment_falling", 60, 20, Range(341, 420), 340),  // 301 + 2v to 300 + 2w
      segment("segment_equal", 40, 40, Range(379, 380), 381),    // the first line is a point
      segment("segment_one_step_up", 40, 41, Range(379, 382), 383),
      segment("segment_to_zero", 1, 0, Range(301, 302), 300),  // the second line is a point
      {.name = "cursor_line_over_the_segment",
       .stream = [] { return MraBuilder().Speed(57, 400); },
       .rows = {{100, kChartBlue, 280, 599, Range(295, 589)},
                {100, grey, 590, 599, Range(590, 599)},
                {101, green, 280, 599, Range(413, 414)}},
       .cursor = 100,
       .readout = std::string(W("[Ismeretlen időpont]  ->  57 km/h"))},
      {.name = "markers_of_one_row_share_its_line",
       .stream =
           [] { return MraBuilder().Speeds({10}).Time(0).Odometer(78567).Place("x").Speeds({10}); },
       .rows = {{16, kChartYellow, 291, 599, Join(Range(295, 318), Range(321, 589))},
                {16, green, 280, 599, Range(319, 320)}}},
      {.name = "scroll_position_steps_ten_bytes",
       .stream = [] { return MraBuilder().Speed(100, 10).Speeds({20}); },
       .rows = {{15, green, 280, 599, Range(299, 340)}, {16, green, 280, 599, {}}},
       .scroll = 1},
      {.name = "smaller_background_clips_the_chart",
       .stream =
           [] {
             return MraBuilder().Mark().Speeds({149, 149});
           },
       .rows = {{15, red, 0, 319, Range(299, 319)}, {15, black, 291, 319, Range(295, 298)}},
       .width = 320,
       .height = 30},
      // The start-up image: the walk reaches the end without a row, and the cursor
      // request stays.
      {.name = "start_up_image_is_the_bare_background",
       .stream = [] { return MraBuilder(); },
       .rows = Bare(),
       .cursor = 100},
  };
}

// Checks the rows of a case on a picture `width` wide whose pixels `at(x, y)` gives.
template <class At>
void ExpectRows(const ChartPixelCase& c, int width, At at) {
  for (const RowPixels& r : c.rows) {
    EXPECT_EQ(RowWhere(r.from, r.to, width, [&](int x) { return at(x, r.y) == r.colour; }), r.xs)
        << "row " << r.y;
  }
}

// What the redraw leaves besides the pixels: the readout, the cursor request, the flag,
// and no message.
inline void ExpectAfterRedraw(const ChartPixelCase& c, const MemoryView& view,
                              std::int32_t cursor_row, bool repaint_needed) {
  EXPECT_EQ(view.label(Label::KurzorLabel), c.readout.value_or("layout caption"));
  EXPECT_EQ(cursor_row, c.readout ? 0 : c.cursor);
  EXPECT_FALSE(repaint_needed);
  EXPECT_TRUE(view.messages().empty());
}

// The cell of the first text, tw x th, ends at x = 290 and is centred on y = 15:
// everything around it is background.
template <class At>
void ExpectFirstTextCell(int tw, int th, At at) {
  const auto background = [&](int x, int y) { return at(x, y) == kPlainGrey; };
  const int top = 15 - th / 2;
  for (int y = top; y < top + th; ++y) {
    EXPECT_FALSE(background(290 - tw, y)) << y;
    EXPECT_FALSE(background(289, y)) << y;
    EXPECT_TRUE(background(290, y)) << y;
    EXPECT_TRUE(background(289 - tw, y)) << y;
  }
  EXPECT_TRUE(background(289, top - 1));
  EXPECT_TRUE(background(289, top + th));
}

}  // namespace vantora::test
