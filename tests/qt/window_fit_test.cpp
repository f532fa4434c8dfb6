// Every text of the bundled examples fits where the layout puts it, in the
// window's font: the labels and list items of every trip, and the chart's
// texts of the trip's first screen with the cursor on any of its rows. The
// texts that are wider than their room in this font, whose widths are those
// of the face the layout was drawn for, are listed: they were cut there too.
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_geometry.h"
#include "chart/chart_walk.h"
#include "chart/qt/qt_canvas.h"
#include "chart/qt/qt_text.h"
#include "journey/memory_view.h"
#include "qt/application.h"
#include "qt/form1_window.h"
#include "tests/qt/window_test_support.h"

using namespace vantora;
using vantora::test::ModalDriver;

namespace {

constexpr QRgb kBackground = 0xFFFFFFFF;
constexpr int kChartWidth = 600;
constexpr int kChartHeight = 400;
constexpr int kItemHeight = 13;

// A text that is wider than its room, also in the original face.
struct Exception {
  const char* id;
  const char* where;
  const char* text;  // a pattern for the whole text
  int width;         // the widest it gets
};

const Exception kExceptions[] = {
    // KurzorLabel is 156 pixels wide, its text centred: a readout fits with a
    // time before 10 o'clock and a speed below 100 only.
    {"readout after 10 o'clock", "KurzorLabel", R"(\d{4}:\d\d:\d\d \d\d:\d\d:\d\d  ->  \d\d km/h)",
     160},
    {"readout of three-digit speed", "KurzorLabel",
     R"(\d{4}:\d\d:\d\d \d:\d\d:\d\d  ->  \d{3} km/h)", 160},
    {"readout after 10 o'clock of three-digit speed", "KurzorLabel",
     R"(\d{4}:\d\d:\d\d \d\d:\d\d:\d\d  ->  \d{3} km/h)", 166},
    // The unknown byte of unknown-byte.mra, read out as a speed of 247.
    {"readout of an unknown byte", "KurzorLabel", R"(\[Ismeretlen időpont\]  ->  \d{3} km/h)", 159},
    // Trips that start at a stop with two names ("Tiszafüred" and
    // "Tiszafüred telephely", "Esztergom" and "Esztergom telephely"): the
    // start time stamp comes fourth on its row, after the odometer reading and
    // both names, and 29 of its 93 pixels lie left of the chart.
    {"start time after a stop of two names", "chart", R"(2004:03:16 7:59:48|2004:03:19 7:26:33)",
     93},
};

// Walks the chart with the Qt canvas's own measure and keeps where it writes.
class PlacingCanvas : public Canvas {
 public:
  struct Out {
    int x;
    int y;
    std::string text;
  };
  void SetPenColor(Rgb) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void TextOutAt(int x, int y, std::string_view cp1250) override {
    outs.push_back({x, y, std::string(cp1250)});
  }
  int TextWidth(std::string_view cp1250) override { return measure_.TextWidth(cp1250); }
  int TextHeight(std::string_view cp1250) override { return measure_.TextHeight(cp1250); }

  std::vector<Out> outs;

 private:
  QImage none_;
  QtCanvas measure_{none_};
};

// Every text that does not fit: an exception, or a failure.
class Fits {
 public:
  void Check(const QString& where, const QString& text, int width, int room) {
    if (width <= room) return;
    for (const Exception& e : kExceptions) {
      const QRegularExpression pattern(
          QRegularExpression::anchoredPattern(QString::fromUtf8(e.text)));
      if (where == QLatin1String(e.where) && width <= e.width && pattern.match(text).hasMatch()) {
        if (!used.contains(QLatin1String(e.id))) used << QLatin1String(e.id);
        return;
      }
    }
    if (failures.size() < 20) {
      failures << QStringLiteral("%1: \"%2\" is %3 pixels wide, %4 fit")
                      .arg(where, text)
                      .arg(width)
                      .arg(room);
    }
  }

  QStringList used;
  QStringList failures;
};

}  // namespace

class WindowFitTest : public QObject {
  Q_OBJECT

 private slots:
  void everyTextFits_data() {
    QTest::addColumn<QString>("example");
    QTest::addColumn<int>("trips");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QStringList>("exceptions");
    const QStringList readouts{QStringLiteral("readout after 10 o'clock"),
                               QStringLiteral("readout of three-digit speed"),
                               QStringLiteral("readout after 10 o'clock of three-digit speed")};
    const QString two_names = QStringLiteral("start time after a stop of two names");
    QTest::newRow("sample") << QStringLiteral("sample.mra") << 39 << 0
                            << (readouts + QStringList{two_names});
    QTest::newRow("one-day") << QStringLiteral("one-day.mra") << 5 << 0 << readouts;
    QTest::newRow("unknown-byte")
        << QStringLiteral("unknown-byte.mra") << 40 << 1
        << (readouts + QStringList{QStringLiteral("readout of an unknown byte"), two_names});
  }

