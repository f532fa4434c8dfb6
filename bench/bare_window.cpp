// The yardstick for the start-up figures: a bare Qt main window, shown and
// painted once.
#include <QApplication>
#include <QMainWindow>

#include "bench/first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  vantora::bench::QuitAfterFirstPaint(window);
  window.show();
  return app.exec();
}
