// The canvas keeps text cells and writes lines into the picture itself; its
// charts must be, pixel for pixel, what QPainter draws for the same calls.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_colors.h"
#include "chart/chart_geometry.h"
#include "chart/chart_walk.h"
#include "chart/qt/qt_canvas.h"
#include "chart/qt/qt_text.h"
#include "journey/event_text.h"
#include "journey/journey.h"
#include "journey/loader.h"
#include "journey/memory_view.h"
#include "tools/mra_builder.h"

namespace vantora {
namespace {

// Every call straight through QPainter: a rectangle for a line, a white
// rectangle and the laid-out text for a text.
class PainterCanvas : public Canvas {
 public:
  explicit PainterCanvas(QImage& image) : painter_(&image) {
    painter_.setBackgroundMode(Qt::OpaqueMode);
    painter_.setBackground(QBrush(Qt::white));
    painter_.setPen(Qt::black);
  }
  void SetPenColor(Rgb color) override { pen_ = QColor(color.r, color.g, color.b); }
  void MoveTo(int x, int y) override {
    x_ = x;
    y_ = y;
  }
  // The chart draws rows only; the slanted lines have tests of their own.
  void LineTo(int x, int y) override {
    const int x0 = std::exchange(x_, x);
    const int y0 = std::exchange(y_, y);
    if (y0 == y) {
      if (x != x0) painter_.fillRect(std::min(x0, x + 1), y, std::abs(x - x0), 1, pen_);
    } else if (x0 == x) {
      painter_.fillRect(x, std::min(y0, y + 1), 1, std::abs(y - y0), pen_);
    } else {
      ADD_FAILURE() << "a slanted line";
    }
  }
  void TextOutAt(int x, int y, std::string_view cp1250) override {
    QStaticText text(Cp1250ToQString(cp1250));
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), painter_.font());
    painter_.fillRect(x, y, TextWidth(cp1250), TextHeight(cp1250), Qt::white);
    painter_.drawStaticText(x, y, text);
  }
  int TextWidth(std::string_view cp1250) override {
    return painter_.fontMetrics().horizontalAdvance(Cp1250ToQString(cp1250));
  }
  int TextHeight(std::string_view) override { return painter_.fontMetrics().height(); }

 private:
  QPainter painter_;
  QColor pen_;
  int x_ = 0;
  int y_ = 0;
};

Image Example(const char* name) {
  Image staging;
  Image image;
  image.fill(rcFill);
  const auto path = std::filesystem::path(VANTORA_EXAMPLES_DIR) / name;
  EXPECT_EQ(ReadDataFile(path, staging), ReadOutcome::Ok) << path;
  const MarkerScan marker = FindEndMarker(staging);
  EXPECT_EQ(marker.count, 1u) << path;
  Rotate(staging, marker.first, image);
  return image;
}

// Rows crowded with records, so that the texts of a row run off the
// picture's left edge; names of every length, some of them long.
Image Crowded() {
  MraBuilder b;
  for (int row = 0; row < 60; ++row) {
    for (int k = 0; k < row % 9; ++k) {
      b.Time(MakePackedTime(2005, 1 + row % 12, 1 + k, row % 24, k, row % 60));
      b.Odometer(static_cast<std::uint32_t>(row * 997 + k));
      b.Place(std::string(static_cast<std::size_t>(row % 23), "ÁÉŐŰjfyTWMlm"[row % 12]));
      b.Event(static_cast<std::uint8_t>(row % 7));
    }
    b.Speed(row % 170);
  }
  Image image;
  image.fill(rcFill);
  const auto& bytes = b.bytes();
  std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), kImageSize), image.begin());
  return image;
}

// A screen full of markers three rows apart, each text's cell mostly under
// the next ones, an event among them every fifth row; the same name on
// every marker row, so that cells are shown again within one redraw.
Image Busy() {
  MraBuilder b;
  b.Mark();
  for (int row = 0; row < 800; ++row) {
    if (row % 3 == 0) {
      b.Time(MakePackedTime(2004, 3, 1 + row / 400, 8, row % 60, row % 60))
          .Odometer(997u * static_cast<std::uint32_t>(row))
          .Place(row % 2 == 0 ? "Székesfehérvár" : "Győr");
    }
    if (row % 5 == 0) b.Event(static_cast<std::uint8_t>(row % 3));
    b.Speed(row % 170);
  }
  Image image;
  image.fill(rcFill);
  const auto& bytes = b.bytes();
  std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), kImageSize), image.begin());
  return image;
}

