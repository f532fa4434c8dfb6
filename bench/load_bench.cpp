// A successful load of a full recording, against the cheapest way to do the
// same file work: reading the file and passing over its bytes once, and
// writing a new file and renaming it over the dump, as the load does.
//   BM_Load            the whole load: read, marker, rotation, "torold", figures, trip list
//   BM_LoadProcessing  the load without its dump; processing_us is its time less
//                      reading the file alone, timed in the same run
//   BM_Dump            "torold" alone
//   BM_BatchJson       vantora-report --json's work for each of 100 recordings in one
//                      process, against reading each file and one pass over its bytes
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <numeric>
#include <string>

#include "bench/bench_support.h"
#include "journey/journey.h"
#include "journey/loader.h"
#include "journey/memory_view.h"
#include "journey/records.h"
#include "report/report.h"
#include "tools/recorder_sim.h"

namespace vantora::bench {
namespace {

Image& Buffer() {
  static Image buffer;
  return buffer;
}

// The file into memory, as the load reads it: one unbuffered read.
std::size_t ReadOnly(const char* file) {
  std::FILE* in = std::fopen(file, "rb");
  std::setvbuf(in, nullptr, _IONBF, 0);
  const std::size_t n = std::fread(Buffer().data(), 1, kImageSize, in);
  std::fclose(in);
  benchmark::DoNotOptimize(Buffer().data());
  return n;
}

// Reading the file and one pass over its bytes (a sum the compiler vectorises).
void ReadAndPass(const char* file) {
  const std::size_t n = ReadOnly(file);
  const std::uint32_t sum =
      std::accumulate(Buffer().begin(), Buffer().begin() + n, std::uint32_t{0});
  benchmark::DoNotOptimize(sum);
}

// A new file with the dump's bytes, renamed over the old one.
void WriteAndRename(const std::string& bytes) {
  const int fd = ::open("floor-dump.tmp", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (::write(fd, bytes.data(), bytes.size()) < 0) std::perror("write");
  ::close(fd);
  std::rename("floor-dump.tmp", "floor-dump");
}

std::string DumpBytes(const Image& image) {
  std::string bytes;
  for (const std::uint8_t b : image) {
    if (b == 0x0A) bytes += '\r';
    bytes += static_cast<char>(b);
  }
  return bytes;
}

class Loading {
 public:
  Loading() {
    const auto bytes = FullRecording();
    std::ofstream out("recording.mra", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    journey_.StartUp(std::nullopt);
    journey_.CommandLineFile = folder_.path() / "recording.mra";
  }

  void Load() {
    journey_.OpenFromCommandLine = true;
    journey_.Open1Click();
  }
  bool LoadsCleanly() {
    Load();
    return journey_.LastLoadRefreshed && view_.messages().empty();
  }

  Journey& journey() { return journey_; }
  std::size_t trips() const { return view_.items().size(); }

 private:
  TempFolder folder_;
  MemoryView view_;
  Journey journey_{view_};
};

void BM_Load(benchmark::State& state) {
  Loading loading;
  if (!loading.LoadsCleanly()) return state.SkipWithError("the recording does not load cleanly");
  const std::string dump = DumpBytes(loading.journey().DataImage);
  TimeAgainstFloor(
      state,
      [&] {
        ReadAndPass("recording.mra");
        WriteAndRename(dump);
      },
      [&] { loading.Load(); });
  state.counters["trips"] = static_cast<double>(loading.trips());
}
BENCHMARK(BM_Load)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->DisplayAggregatesOnly(true);

void BM_LoadProcessing(benchmark::State& state) {
  Loading loading;
  loading.journey().DumpFile.reset();
  if (!loading.LoadsCleanly()) return state.SkipWithError("the recording does not load cleanly");
  // Reading alone, between the timed runs: what the load's own work is measured from.
  using Clock = std::chrono::steady_clock;
  std::chrono::duration<double> read_total{};
  const double load = TimeAgainstFloor(
      state, [] { ReadAndPass("recording.mra"); }, [&] { loading.Load(); },
      [&] {
        const auto t0 = Clock::now();
        ReadOnly("recording.mra");
        read_total += Clock::now() - t0;
      });
  if (state.iterations() == 0) return;
  const double read = read_total.count() / static_cast<double>(state.iterations());
  state.counters["read_us"] = read * 1e6;
  state.counters["processing_us"] = (load - read) * 1e6;
}
BENCHMARK(BM_LoadProcessing)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->DisplayAggregatesOnly(true);

void BM_Dump(benchmark::State& state) {
  Loading loading;
  if (!loading.LoadsCleanly()) return state.SkipWithError("the recording does not load cleanly");
  const Image& image = loading.journey().DataImage;
  const std::string dump = DumpBytes(image);
  const std::filesystem::path name = "torold";
  TimeAgainstFloor(
      state, [&] { WriteAndRename(dump); },
      [&] {
        if (WriteDump(name, image) != DumpOutcome::Ok) state.SkipWithError("the dump failed");
      });
}
BENCHMARK(BM_Dump)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->DisplayAggregatesOnly(true);

void BM_BatchJson(benchmark::State& state) {
  TempFolder folder;
  // Recordings of a week to two months, as scripts/bench makes them with mkmra.
  std::vector<std::string> files;
  for (std::uint32_t seed = 1; seed <= 100; ++seed) {
    RecorderOptions options;
    options.seed = seed;
    options.days = 7 + static_cast<int>(seed % 40);
    const Recording rec = SimulateRecorder(options);
    files.push_back("r" + std::to_string(seed) + ".mra");
    std::ofstream(files.back(), std::ios::binary)
        .write(reinterpret_cast<const char*>(rec.bytes.data()),
               static_cast<std::streamsize>(rec.bytes.size()));
  }
  report::Options options;
  options.format = report::Options::Format::Json;
  report::Runner runner(options);
  std::FILE* null = std::fopen("/dev/null", "wb");
  report::JsonLines out;
  std::size_t lines = 0;
  const double per_run = TimeAgainstFloor(
      state,
      [&] {
        for (const std::string& file : files) ReadAndPass(file.c_str());
      },
      [&] {
        for (const std::string& file : files) {
          out.clear();
          report::AppendJson(out, runner.Run(file));
          lines += std::fwrite(out.view().data(), 1, out.size(), null) > 0;
        }
      });
  std::fclose(null);
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["us_a_file"] = per_run * 1e6 / static_cast<double>(files.size());
  benchmark::DoNotOptimize(lines);
}
BENCHMARK(BM_BatchJson)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->DisplayAggregatesOnly(true);

}  // namespace
}  // namespace vantora::bench
