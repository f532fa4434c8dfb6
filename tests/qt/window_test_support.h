// What the window tests share: a private environment, fixture files, and a
// driver that answers the program's modal boxes and dialogs as they open.
#pragma once

#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

#include "form/tform1.h"

namespace vantora::test {

// Before the application exists: a private runtime folder (mode 0700),
// registry, data and config folders, and a working folder for the dump, all
// removed at exit. The association question is marked as asked, so that it
// only comes where a test asks for it.
void PrepareEnvironment();
// The temporary root of this run.
std::filesystem::path TestRoot();
// A fresh, empty folder under the root.
std::filesystem::path NewFolder(const char* prefix);

// Writes a `size` picture of one colour as a Windows bitmap.
bool WriteBitmap(const std::filesystem::path& name, QRgb color, QSize size = QSize(600, 400));
// Start options with the program folder `dir` and no argument.
StartOptions OptionsIn(const std::filesystem::path& dir);
// A program folder with a readable "hatter.bmp" of colour `color`.
std::filesystem::path FolderWithBackground(QRgb color);

QString ToQ(const std::filesystem::path& name);

// Answers modal windows from a timer that looks for the active modal widget,
// so that it also runs inside their own event loops. Every message box is
// recorded; a box or dialog without a queued action is closed (a message box
// by its escape button, a dialog rejected) and counted as unexpected, so
// that a test fails instead of hanging.
class ModalDriver : public QObject {
 public:
  struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    // Whether the main window was on screen when the box opened.
    bool window_visible;
  };
  struct Dialog {
    QStringList filters;
    QString selected_filter;
    bool modal;
  };
  // Returns false while it wants to wait for a later tick.
  using Action = std::function<bool(QWidget* modal)>;

  ModalDriver();

  ModalDriver& Then(Action action);
  ModalDriver& Answer(QMessageBox::StandardButton button);
  // Types the name into the open dialog's name field and presses Return.
  ModalDriver& TypeFileName(const QString& name);
  ModalDriver& CancelDialog();

  const std::vector<Box>& boxes() const { return boxes_; }
  const std::vector<Dialog>& dialogs() const { return dialogs_; }
  int unexpected() const { return unexpected_; }
  bool idle() const { return actions_.empty(); }

 private:
  void Tick();

  QTimer timer_;
  std::deque<Action> actions_;
  std::vector<Box> boxes_;
  std::vector<Dialog> dialogs_;
  QPointer<QWidget> seen_;
  QPointer<QWidget> handled_;
  int unexpected_ = 0;
};

// Message boxes that are open right now.
int OpenMessageBoxes();

}  // namespace vantora::test

// The test program's entry: environment first, then the application the
// program itself uses (with its error display), then the tests.
#define VANTORA_WINDOW_TEST_MAIN(TestClass)  \
  int main(int argc, char** argv) {          \
    vantora::test::PrepareEnvironment();     \
    vantora::Application app(argc, argv);    \
    TestClass tests;                         \
    return QTest::qExec(&tests, argc, argv); \
  }
