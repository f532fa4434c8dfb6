// The program's own start-up, as its entry point runs it, ended at the first
// painted main window.
#include "qt/application.h"
#include "qt/start_options.h"
#include "qt/tform1.h"
#include "bench/first_paint.h"

int main(int argc, char** argv) {
  vantora::Application app(argc, argv);
  const vantora::StartOptions options = vantora::StartOptionsFromCommandLine(argc, argv);
  vantora::TForm1 form(options);
  vantora::bench::QuitAfterFirstPaint(form);
  form.show();
  return app.exec();
}
