// The once-only offer to associate ".mra" files, against a store of the test's own.
#include "settings/association.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "settings/registry_settings.h"
#include "temp_registry.h"
#include "text/text.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vantora {
namespace {

namespace fs = std::filesystem;
using test::DwordValue;
using test::RecordingSink;
using test::RegistryDump;
using test::ScopedEnv;
using test::SzValue;

// Runs CreateTarsitas with a scripted answer and checks what it asks and what it leaves in the
// registry. AssociationTest works on a temporary registry and compares dumps of it, so an extra
// key shows as well as a missing one. AssociationOrderTest swaps in ScriptedStore, which keeps
// nothing but logs opens and writes, and so shows their order and what follows a refusal. Once the
// flag MraFileAssociation is "True" the question stays away, so a test that wants a second
// question from the temporary registry must change the flag first.
constexpr auto kLm = RegistryRoot::LocalMachine;
constexpr auto kCr = RegistryRoot::ClassesRoot;

// The question's bytes in Windows-1250, spelled out.
constexpr std::string_view kQuestionBytes =
    "Kre\xE1lhatok f\xE1jl t\xE1rs\xEDt\xE1st az 'mra' kiterjeszt\xE9s\xFB "
    "menetregisztr\xE1l\xF3 adatf\xE1jlhoz ?";
// A \x escape swallows all hex digits that follow it. Here r and s end the escapes; a letter from
// a to f in that place would need the literal split.
constexpr std::string_view kCaptionBytes = "Vantora K\xE9rd\xE9s";

#ifdef _WIN32
const fs::path kExe = "C:\\Program Files\\Vantora\\VANTORA.exe";
// The path contains a space, so it needs its own quotes to stay one word of the command.
const std::string kCommand = "\"C:\\Program Files\\Vantora\\VANTORA.exe\" \"%1\"";
#else
const fs::path kExe = "/opt/vantora/bin/vantora";
const std::string kCommand = "\"/opt/vantora/bin/vantora\" \"%1\"";
#endif

class AssociationTest : public ::testing::Test {
 protected:
  AssociationTest() {
#ifndef _WIN32
    // No desktop tools here: their own tests find them.
    fs::create_directories(registry_.Folder() / "nobin");
    // PATH then names just this freshly made folder, so no program is found through it. The folder
    // lies inside the temporary registry's, so registry_ has to exist first.
    path_ = std::make_unique<ScopedEnv>("PATH", (registry_.Folder() / "nobin").string());
#endif
  }

  void TearDown() override {
    // Holds for the derived fixture too: the refusals that tests provoke must not put a message in
    // the sink.
    EXPECT_TRUE(sink_.messages.empty());
  }

  // Runs the offer, answering with answer and recording what was asked.
  void Run(bool answer, const fs::path& executable = kExe) {
    CreateTarsitas(
        [&](std::string_view text, std::string_view caption) {
          // Both views are copied into one string, so a single comparison covers text and caption.
          questions_.push_back(std::string(text) + "|" + std::string(caption));
          return answer;
        },
        executable);
  }

  // Gives the five keys below one root. The prefix is put straight before each path, so it must be
  // empty or end in a backslash. Parents such as SOFTWARE\classes are not included; a test that
  // compares a whole dump adds them. The shell key has no value at all, while open has an empty
  // string, and the dump tells the two apart.
  RegistryDump AssociationDump(std::string_view classes) {
    const std::string k(classes);
    return {
        {k + "mra_auto_file", {{"", SzValue("Menet Regisztralo Adat fajl")}}},
        {k + ".mra", {{"", SzValue("mra_auto_file")}}},
        {k + "mra_auto_file\\shell", {}},
        {k + "mra_auto_file\\shell\\open", {{"", SzValue("")}}},
        {k + "mra_auto_file\\shell\\open\\command", {{"", SzValue(kCommand)}}},
    };
  }

