// Graph: a label that shows the chart's picture and paints each of its pixels
// itself, so that a new picture repaints this label only, never the window
// behind it.
#pragma once

#include <QLabel>

namespace vantora {

class ChartLabel : public QLabel {
 public:
  explicit ChartLabel(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vantora
