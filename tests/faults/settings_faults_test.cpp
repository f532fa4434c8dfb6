// The settings store in a hostile state, as the program meets it at start-up
// (the association offer reads and stores its flag): no message, no crash, no
// hang, and a store it cannot use is left exactly as it was.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "fault_fixture.h"
#include "settings/association.h"
#include "settings/file_registry_store.h"
#include "settings/regedit_format.h"
#include "settings/registry_settings.h"
#include "settings/registry_store.h"

namespace vantora::faults {
namespace {

namespace fs = std::filesystem;

const char* const kFlag = "MraFileAssociation";
const char* const kStoreName = "HKEY_LOCAL_MACHINE.reg";

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

const std::string kOtherSettings =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KELMAR\\VANTORA]\n\"Kept\"=\"yes\"\n\n";

// Another program that holds the store's write lock until it is told to
// let go (a byte on its pipe) or is killed; before it lets go it writes a
// value of its own, as a writer in the middle of its change would.
class LockHolder {
 public:
  explicit LockHolder(const fs::path& folder) {
    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(go[1]);
      const int fd =
          ::open((folder / (std::string(kStoreName) + ".lock")).c_str(), O_RDWR | O_CREAT, 0666);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(2);
      char c = 1;
      if (write(ready[1], &c, 1) != 1) _exit(2);
      if (read(go[0], &c, 1) == 1) {
        WriteBytes(folder / "other.tmp",
                   "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX]\n\"Other\"=\"1\"\n\n");
        fs::rename(folder / "other.tmp", folder / kStoreName);
      }
      _exit(0);
    }
    close(ready[1]);
    close(go[0]);
    go_ = go[1];
    char c = 0;
    locked_ = read(ready[0], &c, 1) == 1;
    close(ready[0]);
  }
  ~LockHolder() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (letter_ > 0) waitpid(letter_, nullptr, 0);
    if (go_ >= 0) close(go_);
  }
  bool locked() const { return locked_; }
  // Lets go after `ms` milliseconds, from a process of its own.
  void LetGoAfter(int ms) {
    letter_ = fork();
    if (letter_ == 0) {
      usleep(static_cast<useconds_t>(ms) * 1000);
      char c = 1;
      _exit(write(go_, &c, 1) == 1 ? 0 : 1);
    }
  }

 private:
  pid_t pid_ = -1;
  pid_t letter_ = -1;
  int go_ = -1;
  bool locked_ = false;
};

struct StoreCase {
  const char* name;
  // Puts the store's folder into its state; nothing when it stays missing.
  std::function<void(const fs::path& folder)> prepare;
  bool flag_stored;  // the flag reads back after the offer
  bool store_kept;   // the store file (or its absence) is exactly as before
  // What else must hold afterwards: empty when it does, else what does not.
  std::function<std::string(const fs::path& folder)> check = nullptr;
  bool unprivileged = false;  // the offer runs as a user other than root
};

void PrintTo(const StoreCase& c, std::ostream* os) {
  *os << c.name;
}

const auto kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

// A store whose one key lies `depth` levels below the root, with a value there.
std::string DeepStore(std::size_t depth) {
  std::string text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE";
  for (std::size_t i = 0; i < depth; ++i) text += "\\k";
  return text + "]\n\"Deep\"=\"yes\"\n\n";
}

// `count` values in one key, or `count` sibling keys with a value each.
std::string WideStore(std::size_t count, bool keys) {
  std::string text = "REGEDIT4\n\n";
  if (!keys) text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KELMAR\\VANTORA]\n";
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    if (keys) text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Many\\Key" + n + "]\n";
    text += "\"Value" + n + "\"=\"" + n + "\"\n";
    if (keys) text += "\n";
  }
  return text + "\n";
}

// A binary value of `size` bytes written as the store writes one: wrapped hex lines.
std::string LongHexStore(std::size_t size) {
  std::string text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Blob]\n\"Data\"=hex:";
  for (std::size_t i = 0; i < size; ++i) {
    text += "5a";
    if (i + 1 < size) text += (i % 25 == 24) ? ",\\\n  " : ",";
  }
  return text + "\n\n";
}

void PutStore(const fs::path& folder, const std::string& text) {
  fs::create_directories(folder);
  WriteBytes(folder / kStoreName, text);
}

// The store read back holds what it held before and the flag.
std::function<std::string(const fs::path&)> KeepsAllAndTheFlag(std::string before) {
  return [before = std::move(before)](const fs::path& folder) -> std::string {
    auto expected = ParseRegedit4(before, "HKEY_LOCAL_MACHINE");
    const auto now = ParseRegedit4(ReadBytes(folder / kStoreName), "HKEY_LOCAL_MACHINE");
    if (!expected || !now) return "the store does not read";
    expected->Make({"SOFTWARE", "ORVEX"})
        .SetValue(kFlag, RegistryValue{kRegSz, "True" + std::string(1, '\0')});
    return *now == *expected ? "" : "the store lost something";
  };
}

