#include "qt/window_style.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

namespace vantora {
namespace {

class BandedPages : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const bool page = element == CE_ScrollBarAddPage || element == CE_ScrollBarSubPage;
    if (!page || option == nullptr || painter == nullptr || option->rect.height() <= kBand) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    // The whole area drawn each time, clipped to one band: the pattern keeps
    // its place.
    const QRect area = option->rect;
    for (int top = area.top(); top <= area.bottom(); top += kBand) {
      painter->save();
      painter->setClipRect(
          QRect(area.left(), top, area.width(), std::min(kBand, area.bottom() - top + 1)),
          Qt::IntersectClip);
      QProxyStyle::drawControl(element, option, painter, widget);
      painter->restore();
    }
  }

 private:
  // Under the 96 rows from which a fill is split among threads.
  static constexpr int kBand = 64;
};

}  // namespace

void UseClassicStyle(QApplication& app) {
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) app.setStyle(style);
}

void FillPagesInBands(QScrollBar& bar) {
  // Over a style of its own kind: a proxy owns its base.
  auto* style = new BandedPages(QApplication::style()->name());
  style->setParent(&bar);
  bar.setStyle(style);
}

}  // namespace vantora
