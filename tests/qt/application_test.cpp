// The application as every window of the program gets it: the icon, no file
// of Qt's own in the user's configuration, and the command-line words
// answered before there is any window.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "qt/application.h"
#include "qt/form1_window.h"
#include "qt/open_dialog.h"
#include "tests/qt/window_test_support.h"
#include "vantora/version.h"

using namespace vantora;

namespace {

// Pixels that are neither transparent nor one flat colour: a drawn icon.
bool Drawn(const QImage& image) {
  int opaque = 0;
  QRgb first = 0;
  bool varied = false;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) == 0) continue;
      if (opaque++ == 0) first = pixel;
      varied = varied || pixel != first;
    }
  }
  return varied && opaque > image.width() * image.height() / 2;
}

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  // The main window shows the program's icon at every size a window manager
  // asks for, pixel for pixel the picture of that size in res/desktop.
  void TheMainWindowHasTheProgramIcon() {
    Form1Window form(test::OptionsIn(test::FolderWithBackground(0xFFFFFFFF)));
    const QIcon icon = form.windowIcon();
    QVERIFY(!icon.isNull());
    for (const int size : {16, 32, 48, 64}) {
      QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
               qPrintable(QString::number(size)));
      const QImage image = icon.pixmap(QSize(size, size)).toImage();
      QCOMPARE(image.size(), QSize(size, size));
      QVERIFY(Drawn(image));
      const QImage picture(QStringLiteral(VANTORA_ICON_DIR "/vantora-%1.png").arg(size));
      QVERIFY(!picture.isNull());
      QCOMPARE(image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
               picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
  }

  // The open dialog, used and closed twice, leaves nothing in the user's
  // configuration folder (Qt would keep its history in QtProject.conf).
  void TheOpenDialogWritesNoConfiguration() {
    const std::filesystem::path config = test::TestRoot() / "config";
    OpenDialog dialog;
    dialog.Filter = "Minden f\xE1jl|*.*";
    for (int time = 0; time < 2; ++time) {
      QTimer::singleShot(0, [] {
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) open->reject();
      });
      QVERIFY(!dialog.Execute(nullptr).has_value());
    }
    QStringList left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(config)) {
      left << test::ToQ(entry.path());
    }
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
  }

  // The words are answered only where no file of that name exists: a file
  // named "--help" is a file to open.
  void HelpAndVersionUnlessAFileOfThatNameExists() {
    const std::filesystem::path dir = test::NewFolder("words");
    const QString old_dir = QDir::currentPath();
    std::filesystem::current_path(dir);
    const std::string version = std::string("vantora ") + VANTORA_VERSION_STRING + "\n";
    struct Case {
      std::optional<std::filesystem::path> argument;
      bool file_exists;
      std::optional<std::string> answer;  // "usage" for the help text
    };
    const Case cases[] = {
        {std::nullopt, false, std::nullopt},
        {"sample.mra", false, std::nullopt},
        {"--help", false, "usage"},
        {"-h", false, "usage"},
        {"--version", false, version},
        {"--help", true, std::nullopt},
        {"-h", true, std::nullopt},
        {"--version", true, std::nullopt},
        {"--HELP", false, std::nullopt},
        {"--help=x", false, std::nullopt},
        {dir / "--version", false, std::nullopt},
    };
    for (const Case& c : cases) {
      const QString name = c.argument ? test::ToQ(*c.argument) : QStringLiteral("(none)");
      if (c.file_exists) std::ofstream(*c.argument).put('x');
      std::optional<std::string> answer = CommandLineAnswer(c.argument);
      if (c.file_exists) std::filesystem::remove(*c.argument);
      if (answer && c.answer == "usage") {
        QVERIFY2(answer->starts_with("usage: vantora [FILE]\n"), qPrintable(name));
        QVERIFY2(answer->find("\n  --version ") != std::string::npos, qPrintable(name));
        answer = "usage";
      }
      QVERIFY2(answer == c.answer, qPrintable(name));
    }
    QDir::setCurrent(old_dir);
  }
};

VANTORA_WINDOW_TEST_MAIN(ApplicationTest)
#include "application_test.moc"
