/*
 * Implements the main window as the view that TForm1 works through: user events go from the Qt
 * widgets to TForm1, and TForm1 answers through the FormView methods, which change the widgets.
 * The widgets and the menu are made from the layout tables, then TForm1 is created, and the
 * signals are connected last. Changes the program makes to the list are kept from coming back as
 * clicks, while changes to the scroll bar do come back to TForm1. Work that must wait until the
 * current event is over is posted through queued calls.
 */
#include "qt/form1_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>
#include <QWheelEvent>

#include "chart/qt/qt_text.h"
#include "chart/qt/window_font.h"
#include "form/form1_layout.h"
#include "form/form1_menu.h"
#include "journey/journey_texts.h"
#include "qt/chart_label.h"
#include "qt/fixed_height_delegate.h"
#include "qt/message_box.h"
#include "qt/window_place.h"
#include "qt/window_style.h"
#include "text/program_path.h"

namespace vantora {
namespace {

// A text longer than its label is cut at the label's edge, as the layout has it.
void MakeFixedLabel(QLabel* label) {
  // Left to itself, QLabel guesses the format from the content and would render a text that looks
  // like markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  // Freezes the size the label has now, so its geometry from the layout must already be set.
  label->setFixedSize(label->size());
}

}  // namespace

Form1Window::Form1Window(const StartOptions& options, QWidget* parent,
                         const QString& bitmap_resource)
    : QMainWindow(parent),
      surface_(
          [this](const QImage& picture) {
            // Runs whenever surface_ delivers a picture. Graph must exist by then, which holds
            // because TForm1 is created after BuildComponents.
            shown_picture_ = picture;
            // Graph is made a ChartLabel (BuildComponents).
            static_cast<ChartLabel*>(Graph)->ShowPicture(QPixmap::fromImage(picture),
                                                         surface_.Changed());
          },
          bitmap_resource),
      bitmap_resource_(bitmap_resource) {
  setObjectName(QStringLiteral("TForm1"));
  // Without this Qt delivers neither dragEnterEvent nor dropEvent to the window.
  setAcceptDrops(true);
  // Before the widgets: they take it as they are made, and none measures a
  // text in Qt's default font, which would be loaded for nothing.
  setFont(WindowFont());
  BuildComponents();
  BuildMenu();
  // Created stopped: TForm1 starts it when start-up is done.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(TForm1::kTimerInterval);

  // The frame is not known before the window is shown: see PlaceWindow.
  const QRect outer = OuterGeometry(QMargins());
  // A provisional place worked out with margins of 0; PlaceWindow repeats the calculation with the
  // real frame.
  move(outer.topLeft());
  resize(outer.size());
  for (QLabel* label : {Label2, Label3, Label4, Label5, Label6, Label8, Label9, KurzorLabel}) {
    MakeFixedLabel(label);
  }
  Graph->setFixedSize(Graph->size());
  // With tracking on, moves arrive with no button held as well, so TForm1 can follow the bare
  // pointer; GraphMouseMove is told whether the left button is down.
  Graph->setMouseTracking(true);
  // Graph's mouse, wheel and key events pass through eventFilter before the label sees them.
  Graph->installEventFilter(this);
  ListBox1->setItemDelegate(new FixedHeightDelegate(layout::kListItemHeight, ListBox1));
  // A trip longer than the list is cut at its edge, as the labels are, not shortened with "...".
  ListBox1->setTextElideMode(Qt::ElideNone);
  ScrollBar1->setSingleStep(TForm1::kSmallStep);
  ScrollBar1->setPageStep(TForm1::kLargeStep);
  OpenDialog1.Filter = std::string(texts::kOpenFilter);
  OpenDialog1.FilterIndex = texts::kOpenFilterIndex;

  // TForm1 receives this window as its FormView, so the widgets, menu, timer and dialog settings
  // that the view methods touch are prepared before it is made.
  form_ = std::make_unique<TForm1>(static_cast<FormView&>(*this), options);

  // Bound once TForm1 exists. Start-up needs none of them: its own change of
  // the scroll position only asks for the redraw that it asks for anyway.
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    // The index is captured by value, since the loop variable is gone when the command runs. It is
    // the command's place in layout::kMenu as well as in commands_, which is how RunCommand knows
    // it.
    connect(commands_[i], &QAction::triggered, this, [this, i] { layout::RunCommand(*form_, i); });
  }
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
    // Qt reports row -1 when no row is current; that is not a click on a trip.
    if (row >= 0) form_->ListBox1Click();
  });
  connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { form_->ScrollBar1Change(); });
  connect(Timer1, &QTimer::timeout, this, [this] { form_->Timer1Timer(); });
  BuildCopyCommand();
}

