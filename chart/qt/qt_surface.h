// ChartBitmap on a QImage: the backgrounds Qt loads, the Qt canvas, and the
// picture handed over to whoever shows it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>

#include "chart/chart_surface.h"

namespace vantora {

class QtChartSurface : public ChartSurface {
 public:
  // Receives the finished picture; QImage copies share their pixels until
  // one is changed, so later drawing never reaches it.
  using ShowPicture = std::function<void(const QImage& picture)>;

  // Needs a QGuiApplication for the canvas's fonts.
  explicit QtChartSurface(ShowPicture show = {}, QString resource = QStringLiteral(":/Bitmap1"));

  bool LoadFile(const std::filesystem::path& file) override;
  bool LoadResource() override;
  bool ReloadLast() override;
  void Draw(const std::function<void(Canvas& canvas)>& draw) override;
  void Show() override;

  // The picture drawn into: Format_RGB32 of the background's size, null
  // before any background has loaded.
  const QImage& picture() const { return picture_; }

 private:
  bool Decode(const QByteArray& bitmap);

  QImage picture_;
  // The bytes of the background that loaded last: a redraw whose file has
  // gone decodes them again instead of keeping a second picture.
  QByteArray last_;
  QString resource_;
  ShowPicture show_;
};

}  // namespace vantora
