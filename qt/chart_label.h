// Graph: a label that shows the chart's picture and paints each of its pixels
// itself, so that a new picture repaints this label only, never the window
// behind it.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QRegion>

namespace vantora {

class ChartLabel : public QLabel {
 public:
  explicit ChartLabel(QWidget* parent);

  // Shows `picture` in place of the one this shows, repainting only
  // `changed` (in the picture's pixels) where the earlier picture was given
  // here and is shown as it is.
  void ShowPicture(const QPixmap& picture, const QRegion& changed);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Graph's own case: a picture at the top left shown as it is.
  bool Plain(const QPixmap& picture) const;
  // Copies `region` of the widget from `picture` into the device painted on;
  // false where that is no picture of the same pixels.
  bool CopyInto(QPainter& painter, const QRegion& region, const QPixmap& picture);

  qint64 shown_key_ = 0;
};

}  // namespace vantora
