/*
 * Draws on small QImages through QtCanvas and checks the pixels that come out: lines, text cells,
 * a null image and an indexed one. Most drawing sits in an inner block, so the canvas is gone
 * before the image is read. The images start out plain grey, which lets a test find what was
 * painted by looking for other colours. The last test checks Cp1250ToQString by itself.
 */
#include "chart/qt/qt_canvas.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QFontMetrics>
#include <QImage>
#include <set>
#include <utility>

#include "chart/qt/qt_text.h"
#include "chart/qt/window_font.h"
#include "tests/chart/line_cases.h"
#include "text/cp1250.h"

namespace vantora {
namespace {

const QRgb kGrey = qRgb(200, 200, 200);
const Rgb kRed{255, 0, 0};

QImage GreyImage(int w = 600, int h = 400) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kGrey);
  return image;
}

// Compares with the fill colour, so a pixel painted in exactly kGrey would not be found. The
// result suits images made by GreyImage.
std::set<std::pair<int, int>> Changed(const QImage& image) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != kGrey) out.insert({x, y});
    }
  }
  return out;
}

class QtCanvasLine : public ::testing::TestWithParam<test::LineCase> {};

TEST_P(QtCanvasLine, CoversTheStartButNotTheEnd) {
  const test::LineCase& c = GetParam();
  QImage image = GreyImage(20, 20);
  {
    QtCanvas canvas(image);
    canvas.SetPenColor(kRed);
    canvas.MoveTo(c.x0, c.y0);
    canvas.LineTo(c.x1, c.y1);
  }
  // Comparing whole sets catches stray pixels as well as ones left out; the loop below then checks
  // the colour.
  EXPECT_EQ(Changed(image), c.pixels);
  for (const auto& [x, y] : c.pixels) EXPECT_EQ(image.pixel(x, y), qRgb(255, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Lines, QtCanvasLine, test::LineCases(), test::LineCaseName);

TEST(QtCanvas, LinesContinueFromThePenPosition) {
  QImage image = GreyImage(20, 20);
  {
    QtCanvas canvas(image);
    canvas.SetPenColor(kRed);
    canvas.MoveTo(2, 3);
    canvas.LineTo(5, 3);
    // The pen colour changes between the lines but the position stays at (5, 3). The first line
    // leaves its end out, so the second paints x 5 to 7 in blue and leaves x 8 grey.
    canvas.SetPenColor({0, 0, 255});
    canvas.LineTo(8, 3);
  }
  EXPECT_EQ(image.pixel(4, 3), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(5, 3), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(7, 3), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(8, 3), kGrey);
}

TEST(QtCanvas, TextOnAnOpaqueWhiteCell) {
  const auto text = W("Utolsˇ adat");
  QImage image = GreyImage();
  int width = 0;
  int height = 0;
  {
    QtCanvas canvas(image);
    width = canvas.TextWidth(text);
    height = canvas.TextHeight(text);
    canvas.SetPenColor(kRed);
    canvas.TextOutAt(100, 50, text);
  }
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);
  // Measured as the decoded text in the surface's default font, the window's.
  const QFontMetrics metrics(WindowFont());
  EXPECT_EQ(width, metrics.horizontalAdvance(QString::fromUtf8("Utolsˇ adat")));
  EXPECT_EQ(height, metrics.height());

  // The cell exactly, white where no glyph is, and dark glyphs (not the pen colour).
  int dark = 0;
  for (const auto& [x, y] : Changed(image)) {
    EXPECT_GE(x, 100);
    EXPECT_LT(x, 100 + width);
    EXPECT_GE(y, 50);
    EXPECT_LT(y, 50 + height);
    const QColor c = image.pixelColor(x, y);
    // Equal red and blue allow shades of grey from smoothed glyph edges, while any trace of the
    // red pen would fail.
    EXPECT_EQ(c.red(), c.blue()) << x << "," << y;
    if (c.lightness() < 100) ++dark;
  }
  EXPECT_GT(dark, 10);
  // The loop above only shows that nothing lies outside the cell. White corners show that the cell
  // reaches its full measured size.
  for (int x : {100, 100 + width - 1}) {
    for (int y : {50, 50 + height - 1}) EXPECT_EQ(image.pixel(x, y), qRgb(255, 255, 255));
  }
}

TEST(QtCanvas, LaterTextHidesEarlierText) {
  QImage image = GreyImage(200, 60);
  {
    QtCanvas canvas(image);
    canvas.TextOutAt(10, 10, "MMMMMMMM");
    canvas.TextOutAt(10, 10, " ");
  }
  QImage expected = GreyImage(200, 60);
  {
    QtCanvas canvas(expected);
    canvas.TextOutAt(10, 10, "MMMMMMMM");
    // setPixel writes to the image directly while the canvas is still alive, so the text must be
    // in the image before white is put over it.
    canvas.Flush();
    const int w = canvas.TextWidth(" ");
    const int h = canvas.TextHeight(" ");
    for (int y = 10; y < 10 + h; ++y) {
      for (int x = 10; x < 10 + w; ++x) expected.setPixel(x, y, qRgb(255, 255, 255));
    }
  }
  EXPECT_EQ(image, expected);
}

TEST(QtCanvas, NullImageMeasuresButTakesNoDrawing) {
  QImage image;
  QtCanvas canvas(image);
  canvas.SetPenColor(kRed);
  canvas.MoveTo(0, 0);
  canvas.LineTo(10, 0);
  canvas.TextOutAt(0, 0, "abc");
  EXPECT_GT(canvas.TextWidth("abc"), 0);
  EXPECT_GT(canvas.TextHeight("abc"), 0);
  EXPECT_TRUE(image.isNull());
}

TEST(QtCanvas, PaintsOnIndexedImagesToo) {
  QImage image(10, 10, QImage::Format_Indexed8);
  // The colour table holds grey alone, so red cannot be stored until the image has another format.
  image.setColorTable({kGrey});
  image.fill(0);
  {
    QtCanvas canvas(image);
    canvas.SetPenColor(kRed);
    canvas.MoveTo(1, 1);
    canvas.LineTo(3, 1);
  }
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  EXPECT_EQ(image.pixel(2, 1), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(3, 1), kGrey);
}

TEST(Cp1250ToQString, DecodesTheCodePage) {
  EXPECT_EQ(Cp1250ToQString("\xF5\xFB\xA1\x8A"), QString::fromUtf8("őűˇŠ"));
  EXPECT_EQ(Cp1250ToQString("Gy\xF5r"), QString::fromUtf8("Győr"));
  // The length is given because the text holds a zero byte, where a plain C string would end. 0x81
  // has no character in the code page and becomes U+FFFD; the zero stays a character.
  EXPECT_EQ(Cp1250ToQString(std::string_view("a\x81\x00z", 4)),
            QString::fromUtf8("a\xEF\xBF\xBD") + QChar(0) + QChar('z'));
  EXPECT_EQ(Cp1250ToQString(""), QString());
}

}  // namespace
}  // namespace vantora
