// The markers' texts against printf's forms of the same fields, over every
// value class that can occur: each field's every value, their carries, the
// ends of the range and many values drawn at random.
#include "chart/marker_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "journey/journey_texts.h"

namespace vantora::chart {
namespace {

std::string Written(std::size_t (*write)(std::uint32_t, MarkerText&), std::uint32_t value) {
  MarkerText out;
  out.fill('#');
  const std::size_t length = write(value, out);
  EXPECT_EQ(out[length], '\0') << value;
  return std::string(out.data(), length);
}

// The recorder's calendar, twelve months of 31 days a year from 2000, spelled
// out the plain way.
std::string PrintedTime(std::uint32_t t) {
  if (t == 0) return std::string(texts::kUnknownTime.view());
  char text[64];
  std::snprintf(text, sizeof text, "%04u:%02u:%02u %u:%02u:%02u", t / 32140800u + 2000u,
                t % 32140800u / 2678400u + 1u, t % 2678400u / 86400u + 1u, t % 86400u / 3600u,
                t % 3600u / 60u, t % 60u);
  return text;
}

std::string PrintedOdometer(std::uint32_t metres) {
  char number[32];
  std::snprintf(number, sizeof number, "%u.%03u", metres / 1000, metres % 1000);
  char text[48];
  std::snprintf(text, sizeof text, "%6s km", number);
  return text;
}

std::vector<std::uint32_t> RandomValues(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint32_t> values;
  for (int i = 0; i < 300000; ++i) values.push_back(static_cast<std::uint32_t>(random()));
  return values;
}

TEST(MarkerText, TimeAsPrintfWritesIt) {
  constexpr std::uint32_t kDay = 86400;
  std::vector<std::uint32_t> values = RandomValues(1);
  // Every second of two days: each hour, minute and second, and the carry into the next day.
  for (std::uint32_t t = 0; t <= 2 * kDay; ++t) values.push_back(t);
  // Around the start of every day, month and year of the range.
  for (std::uint64_t day = 0; day * kDay <= std::numeric_limits<std::uint32_t>::max(); ++day) {
    const auto start = static_cast<std::uint32_t>(day * kDay);
    for (const std::uint32_t t :
         {start - 1, start, start + 1, start + 9 * 3600 + 59 * 60 + 59, start + 10 * 3600}) {
      values.push_back(t);
    }
  }
  values.push_back(std::numeric_limits<std::uint32_t>::max());
  for (const std::uint32_t t : values) {
    ASSERT_EQ(Written(WriteTimeText, t), PrintedTime(t)) << t;
  }
}

TEST(MarkerText, OdometerAsPrintfWritesIt) {
  std::vector<std::uint32_t> values = RandomValues(2);
  // Every reading to 1,000 km: the padding in front and every metre count.
  for (std::uint32_t m = 0; m <= 1000000; ++m) values.push_back(m);
  // Around every power of ten, where a digit is added.
  for (std::uint64_t p = 10; p <= std::numeric_limits<std::uint32_t>::max(); p *= 10) {
    for (std::uint64_t m = p - 1001; m <= p + 1001; ++m)
      values.push_back(static_cast<std::uint32_t>(m));
  }
  for (std::uint32_t m = std::numeric_limits<std::uint32_t>::max() - 2000; m != 0; ++m) {
    values.push_back(m);
  }
  for (const std::uint32_t m : values) {
    ASSERT_EQ(Written(WriteOdometerText, m), PrintedOdometer(m)) << m;
  }
}

}  // namespace
}  // namespace vantora::chart
