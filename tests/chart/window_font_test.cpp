// The window's font: where its face is looked for, what it measures, and the
// stand-in when the face is missing.
#include "chart/qt/window_font.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <ostream>
#include <string>
#include <vector>

#include "text/cp1250.h"

namespace vantora {
namespace {

const QString kFace = QStringLiteral("MS Sans Serif");

// What a data folder holds: nothing, the face's file, or a folder in its place.
enum class Holds { Nothing, File, Folder };

// The order of `dirs` is the order of the search, and the test names each folder by its index
// there, so `found` can point back into the list.
struct LookupCase {
  const char* name;
  std::vector<Holds> dirs;
  int found;  // index of the folder whose file is found, -1 for none
};

// GoogleTest finds this by its argument type and prints the case's name in failures, where it
// would otherwise dump raw bytes.
void PrintTo(const LookupCase& c, std::ostream* out) {
  *out << c.name;
}

class SansSerifLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(SansSerifLookup, TakesTheFirstDataFolderThatHoldsTheFile) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  QStringList dirs;
  for (std::size_t i = 0; i < GetParam().dirs.size(); ++i) {
    const QString dir = root.filePath(QString::number(i));
    const QString fonts = dir + QStringLiteral("/wine/fonts");
    // Made for every folder, so with Holds::Nothing the file alone is lacking, not the path to it.
    ASSERT_TRUE(QDir().mkpath(fonts));
    const QString file = fonts + QStringLiteral("/ms_sans_serif.ttf");
    switch (GetParam().dirs[i]) {
      case Holds::Nothing:
        break;
      case Holds::File: {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Not a font at all: the search goes by the file's place and name, and does not read it.
        out.write("face");
        break;
      }
      case Holds::Folder:
        // The path then exists but is no file, so a plain test for existence would wrongly stop
        // here.
        ASSERT_TRUE(QDir().mkpath(file));
        break;
    }
    dirs << dir;
  }
  // An index of -1 stands for an empty string, and has to be caught before it is used on `dirs`.
  const QString expected =
      GetParam().found < 0 ? QString()
                           : QDir(dirs[GetParam().found])
                                 .absoluteFilePath(QStringLiteral("wine/fonts/ms_sans_serif.ttf"));
  EXPECT_EQ(SansSerifFileIn(dirs), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SansSerifLookup,
    ::testing::Values(LookupCase{"none", {}, -1},
                      LookupCase{"without the file", {Holds::Nothing, Holds::Nothing}, -1},
                      LookupCase{"in the second", {Holds::Nothing, Holds::File}, 1},
                      LookupCase{"in both", {Holds::File, Holds::File}, 0},
                      LookupCase{"a folder of that name", {Holds::Folder, Holds::File}, 1}),
    [](const auto& info) {
      // Test names may not hold spaces, so "in the second" becomes "in_the_second".
      std::string name = info.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

TEST(SansSerifLookup, MissingFolderIsPassedOver) {
  EXPECT_EQ(SansSerifFileIn({QStringLiteral("/nonexistent/vantora")}), QString());
}

// Run with the standard data folders, where fonts-wine puts the face.
TEST(WindowFont, IsTheBitmapFaceWithTheOriginalMetrics) {
  const QFont font = WindowFont();
  // QFontInfo tells the face really in use, while QFont::family() only repeats what was asked for.
  // Checked first, because the measures below mean nothing for another face.
  ASSERT_EQ(QFontInfo(font).family(), kFace)
      << "MS Sans Serif not found: is Debian's fonts-wine installed?";
  EXPECT_EQ(font.pixelSize(), 10);
  EXPECT_EQ(font.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
  const QFontMetrics metrics(font);
  // The 13-pixel cell of the layout's labels and list items.
  EXPECT_EQ(metrics.height(), 13);
  EXPECT_EQ(metrics.ascent(), 11);
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("Kezdete:  2004:03:12 7:18:41")), 141);
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("2004:03:26 11:07:39  ->  112 km/h")), 166);
}

TEST(WindowFont, HasEveryCharacterOfTheCodePage) {
  const QFontMetrics metrics(WindowFont());
  ASSERT_EQ(QFontInfo(WindowFont()).family(), kFace);
  std::string missing;
  for (int b = 0x20; b <= 0xFF; ++b) {
    const char32_t c = Cp1250ToUnicode(static_cast<unsigned char>(b));
    // Leaves out the delete character and the bytes that decode to no character.
    if (b == 0x7F || c == U'\uFFFD') continue;
    // Collects the bytes in decimal, so one failure lists them all.
    if (!metrics.inFontUcs4(c)) missing += std::to_string(b) + " ";
  }
  EXPECT_EQ(missing, "");
}

// Run by CTest without data folders: nothing holds the face.
TEST(WindowFontWithoutTheFace, IsTheCondensedStandIn) {
  // Only the run that CTest prepares sets this variable; elsewhere the face may well be found. The
  // next check covers a face that the font system has by itself.
  if (qEnvironmentVariable("VANTORA_TEST_NO_FONT_FACE") != QStringLiteral("1")) {
    GTEST_SKIP() << "needs an environment without the face's data folders";
  }
  if (QFontDatabase::families().contains(kFace)) GTEST_SKIP() << "the font system has the face";
  const QFont font = WindowFont();
  EXPECT_NE(QFontInfo(font).family(), kFace);
  // The font still asks by the face's name although another one is drawn, so this line and the one
  // above hold together.
  EXPECT_EQ(font.family(), kFace);
  EXPECT_EQ(font.pixelSize(), 10);
  EXPECT_EQ(font.stretch(), int(QFont::SemiCondensed));
  EXPECT_EQ(font.styleStrategy() & QFont::NoAntialias, 0);
  // Qt numbers application fonts from 0, so an empty list for 0 shows that none was loaded.
  EXPECT_TRUE(QFontDatabase::applicationFontFamilies(0).isEmpty());
}

}  // namespace
}  // namespace vantora