// A folder of files beside the store's, where links point.
fs::path Elsewhere(const fs::path& folder) {
  return folder.parent_path() / "elsewhere";
}

// The store is still the link it was, and its target holds the flag; no temporary file
// is left in either folder.
std::string LinkKeptAndTargetWritten(const fs::path& folder, const fs::path& target) {
  std::string what;
  if (!fs::is_symlink(folder / kStoreName)) what += "the link is gone; ";
  const auto tree = ParseRegedit4(ReadBytes(target), "HKEY_LOCAL_MACHINE");
  if (!tree || tree->Find({"SOFTWARE", "ORVEX"}) == nullptr ||
      tree->Find({"SOFTWARE", "ORVEX"})->FindValue(kFlag) == nullptr) {
    what += "the target does not hold the flag; ";
  }
  for (const fs::path& dir : {folder, target.parent_path()}) {
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().extension() == ".tmp") what += "left " + e.path().string() + "; ";
    }
  }
  return what;
}

// Gives the folder to the user the offer runs as, where the tests run as root.
void GiveAway(const fs::path& folder) {
  if (geteuid() != 0) return;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (::lchown(e.path().c_str(), 65534, 65534) != 0) return;
  }
  if (::chown(folder.c_str(), 65534, 65534) != 0) return;
}

