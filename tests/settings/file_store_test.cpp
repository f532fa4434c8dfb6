// The file store behind the settings on systems without a registry.
#include "settings/file_registry_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "settings/regedit_format.h"
#include "settings/registry_settings.h"
#include "temp_registry.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::RecordingSink;
using test::ScopedEnv;
using test::SzValue;
using test::WriteFileBytes;

// The shared settings lie under this root in SOFTWARE\ORVEX and the program's own in
// SOFTWARE\KELMAR\VANTORA, so both are in one file.
constexpr auto kLm = RegistryRoot::LocalMachine;
constexpr auto kCr = RegistryRoot::ClassesRoot;
constexpr std::string_view kProgram = "\\SOFTWARE\\KELMAR\\VANTORA";

// The free functions such as WriteSharedBool and the calls on registry_ work on the same store, so
// a test can write by one way, look at the file's bytes, and read by the other.
class FileStoreTest : public ::testing::Test {
 protected:
  // Unreadable, read-only and missing stores are handled silently: the settings fall back to their
  // defaults and no message may appear.
  void TearDown() override { EXPECT_TRUE(sink_.messages.empty()); }

  fs::path LmFile() const { return registry_.RootFile(kLm); }

  test::TempRegistry registry_;
  RecordingSink sink_;
};

// The bytes are compared exactly: plain line feeds, one blank line after the header and after each
// section, and @ for the value with the empty name.
TEST_F(FileStoreTest, OneFilePerRootInRegeditsFormat) {
  WriteSharedBool("MraFileAssociation", true);
  registry_.PutString(kCr, "\\.mra", "", "mra_auto_file");
  EXPECT_EQ(ReadFileBytes(LmFile()),
            "REGEDIT4\n\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX]\n"
            "\"MraFileAssociation\"=\"True\"\n\n");
  EXPECT_EQ(ReadFileBytes(registry_.RootFile(kCr)),
            "REGEDIT4\n\n"
            "[HKEY_CLASSES_ROOT\\.mra]\n"
            "@=\"mra_auto_file\"\n\n");
}

TEST_F(FileStoreTest, AHandEditReadsBackAndSurvivesTheNextWrite) {
  // Differs on purpose from what the store writes itself: CRLF line ends, a comment, "Software" in
  // another case, types other than strings, and a value continued on a second line.
  WriteFileBytes(LmFile(),
                 "REGEDIT4\r\n\r\n"
                 "; written by hand\r\n"
                 "[HKEY_LOCAL_MACHINE\\Software\\ORVEX]\r\n"
                 "\"MraFileAssociation\"=\"True\"\r\n"
                 "\"Path\"=\"C:\\\\Vantora \\\"x\\\"\"\r\n\r\n"
                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KELMAR\\VANTORA]\r\n"
                 "\"Count\"=\"12\"\r\n"
                 "\"Raw\"=dword:00000001\r\n"
                 "\"Exp\"=hex(2):25,41,25,\\\r\n"
                 "  00\r\n");
  const auto check = [] {
    EXPECT_TRUE(ReadSharedBool("MraFileAssociation", false));
    EXPECT_EQ(ReadSharedString("Path", ""), "C:\\Vantora \"x\"");
    EXPECT_EQ(ReadProgramInt("Count", 0), 12);
    // The key does hold "Raw", but as a dword; reading it as a string gives the default.
    EXPECT_EQ(ReadProgramString("Raw", "def"), "def");
    // The expandable string comes back as stored, with its % signs and without the closing zero
    // byte.
    EXPECT_EQ(ReadProgramString("Exp", "def"), "%A%");
  };
  check();
  // A write reads the whole file and writes it anew, so the second check shows that values the
  // program did not touch survive. The search below ends in "]\n", which also shows that CRLF has
  // become a plain line feed.
  WriteProgramString("New", "n");
  check();
  EXPECT_EQ(ReadProgramString("New", ""), "n");
  // The case of the first creation stays.
  EXPECT_NE(ReadFileBytes(LmFile()).find("[HKEY_LOCAL_MACHINE\\Software\\ORVEX]\n"),
            std::string::npos);
}

