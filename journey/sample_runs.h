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
SampleRunFigures MeasureSampleRun(const Image& image, std::uint32_t q);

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
