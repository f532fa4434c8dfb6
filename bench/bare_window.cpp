// The yardstick for the start-up figures: a main window of Vantora's size
// with one label, shown and painted once. Any text sets up the fonts
// (fontconfig, FreeType), which a window without one never does; that much
// every window with a word on it pays.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "bench/first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(637, 572);
  QLabel label(QStringLiteral("Ismeretlen időpont  ->  0 km/h"), &window);
  label.setGeometry(10, 10, 200, 13);
  vantora::bench::QuitAfterFirstPaint(window);
  window.show();
  return app.exec();
}
