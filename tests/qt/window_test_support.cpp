/*
 * Gives a run of window tests a temporary root with its own environment, makes fixture folders and
 * bitmaps under it, and answers modal windows from a timer. PrepareEnvironment has to run first,
 * because the root path is empty until then and the folder helpers build on it. A test queues
 * actions on a ModalDriver before the call that opens a box, as that call blocks. Tick then
 * records each newly seen box or file dialog and hands it to the action at the front of the queue.
 */
#include "tests/qt/window_test_support.h"

#include <unistd.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <system_error>

#include "qt/form1_window.h"
#include "settings/association.h"
#include "settings/registry_settings.h"

namespace vantora::test {
namespace {

std::filesystem::path& Root() {
  static std::filesystem::path root;
  return root;
}

void RemoveRoot() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing during exit.
  if (!Root().empty()) std::filesystem::remove_all(Root(), ignored);
}

std::filesystem::path MakeDir(const std::filesystem::path& name) {
  std::filesystem::create_directories(name);
  // Replacing the permissions gives exactly 0700, whatever the umask left.
  std::filesystem::permissions(name, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  return name;
}

bool MainWindowVisible() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<Form1Window*>(w) != nullptr && w->isVisible()) return true;
  }
  return false;
}

}  // namespace

void PrepareEnvironment() {
  // mkdtemp writes the final name over the X characters, so this must be a writable array.
  char pattern[] = "/tmp/vantora-window-test-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) std::abort();
  Root() = made;
  // Registered after the first use of Root(). Exit work runs in reverse order, so the static path
  // is still alive when RemoveRoot reads it.
  std::atexit(RemoveRoot);
  // The 0 keeps a platform chosen by the caller; the 1 in the lines below overwrites, so the
  // user's own folders are not used.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_RUNTIME_DIR", MakeDir(Root() / "runtime").c_str(), 1);
  setenv("VANTORA_REGISTRY_DIR", MakeDir(Root() / "registry").c_str(), 1);
  setenv("XDG_DATA_HOME", MakeDir(Root() / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", MakeDir(Root() / "config").c_str(), 1);
  // Loads write their dump into the working folder.
  std::filesystem::current_path(MakeDir(Root() / "work"));
  WriteSharedBool(kMraFileAssociationFlag, true);
}

std::filesystem::path TestRoot() {
  return Root();
}

std::filesystem::path NewFolder(const char* prefix) {
  static int count = 0;
  // One counter serves all prefixes, giving names such as program-1 and then data-2.
  return MakeDir(Root() / (std::string(prefix) + "-" + std::to_string(++count)));
}

bool WriteBitmap(const std::filesystem::path& name, QRgb color, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  return image.save(ToQ(name), "BMP");
}

StartOptions OptionsIn(const std::filesystem::path& dir) {
  StartOptions options;
  options.program_dir = dir;
  return options;
}

std::filesystem::path FolderWithBackground(QRgb color) {
  const auto dir = NewFolder("program");
  WriteBitmap(dir / "hatter.bmp", color);
  return dir;
}

QString ToQ(const std::filesystem::path& name) {
  return QFile::decodeName(QByteArray::fromStdString(name.native()));
}

ModalDriver::ModalDriver() {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  timer_.start();
}

ModalDriver& ModalDriver::Then(Action action) {
  actions_.push_back(std::move(action));
  return *this;
}

ModalDriver& ModalDriver::Answer(QMessageBox::StandardButton button) {
  return Then([button](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    // A window that is no message box, or lacks this button, leaves the action queued for a later
    // tick.
    if (box == nullptr || box->button(button) == nullptr) return false;
    box->button(button)->click();
    return true;
  });
}

ModalDriver& ModalDriver::TypeFileName(const QString& name) {
  return Then([name](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return false;
    // This is the object name inside Qt's own file dialog. If it is not found, the widget with the
    // focus gets the keys.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QWidget* field = edit != nullptr ? edit : dialog->focusWidget();
    if (field == nullptr) return false;
    // As a user would: go to the file's folder, type its name.
    const QFileInfo file(name);
    dialog->setDirectory(file.absolutePath());
    QTest::keyClicks(field, file.fileName());
    // The name completer's list would take the Return for itself.
    if (auto* line = qobject_cast<QLineEdit*>(field);
        line != nullptr && line->completer() != nullptr && line->completer()->popup() != nullptr) {
      line->completer()->popup()->hide();
    }
    QTest::keyClick(field, Qt::Key_Return);
    return true;
  });
}

ModalDriver& ModalDriver::CancelDialog() {
  return Then([](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return false;
    dialog->reject();
    return true;
  });
}

void ModalDriver::Tick() {
  QWidget* modal = QApplication::activeModalWidget();
  // A window already acted on is left alone while it closes. handled_ is a QPointer and becomes
  // null when the window is destroyed, so a new one at the same address is not mistaken for it.
  if (modal == nullptr || modal == handled_) return;
  // Kept apart from handled_, so that a window whose action is retried over several ticks is
  // recorded only once.
  if (modal != seen_) {
    seen_ = modal;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      boxes_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                        MainWindowVisible()});
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      dialogs_.push_back({dialog->nameFilters(), dialog->selectedNameFilter(), dialog->isModal()});
    }
  }
  if (actions_.empty()) {
    ++unexpected_;
    handled_ = modal;
    // A message box without an escape button falls through to the next branch, since it is a
    // QDialog too, and is rejected there.
    if (auto* box = qobject_cast<QMessageBox*>(modal);
        box != nullptr && box->escapeButton() != nullptr) {
      box->escapeButton()->click();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
    return;
  }
  // Taken off the queue first: the action may run this timer again from a
  // loop of its own.
  Action action = std::move(actions_.front());
  actions_.pop_front();
  handled_ = modal;
  if (!action(modal)) {
    // Back to the front, so the order of the answers holds; clearing handled_ lets the next tick
    // try the same window again.
    actions_.push_front(std::move(action));
    handled_ = nullptr;
  }
}

int OpenMessageBoxes() {
  int open = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Boxes that still exist but are hidden do not count.
    if (qobject_cast<QMessageBox*>(w) != nullptr && w->isVisible()) ++open;
  }
  return open;
}

}  // namespace vantora::test