Form1Window::~Form1Window() = default;

namespace {

QString Caption(const layout::Caption& caption) {
  return Cp1250ToQString(caption.view());
}

QString Name(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

// Makes one widget for each layout component except the form, whose place ClientArea takes as the
// parent of top-level components. Each widget is filed in components_ under its layout name, from
// where later children, the tab order and the members pick it up.
void Form1Window::BuildComponents() {
  ClientArea = new QWidget(this);
  ClientArea->setObjectName(QStringLiteral("ClientArea"));
  // In the layout's order: a later sibling lies above an earlier one.
  for (const layout::Component& c : layout::kComponents) {
    if (c.kind == layout::Kind::Form) continue;
    // A parent has to come before its children in kComponents: at() throws for a name not filed
    // yet.
    QWidget* parent = c.parent.empty() ? ClientArea : components_.at(c.parent);
    QWidget* widget = nullptr;
    switch (c.kind) {
      // Not reached, as the loop has already passed over the form; it keeps the switch complete.
      case layout::Kind::Form:
        break;
      case layout::Kind::Image: {
        auto* image = new ChartLabel(parent);
        image->setFocusPolicy(Qt::ClickFocus);
        // No frame, no scaling and top left alignment are what ChartLabel::Plain asks for. With
        // any of them changed, ShowPicture would repaint the whole label for each new picture and
        // painting would fall back to QLabel.
        image->setFrameShape(QFrame::NoFrame);
        image->setScaledContents(false);
        image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = image;
        break;
      }
      case layout::Kind::ScrollBar: {
        auto* bar = new QScrollBar(Qt::Vertical, parent);
        bar->setFocusPolicy(Qt::StrongFocus);
        FillPagesInBands(*bar);
        widget = bar;
        break;
      }
      case layout::Kind::GroupBox:
        widget = new QGroupBox(Caption(c.caption), parent);
        break;
      case layout::Kind::ListBox: {
        auto* list = new QListWidget(parent);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Lets the view measure one item and take the rest to be alike, which holds for the height
        // because FixedHeightDelegate gives each item the same one.
        list->setUniformItemSizes(true);
        widget = list;
        break;
      }
      case layout::Kind::Label: {
        auto* label = new QLabel(Caption(c.caption), parent);
        label->setAlignment(c.align == layout::Align::Centre ? Qt::AlignCenter
                                                             : Qt::AlignLeft | Qt::AlignVCenter);
        widget = label;
        break;
      }
    }
    widget->setObjectName(Name(c.name));
    // The position counts from the parent's top left corner, so a component inside a group box
    // moves with the box.
    widget->setGeometry(c.x, c.y, c.width, c.height);
    components_.emplace(c.name, widget);
  }
  setCentralWidget(ClientArea);
  // Links each name to the one before it, so the loop starts at the second: three names A, B, C
  // give the pairs A-B and B-C. The pairs must be set in this order for the chain to hold.
  for (std::size_t i = 1; i < layout::kTabOrder.size(); ++i) {
    QWidget::setTabOrder(components_.at(layout::kTabOrder[i - 1]),
                         components_.at(layout::kTabOrder[i]));
  }
  // Takes the widget filed under the name into a member of its own type. The cast gives null when
  // the widget made for the layout's kind is not of that type, so a change of kind in the layout
  // needs the matching member type.
  const auto take = [this]<class Widget>(Widget*& member, std::string_view name) {
    member = qobject_cast<Widget*>(components_.at(layout::Find(name).name));
  };
  take(Graph, "Graph");
  take(ScrollBar1, "ScrollBar1");
  take(GroupBox1, "GroupBox1");
  take(GroupBox2, "GroupBox2");
  take(GroupBox3, "GroupBox3");
  take(ListBox1, "ListBox1");
  take(Label2, "Label2");
  take(Label3, "Label3");
  take(Label4, "Label4");
  take(Label5, "Label5");
  take(Label6, "Label6");
  take(Label8, "Label8");
  take(Label9, "Label9");
  take(KurzorLabel, "KurzorLabel");
}

// Builds the menu bar from layout::kMenu, giving each entry an action in commands_ at the same
// index. Submenus and separators fill their slots too; leaving one out would shift the commands
// after it, and the constructor's connections would run the wrong ones.
void Form1Window::BuildMenu() {
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  setMenuBar(MainMenu1);
  commands_.assign(layout::kMenu.size(), nullptr);
  std::map<std::string_view, QMenu*> submenus;
  for (std::size_t i = 0; i < layout::kMenu.size(); ++i) {
    const layout::Command& command = layout::kMenu[i];
    // A submenu must stand in the table before its entries, or at() throws.
    QWidget* parent =
        command.parent.empty() ? static_cast<QWidget*>(MainMenu1) : submenus.at(command.parent);
    QAction* action = nullptr;
    if (layout::OpensSubmenu(command)) {
      auto* submenu = new QMenu(Caption(command.caption), parent);
      submenu->setObjectName(Name(command.name));
      submenus.emplace(command.name, submenu);
      // A submenu is represented by the action that opens it, so it is named, added and stored
      // like the others.
      action = submenu->menuAction();
    } else {
      action = new QAction(this);
      if (command.IsSeparator()) {
        action->setSeparator(true);
      } else {
        action->setText(Caption(command.caption));
      }
    }
    action->setObjectName(Name(command.name));
    parent->addAction(action);
    commands_[i] = action;
  }
}

// Finds an action by its layout name; null when the menu has no such name.
QAction* Form1Window::Command(std::string_view name) const {
  const auto index = layout::CommandIndex(name);
  return index ? commands_[*index] : nullptr;
}

// --- FormView ------------------------------------------------------------

Answer Form1Window::ShowMessage(const Text& text, const Text& caption, Buttons buttons, Icon icon) {
  return ShowMessageBox(this, ToQString(text), ToQString(caption), buttons, icon);
}

void Form1Window::SetLabel(Label label, std::string_view cp1250) {
  QLabel* target = nullptr;
  switch (label) {
    case Label::Label2:
      target = Label2;
      break;
    case Label::Label3:
      target = Label3;
      break;
    case Label::Label4:
      target = Label4;
      break;
    case Label::Label5:
      target = Label5;
      break;
    case Label::Label6:
      target = Label6;
      break;
    case Label::Label8:
      target = Label8;
      break;
    case Label::Label9:
      target = Label9;
      break;
    case Label::KurzorLabel:
      target = KurzorLabel;
      break;
  }
  if (target != nullptr) target->setText(Cp1250ToQString(cp1250));
}

void Form1Window::SetCaption(const Text& caption) {
  // "[*]" is Qt's placeholder for the modified mark; doubled, it is shown as
  // it stands, so a file name keeps it.
  setWindowTitle(ToQString(caption).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

// The list's click event belongs to the user: the program's own changes to
// the list raise nothing.
void Form1Window::ClearList() {
  // Blocks the list's signals until the end of the function. The view still redraws, since the
  // signals of its model are not blocked.
  const QSignalBlocker block(ListBox1);
  ListBox1->clear();
}

void Form1Window::AppendListItem(std::string_view cp1250) {
  const QSignalBlocker block(ListBox1);
  ListBox1->addItem(Cp1250ToQString(cp1250));
}

void Form1Window::SelectListItem(int index) {
  // Unblocked, a new current row would call ListBox1Click as though the user had chosen it.
  const QSignalBlocker block(ListBox1);
  ListBox1->setCurrentRow(index);
}

int Form1Window::SelectedListItem() const {
  // Gives -1 when no row is current.
  return ListBox1->currentRow();
}

int Form1Window::ScrollPosition() const {
  return ScrollBar1->value();
}

int Form1Window::ScrollMaximum() const {
  return ScrollBar1->maximum();
}

void Form1Window::SetScrollMaximum(int maximum) {
  // When the new maximum lies below the current value, Qt lowers the value to it and signals the
  // change, so ScrollBar1Change can run before this returns.
  ScrollBar1->setMaximum(maximum);
}

// QScrollBar keeps the value within its range and signals a change only.
void Form1Window::SetScrollPosition(int position) {
  ScrollBar1->setValue(position);
}

std::optional<FileName> Form1Window::ChooseOpenFile(std::string_view filter_cp1250,
                                                    int filter_index) {
  OpenDialog1.Filter = std::string(filter_cp1250);
  OpenDialog1.FilterIndex = filter_index;
  return OpenDialog1.Execute(this);
}

void Form1Window::SetTimerEnabled(bool enabled) {
  if (enabled) {
    // Starting a timer that is already running begins its interval anew.
    Timer1->start();
  } else {
    Timer1->stop();
  }
}

void Form1Window::Terminate() {
  // Queued, so that a request made before the loop runs ends it once it does.
  QMetaObject::invokeMethod(
      qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

FileName Form1Window::ProgramPath() {
  // The qualified name reaches the free function; without it the method would call itself without
  // end.
  return vantora::ProgramPath();
}

// --- Events ----------------------------------------------------------------

bool Form1Window::event(QEvent* event) {
  // The base class handles the event first, so what follows finds it already applied. The first
  // show and the first activation each place the window, guarded by shown_ and placed_, because
  // the frame's real size may be known only at the later of the two.
  const bool handled = QMainWindow::event(event);
  if (event->type() == QEvent::Show && !shown_) {
    shown_ = true;
    // Without a window manager nobody else hands the new window the focus.
    QMetaObject::invokeMethod(
        this,
        [this] {
          PlaceWindow();
          activateWindow();
        },
        Qt::QueuedConnection);
  } else if (event->type() == QEvent::WindowActivate) {
    if (!placed_) {
      placed_ = true;
      PlaceWindow();
    }
    // Posted after PlaceWindow has posted its own correction, so on the first activation the
    // window is moved before TForm1 hears of it.
    QMetaObject::invokeMethod(
        this, [this] { form_->WindowActivated(); }, Qt::QueuedConnection);
  }
  return handled;
}

void Form1Window::PlaceWindow() {
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  // The frame's width on each side. A frame starting at (100, 100) around a client area starting
  // at (108, 131) gives 8 on the left and 31 at the top.
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
  const QRect outer = OuterGeometry(margins);
  // resize() takes the size without the frame and move() the position with it, so the margins come
  // off the size only: an outer width of 1024 with 8 on either side leaves 1008.
  resize(outer.width() - margins.left() - margins.right(),
         outer.height() - margins.top() - margins.bottom());
  // Some platforms move a window that is resized partly off the screen, and
  // say so only later.
  const QPoint place = outer.topLeft();
  QMetaObject::invokeMethod(
      this,
      [this, place] {
        // Moves only when the window is not where it belongs, so a platform that kept the place
        // sees no further move.
        if (frameGeometry().topLeft() != place) move(place);
      },
      Qt::QueuedConnection);
}

// Translates Graph's input into TForm1's calls. Returning true ends the event here; false, or the
// base class's answer, lets it go on to the label.
bool Form1Window::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Graph) return QMainWindow::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      form_->GraphMouseMove(mouse->buttons().testFlag(Qt::LeftButton), at.x(), at.y());
      return true;
    }
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a quick pair as a double click in place of a press; without
    // this case that click would be lost.
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      // Looks at the buttons held down, not at the one just pressed: a right press while the left
      // is held also counts as left.
      form_->GraphMouseDown(mouse->buttons().testFlag(Qt::LeftButton), at.x(), at.y());
      // Clicking the chart gives it the keyboard for the scroll keys.
      Graph->setFocus(Qt::MouseFocusReason);
      return true;
    }
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      // Qt gives the turn in eighths of a degree, 120 for one notch of a common wheel, positive
      // away from the user. The user's lines-per-notch setting goes along for TForm1 to apply.
      form_->GraphWheel(wheel->angleDelta().y(), QApplication::wheelScrollLines());
      wheel->accept();
      return true;
    }
    case QEvent::KeyPress:
      return GraphKey(static_cast<QKeyEvent*>(event)->key());
    default:
      return QMainWindow::eventFilter(watched, event);
  }
}