  void everyTextFits() {
    QFETCH(QString, example);
    QFETCH(int, trips);
    QFETCH(int, boxes);
    QFETCH(QStringList, exceptions);
    const auto file = std::filesystem::path(VANTORA_EXAMPLES_DIR) / example.toStdString();

    ModalDriver driver;
    for (int i = 0; i < boxes; ++i) driver.Answer(QMessageBox::Ok);
    auto options = test::OptionsIn(test::FolderWithBackground(kBackground));
    options.first_argument = file;
    Form1Window form(options);
    form.Timer1->stop();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(driver.unexpected(), 0);
    QCOMPARE(int(driver.boxes().size()), boxes);
    QCOMPARE(form.ListBox1->count(), trips);
    QVERIFY2(QFontInfo(form.font()).family() == QStringLiteral("MS Sans Serif"),
             "the window's font is missing: is Debian's fonts-wine installed?");

    // The chart walks over a recording of its own, without a window, so that
    // a readout's unknown-data message opens no box.
    MemoryView view;
    Journey journey(view);
    journey.DumpFile.reset();
    journey.StartUp(file);
    QCOMPARE(int(view.items().size()), trips);

    Fits fits;
    const auto label = [&fits](const QLabel* l) {
      const QFontMetrics metrics(l->font());
      QVERIFY2(metrics.height() <= l->contentsRect().height(), qPrintable(l->objectName()));
      fits.Check(l->objectName(), l->text(), metrics.horizontalAdvance(l->text()),
                 l->contentsRect().width());
    };
    label(form.Label8);
    label(form.Label9);

    // The item's text between the style's margins.
    QListWidget* list = form.ListBox1;
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const QFontMetrics item_metrics(list->font());
    QVERIFY(item_metrics.height() <= kItemHeight);
    for (int i = 0; i < trips; ++i) {
      QListWidgetItem* item = list->item(i);
      list->scrollToItem(item);
      const QRect cell = list->visualItemRect(item);
      QCOMPARE(cell.height(), kItemHeight);
      fits.Check(QStringLiteral("ListBox1"), item->text(),
                 item_metrics.horizontalAdvance(item->text()), cell.width() - 2 * margin);
    }

    PlacingCanvas canvas;
    const ChartColors colors{};
    const QFontMetrics readout_metrics(form.KurzorLabel->font());
    const int readout_room = form.KurzorLabel->contentsRect().width();
    for (int i = 0; i < trips; ++i) {
      list->setCurrentRow(i);
      for (const QLabel* l : {form.Label2, form.Label3, form.Label6, form.Label5, form.Label4}) {
        label(l);
      }

      view.SelectListItem(i);
      journey.ListBox1Click();
      QCOMPARE(view.ScrollPosition(), form.ScrollBar1->value());
      const auto start =
          static_cast<std::uint32_t>(view.ScrollPosition()) * chart::kBytesPerScrollStep;
      std::int32_t cursor = 0;
      canvas.outs.clear();
      WalkChart(journey, canvas, colors, cursor, start);
      QVERIFY(!canvas.outs.empty());
      for (const auto& out : canvas.outs) {
        const int width = canvas.TextWidth(out.text);
        QVERIFY(out.y >= 0 && out.y + canvas.TextHeight(out.text) <= kChartHeight);
        QVERIFY(out.x + width <= kChartWidth);
        // The room is what lies left of the text's right edge.
        fits.Check(QStringLiteral("chart"), Cp1250ToQString(out.text), width, out.x + width);
      }
      // The readout of every row a cursor may be put on.
      for (int y = chart::kTopY + 1; y <= chart::kBottomY; ++y) {
        cursor = y;
        WalkChart(journey, canvas, colors, cursor, start);
        if (cursor != 0) continue;  // no sample on that row
        const QString text = Cp1250ToQString(view.label(Label::KurzorLabel));
        fits.Check(QStringLiteral("KurzorLabel"), text, readout_metrics.horizontalAdvance(text),
                   readout_room);
      }
    }

    QVERIFY2(fits.failures.isEmpty(), qPrintable(fits.failures.join(QLatin1Char('\n'))));
    // The list of exceptions holds nothing that does not happen.
    fits.used.sort();
    exceptions.sort();
    QCOMPARE(fits.used, exceptions);
  }
};

VANTORA_WINDOW_TEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
