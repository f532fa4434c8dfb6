// Images of every shape for the comparisons with the plain walks: pieces of
// the stream drawn at random by the odds of a Shape, the last one cut off by
// the image's end.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "journey/records.h"

namespace vantora::test {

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

}  // namespace vantora::test
