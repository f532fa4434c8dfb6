// The Qt window's side of the save and copy commands (form/save_commands.h): the save
// dialog, the pictures encoded by Qt, the clipboard, ListBox1's context menu.
#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

#include "chart/qt/qt_text.h"
#include "form/form1_menu.h"
#include "qt/form1_window.h"
#include "qt/save_dialog.h"

namespace vantora {
namespace {

// Gives the bytes of the encoded file, gathered in memory through a QBuffer. A null picture, or a
// format Qt fails to write, gives nothing rather than an empty string.
std::optional<std::string> Encoded(const QImage& picture, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, format)) {
    return std::nullopt;
  }
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The list copies its own item's text on Ctrl+C; in this window the key copies the trip.
class CopyKey : public QObject {
 public:
  CopyKey(QAction* copy, QObject* parent) : QObject(parent), copy_(copy) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt offers the key to the focused widget as a ShortcutOverride before it looks for shortcuts.
    // Accepting that makes the key arrive as an ordinary KeyPress, and only the KeyPress triggers
    // the copy, so one press copies once.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
      if (event->type() == QEvent::KeyPress) copy_->trigger();
      event->accept();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QAction* copy_;
};

}  // namespace

void Form1Window::EnableCommand(std::size_t index, bool enabled) {
  // An index past the end of the command table does nothing.
  if (index < commands_.size()) commands_[index]->setEnabled(enabled);
}

std::optional<FormView::SaveChoice> Form1Window::ChooseSaveFile(std::string_view title_cp1250,
                                                                std::string_view filter_cp1250,
                                                                int filter_index,
                                                                const FileName& suggested) {
  return vantora::ChooseSaveFile(this, title_cp1250, filter_cp1250, filter_index, suggested);
}

// Encodes the picture kept in shown_picture_ without drawing it again; nothing comes back while
// that picture is null.
std::optional<std::string> Form1Window::ShownPicture(PictureFormat format) {
  return Encoded(shown_picture_, format == PictureFormat::Bmp ? "BMP" : "PNG");
}

std::optional<std::string> Form1Window::DrawnPng(const std::function<void(ChartSurface&)>& draw) {
  QImage drawn;
  // The surface hands its picture to the callback, which keeps the latest one in drawn, so
  // shown_picture_ is not replaced here. If draw delivers no picture, drawn stays null and the
  // result is nothing.
  QtChartSurface surface([&drawn](const QImage& picture) { drawn = picture; }, bitmap_resource_);
  draw(surface);
  return Encoded(drawn, "PNG");
}

void Form1Window::CopyText(std::string_view utf8) {
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void Form1Window::BuildCopyCommand() {
  const layout::Command& copy = layout::kListBox1Menu[0];
  auto* action = new QAction(Cp1250ToQString(copy.caption.view()), this);
  action->setObjectName(QString::fromLatin1(copy.name.data(), copy.name.size()));
  // Anywhere in the window; the list's own copy of its item text gives way to it.
  action->setShortcut(QKeySequence::Copy);
  action->setShortcutContext(Qt::WindowShortcut);
  addAction(action);
  // The handler is a pointer to a TForm1 member, applied to form_ when the action fires rather
  // than when it is connected.
  connect(action, &QAction::triggered, this,
          [this, handler = copy.handler] { (form_.get()->*handler)(); });
  // ListBox1 is the filter's parent and deletes it.
  ListBox1->installEventFilter(new CopyKey(action, ListBox1));
  ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListBox1, &QWidget::customContextMenuRequested, this, [this, action](const QPoint& at) {
    // The action follows the recording's state only while the menu is up. It is enabled again
    // afterwards because a disabled action's shortcut does not fire.
    action->setEnabled(form_->RecordingOpen());
    QMenu menu(ListBox1);
    menu.setObjectName(QStringLiteral("PopupMenu1"));
    menu.addAction(action);
    // exec returns once the menu has closed. The requested point is in the viewport's coordinates,
    // as for every Qt scroll area, hence the mapping through viewport().
    menu.exec(ListBox1->viewport()->mapToGlobal(at));
    action->setEnabled(true);
  });
}

}  // namespace vantora
