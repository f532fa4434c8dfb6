// The menu commands, opening by drag and drop, and the association question
// at the window's first activation.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <cstdlib>

#include "qt/application.h"
#include "qt/form1_window.h"
#include "settings/association.h"
#include "settings/registry_settings.h"
#include "tests/qt/window_test_support.h"
#include "tools/mra_builder.h"

using namespace vantora;
using vantora::test::ModalDriver;

namespace {

// Runs the window's commands and drops, and checks its title, trip list and labels along with the
// dialogs and boxes that ModalDriver met on the way. A driver step has to be queued before the
// command, because trigger() returns only when the dialog or box it opened has closed. After a
// drop the result may come later, so those tests wait for it. WriteRecording supplies the one-trip
// file behind the expected texts, and NoFile() is the title that shows nothing was opened.
constexpr QRgb kBackground = 0xFF808080;

QString NoFile() {
  return QStringLiteral("[nincs fájl megnyitva !]");
}

// One trip from Győr to Pécs.
std::filesystem::path WriteRecording(const std::filesystem::path& name) {
  MraBuilder b;
  // The two places become the list item "Győr -> Pécs", and 90, the highest of the three speeds,
  // the maximum that the tests expect in Label8.
  b.Place("Győr")
      .Time(MakePackedTime(2004, 5, 1, 7, 0, 0))
      .Speeds({30, 60, 90})
      .Odometer(700)
      .Place("Pécs")
      .Mark();
  if (!b.WriteFile(name.native())) std::abort();
  return name;
}

QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// Drops the local file onto the chart, as a file manager would.
bool Drop(Form1Window& form, const QList<QUrl>& urls) {
  // Lives only for this call: the events carry a pointer to it, so a handler that opens the file
  // later has to take the name out first.
  QMimeData mime;
  mime.setUrls(urls);
  const QPoint at = form.Graph->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.Graph, &enter);
  // Qt offers a drop only where the drag was accepted. The events are sent by hand here, so the
  // function has to keep that rule itself.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.Graph, &drop);
  return drop.isAccepted();
}

// Runs the loop until something ends it; 7 when nothing does in `wait_ms`.
int RunLoop(int wait_ms) {
  QTimer fallback;
  fallback.setSingleShot(true);
  // Tells a loop that ran out of time from one ended by the program, which returns 0.
  QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(7); });
  fallback.start(wait_ms);
  return QCoreApplication::exec();
}

class ActivationCounter : public QObject {
 public:
  int count = 0;
  // Passing on the base result, false, lets the window still receive the event it is counted for.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) ++count;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

class WindowCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void openFromTheDialog() {
    const auto name = WriteRecording(test::NewFolder("data") / "menet.mra");
    Form1Window form(test::OptionsIn(test::FolderWithBackground(kBackground)));
    ModalDriver driver;
    driver.TypeFileName(test::ToQ(name));
    form.Command("Open1")->trigger();
    QCOMPARE(driver.unexpected(), 0);
    QVERIFY(driver.idle());
    QCOMPARE(driver.dialogs().size(), 1u);
    const auto& dialog = driver.dialogs()[0];
    QCOMPARE(dialog.filters, (QStringList{QStringLiteral("Minden fájl (*)"),
                                          QStringLiteral("Menet Regisztrálló Adat fájl (*.mra)")}));
    QCOMPARE(dialog.selected_filter, QStringLiteral("Menet Regisztrálló Adat fájl (*.mra)"));
    QVERIFY(dialog.modal);
    QCOMPARE(driver.boxes().size(), 0u);
    QCOMPARE(form.windowTitle(), test::ToQ(name));
    QCOMPARE(Items(form.ListBox1), QStringList{QStringLiteral("Győr -> Pécs")});
    QCOMPARE(form.Label8->text(), QStringLiteral("Maximális sebesség:  90 km/h"));
  }

  void dialogNameThatDoesNotExist() {
    const auto name = test::NewFolder("data") / "nincs.mra";
    Form1Window form(test::OptionsIn(test::FolderWithBackground(kBackground)));
    ModalDriver driver;
    // No file is written under this name. The dialog still accepts it, and the box comes as a
    // second step.
    driver.TypeFileName(test::ToQ(name)).Answer(QMessageBox::Ok);
    form.Command("Open1")->trigger();
    QCOMPARE(driver.unexpected(), 0);
    QCOMPARE(driver.boxes().size(), 1u);
    QCOMPARE(driver.boxes()[0].text, QStringLiteral("A %1 fájl nem létezik!").arg(test::ToQ(name)));
    QCOMPARE(form.windowTitle(), NoFile());
  }