TEST_F(FileStoreTest, EveryCallReadsTheFileAgain) {
  WriteSharedString("Name", "first");
  EXPECT_EQ(ReadSharedString("Name", ""), "first");
  // Changes the file without going through the store, so a cached value would still give "first".
  WriteFileBytes(LmFile(),
                 "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX]\n\"Name\"=\"edited\"\n");
  EXPECT_EQ(ReadSharedString("Name", ""), "edited");
}

// A setting's read passes over the file once: the key's first read answers from the text
// it was opened with, every later call from the file as it is then.
TEST_F(FileStoreTest, AKeyOpenedForReadingAnswersItsFirstReadFromItsOpening) {
  WriteSharedString("Name", "first");
  // The last argument says whether a missing key is created; false opens for reading.
  const auto key = registry_.Store().OpenKey(kLm, "\\SOFTWARE\\ORVEX", false);
  ASSERT_TRUE(key);
  // Falls between opening and reading, so the two texts tell which one an answer came from.
  WriteFileBytes(LmFile(),
                 "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX]\n\"Name\"=\"edited\"\n");
  RegistryValue value;
  ASSERT_EQ(key->ReadValue("Name", value), ReadStatus::Ok);
  EXPECT_EQ(value, SzValue("first"));
  ASSERT_EQ(key->ReadValue("Name", value), ReadStatus::Ok);
  EXPECT_EQ(value, SzValue("edited"));
}

// A setting's read in one go gives what opening its key and then reading the value gives,
// for every kind of store and every kind of answer.
TEST_F(FileStoreTest, AValueReadInOneGoAnswersAsTheOpenedKeyDoes) {
  // Each text is tried with all paths and names below. In the fourth, A and a are one key, so N
  // ends as "new" and M is gone; in the fifth, deleting A takes A\B with it.
  const std::optional<std::string> stores[] = {
      std::nullopt,  // no file
      "",
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"N\"=\"a\"\n@=\"default\"\n\"D\"=dword:00000002\n"
      "\n[HKEY_LOCAL_MACHINE\\A\\B\\C]\n\"N\"=\"c\"\n\n",
      // Later sections, deletions and removed values override earlier ones.
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"N\"=\"old\"\n\"M\"=\"m\"\n"
      "[HKEY_LOCAL_MACHINE\\a]\n\"n\"=\"new\"\n\"M\"=-\n"
      "[-HKEY_LOCAL_MACHINE\\A\\B]\n[HKEY_LOCAL_MACHINE\\A\\B\\C]\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\B]\n\"N\"=\"b\"\n[-HKEY_LOCAL_MACHINE\\A]\n",
      // A line far from the key that does not parse.
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"N\"=\"a\"\n[HKEY_LOCAL_MACHINE\\Z]\n\"N\"=hex:4g\n",
  };
  // Also covers paths without the leading backslash, in another case, empty, and with a doubled
  // backslash.
  const char* const paths[] = {"\\A", "A",  "\\a\\b", "\\A\\B",  "\\A\\B\\C",
                               "\\Z", "\\", "",       "\\A\\\\B"};
  const char* const names[] = {"N", "n", "M", "", "D", "Missing"};
  RegistryStore& store = registry_.Store();
  // Counts the answers by kind, so that the comparison cannot pass with, say, NoKey everywhere.
  int answers[4] = {};
  for (const bool read_only : {false, true}) {
    for (const auto& text : stores) {
      fs::remove(LmFile());
      if (text) WriteFileBytes(LmFile(), *text);
      // Runs all stores again without write rights, where both ways of reading must still agree.
      if (read_only && text) fs::permissions(LmFile(), fs::perms::owner_read);
      for (const char* path : paths) {
        for (const char* name : names) {
          SCOPED_TRACE(std::string(read_only ? "read-only " : "") + "store " +
                       (text ? "\"" + *text + "\"" : "none") + ", key \"" + path + "\", value \"" +
                       name + "\"");
          // Both start from the same unlikely value, so a difference shows up even when one way
          // changes its output on a failure and the other does not.
          RegistryValue expected{99, "unset"}, got{99, "unset"};
          // The qualified name calls the base class's version directly, without virtual dispatch;
          // the plain call below reaches the store's own.
          const KeyValueRead want = store.RegistryStore::ReadKeyValue(kLm, path, name, expected);
          ASSERT_EQ(store.ReadKeyValue(kLm, path, name, got), want);
          EXPECT_EQ(got, expected);
          ++answers[static_cast<int>(want)];
        }
      }
      if (text) fs::permissions(LmFile(), fs::perms::owner_all);
    }
  }
  // Every answer is reached but Failed, which a key of this store never gives.
  EXPECT_GT(answers[static_cast<int>(KeyValueRead::Ok)], 10);
  EXPECT_GT(answers[static_cast<int>(KeyValueRead::Absent)], 10);
  EXPECT_GT(answers[static_cast<int>(KeyValueRead::NoKey)], 10);
}

