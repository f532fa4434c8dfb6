#include "chart/qt/background.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "chart/qt/start_background.h"
#include "tests/chart/chart_qt_fixture.h"

namespace vantora {
namespace {

using testing::ToPath;
using testing::WritePlainBitmap;

class Background : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    state.Background = BackgroundPathsIn(ToPath(dir.path()));
  }
  QString File() const { return dir.filePath("hatter.bmp"); }

  QTemporaryDir dir;
  ChartState state;
};

TEST_F(Background, FileBesideTheProgram) {
  EXPECT_EQ(state.Background.file, ToPath(dir.path()) / "hatter.bmp");
  ASSERT_TRUE(WritePlainBitmap(File(), qRgb(1, 2, 3), 64, 32));
  EXPECT_EQ(LoadStartBackground(state), StartBackground::File);
  EXPECT_EQ(state.BackgroundSource, kBackgroundFile);
  EXPECT_EQ(state.ChartBitmap.size(), QSize(64, 32));
  EXPECT_EQ(state.ChartBitmap.format(), QImage::Format_RGB32);
  EXPECT_EQ(state.ChartBitmap.pixel(5, 5), qRgb(1, 2, 3));
}

TEST_F(Background, BuiltInPictureWhenTheFileIsMissing) {
  EXPECT_EQ(LoadStartBackground(state), StartBackground::Resource);
  EXPECT_EQ(state.BackgroundSource, kBackgroundResource);
  const QImage& image = state.ChartBitmap;
  ASSERT_EQ(image.size(), QSize(600, 400));
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  // The zero line and a scale line of the chart's own mapping.
  EXPECT_EQ(image.pixel(299, 200), qRgb(128, 128, 128));
  EXPECT_EQ(image.pixel(300, 200), qRgb(128, 128, 128));
  EXPECT_EQ(image.pixel(400, 200), qRgb(192, 192, 192));
  EXPECT_EQ(image.pixel(350, 200), qRgb(255, 255, 255));
}

TEST_F(Background, FolderNamedLikeTheFileDoesNotCount) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("hatter.bmp"));
  EXPECT_EQ(LoadStartBackground(state), StartBackground::Resource);
}

TEST_F(Background, NeitherFileNorPicture) {
  state.Background.resource = QStringLiteral(":/NoSuchBitmap");
  EXPECT_EQ(LoadStartBackground(state), StartBackground::None);
  EXPECT_EQ(state.BackgroundSource, kNoBackground);
  EXPECT_TRUE(state.ChartBitmap.isNull());
}

TEST_F(Background, UnreadableFileIsReported) {
  QFile file(File());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("BM but not a bitmap at all");
  file.close();
  EXPECT_EQ(LoadStartBackground(state), StartBackground::FileUnreadable);
  EXPECT_EQ(state.BackgroundSource, kNoBackground);
  EXPECT_TRUE(state.ChartBitmap.isNull());
}

TEST_F(Background, StoredResolutionDoesNotScaleTheTexts) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setDotsPerMeterX(1000);
  image.setDotsPerMeterY(1000);
  ASSERT_TRUE(image.save(File(), "BMP"));
  QImage loaded;
  ASSERT_TRUE(LoadBitmapFile(ToPath(File()), loaded));
  const QImage plain(1, 1, QImage::Format_RGB32);
  EXPECT_EQ(loaded.dotsPerMeterX(), plain.dotsPerMeterX());
  EXPECT_EQ(loaded.dotsPerMeterY(), plain.dotsPerMeterY());
}

// The file is opened under its name's own bytes, from a folder of any name.
TEST_F(Background, FileInAFolderOfAnyName) {
  ASSERT_TRUE(WritePlainBitmap(File(), qRgb(4, 5, 6), 16, 8));
  for (const char* folder : {"Gy\xC5\x91r", "Gy\xF5r \xFF\xFE", "a\nb"}) {
    SCOPED_TRACE(folder);
    const std::filesystem::path program_dir = ToPath(dir.path()) / folder;
    std::filesystem::create_directories(program_dir);
    std::filesystem::copy_file(ToPath(File()), program_dir / "hatter.bmp");
    state.Background = BackgroundPathsIn(program_dir);
    EXPECT_EQ(LoadStartBackground(state), StartBackground::File);
    EXPECT_EQ(state.ChartBitmap.size(), QSize(16, 8));
    EXPECT_EQ(state.ChartBitmap.pixel(3, 3), qRgb(4, 5, 6));
  }
}

TEST(BackgroundSourceLoad, ByValue) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const BackgroundPaths paths = BackgroundPathsIn(ToPath(dir.path()));
  ASSERT_TRUE(WritePlainBitmap(dir.filePath("hatter.bmp"), qRgb(9, 9, 9), 4, 4));
  QImage image;
  EXPECT_TRUE(LoadBackground(kBackgroundFile, paths, image));
  EXPECT_EQ(image.size(), QSize(4, 4));
  EXPECT_TRUE(LoadBackground(kBackgroundResource, paths, image));
  EXPECT_EQ(image.size(), QSize(600, 400));
  EXPECT_FALSE(LoadBackground(kNoBackground, paths, image));
  EXPECT_EQ(image.size(), QSize(600, 400));  // untouched
}

TEST(ApplicationDirTest, IsTheExecutablesFolder) {
  const auto exe = std::filesystem::canonical("/proc/self/exe");
  EXPECT_EQ(std::filesystem::canonical(ApplicationDir()), exe.parent_path());
}

}  // namespace
}  // namespace vantora
