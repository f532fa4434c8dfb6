// Start-up of the main window: its state, its layout, the command-line file
// and the chart background with their messages, and the error display.
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <stdexcept>

#include "chart/chart_surface.h"
#include "chart/qt/qt_text.h"
#include "form/form1_menu.h"
#include "journey/journey_texts.h"
#include "journey/memory_view.h"
#include "qt/application.h"
#include "qt/form1_window.h"
#include "qt/window_place.h"
#include "tests/qt/window_test_support.h"
#include "tools/mra_builder.h"

using namespace vantora;
using vantora::test::ModalDriver;

namespace {

// The alpha byte is FF because pixel() reports the pixels of an opaque image with full alpha, so a
// pixel read back can be compared with this value as a whole.
constexpr QRgb kFileBackground = 0xFF336699;

// The view in memory holds its texts as code page 1250 bytes. They have to be decoded before they
// can be compared with a widget's text.
QString Q(std::string_view cp1250) {
  return Cp1250ToQString(cp1250);
}

// What the journey shows for the same start, in memory.
MemoryView JourneyInMemory(const std::optional<std::filesystem::path>& argument) {
  // Runs the same StartUp call against a view without widgets, so a test can compare the labels
  // with it and need not spell out each text.
  MemoryView view;
  Journey journey(view);
  journey.StartUp(argument);
  return view;
}

// A failed QCOMPARE returns from this helper only: the test is marked as failed, but the caller
// goes on with its next line. KurzorLabel is not among the pairs, so a test that cares about it
// checks it by itself.
void CompareLabels(const Form1Window& form, const MemoryView& view) {
  const std::pair<Label, const QLabel*> labels[] = {
      {Label::Label2, form.Label2}, {Label::Label3, form.Label3}, {Label::Label4, form.Label4},
      {Label::Label5, form.Label5}, {Label::Label6, form.Label6}, {Label::Label8, form.Label8},
      {Label::Label9, form.Label9}};
  for (const auto& [label, widget] : labels) {
    QCOMPARE(widget->text(), Q(view.label(label)));
  }
}

QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// Stands in for a handler that fails. Only a User event throws; all other events go on to QObject,
// which is what lets a queued call on this object still run.
class ThrowingObject : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("Hibás művelet");
    return QObject::event(event);
  }
};

}  // namespace

// QTest runs the private slots one after another, and a slot ending in _data supplies the rows for
// the slot of the same name without that ending. Tests that need a window build their own, with a
// program folder of their own, so no window state passes from one test to the next.
class WindowStartTest : public QObject {
  Q_OBJECT

 private slots:
  void startsEmptyWithoutMessages() {
    // Made before the window, because the constructor itself may open a box. The driver's timer
    // then fires inside that box's own event loop, where the test could not act.
    ModalDriver driver;
    Form1Window form(test::OptionsIn(test::FolderWithBackground(kFileBackground)));
    QCOMPARE(driver.boxes().size(), 0u);

    QCOMPARE(form.windowTitle(), QStringLiteral("[nincs fájl megnyitva !]"));
    QCOMPARE(form.Label8->text(), QStringLiteral("Maximális sebesség:  0 km/h"));
    QCOMPARE(form.Label9->text(), QStringLiteral("Átlagsebesség: 0 km/h"));
    QCOMPARE(form.Label2->text(), QStringLiteral("Kezdete:  [Ismeretlen időpont]"));
    QCOMPARE(form.Label6->text(), QStringLiteral("Hossza: [Nincs adat]"));
    QCOMPARE(form.Label4->text(), QStringLiteral("Max sebesség: [Nincs adat]"));
    CompareLabels(form, JourneyInMemory(std::nullopt));
    QCOMPARE(form.KurzorLabel->text(), QStringLiteral("Ismeretlen időpont  ->  0 km/h"));

    QCOMPARE(Items(form.ListBox1),
             QStringList{QStringLiteral("[Ismeretlen hely] -> [Ismeretlen hely]")});
    QCOMPARE(form.ListBox1->currentRow(), 0);
    QCOMPARE(form.ScrollBar1->maximum(), 6516);
    // The value equals the maximum, so the vertical bar starts at its lower end.
    QCOMPARE(form.ScrollBar1->value(), 6516);

    QCOMPARE(form.Logic().Chart.BackgroundSource, Background::File);
    // The fixture bitmap is written at the default size of 600 by 400, so the picture is expected
    // at exactly that size.
    QCOMPARE(form.Surface().picture().size(), QSize(600, 400));
    QCOMPARE(form.Surface().picture().pixel(10, 10), kFileBackground);
    QCOMPARE(form.Logic().Chart.CursorRow, 0);
    QVERIFY(form.journey().RepaintNeeded);
    QVERIFY(form.Timer1->isActive());
    QCOMPARE(form.Timer1->interval(), 250);
    // Without a recording every byte must be filler. After a load the first byte is rcEnd instead,
    // as commandLineFileLoads checks.
    for (const auto b : form.journey().DataImage) {
      if (b != rcFill) QFAIL("the start-up image holds only filler");
    }
  }