  test::TempRegistry registry_;
  RecordingSink sink_;
  std::vector<std::string> questions_;
#ifndef _WIN32
  // A pointer, because the folder it names is made only in the constructor's body, after the
  // members are initialized.
  std::unique_ptr<ScopedEnv> path_;
#endif
};

// Local machine after a first start answered with no: the flag, and the keys above it, which hold
// no values. The empty path is the root itself.
const RegistryDump kFlagOnly = {
    {"", {}},
    {"SOFTWARE", {}},
    {"SOFTWARE\\ORVEX", {{"MraFileAssociation", SzValue("True")}}},
};

TEST_F(AssociationTest, FlagTrueAsksNothingAndWritesNothing) {
  registry_.PutString(kLm, kSharedKeyPath, "MraFileAssociation", "True");
  // An unrelated entry gives the classes root some content, so the dump would also show a loss and
  // not only an addition.
  registry_.PutString(kCr, "\\.txt", "", "txtfile");
  const auto lm = registry_.Dump(kLm);
  const auto cr = registry_.Dump(kCr);
  Run(true);
  EXPECT_TRUE(questions_.empty());
  EXPECT_EQ(registry_.Dump(kLm), lm);
  EXPECT_EQ(registry_.Dump(kCr), cr);
}

TEST_F(AssociationTest, FirstStartStoresTheFlagBeforeAskingAndNoWritesNothingElse) {
  // Stays false if the callback is never called, so the check after the call covers that too.
  bool flag_when_asked = false;
  CreateTarsitas(
      [&](std::string_view text, std::string_view caption) {
        // Read while the offer still waits for its answer; a flag stored only afterwards would
        // give false here.
        flag_when_asked = ReadSharedBool("MraFileAssociation", false);
        EXPECT_EQ(registry_.Get(kLm, "\\SOFTWARE\\ORVEX", "MraFileAssociation"), SzValue("True"));
        EXPECT_EQ(text, kQuestionBytes);
        EXPECT_EQ(caption, kCaptionBytes);
        questions_.emplace_back(text);
        return false;
      },
      kExe);
  EXPECT_TRUE(flag_when_asked);
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_EQ(registry_.Dump(kLm), kFlagOnly);
  EXPECT_FALSE(registry_.KeyExists(kCr, "\\.mra"));
  EXPECT_FALSE(registry_.KeyExists(kCr, "\\mra_auto_file"));
  // The next start asks nothing.
  Run(true);
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_FALSE(registry_.KeyExists(kCr, "\\.mra"));
}

TEST_F(AssociationTest, AnyFlagButTrueCountsAsNotSetAndIsRewritten) {
  const std::pair<const char*, RegistryValue> cases[] = {
      {"lower case", SzValue("true")}, {"one", SzValue("1")},    {"False", SzValue("False")},
      {"empty", SzValue("")},          {"dword", DwordValue(1)}, {"upper", SzValue("TRUE")},
  };
  for (const auto& [label, stored] : cases) {
    SCOPED_TRACE(label);
    questions_.clear();
    // The pass before left the flag at "True", which would silence the offer, so each case is
    // written over it. The match is exact in letters and type: "TRUE" and the number 1 both ask
    // again.
    registry_.Put(kLm, kSharedKeyPath, "MraFileAssociation", stored);
    Run(false);
    EXPECT_EQ(questions_.size(), 1u);
    EXPECT_EQ(registry_.Get(kLm, kSharedKeyPath, "MraFileAssociation"), SzValue("True"));
  }
}

TEST_F(AssociationTest, YesWritesExactlyTheTenKeys) {
  Run(true);
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0], std::string(kQuestionBytes) + "|" + std::string(kCaptionBytes));
  RegistryDump lm = AssociationDump("SOFTWARE\\classes\\");
  // The flag's paths and the association's have none in common, so the merge drops nothing. The
  // parent SOFTWARE\classes is in neither and is added by hand.
  lm.insert(kFlagOnly.begin(), kFlagOnly.end());
  lm["SOFTWARE\\classes"] = {};
  EXPECT_EQ(registry_.Dump(kLm), lm);
  RegistryDump cr = AssociationDump("");
  cr[""] = {};
  EXPECT_EQ(registry_.Dump(kCr), cr);
}

TEST_F(AssociationTest, ExistingValuesAreOverwrittenAndTheRestStays) {
  registry_.PutString(kCr, "\\.mra", "", "other_file");
  registry_.PutString(kCr, "\\.mra", "Content Type", "application/octet-stream");
  // The shell key is created without a value being written, so this number must survive, whereas
  // "Open" on the key below gives way to an empty string.
  registry_.Put(kCr, "\\mra_auto_file\\shell", "", DwordValue(5));
  registry_.PutString(kCr, "\\mra_auto_file\\shell\\open", "", "Open");
  registry_.PutString(kCr, "\\mra_auto_file\\shell\\open\\command", "", "VANTORA.exe \"%1\"");
  // Another verb beside open, to show that the keys are written into the existing tree and do not
  // replace it.
  registry_.PutString(kCr, "\\mra_auto_file\\shell\\edit\\command", "", "notepad \"%1\"");
  Run(true);
  RegistryDump cr = AssociationDump("");
  cr[""] = {};
  cr[".mra"]["Content Type"] = SzValue("application/octet-stream");
  cr["mra_auto_file\\shell"][""] = DwordValue(5);  // key 8 is only created
  cr["mra_auto_file\\shell\\edit"] = {};
  cr["mra_auto_file\\shell\\edit\\command"] = {{"", SzValue("notepad \"%1\"")}};
  EXPECT_EQ(registry_.Dump(kCr), cr);
}

