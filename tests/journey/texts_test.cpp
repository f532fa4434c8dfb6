/*
 * Checks the texts made from counts of seconds, lengths in metres, shares of time over the limit
 * and event codes. Fixed rows pin the limits of each field; random values are then compared with
 * printf's output and with plain test formatters. The last tests cover the returned buffers and
 * the event table before and after it is filled.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "journey/event_text.h"
#include "journey/over_limit.h"
#include "journey/statistics.h"
#include "journey/time_text.h"
#include "journey_fixture.h"
#include "plain_walks.h"

namespace vantora {
namespace {

using test::Cp;

struct TimeCase {
  std::uint32_t value;
  const char* packed;
  const char* duration;
};

TEST(TimeTexts, PackedTimesAndDurations) {
  // The packed calendar has months of 31 days and years of 372: 31 * 86400 = 2678400 is 1 February
  // 2000, and 372 * 86400 = 32140800 is 1 January 2001. Durations are written out up to 11 * 86400
  // - 1 = 950399 seconds; from 11 full days on the long text stands in.
  const TimeCase cases[] = {
      {0, "[Ismeretlen időpont]", "00 mp"},
      {1, "2000:01:01 0:00:01", "01 mp"},
      {59, "2000:01:01 0:00:59", "59 mp"},
      {60, "2000:01:01 0:01:00", "01:00"},
      {3599, "2000:01:01 0:59:59", "59:59"},
      {3600, "2000:01:01 1:00:00", "1:00:00"},
      {86399, "2000:01:01 23:59:59", "23:59:59"},
      {86400, "2000:01:02 0:00:00", "01 nap, 0:00:00"},
      {950399, "2000:01:11 23:59:59", "10 nap, 23:59:59"},
      {950400, "2000:01:12 0:00:00", "[Diferencia > 10 nap]"},
      {2678400, "2000:02:01 0:00:00", "[Diferencia > 10 nap]"},
      {32140799, "2000:12:31 23:59:59", "[Diferencia > 10 nap]"},
      {32140800, "2001:01:01 0:00:00", "[Diferencia > 10 nap]"},
      {4294967295u, "2133:08:18 6:28:15", "[Diferencia > 10 nap]"},
      {MakePackedTime(2004, 3, 15, 7, 5, 9), "2004:03:15 7:05:09", "[Diferencia > 10 nap]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(FormatPackedTime(c.value)), Cp(c.packed)) << c.value;
    EXPECT_EQ(std::string(FormatDuration(c.value)), Cp(c.duration)) << c.value;
  }
}

// The texts are put together digit by digit; printf's formats, which they stand for, over
// values of every size: each field at its limits and random values of every magnitude.
TEST(TimeTexts, NumbersAsPrintfFormatsThemOverManyValues) {
  std::vector<std::uint32_t> values = {0,      1,      9,       10,       59,       60,
                                       99,     100,    999,     1000,     3599,     3600,
                                       35999,  36000,  86399,   86400,    863999,   864000,
                                       950399, 950400, 2678399, 32140799, 32140800, 4294967295u};
  std::mt19937 rng(5);
  // Shifting by 0 to 31 bits spreads the values over all magnitudes; unshifted, nearly all would
  // lie past the longest duration that is written out.
  for (int n = 0; n < 200000; ++n) values.push_back(rng() >> (rng() % 32));
  const std::string unknown_time = Cp("[Ismeretlen időpont]");
  const std::string long_duration = Cp("[Diferencia > 10 nap]");
  const std::string over_format = Cp("130 km/h felett:  %s (%u.%u %%)");
  for (const std::uint32_t v : values) {
    ASSERT_EQ(FormatPackedTime(v), test::PlainTimeText(v, unknown_time)) << v;
    const std::string duration = test::PlainDurationText(v, long_duration);
    ASSERT_EQ(FormatDuration(v), duration) << v;
    char km[32];
    std::snprintf(km, sizeof km, "%6.3f", v * 0.001);
    ASSERT_EQ(FormatKilometres(v), km) << v;
    // The seconds never exceed the samples. Both can be 0, which leaves no share to compute.
    const OverLimit o{v % 70000, v % 70000 + static_cast<std::uint32_t>(rng() % 70000)};
    if (o.samples > 0) {
      // Tenths of a percent are cut off, not rounded: 2 of 3 gives 2000 / 3 = 666, written as
      // 66.6.
      const auto tenths = static_cast<unsigned>(std::uint64_t{o.seconds} * 1000 / o.samples);
      char text[128];
      std::snprintf(text, sizeof text, over_format.c_str(),
                    test::PlainDurationText(o.seconds, long_duration).c_str(), tenths / 10,
                    tenths % 10);
      ASSERT_EQ(OverLimitText(o), text) << o.seconds << " of " << o.samples;
    }
  }
}

// A second call of the same function returns the same address, so a caller must copy the first
// text before calling again. A time and a duration have separate buffers and can be held together.
TEST(TimeTexts, ResultBuffersAreReusedPerFunction) {
  const char* first = FormatPackedTime(1);
  const char* second = FormatPackedTime(2);
  EXPECT_EQ(first, second);
  EXPECT_NE(static_cast<const void*>(FormatDuration(1)), static_cast<const void*>(first));
}

TEST(EventTexts, TableCodesAndCodesWithoutText) {
  EventTexts texts;
  // Without the table even code 0 gets the fallback text, which carries the code as a number.
  EXPECT_EQ(std::string(EventText(texts, 0)), Cp("Szoveggel nem rendelkező esemény (0)."));
  InitEventTexts(texts);
  InitEventTexts(texts);  // again gives the same table
  EXPECT_EQ(texts.EventTextCount, 2);
  EXPECT_EQ(std::string(EventText(texts, 0)), "Kigyulladt a toltes lampa");
  EXPECT_EQ(std::string(EventText(texts, 1)), "Kigyulladt az olajnyomas lampa");
  EXPECT_EQ(std::string(EventText(texts, 2)), Cp("Szoveggel nem rendelkező esemény (2)."));
  EXPECT_EQ(std::string(EventText(texts, 255)), Cp("Szoveggel nem rendelkező esemény (255)."));
}

}  // namespace
}  // namespace vantora
