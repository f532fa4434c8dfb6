// The runs of samples one walk over the image met, kept for the next walk over the same
// image: the global walk and the trip scan that follows it meet the same runs wherever
// both step from record to record alike, and the second then takes the figures instead of
// passing over the samples again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "journey/time_lookup.h"

namespace vantora {

// The run of samples from `q` on (SampleRun: where it ends, its sum and its largest
// sample) with its samples above the speed limit (over_limit.h), in one vectorised pass.
struct SampleRunFigures {
  SampleRun run;
  std::uint32_t over = 0;
};
namespace sample_runs_detail {
// What steps over a run added up, from where they began to `q`. Four words, returned in
// registers: the figures are put together inline at the caller, where a structure returned
// through memory would be read back before its parts were written.
struct Tally {
  std::uint32_t q;
  std::uint32_t sum = 0;
  std::uint32_t over = 0;
  std::uint32_t max = 0;
};
Tally MeasureSteps(const Image& image, std::uint32_t q);
}  // namespace sample_runs_detail

inline SampleRunFigures MeasureSampleRun(const Image& image, std::uint32_t q) {
  const sample_runs_detail::Tally t = sample_runs_detail::MeasureSteps(image, q);
  return {{t.q, t.sum, static_cast<std::uint8_t>(t.max)}, t.over};
}

class SampleRunMemo {
 public:
  struct Run {
    std::uint32_t begin = 0;
    SampleRun figures;
    std::uint32_t over = 0;  // its samples above the speed limit
  };

  void Clear() {
    runs_.clear();
    next_ = 0;
  }
  // Runs are kept in the order of their positions.
  void Keep(std::uint32_t begin, const SampleRun& figures, std::uint32_t over) {
    runs_.push_back({begin, figures, over});
  }
  // The run kept from `begin`, or null; asked in increasing order of positions.
  const Run* Find(std::uint32_t begin) {
    while (next_ < runs_.size() && runs_[next_].begin < begin) ++next_;
    return next_ < runs_.size() && runs_[next_].begin == begin ? &runs_[next_] : nullptr;
  }

 private:
  std::vector<Run> runs_;
  std::size_t next_ = 0;
};

}  // namespace vantora
