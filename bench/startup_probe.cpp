// The program's own start-up, as its entry point runs it, ended at the first
// painted main window, or with --until-chart at the first paint of the chart
// with a picture in it (after the first timer tick's redraw).
#include <QLabel>
#include <string_view>
#include <utility>

#include "bench/first_paint.h"
#include "qt/application.h"
#include "qt/form1_window.h"
#include "text/program_path.h"

int main(int argc, char** argv) {
  const bool until_chart = argc > 1 && std::string_view(argv[1]) == "--until-chart";
  if (until_chart) {
    argv[1] = argv[0];
    ++argv;
    --argc;
  }
  auto first = vantora::FirstArgument(argc, argv);
  vantora::Application app(argc, argv);
  const vantora::StartOptions options = vantora::StartOptionsFor(std::move(first));
  vantora::Form1Window form(options);
  if (until_chart) {
    vantora::bench::QuitAfterPaintOnce(
        *form.Graph, [](QWidget& graph) { return !static_cast<QLabel&>(graph).pixmap().isNull(); });
  } else {
    vantora::bench::QuitAfterFirstPaint(form);
  }
  form.show();
  return app.exec();
}
