// The built-in background "Bitmap1" (600 x 400, 4 bits a pixel) decoded from
// its bytes in memory, as the window does once at start-up, against a fresh
// picture of its size written once: what any decoder into a new picture pays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "bench/bench_support.h"
#include "chart/bitmap_file.h"
#include "chart/kept_background.h"

namespace vantora::bench {
namespace {

void BM_Bitmap1Decode(benchmark::State& state) {
  std::ifstream in(VANTORA_BENCH_BITMAP1, std::ios::binary);
  const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  const std::optional<Bitmap> first = DecodeBitmap(file, ShownCrop());
  if (!first) return state.SkipWithError("Bitmap1 does not decode");
  const std::size_t pixels = first->pixels.size();
  TimeAgainstFloor(
      state,
      [&] {
        std::vector<std::uint32_t> picture(pixels, 0xFFFFFFFFu);
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
      },
      [&] {
        std::optional<Bitmap> b = DecodeBitmap(file, ShownCrop());
        benchmark::DoNotOptimize(b->pixels.data());
        benchmark::ClobberMemory();
      });
  state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_Bitmap1Decode)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->DisplayAggregatesOnly(true);

}  // namespace
}  // namespace vantora::bench