QImage Bitmap1() {
  QImage image(QString::fromUtf8(VANTORA_BITMAP1));
  EXPECT_FALSE(image.isNull());
  return image.convertToFormat(QImage::Format_RGB32);
}

// Smaller than the chart: lines are cut at its right, texts at its bottom
// and, in the narrow one, at its right too.
QImage Small() {
  QImage image(420, 200, QImage::Format_RGB32);
  image.fill(qRgb(10, 200, 90));
  return image;
}
QImage Narrow() {
  QImage image(250, 120, QImage::Format_RGB32);
  image.fill(qRgb(90, 10, 200));
  return image;
}

struct Case {
  const char* name;
  std::function<Image()> image;
  std::function<QImage()> background;
  int step;  // scroll positions from 0 in steps of this many
  int last = kScrollMaximum;
};

// The canvas is given the application's font. Beside the default, fonts
// whose glyphs reach beyond their cells (italic), whose metrics are
// fractional, and a bitmap face without antialiasing.
struct FontCase {
  const char* name;
  std::function<std::optional<QFont>()> font;
  int sparser;  // scroll steps times this
};
void PrintTo(const FontCase& c, std::ostream* os) {
  *os << c.name;
}

std::optional<QFont> FromFile(const char* file, int pixels) {
  const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
  if (id < 0) return std::nullopt;
  QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
  font.setPixelSize(pixels);
  return font;
}

class QtCanvasPixels : public ::testing::TestWithParam<FontCase> {
 protected:
  void SetUp() override {
    const std::optional<QFont> font = GetParam().font();
    if (!font) GTEST_SKIP() << "the font is not installed";
    QGuiApplication::setFont(*font);
  }
  void TearDown() override { QGuiApplication::setFont(saved_); }
  const QFont saved_ = QGuiApplication::font();
};

TEST_P(QtCanvasPixels, ChartsAsQPainterDrawsThem) {
  const int sparser = GetParam().sparser;
  const Case cases[] = {
      {"sample", [] { return Example("sample.mra"); }, Bitmap1, 7 * sparser},
      {"one day", [] { return Example("one-day.mra"); }, Bitmap1, 5 * sparser},
      {"unknown byte", [] { return Example("unknown-byte.mra"); }, Bitmap1, 29 * sparser},
      {"crowded", Crowded, Bitmap1, 4 * sparser, 700},
      {"crowded, small picture", Crowded, Small, 4 * sparser, 700},
      {"crowded, narrow picture", Crowded, Narrow, 4 * sparser, 700},
      {"busy", Busy, Bitmap1, 5 * sparser, 900},
      {"busy, small picture", Busy, Small, 7 * sparser, 900},
  };
  MemoryView view;
  Journey journey(view);
  InitEventTexts(journey.Events);
  const ChartColors colors;
  for (const Case& c : cases) {
    journey.DataImage = c.image();
    const QImage background = c.background();
    ASSERT_FALSE(background.isNull()) << c.name;
    int screens = 0;
    for (int scroll = 0; scroll <= c.last; scroll += c.step) {
      const auto start = static_cast<std::uint32_t>(scroll) * chart::kBytesPerScrollStep;
      QImage drawn = background;
      QImage expected = background;
      std::int32_t cursor = 0;
      {
        QtCanvas canvas(drawn, QGuiApplication::font());
        WalkChart(journey, canvas, colors, cursor, start);
      }
      {
        PainterCanvas canvas(expected);
        WalkChart(journey, canvas, colors, cursor, start);
      }
      if (drawn != expected) {
        for (int y = 0; y < drawn.height(); ++y) {
          for (int x = 0; x < drawn.width(); ++x) {
            ASSERT_EQ(drawn.pixel(x, y), expected.pixel(x, y))
                << c.name << ", scroll position " << scroll << ", pixel " << x << "," << y;
          }
        }
      }
      ++screens;
    }
    EXPECT_GT(screens, 100 / sparser) << c.name;
  }
  EXPECT_TRUE(view.messages().empty());
}

