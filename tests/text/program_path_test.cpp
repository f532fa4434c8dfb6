// The program's own path from the system, from folders of any name.
#include "text/program_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

namespace vantora {
namespace {

namespace fs = std::filesystem;

class ProgramPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vantora-program-path-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A copy of the probe at `where`.
  fs::path PlaceProbe(const fs::path& where) {
    fs::create_directories(where.parent_path());
    fs::copy_file(VANTORA_PROGRAM_PATH_PROBE, where, fs::copy_options::overwrite_existing);
    return where;
  }

  // Runs the program at `exe` (as it is named, without a search path) and returns what
  // it wrote as its own path; nullopt when it did not run to its end.
  std::optional<fs::path::string_type> Run(const fs::path& exe,
                                           std::vector<fs::path::string_type> more = {}) {
    const fs::path out = dir_ / "out.bin";
    fs::remove(out);
    std::vector<fs::path::string_type> args = {exe.native(), out.native()};
    args.insert(args.end(), more.begin(), more.end());
    std::vector<const fs::path::value_type*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
#ifdef _WIN32
    // The runtime joins the arguments into one command line: quote each.
    std::vector<std::wstring> quoted;
    for (const auto& a : args) quoted.push_back(L"\"" + a + L"\"");
    std::vector<const wchar_t*> qargv;
    for (const auto& a : quoted) qargv.push_back(a.c_str());
    qargv.push_back(nullptr);
    if (_wspawnv(_P_WAIT, exe.c_str(), qargv.data()) != 0) return std::nullopt;
#else
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, const_cast<char* const*>(argv.data()),
                    nullptr) != 0) {
      return std::nullopt;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return std::nullopt;
    }
#endif
    std::ifstream in(out, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::path::string_type name(bytes.size() / sizeof(fs::path::value_type), 0);
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(name.data()));
    return name;
  }

  fs::path dir_;
};

TEST_F(ProgramPathTest, IsTheRunningExecutable) {
  const fs::path self = ProgramPath();
  ASSERT_FALSE(self.empty());
  EXPECT_TRUE(self.is_absolute());
  EXPECT_TRUE(fs::is_regular_file(self));
  EXPECT_EQ(self.stem(), "text_tests");
}

// Folder names the system takes that no text conversion may touch.
TEST_F(ProgramPathTest, IsExactFromAFolderOfAnyName) {
#ifdef _WIN32
  // A program is not started from a path past MAX_PATH, so the longest names, for which
  // the buffer grows, are not tried here.
  const std::vector<fs::path> folders = {L"plain", L"Gy\u0151r \u0150",
                                         L"\u03A9\u4E2D\U0001F600 beyond the ANSI code page"};
  const fs::path exe_name = "probe.exe";
#else
  const std::vector<fs::path> folders = {"plain", "Gy\xC5\x91r \xC5\x90", "\xFF\xFE not UTF-8 \xC0",
                                         "Gy\xF5r in Windows-1250", "with\nnewline and \\ back",
                                         // longer than the first buffer
                                         std::string(200, 'l') + "/" + std::string(200, 'm')};
  const fs::path exe_name = "probe";
#endif
  for (const auto& folder : folders) {
    SCOPED_TRACE(folder.native().size());
    const fs::path exe = PlaceProbe(dir_ / folder / exe_name);
    const auto named = Run(exe);
    ASSERT_TRUE(named);
#ifdef _WIN32
    // The name the program was started by, with the system's spelling of its drive.
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(*named, exe, ec));
#else
    EXPECT_EQ(*named, fs::canonical(exe).native());
#endif
    EXPECT_EQ(fs::path(*named).filename(), exe_name);
    EXPECT_EQ(fs::path(*named).parent_path().filename(), folder.filename());
  }
}

// Every argument arrives with every character.
TEST_F(ProgramPathTest, ArgumentsArriveAsTheSystemPassedThem) {
  const fs::path exe = PlaceProbe(dir_ / "args" / "probe.exe");
  const std::vector<fs::path::string_type> args = {
#ifdef _WIN32
      L"two words.mra", L"Gy\u0151r.mra", L"\u03A9\u4E2D beyond the ANSI code page", L"-style=x"
#else
      "two words.mra", "Gy\xF5r in Windows-1250", "\xFF\xFE not UTF-8", "-style=x"
#endif
  };
  std::vector<fs::path::string_type> more = {fs::path("--arguments").native()};
  more.insert(more.end(), args.begin(), args.end());
  const auto written = Run(exe, more);
  ASSERT_TRUE(written);
  fs::path::string_type expected;
  for (const auto& a : args) {
    expected += a;
    expected.push_back(0);
  }
  EXPECT_EQ(*written, expected);
}

#ifndef _WIN32
// On Windows the first argument comes from the process's own command line, which
// the probe above checks.
TEST(FirstArgument, IsTheFirstAfterTheProgramsName) {
  char program[] = "vantora";
  char first[] = "a b.mra";
  char second[] = "c.mra";
  char* argv[] = {program, first, second, nullptr};
  EXPECT_EQ(FirstArgument(3, argv), FileName(fs::path("a b.mra")));
  EXPECT_EQ(FirstArgument(1, argv), std::nullopt);
}
#endif

#ifndef _WIN32
// Started through a link, the program is still its own file.
TEST_F(ProgramPathTest, IsTheFileNotTheLinkThatStartedIt) {
  const fs::path exe = PlaceProbe(dir_ / "real\xFF" / "probe");
  fs::create_symlink(exe, dir_ / "link");
  EXPECT_EQ(Run(dir_ / "link"), fs::canonical(exe).native());
}

TEST_F(ProgramPathTest, IsEmptyWhenTheFileIsGoneOrReplaced) {
  const fs::path exe = PlaceProbe(dir_ / "gone" / "probe");
  EXPECT_EQ(Run(exe, {"--remove-self"}), fs::path::string_type());
  const fs::path again = PlaceProbe(dir_ / "replaced" / "probe");
  std::ofstream(dir_ / "other") << "another file";
  EXPECT_EQ(Run(again, {"--replace-self", (dir_ / "other").native()}), fs::path::string_type());
}
#endif

}  // namespace
}  // namespace vantora
