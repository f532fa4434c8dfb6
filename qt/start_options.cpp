#include "qt/start_options.h"

#include "text/program_path.h"

#ifdef _WIN32
#include <shellapi.h>
#include <windows.h>
#endif

namespace vantora {

std::optional<std::filesystem::path> FirstArgument(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  // The wide command line keeps every character of the name.
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::optional<std::filesystem::path> first;
  if (args != nullptr && count > 1) first = std::filesystem::path(args[1]);
  if (args != nullptr) LocalFree(args);
  return first;
#else
  if (argc > 1 && argv[1] != nullptr) return std::filesystem::path(argv[1]);
  return std::nullopt;
#endif
}

WindowOptions StartOptionsFor(std::optional<std::filesystem::path> first_argument) {
  WindowOptions options;
  // From the system, as bytes: a folder whose name is not valid text is still found.
  if (const auto program = ProgramPath(); !program.empty()) {
    options.program_dir = program.parent_path();
  }
  options.first_argument = std::move(first_argument);
  return options;
}

}  // namespace vantora