// New texts are put together from their glyphs where the face allows it:
// every pair of bytes side by side, and the ligatures and the near misses of
// the window's face, must still come out as the painter draws them.
TEST_P(QtCanvasPixels, TextsAsQPainterDrawsThem) {
  std::vector<std::string> texts = {"1/2",
                                    "1/4",
                                    "3/4",
                                    "x1/2y",
                                    "11/44",
                                    "1/3",
                                    "1/",
                                    "/2",
                                    "...",
                                    "..",
                                    "a...b",
                                    "TM",
                                    "MTM",
                                    "TTMM",
                                    "Utols\xA1 adat",
                                    " 1.234 km",
                                    "1\t2",
                                    "a\xAD"
                                    "b",
                                    "\x81\x83",
                                    "0"};
  // Each byte beside every other, both ways round, a few dozen bytes a text.
  for (int first = 1; first < 256; ++first) {
    std::string text;
    for (int second = 1; second < 256; ++second) {
      text += static_cast<char>(first);
      text += static_cast<char>(second);
      if (text.size() >= 48 || second == 255) texts.push_back(std::exchange(text, {}));
    }
  }
  QImage drawn = Small();
  QImage expected = Small();
  QtCanvas canvas(drawn, QGuiApplication::font());
  PainterCanvas reference(expected);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = texts[i];
    ASSERT_EQ(canvas.TextWidth(text), reference.TextWidth(text)) << i;
    ASSERT_EQ(canvas.TextHeight(text), reference.TextHeight(text)) << i;
    // Rows of texts, the picture drawn over again and again; compared as it fills.
    const int height = reference.TextHeight(text);
    const int y = static_cast<int>(i % 12) * (height + 2) - 3;
    canvas.TextOutAt(-2, y, text);
    reference.TextOutAt(-2, y, text);
    if (i % 12 == 11 || i + 1 == texts.size()) {
      canvas.Flush();
      ASSERT_TRUE(drawn == expected) << "texts up to " << i;
    }
  }
}