  void captionShowsTheFileNameExactly() {
    // Qt would take "[*]" for its modified mark and drop it.
    for (const char* file : {"a[*]b.mra", "[*][*].mra", "[*].mra"}) {
      const auto name = WriteRecording(test::NewFolder("data") / file);
      auto options = test::OptionsIn(test::FolderWithBackground(kBackground));
      options.first_argument = name;
      Form1Window form(options);
      form.show();
      QVERIFY(form.windowHandle() != nullptr);
      // The title is read from the native window, since windowTitle() gives back the text as set,
      // before Qt has treated its "[*]" marks. show() is what creates that window. The doubled
      // mark is a case of its own, because Qt reads "[*][*]" as an escaped single one.
      QCOMPARE(form.windowHandle()->title(), test::ToQ(name));
    }
  }

  void cancelledDialogChangesNothing() {
    const auto name = WriteRecording(test::NewFolder("data") / "elso.mra");
    auto options = test::OptionsIn(test::FolderWithBackground(kBackground));
    // A recording is open from the start, so that a cancel which cleared the window would show.
    options.first_argument = name;
    Form1Window form(options);
    const QStringList items = Items(form.ListBox1);
    const QString max = form.Label8->text();
    ModalDriver driver;
    driver.CancelDialog();
    form.Command("Open1")->trigger();
    QCOMPARE(driver.unexpected(), 0);
    QCOMPARE(driver.dialogs().size(), 1u);
    QCOMPARE(driver.boxes().size(), 0u);
    QCOMPARE(form.windowTitle(), test::ToQ(name));
    QCOMPARE(Items(form.ListBox1), items);
    QCOMPARE(form.Label8->text(), max);
  }

  void exitEndsTheProgram() {
    Form1Window form(test::OptionsIn(test::FolderWithBackground(kBackground)));
    form.show();
    ModalDriver driver;
    // Fires once the loop runs; triggered before exec(), the command would have no loop to end.
    QTimer::singleShot(0, &form, [&form] { form.Command("Exit1")->trigger(); });
    // 0 is the program's own end; 7 would mean that 20 seconds passed without one.
    QCOMPARE(RunLoop(20000), 0);
    QCOMPARE(driver.boxes().size(), 0u);
  }

  void informationText() {
    Form1Window form(test::OptionsIn(test::FolderWithBackground(kBackground)));
    ModalDriver driver;
    driver.Answer(QMessageBox::Ok);
    form.Command("Inf1")->trigger();
    QCOMPARE(driver.boxes().size(), 1u);
    const auto& box = driver.boxes()[0];
    QCOMPARE(box.title, QStringLiteral("Infó"));
    QCOMPARE(box.text,
             QStringLiteral(
                 "Ez egy olyan program, ami a jármű (pl. személygépkocsi) fedélzeti számítógépe "
                 "által gyüjtött és feltöltött adatokból képes tachograf funkciót ellátni. \nA "
                 "program többet tud egy meghanikus tachografnál. Tud az utakról statisztikákat "
                 "készíteni. Ha a kezelő vezeti a PLC-ben a tartózkodási helyeket, akkor még az "
                 "is latszik, honnan hova volt az út."));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }

  void droppedFileOpensAsTheMenuDoes() {
    // The space and the ő have to survive the way through a URL and back to a path.
    const auto name = WriteRecording(test::NewFolder("data") / "Győr ő.mra");
    Form1Window form(test::OptionsIn(test::FolderWithBackground(kBackground)));
    form.show();
    ModalDriver driver;
    QVERIFY(Drop(form, {QUrl::fromLocalFile(test::ToQ(name))}));
    QTRY_COMPARE(form.windowTitle(), test::ToQ(name));
    QCOMPARE(Items(form.ListBox1), QStringList{QStringLiteral("Győr -> Pécs")});
    QCOMPARE(driver.dialogs().size(), 0u);
    QCOMPARE(driver.boxes().size(), 0u);
    // The next menu command shows the dialog again.
    driver.CancelDialog();
    // Had the drop left its file name behind for the next command, no dialog would appear here.
    form.Command("Open1")->trigger();
    QCOMPARE(driver.dialogs().size(), 1u);
  }