// Returns whether the key is one of the chart's; eventFilter passes the answer on, so other keys
// keep their usual effect.
bool Form1Window::GraphKey(int key) {
  switch (key) {
    case Qt::Key_PageUp:
      form_->GraphKey(ChartKey::PageUp);
      return true;
    case Qt::Key_PageDown:
      form_->GraphKey(ChartKey::PageDown);
      return true;
    case Qt::Key_Home:
      form_->GraphKey(ChartKey::Home);
      return true;
    case Qt::Key_End:
      form_->GraphKey(ChartKey::End);
      return true;
    case Qt::Key_Up:
      form_->GraphKey(ChartKey::Up);
      return true;
    case Qt::Key_Down:
      form_->GraphKey(ChartKey::Down);
      return true;
    default:
      return false;
  }
}

void Form1Window::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  // The first address alone decides, as in dropEvent: a web address followed by a local file is
  // refused. Unless the drag is accepted here, no drop follows.
  if (data != nullptr && data->hasUrls() && !data->urls().isEmpty() &&
      data->urls().first().isLocalFile()) {
    event->acceptProposedAction();
  }
}

void Form1Window::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) return;
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return;
  event->acceptProposedAction();
  // Taken out of the event now and copied into the queued call, because the event's data need not
  // outlive this handler.
  const FileName name = PathFromQString(url.toLocalFile());
  // Opened after the drop has finished, so that its boxes do not hold up the
  // program the file came from.
  QMetaObject::invokeMethod(
      this, [this, name] { form_->OpenDroppedFile(name); }, Qt::QueuedConnection);
}

}  // namespace vantora