  void chartColours() {
    Form1Window form(test::OptionsIn(test::FolderWithBackground(kFileBackground)));
    const ChartColors& c = form.Logic().Chart.Colors;
    // The extra parentheses are needed: the preprocessor does not respect braces and would take
    // the commas inside them for separators of macro arguments.
    QCOMPARE(c.CursorColor, (Rgb{0, 0, 255}));
    QCOMPARE(c.SpeedColor, (Rgb{0, 128, 0}));
    QCOMPARE(c.OverspeedColor, (Rgb{255, 0, 0}));
    for (const Rgb mark :
         {c.TimeMarkColor, c.PlaceMarkColor, c.OdometerMarkColor, c.EventMarkColor}) {
      QCOMPARE(mark, (Rgb{255, 255, 0}));
    }
    QCOMPARE(c.EndMarkColor, (Rgb{0, 0, 0}));
  }

  // Each row's name is also the object name by which the test finds the widget, so the two have to
  // change together. Positions are relative to the parent: Label2 at (255, 15) in GroupBox1,
  // itself at (8, 0), lies at (263, 15) in ClientArea.
  void layoutPlacesEveryComponent_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Graph") << "ClientArea" << QRect(6, 127, 603, 402);
    QTest::newRow("ScrollBar1") << "ClientArea" << QRect(606, 127, 14, 402);
    QTest::newRow("GroupBox1") << "ClientArea" << QRect(8, 0, 417, 121);
    QTest::newRow("ListBox1") << "GroupBox1" << QRect(7, 13, 242, 100);
    QTest::newRow("Label2") << "GroupBox1" << QRect(255, 15, 156, 13);
    QTest::newRow("Label3") << "GroupBox1" << QRect(255, 36, 156, 13);
    QTest::newRow("Label6") << "GroupBox1" << QRect(255, 57, 156, 13);
    QTest::newRow("Label5") << "GroupBox1" << QRect(255, 78, 156, 13);
    QTest::newRow("Label4") << "GroupBox1" << QRect(255, 99, 156, 13);
    QTest::newRow("GroupBox3") << "ClientArea" << QRect(431, 0, 186, 65);
    QTest::newRow("Label8") << "GroupBox3" << QRect(7, 22, 156, 13);
    QTest::newRow("Label9") << "GroupBox3" << QRect(7, 42, 156, 13);
    QTest::newRow("GroupBox2") << "ClientArea" << QRect(431, 77, 186, 44);
    QTest::newRow("KurzorLabel") << "GroupBox2" << QRect(7, 20, 156, 13);
  }

  void layoutPlacesEveryComponent() {
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    Form1Window form(test::OptionsIn(test::FolderWithBackground(kFileBackground)));
    form.show();
    // The name of the current row serves as the object name to look for. A null result ends the
    // test at the next line, before the pointer is used.
    auto* widget = form.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    // The controls keep their places when the window changes its size.
    form.resize(900, 700);
    QCOMPARE(widget->geometry(), geometry);
    // This asks for less than the chart's own 603 by 402, so a layout that shrank its widgets to
    // fit would show here.
    form.resize(300, 200);
    QCOMPARE(widget->geometry(), geometry);
  }

  void layoutSettings() {
    Form1Window form(test::OptionsIn(test::FolderWithBackground(kFileBackground)));
    QCOMPARE(form.GroupBox1->title(), QStringLiteral("Utak"));
    QCOMPARE(form.GroupBox3->title(), QStringLiteral("Globális"));
    QCOMPARE(form.GroupBox2->title(), QStringLiteral("Kurzorpozicioban"));
    QCOMPARE(form.ScrollBar1->orientation(), Qt::Vertical);
    QCOMPARE(form.ScrollBar1->minimum(), 0);
    QCOMPARE(form.ScrollBar1->singleStep(), 1);
    QCOMPARE(form.ScrollBar1->pageStep(), 256);
    QVERIFY(form.KurzorLabel->alignment().testFlag(Qt::AlignHCenter));
    for (const QLabel* label : {form.Label2, form.Label3, form.Label4, form.Label5, form.Label6,
                                form.Label8, form.Label9, form.KurzorLabel}) {
      QVERIFY(!label->wordWrap());
      // Equal minimum and maximum sizes mean a fixed size: a longer text cannot widen the label or
      // push its neighbours away.
      QCOMPARE(label->minimumSize(), label->maximumSize());
    }
    QVERIFY(!form.Graph->hasScaledContents());
    QVERIFY(form.Graph->alignment().testFlag(Qt::AlignLeft));
    QVERIFY(form.Graph->alignment().testFlag(Qt::AlignTop));
    QCOMPARE(form.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form.font().pixelSize(), 10);
    QCOMPARE(form.ListBox1->visualItemRect(form.ListBox1->item(0)).height(), 13);

    // Keyboard order: the scroll bar first, then the trip list.
    QVERIFY(form.ScrollBar1->focusPolicy() & Qt::TabFocus);
    QVERIFY(form.ListBox1->focusPolicy() & Qt::TabFocus);
    QWidget* next = form.ScrollBar1->nextInFocusChain();
    // The focus chain is a ring that also holds widgets Tab does not stop at, so these are
    // skipped. If no other widget takes Tab, the walk comes back to the scroll bar and ends, and
    // the comparison below fails instead of the loop running on.
    while (next != form.ScrollBar1 && !(next->focusPolicy() & Qt::TabFocus)) {
      next = next->nextInFocusChain();
    }
    QCOMPARE(next, form.ListBox1);
  }

  // The menu as the command table has it: each entry in its menu, in its order,
  // with its caption and no shortcut. What the captions are, the table's own
  // test holds.
  void menu() {
    Form1Window form(test::OptionsIn(test::FolderWithBackground(kFileBackground)));
    QCOMPARE(form.menuBar(), form.MainMenu1);
    // Collects the actions of one parent in table order. Comparing the whole list with a menu's
    // actions finds a missing, an extra and a swapped entry alike.
    const auto entries = [&](std::string_view parent) {
      QList<QAction*> wanted;
      for (const layout::Command& command : layout::kMenu) {
        if (command.parent == parent) wanted.push_back(form.Command(command.name));
      }
      return wanted;
    };
    QCOMPARE(form.MainMenu1->actions(), entries(""));
    for (const layout::Command& command : layout::kMenu) {
      // The length is passed along because a string_view need not end in a zero byte.
      const QString name = QString::fromLatin1(command.name.data(), command.name.size());
      QAction* action = form.Command(command.name);
      QVERIFY2(action != nullptr, qPrintable(name));
      QCOMPARE(action->objectName(), name);
      QCOMPARE(action->isSeparator(), command.IsSeparator());
      QVERIFY(action->shortcut().isEmpty());
      const QString caption = Cp1250ToQString(command.caption.view());
      // An entry that opens a submenu has its caption checked on the menu's title and its children
      // as a list. The children are rows of the same table, so the loop reaches their own captions
      // too.
      if (layout::OpensSubmenu(command)) {
        QVERIFY(action->menu() != nullptr);
        QCOMPARE(action->menu()->title(), caption);
        QCOMPARE(action->menu()->actions(), entries(command.name));
      } else {
        QVERIFY(action->menu() == nullptr);
        if (!command.IsSeparator()) QCOMPARE(action->text(), caption);
      }
    }
    // A name that is not in the table gives a null pointer, not some default action.
    QCOMPARE(form.Command("Nothing1"), nullptr);
  }

  // Only the top edge depends on the frame: it is the frame's top margin negated, but no less than
  // -7. A margin of 23 gives -7, 7 gives -7, 2 gives -2 and 0 gives 0. The left edge of 124 and
  // the size of 637 by 572 stay the same in each row.
  void outerGeometry_data() {
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("outer");
    QTest::newRow("title bar") << QMargins(4, 23, 4, 4) << QRect(124, -7, 637, 572);
    QTest::newRow("exactly 7") << QMargins(1, 7, 1, 1) << QRect(124, -7, 637, 572);
    QTest::newRow("thin frame") << QMargins(2, 2, 2, 2) << QRect(124, -2, 637, 572);
    QTest::newRow("no frame") << QMargins() << QRect(124, 0, 637, 572);
  }

  void outerGeometry() {
    QFETCH(QMargins, frame);
    QFETCH(QRect, outer);
    QCOMPARE(OuterGeometry(frame), outer);
  }

  void windowOpensAtItsPlace() {
    Form1Window form(test::OptionsIn(test::FolderWithBackground(kFileBackground)));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Retried for a while, since a window system may apply the frame and the position only after
    // the window is first exposed.
    QTRY_COMPARE(form.frameGeometry().size(), QSize(637, 572));
    QTRY_COMPARE(form.frameGeometry().left(), 124);
    // The platform may keep the window lower than asked, never higher.
    QVERIFY(form.frameGeometry().top() <= 0);
    // A top margin of 99 is far beyond the limit of 7, so this yields the highest place ever asked
    // for, -7. Together with the line above, a frame top from -7 to 0 passes.
    QVERIFY(form.frameGeometry().top() >= OuterGeometry(QMargins(0, 99, 0, 0)).top());
    QVERIFY(form.geometry().top() >= 0);
  }

  void missingCommandLineFileIsReportedBeforeTheWindow() {
    // The folder is created but the file is not. The accented letters also take the name through
    // the conversion between path and QString.
    const auto name = test::NewFolder("data") / "Győr ő.mra";
    auto options = test::OptionsIn(test::FolderWithBackground(kFileBackground));
    options.first_argument = name;
    ModalDriver driver;
    // Queued before the window is built: the constructor does not return until the box has been
    // answered.
    driver.Answer(QMessageBox::Ok);
    Form1Window form(options);
    QCOMPARE(driver.boxes().size(), 1u);
    const auto& box = driver.boxes()[0];
    QCOMPARE(box.text, QStringLiteral("A %1 fájl nem létezik!").arg(test::ToQ(name)));
    QCOMPARE(box.title, QStringLiteral("Vantora Fájlmüvelet hiba"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The driver noted this at the moment the box opened, so it still holds although the window
    // may be shown later.
    QVERIFY(!box.window_visible);
    // From here on the state is that of a start without an argument: the same title, a single list
    // entry and a running timer.
    QCOMPARE(form.windowTitle(), QStringLiteral("[nincs fájl megnyitva !]"));
    QCOMPARE(form.ListBox1->count(), 1);
    QVERIFY(form.Timer1->isActive());
  }

  void commandLineFileLoads() {
    const auto name = test::NewFolder("data") / "Győr–Szeged út.mra";
    QVERIFY(TwoTripRecording().WriteFile(name.native()));
    auto options = test::OptionsIn(test::FolderWithBackground(kFileBackground));
    options.first_argument = name;
    ModalDriver driver;
    Form1Window form(options);
    QCOMPARE(driver.boxes().size(), 0u);
    QCOMPARE(form.windowTitle(), test::ToQ(name));
    // The trips follow on from each other: the second one starts in Pécs, where the first ended.
    QCOMPARE(Items(form.ListBox1),
             (QStringList{QStringLiteral("Győr -> Pécs"), QStringLiteral("Pécs -> Érd")}));
    QCOMPARE(form.ListBox1->currentRow(), 0);
    QCOMPARE(form.Label8->text(), QStringLiteral("Maximális sebesség:  70 km/h"));
    // Two blanks stand before the figure here, but only one in the text of the empty start. The
    // comparison is exact, so both forms matter.
    QCOMPARE(form.Label9->text(), QStringLiteral("Átlagsebesség:  38 km/h"));
    CompareLabels(form, JourneyInMemory(name));
    QCOMPARE(form.journey().DataImage[0], rcEnd);
  }

  void userSelectionShowsTheTrip() {
    const auto name = test::NewFolder("data") / "trips.mra";
    QVERIFY(TwoTripRecording().WriteFile(name.native()));
    auto options = test::OptionsIn(test::FolderWithBackground(kFileBackground));
    options.first_argument = name;
    Form1Window form(options);
    const QString first_length = form.Label6->text();
    // A real key press goes through the list's own handling, so the labels change by the route a
    // user's selection takes and not by a direct call.
    QTest::keyClick(form.ListBox1, Qt::Key_Down);
    QCOMPARE(form.ListBox1->currentRow(), 1);
    QCOMPARE(form.Label6->text(), QStringLiteral("Hossza:   4.096 km"));
    // The second trip holds the top speed of the whole recording, the 70 km/h that Label8 shows
    // for the same data.
    QCOMPARE(form.Label4->text(), QStringLiteral("Max sebesség:  70 km/h"));
    // Guards the test itself: if both trips had the same length, the check of Label6 could pass
    // without any update.
    QVERIFY(form.Label6->text() != first_length);
  }

  // An answer of 0 means that no box may open; title, text and icon are then empty and go
  // unchecked. The source is the number of the expected Background value, with 0 for no picture at
  // all. The first row has both file and resource, and the file must win without a message.
  void background_data() {
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("resource");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("quits");
    const QString info = QStringLiteral(
        "A 'hatter.bmp' fájl nincs a program könyvtárában, de sikerült a hátteret a "
        "resource-ból betölteni.");
    const QString question = QStringLiteral(
        "Sem a 'hatter.bmp' fájl nincs a program könyvtárában, sem a resource-ből nem lehet "
        "betölteni!\nÍgy a görbét nem lehet kirajzolni, csak a statisztikák működnek. "
        "Folytassuk ennek ellenére?");
    QTest::newRow("file beside the program")
        << true << true << 0 << 1 << QString() << QString() << 0 << false;
    QTest::newRow("file missing, built-in picture")
        << false << true << int(QMessageBox::Ok) << 2 << "Infó" << info
        << int(QMessageBox::Information) << false;
    QTest::newRow("neither, go on") << false << false << int(QMessageBox::Yes) << 0 << "Hiba!"
                                    << question << int(QMessageBox::Question) << false;
    QTest::newRow("neither, stop") << false << false << int(QMessageBox::No) << 0 << "Hiba!"
                                   << question << int(QMessageBox::Question) << true;
  }

  void background() {
    QFETCH(bool, file);
    QFETCH(bool, resource);
    QFETCH(int, answer);
    QFETCH(int, source);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(bool, quits);
    auto options = test::OptionsIn(file ? test::FolderWithBackground(kFileBackground)
                                        : test::NewFolder("program"));
    // The program's folder counts, not the working folder.
    test::WriteBitmap("hatter.bmp", 0xFF00FF00);

    ModalDriver driver;
    if (answer != 0) driver.Answer(static_cast<QMessageBox::StandardButton>(answer));
    // The last argument names the built-in picture. A path that does not exist makes that second
    // source fail as well.
    Form1Window form(options, nullptr,
                     resource ? QStringLiteral(":/Bitmap1") : QStringLiteral(":/NoSuchBitmap"));
    // Counts boxes that opened with no answer queued, so a second message would be noticed here.
    QCOMPARE(driver.unexpected(), 0);
    QCOMPARE(int(form.Logic().Chart.BackgroundSource), source);
    QVERIFY(form.Timer1->isActive());
    if (title.isEmpty()) {
      QCOMPARE(driver.boxes().size(), 0u);
    } else {
      QCOMPARE(driver.boxes().size(), 1u);
      QCOMPARE(driver.boxes()[0].title, title);
      QCOMPARE(driver.boxes()[0].text, text);
      QCOMPARE(int(driver.boxes()[0].icon), icon);
      QVERIFY(!driver.boxes()[0].window_visible);
    }
    switch (source) {
      case 1:
        // The decoy in the working folder is green, so reading the wrong file would give
        // 0xFF00FF00 here.
        QCOMPARE(form.Surface().picture().pixel(0, 0), kFileBackground);
        break;
      case 2: {
        // Loads the built-in picture independently of the window and compares it whole, not by a
        // sample pixel.
        QtChartSurface builtin;
        QVERIFY(builtin.LoadResource());
        QCOMPARE(form.Surface().picture(), builtin.picture());
        break;
      }
      default:
        QVERIFY(form.Surface().picture().isNull());
    }

    // The answer No ends the program once the loop runs, and only then.
    form.show();
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    // When the program should go on, nothing else ends the loop, so the timer stops it after 300
    // ms with code 7. When it should quit, code 0 has to come first, and the 20 seconds merely
    // keep a failure from hanging.
    fallback.start(quits ? 20000 : 300);
    // A call to exit has no effect before the loop runs. The answer was given in the constructor,
    // so the request to quit must have been kept until now.
    const int code = QCoreApplication::exec();
    QCOMPARE(code, quits ? 0 : 7);
  }

  // Settled before the window shows, the pixels of a good file decoded or
  // not: a file cut short anywhere is as unreadable as one that is no bitmap.
  void unreadableBackgroundFileStopsTheStart_data() {
    QTest::addColumn<QByteArray>("bytes");
    const auto dir = test::NewFolder("whole");
    QVERIFY(test::WriteBitmap(dir / "hatter.bmp", kFileBackground));
    QFile whole(test::ToQ(dir / "hatter.bmp"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray good = whole.readAll();
    // Makes sure the cuts below mean what their names say: at over 1000 bytes, half of the file
    // still reaches well past the 54 bytes of headers.
    QVERIFY(good.size() > 1000);
    QTest::newRow("no bitmap") << QByteArray("BM this is no bitmap");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("headers only") << good.first(54);
    QTest::newRow("half the pixels") << good.first(good.size() / 2);
    // The hardest row: headers and nearly all pixels are good, so only a check of the complete
    // data can reject it.
    QTest::newRow("one byte short") << good.first(good.size() - 1);
  }

  void unreadableBackgroundFileStopsTheStart() {
    QFETCH(QByteArray, bytes);
    const auto dir = test::NewFolder("program");
    QFile bad(test::ToQ(dir / "hatter.bmp"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    QCOMPARE(bad.write(bytes), bytes.size());
    // Closing flushes the bytes to disk before the window reads the file.
    bad.close();
    ModalDriver driver;
    bool constructed = false;
    try {
      Form1Window form(test::OptionsIn(dir));
      // Reached only if the constructor did not throw. The flag is checked after the try block, so
      // a window that starts in spite of the bad file fails the test.
      constructed = true;
    } catch (const std::exception& error) {
      QVERIFY(QString::fromUtf8(error.what()).contains(QStringLiteral("hatter.bmp")));
    }
    QVERIFY(!constructed);
    // The failure reaches the caller as an exception and is not shown in a message box on the way.
    QCOMPARE(driver.boxes().size(), 0u);
  }

  void errorInAHandlerIsShownAndTheProgramGoesOn() {
    ThrowingObject thrower;
    ModalDriver driver;
    // Queued first, since sendEvent returns only after the box shown for the error has been
    // closed.
    driver.Answer(QMessageBox::Ok);
    QEvent event(QEvent::User);
    // sendEvent leaves the event with its caller, so one on the stack will do; postEvent below
    // takes ownership and needs one from the heap. The false result says that the event whose
    // handler threw counts as not handled.
    QCOMPARE(QCoreApplication::sendEvent(&thrower, &event), false);
    QCOMPARE(driver.boxes().size(), 1u);
    QCOMPARE(driver.boxes()[0].text, QStringLiteral("Hibás művelet"));
    QCOMPARE(driver.boxes()[0].icon, QMessageBox::Critical);
    QCOMPARE(driver.boxes()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // Posted the same way, the loop keeps handling what comes after it.
    driver.Answer(QMessageBox::Ok);
    bool later = false;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    // Both are posted to the same receiver with the same priority, so the throwing event is
    // delivered first and the lambda after it. That the flag gets set shows the loop survived the
    // exception.
    QMetaObject::invokeMethod(
        &thrower, [&later] { later = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(later);
    // The driver counts over the whole test: one box from the sent event and one from the posted
    // event.
    QCOMPARE(driver.boxes().size(), 2u);
  }
};

// Expands to main. The moc file is included below because a class with Q_OBJECT that is defined in
// a source file needs its generated code in the same unit.
VANTORA_WINDOW_TEST_MAIN(WindowStartTest)
#include "window_start_test.moc"
