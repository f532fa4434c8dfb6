/*
 * Checks how path names are taken apart and which names count as existing files. The splitting
 * tests work on plain strings, with separators and drive letters of both platforms, and compare
 * each getter with a fixed expectation. The FileExists tests need real files, so they run in the
 * fixture's own folder, and the last one feeds a real name of the platform back through the
 * getters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "journey/file_names.h"
#include "journey_fixture.h"
#include "text/text.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vantora {
namespace {

// One path with what each getter must return for it; ext is expected in lower case, while name_ext
// keeps the case of the path.
struct SplitCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* drive_dir;
  const char* name;
  const char* ext;
  const char* name_ext;
  const char* no_ext;
};

TEST(FileNames, SplitLikeTheWindowsRuntime) {
  // The last dot after the last separator starts the extension: "x.mra.txt" gives ".txt", and the
  // dot in the folder "2004.03" is left alone. The byte 0xC9 keeps its value because just ASCII
  // letters are lowered.
  const SplitCase cases[] = {
      {"C:\\Adat\\Utak\\GYOR.MRA", "C:", "\\Adat\\Utak\\", "C:\\Adat\\Utak\\", "GYOR", ".mra",
       "GYOR.MRA", "C:\\Adat\\Utak\\GYOR"},
      {"/home/anna/2004.03/menet.Mra", "", "/home/anna/2004.03/", "/home/anna/2004.03/", "menet",
       ".mra", "menet.Mra", "/home/anna/2004.03/menet"},
      {"x.mra.txt", "", "", "", "x.mra", ".txt", "x.mra.txt", "x.mra"},
      {"d:nodot", "d:", "", "d:", "nodot", "", "nodot", "d:nodot"},
      {"mixed/sep\\f.\xC9Rt", "", "mixed/sep\\", "mixed/sep\\", "f", ".\xC9rt", "f.\xC9Rt",
       "mixed/sep\\f"},
      {"", "", "", "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(GetDrive(c.path), c.drive) << c.path;
    EXPECT_STREQ(GetDir(c.path), c.dir) << c.path;
    EXPECT_STREQ(GetDriveDir(c.path), c.drive_dir) << c.path;
    EXPECT_STREQ(GetName(c.path), c.name) << c.path;
    EXPECT_STREQ(GetExt(c.path), c.ext) << c.path;
    EXPECT_STREQ(GetNameExt(c.path), c.name_ext) << c.path;
    EXPECT_STREQ(GetPathNoExt(c.path), c.no_ext) << c.path;
  }
}

TEST(FileNames, LongPartsAreCutToTheirBuffers) {
  // The name without its extension is 300 + 1 + 300 = 601 characters long and comes back as 259;
  // the extension keeps its dot and 254 of its 300 letters.
  const std::string path =
      std::string(300, 'd') + "/" + std::string(300, 'n') + "." + std::string(300, 'E');
  EXPECT_EQ(std::strlen(GetDir(path)), 255u);
  EXPECT_EQ(std::strlen(GetName(path)), 255u);
  EXPECT_EQ(std::string(GetExt(path)), "." + std::string(254, 'e'));
  EXPECT_EQ(std::strlen(GetPathNoExt(path)), 259u);
  // The unbounded split keeps everything.
  EXPECT_EQ(SplitPath(path).ext.size(), 301u);
}

TEST(FileNames, LowerAsciiLeavesAccentedBytes) {
  // The characters @ and [ stand directly before A and after Z, so a range check that is off by
  // one would change them.
  char text[] = "AZaz@[\xC1\xC9.MRA";
  LowerAscii(text);
  EXPECT_STREQ(text, "azaz@[\xC1\xC9.mra");
}

class FileExistsTest : public test::JourneyTest {};

TEST_F(FileExistsTest, OnlyReadableRegularFilesExist) {
  EXPECT_FALSE(FileExists(NamePath("")));
  EXPECT_FALSE(FileExists(dir_ / "missing.mra"));
  WriteFile("a.mra", {1, 2});
  EXPECT_TRUE(FileExists(dir_ / "a.mra"));
  EXPECT_TRUE(FileExists(NamePath("a.mra")));  // relative to the working directory
  std::filesystem::create_directory(dir_ / "d.mra");
  EXPECT_FALSE(FileExists(dir_ / "d.mra"));
#ifndef _WIN32
  // Opening a pipe for reading normally waits for a writer, so a check that simply opened the name
  // would hang here.
  ASSERT_EQ(::mkfifo((dir_ / "p.mra").c_str(), 0600), 0);
  EXPECT_FALSE(FileExists(dir_ / "p.mra"));  // and returns at once
  EXPECT_FALSE(FileExists("/dev/zero"));
#endif
}

// A real name of this platform, as the program gets it: absolute, on Windows
// with a drive letter and backslashes.
TEST_F(FileExistsTest, TheNamesOfThisPlatformSplitAndOpen) {
  const auto file = WriteFile("Menet.MRA", {1});
  const std::string name = NameBytes(file);
  EXPECT_TRUE(FileExists(file));
  EXPECT_STREQ(GetExt(name), ".mra");
  EXPECT_STREQ(GetName(name), "Menet");
  EXPECT_EQ(GetDriveDir(name) + std::string("Menet.MRA"), name);
  // Holds while the folder's path is short enough for GetPathNoExt not to cut it at 259
  // characters.
  EXPECT_EQ(GetPathNoExt(name) + std::string(".MRA"), name);
#ifdef _WIN32
  ASSERT_GT(name.size(), 3u);
  EXPECT_EQ(GetDrive(name), name.substr(0, 2));
  EXPECT_EQ(name[1], ':');
  EXPECT_EQ(GetDir(name)[0], '\\');
  // Slashes name the same file and split the same way.
  std::string slashed = name;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  EXPECT_TRUE(FileExists(NamePath(slashed)));
  EXPECT_EQ(GetDrive(slashed), name.substr(0, 2));
  EXPECT_STREQ(GetNameExt(slashed), "Menet.MRA");
  EXPECT_FALSE(FileExists(NamePath("NUL")));  // a device, not a file
#else
  EXPECT_STREQ(GetDrive(name), "");
  EXPECT_EQ(GetDir(name)[0], '/');
#endif
}

}  // namespace
}  // namespace vantora
