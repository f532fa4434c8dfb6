#include "text/program_path.h"

#include <cstdlib>
#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The C runtime's own splitting of the wide command line, which it runs
// itself before a wide entry point and is called here otherwise.
extern "C" {
struct VantoraStartupInfo {
  int new_mode;
};
int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expand_wildcards,
                   VantoraStartupInfo* info);
}
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantora {

FileName ProgramPath() {
#ifdef _WIN32
  // The longest name the system has is 32,767 characters; a buffer that was too small
  // comes back full.
  std::wstring name(MAX_PATH, L'\0');
  while (true) {
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) {
      name.resize(n);
      return FileName(name);
    }
    if (name.size() > 32768) return {};
    name.resize(name.size() * 2);
  }
#else
  std::string name(256, '\0');
  while (true) {
    const ssize_t n = ::readlink("/proc/self/exe", name.data(), name.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < name.size()) {
      name.resize(static_cast<std::size_t>(n));
      break;
    }
    if (name.size() > (std::size_t{1} << 20)) return {};
    name.resize(name.size() * 2);
  }
  // The system names a deleted file "<name> (deleted)", and a file put in the program's
  // place since it started is another program: only a name of the running file counts.
  struct stat named {};
  struct stat running {};
  if (::stat(name.c_str(), &named) != 0 || ::stat("/proc/self/exe", &running) != 0 ||
      named.st_dev != running.st_dev || named.st_ino != running.st_ino) {
    return {};
  }
  return FileName(name);
#endif
}

std::vector<FileName> ProgramArguments(int argc, char** argv) {
  std::vector<FileName> args;
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int count = __argc;
  wchar_t** wide = __wargv;
  if (wide == nullptr) {
    wchar_t** env = nullptr;
    VantoraStartupInfo info{0};
    if (__wgetmainargs(&count, &wide, &env, 0, &info) < 0 || wide == nullptr) return args;
  }
  for (int i = 1; i < count && wide[i] != nullptr; ++i) args.emplace_back(wide[i]);
#else
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) args.emplace_back(argv[i]);
#endif
  return args;
}

std::optional<FileName> FirstArgument(int argc, char** argv) {
  auto args = ProgramArguments(argc, argv);
  if (args.empty()) return std::nullopt;
  return std::move(args.front());
}

}  // namespace vantora
