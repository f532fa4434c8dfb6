// vantora-report's command line.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "report/report.h"

namespace vantora::report {

// How a command line that runs no report ends: --help, --version or a usage error.
struct Exit {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// The arguments after the program's name, UTF-8.
std::variant<Options, Exit> ParseArguments(const std::vector<std::string>& args);

}  // namespace vantora::report
