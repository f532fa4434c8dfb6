// A chart with a background file in a temporary program folder.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>

#include "chart/bitmap_file.h"
#include "chart/chart_state.h"
#include "chart/qt/qt_surface.h"
#include "chart/repaint_graph.h"
#include "chart/start_background.h"
#include "journey/event_text.h"
#include "journey/journey.h"
#include "journey/memory_view.h"
#include "tests/support/scripted_view.h"

namespace vantora::test {

inline const QRgb kGrey = qRgb(200, 200, 200);

// A plain picture of the chart's size in one colour, as a 24-bit BMP.
inline bool WritePlainBitmap(const QString& name, QRgb colour, int w = 600, int h = 400) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image.save(name, "BMP");
}

inline std::filesystem::path ToPath(const QString& name) {
  return std::filesystem::path(QFile::encodeName(name).toStdString());
}

// A picture's pixels as the program's bitmap reading gives them.
inline Bitmap FromImage(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  Bitmap b;
  b.width = rgb.width();
  b.height = rgb.height();
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    b.pixels.insert(b.pixels.end(), row, row + rgb.width());
  }
  return b;
}

// A bitmap file as the chart surface loads it; null when it cannot.
inline QImage LoadedBitmap(const QString& name) {
  QtChartSurface surface;
  return surface.LoadFile(ToPath(name)) ? surface.picture() : QImage();
}

class ChartQt : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(WritePlainBitmap(BackgroundFile(), kGrey));
    state.BackgroundFile = ToPath(BackgroundFile());
    ASSERT_TRUE(LoadStartBackground(state, surface));
    ASSERT_EQ(state.BackgroundSource, Background::File);
    InitEventTexts(journey.Events);
    view.SetScrollMaximum(kScrollMaximum);
    journey.ResetImage();
    journey.RepaintNeeded = true;
  }

  QString BackgroundFile() const { return dir.filePath("hatter.bmp"); }

  bool Redraw() { return RepaintGraph(journey, state, surface); }
  const QImage& picture() const { return picture_; }

  QTemporaryDir dir;
  test::ScriptedView view;
  Journey journey{view};
  ChartState state;
  int shown = 0;
  QtChartSurface surface{[this](const QImage& picture) { Show(picture); }};

 protected:
  void Show(const QImage& picture) {
    ++shown;
    picture_ = picture;
  }

 private:
  QImage picture_;
};

}  // namespace vantora::test
