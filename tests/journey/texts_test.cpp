#include <gtest/gtest.h>

#include <string>

#include "journey/event_text.h"
#include "journey/time_text.h"
#include "journey_fixture.h"

namespace vantora {
namespace {

using test::Cp;

struct TimeCase {
  std::uint32_t value;
  const char* packed;
  const char* duration;
};

TEST(TimeTexts, PackedTimesAndDurations) {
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

TEST(TimeTexts, ResultBuffersAreReusedPerFunction) {
  const char* first = FormatPackedTime(1);
  const char* second = FormatPackedTime(2);
  EXPECT_EQ(first, second);
  EXPECT_NE(static_cast<const void*>(FormatDuration(1)), static_cast<const void*>(first));
}

TEST(EventTexts, TableCodesAndCodesWithoutText) {
  EventTexts texts;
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
