#include "qt/start_options.h"

#include "text/program_path.h"

namespace vantora {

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