// The canvas holds texts and rows back and draws only what later drawing leaves visible:
// mixed with lines over and under them, cut by every edge of the picture, shown once
// and again, the picture must be what the painter draws call by call.
TEST_P(QtCanvasPixels, MixedDrawingAsQPainterDrawsIt) {
  const std::string texts[] = {"Gy\xF5r",
                               " 1.234 km",
                               "2004:03:01 8:00:00",
                               "Utols\xA1 adat",
                               "MMMMMMMMMMMMMMMMMMMMMMMM",
                               "",
                               "i",
                               "Sz\xE9kesfeh\xE9rv\xE1r 12"};
  const Rgb colours[] = {{255, 0, 0}, {0, 0, 255}, {0, 128, 0}, {255, 255, 255}};
  std::mt19937 random(20);
  const auto pick = [&random](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  for (int sequence = 0; sequence < 150; ++sequence) {
    QImage drawn = Narrow();
    QImage expected = Narrow();
    {
      QtCanvas canvas(drawn, QGuiApplication::font());
      PainterCanvas reference(expected);
      int last_y = 50;
      // The same line on both canvases.
      const auto line = [&](Rgb colour, int x0, int y0, int x1, int y1) {
        for (Canvas* c : {static_cast<Canvas*>(&canvas), static_cast<Canvas*>(&reference)}) {
          c->SetPenColor(colour);
          c->MoveTo(x0, y0);
          c->LineTo(x1, y1);
        }
      };
      for (int op = 0; op < 40; ++op) {
        switch (pick(0, 5)) {
          case 0:
          case 1: {
            const std::string& text = texts[pick(0, std::size(texts) - 1)];
            const int x = pick(-40, 245);
            // Often a few pixels below the text before, as the chart's rows are.
            const int y = pick(0, 1) == 0 ? last_y + pick(0, 4) : pick(-15, 118);
            last_y = y;
            canvas.TextOutAt(x, y, text);
            reference.TextOutAt(x, y, text);
            break;
          }
          case 2:
          case 3: {
            // A row, often one drawn over the row before, wider or narrower.
            const Rgb colour = colours[pick(0, 3)];
            const int y = pick(0, 2) == 0 ? pick(-2, 122) : last_y + pick(0, 12);
            const int x0 = pick(-10, 260);
            line(colour, x0, y, pick(-10, 260), y);
            break;
          }
          case 4: {
            const Rgb colour = colours[pick(0, 3)];
            const int x = pick(-2, 252);
            const int y0 = pick(-10, 130);
            line(colour, x, y0, x, pick(-10, 130));
            break;
          }
          case 5:
            canvas.Flush();
            ASSERT_TRUE(drawn == expected) << "sequence " << sequence << ", call " << op;
            break;
        }
      }
    }
    ASSERT_TRUE(drawn == expected) << "sequence " << sequence;
  }
}

// More new texts in one canvas than the kept cells may hold: the cells are let go while
// the canvas still holds some of them back.
TEST_P(QtCanvasPixels, TextsHeldOverTheKeptCellsLimit) {
  QImage drawn = Small();
  QImage expected = Small();
  {
    QtCanvas canvas(drawn, QGuiApplication::font());
    PainterCanvas reference(expected);
    for (int i = 0; i < 3000; ++i) {
      const std::string text =
          "Sz\xE9kesfeh\xE9rv\xE1r, Sz\xE9kesfeh\xE9rv\xE1r " + std::to_string(i);
      const int x = 300 - (i % 7) * 60;
      const int y = (i * 3) % 210 - 6;
      canvas.TextOutAt(x, y, text);
      reference.TextOutAt(x, y, text);
    }
  }
  EXPECT_TRUE(drawn == expected);
}

// A character that the font's face lacks comes from the next face that has it. With
// the window's face added to the font system, the default face takes DEL from there,
// and from then on ESC too, at other metrics: texts with glyphs of both faces must
// come out as the painter draws them as well.
TEST(QtCanvasTexts, CharactersOfAnotherFaceAsQPainterDrawsThem) {
  if (!FromFile("/usr/share/wine/fonts/ms_sans_serif.ttf", 11)) {
    GTEST_SKIP() << "the font is not installed";
  }
  std::vector<std::string> texts = {"\x7F", "Gy\x7Fr",
                                    "a\x1B"
                                    "b/0",
                                    " 1.234 km\x1B"};
  std::string escapes;
  for (char c = 0x19; c <= 0x30; ++c) escapes += std::string("\x1B") + c;
  texts.push_back(escapes);
  texts.push_back("Sz\xE9kesfeh\xE9rv\xE1r " + escapes);
  QImage drawn = Small();
  QImage expected = Small();
  {
    QtCanvas canvas(drawn, QGuiApplication::font());
    PainterCanvas reference(expected);
    int y = 2;
    for (const std::string& text : texts) {
      EXPECT_EQ(canvas.TextWidth(text), reference.TextWidth(text)) << text;
      canvas.TextOutAt(-2, y, text);
      reference.TextOutAt(-2, y, text);
      y += reference.TextHeight(text) + 2;
    }
  }
  EXPECT_TRUE(drawn == expected);
}

// The canvas keeps text cells from one canvas to the next; two fonts in one process must
// never share them.
TEST(QtCanvasTexts, TwoFontsInOneProcessEachGetTheirOwnCells) {
  const QFont saved = QGuiApplication::font();
  QFont wide("DejaVu Serif");
  wide.setPixelSize(17);
  QFont narrow = QGuiApplication::font();
  narrow.setPixelSize(9);
  const std::string texts[] = {"Utols\xA1 adat", "Gy\xF5r", " 1.234 km"};
  for (int round = 0; round < 2; ++round) {
    for (const QFont& font : {wide, narrow}) {
      SCOPED_TRACE(font.key().toStdString());
      QGuiApplication::setFont(font);
      QImage drawn = Narrow();
      QImage expected = Narrow();
      {
        QtCanvas canvas(drawn, font);
        PainterCanvas reference(expected);
        int y = 2;
        for (const std::string& text : texts) {
          EXPECT_EQ(canvas.TextWidth(text), reference.TextWidth(text)) << text;
          EXPECT_EQ(canvas.TextHeight(text), reference.TextHeight(text)) << text;
          canvas.TextOutAt(3, y, text);
          reference.TextOutAt(3, y, text);
          y += reference.TextHeight(text) + 2;
        }
      }
      EXPECT_TRUE(drawn == expected);
    }
  }
  QGuiApplication::setFont(saved);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, QtCanvasPixels,
    ::testing::Values(
        FontCase{"default", [] { return std::optional(QGuiApplication::font()); }, 1},
        FontCase{"serif_italic_fractional",
                 [] {
                   QFont font("DejaVu Serif");
                   font.setItalic(true);
                   font.setPointSizeF(9.7);
                   return font;
                 },
                 4},
        FontCase{"ms_sans_serif_bitmap",
                 [] { return FromFile("/usr/share/wine/fonts/ms_sans_serif.ttf", 11); }, 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora
