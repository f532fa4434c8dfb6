/*
 * Builds the main window and carries calls between its Qt widgets and journey_. Menu, list and
 * scroll signals, drops and the filtered chart events end in handlers that pass them to journey_
 * or note a request, and journey_ reaches the widgets through the JourneyView overrides. Scrolling
 * does not draw: it sets journey_.RepaintNeeded, and the Timer1 tick calls RepaintGraph with
 * journey_ and Chart. The constructor needs its order: widgets and Chart first, then the start-up
 * steps with the timer stopped. Placing the window, the first activation's work and opening a
 * dropped file are queued to run after the event that caused them.
 */
#include "qt/tform1.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>
#include <QWheelEvent>
#include <stdexcept>

#include "chart/cursor_request.h"
#include "chart/qt/repaint_graph.h"
#include "chart/qt/start_background.h"
#include "chart/qt/window_font.h"
#include "qt/fixed_height_delegate.h"
#include "qt/message_box.h"
#include "qt/window_place.h"
#include "qt/window_text.h"
#include "qt/window_texts.h"
#include "journey/journey_texts.h"
#include "settings/association.h"

namespace vantora {
namespace {

constexpr int kListItemHeight = 13;
// Milliseconds: RepaintGraph is called at most about four times a second.
constexpr int kTimerInterval = 250;

QMessageBox::StandardButtons ToQt(Buttons buttons) {
  return buttons == Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
}

QMessageBox::Icon ToQt(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Any button besides Yes and No counts as Ok, so callers that ask a question compare with Yes and
// take the rest as a refusal.
Answer FromQt(QMessageBox::StandardButton pressed) {
  switch (pressed) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return Answer::Ok;
  }
}

// A text longer than its label is cut at the label's edge, as the layout has it.
void MakeFixedLabel(QLabel* label) {
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  // Freezes the size that setupUi gave the label, so this must run after setupUi.
  label->setFixedSize(label->size());
}

}  // namespace

TForm1::TForm1(const StartOptions& options, QWidget* parent) : QMainWindow(parent) {
  // The components of the layout; the layout leaves the timer running.
  setupUi(this);
  // The second entry of the File menu; value() gives null when the menu has fewer than two.
  N1 = File1->actions().value(1);
  if (N1 != nullptr) N1->setObjectName(QStringLiteral("N1"));
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(kTimerInterval);
  Timer1->start();

  setFont(WindowFont());
  // The frame is not known before the window is shown: see PlaceWindow.
  const QRect outer = OuterGeometry(QMargins());
  // A provisional place: with empty margins OuterGeometry puts the top at 0. The size is
  // provisional too, since resize sets the client area while the layout's size includes the frame.
  move(outer.topLeft());
  resize(outer.size());
  for (QLabel* label : {Label2, Label3, Label4, Label5, Label6, Label8, Label9, KurzorLabel}) {
    MakeFixedLabel(label);
  }
  Graph->setFixedSize(Graph->size());
  // With tracking on, moves without a pressed button arrive too; GraphMouseMove therefore passes
  // on whether the left one is held.
  Graph->setMouseTracking(true);
  Graph->installEventFilter(this);
  // The view does not own its delegate; the parent given here deletes it.
  ListBox1->setItemDelegate(new FixedHeightDelegate(kListItemHeight, ListBox1));
  OpenDialog1.Filter = std::string(texts::kOpenFilter);
  OpenDialog1.FilterIndex = texts::kOpenFilterIndex;

  connect(Open1, &QAction::triggered, this, [this] { Open1Click(); });
  connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
  connect(Inf1, &QAction::triggered, this, [this] { Inf1Click(); });
  // Row -1 means that no row is current any more, which is not a choice by the user.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) ListBox1Click();
  });
  connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1Change(); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  Chart.BackgroundSource = kNoBackground;
  // No chart tick may run while start-up's own boxes are open.
  Timer1->stop();
  Chart.Colors = ChartColors{};
  Chart.CursorRow = 0;
  Chart.ChartBitmap = QImage();
  // The assignment replaces the whole background struct, so the resource name has to be set after
  // it.
  Chart.Background = BackgroundPathsIn(options.program_dir);
  Chart.Background.resource = options.bitmap_resource;

  // journey_ works through this object, so the widgets, the connections and Chart are set before
  // it starts.
  journey_.StartUp(options.first_argument);
  LoadBackgroundAtStart();
  Timer1->start();
}

TForm1::~TForm1() = default;

