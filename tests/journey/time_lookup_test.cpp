// The time lookup against the plain walk (plain_walks.h): one byte at a time
// back to the time stamp, one record at a time forward. Both must give the
// same answer at every position of images of every shape.
#include "journey/time_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/journey/generated_images.h"
#include "tests/journey/plain_walks.h"

namespace vantora {

void PrintTo(const TimeLookup& x, std::ostream* os) {
  switch (x.kind) {
    case TimeLookup::Kind::Time:
      *os << "time " << x.time;
      break;
    case TimeLookup::Kind::Unknown:
      *os << "unknown";
      break;
    case TimeLookup::Kind::UnknownData:
      *os << "unknown data at " << x.pos << " byte " << static_cast<int>(x.byte);
      break;
  }
}

namespace {

using test::ImageMaker;
using test::PlainTimeAt;
using test::Shape;

//                           samples filler time odo event place end unknown noise
constexpr Shape kShapes[] = {
    {"mixed", 6, true, {{30, 6, 4, 4, 4, 4, 1, 1, 1}}, 40, 40, 20, true, false},
    {"dense records", 4, true, {{3, 1, 2, 8, 8, 8, 0, 0, 0}}, 2, 2, 6, true, false},
    {"samples and filler one by one",
     3,
     true,
     {{10, 10, 1, 0, 0, 0, 0, 0, 0}},
     1,
     1,
     0,
     false,
     false},
    {"noise", 4, true, {{0, 0, 0, 0, 0, 0, 0, 0, 1}}, 1, 1, 0, true, false},
    // One time stamp at the start: every lookup walks far.
    {"long walks", 12, false, {{40, 8, 0, 3, 3, 3, 0, 0, 0}}, 300, 60, 30, false, true},
    {"long filler", 12, false, {{2, 6, 0, 1, 1, 0, 0, 0, 0}}, 3, 5000, 0, false, true},
    {"dense records, one time stamp",
     12,
     false,
     {{2, 1, 0, 8, 8, 8, 0, 0, 0}},
     3,
     3,
     8,
     false,
     true},
    {"long place names", 12, false, {{4, 1, 1, 1, 1, 3, 0, 0, 0}}, 20, 20, 3000, true, false},
    // Records back to back, their values often record codes: a walk begun
    // at a wrong byte keeps reading them as records.
    {"shuffled records, one time stamp",
     12,
     false,
     {{0, 0, 0, 8, 8, 8, 0, 0, 0}},
     1,
     1,
     6,
     false,
     true},
    // Names longer than a stretch that the walk passes in one go.
    {"long names, one time stamp",
     12,
     false,
     {{6, 1, 0, 1, 1, 2, 0, 0, 0}},
     40,
     20,
     4000,
     false,
     true},
    {"rare unknown bytes and end markers",
     12,
     false,
     {{60, 8, 0, 2, 2, 2, 1, 1, 0}},
     500,
     100,
     10,
     false,
     true},
};

std::vector<std::uint32_t> EveryPosition() {
  std::vector<std::uint32_t> all(kImageSize + 2);
  std::iota(all.begin(), all.end(), 0u);
  return all;
}

// The plain walk is slow where time stamps are far apart: both ends of the
// image, where records are cut off, and an even spread between.
std::vector<std::uint32_t> EdgesAndSpread() {
  std::vector<std::uint32_t> some;
  for (std::uint32_t a = 0; a < 64; ++a) some.push_back(a);
  for (std::uint32_t a = 64; a < kImageSize - 64; a += 509) some.push_back(a);
  for (std::uint32_t a = kImageSize - 64; a < kImageSize + 2; ++a) some.push_back(a);
  return some;
}

const char* LanesName(TimeLanes lanes) {
  switch (lanes) {
    case TimeLanes::None:
      return "no lanes";
    case TimeLanes::Ssse3:
      return "SSSE3 lanes";
    case TimeLanes::Avx2:
      return "AVX2 lanes";
  }
  return "?";
}

#if defined(__x86_64__)
// Every x86-64 that runs the tests has SSSE3: a build that lost a form would
// otherwise pass on the plain walk alone.
TEST(TimeLookupTest, LongWalksGoInLanes) {
  EXPECT_GE(BestTimeLanes(), TimeLanes::Ssse3);
  EXPECT_EQ(BestTimeLanes() == TimeLanes::Avx2, __builtin_cpu_supports("avx2") != 0);
}
#endif

// Each form of the walk on its own, so that each stays within its time in the
// sanitizer build; a form this processor lacks is skipped.
class TimeLookupFormTest : public ::testing::TestWithParam<TimeLanes> {
 protected:
  void SetUp() override {
    if (GetParam() > BestTimeLanes()) GTEST_SKIP() << LanesName(GetParam()) << " not here";
  }
};

TEST_P(TimeLookupFormTest, AnswersAsThePlainWalkOnGeneratedImages) {
  const TimeLanes lanes = GetParam();
  std::map<TimeLookup::Kind, int> seen;
  for (const Shape& shape : kShapes) {
    for (int i = 0; i < shape.images; ++i) {
      const unsigned seed = 1000u * static_cast<unsigned>(&shape - kShapes) + i;
      ImageMaker maker(shape, seed);
      const Image image = maker.Make();
      std::vector<std::uint32_t> positions;
      if (shape.every_position) {
        positions = EveryPosition();
      } else {
        positions = EdgesAndSpread();
        for (int n = 0; n < 100; ++n) positions.push_back(maker.Below(kImageSize));
      }
      for (const std::uint32_t a : positions) {
        const TimeLookup expected = PlainTimeAt(image, a);
        ASSERT_EQ(LookUpTimeAt(image, a, lanes), expected)
            << LanesName(lanes) << ", " << shape.name << ", seed " << seed << ", position " << a;
        ++seen[expected.kind];
      }
    }
  }
  // The images reach every kind of answer, so none goes untested.
  EXPECT_GT(seen[TimeLookup::Kind::Time], 100000);
  EXPECT_GT(seen[TimeLookup::Kind::Unknown], 1000);
  EXPECT_GT(seen[TimeLookup::Kind::UnknownData], 1000);
}

// Fixed images whose answers a generator might seldom reach.
TEST_P(TimeLookupFormTest, AnswersAsThePlainWalkAtTheEdges) {
  const TimeLanes lanes = GetParam();
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> bytes;  // at, bytes
  };
  const Case cases[] = {
      {"filler only", {}},
      {"time stamp at 0, samples to the end",
       {{0, {rcTime, 0, 0, 1, 0}}, {5, std::vector<std::uint8_t>(kImageSize - 5, 7)}}},
      {"time stamp cut off at the end", {{kImageSize - 4, {rcTime, 1, 2, 3}}}},
      {"time stamp filling the end", {{kImageSize - 5, {rcTime, 1, 2, 3, 4}}}},
      {"time stamp, one sample at the last byte", {{kImageSize - 6, {rcTime, 0, 0, 0, 9, 5}}}},
      {"odometer cut off after a time stamp",
       {{kImageSize - 9, {rcTime, 0, 0, 0, 9, rcOdometer, 1, 2, 3}}}},
      {"event cut off after a time stamp", {{kImageSize - 6, {rcTime, 0, 0, 0, 9, rcEvent}}}},
      {"place name cut off", {{kImageSize - 9, {rcTime, 0, 0, 0, 9, rcPlace, 'a', 'b', 'c'}}}},
      {"place code last", {{kImageSize - 6, {rcTime, 0, 0, 0, 9, rcPlace}}}},
      {"empty place name", {{100, {rcTime, 0, 0, 0, 9, rcPlace, 0, 3, 4}}}},
      {"filler runs over word edges", {{3, {rcTime, 0, 0, 0, 9}}, {8 + 4093, {1, 2, rcFill, 3}}}},
      {"time counter wraps", {{10, {rcTime, 0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4}}}},
      {"unknown byte right after the time stamp", {{10, {rcTime, 0, 0, 0, 1, 0xFF, 2}}}},
      {"end marker after a sample run",
       {{10, {rcTime, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, rcEnd, 3}}}},
  };
  for (const Case& c : cases) {
    Image image;
    image.fill(rcFill);
    for (const auto& [at, bytes] : c.bytes)
      std::copy(bytes.begin(), bytes.end(), image.begin() + at);
    for (const std::uint32_t a : EdgesAndSpread()) {
      ASSERT_EQ(LookUpTimeAt(image, a, lanes), PlainTimeAt(image, a))
          << LanesName(lanes) << ", " << c.name << ", position " << a;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, TimeLookupFormTest,
                         ::testing::Values(TimeLanes::None, TimeLanes::Ssse3, TimeLanes::Avx2),
                         [](const ::testing::TestParamInfo<TimeLanes>& info) {
                           switch (info.param) {
                             case TimeLanes::None:
                               return "Plain";
                             case TimeLanes::Ssse3:
                               return "Ssse3";
                             case TimeLanes::Avx2:
                               return "Avx2";
                           }
                           return "Unknown";
                         });

}  // namespace
}  // namespace vantora
