// How the window looks: group frames that cross none of their children, list
// items that show the accents of capital letters, Qt's own texts in Hungarian
// whatever the system's language.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

#include "qt/application.h"
#include "qt/form1_window.h"
#include "qt/message_box.h"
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

std::filesystem::path Example(const char* name) {
  return std::filesystem::path(VANTORA_EXAMPLES_DIR) / name;
}

std::unique_ptr<Form1Window> WindowWith(const char* example) {
  auto options = test::OptionsIn(test::FolderWithBackground(kBackground));
  options.first_argument = Example(example);
  return std::make_unique<Form1Window>(options);
}

// The group box as its own paint event draws it: frame and title, no children.
QImage FrameAndTitle(QGroupBox* group) {
  QImage image(group->size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  group->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  return image;
}

// The pixels that two pictures of the same size do not share.
int DifferingPixels(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return count;
}

// `text` in `font` on a white picture with room above and below.
QImage Unclipped(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  QImage image(metrics.horizontalAdvance(text) + 20, 3 * metrics.height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(10, metrics.height() + metrics.ascent(), text);
  return image;
}

}  // namespace

class WindowLookTest : public QObject {
  Q_OBJECT

 private slots:
  void groupFramesCrossNoChild_data() {
    QTest::addColumn<QString>("group");
    QTest::newRow("Utak") << QStringLiteral("GroupBox1");
    QTest::newRow("Kurzorpozicioban") << QStringLiteral("GroupBox2");
    QTest::newRow("Globális") << QStringLiteral("GroupBox3");
  }

  // The frame's top line runs through the middle of the title, and every child,
  // placed from the group's top left corner, lies inside the frame.
  void groupFramesCrossNoChild() {
    QFETCH(QString, group);
    auto form = WindowWith("sample.mra");
    auto* box = form->findChild<QGroupBox*>(group);
    QVERIFY(box != nullptr);
    const QImage image = FrameAndTitle(box);
    const QRgb background = image.pixel(image.width() / 2, image.height() / 2);
    const auto ink = [&](int x, int y) { return image.pixel(x, y) != background; };

    // The top line, seen right of the title.
    const int right = image.width() - 8;
    int top = 0;
    while (top < image.height() && !ink(right, top)) ++top;
    QVERIFY2(top < image.height() / 2, "no top line");
    // The title sits in a gap of the line; its rows around the line.
    int gap_left = -1;
    int gap_right = -1;
    for (int x = 1; x < right; ++x) {
      if (!ink(x, top)) {
        if (gap_left < 0) gap_left = x;
        gap_right = x;
      }
    }
    QVERIFY2(gap_left > 0, "the line has no gap for the title");
    int title_top = image.height();
    int title_bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = gap_left; x <= gap_right; ++x) {
        if (y != top && ink(x, y)) {
          title_top = std::min(title_top, y);
          title_bottom = std::max(title_bottom, y);
        }
      }
    }
    QVERIFY2(title_top < top && top < title_bottom,
             qPrintable(QStringLiteral("line at %1, title from %2 to %3")
                            .arg(top)
                            .arg(title_top)
                            .arg(title_bottom)));

    // The frame's outline: every ink pixel.
    QRect frame;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (ink(x, y)) frame |= QRect(x, y, 1, 1);
      }
    }
    const auto children = box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(!children.isEmpty());
    for (const QWidget* child : children) {
      const QRect at = child->geometry();
      QVERIFY2(at.top() > top && at.left() > frame.left() && at.right() < frame.right() &&
                   at.bottom() < frame.bottom(),
               qPrintable(child->objectName()));
      for (int y = at.top(); y <= at.bottom(); ++y) {
        for (int x = at.left(); x <= at.right(); ++x) {
          if (ink(x, y)) {
            QFAIL(qPrintable(QStringLiteral("the frame crosses %1 at %2, %3")
                                 .arg(child->objectName())
                                 .arg(x)
                                 .arg(y)));
          }
        }
      }
    }
  }

  void listItemsShowCapitalAccents_data() {
    QTest::addColumn<QString>("example");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("letter");
    QTest::addColumn<QString>("bare");
    QTest::newRow("Őriszentpéter")
        << QStringLiteral("sample.mra") << QStringLiteral("Őriszentpéter -> Balatonfűzfő") << 0
        << QStringLiteral("O");
    QTest::newRow("Érd") << QStringLiteral("one-day.mra") << QStringLiteral("Zalaegerszeg -> Érd")
                         << 16 << QStringLiteral("E");
  }

  // The item's pixels hold every pixel of the letter's accent: the item with
  // the letter and with the bare letter differ as much as the two texts do
  // where nothing clips them.
  void listItemsShowCapitalAccents() {
    QFETCH(QString, example);
    QFETCH(QString, item);
    QFETCH(int, letter);
    QFETCH(QString, bare);
    auto form = WindowWith(example.toUtf8().constData());
    QListWidget* list = form->ListBox1;
    const QList<QListWidgetItem*> found = list->findItems(item, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QListWidgetItem* shown = found.first();
    // Unselected, in view.
    list->setCurrentRow(list->row(shown) == 0 ? 1 : 0);
    list->scrollToItem(shown);
    const QRect cell = list->visualItemRect(shown);
    QCOMPARE(cell.height(), 13);
    QVERIFY(list->viewport()->rect().contains(cell));

    const QImage with = list->viewport()->grab(cell).toImage();
    QString without = item;
    without.replace(letter, 1, bare);
    shown->setText(without);
    const QImage with_bare = list->viewport()->grab(cell).toImage();

    const int accent =
        DifferingPixels(Unclipped(item, list->font()), Unclipped(without, list->font()));
    QVERIFY(accent > 0);
    QCOMPARE(DifferingPixels(with, with_bare), accent);
  }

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
    Form1Window form(test::OptionsIn(test::FolderWithBackground(kBackground)));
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
    ShowMessageBox(&form, QStringLiteral("?"), QStringLiteral("Vantora"), Buttons(buttons),
                   Icon::Question);
    QCOMPARE(driver.unexpected(), 0);
    QCOMPARE(shown, texts);
  }

  void openDialogIsHungarian() {
    Form1Window form(test::OptionsIn(test::FolderWithBackground(kBackground)));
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
    form.Logic().Open1Click();
    QCOMPARE(driver.unexpected(), 0);
    QCOMPARE(shown, (QStringList{QStringLiteral("Keresés itt:"), QStringLiteral("Fájl &neve:"),
                                 QStringLiteral("Fájlok típusa:"), QStringLiteral("&Megnyitás"),
                                 QStringLiteral("Mégse")}));
  }
  // The chart paints each of its pixels itself: the picture, and the window's
  // background where the picture (600 x 400 in a 603 x 402 label) does not reach.
  void chartPaintsWhatThePictureLeavesUncovered() {
    auto form = WindowWith("sample.mra");
    form->Logic().Timer1Timer();
    QLabel* graph = form->Graph;
    QVERIFY(graph->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage picture = graph->pixmap().toImage();
    QCOMPARE(picture.size(), QSize(600, 400));
    QImage image(graph->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    graph->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    const QRgb window = form->palette().color(QPalette::Window).rgb();
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const bool inside = x < picture.width() && y < picture.height();
        wrong += image.pixel(x, y) != (inside ? picture.pixel(x, y) : window) ? 1 : 0;
      }
    }
    QCOMPARE(wrong, 0);
  }

  void scrollBarPaintsEachPixelAsItsStyle_data() {
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<bool>("focused");
    const int none = QStyle::SC_None;
    const int slider = QStyle::SC_ScrollBarSlider;
    QTest::newRow("at the top") << 6516 << 0 << true << none << false;
    QTest::newRow("in the middle") << 6516 << 3000 << true << none << false;
    QTest::newRow("at the end") << 6516 << 6516 << true << none << false;
    QTest::newRow("nothing to scroll") << 0 << 0 << true << none << false;
    QTest::newRow("disabled") << 6516 << 2000 << false << none << false;
    QTest::newRow("page below pressed")
        << 6516 << 1000 << true << int(QStyle::SC_ScrollBarAddPage) << false;
    QTest::newRow("page above pressed")
        << 6516 << 5000 << true << int(QStyle::SC_ScrollBarSubPage) << false;
    QTest::newRow("arrow below pressed")
        << 6516 << 1000 << true << int(QStyle::SC_ScrollBarAddLine) << false;
    QTest::newRow("arrow above pressed")
        << 6516 << 5000 << true << int(QStyle::SC_ScrollBarSubLine) << false;
    QTest::newRow("slider pressed") << 6516 << 4000 << true << slider << false;
    QTest::newRow("focused") << 6516 << 3001 << true << none << true;
    QTest::newRow("focused, slider pressed") << 6516 << 2999 << true << slider << true;
  }

  // Its page areas are filled in bands or copied from a pattern drawn before,
  // its arrows and slider copied from their looks drawn before: the same
  // pixels as the style's own drawing, and every pixel painted (Qt paints
  // nothing behind a scroll bar).
  void scrollBarPaintsEachPixelAsItsStyle() {
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(bool, enabled);
    QFETCH(int, pressed);
    QFETCH(bool, focused);
    auto form = WindowWith("sample.mra");
    QScrollBar* banded = form->ScrollBar1;
    // 2 in the run on a scaled screen (QT_SCALE_FACTOR).
    const qreal ratio = banded->devicePixelRatio();
    QScrollBar plain(Qt::Vertical);
    plain.resize(banded->size());
    for (QScrollBar* bar : {banded, &plain}) {
      bar->setRange(0, maximum);
      bar->setPageStep(TForm1::kLargeStep);
      bar->setValue(value);
      bar->setEnabled(enabled);
    }
    const auto blank = [ratio](QScrollBar* bar) {
      QImage image(bar->size() * ratio, QImage::Format_RGB32);
      image.setDevicePixelRatio(ratio);
      image.fill(Qt::magenta);
      return image;
    };
    const auto rendered = [&](QScrollBar* bar) {
      QImage image = blank(bar);
      bar->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
      return image;
    };
    // Drawn by the bar's style, with the pressed part sunken and the focus
    // frame on the slider.
    const auto pressing = [&](QScrollBar* bar) {
      QImage image = blank(bar);
      QStyleOptionSlider option;
      option.initFrom(bar);
      option.subControls = QStyle::SC_All;
      option.orientation = bar->orientation();
      option.minimum = bar->minimum();
      option.maximum = bar->maximum();
      option.sliderPosition = option.sliderValue = bar->value();
      option.singleStep = bar->singleStep();
      option.pageStep = bar->pageStep();
      option.activeSubControls = QStyle::SubControl(pressed);
      if (pressed != QStyle::SC_None) option.state |= QStyle::State_Sunken;
      if (focused) option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
      QPainter painter(&image);
      // As on the bar itself: the focus frame's colour comes from it.
      painter.setBackground(bar->palette().brush(bar->backgroundRole()));
      bar->style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, bar);
      return image;
    };
    const auto paint = [&](QScrollBar* bar) {
      return pressed == QStyle::SC_None && !focused ? rendered(bar) : pressing(bar);
    };
    const QImage own = paint(&plain);
    int unpainted = 0;
    for (int y = 0; y < own.height(); ++y) {
      for (int x = 0; x < own.width(); ++x)
        unpainted += own.pixel(x, y) == qRgb(255, 0, 255) ? 1 : 0;
    }
    // (On a scaled screen the style itself leaves some of the screen's pixels.)
    if (ratio == 1) QCOMPARE(unpainted, 0);
    if (focused) QVERIFY(DifferingPixels(own, rendered(&plain)) > 0);
    QCOMPARE(DifferingPixels(paint(banded), own), 0);
    // Looks drawn before, copied to the places of another value and back,
    // raised after pressed and pressed again.
    for (const int moved : {maximum / 2 + 17, value}) {
      for (QScrollBar* bar : {banded, &plain}) bar->setValue(moved);
      QCOMPARE(DifferingPixels(rendered(banded), rendered(&plain)), 0);
      QCOMPARE(DifferingPixels(paint(banded), paint(&plain)), 0);
    }
    // A pattern drawn before is not reused for other colours.
    QPalette palette = banded->palette();
    palette.setColor(QPalette::Light, Qt::darkCyan);
    palette.setColor(QPalette::Button, Qt::darkYellow);
    for (QScrollBar* bar : {banded, &plain}) bar->setPalette(palette);
    const QImage recoloured = paint(&plain);
    QVERIFY(DifferingPixels(recoloured, own) > 0);
    QCOMPARE(DifferingPixels(paint(banded), recoloured), 0);
  }

  // A new picture repaints only where it differs from the one before: what is
  // on screen is still the picture, step after step, and after two pictures
  // with no paint between them.
  void chartOnScreenIsThePictureAtEveryStep() {
    auto form = WindowWith("sample.mra");
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->Timer1->stop();
    QLabel* graph = form->Graph;
    const auto redraw = [&form] {
      QVERIFY(form->Logic().journey.RepaintNeeded);
      form->Logic().Timer1Timer();
    };
    const auto key = [&](Qt::Key key) {
      QTest::keyClick(graph, key);
      redraw();
    };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"first picture", redraw},
        {"page down", [&] { key(Qt::Key_PageDown); }},
        {"page down again", [&] { key(Qt::Key_PageDown); }},
        {"page up", [&] { key(Qt::Key_PageUp); }},
        {"two pictures, one paint",
         [&] {
           key(Qt::Key_PageDown);
           key(Qt::Key_Down);
         }},
        {"a cursor row",
         [&] {
           QTest::mousePress(graph, Qt::LeftButton, {}, QPoint(400, 120));
           redraw();
         }},
        {"end", [&] { key(Qt::Key_End); }},
        {"home", [&] { key(Qt::Key_Home); }},
    };
    struct Painted : QObject {
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
        return false;
      }
      QRegion region;
    } painted;
    graph->installEventFilter(&painted);
    int partly = 0;
    const QPoint at = graph->mapTo(form.get(), QPoint());
    for (const auto& [name, step] : steps) {
      painted.region = QRegion();
      step();
      QCoreApplication::processEvents();
      qint64 area = 0;
      for (const QRect& rect : painted.region) area += qint64{rect.width()} * rect.height();
      partly += area > 0 && area < qint64{graph->width()} * graph->height() / 2;
      const QImage picture = graph->pixmap().toImage();
      const QImage screen =
          form->screen()
              ->grabWindow(form->winId(), at.x(), at.y(), picture.width(), picture.height())
              .toImage()
              .convertToFormat(picture.format());
      QVERIFY2(screen.size() == picture.size(), name);
      QVERIFY2(DifferingPixels(screen, picture) == 0, name);
    }
    QVERIFY(partly >= 4);
  }

  // A page step repaints the chart and the scroll bar, not the window behind them.
  void pageStepRepaintsOnlyTheChartAndTheBar() {
    auto form = WindowWith("sample.mra");
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->Timer1->stop();
    form->Logic().Timer1Timer();
    QCoreApplication::processEvents();
    struct Counter : QObject {
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted << watched->objectName();
        return false;
      }
      QStringList painted;
    } counter;
    form->installEventFilter(&counter);
    for (QWidget* widget : form->findChildren<QWidget*>()) widget->installEventFilter(&counter);
    QTest::keyClick(form->Graph, Qt::Key_PageDown);
    form->Logic().Timer1Timer();
    QTRY_VERIFY(counter.painted.contains(QStringLiteral("Graph")));
    QCoreApplication::processEvents();
    counter.painted.sort();
    QCOMPARE(counter.painted, (QStringList{QStringLiteral("Graph"), QStringLiteral("ScrollBar1")}));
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
