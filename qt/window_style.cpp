#include "qt/window_style.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace vantora {
namespace {

class BandedPages : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  // The focus frame on the slider: a pattern placed from its own corner, in
  // one colour over what lies below, so the same at every place.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(option);
    if (element != PE_FrameFocusRect || focus == nullptr || Scaled(painter) ||
        focus->backgroundColor.isValid()) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    DrawKept(kFocusFrame, *option, *painter,
             [&](QPainter& piece) { QProxyStyle::drawPrimitive(element, option, &piece, widget); });
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const bool page = element == CE_ScrollBarAddPage || element == CE_ScrollBarSubPage;
    // On a scaled screen the pattern falls on the screen's pixels differently
    // once clipped or copied: drawn as the style draws it.
    if (option == nullptr || Scaled(painter)) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    if (!page) {
      if (Kept(element, *option)) {
        DrawKept(element, *option, *painter, [&](QPainter& piece) {
          QProxyStyle::drawControl(element, option, &piece, widget);
        });
      } else {
        QProxyStyle::drawControl(element, option, painter, widget);
      }
      return;
    }
    if (option->state.testFlag(State_Sunken) || widget == nullptr) {
      DrawInBands(element, *option, *painter, widget);
      return;
    }
    // An area not pressed shows the same pattern at every size and place:
    // drawn once over the bar's whole height, then copied.
    const QRect area = option->rect;
    const Strip key{option->palette.cacheKey(), option->state.testFlag(State_Enabled), area.left(),
                    area.width(), widget->height()};
    if (strip_.isNull() || !(key == strip_key_)) {
      strip_ = QImage(area.width(), widget->height(), QImage::Format_RGB32);
      QPainter strip(&strip_);
      strip.translate(-area.left(), 0);
      const QRect whole(area.left(), 0, area.width(), widget->height());
      if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
        QStyleOptionSlider copy = *slider;
        copy.rect = whole;
        DrawInBands(element, copy, strip, widget);
      } else {
        QStyleOption copy = *option;
        copy.rect = whole;
        DrawInBands(element, copy, strip, widget);
      }
      strip_key_ = key;
    }
    painter->drawImage(area.topLeft(), strip_, QRect(0, area.top(), area.width(), area.height()));
  }

 private:
  struct Strip {
    qint64 palette = 0;
    bool enabled = false;
    int left = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Strip&) const = default;
  };

  static bool Scaled(const QPainter* painter) {
    return painter == nullptr || painter->device() == nullptr ||
           painter->device()->devicePixelRatio() != 1;
  }

  // The arrow buttons and the slider are drawn in plain colours, the same
  // at every place: each look is drawn once and then copied. A disabled
  // slider is a pattern that depends on its place, so it is left to the style.
  static bool Kept(ControlElement element, const QStyleOption& option) {
    const bool piece = element == CE_ScrollBarAddLine || element == CE_ScrollBarSubLine ||
                       (element == CE_ScrollBarSlider && option.state.testFlag(State_Enabled));
    if (!piece) return false;
    for (const QPalette::ColorRole role :
         {QPalette::Button, QPalette::ButtonText, QPalette::Light, QPalette::Midlight,
          QPalette::Mid, QPalette::Dark, QPalette::Shadow}) {
      if (option.palette.brush(role).style() != Qt::SolidPattern) return false;
    }
    return true;
  }

  // Draws a look kept from before, or draws it with `draw` into a new one
  // first. `kind` tells the pieces apart; the painter's background is part
  // of the look (the focus frame takes its colour from it).
  template <class Draw>
  void DrawKept(int kind, const QStyleOption& option, QPainter& painter, Draw draw) const {
    const Piece key{kind,
                    static_cast<int>(option.state),
                    option.direction,
                    option.palette.cacheKey(),
                    option.rect.size(),
                    painter.background().color().rgba()};
    auto found = std::find_if(pieces_.begin(), pieces_.end(),
                              [&key](const auto& kept) { return kept.first == key; });
    if (found == pieces_.end()) {
      // A few looks a bar: its three pieces, each raised or pressed, and the focus frame.
      if (pieces_.size() >= kPieces) pieces_.erase(pieces_.begin());
      // Transparent where the style paints nothing, as when it draws in place.
      QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter piece(&image);
      piece.setBackground(painter.background());
      piece.translate(-option.rect.topLeft());
      draw(piece);
      piece.end();
      pieces_.emplace_back(key, std::move(image));
      found = std::prev(pieces_.end());
    }
    painter.drawImage(option.rect.topLeft(), found->second);
  }

  struct Piece {
    int kind = 0;
    int state = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    qint64 palette = 0;
    QSize size;
    QRgb background = 0;
    bool operator==(const Piece&) const = default;
  };

  // The whole area drawn each time, clipped to one band: the pattern keeps
  // its place.
  void DrawInBands(ControlElement element, const QStyleOption& option, QPainter& painter,
                   const QWidget* widget) const {
    const QRect area = option.rect;
    for (int top = area.top(); top <= area.bottom(); top += kBand) {
      painter.save();
      painter.setClipRect(
          QRect(area.left(), top, area.width(), std::min(kBand, area.bottom() - top + 1)),
          Qt::IntersectClip);
      QProxyStyle::drawControl(element, &option, &painter, widget);
      painter.restore();
    }
  }

  // Under the 96 rows from which a fill is split among threads.
  static constexpr int kBand = 64;
  static constexpr std::size_t kPieces = 8;
  // Apart from every control element.
  static constexpr int kFocusFrame = -1;
  mutable std::vector<std::pair<Piece, QImage>> pieces_;
  mutable QImage strip_;
  mutable Strip strip_key_;
};

// Qt's own look for every window: its base style's name.
const QString kClassic = QStringLiteral("Windows");

// A standard icon of `base` asked for only when it is drawn or measured: the
// base style reads it from a PNG, and reading any picture's format loads every
// image format plugin first.
class StandardIconOnUse : public QIconEngine {
 public:
  StandardIconOnUse(const QStyle* base, QStyle::StandardPixmap which, const QWidget* widget)
      : base_(base), which_(which), widget_(widget) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Icon().pixmap(size / scale, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return Icon().isNull(); }
  QIconEngine* clone() const override { return new StandardIconOnUse(*this); }

 private:
  const QIcon& Icon() {
    if (!asked_) {
      icon_ = base_ ? base_->standardIcon(which_, nullptr, widget_) : QIcon();
      asked_ = true;
    }
    return icon_;
  }

  QPointer<const QStyle> base_;
  QStyle::StandardPixmap which_;
  QPointer<const QWidget> widget_;
  bool asked_ = false;
  QIcon icon_;
};

// The classic look, with the sign of a menu wider than its window (made with
// every menu bar, rarely shown) read only when it is shown.
class ClassicStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (which != SP_ToolBarHorizontalExtensionButton || option != nullptr) {
      return QProxyStyle::standardIcon(which, option, widget);
    }
    return QIcon(new StandardIconOnUse(baseStyle(), which, widget));
  }
};

}  // namespace

void UseClassicStyle(QApplication& app) {
  if (QStyle* style = QStyleFactory::create(kClassic)) app.setStyle(new ClassicStyle(style));
}

void FillPagesInBands(QScrollBar& bar) {
  // Over a classic style of its own: a proxy owns its base.
  auto* style = new BandedPages(kClassic);
  style->setParent(&bar);
  bar.setStyle(style);
}

}  // namespace vantora