TEST_F(AssociationTest, CommandIsTheQuotedFullPathAndTheQuotedPlaceholder) {
  EXPECT_EQ(AssociationCommand(kExe), kCommand);
  // A relative path is completed with the current directory: from /tmp the command becomes
  // "/tmp/vantora-here" "%1".
  const fs::path relative = "vantora-here";
  EXPECT_EQ(AssociationCommand(relative),
            "\"" + NameBytes(fs::current_path() / relative) + "\" \"%1\"");
}

// A program that cannot name itself writes no command: the one that works stays.
TEST_F(AssociationTest, AnUnknownProgramPathWritesNoCommand) {
  // Planted under both roots before the run, so that an overwritten or emptied command would show
  // in either.
  const std::string old = "\"/old/vantora\" \"%1\"";
  const std::pair<RegistryRoot, std::string> roots[] = {{kLm, "SOFTWARE\\classes\\"}, {kCr, ""}};
  for (const auto& [root, prefix] : roots) {
    registry_.PutString(root, prefix + "mra_auto_file\\shell\\open\\command", "", old);
  }
  Run(true, fs::path());
  EXPECT_EQ(AssociationCommand(fs::path()), "");
  for (const auto& [root, prefix] : roots) {
    for (const auto& [path, values] : AssociationDump(prefix)) {
      EXPECT_TRUE(registry_.KeyExists(root, path)) << path;
      // Picks out the command key by its last seven characters. The length test must come first:
      // for ".mra", 4 - 7 would wrap to a huge position and substr would throw.
      const bool command = path.size() >= 7 && path.substr(path.size() - 7) == "command";
      for (const auto& [name, value] : values) {
        EXPECT_EQ(registry_.Get(root, path, name), command ? SzValue(old) : value) << path;
      }
    }
  }
  // Without an earlier association there is no command key at all.
  ASSERT_TRUE(registry_.Store().DeleteKeyTree(kCr, "\\mra_auto_file"));
  // The first run stored "True"; any other value brings the question back, so that the second run
  // writes again.
  registry_.PutString(kLm, kSharedKeyPath, "MraFileAssociation", "False");
  Run(true, fs::path());
  // The key above the command is still created, so an empty path leaves out only the last step.
  EXPECT_TRUE(registry_.KeyExists(kCr, "\\mra_auto_file\\shell\\open"));
  EXPECT_FALSE(registry_.KeyExists(kCr, "\\mra_auto_file\\shell\\open\\command"));
}

#ifndef _WIN32
// The command holds the path's own bytes, whatever they are: no text conversion between
// the system's name of the program and the store.
TEST_F(AssociationTest, TheCommandKeepsTheBytesOfAPathThatIsNotUtf8) {
  // The bytes FF and FE occur in no valid UTF-8, so a conversion on the way would have to change
  // or reject them.
  const fs::path exe = "/opt/\xFF\xFE v\xF5 \xC0/vantora";
  const std::string command = "\"/opt/\xFF\xFE v\xF5 \xC0/vantora\" \"%1\"";
  EXPECT_EQ(AssociationCommand(exe), command);
  Run(true, exe);
  EXPECT_EQ(registry_.Get(kLm, "\\SOFTWARE\\classes\\mra_auto_file\\shell\\open\\command", ""),
            SzValue(command));
  EXPECT_EQ(registry_.Get(kCr, "\\mra_auto_file\\shell\\open\\command", ""), SzValue(command));
  // Looks at the raw file as well, since a conversion made on writing and undone on reading would
  // not show through Get. In the file the quotes inside the value are escaped with backslashes.
  EXPECT_NE(test::ReadFileBytes(registry_.RootFile(kCr))
                .find("@=\"\\\"/opt/\xFF\xFE v\xF5 \xC0/vantora\\\" \\\"%1\\\"\"\n"),
            std::string::npos);
}

