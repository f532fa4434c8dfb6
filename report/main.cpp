// vantora-report: the window's start-up and load for each FILE, printed.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "report/report.h"

int main(int argc, char** argv) {
  using namespace vantora::report;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = ParseArguments(args, error);
  if (!options) {
    std::cerr << "vantora-report: " << error << "\n" << kUsage;
    return 2;
  }
  std::ios::sync_with_stdio(false);
  if (options->format == Options::Format::Csv) std::cout << CsvHeader();
  int status = 0;
  for (const auto& file : options->files) {
    const FileReport r = Run(file, *options);
    for (const auto& m : r.messages) std::cerr << m.caption.Utf8() << ": " << m.text.Utf8() << "\n";
    switch (options->format) {
      case Options::Format::Json:
        std::cout << Json(r);
        break;
      case Options::Format::Csv:
        std::cout << Csv(r);
        break;
      case Options::Format::Text:
        std::cout << Human(r);
        break;
    }
    if (!r.loaded) status = 1;
  }
  std::cout.flush();
  return std::cout ? status : 1;
}
