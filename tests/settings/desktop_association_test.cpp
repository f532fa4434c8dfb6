// The freedesktop side of the association: files under XDG_DATA_HOME and the tools.
#include "settings/desktop_association.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "settings/association.h"
#include "temp_registry.h"

// RunAndWait passes this to posix_spawn, so a started tool runs with the environment as it stands
// at that moment, including what a ScopedEnv has set.
extern char** environ;

namespace vantora {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::RecordingSink;
using test::ScopedEnv;
using test::WriteFileBytes;

const fs::path kResDesktop = VANTORA_RES_DESKTOP_DIR;
// It has no character that needs quoting or escaping in an entry, so the expected Exec line can be
// made by plain text replacement.
const fs::path kExe = "/opt/vantora/bin/vantora";

// Looks in fixed folders rather than on the PATH, because the tests replace the PATH. An empty
// path means the tool is not installed, and callers skip their check on it.
fs::path FindTool(std::string_view name) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    const fs::path p = fs::path(dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

// argv must hold at least the program, as a full path: posix_spawn does not search the PATH. Gives
// the exit code, or -1 if the program could not be started or did not exit by itself.
int RunAndWait(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // posix_spawn wants char* but leaves the strings alone; they belong to argv, which outlives the
  // call.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns the error number itself and does not set a result of -1, hence the
  // comparison with 0.
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DesktopAssociationTest : public ::testing::Test {
 protected:
  // Tools absent from the PATH, a refused question or a path the entry cannot hold must all pass
  // without a message.
  void TearDown() override { EXPECT_TRUE(sink_.messages.empty()); }

  fs::path Data() const { return registry_.Folder() / "data"; }
  // Holds no tools until LoggingTools fills it, so a PATH of this folder alone means that no tool
  // can be found.
  fs::path Bin() const { return registry_.Folder() / "bin"; }

  // Answers the program's question with `answer` and gives `exe` as its own path. The changed PATH
  // lasts for this call, so log and file checks afterwards run with the usual one.
  void RunWithPath(const std::string& path, bool answer = true, const fs::path& exe = kExe) {
    fs::create_directories(Bin());
    const ScopedEnv env("PATH", path);
    CreateTarsitas([answer](std::string_view, std::string_view) { return answer; }, exe);
  }

  // Tools on the PATH that log how they were called, one line each.
  fs::path LoggingTools() {
    fs::create_directories(Bin());
    const fs::path log = registry_.Folder() / "tools.log";
    for (const char* tool : {"update-mime-database", "update-desktop-database", "xdg-mime"}) {
      const fs::path script = Bin() / tool;
      // basename cuts the folder off the script's own name, and >> appends, so the log keeps the
      // order of the calls. The quotes around the log's path allow blanks in it.
      WriteFileBytes(script,
                     "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> '" + log.string() + "'\n");
      // Without the execute bit the scripts could not be started as programs.
      fs::permissions(script, fs::perms::owner_all);
    }
    return log;
  }

  // The system's data folders, where an installation puts its desktop entry.
  fs::path System(int n) const { return registry_.Folder() / ("system" + std::to_string(n)); }

  test::TempRegistry registry_;
  // Declared after registry_ because System() reads it: members are initialized in the order of
  // their declaration. The first folder listed has precedence.
  const ScopedEnv data_dirs_{"XDG_DATA_DIRS", System(1).string() + ":" + System(2).string()};
  RecordingSink sink_;
};

// The PATH holds no tools here, so the three files must be written without any of them.
TEST_F(DesktopAssociationTest, YesWritesTheMimePackageDesktopEntryAndIcon) {
  RunWithPath(Bin().string());
  std::string entry = ReadFileBytes(kResDesktop / "vantora.desktop.in");
  const auto placeholder = entry.find("@VANTORA_EXEC@");
  ASSERT_NE(placeholder, std::string::npos);
  // 14 is the length of "@VANTORA_EXEC@". The rest of the template must reach the user's folder
  // unchanged.
  entry.replace(placeholder, 14, kExe.string());
  EXPECT_EQ(ReadFileBytes(Data() / "applications" / "vantora.desktop"), entry);
  // The entry was just found equal to the written file, so searching it is enough. The leading
  // line break ties each key to the start of a line; "Exec=" inside a longer key would not match.
  for (const char* line :
       {"\nExec=/opt/vantora/bin/vantora %f\n", "\nMimeType=application/x-vantora-mra;\n",
        "\nTerminal=false\n", "\nType=Application\n", "\nIcon=vantora\n"}) {
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  }
  const std::string mime = ReadFileBytes(Data() / "mime" / "packages" / "vantora.xml");
  EXPECT_EQ(mime, ReadFileBytes(kResDesktop / "vantora.xml"));
  EXPECT_NE(mime.find("<mime-type type=\"application/x-vantora-mra\">"), std::string::npos);
  EXPECT_NE(mime.find("<glob pattern=\"*.mra\"/>"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(Data() / "icons" / "hicolor" / "scalable" / "apps" / "vantora.svg"),
            ReadFileBytes(kResDesktop / "vantora.svg"));
  std::vector<std::string> names;
  // The whole folder is compared. This relies on the empty Bin(): update-desktop-database would
  // add its mimeinfo.cache here.
  for (const auto& e : fs::directory_iterator(Data() / "applications")) {
    names.push_back(e.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"vantora.desktop"});  // no temp file left
}

TEST_F(DesktopAssociationTest, NoWritesNothing) {
  // Not even the data folder may be created after a "no".
  RunWithPath(Bin().string(), false);
  EXPECT_FALSE(fs::exists(Data()));
}

TEST_F(DesktopAssociationTest, TheToolsAreRunDirectlyWithTheirArguments) {
  const fs::path log = LoggingTools();
  // Bin() comes first so that the logging scripts win over installed tools; the system folders
  // must follow because the scripts call basename.
  RunWithPath(Bin().string() + ":/usr/bin:/bin");
  // Comparing the full log fixes the order as well as the arguments: the databases are updated
  // before the default is set, and no further call is made.
  EXPECT_EQ(ReadFileBytes(log), "update-mime-database " + (Data() / "mime").string() + "\n" +
                                    "update-desktop-database " +
                                    (Data() / "applications").string() + "\n" +
                                    "xdg-mime default vantora.desktop application/x-vantora-mra\n");
}

// A program that cannot name itself, or whose path a desktop entry (UTF-8 text) cannot
// hold, leaves an earlier entry and the type's default as they were; the type itself is
// still registered.
TEST_F(DesktopAssociationTest, APathTheEntryCannotHoldLeavesTheEarlierEntry) {
  const fs::path log = LoggingTools();
  const fs::path entry = Data() / "applications" / "vantora.desktop";
  // The empty path is the program that cannot name itself. The bytes FF, FE and F5 do not occur in
  // UTF-8, so the second path cannot be written as text.
  for (const fs::path& exe : {fs::path(), fs::path("/opt/\xFF\xFE v\xF5/vantora")}) {
    SCOPED_TRACE(exe.string());
    WriteFileBytes(entry, "[Desktop Entry]\nExec=/earlier/vantora %f\n");
    fs::remove(log);
    // Sets the flag back so that both rounds start from the same setting, whatever the run before
    // stored.
    registry_.PutString(RegistryRoot::LocalMachine, "\\SOFTWARE\\ORVEX", "MraFileAssociation",
                        "False");
    RunWithPath(Bin().string() + ":/usr/bin:/bin", true, exe);
    EXPECT_EQ(ReadFileBytes(entry), "[Desktop Entry]\nExec=/earlier/vantora %f\n");
    EXPECT_EQ(ReadFileBytes(Data() / "mime" / "packages" / "vantora.xml"),
              ReadFileBytes(kResDesktop / "vantora.xml"));
    // With no new entry there is nothing for update-desktop-database or xdg-mime to do, so neither
    // may appear.
    EXPECT_EQ(ReadFileBytes(log), "update-mime-database " + (Data() / "mime").string() + "\n");
  }
}

TEST_F(DesktopAssociationTest, TheRealToolsRegisterTheType) {
  const fs::path update_mime = FindTool("update-mime-database");
  if (update_mime.empty()) GTEST_SKIP() << "shared-mime-info is not installed";
  RunWithPath("/usr/bin:/bin");
  // update-mime-database generates globs2 from the packages. Its lines begin with a weight, so the
  // search starts at the type.
  const std::string globs = ReadFileBytes(Data() / "mime" / "globs2");
  EXPECT_NE(globs.find("application/x-vantora-mra:*.mra"), std::string::npos) << globs;
  if (!FindTool("update-desktop-database").empty()) {
    const std::string cache = ReadFileBytes(Data() / "applications" / "mimeinfo.cache");
    EXPECT_NE(cache.find("application/x-vantora-mra=vantora.desktop"), std::string::npos);
  }
  if (const fs::path validate = FindTool("desktop-file-validate"); !validate.empty()) {
    EXPECT_EQ(
        RunAndWait({validate.string(), (Data() / "applications" / "vantora.desktop").string()}), 0);
  }
  if (!FindTool("xdg-mime").empty()) {
    // xdg-mime records the default in the user's configuration folder, not in the data folder.
    const std::string apps = ReadFileBytes(registry_.Folder() / "config" / "mimeapps.list");
    EXPECT_NE(apps.find("application/x-vantora-mra=vantora.desktop"), std::string::npos) << apps;
  }
}

// An installed program (its entry among the system's, naming it directly or through a
// link) only becomes the type's default; anything else gets the user's own copies.
TEST_F(DesktopAssociationTest, AnInstalledEntryOfThisProgramIsOnlyMadeTheDefault) {
  const fs::path exe = registry_.Folder() / "lib" / "vantora";
  // The blank in "usr bin" makes DesktopExecProgram quote the path, so the link case tests reading
  // quotes as well as following links.
  const fs::path link = registry_.Folder() / "usr bin" / "vantora";
  const fs::path other = registry_.Folder() / "other" / "vantora";
  // Empty files will do, since the programs are compared as files and not run.
  for (const fs::path& program : {exe, other}) WriteFileBytes(program, "");
  fs::create_directories(link.parent_path());
  fs::create_symlink(exe, link);
  // The second Exec belongs to another group and must be passed over; the one in the main group
  // decides.
  auto entry = [](const fs::path& program) {
    return "[Desktop Entry]\nType=Application\nExec=" + DesktopExecProgram(program.string()) +
           " %f\n[Desktop Action New]\nExec=/elsewhere\n";
  };
  struct Case {
    const char* name;
    // An empty text means that the folder has no entry at all.
    std::string first, second;  // entries in the first and second system folder
    bool installed;
  };
  // The second folder counts when the first has no entry. In "the first entry is another's" the
  // second does name this program, but the first hides it, so the user's own copies are still
  // needed.
  const Case cases[] = {
      {"the program itself", "", entry(exe), true},
      {"through a link, in quotes", entry(link), "", true},
      {"no entry", "", "", false},
      {"another program", "", entry(other), false},
      {"the first entry is another's", entry(other), entry(exe), false},
      {"no Exec in the main group", "[Desktop Entry]\n[X]\nExec=" + exe.string() + "\n", "", false},
      {"a missing program", "", entry(registry_.Folder() / "gone"), false},
  };
  const fs::path log = LoggingTools();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whether this folder exists is the verdict of each case, so nothing may remain from the one
    // before.
    fs::remove_all(Data());
    fs::remove(log);
    for (int n : {1, 2}) {
      const std::string& text = n == 1 ? c.first : c.second;
      const fs::path file = System(n) / "applications" / "vantora.desktop";
      fs::remove(file);
      if (!text.empty()) WriteFileBytes(file, text);
    }
    registry_.PutString(RegistryRoot::LocalMachine, "\\SOFTWARE\\ORVEX", "MraFileAssociation",
                        "False");
    RunWithPath(Bin().string() + ":/usr/bin:/bin", true, exe);
    EXPECT_EQ(fs::exists(Data()), !c.installed);
    const std::string defaults = "xdg-mime default vantora.desktop application/x-vantora-mra\n";
    if (c.installed) {
      EXPECT_EQ(ReadFileBytes(log), defaults);
    } else {
      EXPECT_TRUE(fs::exists(Data() / "applications" / "vantora.desktop"));
      // Here the database updates come first in the log, so just its end is compared.
      EXPECT_TRUE(ReadFileBytes(log).ends_with(defaults));
    }
  }
}

TEST(DesktopExecProgram, QuotesAndEscapesAsTheDesktopEntryFormatWants) {
  // Two layers of escaping add up. For a$b the quoting puts one backslash before the $, and the
  // escaping of strings doubles it, giving two; the single backslash in a\b becomes two and then
  // four. A % is doubled but needs no quotes by itself.
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/vantora", "/usr/bin/vantora"},
      {"/opt/My Apps/vantora", "\"/opt/My Apps/vantora\""},
      {"/opt/a$b/vantora", "\"/opt/a\\\\$b/vantora\""},
      {"/opt/a\\b/vantora", "\"/opt/a\\\\\\\\b/vantora\""},
      {"/opt/\"q\"/vantora", "\"/opt/\\\\\"q\\\\\"/vantora\""},
      {"/opt/it's/vantora", "\"/opt/it's/vantora\""},
      {"/opt/100%/vantora", "/opt/100%%/vantora"},
      {"/opt/a b%/vantora", "\"/opt/a b%%/vantora\""},
      {"/opt/tab\there", "\"/opt/tab\\there\""},
  };
  for (const auto& [path, exec] : cases) {
    EXPECT_EQ(DesktopExecProgram(path), exec) << path;
    // The way back: the reader must undo both layers and stop before the " %f".
    EXPECT_EQ(DesktopExecProgramPath(std::string(exec) + " %f"), path) << exec;
  }
}

TEST(DesktopExecProgramPath, ReadsTheFirstWordOfOtherEntries) {
  // A bare name comes back as it is, arguments are cut off, and a quote that is not closed gives
  // an empty path.
  const std::pair<const char*, const char*> cases[] = {
      {"vantora", "vantora"},
      {"/usr/bin/vantora --new-window %F", "/usr/bin/vantora"},
      {"/opt/a\\sb/vantora %f", "/opt/a"},  // \s is a blank, which ends the word
      {"\"/opt/no end %f", ""},
      {"", ""},
  };
  for (const auto& [exec, path] : cases) EXPECT_EQ(DesktopExecProgramPath(exec), path) << exec;
}

TEST(XdgDataDirs, FollowsTheBaseDirectoryRules) {
  using Dirs = std::vector<fs::path>;
  // Relative folders are dropped, while order and a trailing slash are kept. An empty variable
  // counts like an unset one.
  const std::pair<std::optional<std::string>, Dirs> cases[] = {
      {"/a:relative:/b/", Dirs{"/a", "/b/"}},
      {"", Dirs{"/usr/local/share/", "/usr/share/"}},
      {std::nullopt, Dirs{"/usr/local/share/", "/usr/share/"}},
  };
  for (const auto& [value, expected] : cases) {
    const ScopedEnv dirs("XDG_DATA_DIRS", value);
    EXPECT_EQ(XdgDataDirs(), expected);
  }
}

TEST(DesktopExecProgram, AnEntryWithAQuotedPathIsValid) {
  const fs::path validate = FindTool("desktop-file-validate");
  if (validate.empty()) GTEST_SKIP() << "desktop-file-utils is not installed";
  test::TempRegistry registry;
  // This folder is not created, so no tool is found and the entry alone is tested.
  const ScopedEnv path("PATH", (registry.Folder() / "nobin").string());
  RecordingSink sink;
  CreateTarsitas([](std::string_view, std::string_view) { return true; },
                 "/opt/My Apps/$vantora's/vantora");
  const fs::path entry = registry.Folder() / "data" / "applications" / "vantora.desktop";
  EXPECT_EQ(RunAndWait({validate.string(), entry.string()}), 0);
  // The $ gets its two backslashes; the apostrophe stays bare within the double quotes.
  EXPECT_NE(ReadFileBytes(entry).find("\nExec=\"/opt/My Apps/\\\\$vantora's/vantora\" %f\n"),
            std::string::npos);
}

TEST(XdgDataHome, FollowsTheBaseDirectoryRules) {
  // A fixed HOME makes the fallback predictable. A relative or empty XDG_DATA_HOME must lead to it
  // just as an unset one does.
  const ScopedEnv home("HOME", "/home/user");
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {"/data", "/data"},
      {"relative", "/home/user/.local/share"},
      {"", "/home/user/.local/share"},
      {std::nullopt, "/home/user/.local/share"},
  };
  for (const auto& [value, expected] : cases) {
    const ScopedEnv data("XDG_DATA_HOME", value);
    EXPECT_EQ(XdgDataHome(), fs::path(expected));
  }
}

}  // namespace
}  // namespace vantora
