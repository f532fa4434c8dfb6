// The time lookup against the plain walk it replaces: one byte at a time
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

TimeLookup PlainWalk(const Image& image, std::uint32_t a) {
  const TimeLookup unknown;
  if (a >= kImageSize) return unknown;
  std::uint32_t p = a;
  while (image[p] != rcTime) {
    if (p == 0) return unknown;
    --p;
  }
  if (!HasValue32(p)) return unknown;
  PackedTime t = ReadValue32(image, p);
  std::uint32_t q = p;
  while (q < kImageSize) {
    const std::uint8_t b = image[q];
    if (IsSample(b)) {
      if (q >= a) return TimeLookup::Found(t);
      ++t;
      ++q;
      continue;
    }
    if (b == rcEnd) return unknown;
    if (IsUnknown(b)) {
      return TimeLookup::DataAt(q, b);
    }
    q = SkipRecord(image, q);
  }
  return unknown;
}

// How an image is made: the odds of each piece and how long its runs are.
struct Shape {
  const char* name;
  int images;
  // Every position of each image, or a sample of them.
  bool every_position;
  // Relative odds of: samples, filler, time stamp, odometer, event, place,
  // end marker, unknown byte, one random byte.
  std::array<int, 9> odds;
  int max_sample_run;
  int max_filler_run;
  int max_place_name;
  // Whether record values and names may hold 0xF1, which the search back
  // stops at as if it were a time stamp.
  bool values_hold_f1;
  // A time stamp within the first 20 bytes, before everything else.
  bool time_stamp_first;
};

enum Piece { kSamples, kFiller, kTime, kOdometer, kEvent, kPlace, kEnd, kUnknownByte, kNoise };

class ImageMaker {
 public:
  ImageMaker(const Shape& shape, unsigned seed) : shape_(shape), rng_(seed) {}

  Image Make() {
    Image image;
    out_.clear();
    if (shape_.time_stamp_first) {
      out_.insert(out_.end(), Below(16), rcFill);
      Record(rcTime, 4);
    }
    std::discrete_distribution<int> pick(shape_.odds.begin(), shape_.odds.end());
    // Past the image's end, so that the last piece is cut off where it falls.
    while (out_.size() < kImageSize + 64) {
      switch (pick(rng_)) {
        case kSamples:
          for (int n = 1 + Below(shape_.max_sample_run); n > 0; --n) {
            out_.push_back(static_cast<std::uint8_t>(Below(kMaxSample + 1)));
          }
          break;
        case kFiller:
          out_.insert(out_.end(), 1 + Below(shape_.max_filler_run), rcFill);
          break;
        case kTime:
          Record(rcTime, 4);
          break;
        case kOdometer:
          Record(rcOdometer, 4);
          break;
        case kEvent:
          Record(rcEvent, 1);
          break;
        case kPlace:
          out_.push_back(rcPlace);
          for (int n = Below(shape_.max_place_name + 1); n > 0; --n) out_.push_back(NameByte());
          out_.push_back(0);
          break;
        case kEnd:
          out_.insert(out_.end(), 4, rcEnd);
          break;
        case kUnknownByte: {
          static constexpr std::uint8_t kUnknown[] = {0xEF, 0xF5, 0xF8, 0xFB, 0xFD, 0xFF};
          out_.push_back(kUnknown[Below(std::size(kUnknown))]);
          break;
        }
        default:
          out_.push_back(static_cast<std::uint8_t>(Below(256)));
          break;
      }
    }
    std::copy_n(out_.begin(), kImageSize, image.begin());
    return image;
  }

  int Below(std::size_t n) { return static_cast<int>(rng_() % n); }

 private:
  void Record(std::uint8_t code, int value_bytes) {
    out_.push_back(code);
    for (int i = 0; i < value_bytes; ++i) out_.push_back(ValueByte());
  }

  // Mostly small values, often record codes, so that the walk's skipping
  // matters: a code byte read as a code would lead it astray.
  std::uint8_t ValueByte() {
    for (;;) {
      const std::uint8_t b = Below(3) == 0 ? static_cast<std::uint8_t>(0xEF + Below(17))
                                           : static_cast<std::uint8_t>(Below(256));
      if (b != rcTime || shape_.values_hold_f1) return b;
    }
  }
  std::uint8_t NameByte() {
    for (;;) {
      const std::uint8_t b = ValueByte();
      if (b != 0) return b;
    }
  }

  const Shape& shape_;
  std::mt19937 rng_;
  std::vector<std::uint8_t> out_;
};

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

TEST(TimeLookupTest, AnswersAsThePlainWalkOnGeneratedImages) {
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
        const TimeLookup expected = PlainWalk(image, a);
        ASSERT_EQ(LookUpTimeAt(image, a), expected)
            << shape.name << ", seed " << seed << ", position " << a;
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
TEST(TimeLookupTest, AnswersAsThePlainWalkAtTheEdges) {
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
      ASSERT_EQ(LookUpTimeAt(image, a), PlainWalk(image, a)) << c.name << ", position " << a;
    }
  }
}

}  // namespace
}  // namespace vantora