std::vector<StoreCase> StoreCases() {
  return {
      {"MissingFolder", [](const fs::path&) {}, true, false},
      {"MissingFile", [](const fs::path& f) { fs::create_directories(f); }, true, false},
      {"ReadOnlyFile",
       [](const fs::path& f) {
         fs::create_directories(f);
         WriteBytes(f / kStoreName, kOtherSettings);
         fs::permissions(f / kStoreName, kReadOnly);
       },
       false, true},
      {"ReadOnlyFolder",
       [](const fs::path& f) {
         fs::create_directories(f);
         fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec);
       },
       false, true},
      {"MalformedFile",
       [](const fs::path& f) {
         fs::create_directories(f);
         WriteBytes(f / kStoreName,
                    "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX]\n\"Flag\"=\"True\n");
       },
       false, true},
      {"BinaryGarbage",
       [](const fs::path& f) {
         fs::create_directories(f);
         WriteBytes(f / kStoreName, std::string("\x00\xff\xfe REGEDIT4\n\x01", 14));
       },
       false, true},
      {"EmptyFile",
       [](const fs::path& f) {
         fs::create_directories(f);
         WriteBytes(f / kStoreName, "");
       },
       true, false},
      {"StoreIsADirectory", [](const fs::path& f) { fs::create_directories(f / kStoreName); },
       false, true},
      {"StoreIsANamedPipe",
       [](const fs::path& f) {
         fs::create_directories(f);
         ::mkfifo((f / kStoreName).c_str(), 0666);
       },
       false, true},
      {"StoreLinksToAnEndlessDevice",
       [](const fs::path& f) {
         fs::create_directories(f);
         fs::create_symlink("/dev/zero", f / kStoreName);
       },
       false, true},
      // Far deeper than the registry nests keys: malformed, never a crash at start-up
      // (a recursive destructor) or at the first write (recursive formatting), and never
      // rewritten.
      {"KeyNested500000LevelsDeep", [](const fs::path& f) { PutStore(f, DeepStore(500000)); },
       false, true},
      {"KeyNested50000LevelsDeep", [](const fs::path& f) { PutStore(f, DeepStore(50000)); }, false,
       true},
      {"KeyNested5000LevelsDeep", [](const fs::path& f) { PutStore(f, DeepStore(5000)); }, false,
       true},
      {"KeyNested513LevelsDeep", [](const fs::path& f) { PutStore(f, DeepStore(513)); }, false,
       true},
      // As deep as the registry allows: read, written, and readable afterwards.
      {"KeyNested512LevelsDeep", [](const fs::path& f) { PutStore(f, DeepStore(512)); }, true,
       false, KeepsAllAndTheFlag(DeepStore(512))},
      // Large stores are read and written in time linear in their size (a quadratic read
      // of these took seconds to minutes and runs into the child's alarm).
      {"ThirtyThousandValuesInOneKey",
       [](const fs::path& f) { PutStore(f, WideStore(30000, false)); }, true, false,
       KeepsAllAndTheFlag(WideStore(30000, false))},
      {"FiftyThousandSiblingKeys", [](const fs::path& f) { PutStore(f, WideStore(50000, true)); },
       true, false, KeepsAllAndTheFlag(WideStore(50000, true))},
      {"OneMegabyteValueInWrappedHexLines",
       [](const fs::path& f) { PutStore(f, LongHexStore(1 << 20)); }, true, false,
       KeepsAllAndTheFlag(LongHexStore(1 << 20))},
      // A store that is a symbolic link: the write goes to its target, beside which the
      // temporary file is made, and the link stays.
      {"StoreIsALinkToAFileElsewhere",
       [](const fs::path& f) {
         fs::create_directories(f);
         fs::create_directories(Elsewhere(f));
         WriteBytes(Elsewhere(f) / "settings.reg", kOtherSettings);
         fs::create_symlink(Elsewhere(f) / "settings.reg", f / kStoreName);
       },
       true, false,
       [](const fs::path& f) {
         std::string what = LinkKeptAndTargetWritten(f, Elsewhere(f) / "settings.reg");
         if (ReadBytes(Elsewhere(f) / "settings.reg").find("\"Kept\"=\"yes\"") ==
             std::string::npos) {
           what += "the target lost its values; ";
         }
         return what;
       }},
      {"StoreIsARelativeLinkToALink",
       [](const fs::path& f) {
         fs::create_directories(f);
         fs::create_directories(Elsewhere(f));
         WriteBytes(Elsewhere(f) / "real.reg", kOtherSettings);
         fs::create_symlink("real.reg", Elsewhere(f) / "middle.reg");
         fs::create_symlink("../elsewhere/middle.reg", f / kStoreName);
       },
       true, false,
       [](const fs::path& f) {
         std::string what = LinkKeptAndTargetWritten(f, Elsewhere(f) / "real.reg");
         if (!fs::is_symlink(Elsewhere(f) / "middle.reg")) what += "the middle link is gone; ";
         return what;
       }},
      {"StoreIsADanglingLink",
       [](const fs::path& f) {
         fs::create_directories(f);
         fs::create_directories(Elsewhere(f));
         fs::create_symlink(Elsewhere(f) / "new.reg", f / kStoreName);
       },
       true, false,
       [](const fs::path& f) { return LinkKeptAndTargetWritten(f, Elsewhere(f) / "new.reg"); }},
      {"StoreIsALinkLoop",
       [](const fs::path& f) {
         fs::create_directories(f);
         fs::create_symlink(kStoreName, f / kStoreName);
       },
       false, true},
      // A lock file the user may not write is still a lock: taken through a read-only
      // descriptor, so the flag is stored and the question does not come at every start.
      {"LockFileTheUserMayNotWrite",
       [](const fs::path& f) {
         PutStore(f, kOtherSettings);
         GiveAway(f);
         WriteBytes(f / (std::string(kStoreName) + ".lock"), "");
         fs::permissions(f / (std::string(kStoreName) + ".lock"), kReadOnly);
       },
       true, false, KeepsAllAndTheFlag(kOtherSettings), true},
      // A lock that is no file: refused at once, never waited for.
      {"LockIsANamedPipe",
       [](const fs::path& f) {
         PutStore(f, kOtherSettings);
         ::mkfifo((f / (std::string(kStoreName) + ".lock")).c_str(), 0666);
       },
       false, true},
      {"LockIsALink",
       [](const fs::path& f) {
         PutStore(f, kOtherSettings);
         WriteBytes(f / "victim", "victim");
         fs::create_symlink("victim", f / (std::string(kStoreName) + ".lock"));
       },
       false, true,
       [](const fs::path& f) {
         return ReadBytes(f / "victim") == "victim" ? "" : "the link's target was changed";
       }},
  };
}

class StoreFaults : public FaultTest, public ::testing::WithParamInterface<StoreCase> {
 protected:
  fs::path Folder() const { return dir_ / "config" / "registry"; }

  // The start-up offer twice, in a child process that a hang cannot stop:
  // answered No both times. Returns what went wrong.
  std::string OfferTwice(bool flag_stored, bool store_kept, bool unprivileged) {
    const fs::path folder = Folder();
    const auto state = [&] {
      std::error_code ec;
      const auto status = fs::symlink_status(folder / kStoreName, ec);
      return fs::is_regular_file(status) ? ReadBytes(folder / kStoreName)
                                         : std::to_string(static_cast<int>(status.type()));
    };
    const std::string before = state();
    return InChildProcess(
        [&]() -> std::string {
          // A store that blocks shows as a failure, not as a stuck test; the bound leaves
          // room for the large stores under the sanitizers on a busy machine.
          alarm(60);
          FileRegistryStore store(folder);
          SetRegistryStore(&store);
          int asked = 0;
          const AskQuestion ask = [&](std::string_view, std::string_view) {
            ++asked;
            return false;
          };
          CreateTarsitas(ask, dir_ / "vantora");
          std::string what;
          if (asked != 1) what += "asked " + std::to_string(asked) + " times; ";
          if (ReadSharedBool(kFlag, false) != flag_stored) what += "the flag reads wrong; ";
          CreateTarsitas(ask, dir_ / "vantora");
          // Asked once for good when the flag could be kept, else at every start.
          if (asked != (flag_stored ? 1 : 2))
            what += "asked again: " + std::to_string(asked) + "; ";
          if (store_kept && state() != before) what += "the store was changed; ";
          SetRegistryStore(nullptr);
          return what;
        },
        unprivileged);
  }
};

