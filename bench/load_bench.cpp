// A successful load of a full recording, against the file input and output
// that no load can avoid.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "bench/bench_support.h"
#include "journey/journey.h"
#include "journey/memory_view.h"
#include "journey/records.h"

namespace vantora::bench {
namespace {

// What no load can skip: read the file in one block, and write the image
// as the dump has it, a 0x0D before every 0x0A, in blocks between them.
void ReadAndWriteBlocks(const char* file, const char* dump) {
  static Image buffer;
  std::FILE* in = std::fopen(file, "rb");
  const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
  std::fclose(in);
  std::FILE* out = std::fopen(dump, "wb");
  const std::uint8_t* from = buffer.data();
  const std::uint8_t* const end = buffer.data() + n;
  while (from < end) {
    const auto* lf = static_cast<const std::uint8_t*>(std::memchr(from, 0x0A, end - from));
    const std::uint8_t* const upto = lf != nullptr ? lf : end;
    std::fwrite(from, 1, upto - from, out);
    if (lf == nullptr) break;
    std::fputs("\r\n", out);
    from = lf + 1;
  }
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
      state, [] { ReadAndWriteBlocks("recording.mra", "floor-dump"); }, load);
  state.counters["trips"] = static_cast<double>(view.items().size());
}
BENCHMARK(BM_Load)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->DisplayAggregatesOnly(true);

}  // namespace
}  // namespace vantora::bench
