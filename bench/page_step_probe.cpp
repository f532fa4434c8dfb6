// One page step in the real window: opens the program's window with the file
// given, lets start-up and the first chart redraw pass, then pages through the
// recording with Page Down (Page Up back from the end), each key sent to the
// chart once the picture of the step before is on screen. Prints the program's
// CPU time (all its threads) and the wall time per step, medians of rounds.
//
//   vantora_page_step_probe [--steps N] [--rounds R] FILE
//
// The chart timer ticks every 5 ms here instead of every 250 ms, so that a step
// is not mostly waiting for the tick; the ticks without a step cost a few
// microseconds each, and are counted in.
#include <QKeyEvent>
#include <QMap>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

#include "qt/application.h"
#include "qt/form1_window.h"
#include "text/program_path.h"

namespace {

double Seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Sends the next page key once the chart has been painted with a new picture.
class Stepper : public QObject {
 public:
  Stepper(vantora::Form1Window& form, int steps, int rounds)
      : form_(form), steps_(steps), rounds_(rounds) {}

  void Start() {
    counting_ = true;
    step_ = 0;
    cpu_start_ = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    wall_start_ = Seconds(CLOCK_MONOTONIC);
    Step();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && counting_) ++paints_[watched->objectName()];
    if (watched == form_.Graph && event->type() == QEvent::Paint && waiting_) {
      const qint64 key = form_.Graph->pixmap().cacheKey();
      if (key != last_key_) {
        last_key_ = key;
        waiting_ = false;
        // After this pass has painted and flushed the frame.
        QTimer::singleShot(0, this, [this] { Painted(); });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Step() {
    QScrollBar& bar = *form_.ScrollBar1;
    if (bar.value() >= bar.maximum()) down_ = false;
    if (bar.value() <= bar.minimum()) down_ = true;
    last_key_ = form_.Graph->pixmap().cacheKey();
    waiting_ = true;
    const auto key = down_ ? Qt::Key_PageDown : Qt::Key_PageUp;
    QCoreApplication::postEvent(form_.Graph, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(form_.Graph,
                                new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
  }

  void Painted() {
    if (++step_ < steps_) {
      Step();
      return;
    }
    cpu_.push_back((Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_start_) / steps_);
    wall_.push_back((Seconds(CLOCK_MONOTONIC) - wall_start_) / steps_);
    if (static_cast<int>(cpu_.size()) < rounds_) {
      Start();
      return;
    }
    std::printf(
        "  one page step, %d steps x %d rounds: CPU of the program %.3f ms a step (median;"
        " best round %.3f ms), wall %.3f ms a step (target: CPU <= 0.6 ms)\n",
        steps_, rounds_, Median(cpu_) * 1e3, *std::min_element(cpu_.begin(), cpu_.end()) * 1e3,
        Median(wall_) * 1e3);
    // Which widgets a step paints: only those whose look changed should be.
    std::printf("  paint events a step:");
    const double all_steps = static_cast<double>(steps_) * rounds_;
    for (auto it = paints_.cbegin(); it != paints_.cend(); ++it) {
      std::printf(" %s %.2f", qPrintable(it.key()), it.value() / all_steps);
    }
    std::printf("\n");
    std::fflush(stdout);
    QCoreApplication::exit(0);
  }

  vantora::Form1Window& form_;
  const int steps_;
  const int rounds_;
  int step_ = 0;
  bool down_ = true;
  bool waiting_ = false;
  bool counting_ = false;
  QMap<QString, int> paints_;
  qint64 last_key_ = 0;
  double cpu_start_ = 0;
  double wall_start_ = 0;
  std::vector<double> cpu_, wall_;
};

}  // namespace

int main(int argc, char** argv) {
  int steps = 200;
  int rounds = 9;
  // The options go before the file, which the program takes as its first argument.
  while (argc > 2 &&
         (std::string_view(argv[1]) == "--steps" || std::string_view(argv[1]) == "--rounds")) {
    (std::string_view(argv[1]) == "--steps" ? steps : rounds) = std::max(1, std::atoi(argv[2]));
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  auto first = vantora::FirstArgument(argc, argv);
  vantora::Application app(argc, argv);
  const vantora::StartOptions options = vantora::StartOptionsFor(std::move(first));
  vantora::Form1Window form(options);
  form.Timer1->setInterval(5);
  Stepper stepper(form, steps, rounds);
  form.installEventFilter(&stepper);
  for (QWidget* w : form.findChildren<QWidget*>()) w->installEventFilter(&stepper);
  form.show();
  // Start-up, its first redraw and the window's placing are over.
  QTimer::singleShot(1500, &stepper, [&] { stepper.Start(); });
  app.exec();
  return 0;
}
