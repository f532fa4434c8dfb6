// TimeTextAt where it costs most (bench/time_text_images.h), against memrchr
// and one vectorised pass.
#include <string>
#include <utility>

#include "bench/bench_support.h"
#include "bench/time_text_images.h"
#include "journey/journey.h"
#include "journey/memory_view.h"
#include "journey/records.h"
#include "journey/time_lookup.h"

namespace vantora::bench {
namespace {

// The case's bytes go into the journey's own DataImage, and only after StartUp, so the lookup
// reads them whatever StartUp left there.
void BM_TimeTextAt(benchmark::State& state, void (*make)(Image&)) {
  MemoryView view;
  Journey journey(view);
  journey.StartUp(std::nullopt);
  auto& image = journey.DataImage;
  make(image);
  // Has to follow make: it turns each other 0xF1 the case produced into 30, which would otherwise
  // stop the back search early. A ratio against a floor that counts wrong would mean nothing, so
  // the case is skipped.
  if (!PlaceStampAndSample(image)) {
    state.SkipWithError("the floor counts wrong");
    return;
  }
  const std::uint32_t last = kImageSize - 1;
  const char* text = nullptr;
  const double seconds = TimeAgainstFloor(
      state, [&] { benchmark::DoNotOptimize(SearchBackAndCount(image, last)); },
      [&] {
        text = journey.TimeTextAt(last);
        benchmark::DoNotOptimize(text);
      });
  if (!view.messages().empty()) state.SkipWithError("the walk met unknown data");
  // Checked outside the timed work, on the answer of the last call; a text that begins with '['
  // counts as no time.
  if (text == nullptr || text[0] == '[') state.SkipWithError("the walk found no time");
  state.counters["ns_per_byte"] = seconds * 1e9 / kImageSize;
}
// The lookup alone in the 16-byte lanes that processors without AVX2 take, so
// that a run here shows their figures too.
void BM_TimeLookupSsse3(benchmark::State& state, void (*make)(Image&)) {
  Image image;
  make(image);
  if (!PlaceStampAndSample(image)) {
    state.SkipWithError("the floor counts wrong");
    return;
  }
  const std::uint32_t last = kImageSize - 1;
  // Relies on TimeLanes being ordered by width: a processor with AVX2 passes too, and still runs
  // the 16-byte lanes because they are named in the call.
  if (BestTimeLanes() < TimeLanes::Ssse3) {
    state.SkipWithError("no SSSE3 here");
    return;
  }
  TimeLookup found;
  const double seconds = TimeAgainstFloor(
      state, [&] { benchmark::DoNotOptimize(SearchBackAndCount(image, last)); },
      [&] {
        found = LookUpTimeAt(image, last, TimeLanes::Ssse3);
        benchmark::DoNotOptimize(found);
      });
  if (found.kind != TimeLookup::Kind::Time) state.SkipWithError("the walk found no time");
  state.counters["ns_per_byte"] = seconds * 1e9 / kImageSize;
}

// The initialiser runs before main, so the benchmarks are registered by the time the library looks
// for them. Names join prefix and case, as in BM_TimeTextAt/Filler.
const bool registered = [] {
  for (const TimeTextCase& c : kTimeTextCases) {
    using Function = void (*)(benchmark::State&, void (*)(Image&));
    for (const auto& [prefix, function] :
         {std::pair<const char*, Function>{"BM_TimeTextAt/", BM_TimeTextAt},
          {"BM_TimeLookupSsse3/", BM_TimeLookupSsse3}}) {
      benchmark::RegisterBenchmark((std::string(prefix) + c.name).c_str(), function, c.make)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond)
          ->Repetitions(9)
          ->DisplayAggregatesOnly(true);
    }
  }
  return true;
}();

}  // namespace
}  // namespace vantora::bench
