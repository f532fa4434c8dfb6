/*
 * Puts a benchmark in a scratch directory of its own and builds the recording it loads from fixed
 * options.
 */
#include "bench/bench_support.h"

#include <random>
#include <string>

#include "tools/recorder_sim.h"

namespace vantora::bench {

TempFolder::TempFolder() {
  dir_ = std::filesystem::temp_directory_path() /
         ("vantora-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir_);
  old_cwd_ = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
}

TempFolder::~TempFolder() {
  // Errors go to ec, since a throw from this destructor would end the program; the old directory
  // is restored before the folder is deleted.
  std::error_code ec;
  std::filesystem::current_path(old_cwd_, ec);
  std::filesystem::remove_all(dir_, ec);
}

std::vector<std::uint8_t> FullRecording() {
  RecorderOptions options;
  options.seed = 7;
  options.days = 60;  // more than the ring holds, so that it wraps
  return SimulateRecorder(options).bytes;
}

}  // namespace vantora::bench
