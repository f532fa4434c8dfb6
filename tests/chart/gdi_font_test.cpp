// The chart's font under Wine: the test prefix maps "MS Sans Serif" to the Central
// European raster face of Debian's fonts-wine, so that every Hungarian letter has its
// own glyph. Without that mapping Wine falls back to an antialiased TrueType face, and a
// Western face shows its default character for "ő".
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "chart/gdi/gdi_surface.h"
#include "tests/chart/gdi_fixture.h"
#include "text/cp1250.h"

namespace vantora {
namespace {

using test::Changed;
using test::PlainSurface;

const Rgb kWhite{255, 255, 255};

// The black pixels of one text written at (2, 2), the cell's white left out.
std::set<std::pair<int, int>> Glyph(std::string_view cp1250) {
  GdiSurface surface;
  EXPECT_TRUE(PlainSurface(surface, kWhite, 120, 30));
  surface.canvas().TextOutAt(2, 2, cp1250);
  const GdiPicture picture = surface.Picture();
  const auto changed = Changed(picture, kWhite);
  int grey = 0;
  for (const auto& [x, y] : changed) grey += picture.At(x, y) != Rgb{};
  EXPECT_EQ(grey, 0) << "antialiased, so not the raster face";
  return changed;
}

TEST(GdiFont, IsTheCentralEuropeanRasterFaceOfMsSansSerif) {
  GdiSurface surface;
  wchar_t face[LF_FACESIZE] = {};
  ASSERT_GT(GetTextFaceW(surface.dc(), LF_FACESIZE, face), 0);
  EXPECT_STREQ(face, L"MS Sans Serif");
  TEXTMETRICW metrics{};
  ASSERT_TRUE(GetTextMetricsW(surface.dc(), &metrics));
  EXPECT_EQ(metrics.tmCharSet, EASTEUROPE_CHARSET);
  EXPECT_EQ(metrics.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR), 0);  // a bitmap face
  // Its smallest strike: a character height of 11 is the nearest to the 10 asked for.
  EXPECT_EQ(metrics.tmHeight, 13);
  EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 11);
}

TEST(GdiFont, EveryHungarianLetterHasAGlyphOfItsOwn) {
  // 0x81 has no character: the font shows its default glyph, as for any letter it lacks.
  const auto missing = Glyph("\x81");
  struct Letter {
    const char* utf8;  // for the message
    std::string cp1250;
    std::string base;  // the same letter without its accent
  };
  const Letter letters[] = {
      {"á", std::string(W("á")), "a"},
      {"é", std::string(W("é")), "e"},
      {"í", std::string(W("í")), "i"},
      {"ó", std::string(W("ó")), "o"},
      {"ö", std::string(W("ö")), "o"},
      {"ő", std::string(W("ő")), std::string(W("ö"))},
      {"ú", std::string(W("ú")), "u"},
      {"ü", std::string(W("ü")), "u"},
      {"ű", std::string(W("ű")), std::string(W("ü"))},
      {"Á", std::string(W("Á")), "A"},
      {"É", std::string(W("É")), "E"},
      {"Í", std::string(W("Í")), "I"},
      {"Ó", std::string(W("Ó")), "O"},
      {"Ö", std::string(W("Ö")), "O"},
      {"Ő", std::string(W("Ő")), std::string(W("Ö"))},
      {"Ú", std::string(W("Ú")), "U"},
      {"Ü", std::string(W("Ü")), "U"},
      {"Ű", std::string(W("Ű")), std::string(W("Ü"))},
      {"ˇ", std::string(W("ˇ")), " "},
  };
  for (const auto& letter : letters) {
    SCOPED_TRACE(letter.utf8);
    const auto glyph = Glyph(letter.cp1250);
    EXPECT_FALSE(glyph.empty());
    EXPECT_NE(glyph, missing);
    EXPECT_NE(glyph, Glyph(letter.base));
  }
}

TEST(GdiFont, ChartTextsMeasureAndRenderWithTheirOwnLetters) {
  static constexpr auto kEnd = W("Utolsˇ adat");
  static constexpr auto kPlace = W("Őriszentpéter");
  for (std::string_view text : {kEnd.view(), kPlace.view()}) {
    SCOPED_TRACE(Cp1250ToUtf8(text));
    GdiSurface surface;
    ASSERT_TRUE(PlainSurface(surface, kWhite, 200, 30));
    Canvas& canvas = surface.canvas();
    // A text is as wide as its letters, one after the other.
    int sum = 0;
    for (const char c : text) sum += canvas.TextWidth(std::string_view(&c, 1));
    EXPECT_EQ(canvas.TextWidth(text), sum);
    // Written, it shows its letters' glyphs side by side.
    int x = 2;
    std::set<std::pair<int, int>> letters;
    for (const char c : text) {
      for (const auto& [gx, gy] : Glyph(std::string_view(&c, 1))) letters.insert({gx + x - 2, gy});
      x += canvas.TextWidth(std::string_view(&c, 1));
    }
    EXPECT_EQ(Glyph(text), letters);
  }
  GdiSurface surface;
  // As measured under Wine with fonts-wine 8.0; the antialiased fallback gives 55 x 11
  // and 67 x 11.
  EXPECT_EQ(surface.canvas().TextWidth(kEnd), 51);
  EXPECT_EQ(surface.canvas().TextWidth(kPlace), 62);
}

}  // namespace
}  // namespace vantora
