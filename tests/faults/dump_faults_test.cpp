// "torold" in a hostile working folder. Where it cannot be written: the
// load's message, the new image kept, the refresh skipped (statistics, trips
// and chart still of the earlier recording), what stood there whole and no
// temporary file left, and no hang. Where a link or a second name of another
// file stands there: replaced by the dump, never written through.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "fault_fixture.h"

namespace vantora::faults {
namespace {

namespace fs = std::filesystem;

MraBuilder NewRecording() {
  return MraBuilder().Mark().Place("Tata").Time(777).Speeds({90, 100}).Odometer(3000);
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in the folder, and what stands under "torold": its bytes, or its type.
std::string FolderState(const fs::path& dir) {
  std::string state;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) state += e.path().filename().string() + " ";
  const auto status = fs::symlink_status(dir / "torold", ec);
  state += "| ";
  state += fs::is_regular_file(status) ? ReadBytes(dir / "torold")
                                       : std::to_string(static_cast<int>(status.type()));
  return state;
}

struct DumpCase {
  const char* name;
  // Makes the working folder hostile; runs before the load.
  std::function<void(const fs::path& dir)> prepare;
  const char* message;  // with %s for "torold"
  bool unprivileged = false;
  // Sets a limit for the load; the load then runs in a child process.
  std::function<void()> limit = nullptr;
  // Another user's file is part of the fault: only root can make one.
  bool needs_root = false;
};

void PrintTo(const DumpCase& c, std::ostream* os) {
  *os << c.name;
}

const char* const kOpenError = "Megnyitási hiba a %s fájlban.";
const char* const kCloseError = "Bezárási hiba a %s fájlban.";

class DumpFaults : public FaultTest, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(DumpFaults, MessageNewImageNoRefresh) {
  const DumpCase& c = GetParam();
  if (c.needs_root && geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
  LoadEarlier();
  const Shown before = Snapshot();
  const auto file = dir_ / "new.mra";
  ASSERT_TRUE(NewRecording().WriteFile(file.string()));
  c.prepare(dir_);
  const std::string folder_before = FolderState(dir_);
  const std::string shown = NameBytes(file);
  const auto check = [&]() -> std::string {
    if (c.limit) c.limit();
    Load(file);
    std::string what = MessageDiff(Fill(Cp(c.message), "torold"), Cp("Vantora Fájlmüvelet hiba"));
    const Shown now = Snapshot();
    if (now.caption != shown) what += "the caption is not the new name; ";
    if (now.image != Rotated(NewRecording().bytes(), 0)) what += "the new image is not kept; ";
    if (now.trips != before.trips || now.items != before.items) what += "the trips were redone; ";
    if (now.labels != before.labels) what += "the labels were redone; ";
    if (now.scroll != before.scroll) what += "the chart moved; ";
    if (journey.RepaintNeeded || journey.LastLoadRefreshed) what += "the refresh ran; ";
    if (FolderState(dir_) != folder_before) what += "the folder changed; ";
    return what;
  };
  EXPECT_EQ(c.unprivileged || c.limit ? InChildProcess(check, c.unprivileged) : check(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Torold, DumpFaults,
    ::testing::Values(
        DumpCase{"ReadOnlyWorkingFolder",
                 [](const fs::path& dir) {
                   fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
                 },
                 kOpenError, true},
        DumpCase{"ReadOnlyToroldFile",
                 [](const fs::path& dir) {
                   std::ofstream(dir / "torold") << "old";
                   fs::permissions(dir / "torold", fs::perms::owner_read | fs::perms::group_read |
                                                       fs::perms::others_read);
                   // The folder is the user's: only the file's own bits keep it.
                   if (geteuid() == 0 && ::chown(dir.c_str(), 65534, 65534) != 0) return;
                 },
                 kOpenError, true},
        DumpCase{"AnotherUsersToroldInAStickyFolder",
                 // The new file is made and written, but a sticky folder lets
                 // no one but the owner replace "torold": the rename fails.
                 [](const fs::path& dir) {
                   std::ofstream(dir / "torold") << "theirs";
                   fs::permissions(dir / "torold", fs::perms::all & ~(fs::perms::owner_exec |
                                                                      fs::perms::group_exec |
                                                                      fs::perms::others_exec));
                   if (::chown((dir / "torold").c_str(), 65533, 65533) != 0) return;
                   fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
                 },
                 kOpenError, true, nullptr, true},
        DumpCase{"ToroldIsANamedPipe",
                 [](const fs::path& dir) { ::mkfifo((dir / "torold").c_str(), 0666); }, kOpenError},
        DumpCase{"ToroldIsADirectory",
                 [](const fs::path& dir) { fs::create_directory(dir / "torold"); }, kOpenError},
        DumpCase{"DiskFullWhileWriting",
                 // The system refuses more than 4 KiB: the write fails, and the
                 // earlier dump stays as it was.
                 [](const fs::path& dir) {
                   std::ofstream(dir / "torold", std::ios::binary) << std::string(70000, 'e');
                 },
                 kCloseError, false,
                 [] {
                   signal(SIGXFSZ, SIG_IGN);
                   rlimit small{};
                   getrlimit(RLIMIT_FSIZE, &small);
                   small.rlim_cur = 4096;
                   setrlimit(RLIMIT_FSIZE, &small);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

struct LinkCase {
  const char* name;
  // Puts a link or a second name under "torold"; returns what it points to,
  // which must stay exactly as it is.
  std::function<fs::path(const fs::path& dir, const fs::path& recording)> prepare;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

class DumpLinks : public FaultTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(DumpLinks, AreReplacedNeverWrittenThrough) {
  const LinkCase& c = GetParam();
  LoadEarlier();
  const auto file = dir_ / "new.mra";
  ASSERT_TRUE(NewRecording().WriteFile(file.string()));
  const fs::path pointed = c.prepare(dir_, file);
  const auto state = [&] {
    std::error_code ec;
    const auto status = fs::symlink_status(pointed, ec);
    return fs::is_regular_file(status) ? ReadBytes(pointed)
                                       : std::to_string(static_cast<int>(status.type()));
  };
  const std::string before = state();
  // Again and again, as a user reloads.
  for (int load = 0; load < 3; ++load) {
    SCOPED_TRACE(load);
    view.ClearMessages();
    Load(file);
    EXPECT_TRUE(view.messages().empty());
    // Before anything reads "torold": through a link to a device it would never end.
    ASSERT_FALSE(fs::is_symlink(dir_ / "torold"));
    ExpectLoaded(file, NewRecording().bytes());
    EXPECT_EQ(state(), before) << "the dump was written through the link";
    for (const auto& e : fs::directory_iterator(dir_)) {
      EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Torold, DumpLinks,
    ::testing::Values(LinkCase{"SymbolicLinkToTheRecordingBeingOpened",
                               [](const fs::path& dir, const fs::path& recording) {
                                 fs::create_symlink(recording, dir / "torold");
                                 return recording;
                               }},
                      LinkCase{"SymbolicLinkToAnotherFile",
                               [](const fs::path& dir, const fs::path&) {
                                 std::ofstream(dir / "other.txt") << "someone's file";
                                 fs::create_symlink("other.txt", dir / "torold");
                                 return dir / "other.txt";
                               }},
                      LinkCase{"DanglingSymbolicLink",
                               [](const fs::path& dir, const fs::path&) {
                                 fs::create_symlink("created-by-nobody", dir / "torold");
                                 return dir / "created-by-nobody";
                               }},
                      LinkCase{"SymbolicLinkToADevice",
                               [](const fs::path& dir, const fs::path&) {
                                 fs::create_symlink("/dev/full", dir / "torold");
                                 return fs::path("/dev/full");
                               }},
                      LinkCase{"SymbolicLinkToADirectory",
                               [](const fs::path& dir, const fs::path&) {
                                 fs::create_directory(dir / "d");
                                 fs::create_symlink("d", dir / "torold");
                                 return dir / "d";
                               }},
                      LinkCase{"HardLinkToAnotherFile",
                               [](const fs::path& dir, const fs::path&) {
                                 std::ofstream(dir / "shared.dat") << "shared bytes";
                                 fs::create_hard_link(dir / "shared.dat", dir / "torold");
                                 return dir / "shared.dat";
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// The dump keeps the mode of the file it replaces, as writing into that file did.
TEST_F(FaultTest, TheDumpKeepsTheModeOfTheFileItReplaces) {
  LoadEarlier();
  std::ofstream(dir_ / "torold") << "old";
  fs::permissions(dir_ / "torold", fs::perms::owner_read | fs::perms::owner_write);
  const auto file = dir_ / "new.mra";
  ASSERT_TRUE(NewRecording().WriteFile(file.string()));
  Load(file);
  ExpectLoaded(file, NewRecording().bytes());
  EXPECT_EQ(fs::status(dir_ / "torold").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace vantora::faults
