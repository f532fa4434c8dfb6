/*
 * Checks WriteOutputFile and IsSameFile on real files below the system's temporary folder. Each
 * test gets a new fixture whose dir_ holds one empty subfolder, and makes its files with
 * WriteOutputFile itself. TearDown also runs when an ASSERT leaves a test early, so dir_ is
 * removed then too.
 */
#include "report/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vantora::report {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vantora-output-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The name is the same in every run of a test, so files of a run that was cut short could
    // still be there and upset the count of entries.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "folder");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Binary mode keeps line ends as they are on Windows. A file that cannot be opened reads as an
  // empty string.
  static std::string Read(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_;
};

TEST_F(OutputFileTest, AFileIsReplacedWholeAndAFolderOrAMissingFolderIsRefused) {
  std::string reason;
  const fs::path file = dir_ / "out.png";
  // The first text is the longer one on purpose: written over it without truncation, the second
  // would read "second longer".
  ASSERT_TRUE(WriteOutputFile(file, "first, longer", reason)) << reason;
  ASSERT_TRUE(WriteOutputFile(file, "second", reason)) << reason;
  EXPECT_EQ(Read(file), "second");
  // Nothing is left beside it.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  // The two are out.png and folder; a temporary file left behind would make three.
  EXPECT_EQ(entries, 2);

  const std::pair<fs::path, std::string> refused[] = {
      {dir_ / "folder", "Is a directory"},
      {dir_ / "missing" / "out.png", "No such file or directory"},
  };
  for (const auto& [name, expected] : refused) {
    SCOPED_TRACE(name.string());
    // Without this the reason of the row before could pass for this one's.
    reason.clear();
    EXPECT_FALSE(WriteOutputFile(name, "x", reason));
    EXPECT_EQ(reason, expected);
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(OutputFileTest, SameFileByIdentityWhereBothExistElseByTheNormalPath) {
  std::string reason;
  ASSERT_TRUE(WriteOutputFile(dir_ / "a.mra", "a", reason)) << reason;
  ASSERT_TRUE(WriteOutputFile(dir_ / "b.mra", "b", reason)) << reason;
  struct Case {
    fs::path a, b;
    bool same;
  };
  const Case cases[] = {
      {dir_ / "a.mra", dir_ / "a.mra", true},
      {dir_ / "a.mra", dir_ / "folder" / ".." / "a.mra", true},
      {dir_ / "a.mra", dir_ / "." / "a.mra", true},
      {dir_ / "a.mra", dir_ / "b.mra", false},
      {dir_ / "folder", dir_ / "folder" / ".", true},
      // One of them does not exist: the paths decide.
      {dir_ / "new.mra", dir_ / "folder" / ".." / "new.mra", true},
      {dir_ / "new.mra", dir_ / "a.mra", false},
      {dir_ / "new.mra", dir_ / "other.mra", false},
#ifdef _WIN32
      {dir_ / "a.mra", dir_ / "A.MRA", true},  // the same file in other letters
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.string() + " " + c.b.string());
    EXPECT_EQ(IsSameFile(c.a, c.b), c.same);
    // Asked both ways round, so that the missing file is also the second argument when the first
    // one exists.
    EXPECT_EQ(IsSameFile(c.b, c.a), c.same);
  }
}

}  // namespace
}  // namespace vantora::report