// A loaded file passes silently and an unreadable one ends start-up. Falling back to the resource
// is only announced, while having no picture at all asks whether to go on.
void TForm1::LoadBackgroundAtStart() {
  InitChartResources();
  switch (LoadStartBackground(Chart)) {
    case StartBackground::File:
      break;
    case StartBackground::FileUnreadable:
      // Leaves the constructor, so Timer1 is not started again. The name goes through QString to
      // make the whole message UTF-8.
      throw std::runtime_error("A háttérkép nem olvasható bitmap: " +
                               NameToQString(NameBytes(Chart.Background.file)).toStdString());
    case StartBackground::Resource:
      ShowMessage(Text(texts::kBackgroundFromResource), Text(texts::kInfoCaption), Buttons::Ok,
                  Icon::Information);
      break;
    case StartBackground::None:
      if (ShowMessage(Text(texts::kNoBackground), Text(texts::kStartErrorCaption), Buttons::YesNo,
                      Icon::Question) != Answer::Yes) {
        // Only queues the end: the constructor still finishes and starts Timer1, and the program
        // quits once the event loop runs.
        Exit1Click();
      }
      break;
  }
}

void TForm1::Open1Click() {
  journey_.Open1Click();
}

// Takes the route of a file named on the command line: both fields must be set before the call
// that opens it.
void TForm1::OpenDroppedFile(const std::filesystem::path& name) {
  journey_.CommandLineFile = name;
  journey_.OpenFromCommandLine = true;
  journey_.Open1Click();
}

void TForm1::Exit1Click() {
  // Queued, so that a request made before the loop runs ends it once it does.
  QMetaObject::invokeMethod(
      qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

void TForm1::Inf1Click() {
  ShowMessage(Text(texts::kInfo), Text(texts::kInfoCaption), Buttons::Ok, Icon::Information);
}

void TForm1::FormActivate() {
  CreateTarsitas();
}

void TForm1::CreateTarsitas() {
  // The namespace prefix is needed, because inside the class the plain name finds this method.
  vantora::CreateTarsitas(
      [this](std::string_view text, std::string_view caption) {
        return ShowMessage(Text(text), Text(caption), Buttons::YesNo, Icon::Question) ==
               Answer::Yes;
      },
      PathFromQString(QCoreApplication::applicationFilePath()));
}

void TForm1::ListBox1Click() {
  journey_.ListBox1Click();
}

void TForm1::Timer1Timer() {
  RepaintGraph();
}

void TForm1::RepaintGraph() {
  vantora::RepaintGraph(journey_, Chart, [this](const QImage& picture) {
    Graph->setPixmap(QPixmap::fromImage(picture));
  });
}

// Only a flag, so twenty changes while the slider is dragged between two ticks leave one request
// for the next tick.
void TForm1::ScrollBar1Change() {
  journey_.RepaintNeeded = true;
}

void TForm1::GraphMouseMove(Qt::MouseButtons buttons, int x, int y) {
  CursorRequest(buttons.testFlag(Qt::LeftButton), x, y, Chart.CursorRow, journey_.RepaintNeeded);
}

// The buttons are those held at the time, not the one just pressed: a right press while the left
// is down still counts as left.
void TForm1::GraphMouseDown(Qt::MouseButtons buttons, int x, int y) {
  CursorRequest(buttons.testFlag(Qt::LeftButton), x, y, Chart.CursorRow, journey_.RepaintNeeded);
}

// --- JourneyView ---------------------------------------------------------

Answer TForm1::ShowMessage(const Text& text, const Text& caption, Buttons buttons, Icon icon) {
  return FromQt(
      ShowMessageBox(this, ToQString(text), ToQString(caption), ToQt(buttons), ToQt(icon)));
}

void TForm1::SetLabel(Label label, std::string_view cp1250) {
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

void TForm1::SetCaption(const Text& caption) {
  setWindowTitle(ToQString(caption));
}

// The list's click event belongs to the user: the program's own changes to
// the list raise nothing.
void TForm1::ClearList() {
  // Blocks the widget's own signals only; its model is a separate object and still tells the view
  // to redraw.
  const QSignalBlocker block(ListBox1);
  ListBox1->clear();
}

void TForm1::AppendListItem(std::string_view cp1250) {
  const QSignalBlocker block(ListBox1);
  ListBox1->addItem(Cp1250ToQString(cp1250));
}

void TForm1::SelectListItem(int index) {
  const QSignalBlocker block(ListBox1);
  ListBox1->setCurrentRow(index);
}

// Returns -1 when no row is current.
int TForm1::SelectedListItem() const {
  return ListBox1->currentRow();
}

int TForm1::ScrollPosition() const {
  return ScrollBar1->value();
}

int TForm1::ScrollMaximum() const {
  return ScrollBar1->maximum();
}

// Set the maximum before a position above the old one, or the position is cut to the old maximum.
// Lowering it below the value, say to 300 with the value at 500, moves the value to 300, which
// signals and sets RepaintNeeded.
void TForm1::SetScrollMaximum(int maximum) {
  ScrollBar1->setMaximum(maximum);
}

// QScrollBar keeps the value within its range and signals a change only.
void TForm1::SetScrollPosition(int position) {
  ScrollBar1->setValue(position);
}

std::optional<std::filesystem::path> TForm1::ChooseOpenFile(std::string_view filter_cp1250,
                                                            int filter_index) {
  OpenDialog1.Filter = std::string(filter_cp1250);
  OpenDialog1.FilterIndex = filter_index;
  return OpenDialog1.Execute(this);
}

// --- Events ----------------------------------------------------------------

bool TForm1::event(QEvent* event) {
  const bool handled = QMainWindow::event(event);
  if (event->type() == QEvent::Show && !shown_) {
    // Set before the work is queued, so hiding and showing the window again does not put it back
    // in its first place.
    shown_ = true;
    // Without a window manager nobody else hands the new window the focus.
    QMetaObject::invokeMethod(
        this,
        [this] {
          PlaceWindow();
          activateWindow();
        },
        Qt::QueuedConnection);
  } else if (event->type() == QEvent::WindowActivate && !activated_) {
    // The window activates once the loop has shown it; later activations
    // only come back from the program's own boxes and dialogs.
    activated_ = true;
    // May be the second placing after the one queued at Show. The target comes from the layout and
    // the frame, not from the present place, so repeating it does not shift the window.
    PlaceWindow();
    QMetaObject::invokeMethod(
        this, [this] { FormActivate(); }, Qt::QueuedConnection);
  }
  return handled;
}

void TForm1::PlaceWindow() {
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  // Both right() and bottom() are the last pixel inside, so the differences are exact. With
  // margins of 8 left, right and bottom and 31 at the top, the client area becomes 16 narrower and
  // 39 lower than the outer size.
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
  const QRect outer = OuterGeometry(margins);
  resize(outer.width() - margins.left() - margins.right(),
         outer.height() - margins.top() - margins.bottom());
  // Some platforms move a window that is resized partly off the screen, and
  // say so only later.
  const QPoint place = outer.topLeft();
  QMetaObject::invokeMethod(
      this,
      [this, place] {
        if (frameGeometry().topLeft() != place) move(place);
      },
      Qt::QueuedConnection);
}

// Returning true keeps the event from Graph itself; whatever is not handled here goes on to it.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Graph) return QMainWindow::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      GraphMouseMove(mouse->buttons(), at.x(), at.y());
      return true;
    }
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a double click as this type, so without it every other fast
    // click would be lost.
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      GraphMouseDown(mouse->buttons(), at.x(), at.y());
      // Clicking the chart gives it the keyboard for the scroll keys.
      Graph->setFocus(Qt::MouseFocusReason);
      return true;
    }
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      GraphWheel(wheel->angleDelta().y());
      wheel->accept();
      return true;
    }
    case QEvent::KeyPress:
      return GraphKey(static_cast<QKeyEvent*>(event)->key());
    default:
      return QMainWindow::eventFilter(watched, event);
  }
}

