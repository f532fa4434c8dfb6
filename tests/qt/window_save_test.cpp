// The Qt window's save and copy commands: their menu entries and when they are offered,
// the save dialog, the saved picture against the chart's own, the saved page against
// vantora-report --html, the clipboard from Ctrl+C and from ListBox1's context menu.
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <cstdlib>

#include "qt/application.h"
#include "qt/form1_window.h"
#include "tests/qt/window_test_support.h"
#include "tools/mra_builder.h"

using namespace vantora;
using vantora::test::ModalDriver;

namespace {

// Two trips, Győr to Pécs (one second above the limit) and Pécs to Szeged.
std::filesystem::path WriteRecording(const std::filesystem::path& name) {
  // Ends the whole program when the recording can't be written. The QtTest macros are no help
  // here: they leave a function by a plain return, and this one has to hand back a path, also
  // while Opened's members are being initialised.
  if (!TwoTripsOverTheLimit().WriteFile(name.native())) std::abort();
  return name;
}

// A file that can't be opened reads as empty, so a caller must also check the content: two missing
// files would compare equal.
QByteArray ReadAll(const std::filesystem::path& name) {
  QFile file(test::ToQ(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The window with the background that vantora-report draws on, opened on the recording.
struct Opened {
  // Declared before the constructor body needs it: the members are initialised first, so the
  // recording is on disk and the window exists when Open1 is triggered.
  std::filesystem::path file = WriteRecording(test::NewFolder("data") / "menet.mra");
  Form1Window form{test::OptionsIn(std::filesystem::path(VANTORA_REPORT).parent_path())};
  Opened() {
    ModalDriver driver;
    // Queued before the trigger, because the file dialog is answered while trigger() is still
    // running.
    driver.TypeFileName(test::ToQ(file));
    form.Command("Open1")->trigger();
    // Calls the timer's handler directly, so the chart is drawn without waiting for the timer.
    form.Logic().Timer1Timer();
  }
};

// Object names in menu order, so comparing the list checks the order of the entries as well as
// their presence.
QStringList FileMenu(const Form1Window& form) {
  QStringList names;
  for (const QAction* a : form.Command("File1")->menu()->actions()) names << a->objectName();
  return names;
}

}  // namespace

// Every test builds its own window, but the clipboard belongs to the whole process, so the copy
// tests clear it or set it before they press a key or open the menu.
class WindowSaveTest : public QObject {
  Q_OBJECT

 private slots:
  void entriesAfterOpenGreyedUntilALoadSucceeds() {
    Form1Window form(test::OptionsIn(test::FolderWithBackground(0xFF808080)));
    QCOMPARE(FileMenu(form), (QStringList{"Open1", "SavePicture1", "SaveReport1", "N1", "Exit1"}));
    QCOMPARE(form.Command("SavePicture1")->text(), QStringLiteral("Ké&p mentése..."));
    QCOMPARE(form.Command("SaveReport1")->text(), QStringLiteral("&Jelentés mentése..."));
    QVERIFY(!form.Command("SavePicture1")->isEnabled());
    QVERIFY(!form.Command("SaveReport1")->isEnabled());
    ModalDriver driver;
    // The folder is new and holds no such file, so the load fails. Two answers are queued: the
    // name for the dialog, then OK for the message that follows.
    driver.TypeFileName(test::ToQ(test::NewFolder("data") / "nincs.mra")).Answer(QMessageBox::Ok);
    form.Command("Open1")->trigger();
    QCOMPARE(driver.unexpected(), 0);
    QVERIFY(!form.Command("SavePicture1")->isEnabled());
    const auto file = WriteRecording(test::NewFolder("data") / "menet.mra");
    driver.TypeFileName(test::ToQ(file));
    form.Command("Open1")->trigger();
    QVERIFY(driver.idle());
    QVERIFY(form.Command("SavePicture1")->isEnabled());
    QVERIFY(form.Command("SaveReport1")->isEnabled());
  }

  void thePictureSavedIsTheChartsInEitherFormat() {
    Opened opened;
    const auto dir = test::NewFolder("out");
    struct Case {
      int filter;
      const char* typed;
      const char* written;
      const char* format;
    };
    // The typed names have no suffix, so the chosen type must supply it: index 1 with "kep2" has
    // to give kep2.bmp.
    for (const Case& c : {Case{0, "kep1", "kep1.png", "PNG"}, Case{1, "kep2", "kep2.bmp", "BMP"}}) {
      ModalDriver driver;
      // Filled in by the lambda and checked after the trigger, since QVERIFY can't be used in a
      // lambda that returns bool.
      bool save_mode = false;
      driver.Then([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) return false;
        save_mode = dialog->acceptMode() == QFileDialog::AcceptSave &&
                    dialog->windowTitle() == QStringLiteral("Kép mentése");
        // As the user picks the type from the dialog's list.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (types != nullptr) {
          types->setCurrentIndex(c.filter);
          // setCurrentIndex alone doesn't emit activated, which Qt reserves for a choice by the
          // user, so it is emitted by hand.
          emit types->activated(c.filter);
        }
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit == nullptr) return false;
        // The name as typed, then the dialog's own accept, as its button does.
        dialog->setDirectory(test::ToQ(dir));
        edit->setText(QString::fromLatin1(c.typed));
        // Invoked by name because accept() is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
        return true;
      });
      opened.form.Command("SavePicture1")->trigger();
      QVERIFY(driver.idle());
      QCOMPARE(driver.unexpected(), 0);
      QVERIFY(save_mode);
      QCOMPARE(driver.dialogs()[0].filters,
               (QStringList{QStringLiteral("PNG kép (*.png)"), QStringLiteral("BMP kép (*.bmp)")}));
      // PNG in the BMP case too: this is the type selected before the step above changes it.
      QCOMPARE(driver.dialogs()[0].selected_filter, QStringLiteral("PNG kép (*.png)"));
      const QByteArray bytes = ReadAll(dir / c.written);
      QImage saved;
      QVERIFY2(saved.loadFromData(bytes, c.format), c.written);
      // Both pictures are brought to one pixel format, so that the colours are compared and not
      // the way each is stored.
      QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
               opened.form.Surface().picture().convertToFormat(QImage::Format_RGB32));
      QVERIFY(!opened.form.Surface().picture().isNull());
    }
  }

  void theReportSavedIsVantoraReportsPage() {
    Opened opened;
    const auto out = test::NewFolder("out") / "jelentes.html";
    ModalDriver driver;
    // Typed without a suffix, yet the page is read from jelentes.html.
    driver.TypeFileName(test::ToQ(out.parent_path() / "jelentes"));
    opened.form.Command("SaveReport1")->trigger();
    QVERIFY(driver.idle());
    QCOMPARE(driver.dialogs()[0].filters, QStringList{QStringLiteral("HTML jelentés (*.html)")});
    const QByteArray page = ReadAll(out);
    QVERIFY(page.contains("Győr -&gt; Pécs"));
    QCOMPARE(page.count("data:image/png;base64,"), 2);

    const auto expected = out.parent_path() / "report.html";
    QProcess report;
    report.start(QStringLiteral(VANTORA_REPORT),
                 {QStringLiteral("--html"), test::ToQ(expected), test::ToQ(opened.file)});
    QVERIFY(report.waitForFinished(30000));
    QCOMPARE(report.exitCode(), 0);
    // Byte for byte, embedded pictures included, which is why Opened takes its background from the
    // folder of vantora-report.
    QCOMPARE(page, ReadAll(expected));
  }

  void ctrlCCopiesTheSelectedTrip() {
    Opened opened;
    Form1Window& form = opened.form;
    // The window's keys reach an active window only.
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.ListBox1->setCurrentRow(1);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(form.ListBox1, Qt::Key_C, Qt::ControlModifier);
    // The expected line is tab separated: five labels, in the order 2, 3, 6, 5, 4, then the text
    // of row 1, the second trip.
    const QString expected =
        QStringList{form.Label2->text(), form.Label3->text(), form.Label6->text(),
                    form.Label5->text(), form.Label4->text(), QStringLiteral("Pécs -> Szeged")}
            .join(QLatin1Char('\t'));
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    // From the chart too: the whole window's key.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(form.Graph, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
  }

  void theListsContextMenuCopies() {
    Opened opened;
    Form1Window& form = opened.form;
    form.ListBox1->setCurrentRow(0);
    QGuiApplication::clipboard()->clear();
    QStringList entries;
    // Set up before the signal is emitted, because the entries are compared as soon as the emit
    // returns. With no popup open, the list stays empty and that comparison fails.
    QTimer::singleShot(50, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* a : menu->actions()) entries << a->text() + "|" + a->shortcut().toString();
      menu->actions().first()->trigger();
      // Triggering an action from code doesn't close its menu, so it is closed here.
      menu->close();
    });
    emit form.ListBox1->customContextMenuRequested(QPoint(10, 5));
    QCOMPARE(entries, QStringList{QStringLiteral("&Másolás|Ctrl+C")});
    QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("\tGyőr -> Pécs")));
  }

  void withoutARecordingNothingIsCopied() {
    Form1Window form(test::OptionsIn(test::FolderWithBackground(0xFF808080)));
    QGuiApplication::clipboard()->setText(QStringLiteral("régi"));
    QTest::keyClick(form.ListBox1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("régi"));
  }
};

VANTORA_WINDOW_TEST_MAIN(WindowSaveTest)
#include "window_save_test.moc"