TEST_P(StoreFaults, NoHangAndNothingBroken) {
  const StoreCase& c = GetParam();
  c.prepare(Folder());
  EXPECT_EQ(OfferTwice(c.flag_stored, c.store_kept, c.unprivileged), "");
  if (c.check) {
    EXPECT_EQ(c.check(Folder()), "");
  }
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, StoreFaults, ::testing::ValuesIn(StoreCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A writer that holds the lock for a moment: the write waits for it, then
// goes through on top of what the other wrote.
TEST_F(FaultTest, StoreLockedByAnotherWriterForAMoment) {
  const fs::path folder = dir_ / "registry";
  fs::create_directories(folder);
  LockHolder other(folder);
  ASSERT_TRUE(other.locked());
  other.LetGoAfter(300);
  const std::string result = InChildProcess(
      [&]() -> std::string {
        alarm(20);
        FileRegistryStore store(folder);
        SetRegistryStore(&store);
        WriteSharedBool(kFlag, true);
        std::string what;
        if (!ReadSharedBool(kFlag, false)) what += "our write is lost; ";
        if (ReadSharedString("Other", "") != "1") what += "the other writer's value is lost; ";
        SetRegistryStore(nullptr);
        return what;
      },
      false);
  EXPECT_EQ(result, "");
}

// A writer that never lets go (stopped, or stuck): the write gives up after
// a while and does nothing, and the window goes on.
TEST_F(FaultTest, StoreLockedByAnotherWriterForEver) {
  const fs::path folder = dir_ / "registry";
  fs::create_directories(folder);
  WriteBytes(folder / kStoreName, kOtherSettings);
  LockHolder other(folder);
  ASSERT_TRUE(other.locked());
  const std::string result = InChildProcess(
      [&]() -> std::string {
        alarm(20);
        FileRegistryStore store(folder);
        SetRegistryStore(&store);
        WriteSharedBool(kFlag, true);
        std::string what;
        if (ReadProgramString("Kept", "") != "yes") what += "the store is broken; ";
        if (ReadBytes(folder / kStoreName) != kOtherSettings) what += "the store was changed; ";
        SetRegistryStore(nullptr);
        return what;
      },
      false);
  EXPECT_EQ(result, "");
}

// Writers in many processes on a large store: each waits its turn however often the others
// write, so not one write is lost, and the large value stays whole.
TEST_F(FaultTest, ManyWritersOnALargeStoreLoseNothing) {
  constexpr int kWriters = 8;
  constexpr int kWrites = 200;
  // In memory where the system offers it: the turns are the point, not the disk's syncs.
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : dir_;
  const fs::path folder = base / ("vantora-writers-" + std::to_string(getpid()));
  struct Removed {
    fs::path path;
    ~Removed() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } removed{folder};
  fs::create_directories(folder);
  const std::string big(3 << 20, 'x');
  WriteBytes(
      folder / kStoreName,
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KELMAR\\VANTORA]\n\"Big\"=\"" + big + "\"\n\n");
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(go[1]);
      char c;
      while (read(go[0], &c, 1) > 0) {
      }
      FileRegistryStore store(folder);
      SetRegistryStore(&store);
      for (int i = 0; i < kWrites; ++i) {
        WriteProgramString("W" + std::to_string(w) + "_" + std::to_string(i), std::to_string(i));
      }
      _exit(0);
    }
    writers.push_back(pid);
  }
  close(go[0]);
  close(go[1]);  // all start now
  for (const pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // The file read once: a read through the store parses all of it every time.
  const auto tree = ParseRegedit4(ReadBytes(folder / kStoreName), "HKEY_LOCAL_MACHINE");
  ASSERT_TRUE(tree) << "the store is broken";
  const RegistryTreeKey* key = tree->Find({"SOFTWARE", "KELMAR", "VANTORA"});
  ASSERT_NE(key, nullptr);
  int lost = 0;
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kWrites; ++i) {
      const RegistryValue* v = key->FindValue("W" + std::to_string(w) + "_" + std::to_string(i));
      if (v == nullptr || v->data != std::to_string(i) + '\0') ++lost;
    }
  }
  EXPECT_EQ(lost, 0) << "of " << kWriters * kWrites << " writes";
  const RegistryValue* kept = key->FindValue("Big");
  EXPECT_TRUE(kept != nullptr && kept->data == big + '\0') << "the large value was not kept";
}

}  // namespace
}  // namespace vantora::faults