// The chart's keys move it as the scroll bar's own keys do.
bool TForm1::GraphKey(int key) {
  switch (key) {
    case Qt::Key_PageUp:
      ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepSub);
      return true;
    case Qt::Key_PageDown:
      ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepAdd);
      return true;
    case Qt::Key_Home:
      ScrollBar1->triggerAction(QAbstractSlider::SliderToMinimum);
      return true;
    case Qt::Key_End:
      ScrollBar1->triggerAction(QAbstractSlider::SliderToMaximum);
      return true;
    case Qt::Key_Up:
      ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepSub);
      return true;
    case Qt::Key_Down:
      ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      return true;
    default:
      // Not taken, so the filter lets the key go on to Graph.
      return false;
  }
}

// A wheel notch (120) scrolls the user's number of lines, in small steps;
// finer wheels add up until they make a step.
void TForm1::GraphWheel(int angle_delta) {
  constexpr int kNotch = 120;
  wheel_remainder_ += angle_delta * QApplication::wheelScrollLines();
  // With 3 lines a notch, an angle of 120 gives 360 / 120 = 3 steps. Angles of 15 add 45 each: the
  // third reaches 135, makes one step and leaves 15. Division rounds toward zero, so turning the
  // other way works alike with a negative remainder.
  const int steps = wheel_remainder_ / kNotch;
  if (steps == 0) return;
  wheel_remainder_ -= steps * kNotch;
  ScrollBar1->setValue(ScrollBar1->value() - steps * ScrollBar1->singleStep());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  if (data != nullptr && data->hasUrls() && !data->urls().isEmpty() &&
      data->urls().first().isLocalFile()) {
    // Without this Qt delivers no drop. Only the first of several files counts, here and in
    // dropEvent.
    event->acceptProposedAction();
  }
}

void TForm1::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) return;
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return;
  event->acceptProposedAction();
  // Copied out now, because the event and its data are gone when the queued call runs.
  const std::filesystem::path name = PathFromQString(url.toLocalFile());
  // Opened after the drop has finished, so that its boxes do not hold up the
  // program the file came from.
  QMetaObject::invokeMethod(
      this, [this, name] { OpenDroppedFile(name); }, Qt::QueuedConnection);
}

}  // namespace vantora
