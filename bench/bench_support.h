// What the benchmarks share: a folder of their own, the sample recording, and
// the timing of a piece of work against its floor in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

namespace vantora::bench {

// A fresh temporary folder, made the working directory for as long as it
// lives (a load writes "torold" there); removed at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_, old_cwd_;
};

// A full 64 KiB recording of a few weeks of driving, wrapped around the ring.
std::vector<std::uint8_t> FullRecording();

// Times `work` and `floor` in every iteration, in alternating order so that
// neither always runs with warm caches. The benchmark's time is the work's
// (register it with UseManualTime); the counters give the floor's time per
// iteration and the work's ratio to it, so that the figure means the same on
// a slow or busy machine.
// `prepare`, untimed, runs before each iteration (a new screen to draw).
// Returns the work's mean time per iteration, in seconds.
template <class Floor, class Work, class Prepare>
double TimeAgainstFloor(benchmark::State& state, Floor&& floor, Work&& work, Prepare&& prepare) {
  using Clock = std::chrono::steady_clock;
  std::chrono::duration<double> floor_total{}, work_total{};
  bool floor_first = true;
  for (auto _ : state) {
    prepare();
    std::chrono::duration<double> floor_time{}, work_time{};
    if (floor_first) {
      const auto t0 = Clock::now();
      floor();
      const auto t1 = Clock::now();
      work();
      const auto t2 = Clock::now();
      floor_time = t1 - t0;
      work_time = t2 - t1;
    } else {
      const auto t0 = Clock::now();
      work();
      const auto t1 = Clock::now();
      floor();
      const auto t2 = Clock::now();
      work_time = t1 - t0;
      floor_time = t2 - t1;
    }
    floor_first = !floor_first;
    floor_total += floor_time;
    work_total += work_time;
    state.SetIterationTime(work_time.count());
  }
  state.counters["floor_us"] =
      benchmark::Counter(floor_total.count() * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = work_total.count() / floor_total.count();
  return state.iterations() == 0 ? 0.0
                                 : work_total.count() / static_cast<double>(state.iterations());
}

template <class Floor, class Work>
double TimeAgainstFloor(benchmark::State& state, Floor&& floor, Work&& work) {
  return TimeAgainstFloor(state, floor, work, [] {});
}

}  // namespace vantora::bench
