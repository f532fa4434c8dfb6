// The Windows programs' own default terminate handler: what it writes and how
// the program ends.
#include <gtest/gtest.h>

#include <process.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vantora {
namespace {

namespace fs = std::filesystem;

TEST(TerminateHandler, NamesTheExceptionAndAborts) {
  struct Case {
    const wchar_t* how;
    std::string written;
  };
  const Case cases[] = {
      {L"--standard",
       "terminate called after throwing an instance of 'St13runtime_error'\n"
       "  what():  Győr -> Pápa\n"},
      {L"--other", "terminate called after throwing an instance of 'i'\n"},
      {L"--none", "terminate called without an active exception\n"},
  };
  const fs::path out = fs::temp_directory_path() / "vantora-terminate-probe.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(fs::path(c.how).string());
    // A probe that cannot open its output leaves no file, so the read below gives an empty string
    // and not the text of the case before.
    fs::remove(out);
    // _wspawnv joins the arguments with spaces into one command line and adds no quotes itself; a
    // temp path with a space would reach the probe in pieces.
    const std::wstring quoted_out = L"\"" + out.native() + L"\"";
    const wchar_t* argv[] = {L"terminate_probe", c.how, quoted_out.c_str(), nullptr};
    // abort's exit code.
    EXPECT_EQ(_wspawnv(_P_WAIT, VANTORA_TERMINATE_PROBE, argv), 3);
    // Binary, like the probe's own freopen, so line ends are compared as the bytes written.
    std::ifstream in(out, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, c.written);
  }
  fs::remove(out);
}

}  // namespace
}  // namespace vantora
