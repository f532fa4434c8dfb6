// ChartBitmap on a QImage: the backgrounds as the program decodes them, the
// Qt canvas, and the picture handed over to whoever shows it.
#pragma once

#include <QImage>
#include <QRegion>
#include <QString>
#include <functional>

#include "chart/chart_surface.h"
#include "chart/kept_background.h"
#include "chart/qt/qt_canvas.h"

namespace vantora {

class QtChartSurface : public ChartSurface {
 public:
  // Receives the finished picture; QImage copies share their pixels until
  // one is changed, so later drawing never reaches it.
  using ShowPicture = std::function<void(const QImage& picture)>;

  // Needs a QGuiApplication for the canvas's fonts.
  explicit QtChartSurface(ShowPicture show = {}, QString resource = QStringLiteral(":/Bitmap1"));

  bool LoadFile(const FileName& file) override;
  bool LoadResource() override;
  bool ReloadLast() override;
  void Draw(const std::function<void(Canvas& canvas)>& draw) override;
  void Show() override;

  // The picture drawn into: Format_RGB32 of the background's size (at most
  // Graph's), null before any background has loaded.
  const QImage& picture() const {
    CopyPut();
    return pictures_[current_];
  }

  // Where the picture handed over last may differ from the one handed over
  // before it: all of it when that is not known. A viewer that shows the
  // earlier picture needs to repaint this part only.
  QRegion Changed() const;

 private:
  // Takes a kept background for the picture; false for none. The copy waits
  // until the picture is used: at start-up the first background loads before
  // the window's first paint, which shows no chart yet.
  bool Put(const Bitmap* background);
  // Copies the background put last into the picture, only where it was drawn
  // on if the picture held it before.
  void CopyPut() const;

  // Drawn into in turn: the picture handed over last stays Graph's (a QPixmap
  // made from it shares its pixels) while the other one takes the next
  // redraw, so that no redraw allocates or frees a picture.
  // Mutable: the copy of a background put is made by the first use of the
  // picture, the const look at it included.
  mutable QImage pictures_[2];
  mutable int current_ = 0;
  // Each picture's background, and where it was drawn on since.
  mutable DrawnChunks drawn_[2];
  mutable const Bitmap* holds_[2] = {nullptr, nullptr};
  mutable std::uint64_t holds_decodes_[2] = {0, 0};
  // Put but not yet copied.
  mutable const Bitmap* put_ = nullptr;
  // A file put whose pixels are not yet decoded either: at start-up the
  // decode too waits for the first redraw.
  mutable BitmapReading* put_reading_ = nullptr;
  // A picture handed over: its size, its background, and where it was drawn on.
  struct Handed {
    QSize size;
    DrawnChunks drawn;
    const Bitmap* holds = nullptr;
    std::uint64_t decodes = 0;
  };
  // The last one and the one before it.
  Handed handed_[2];
  KeptBackgrounds kept_;
  QString resource_;
  ShowPicture show_;
};

}  // namespace vantora
