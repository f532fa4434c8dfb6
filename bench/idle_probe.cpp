// The window at rest and under a stream of mouse moves: opens the program's
// window with the file given, lets the first chart redraw pass, then
//  - 10 s with nothing happening: chart redraws, paints and the CPU time used;
//  - 5 s of mouse moves with the left button held over the chart, one every
//    millisecond: chart redraws a second.
#include <sys/resource.h>

#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <utility>

#include "qt/application.h"
#include "qt/form1_window.h"
#include "text/program_path.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
         usage.ru_stime.tv_usec / 1e6;
}

// Counts the pictures that Graph is given and the paint events of the window.
class Watcher : public QObject {
 public:
  explicit Watcher(vantora::Form1Window& form) : form_(form) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      if (watched == form_.Graph) {
        const qint64 key = form_.Graph->pixmap().cacheKey();
        if (key != last_key_) ++redraws;
        last_key_ = key;
      }
    }
    return QObject::eventFilter(watched, event);
  }

  int redraws = 0;
  int paints = 0;

 private:
  vantora::Form1Window& form_;
  qint64 last_key_ = 0;
};

void After(int ms, std::function<void()> f) {
  QTimer::singleShot(ms, std::move(f));
}

}  // namespace

int main(int argc, char** argv) {
  auto first = vantora::FirstArgument(argc, argv);
  vantora::Application app(argc, argv);
  const vantora::StartOptions options = vantora::StartOptionsFor(std::move(first));
  vantora::Form1Window form(options);
  Watcher watcher(form);
  for (QWidget* w : form.findChildren<QWidget*>()) w->installEventFilter(&watcher);
  form.installEventFilter(&watcher);
  form.show();

  double cpu_start = 0;
  QTimer mover;
  int step = 0;
  QObject::connect(&mover, &QTimer::timeout, [&] {
    const QPointF at(301 + step % 289, 16 + (step * 7) % 368);
    ++step;
    QCoreApplication::postEvent(form.Graph,
                                new QMouseEvent(QEvent::MouseMove, at, form.Graph->mapToGlobal(at),
                                                Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
  });

  After(1500, [&] {  // start-up and its first redraw are over
    watcher.redraws = watcher.paints = 0;
    cpu_start = CpuSeconds();
    After(10000, [&] {
      const double cpu = CpuSeconds() - cpu_start;
      const double percent = cpu / 10.0 * 100.0;
      std::printf(
          "  idle 10 s: %d chart redraws, %d paint events, %.3f %% of one core"
          " (target: no redraw, <= 0.1 %%)\n",
          watcher.redraws, watcher.paints, percent);

      const QPointF at(400, 200);
      QCoreApplication::postEvent(
          form.Graph, new QMouseEvent(QEvent::MouseButtonPress, at, form.Graph->mapToGlobal(at),
                                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
      watcher.redraws = 0;
      mover.start(1);
      After(5000, [&] {
        mover.stop();
        const double per_second = watcher.redraws / 5.0;
        std::printf(
            "  mouse moves with the left button held, 5 s: %d moves, %.1f chart redraws"
            " a second (target <= 4)\n",
            step, per_second);

        QCoreApplication::exit(0);
      });
    });
  });
  app.exec();
  return 0;
}