TEST_F(FileStoreTest, AMissingFileIsAnEmptyRootUntilTheFirstWrite) {
  EXPECT_FALSE(ReadSharedBool("MraFileAssociation", false));
  EXPECT_FALSE(registry_.KeyExists(kLm, "\\SOFTWARE"));
  EXPECT_FALSE(DeleteProgramKey());
  // Reading, looking for a key and deleting must not create the folder.
  EXPECT_FALSE(fs::exists(registry_.RegistryFolder()));
  WriteSharedBool("MraFileAssociation", true);
  EXPECT_TRUE(fs::is_regular_file(LmFile()));
  EXPECT_TRUE(ReadSharedBool("MraFileAssociation", false));
  // The write to one root creates that root's file and no other.
  EXPECT_FALSE(fs::exists(registry_.RootFile(kCr)));
}

TEST_F(FileStoreTest, AnEmptyFileIsAnEmptyRoot) {
  // A file of zero bytes lacks the REGEDIT4 header, yet it counts as empty and not as damaged, so
  // it can be written.
  WriteFileBytes(LmFile(), "");
  EXPECT_TRUE(ReadSharedBool("MraFileAssociation", true));
  WriteSharedBool("MraFileAssociation", false);
  // The default is the opposite of what was written, so false can come from the file alone.
  EXPECT_FALSE(ReadSharedBool("MraFileAssociation", true));
}

TEST_F(FileStoreTest, AKeyWithoutValuesExists) {
  // Opening with create set writes the section at once, although no value follows.
  ASSERT_TRUE(registry_.Store().OpenKey(kLm, "\\A\\B", true));
  EXPECT_TRUE(registry_.KeyExists(kLm, "A\\B"));
  // A key with only sub-keys exists through their sections.
  EXPECT_TRUE(registry_.KeyExists(kLm, "A"));
  EXPECT_EQ(ReadFileBytes(LmFile()), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A\\B]\n\n");
}

TEST_F(FileStoreTest, AFileThatDoesNotParseIsNeitherReadNorWritten) {
  // An unclosed string, the header of another format, and a section that belongs to another root's
  // file. Each makes the whole file unusable, not just the line.
  for (const char* text : {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX]\n\"Flag\"=\"True\n",
                           "Windows Registry Editor Version 5.00\n",
                           "REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\ORVEX]\n"}) {
    SCOPED_TRACE(text);
    WriteFileBytes(LmFile(), text);
    EXPECT_TRUE(ReadSharedBool("Flag", true));
    WriteSharedBool("Flag", false);
    WriteProgramString("Name", "x");
    EXPECT_FALSE(DeleteProgramKey());
    // Creating a key fails as well, since the new file would have to be built from a text that was
    // not understood.
    EXPECT_FALSE(registry_.Store().OpenKey(kLm, "\\New", true));
    // The user's text stays byte for byte, so a slip in a hand edit does not cost the rest of the
    // settings.
    EXPECT_EQ(ReadFileBytes(LmFile()), text);
    // The other root is a file of its own.
    registry_.PutString(kCr, "\\.mra", "", "mra_auto_file");
  }
}

