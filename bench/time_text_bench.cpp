// TimeTextAt at its worst: the sample at the end of the image, the only time
// stamp at its start, so that it searches back over the whole image and walks
// forward over it again.
#include "bench/bench_support.h"
#include "journey/journey.h"
#include "journey/memory_view.h"
#include "journey/records.h"

namespace vantora::bench {
namespace {

// One plain pass over the image: the search back for a time stamp.
std::uint32_t SearchBack(const Image& image, std::uint32_t from) {
  std::uint32_t p = from;
  while (p > 0 && image[p] != rcTime) --p;
  return p;
}

void BM_TimeTextAtWorst(benchmark::State& state) {
  MemoryView view;
  Journey journey(view);
  journey.StartUp(std::nullopt);
  auto& image = journey.DataImage;
  image.fill(30);
  image[0] = image[1] = image[2] = image[3] = rcEnd;
  image[4] = rcTime;
  image[5] = image[6] = image[7] = 0;
  image[8] = 1;
  // Mostly samples with a little of everything the walk steps over.
  for (std::uint32_t p = 100; p + 16 < kImageSize; p += 97) {
    image[p] = rcFill;
    image[p + 1] = rcEvent;
    image[p + 2] = 0;
    image[p + 3] = rcOdometer;
    image[p + 4] = image[p + 5] = image[p + 6] = image[p + 7] = 1;
    image[p + 8] = rcPlace;
    image[p + 9] = 'A';
    image[p + 10] = 0;
  }
  const std::uint32_t last = kImageSize - 1;
  // Nothing else may stop the back search.
  for (std::uint32_t p = 5; p < kImageSize; ++p) {
    if (image[p] == rcTime) image[p] = 30;
  }
  const char* text = nullptr;
  const double seconds = TimeAgainstFloor(
      state, [&] { benchmark::DoNotOptimize(SearchBack(image, last)); },
      [&] {
        text = journey.TimeTextAt(last);
        benchmark::DoNotOptimize(text);
      });
  if (!view.messages().empty()) state.SkipWithError("the walk met unknown data");
  state.counters["ns_per_byte"] = seconds * 1e9 / kImageSize;
}
BENCHMARK(BM_TimeTextAtWorst)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->DisplayAggregatesOnly(true);

}  // namespace
}  // namespace vantora::bench
