/*
 * An event filter waits for the first paint event that passes the optional check, then queues a
 * zero timer that prints the clock and ends the event loop.
 */
#include "bench/first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace vantora::bench {
namespace {

class FirstPaint : public QObject {
 public:
  // The widget is the parent and so deletes the filter; a null ready accepts the first paint.
  FirstPaint(QWidget* widget, bool (*ready)(QWidget&)) : QObject(widget), ready_(ready) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_ &&
        (ready_ == nullptr || ready_(*static_cast<QWidget*>(watched)))) {
      // Set before the timer runs, so a further paint cannot queue a second report.
      seen_ = true;
      // The children are painted and the frame flushed in the same pass;
      // a zero timer runs after it.
      QTimer::singleShot(0, [] {
        std::printf("%lld\n", MonotonicNs());
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    // The base class returns false, so the paint still reaches the widget.
    return QObject::eventFilter(watched, event);
  }

 private:
  bool (*ready_)(QWidget&);
  bool seen_ = false;
};

}  // namespace

long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void QuitAfterFirstPaint(QWidget& window) {
  window.installEventFilter(new FirstPaint(&window, nullptr));
}

void QuitAfterPaintOnce(QWidget& widget, bool (*ready)(QWidget& widget)) {
  widget.installEventFilter(new FirstPaint(&widget, ready));
}

}  // namespace vantora::bench