TEST_F(FileStoreTest, AReadOnlyStoreGivesDefaultsAndTakesNoWrites) {
  struct Case {
    const char* label;
    fs::path path;
    fs::perms perms;
  };
  // Replacing a file needs rights to its folder, so a folder without write bits makes the store
  // read-only even though the file has them.
  const Case cases[] = {
      {"file without write bits", LmFile(), fs::perms::owner_read | fs::perms::group_read},
      {"folder without write bits", registry_.RegistryFolder(),
       fs::perms::owner_read | fs::perms::owner_exec},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteSharedBool("MraFileAssociation", true);
    WriteProgramString("Name", "stored");
    const std::string before = ReadFileBytes(LmFile());
    // Shows temporary or lock files that a refused write might leave. The names are sorted because
    // a directory is listed in no fixed order.
    const auto listing = [&] {
      std::vector<std::string> names;
      for (const auto& e : fs::directory_iterator(registry_.RegistryFolder())) {
        names.push_back(e.path().filename().string());
      }
      std::sort(names.begin(), names.end());
      return names;
    };
    const auto files_before = listing();
    fs::permissions(c.path, c.perms);
    // Root may write anything; the store honours the bits itself, so this holds for both.
    EXPECT_FALSE(ReadSharedBool("MraFileAssociation", false));
    // "stored" is in the file, but a store that cannot be written is not read either.
    EXPECT_EQ(ReadProgramString("Name", "def"), "def");
    WriteSharedBool("MraFileAssociation", false);
    WriteProgramString("Name", "changed");
    EXPECT_FALSE(DeleteProgramKey());
    // The rights must be back before the comparison and before the next case writes again.
    fs::permissions(c.path, fs::perms::owner_all);
    EXPECT_EQ(ReadFileBytes(LmFile()), before);
    EXPECT_EQ(listing(), files_before);
    // The same call gave false while the store was read-only, so the value was there all along and
    // was passed over.
    EXPECT_TRUE(ReadSharedBool("MraFileAssociation", false));
  }
}

TEST_F(FileStoreTest, TheFolderComesFromTheEnvironment) {
  const ScopedEnv home("HOME", "/home/user");
  struct Case {
    std::optional<std::string> registry_dir;
    std::optional<std::string> config_home;
    const char* expected;
  };
  // VANTORA_REGISTRY_DIR is taken as it is, while XDG_CONFIG_HOME gets vantora/registry added. An
  // empty or relative value counts as unset.
  const Case cases[] = {
      {"/var/reg", "/cfg", "/var/reg"},
      {"", "/cfg", "/cfg/vantora/registry"},
      {std::nullopt, "/cfg", "/cfg/vantora/registry"},
      {std::nullopt, "relative", "/home/user/.config/vantora/registry"},
      {std::nullopt, std::nullopt, "/home/user/.config/vantora/registry"},
  };
  for (const auto& c : cases) {
    const ScopedEnv dir("VANTORA_REGISTRY_DIR", c.registry_dir);
    const ScopedEnv config("XDG_CONFIG_HOME", c.config_home);
    EXPECT_EQ(FileRegistryStore::DefaultFolder(), fs::path(c.expected));
  }
  EXPECT_EQ(FileRegistryStore("/x").RootFile(kCr), fs::path("/x/HKEY_CLASSES_ROOT.reg"));
}