TEST_F(AssociationTest, ReadOnlyLocalMachineStillWritesTheClassesRoot) {
  registry_.PutString(kLm, "\\SOFTWARE\\Other", "x", "y");
  const fs::path lm_file = registry_.RootFile(kLm);
  const std::string before = test::ReadFileBytes(lm_file);
  // Takes away the right to write but not to read. The test needs an ordinary user, because root
  // is not bound by these bits.
  fs::permissions(lm_file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Run(true);
  EXPECT_EQ(questions_.size(), 1u);  // the flag could be neither read nor stored
  fs::permissions(lm_file, fs::perms::owner_all);
  EXPECT_EQ(test::ReadFileBytes(lm_file), before);
  RegistryDump cr = AssociationDump("");
  cr[""] = {};
  EXPECT_EQ(registry_.Dump(kCr), cr);
}
#endif

// A store that writes nothing: it logs every open and write, and refuses those it is told.
class ScriptedStore : public RegistryStore {
 public:
  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path,
                                       bool create) override {
    // Root name and path are joined with nothing between them, so the path must bring its leading
    // backslash. The refuse sets have to use the same spelling, as in HKEY_CLASSES_ROOT\.mra.
    const std::string key = std::string(RegistryRootName(root)) + std::string(path);
    // An open without create is always refused. The flag therefore never reads as set, and each
    // run on this store asks again.
    const bool refused = !create || refuse_open.count(key) != 0;
    // Logged before the return, so that refused attempts appear in the order as well.
    log.push_back((create ? "create " : "open ") + key + (refused ? " -> refused" : ""));
    if (refused) return nullptr;
    return std::make_unique<Key>(*this, key);
  }
  bool DeleteKeyTree(RegistryRoot, std::string_view) override { return false; }

  std::vector<std::string> log;
  std::set<std::string> refuse_open;
  // Keys listed here can still be created; only writing a value to them fails.
  std::set<std::string> refuse_write;

 private:
  class Key : public RegistryKey {
   public:
    Key(ScriptedStore& store, std::string key) : store_(store), key_(std::move(key)) {}
    ReadStatus ReadValue(std::string_view, RegistryValue&) override { return ReadStatus::Failed; }
    bool WriteValue(std::string_view name, const RegistryValue& value) override {
      const bool refused = store_.refuse_write.count(key_) != 0;
      // String data ends in a null character, which is cut off for the log: "True" is held as five
      // bytes and logged as four. Other types appear as "?".
      std::string text = value.type == kRegSz ? value.data.substr(0, value.data.size() - 1) : "?";
      store_.log.push_back("set " + key_ + " " + (name.empty() ? "@" : std::string(name)) + "=" +
                           text + (refused ? " -> refused" : ""));
      return !refused;
    }
    bool ValueNames(std::vector<std::string>&) override { return false; }
    bool SubKeyNames(std::vector<std::string>&) override { return false; }

   private:
    // A plain reference, so a key must not outlive the store that made it.
    ScriptedStore& store_;
    std::string key_;
  };
};

// The log of an offer answered with yes and nothing refused: three lines for the flag, then nine
// for each root, 21 in all. Local machine comes first. Tests that expect a refusal edit their own
// copy.
std::vector<std::string> FullLog() {
  const std::string lm = "HKEY_LOCAL_MACHINE\\SOFTWARE\\classes";
  const std::string cr = "HKEY_CLASSES_ROOT";
  std::vector<std::string> log = {
      "open HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX -> refused",
      "create HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX",
      "set HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX MraFileAssociation=True",
  };
  for (const std::string& root : {lm, cr}) {
    log.push_back("create " + root + "\\mra_auto_file");
    log.push_back("set " + root + "\\mra_auto_file @=Menet Regisztralo Adat fajl");
    log.push_back("create " + root + "\\.mra");
    log.push_back("set " + root + "\\.mra @=mra_auto_file");
    log.push_back("create " + root + "\\mra_auto_file\\shell");
    log.push_back("create " + root + "\\mra_auto_file\\shell\\open");
    log.push_back("set " + root + "\\mra_auto_file\\shell\\open @=");
    log.push_back("create " + root + "\\mra_auto_file\\shell\\open\\command");
    log.push_back("set " + root + "\\mra_auto_file\\shell\\open\\command @=" + kCommand);
  }
  return log;
}

