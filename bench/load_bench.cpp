// A successful load of a full recording, against the file input and output
// that no load can avoid.
#include <array>
#include <cstdio>
#include <fstream>

#include "bench/bench_support.h"
#include "journey/journey.h"
#include "journey/memory_view.h"
#include "journey/records.h"

namespace vantora::bench {
namespace {

// Read the file and write 64 KiB, both byte by byte through the C stream.
void ReadAndWriteBytes(const char* file, const char* dump) {
  static std::array<std::uint8_t, kImageSize> buffer;
  std::FILE* in = std::fopen(file, "rb");
  std::size_t n = 0;
  int c = 0;
  while (n < buffer.size() && (c = std::getc(in)) != EOF)
    buffer[n++] = static_cast<std::uint8_t>(c);
  std::fclose(in);
  std::FILE* out = std::fopen(dump, "wb");
  for (const std::uint8_t b : buffer) std::putc(b, out);
  std::fclose(out);
  benchmark::DoNotOptimize(buffer.data());
}

void BM_Load(benchmark::State& state) {
  TempFolder folder;
  const auto bytes = FullRecording();
  {
    std::ofstream out("recording.mra", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  MemoryView view;
  Journey journey(view);
  journey.StartUp(std::nullopt);
  journey.CommandLineFile = folder.path() / "recording.mra";
  const auto load = [&] {
    journey.OpenFromCommandLine = true;
    journey.Open1Click();
  };
  load();
  if (!journey.LastLoadRefreshed || !view.messages().empty()) {
    state.SkipWithError("the recording does not load cleanly");
    return;
  }
  TimeAgainstFloor(
      state, [] { ReadAndWriteBytes("recording.mra", "floor-dump"); }, load);
  state.counters["trips"] = static_cast<double>(view.items().size());
}
BENCHMARK(BM_Load)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->DisplayAggregatesOnly(true);

}  // namespace
}  // namespace vantora::bench
