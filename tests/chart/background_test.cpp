/*
 * Checks which background the chart gets at start-up and what the Qt surface then holds. The
 * fixture points the state at a bitmap path in an empty temporary folder, and a test puts there
 * what it needs before LoadStartBackground sets the state's BackgroundSource and the surface's
 * picture. A missing file still counts as success, an unreadable one does not. Further tests
 * compare crafted bitmaps with Qt's own reader and call the surface's load methods directly,
 * without a state.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "chart/qt/qt_surface.h"
#include "chart/start_background.h"
#include "tests/chart/bitmap_forms.h"
#include "tests/chart/chart_qt_fixture.h"

namespace vantora {
namespace {

using test::ToPath;
using test::WritePlainBitmap;

class BackgroundAtStart : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test goes on with an invalid
  // folder. The path is set although nothing exists under it yet.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    state.BackgroundFile = ToPath(File());
  }
  QString File() const { return dir.filePath("hatter.bmp"); }
  bool Load() { return LoadStartBackground(state, *surface); }

  QTemporaryDir dir;
  ChartState state;
  // Held by pointer so that a test can swap in a fresh surface, or one with another resource name,
  // before it calls Load.
  std::unique_ptr<QtChartSurface> surface = std::make_unique<QtChartSurface>();
};

TEST_F(BackgroundAtStart, FileBesideTheProgram) {
  // 64 x 32 is unlike the built-in 600 x 400, so the size alone tells which picture was loaded.
  ASSERT_TRUE(WritePlainBitmap(File(), qRgb(1, 2, 3), 64, 32));
  EXPECT_TRUE(Load());
  EXPECT_EQ(state.BackgroundSource, Background::File);
  EXPECT_EQ(surface->picture().size(), QSize(64, 32));
  EXPECT_EQ(surface->picture().format(), QImage::Format_RGB32);
  EXPECT_EQ(surface->picture().pixel(5, 5), qRgb(1, 2, 3));
}

TEST_F(BackgroundAtStart, BuiltInPictureWhenTheFileIsMissing) {
  EXPECT_TRUE(Load());
  EXPECT_EQ(state.BackgroundSource, Background::Resource);
  const QImage& image = surface->picture();
  // Fatal on a mismatch, because the pixel reads below need these dimensions.
  ASSERT_EQ(image.size(), QSize(600, 400));
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  // The zero line and a scale line of the chart's own mapping.
  EXPECT_EQ(image.pixel(299, 200), qRgb(128, 128, 128));
  EXPECT_EQ(image.pixel(300, 200), qRgb(128, 128, 128));
  EXPECT_EQ(image.pixel(400, 200), qRgb(192, 192, 192));
  // Halfway between the two lines the ground is white, so the greys above belong to lines and not
  // to a fill.
  EXPECT_EQ(image.pixel(350, 200), qRgb(255, 255, 255));
}

TEST_F(BackgroundAtStart, FolderNamedLikeTheFileDoesNotCount) {
  // The path exists but is no file, so a mere existence test would take the wrong branch and
  // report an unreadable background.
  ASSERT_TRUE(QDir(dir.path()).mkdir("hatter.bmp"));
  EXPECT_TRUE(Load());
  EXPECT_EQ(state.BackgroundSource, Background::Resource);
}

TEST_F(BackgroundAtStart, NeitherFileNorPicture) {
  // With no such resource and no file either, both sources are lacking; that is still a success,
  // with an empty picture.
  surface = std::make_unique<QtChartSurface>(QtChartSurface::ShowPicture(),
                                             QStringLiteral(":/NoSuchBitmap"));
  EXPECT_TRUE(Load());
  EXPECT_EQ(state.BackgroundSource, Background::None);
  EXPECT_TRUE(surface->picture().isNull());
}

TEST_F(BackgroundAtStart, UnreadableFileIsReported) {
  QFile file(File());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The first two letters are a bitmap's, but the 26 bytes end before the 54 that the headers
  // take.
  file.write("BM but not a bitmap at all");
  // Closing flushes the buffered bytes, which Load would otherwise not find on disk.
  file.close();
  EXPECT_FALSE(Load());
  // The built-in picture does not stand in for a file that is there but broken.
  EXPECT_EQ(state.BackgroundSource, Background::None);
  EXPECT_TRUE(surface->picture().isNull());
}

TEST_F(BackgroundAtStart, StoredResolutionDoesNotScaleTheTexts) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  // 1000 dots per metre is about 25 dpi, far from a usual screen's.
  image.setDotsPerMeterX(1000);
  image.setDotsPerMeterY(1000);
  ASSERT_TRUE(image.save(File(), "BMP"));
  const QImage loaded = test::LoadedBitmap(File());
  // A new image carries Qt's default resolution, which can differ between systems, so it is
  // compared with instead of a fixed number.
  const QImage plain(1, 1, QImage::Format_RGB32);
  EXPECT_EQ(loaded.dotsPerMeterX(), plain.dotsPerMeterX());
  EXPECT_EQ(loaded.dotsPerMeterY(), plain.dotsPerMeterY());
}

// The file is opened under its name's own bytes, from a folder of any name.
TEST_F(BackgroundAtStart, FileInAFolderOfAnyName) {
  ASSERT_TRUE(WritePlainBitmap(File(), qRgb(4, 5, 6), 16, 8));
  // The first name is valid UTF-8, the second is not, and the third holds a line break.
  for (const char* folder : {"Gy\xC5\x91r", "Gy\xF5r \xFF\xFE", "a\nb"}) {
    SCOPED_TRACE(folder);
    const std::filesystem::path program_dir = ToPath(dir.path()) / folder;
    std::filesystem::create_directories(program_dir);
    std::filesystem::copy_file(ToPath(File()), program_dir / "hatter.bmp");
    state.BackgroundFile = program_dir / "hatter.bmp";
    // A new surface each round, so that the picture of the previous folder cannot satisfy the
    // checks.
    surface = std::make_unique<QtChartSurface>();
    EXPECT_TRUE(Load());
    EXPECT_EQ(state.BackgroundSource, Background::File);
    EXPECT_EQ(surface->picture().size(), QSize(16, 8));
    EXPECT_EQ(surface->picture().pixel(3, 3), qRgb(4, 5, 6));
  }
}

class QtBitmapForms : public ::testing::TestWithParam<test::BitmapForm> {};

// Qt's own reader draws each crafted file as the program's reading does, and the
// surface shows that picture.
TEST_P(QtBitmapForms, QtReadsThemAlikeAndTheSurfaceShowsThem) {
  const test::Crafted c = test::CraftBitmap(GetParam());
  QImage qt;
  ASSERT_TRUE(qt.loadFromData(c.file.data(), static_cast<int>(c.file.size()), "BMP"));
  // Settles first that Qt agrees with the crafted picture, so a later mismatch points at the
  // surface's loading.
  EXPECT_EQ(test::FromImage(qt), c.picture);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto file = ToPath(dir.filePath("hatter.bmp"));
  ASSERT_TRUE(test::WriteBytes(file, c.file));
  QtChartSurface surface;
  ASSERT_TRUE(surface.LoadFile(file));
  EXPECT_EQ(surface.picture().format(), QImage::Format_RGB32);
  EXPECT_EQ(test::FromImage(surface.picture()), c.picture);
}

// The form's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Every, QtBitmapForms, ::testing::ValuesIn(test::BitmapForms()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackgroundAtStart, CutFilesAreNoReadableBitmaps) {
  // 54 bytes are the 14 of the file header and the 40 of the info header, with nothing after them.
  for (const std::size_t keep : {std::size_t{54}, test::HalfThePixels()}) {
    SCOPED_TRACE(keep);
    ASSERT_TRUE(test::WriteBytes(state.BackgroundFile, test::CutBitmap(keep)));
    surface = std::make_unique<QtChartSurface>();
    EXPECT_FALSE(Load());
    EXPECT_EQ(state.BackgroundSource, Background::None);
    EXPECT_TRUE(surface->picture().isNull());
  }
}

TEST_F(BackgroundAtStart, AHugeFileIsKeptAsFarAsGraphShowsIt) {
  const Bitmap shown = test::WriteHugeBitmap(state.BackgroundFile);
  EXPECT_TRUE(Load());
  EXPECT_EQ(state.BackgroundSource, Background::File);
  // The surface keeps the cropped size, not the file's; the next check compares that corner pixel
  // by pixel.
  EXPECT_EQ(surface->picture().size(), QSize(603, 402));
  EXPECT_EQ(test::FromImage(surface->picture()), shown);
}

TEST(QtChartSurfaceLoad, AFailedLoadKeepsThePictureAndTheLastBackgroundComesBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("hatter.bmp");
  ASSERT_TRUE(WritePlainBitmap(file, qRgb(9, 9, 9), 4, 4));
  QtChartSurface surface;
  // Nothing has loaded yet, so there is nothing to bring back.
  EXPECT_FALSE(surface.ReloadLast());
  EXPECT_TRUE(surface.LoadFile(ToPath(file)));
  EXPECT_EQ(surface.picture().size(), QSize(4, 4));
  EXPECT_TRUE(surface.LoadResource());
  EXPECT_EQ(surface.picture().size(), QSize(600, 400));
  EXPECT_FALSE(surface.LoadFile(ToPath(dir.filePath("missing.bmp"))));
  EXPECT_FALSE(surface.LoadFile({}));
  EXPECT_EQ(surface.picture().size(), QSize(600, 400));  // untouched
  // The last background that loaded is the built-in one now.
  ASSERT_TRUE(surface.LoadFile(ToPath(file)));
  ASSERT_TRUE(surface.LoadResource());
  // With the file gone, the reload can succeed only from the built-in picture.
  ASSERT_TRUE(QFile::remove(file));
  EXPECT_TRUE(surface.ReloadLast());
  EXPECT_EQ(surface.picture().size(), QSize(600, 400));
}

}  // namespace
}  // namespace vantora
