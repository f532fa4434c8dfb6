// The time of the sample at a position of the image: the nearest time stamp
// at or before it, plus one second for every sample the recorder wrote
// between the two.
#pragma once

#include <cstdint>

#include "journey/records.h"
#include "journey/time_text.h"

namespace vantora {

struct TimeLookup {
  enum class Kind {
    Time,         // `time` holds the answer (0 is itself an unknown time)
    Unknown,      // no time stamp, a cut-off record, the end marker or the image's end
    UnknownData,  // a byte that is no record code at `pos`
  };
  Kind kind = Kind::Unknown;
  PackedTime time = 0;
  std::uint32_t pos = 0;
  std::uint8_t byte = 0;

  static constexpr TimeLookup Found(PackedTime t) { return {Kind::Time, t, 0, 0}; }
  static constexpr TimeLookup DataAt(std::uint32_t q, std::uint8_t b) {
    return {Kind::UnknownData, 0, q, b};
  }

  friend bool operator==(const TimeLookup&, const TimeLookup&) = default;
};

// How a long walk goes over 32 stretches of the image at once: in 32-byte
// registers (AVX2), in two halves of 16-byte ones (SSSE3), or not at all, one
// record after another.
enum class TimeLanes : std::uint8_t { None, Ssse3, Avx2 };
// The best this processor and build offer.
TimeLanes BestTimeLanes();

// Searches back from `a` for a 0xF1 byte, reads the time after it and walks
// forward from there record by record, counting samples, up to the first
// sample at or after `a`; a long walk in the best lanes, with the same answer.
TimeLookup LookUpTimeAt(const Image& image, std::uint32_t a);
// The same in lanes no better than `with`, so that tests reach every form.
TimeLookup LookUpTimeAt(const Image& image, std::uint32_t a, TimeLanes with);

// The first position from `q` on whose byte is not filler, or kImageSize: a
// run of filler passed eight bytes at a time.
std::uint32_t SkipFiller(const Image& image, std::uint32_t q);
// A run of samples: where it ends (the first position that is not a sample,
// or kImageSize), the sum and the largest of its samples.
struct SampleRun {
  std::uint32_t end = 0;
  std::uint32_t sum = 0;
  std::uint8_t max = 0;
};

}  // namespace vantora
