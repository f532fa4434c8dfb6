// The painter of the Linux build, from the chart module beside the program: the report
// loads Qt only when it draws a chart, and starts without it otherwise.
#include <dlfcn.h>

#include <cstdio>

#include "report/chart_render.h"
#include "report/report.h"
#include "text/program_path.h"
#include "text/text.h"

namespace vantora::report {

std::unique_ptr<ChartPainter> MakeChartPainter() {
  const auto program = ProgramPath();
  const auto module = program.parent_path() / kChartModuleName;
  // Never unloaded: Qt's statics live until the program ends.
  void* handle = program.empty() ? nullptr : dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  using Make = ChartPainter* (*)();
  const auto make = handle ? reinterpret_cast<Make>(dlsym(handle, kChartModuleEntry)) : nullptr;
  if (!make) {
    const char* why = dlerror();
    std::fprintf(stderr, "vantora-report: the chart module %s cannot be loaded: %s\n",
                 ValidUtf8(NameBytes(module)).c_str(), why ? why : "no program path");
    return nullptr;
  }
  return std::unique_ptr<ChartPainter>(make());
}

}  // namespace vantora::report
