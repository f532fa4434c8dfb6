// Starts two Win32 programs in turn, each until it reports its first painted
// window, and prints the median times side by side:
//   vantora_win32_startup_launcher RUNS -- PROGRAM [ARGS...] -- OTHER [ARGS...]
// With --idle before RUNS, each program runs until it first waits for input
// (WaitForInputIdle) and is then ended: so any program can be compared, Wine's
// own notepad among them.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/win32_first_paint.h"

namespace {

// A negative ms marks a run without a figure, which wmain drops; a peak_mib of 0 only means that
// the memory could not be read, and the time still counts.
struct Run {
  double ms = -1;
  double peak_mib = 0;
};

Run StartOnce(const std::vector<std::wstring>& command, const std::wstring& out, bool idle) {
  std::wstring line;
  for (const std::wstring& part : command) line += L"\"" + part + L"\" ";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // Without this, a program that writes no time would be credited with the previous run's.
  DeleteFileW(out.c_str());
  // Read before CreateProcessW, so that creating the process counts. The counter is shared by all
  // processes, so the child's reading can be subtracted: 5,000,000,000 here and 5,042,000,000 in
  // the file give 42 ms.
  const long long start = vantora::bench::CounterNs();
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return {};
  }
  Run run;
  if (idle) {
    if (WaitForInputIdle(process.hProcess, 30000) == 0) {
      run.ms = static_cast<double>(vantora::bench::CounterNs() - start) / 1e6;
      PROCESS_MEMORY_COUNTERS memory{};
      if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof(memory)))
        run.peak_mib = static_cast<double>(memory.PeakWorkingSetSize) / (1024.0 * 1024.0);
    }
    TerminateProcess(process.hProcess, 0);
    // TerminateProcess returns before the process is gone; waiting keeps it from running into the
    // next measurement.
    WaitForSingleObject(process.hProcess, 30000);
  } else if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);  // it did not finish: no figure
  } else {
    // The open handle still gives the peak of a process that has ended.
    PROCESS_MEMORY_COUNTERS memory{};
    if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof(memory)))
      run.peak_mib = static_cast<double>(memory.PeakWorkingSetSize) / (1024.0 * 1024.0);
    std::ifstream file(std::string(out.begin(), out.end()));
    long long painted = 0;
    // A missing or empty file fails the extraction and leaves ms at -1.
    if (file >> painted) run.ms = static_cast<double>(painted - start) / 1e6;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

// For an even count this is the upper of the two middle values: 3, 5, 8, 9 gives 8. No values give
// -1, which also keeps the ratio from being printed.
double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool idle = argc > 1 && std::wstring(argv[1]) == L"--idle";
  const int first = idle ? 2 : 1;
  if (argc < first + 4) {
    std::fprintf(stderr, "usage: [--idle] RUNS -- PROGRAM [ARGS...] -- OTHER [ARGS...]\n");
    return 2;
  }
  // _wtoi gives 0 for text that is no number, which becomes one run.
  const int runs = std::max(1, _wtoi(argv[first]));
  std::vector<std::vector<std::wstring>> programs;
  for (int i = first + 1; i < argc; ++i) {
    if (std::wstring(argv[i]) == L"--") {
      programs.emplace_back();
    } else if (!programs.empty()) {
      programs.back().push_back(argv[i]);
    }
  }
  // Each "--" opens a new command, so a third one is refused, even if it was meant as an argument
  // of a program.
  if (programs.size() != 2 || programs[0].empty() || programs[1].empty()) return 2;
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring out = std::wstring(folder) + L"vantora-first-paint.txt";
  // Set before the first start, because the children inherit this environment: CreateProcessW is
  // given no block of its own.
  SetEnvironmentVariableW(L"VANTORA_BENCH_OUT", out.c_str());

  std::vector<double> ms[2];
  std::vector<double> mib[2];
  for (int run = 0; run < runs; ++run) {
    // The programs alternate within each round, so a slow change in the machine's load falls on
    // both.
    for (int p = 0; p < 2; ++p) {
      const Run r = StartOnce(programs[static_cast<std::size_t>(p)], out, idle);
      if (r.ms < 0) continue;
      ms[p].push_back(r.ms);
      if (r.peak_mib > 0) mib[p].push_back(r.peak_mib);
    }
  }
  std::printf("%-40s %8s %10s %6s\n", "", "median", "peak MiB", "runs");
  for (int p = 0; p < 2; ++p) {
    const std::wstring& name = programs[static_cast<std::size_t>(p)][0];
    const std::wstring base = name.substr(name.find_last_of(L"\\/") + 1);
    if (mib[p].empty()) {
      std::printf("%-40ls %6.1f ms %10s %6zu\n", base.c_str(), Median(ms[p]), "-", ms[p].size());
    } else {
      std::printf("%-40ls %6.1f ms %10.1f %6zu\n", base.c_str(), Median(ms[p]), Median(mib[p]),
                  ms[p].size());
    }
  }
  // First program over second: 2.00 means that the first took twice as long.
  if (Median(ms[1]) > 0) std::printf("ratio %.2f\n", Median(ms[0]) / Median(ms[1]));
  return 0;
}
