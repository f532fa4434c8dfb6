// The chart's handlers on the window: the mouse rule through real mouse
// events, the wheel and the keys, redraws at the timer's tick, and the one
// message box a redraw may wait on.
#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>

#include "qt/application.h"
#include "qt/form1_window.h"
#include "tests/qt/window_test_support.h"
#include "tools/mra_builder.h"

using namespace vantora;
using vantora::test::ModalDriver;

namespace {

// Sends mouse, wheel and key events to the chart of a real window and checks what they leave
// behind. Input files a request, a row in CursorRow and the flag RepaintNeeded; Timer1Timer later
// draws the picture, writes the readout and clears both. State is therefore compared after the
// event, and pixels after a tick called by hand. This works because ChartWindow stops the timer;
// the last test starts it again to have ticks arrive while a message box is open.
constexpr QRgb kBackground = 0xFFFFFFFF;
constexpr QRgb kBlue = 0xFF0000FF;

// A window with a recording of 400 samples of 57 km/h and no time stamp,
// scrolled to its top; the timer is held so that only the test redraws.
struct ChartWindow {
  explicit ChartWindow(const MraBuilder& recording) {
    const auto name = test::NewFolder("data") / "chart.mra";
    if (!recording.WriteFile(name.native())) std::abort();
    auto options = test::OptionsIn(test::FolderWithBackground(kBackground));
    options.first_argument = name;
    form = std::make_unique<Form1Window>(options);
    // Must precede the input: a tick between an event and its check would draw and reset CursorRow
    // and RepaintNeeded.
    form->Timer1->stop();
    form->ScrollBar1->setValue(0);
    // Uses up the redraw requested by loading and scrolling, so a test starts with RepaintNeeded
    // false and the top of the chart drawn.
    form->Logic().Timer1Timer();
  }
  Form1Window& operator*() { return *form; }
  Form1Window* operator->() { return form.get(); }
  std::unique_ptr<Form1Window> form;
};

MraBuilder SteadySpeed() {
  MraBuilder b;
  b.Mark().Speed(57, 400);
  return b;
}

QImage Shown(const Form1Window& form) {
  return form.Graph->pixmap().toImage();
}

// Sends the event at once, so its effect can be checked on return. `button` is the one that
// changed and `buttons` the whole set held, which lets a test press right while left is down.
void SendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               QPoint at) {
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Qt counts the angle in eighths of a degree, 120 to a notch of a common wheel. The pixel delta
// stays null so that the angle alone can decide the distance.
void SendWheel(QWidget* target, int delta) {
  const QPointF at(target->rect().center());
  QWheelEvent event(at, QPointF(target->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, delta),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

enum class Gesture { Press, Move, DoubleClick };

}  // namespace

// Lets the enum travel through a test data column; the macro has to stand at global scope, hence
// after the namespace closes.
Q_DECLARE_METATYPE(Gesture)

class WindowChartTest : public QObject {
  Q_OBJECT

 private slots:
  void mouseRule_data() {
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("row");
    const int left = Qt::LeftButton, right = Qt::RightButton, none = Qt::NoButton;
    // The corner of the accepted area: one pixel further left, x 300, or one higher, y 15, gives 0
    // in the entries that follow.
    QTest::newRow("press, first column and row")
        << Gesture::Press << left << left << QPoint(301, 16) << 16;
    QTest::newRow("press on the zero line")
        << Gesture::Press << left << left << QPoint(300, 100) << 0;
    QTest::newRow("press on row 0") << Gesture::Press << left << left << QPoint(400, 15) << 0;
    QTest::newRow("press below the rows")
        << Gesture::Press << left << left << QPoint(400, 385) << 0;
    QTest::newRow("press on the last row")
        << Gesture::Press << left << left << QPoint(400, 384) << 384;
    QTest::newRow("press right") << Gesture::Press << right << right << QPoint(400, 100) << 0;
    // The set of held buttons decides, not the button just pressed: left is among them, so row 120
    // is taken.
    QTest::newRow("press right, left held")
        << Gesture::Press << right << (left | right) << QPoint(400, 120) << 120;
    QTest::newRow("move, left held") << Gesture::Move << none << left << QPoint(350, 200) << 200;
    QTest::newRow("move, no button") << Gesture::Move << none << none << QPoint(350, 200) << 0;
    QTest::newRow("move, right held") << Gesture::Move << none << right << QPoint(350, 200) << 0;
    QTest::newRow("double click") << Gesture::DoubleClick << left << left << QPoint(500, 300)
                                  << 300;
  }

  void mouseRule() {
    QFETCH(Gesture, gesture);
    QFETCH(int, button);
    QFETCH(int, buttons);
    QFETCH(QPoint, at);
    QFETCH(int, row);
    ChartWindow form(SteadySpeed());
    QVERIFY(!form->journey().RepaintNeeded);
    switch (gesture) {
      case Gesture::Press:
        if (button == buttons) {
          QTest::mousePress(form->Graph, Qt::MouseButton(button), {}, at);
        } else {
          SendMouse(form->Graph, QEvent::MouseButtonPress, Qt::MouseButton(button),
                    Qt::MouseButtons(buttons), at);
        }
        break;
      case Gesture::Move:
        SendMouse(form->Graph, QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons(buttons), at);
        break;
      case Gesture::DoubleClick:
        QTest::mouseDClick(form->Graph, Qt::MouseButton(button), {}, at);
        break;
    }
    QCOMPARE(form->Logic().Chart.CursorRow, row);
    QCOMPARE(form->journey().RepaintNeeded, row != 0);
    // Handlers never draw.
    QCOMPARE(Shown(*form).pixel(at.x(), at.y()) == kBlue, false);
  }

  void manyRequestsGiveOneRedraw() {
    ChartWindow form(SteadySpeed());
    // The key changes when the pixmap is replaced or altered, so it reveals a redraw even where
    // the pixels come out the same.
    const qint64 before = form->Graph->pixmap().cacheKey();
    for (const int y : {100, 150, 200}) {
      SendMouse(form->Graph, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(400, y));
    }
    // Each move overwrites the row: of 100, 150 and 200 the last one stands, and one redraw serves
    // all three.
    QCOMPARE(form->Logic().Chart.CursorRow, 200);
    form->Logic().Timer1Timer();
    const QImage shown = Shown(*form);
    QVERIFY(form->Graph->pixmap().cacheKey() != before);
    QCOMPARE(shown.pixel(400, 200), kBlue);
    QVERIFY(shown.pixel(400, 100) != kBlue);
    QVERIFY(shown.pixel(400, 150) != kBlue);
    // The cursor lasts for one redraw; the next would draw without it.
    QCOMPARE(form->Logic().Chart.CursorRow, 0);
    QVERIFY(!form->journey().RepaintNeeded);
    QCOMPARE(form->KurzorLabel->text(), QStringLiteral("[Ismeretlen időpont]  ->  57 km/h"));

    // Nothing was asked since: the next tick leaves the picture alone.
    const qint64 drawn = form->Graph->pixmap().cacheKey();
    form->Logic().Timer1Timer();
    QCOMPARE(form->Graph->pixmap().cacheKey(), drawn);
  }

  void chartShowsThePictureUnscaled() {
    ChartWindow form(SteadySpeed());
    QCOMPARE(form->Graph->pixmap().size(), QSize(600, 400));
    const QImage shown = Shown(*form);
    // Row 0 holds the end marker's black line and, over it, the first
    // sample's segment from the zero line; row 1 the two pixels of 57 km/h.
    QCOMPARE(shown.pixel(296, 15), qRgb(0, 0, 0));
    // The segment runs from the zero line at 300 to 300 + 2 * 57 = 414, so x 400 is green and x
    // 500 still shows the black line.
    QCOMPARE(shown.pixel(400, 15), qRgb(0, 128, 0));
    QCOMPARE(shown.pixel(500, 15), qRgb(0, 0, 0));
    QCOMPARE(shown.pixel(413, 16), qRgb(0, 128, 0));
    QCOMPARE(shown.pixel(414, 16), qRgb(0, 128, 0));
    QCOMPARE(shown.pixel(420, 16), kBackground);
  }

  void scrollingRedrawsWithoutTheCursor() {
    ChartWindow form(SteadySpeed());
    QTest::mousePress(form->Graph, Qt::LeftButton, {}, QPoint(400, 100));
    form->Logic().Timer1Timer();
    QCOMPARE(Shown(*form).pixel(400, 100), kBlue);
    const QString readout = form->KurzorLabel->text();
    // The value has to differ from the present 0, since QScrollBar reports no change otherwise and
    // no redraw would be requested.
    form->ScrollBar1->setValue(1);
    QVERIFY(form->journey().RepaintNeeded);
    form->Logic().Timer1Timer();
    QVERIFY(Shown(*form).pixel(400, 100) != kBlue);
    QCOMPARE(form->KurzorLabel->text(), readout);
  }

  void wheelScrollsInSmallSteps() {
    ChartWindow form(SteadySpeed());
    // Taken from Qt because the setting depends on the platform. With 3 lines the positions below
    // run 1000, 997, 1003, 1000.
    const int lines = QApplication::wheelScrollLines();
    form->ScrollBar1->setValue(1000);
    // Setting the position raised the flag itself; it is cleared so that the next check speaks for
    // the wheel.
    form->journey().RepaintNeeded = false;
    SendWheel(form->Graph, 120);  // away from the user: earlier data
    QCOMPARE(form->ScrollBar1->value(), 1000 - lines);
    QVERIFY(form->journey().RepaintNeeded);
    SendWheel(form->Graph, -240);
    QCOMPARE(form->ScrollBar1->value(), 1000 + lines);
    // Fine wheels add up to a notch.
    SendWheel(form->Graph, 60);
    SendWheel(form->Graph, 60);
    QCOMPARE(form->ScrollBar1->value(), 1000);
    form->ScrollBar1->setValue(1);
    SendWheel(form->Graph, 120 * 5);
    QCOMPARE(form->ScrollBar1->value(), 0);
  }

  void keysMoveTheChart_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("position");
    // A page is 256 steps: 1000 + 256 = 1256 and 1000 - 256 = 744. Near the ends the move is cut
    // off, 6400 + 256 = 6656 to 6516 and 100 - 256 to 0.
    QTest::newRow("page down") << 1000 << int(Qt::Key_PageDown) << 1256;
    QTest::newRow("page up") << 1000 << int(Qt::Key_PageUp) << 744;
    QTest::newRow("page down at the end") << 6400 << int(Qt::Key_PageDown) << 6516;
    QTest::newRow("page up at the top") << 100 << int(Qt::Key_PageUp) << 0;
    QTest::newRow("home") << 1000 << int(Qt::Key_Home) << 0;
    QTest::newRow("end") << 1000 << int(Qt::Key_End) << 6516;
    QTest::newRow("down") << 1000 << int(Qt::Key_Down) << 1001;
    QTest::newRow("up") << 1000 << int(Qt::Key_Up) << 999;
  }

  void keysMoveTheChart() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, position);
    ChartWindow form(SteadySpeed());
    form->ScrollBar1->setValue(start);
    form->journey().RepaintNeeded = false;
    QTest::keyClick(form->Graph, Qt::Key(key));
    QCOMPARE(form->ScrollBar1->value(), position);
    QCOMPARE(form->journey().RepaintNeeded, position != start);
  }

  void scrollBarKeysMatch() {
    // The chart's keys are the scroll bar's own.
    ChartWindow form(SteadySpeed());
    for (const int key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End}) {
      // From 3000 a page fits both ways, so no limit can hide a difference in page size. The value
      // is set again before the second key, to give both the same start.
      form->ScrollBar1->setValue(3000);
      QTest::keyClick(form->ScrollBar1, Qt::Key(key));
      const int by_bar = form->ScrollBar1->value();
      form->ScrollBar1->setValue(3000);
      QTest::keyClick(form->Graph, Qt::Key(key));
      QCOMPARE(form->ScrollBar1->value(), by_bar);
    }
  }

  void oneBoxWhileARedrawWaitsOnIt() {
    // The time readout of the cursor's row walks from the time stamp over an
    // unknown byte, which it reports in a box.
    MraBuilder b;
    // The ten samples before 0xF7 fill the first rows, so the clicked row at y 100 lies beyond it
    // and its walk must cross the byte.
    b.Mark().Time(MakePackedTime(2004, 3, 1, 8, 0, 0)).Speed(50, 10).Raw({0xF7}).Speed(50, 300);
    ModalDriver driver;
    // Queued before the window exists, because the load inside its constructor already opens this
    // box.
    driver.Answer(QMessageBox::Ok);  // the same byte, met by the load's statistics
    ChartWindow form(b);
    QVERIFY(driver.idle());
    QCOMPARE(driver.boxes().size(), 1u);

    int ticks = 0;
    connect(form->Timer1, &QTimer::timeout, [&ticks] { ++ticks; });
    int open_while_waiting = -1;
    driver.Then([&](QWidget* modal) {
      // Let the timer tick a few times while the box is open.
      if (ticks < 5) return false;
      // If a tick had started a second redraw, that one would meet the same byte and a second box
      // would be counted here.
      open_while_waiting = test::OpenMessageBoxes();
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return false;
      box->button(QMessageBox::Ok)->click();
      return true;
    });
    QTest::mousePress(form->Graph, Qt::LeftButton, {}, QPoint(400, 100));
    // The redraw is started here rather than by a tick, since Qt does not
    // run a timer again from inside its own tick: so every tick while the
    // box is open reaches the redraw.
    form->Timer1->start();
    // Returns only after the step above has closed the box, so the checks that follow see the
    // finished redraw.
    form->Logic().Timer1Timer();
    QVERIFY(driver.idle());
    QVERIFY(ticks >= 5);
    QVERIFY(!form->journey().RepaintNeeded);
    QCOMPARE(open_while_waiting, 1);
    QCOMPARE(driver.boxes().size(), 2u);
    QCOMPARE(driver.unexpected(), 0);
    QCOMPARE(driver.boxes()[1].title, QStringLiteral("Vantora Adatfájl hiba"));
    QVERIFY(
        driver.boxes()[1].text.endsWith(QStringLiteral("cimen F7 erteku ismeretlen adat van!")));
    QCOMPARE(form->KurzorLabel->text(), QStringLiteral("[Ismeretlen időpont]  ->  50 km/h"));
    QCOMPARE(Shown(*form).pixel(400, 100), kBlue);
  }
};

VANTORA_WINDOW_TEST_MAIN(WindowChartTest)
#include "window_chart_test.moc"
