// "torold" that cannot be written: the load's message, the new image kept,
// the refresh skipped (statistics, trips and chart still of the earlier
// recording), and no hang.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "fault_fixture.h"

namespace vantora::faults {
namespace {

namespace fs = std::filesystem;

MraBuilder NewRecording() {
  return MraBuilder().Mark().Place("Tata").Time(777).Speeds({90, 100}).Odometer(3000);
}

struct DumpCase {
  const char* name;
  // Makes the working folder hostile; runs before the load.
  std::function<void(const fs::path& dir)> prepare;
  const char* message;  // with %s for "torold"
  bool unprivileged = false;
  // Lets the load run with what `prepare` set up and undoes it afterwards.
  std::function<void()> around_begin = nullptr;
  std::function<void()> around_end = nullptr;
};

void PrintTo(const DumpCase& c, std::ostream* os) {
  *os << c.name;
}

const char* const kOpenError = "Megnyitási hiba a %s fájlban.";
const char* const kCloseError = "Bezárási hiba a %s fájlban.";

rlimit saved_limit{};

class DumpFaults : public FaultTest, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(DumpFaults, MessageNewImageNoRefresh) {
  const DumpCase& c = GetParam();
  LoadEarlier();
  const Shown before = Snapshot();
  const auto file = dir_ / "new.mra";
  ASSERT_TRUE(NewRecording().WriteFile(file.string()));
  c.prepare(dir_);
  const std::string shown = NameBytes(file);
  const auto check = [&]() -> std::string {
    if (c.around_begin) c.around_begin();
    Load(file);
    if (c.around_end) c.around_end();
    std::string what = MessageDiff(Fill(Cp(c.message), "torold"), Cp("Vantora Fájlmüvelet hiba"));
    const Shown now = Snapshot();
    if (now.caption != shown) what += "the caption is not the new name; ";
    if (now.image != Rotated(NewRecording().bytes(), 0)) what += "the new image is not kept; ";
    if (now.trips != before.trips || now.items != before.items) what += "the trips were redone; ";
    if (now.labels != before.labels) what += "the labels were redone; ";
    if (now.scroll != before.scroll) what += "the chart moved; ";
    if (journey.RepaintNeeded || journey.LastLoadRefreshed) what += "the refresh ran; ";
    return what;
  };
  EXPECT_EQ(c.unprivileged ? InChildProcess(check, true) : check(), "");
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
                 },
                 kOpenError, true},
        DumpCase{"ToroldLinksToADevice",
                 // Writing through a link into a device is no dump.
                 [](const fs::path& dir) { fs::create_symlink("/dev/full", dir / "torold"); },
                 kOpenError},
        DumpCase{"DiskFullWhileWriting",
                 // The system refuses more than 4 KiB: the write fails at the close.
                 [](const fs::path&) {}, kCloseError, false,
                 [] {
                   signal(SIGXFSZ, SIG_IGN);
                   getrlimit(RLIMIT_FSIZE, &saved_limit);
                   rlimit small = saved_limit;
                   small.rlim_cur = 4096;
                   setrlimit(RLIMIT_FSIZE, &small);
                 },
                 [] {
                   setrlimit(RLIMIT_FSIZE, &saved_limit);
                   signal(SIGXFSZ, SIG_DFL);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::faults
