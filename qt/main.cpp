// The program entry: one application, one main window, the message loop.
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>

#include "qt/application.h"
#include "qt/error_display.h"
#include "qt/form1_window.h"
#include "text/program_path.h"

int main(int argc, char** argv) {
  // Before the application takes its own options out of the command line: a
  // file named like one of them is still the file to open.
  auto first_argument = vantora::FirstArgument(argc, argv);
  if (const auto answer = vantora::CommandLineAnswer(first_argument)) {
    std::fputs(answer->c_str(), stdout);
    return 0;
  }
  std::unique_ptr<vantora::Application> app;
  try {
    app = vantora::StartApplication(argc, argv);
    const vantora::StartOptions options = vantora::StartOptionsFor(std::move(first_argument));
    vantora::Form1Window form(options);
    form.show();
    app->exec();
  } catch (const std::exception& error) {
    if (app) {
      vantora::ShowError(error);
    } else {
      std::fprintf(stderr, "vantora: %s\n", error.what());
    }
  }
  return 0;
}
