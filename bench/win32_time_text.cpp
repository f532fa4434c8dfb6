// TimeTextAt in the Windows build, where Google Benchmark is not built: the
// cases of bench/time_text_images.h timed against the same floor, alternating
// in every iteration as TimeAgainstFloor does, medians of 9 repetitions. The
// walk in the lanes the program takes here, and beside it in the 16-byte lanes
// and plainly.
//   vantora_win32_time_text [ITERATIONS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/time_text_images.h"
#include "journey/journey.h"
#include "journey/memory_view.h"
#include "journey/time_lookup.h"

namespace {

using vantora::Image;
using vantora::kImageSize;
using vantora::TimeLanes;
using Clock = std::chrono::steady_clock;

struct Figures {
  double work_us = 0;
  double floor_us = 0;
};

// Needs at least one value; the nine repetitions make it the fifth smallest.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Times work and the floor back to back in each iteration and returns the median of each over the
// repetitions, in microseconds per call.
template <class Work>
Figures TimeAgainstFloor(const Image& image, int iterations, Work&& work) {
  std::vector<double> work_us, floor_us, ratios;
  // Volatile, so that the compiler cannot drop the floor's calls as unused.
  volatile std::uint32_t sink = 0;
  for (int repetition = 0; repetition < 9; ++repetition) {
    std::chrono::duration<double> work_total{}, floor_total{};
    for (int i = 0; i < iterations; ++i) {
      // The order swaps every iteration, so neither side always runs on caches the other has just
      // warmed.
      const bool floor_first = i % 2 == 0;
      const auto t0 = Clock::now();
      if (floor_first) {
        sink = sink + vantora::bench::SearchBackAndCount(image, kImageSize - 1);
      } else {
        work();
      }
      const auto t1 = Clock::now();
      if (floor_first) {
        work();
      } else {
        sink = sink + vantora::bench::SearchBackAndCount(image, kImageSize - 1);
      }
      const auto t2 = Clock::now();
      // With the floor first, t0 to t1 is the floor and t1 to t2 the work; on odd iterations it is
      // the other way round.
      work_total += floor_first ? t2 - t1 : t1 - t0;
      floor_total += floor_first ? t1 - t0 : t2 - t1;
    }
    // Seconds in total to microseconds per call: 0.05 s over 2000 iterations is 25 us.
    work_us.push_back(work_total.count() * 1e6 / iterations);
    floor_us.push_back(floor_total.count() * 1e6 / iterations);
  }
  return {Median(work_us), Median(floor_us)};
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

}  // namespace

int main(int argc, char** argv) {
  // Text that is no number reads as 0 and becomes 1, which keeps the division by iterations valid.
  const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  std::printf("TimeTextAt of the image's last byte, the only time stamp at its start (%s);\n",
              LanesName(vantora::BestTimeLanes()));
  std::printf("medians of 9 repetitions of %d iterations, alternating with the floor\n",
              iterations);
  std::printf("%-16s %10s %10s %7s %12s %7s %12s %7s\n", "case", "lookup", "floor", "ratio",
              "SSSE3 lanes", "ratio", "plain walk", "ratio");
  int status = 0;
  for (const vantora::bench::TimeTextCase& c : vantora::bench::kTimeTextCases) {
    vantora::MemoryView view;
    vantora::Journey journey(view);
    journey.StartUp(std::nullopt);
    Image& image = journey.DataImage;
    // Filled after StartUp, so that the case's bytes are the ones looked up; the stamp comes after
    // that, as the fill would overwrite it.
    c.make(image);
    if (!vantora::bench::PlaceStampAndSample(image)) {
      std::printf("%-16s the floor counts wrong\n", c.name);
      status = 1;
      continue;
    }
    // The lambdas store their answers outside, so that they can be checked once the timing is
    // over.
    const char* text = nullptr;
    const Figures lookup =
        TimeAgainstFloor(image, iterations, [&] { text = journey.TimeTextAt(kImageSize - 1); });
    vantora::TimeLookup ssse3_answer, plain_answer;
    const Figures ssse3 = TimeAgainstFloor(image, iterations, [&] {
      ssse3_answer = vantora::LookUpTimeAt(image, kImageSize - 1, TimeLanes::Ssse3);
    });
    const Figures plain = TimeAgainstFloor(image, iterations, [&] {
      plain_answer = vantora::LookUpTimeAt(image, kImageSize - 1, TimeLanes::None);
    });
    // One bad answer among the three drops the whole row and makes the exit status 1, but the
    // remaining cases still run.
    if (!view.messages().empty() || text == nullptr || text[0] == '[' ||
        ssse3_answer.kind != vantora::TimeLookup::Kind::Time ||
        plain_answer.kind != vantora::TimeLookup::Kind::Time) {
      std::printf("%-16s the walk found no time\n", c.name);
      status = 1;
      continue;
    }
    // Each ratio uses the floor timed alongside that very walk, while only the first floor is
    // printed. The SSSE3 and plain ratios can therefore differ a little from their times divided
    // by the floor column.
    std::printf("%-16s %7.2f us %7.2f us %7.2f %9.2f us %7.2f %9.2f us %7.2f\n", c.name,
                lookup.work_us, lookup.floor_us, lookup.work_us / lookup.floor_us, ssse3.work_us,
                ssse3.work_us / ssse3.floor_us, plain.work_us, plain.work_us / plain.floor_us);
  }
  return status;
}
