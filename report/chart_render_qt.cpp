// The report's chart on Linux: the Qt surface, encoded as PNG by Qt.
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "chart/qt/qt_surface.h"
#include "chart/qt/window_font.h"
#include "report/chart_render.h"

namespace vantora::report {

namespace {

QGuiApplication& GuiApplication() {
  static std::unique_ptr<QGuiApplication> app = [] {
    // The report draws off-screen, with or without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vantora-report";
    static char* argv[] = {name, nullptr};
    auto made = std::make_unique<QGuiApplication>(argc, argv);
    // Qt's font database and caches are statics too, which the application
    // reaches as it is destroyed. Made here, before this static is complete,
    // they are destroyed after it.
    WindowFont();
    return made;
  }();
  return *app;
}

class QtPainter : public ChartPainter {
 public:
  QtPainter() : surface_([this](const QImage& shown) { shown_ = shown; }) {}
  ChartSurface& Surface() override { return surface_; }
  std::optional<std::string> ShownPng() override {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !shown_.save(&buffer, "PNG")) return std::nullopt;
    return std::string(png.constData(), static_cast<std::size_t>(png.size()));
  }

 private:
  QImage shown_;
  QtChartSurface surface_;
};

}  // namespace

std::unique_ptr<ChartPainter> MakeChartPainter() {
  GuiApplication();
  return std::make_unique<QtPainter>();
}

}  // namespace vantora::report