class AssociationOrderTest : public AssociationTest {
 protected:
  // The base fixture is built first, with its temporary registry; from here on the offer uses
  // store_ instead, and the tests look at the log.
  AssociationOrderTest() { SetRegistryStore(&store_); }
  // This body runs before store_ is destroyed, so the global setting is not left pointing at a
  // dead object.
  ~AssociationOrderTest() override { SetRegistryStore(nullptr); }

  ScriptedStore store_;
};

TEST_F(AssociationOrderTest, TheTenKeysInTheirOrderWithTheRootChangingAfterTheFifth) {
  Run(true);
  EXPECT_EQ(store_.log, FullLog());
}

TEST_F(AssociationOrderTest, AKeyThatCannotBeOpenedIsLeftOut) {
  store_.refuse_open = {
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\classes\\.mra",
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\classes\\mra_auto_file\\shell\\open\\command",
      "HKEY_CLASSES_ROOT\\mra_auto_file"};
  Run(true);
  auto expected = FullLog();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    for (const auto& refused : store_.refuse_open) {
      // The whole line must match, so keys below a refused one stay expected: without
      // mra_auto_file, its shell key is still tried.
      if (expected[i] == "create " + refused) {
        expected[i] += " -> refused";
        // The line after a refused create is the value of that key, which cannot be written
        // without it. This works only for keys that have a value; after shell comes the create
        // line of open, which would be erased by mistake.
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(i) + 1);  // its value
      }
    }
  }
  EXPECT_EQ(store_.log, expected);
}

TEST_F(AssociationOrderTest, AValueThatCannotBeWrittenEndsTheKeys) {
  store_.refuse_write = {"HKEY_LOCAL_MACHINE\\SOFTWARE\\classes\\mra_auto_file\\shell\\open"};
  Run(true);
  auto expected = FullLog();
  const auto stop =
      std::find(expected.begin(), expected.end(),
                "set HKEY_LOCAL_MACHINE\\SOFTWARE\\classes\\mra_auto_file\\shell\\open @=");
  ASSERT_NE(stop, expected.end());
  *stop += " -> refused";
  // A failed write ends the whole run, the classes root included, while a failed open skips one
  // key. Of the 21 lines the first ten remain.
  expected.erase(stop + 1, expected.end());
  EXPECT_EQ(store_.log, expected);
}

// The command reaches the store as file names are spelled (NameBytes: the path's own
// bytes on Linux, UTF-8 on Windows), never through Windows-1250 or the ANSI code page.
TEST_F(AssociationOrderTest, TheCommandReachesTheStoreAsTheSystemSpellsThePath) {
  const std::pair<fs::path, std::string> cases[] = {
#ifdef _WIN32
      {L"C:\\Gy\u0151r\\VANTORA.exe", "\"C:\\Gy\xC5\x91r\\VANTORA.exe\" \"%1\""},
      {L"C:\\\u4E2D\\VANTORA.exe", "\"C:\\\xE4\xB8\xAD\\VANTORA.exe\" \"%1\""},
#else
      {"/opt/Gy\xC5\x91r/vantora", "\"/opt/Gy\xC5\x91r/vantora\" \"%1\""},
      {"/opt/\xFF\xFE v\xF5/vantora", "\"/opt/\xFF\xFE v\xF5/vantora\" \"%1\""},
#endif
  };
  for (const auto& [exe, command] : cases) {
    // Only the log needs clearing between cases, since the flag is not kept by this store.
    store_.log.clear();
    Run(true, exe);
    auto expected = FullLog();
    for (auto& line : expected) {
      // The command occurs once for each root, at the end of its line; lines without it are left
      // as they are.
      const auto at = line.find(kCommand);
      if (at != std::string::npos) line.replace(at, kCommand.size(), command);
    }
    EXPECT_EQ(store_.log, expected);
  }
}

TEST_F(AssociationOrderTest, AFlagThatCannotBeStoredIsNoReasonNotToAsk) {
  // Refusing the key also rules out writing the flag, so the log has no set line. The answer is
  // no, so nothing follows the two refusals.
  store_.refuse_open = {"HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX"};
  Run(false);
  EXPECT_EQ(questions_.size(), 1u);
  const std::vector<std::string> expected = {
      "open HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX -> refused",
      "create HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX -> refused",
  };
  EXPECT_EQ(store_.log, expected);
}

}  // namespace
}  // namespace vantora