  void droppedFileGetsTheSameChecks() {
    const auto dir = test::NewFolder("data");
    const auto text = dir / "jegyzet.txt";
    // The content comes from the same builder as a recording, so the extension alone is the reason
    // for the refusal.
    QVERIFY(MraBuilder().Mark().WriteFile(text.native()));
    Form1Window form(test::OptionsIn(test::FolderWithBackground(kBackground)));
    form.show();
    ModalDriver driver;
    driver.Answer(QMessageBox::Ok);
    // The drop itself is accepted; the refusal comes as a box when the file is opened.
    QVERIFY(Drop(form, {QUrl::fromLocalFile(test::ToQ(text))}));
    QTRY_COMPARE(driver.boxes().size(), 1u);
    QCOMPARE(driver.boxes()[0].text,
             QStringLiteral("A .txt fájlkiterjesztés nem megfelelő. Csak *.mra fájlal dolgozom!"));
    QCOMPARE(driver.boxes()[0].title, QStringLiteral("Vantora Adatfájl hiba"));
    QCOMPARE(form.windowTitle(), NoFile());
    QCOMPARE(driver.dialogs().size(), 0u);
  }

  void onlyLocalFilesAreTaken() {
    Form1Window form(test::OptionsIn(test::FolderWithBackground(kBackground)));
    QVERIFY(!Drop(form, {QUrl(QStringLiteral("https://example.org/menet.mra"))}));
    QVERIFY(!Drop(form, {}));
  }

  void associationQuestionAtFirstActivation() {
    // A fresh folder holds no flag, so reading it gives the default false and the question is
    // asked. The variable is set before the window is built and put back after the block has
    // destroyed it.
    const QByteArray saved = qgetenv("VANTORA_REGISTRY_DIR");
    qputenv("VANTORA_REGISTRY_DIR",
            QByteArray::fromStdString(test::NewFolder("registry").native()));
    {
      Form1Window form(test::OptionsIn(test::FolderWithBackground(kBackground)));
      ModalDriver driver;
      // Until the flag reads true the step returns false and leaves the box unanswered. A flag
      // stored only after the answer would therefore keep the driver from becoming idle.
      driver.Then([](QWidget* modal) {
        // The flag is stored before the question is asked.
        if (!ReadSharedBool(kMraFileAssociationFlag, false)) return false;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) return false;
        box->button(QMessageBox::No)->click();
        return true;
      });
      form.show();
      QTRY_COMPARE(driver.boxes().size(), 1u);
      QTRY_VERIFY(driver.idle());
      const auto& box = driver.boxes()[0];
      QCOMPARE(box.title, QStringLiteral("Vantora Kérdés"));
      QCOMPARE(box.text, QStringLiteral("Kreálhatok fájl társítást az 'mra' kiterjesztésű "
                                        "menetregisztráló adatfájlhoz ?"));
      QCOMPARE(box.icon, QMessageBox::Question);
      QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
      QVERIFY(box.window_visible);
      QVERIFY(ReadSharedBool(kMraFileAssociationFlag, false));

      // A box of the program's own hands the activation back when it closes:
      // that is no new activation, so nothing is asked, whatever the flag says.
      WriteSharedBool(kMraFileAssociationFlag, false);
      ActivationCounter activations;
      // Installed after the first activation, so the count starts with the one that follows.
      form.installEventFilter(&activations);
      driver.Answer(QMessageBox::Ok);
      form.Command("Inf1")->trigger();
      form.activateWindow();
      QTRY_VERIFY(activations.count > 0);
      // Gives a question posted by the activation time to appear before the boxes are counted.
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      // The association question and the information box; a repeated question would make three.
      QCOMPARE(driver.boxes().size(), 2u);
      QCOMPARE(driver.unexpected(), 0);
    }
    qputenv("VANTORA_REGISTRY_DIR", saved);
  }
};

VANTORA_WINDOW_TEST_MAIN(WindowCommandsTest)
#include "window_commands_test.moc"
