// Times programs from process start to the moment they report their first
// painted window, in alternation, and compares the medians and the peak
// resident sizes of the first with those of the second.
//
//   vantora_startup_launcher [--no-targets] RUNS -- PROGRAM [ARGS...] -- YARDSTICK [ARGS...]
//
// --no-targets: two stages of one program, compared without the targets.
// Each program prints the monotonic clock in nanoseconds at its first paint
// and exits; its peak resident size comes from wait4.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Run {
  double ms;
  double rss_mib;
};

long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

std::optional<Run> Launch(const std::vector<std::string>& command) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  std::vector<char*> argv;
  for (const auto& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const long long start = MonotonicNs();
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[256];
  pollfd fd{out[0], POLLIN, 0};
  // A program that never paints is stopped after half a minute.
  while (poll(&fd, 1, 30000) > 0) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  char* end = nullptr;
  const long long painted = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str()) return std::nullopt;
  return Run{(painted - start) / 1e6, usage.ru_maxrss / 1024.0};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  const bool targets = !(argc > 1 && std::string(argv[1]) == "--no-targets");
  if (!targets) {
    argv[1] = argv[0];
    ++argv;
    --argc;
  }
  if (argc < 5 || std::string(argv[2]) != "--") {
    std::fprintf(stderr,
                 "usage: vantora_startup_launcher [--no-targets] RUNS -- PROGRAM [ARGS...] -- "
                 "YARDSTICK [ARGS...]\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  std::vector<std::vector<std::string>> commands(1);
  for (int i = 3; i < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      commands.emplace_back();
    } else {
      commands.back().emplace_back(argv[i]);
    }
  }
  if (commands.size() != 2 || commands[0].empty() || commands[1].empty()) {
    std::fprintf(stderr, "vantora_startup_launcher: two commands expected\n");
    return 2;
  }

  std::vector<double> ms[2], rss[2];
  for (int warm = 0; warm < 2; ++warm) {  // fill the page cache first
    for (const auto& command : commands) Launch(command);
  }
  for (int i = 0; i < runs; ++i) {
    for (int k = 0; k < 2; ++k) {
      const int which = (i % 2 == 0) ? k : 1 - k;
      const auto run = Launch(commands[which]);
      if (!run) {
        std::fprintf(stderr, "vantora_startup_launcher: %s reported no paint\n",
                     commands[which][0].c_str());
        return 1;
      }
      ms[which].push_back(run->ms);
      rss[which].push_back(run->rss_mib);
    }
  }
  const double t0 = Median(ms[0]), t1 = Median(ms[1]);
  const double m0 = *std::max_element(rss[0].begin(), rss[0].end());
  const double m1 = *std::max_element(rss[1].begin(), rss[1].end());
  const std::string a = BaseName(commands[0][0]), b = BaseName(commands[1][0]);
  std::printf("  %-24s median %7.1f ms   peak resident %6.1f MiB\n", a.c_str(), t0, m0);
  std::printf("  %-24s median %7.1f ms   peak resident %6.1f MiB\n", b.c_str(), t1, m1);
  if (targets) {
    std::printf("  ratio: time %.2f (target <= 1.20), memory %.2f (target <= 1.15), %d runs each\n",
                t0 / t1, m0 / m1, runs);
  } else {
    std::printf("  ratio: time %.2f, memory %.2f, %d runs each\n", t0 / t1, m0 / m1, runs);
  }
  return 0;
}
