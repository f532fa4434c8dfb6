// Names a user can give: odd spellings and things that are no recording.
// Each gets the message of its step or loads as it is; none may block the
// window. A pipe, a device or a socket named like a recording is not a file
// to us: it gets the "does not exist" message at once and is never read,
// since reading one could wait for ever or never end.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "fault_fixture.h"

namespace vantora::faults {
namespace {

namespace fs = std::filesystem;

// Drives Open1Click with names rather than contents. Each table row makes something in the test
// folder and returns its path, and the test loads that path over an earlier recording and compares
// the messages, the caption and the kept state with the row's outcome. The checks are built as
// text, so the same ones can run here or in a child process without root's rights. Two further
// tests cover a device node, and a file that is swapped for something else between the existence
// check and the read.
MraBuilder Sample() {
  return MraBuilder().Mark().Place("Győr").Time(100).Speeds({30, 40}).Odometer(700).Place("Pápa");
}

enum class NameOutcome { Loads, NotExists, BadExtension };

struct NameCase {
  // Becomes the last part of the test's name, so it must be unique within its table and hold only
  // letters, digits and underscores.
  const char* name;
  // Makes what the name names (or nothing) in the folder; returns the name.
  std::function<fs::path(const fs::path& dir)> make;
  NameOutcome outcome;
  // Goes into the expected text as raw bytes, without Cp, and lower-cased: "menet.mra.txt" needs
  // ".txt", and a name without a dot needs the empty text.
  std::string ext = {};  // the extension the message shows
  // Root reads a file whatever its permission bits say, so a row that relies on them has to run as
  // another user.
  bool unprivileged = false;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be printed as
// raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.name;
}

// A failed write is recorded but does not stop the caller, since the ASSERT forms cannot be used
// in a function that returns a value. The test looks for such a failure before it loads.
fs::path Recording(const fs::path& path) {
  EXPECT_TRUE(Sample().WriteFile(path.string()));
  return path;
}

// Folders of 250-byte names down to a name of about 4,000 bytes.
fs::path LongName(const fs::path& dir) {
  // Each round adds 251 bytes, the separator included. A folder of 20 bytes grows to 3785 after 15
  // rounds.
  fs::path path = dir;
  while (path.native().size() < 3700) path /= std::string(250, 'd');
  // Made for the missing-name row too, so there only the last component is absent.
  fs::create_directories(path);
  // The 5 stands for the separator and ".mra", so the whole path is 3996 bytes whatever the
  // folder's length, just under Linux's limit of 4096. From 3785 that gives 206 letters.
  return path / (std::string(3996 - path.native().size() - 5, 'n') + ".mra");
}

std::vector<NameCase> NameCases() {
  return {
      {"MissingFile", [](const fs::path& d) { return d / "gone.mra"; }, NameOutcome::NotExists},
      {"DirectoryNamedXmra",
       [](const fs::path& d) {
         fs::create_directory(d / "x.mra");
         return d / "x.mra";
       },
       NameOutcome::NotExists},
      {"FileWithoutReadPermission",
       [](const fs::path& d) {
         const auto p = Recording(d / "locked.mra");
         fs::permissions(p, fs::perms::none);
         return p;
       },
       NameOutcome::NotExists,
       {},
       true},
      {"PercentSInTheName", [](const fs::path& d) { return Recording(d / "%s%s.mra"); },
       NameOutcome::Loads},
      {"PercentNInTheName", [](const fs::path& d) { return Recording(d / "a%n%n%n.mra"); },
       NameOutcome::Loads},
      {"NameOf4000Characters", [](const fs::path& d) { return Recording(LongName(d)); },
       NameOutcome::Loads},
      {"MissingNameOf4000Characters", [](const fs::path& d) { return LongName(d); },
       NameOutcome::NotExists},
      {"AccentedLetters",
       [](const fs::path& d) { return Recording(d / "Győr–Pécs útvonal ÁÉŐŰ.mra"); },
       NameOutcome::Loads},
      {"BytesThatAreNotUtf8",
       [](const fs::path& d) { return Recording(d / "\xff\xfe\xe9t\xe9\x80.mra"); },
       NameOutcome::Loads},
      {"EndsInUpperCaseMRA", [](const fs::path& d) { return Recording(d / "MENET.MRA"); },
       NameOutcome::Loads},
      {"EndsInMixedCaseMra", [](const fs::path& d) { return Recording(d / "menet.mRa"); },
       NameOutcome::Loads},
      {"EndsInMraTxt", [](const fs::path& d) { return Recording(d / "menet.mra.txt"); },
       NameOutcome::BadExtension, ".txt"},
      {"NoDotAtAll", [](const fs::path& d) { return Recording(d / "menet"); },
       NameOutcome::BadExtension, ""},
      {"DotOnlyInTheFolderName",
       [](const fs::path& d) {
         fs::create_directory(d / "utak.mra");
         return Recording(d / "utak.mra" / "menet");
       },
       NameOutcome::BadExtension, ""},
      {"AccentedCapitalInTheExtension",
       // Only A-Z are lowered; the accented capital stays as it is.
       [](const fs::path& d) { return Recording(d / "menet.MRÁ"); }, NameOutcome::BadExtension,
       ".mr\xC3\x81"},
  };
}

// The descriptor has to outlive the row's lambda, hence the static; a repeated run closes the
// previous one first. O_RDWR lets the open succeed with no other end present. While it is held, a
// blocking read of the pipe would wait instead of seeing end of file.
int KeepWriterOpen(const fs::path& fifo) {
  static int fd = -1;
  if (fd >= 0) ::close(fd);
  fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // a writer that never writes
  return fd;
}

std::vector<NameCase> HangCases() {
  return {
      {"NamedPipeWithoutWriter",
       [](const fs::path& d) {
         // Opening a pipe for reading blocks until a writer appears, so here the open alone would
         // hang.
         EXPECT_EQ(::mkfifo((d / "x.mra").c_str(), 0666), 0);
         return d / "x.mra";
       },
       NameOutcome::NotExists},
      {"NamedPipeWithAWriterThatNeverWrites",
       [](const fs::path& d) {
         EXPECT_EQ(::mkfifo((d / "x.mra").c_str(), 0666), 0);
         EXPECT_GE(KeepWriterOpen(d / "x.mra"), 0);
         return d / "x.mra";
       },
       NameOutcome::NotExists},
      {"LinkToAnEndlessDevice",
       [](const fs::path& d) {
         fs::create_symlink("/dev/zero", d / "x.mra");
         return d / "x.mra";
       },
       NameOutcome::NotExists},
      {"LinkToATerminalDevice",
       [](const fs::path& d) {
         fs::create_symlink("/dev/tty", d / "x.mra");
         return d / "x.mra";
       },
       NameOutcome::NotExists},
      {"SocketNamedXmra",
       [](const fs::path& d) {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         const std::string path = (d / "x.mra").string();
         std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
         // It is bind that creates the socket's entry in the folder.
         EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         ::listen(s, 1);
         return d / "x.mra";
       },
       NameOutcome::NotExists},
      {"LinkThatPointsToItself",
       [](const fs::path& d) {
         // A relative target is resolved from the link's own folder, so following it leads back to
         // the link until the system gives up with an error.
         fs::create_symlink("x.mra", d / "x.mra");
         return d / "x.mra";
       },
       NameOutcome::NotExists},
  };
}

class NameFaults : public FaultTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameFaults, TheMessageOfItsStepOrALoad) {
  const NameCase& c = GetParam();
  LoadEarlier();
  const Shown before = Snapshot();
  const fs::path path = c.make(dir_);
  // If the setup failed, the outcome would say nothing about the load.
  if (::testing::Test::HasFailure()) return;
  const std::string shown = NameBytes(path);
  // Returns text instead of using EXPECT, because a failure recorded in a child process never
  // reaches the parent's results.
  const auto check = [&]() -> std::string {
    Load(path);
    switch (c.outcome) {
      case NameOutcome::NotExists:
        return MessageDiff(Fill(Cp("A %s fájl nem létezik!"), shown),
                           Cp("Vantora Fájlmüvelet hiba")) +
               KeptDiff(before, false);
      case NameOutcome::BadExtension:
        return MessageDiff(Cp("A ") + c.ext +
                               Cp(" fájlkiterjesztés nem megfelelő. Csak *.mra fájlal dolgozom!"),
                           Cp("Vantora Adatfájl hiba")) +
               KeptDiff(before, false);
      case NameOutcome::Loads:
        if (!view.messages().empty()) return "a message: " + view.messages()[0].text.Bytes();
        if (view.caption().Bytes() != shown) return "the caption is " + view.caption().Bytes();
        return "";
    }
    return "";
  };
  if (c.unprivileged) {
    EXPECT_EQ(InChildProcess(check, true), "");
  } else {
    EXPECT_EQ(check(), "");
    // Only for loads made in this process: one made in a child leaves this process's window and
    // image as they were.
    if (c.outcome == NameOutcome::Loads) {
      ExpectLoaded(path, Sample().bytes());
      ExerciseEverything();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Names, NameFaults, ::testing::ValuesIn(NameCases()),
                         [](const auto& info) { return std::string(info.param.name); });
// A suite of its own, so that the rows that could block can be filtered by prefix.
INSTANTIATE_TEST_SUITE_P(MustNotHang, NameFaults, ::testing::ValuesIn(HangCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultTest, DeviceNodeNamedXmraIsNotAFile) {
  LoadEarlier();
  const Shown before = Snapshot();
  const auto path = dir_ / "x.mra";
  // A node of /dev/zero's kind; only root may make one, and not in every container.
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0) {
    GTEST_SKIP() << "cannot make a device node here";
  }
  Load(path);
  ExpectOnlyMessage(Fill(Cp("A %s fájl nem létezik!"), NameBytes(path)),
                    Cp("Vantora Fájlmüvelet hiba"));
  ExpectKept(before, false);
}

// The name passes the existence check and is something else by the time the
// file is opened: the open message, the caption reset, nothing lost, no wait.
struct SwapCase {
  const char* name;
  // Runs inside the load, from the caption hook, after the existence check has passed.
  std::function<void(const fs::path&)> swap;
};

void PrintTo(const SwapCase& c, std::ostream* os) {
  *os << c.name;
}

class VanishingFileFaults : public FaultTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(VanishingFileFaults, OpenMessageAndNothingLost) {
  LoadEarlier();
  const Shown before = Snapshot();
  const auto path = Recording(dir_ / "x.mra");
  const std::string shown = NameBytes(path);
  bool swapped = false;
  view.on_caption = [&](const Text& caption) {
    // Acts only on the first caption that equals the file's name; captions set later, such as the
    // reset after the failure, must not swap again.
    if (swapped || caption.Bytes() != shown) return;
    swapped = true;
    GetParam().swap(path);
  };
  Load(path);
  // Shows that the hook really fired, so the failure below comes from the swap.
  EXPECT_TRUE(swapped);
  ExpectOnlyMessage(Fill(Cp("Megnyitási hiba a %s fájlban."), shown),
                    Cp("Vantora Fájlmüvelet hiba"));
  ExpectKept(before, true);
}

INSTANTIATE_TEST_SUITE_P(BetweenCheckAndRead, VanishingFileFaults,
                         ::testing::Values(SwapCase{"Removed",
                                                    [](const fs::path& p) { fs::remove(p); }},
                                           SwapCase{"ReplacedByANamedPipe",
                                                    [](const fs::path& p) {
                                                      // The name must be free first, since mkfifo fails on
                                                      // an existing one.
                                                      fs::remove(p);
                                                      EXPECT_EQ(::mkfifo(p.c_str(), 0666), 0);
                                                    }},
                                           SwapCase{"ReplacedByADirectory",
                                                    [](const fs::path& p) {
                                                      fs::remove(p);
                                                      fs::create_directory(p);
                                                    }},
                                           SwapCase{"ReplacedByALinkToADevice",
                                                    [](const fs::path& p) {
                                                      fs::remove(p);
                                                      fs::create_symlink("/dev/zero", p);
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::faults
