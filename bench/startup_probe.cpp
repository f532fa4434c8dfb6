// The program's own start-up, as its entry point runs it, ended at the first
// painted main window.
#include <utility>

#include "bench/first_paint.h"
#include "qt/application.h"
#include "qt/form1_window.h"
#include "qt/start_options.h"

int main(int argc, char** argv) {
  auto first = vantora::FirstArgument(argc, argv);
  vantora::Application app(argc, argv);
  const vantora::WindowOptions options = vantora::StartOptionsFor(std::move(first));
  vantora::Form1Window form(options);
  vantora::bench::QuitAfterFirstPaint(form);
  form.show();
  return app.exec();
}