// Starts `count` writer processes at the same moment, each running body(its number), and
// waits for them all.
void WritersAtOnce(int count, const std::function<void(int)>& body) {
  // The pipe is a starting gate: nothing is ever written to it, and the writers wait for its end.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < count; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      char c;
      // read returns 0 once no process holds the writing end. Each writer has closed its own copy,
      // so the parent's close after the last fork releases them together.
      while (::read(go[0], &c, 1) > 0) {
      }
      // The _exit that follows skips destructors and exit handlers, so a writer does not clean up
      // the temporary folder it shares with the parent.
      body(w);
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);  // all start now
  for (const pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

TEST_F(FileStoreTest, TwoProgramsWritingAtOnceLoseNothing) {
  constexpr int kWrites = 60;
  // The two write different names, A0 to A59 and B0 to B59. A missing one means that a writer
  // built its file from a copy read before the other's write.
  const std::string who[] = {"A", "B"};
  WritersAtOnce(2, [&](int w) {
    for (int i = 0; i < kWrites; ++i) {
      WriteProgramString(who[w] + std::to_string(i), std::to_string(i));
    }
  });
  for (const auto& name : who) {
    for (int i = 0; i < kWrites; ++i) {
      EXPECT_EQ(ReadProgramString(name + std::to_string(i), "lost"), std::to_string(i));
    }
  }
}

// Two stores whose files are links to one file: both writers lock beside that file, so
// neither loses the other's writes, and both links stay links.
TEST_F(FileStoreTest, WritersThroughTwoLinksToOneFileLoseNothing) {
  constexpr int kWrites = 40;
  // Lies outside both stores' folders, so a lock or temporary file placed beside a link would be
  // in a different folder from the one beside the real file.
  const fs::path shared = registry_.Folder() / "shared" / "settings.reg";
  fs::create_directories(shared.parent_path());
  ::chmod(shared.parent_path().c_str(), 0750);
  WriteFileBytes(shared, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KELMAR\\VANTORA]\n\n");
  ::chmod(shared.c_str(), 0640);
  std::vector<fs::path> folders;
  for (const char* name : {"a", "b"}) {
    folders.push_back(registry_.Folder() / name);
    fs::create_directories(folders.back());
    fs::create_symlink(shared, folders.back() / "HKEY_LOCAL_MACHINE.reg");
  }
  WritersAtOnce(static_cast<int>(folders.size()), [&](int w) {
    FileRegistryStore store(folders[w]);
    // Sets the store for this forked process; the parent keeps its own.
    SetRegistryStore(&store);
    for (int i = 0; i < kWrites; ++i) {
      WriteProgramString(std::to_string(w) + "-" + std::to_string(i), "v");
    }
  });
  // Read from the shared file itself, since the parent's store points to another folder.
  const auto tree = ParseRegedit4(ReadFileBytes(shared), "HKEY_LOCAL_MACHINE");
  ASSERT_TRUE(tree);
  const RegistryTreeKey* program = tree->Find({"SOFTWARE", "KELMAR", "VANTORA"});
  ASSERT_NE(program, nullptr);
  // Two writers with 40 values each make 80, named 0-0 to 0-39 and 1-0 to 1-39.
  EXPECT_EQ(program->values().size(), folders.size() * kWrites);
  for (const auto& folder : folders) {
    // Moving a new file onto the link's own path would have turned the link into a plain file and
    // parted the two stores.
    EXPECT_TRUE(fs::is_symlink(folder / "HKEY_LOCAL_MACHINE.reg"));
    EXPECT_EQ(fs::read_symlink(folder / "HKEY_LOCAL_MACHINE.reg"), shared);
    EXPECT_FALSE(fs::exists(folder / "HKEY_LOCAL_MACHINE.reg.tmp"));
  }
  // The file keeps its mode; its lock lies beside it.
  struct stat st {};
  ASSERT_EQ(::stat(shared.c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type. A replaced file would have the
  // mode of a new one unless the old mode is carried over.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(fs::is_regular_file(registry_.Folder() / "shared" / "settings.reg.lock"));
  EXPECT_FALSE(fs::exists(registry_.Folder() / "shared" / "settings.reg.tmp"));
}

// A write that would make the store too big to be read again is refused: the store stays
// as it was, and readable.
TEST_F(FileStoreTest, AWriteThatWouldMakeTheStoreUnreadableIsRefused) {
  const std::string head = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX]\n\"Big\"=\"";
  const std::string tail = "\"\n\n";
  // 16 times 2^20, or 16777216 bytes.
  const std::size_t limit = std::size_t{16} << 20;
  // Filled up to exactly 20 bytes under the limit and laid out as the store writes it, so
  // rewriting it adds just the new value's line.
  const std::string text = head + std::string(limit - 20 - head.size() - tail.size(), 'x') + tail;
  WriteFileBytes(LmFile(), text);
  EXPECT_EQ(ReadSharedString("Big", "").size(), limit - 20 - head.size() - tail.size());
  // The line "Small"="s" with its line feed takes 12 bytes, which leaves 8.
  WriteSharedString("Small", "s");  // fits: 20 bytes to spare
  EXPECT_EQ(ReadSharedString("Small", ""), "s");
  const std::string before = ReadFileBytes(LmFile());
  // This line would take 50 bytes where 8 are left.
  WriteSharedString("More", std::string(40, 'm'));
  EXPECT_EQ(ReadFileBytes(LmFile()), before);
  EXPECT_EQ(ReadSharedString("Small", ""), "s");
  EXPECT_EQ(ReadSharedString("More", "none"), "none");
}

TEST_F(FileStoreTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewStore) {
  // A large store, so that many kills land in the middle of a write.
  RegistryTreeKey expected{"HKEY_LOCAL_MACHINE"};
  // A reference into `expected`: setting a value through it changes the tree that each round
  // compares with the file.
  auto& bulk = expected.Make({"SOFTWARE", "KELMAR", "VANTORA"});
  for (int i = 0; i < 400; ++i) {
    bulk.SetValue("Bulk" + std::to_string(i),
                  SzValue(std::string(150, static_cast<char>('a' + i % 26))));
  }
  WriteFileBytes(LmFile(), FormatRegedit4(expected));

  // A fixed seed gives the same waits in each run; the moment of the kill still depends on
  // scheduling.
  std::mt19937 random(20240601);
  std::int32_t counter = 0;
  for (int round = 0; round < 30; ++round) {
    // Carries one byte from the child per finished write. The parent closes its own writing end,
    // or the reading after the kill would not come to an end.
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(progress[0]);
      // Goes on from the last stored number and has no end of its own: the kill stops it.
      for (std::int32_t i = counter + 1;; ++i) {
        WriteProgramInt("Counter", i);
        const char done = 1;
        if (::write(progress[1], &done, 1) != 1) ::_exit(1);
      }
    }
    ::close(progress[1]);
    // Let it finish a few writes, then kill it wherever it is in the next one.
    int finished = 0;
    char c;
    // Waits for 0, 1 or 2 finished writes, then up to 63 yields, so the kills are spread over
    // different points of a write.
    const int before_kill = static_cast<int>(random() % 3);
    while (finished < before_kill && ::read(progress[0], &c, 1) == 1) ++finished;
    for (unsigned spin = random() % 64; spin > 0; --spin) ::sched_yield();
    ::kill(pid, SIGKILL);
    int status = 0;
    // Once the child is gone no more bytes can arrive, so the loop after this counts the remaining
    // ones completely.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    while (::read(progress[0], &c, 1) == 1) ++finished;
    ::close(progress[0]);

    // From a counter of 5 with two bytes received, 7 or 8 is right. 8 occurs when the new file was
    // in place but the child died before it could send its byte.
    const auto now = ReadProgramInt("Counter", 0);
    // Every finished write is there; the one it was killed in is there or not at all.
    EXPECT_TRUE(now == counter + finished || now == counter + finished + 1)
        << "round " << round << ": " << now << " after " << counter << " + " << finished;
    const auto stored = ParseRegedit4(ReadFileBytes(LmFile()), "HKEY_LOCAL_MACHINE");
    ASSERT_TRUE(stored) << "round " << round;
    // If the first children die before any write is finished, the file has no Counter and the
    // expected tree must not have one either.
    if (now != 0) bulk.SetValue("Counter", SzValue(std::to_string(now)));
    // Compares the 400 bulk values too, so a cut or mixed file fails even if its counter is
    // plausible.
    EXPECT_TRUE(*stored == expected) << "round " << round;
    counter = now;
  }
  // After all the kills a normal write must still get through, so a lock held by a killed writer
  // may not block it, and a temporary file left behind must be gone afterwards.
  WriteProgramInt("Counter", -5);
  EXPECT_EQ(ReadProgramInt("Counter", 0), -5);
  EXPECT_FALSE(fs::exists(registry_.RegistryFolder() / "HKEY_LOCAL_MACHINE.reg.tmp"));
}

}  // namespace
}  // namespace vantora
