// How the window looks: Qt's own texts in Hungarian whatever the system's
// language.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "qt/application.h"
#include "qt/tform1.h"
#include "tests/qt/window_test_support.h"

using namespace vantora;
using vantora::test::ModalDriver;

namespace {

constexpr QRgb kBackground = 0xFFFFFFFF;

QString ButtonText(QMessageBox* box, QMessageBox::StandardButton button) {
  return box->button(button) != nullptr ? box->button(button)->text() : QString();
}

QString LabelText(QWidget* dialog, const char* name) {
  auto* label = dialog->findChild<QLabel*>(QLatin1String(name));
  return label != nullptr ? label->text() : QString();
}

}  // namespace

class WindowLookTest : public QObject {
  Q_OBJECT

 private slots:
  void boxButtonsAreHungarian_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("question") << int(Buttons::YesNo)
                              << QStringList{QStringLiteral("&Igen"), QStringLiteral("&Nem")};
    QTest::newRow("error") << int(Buttons::Ok) << QStringList{QStringLiteral("OK")};
  }

  void boxButtonsAreHungarian() {
    QFETCH(int, buttons);
    QFETCH(QStringList, texts);
    TForm1 form(test::OptionsIn(test::FolderWithBackground(kBackground)));
    QStringList shown;
    ModalDriver driver;
    driver.Then([&shown](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return false;
      for (const auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok}) {
        if (box->button(button) != nullptr) shown << ButtonText(box, button);
      }
      box->buttons().constLast()->click();
      return true;
    });
    form.ShowMessage(Text("?"), Text("Vantora"), Buttons(buttons), Icon::Question);
    QCOMPARE(driver.unexpected(), 0);
    QCOMPARE(shown, texts);
  }

  void openDialogIsHungarian() {
    TForm1 form(test::OptionsIn(test::FolderWithBackground(kBackground)));
    QStringList shown;
    ModalDriver driver;
    driver.Then([&shown](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) return false;
      shown << LabelText(dialog, "lookInLabel") << LabelText(dialog, "fileNameLabel")
            << LabelText(dialog, "fileTypeLabel");
      auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      if (buttons != nullptr) {
        for (QAbstractButton* button : buttons->buttons()) shown << button->text();
      }
      dialog->reject();
      return true;
    });
    form.Open1Click();
    QCOMPARE(driver.unexpected(), 0);
    QCOMPARE(shown, (QStringList{QStringLiteral("Keresés itt:"), QStringLiteral("Fájl &neve:"),
                                 QStringLiteral("Fájlok típusa:"), QStringLiteral("&Megnyitás"),
                                 QStringLiteral("Mégse")}));
  }
};

// An English system: Qt's texts must not follow it.
int main(int argc, char** argv) {
  setenv("LANG", "en_US.UTF-8", 1);
  setenv("LC_ALL", "en_US.UTF-8", 1);
  setenv("LANGUAGE", "en_US", 1);
  vantora::test::PrepareEnvironment();
  vantora::Application app(argc, argv);
  WindowLookTest tests;
  return QTest::qExec(&tests, argc, argv);
}
#include "window_look_test.moc"
