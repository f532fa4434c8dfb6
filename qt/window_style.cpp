#include "qt/window_style.h"

#include <QApplication>
#include <QStyleFactory>

namespace vantora {

void UseClassicStyle(QApplication& app) {
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) app.setStyle(style);
}

}  // namespace vantora
