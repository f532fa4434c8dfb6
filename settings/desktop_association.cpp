#include "settings/desktop_association.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "settings/atomic_file.h"
#include "settings/desktop_files.h"
#include "text/text.h"

extern char** environ;

namespace vantora {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kExecPlaceholder = "@VANTORA_EXEC@";

bool WriteFile(const fs::path& target, std::string_view text) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return false;
  // No lock here: a temp name of this process's own keeps two programs apart.
  fs::path temp = target;
  temp += ".tmp." + std::to_string(::getpid());
  return ReplaceFileAtomically(target, temp, text);
}

// Runs a tool found on PATH with its output thrown away and waits for it; a tool that is
// not installed is no failure worth telling anyone.
void RunTool(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

std::string DesktopEntry(const fs::path& executable) {
  std::string entry(kDesktopEntryTemplate);
  const std::string exec = DesktopExecProgram(executable.string());
  for (auto pos = entry.find(kExecPlaceholder); pos != std::string::npos;
       pos = entry.find(kExecPlaceholder, pos + exec.size())) {
    entry.replace(pos, kExecPlaceholder.size(), exec);
  }
  return entry;
}

}  // namespace

fs::path XdgDataHome() {
  // Relative values of the XDG variables are to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return xdg;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return fs::path(home) / ".local" / "share";
  }
  return {};
}

std::string DesktopExecProgram(std::string_view path) {
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string arg;
  if (path.find_first_of(kReserved) == std::string_view::npos) {
    arg = path;
  } else {
    arg = '"';
    for (const char c : path) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') arg += '\\';
      arg += c;
    }
    arg += '"';
  }
  // The value's own escapes come on top of the quoting, and % starts a field code.
  std::string value;
  for (const char c : arg) {
    switch (c) {
      case '%':
        value += "%%";
        break;
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      default:
        value += c;
    }
  }
  return value;
}

void RegisterDesktopAssociation(const fs::path& executable) {
  const fs::path data = XdgDataHome();
  if (data.empty()) return;
  const bool mime = WriteFile(data / "mime" / "packages" / "vantora.xml", kMimePackage);
  // A desktop entry is UTF-8 text: a path that is not cannot be named in it, and an entry
  // that names no program would replace one that works.
  const bool desktop =
      !executable.empty() && IsUtf8(executable.native()) &&
      WriteFile(data / "applications" / "vantora.desktop", DesktopEntry(executable));
  WriteFile(data / "icons" / "hicolor" / "scalable" / "apps" / "vantora.svg", kIconSvg);
  if (mime) RunTool({"update-mime-database", (data / "mime").string()});
  if (desktop) {
    RunTool({"update-desktop-database", (data / "applications").string()});
    RunTool({"xdg-mime", "default", "vantora.desktop", std::string(kMraMimeType)});
  }
}

}  // namespace vantora
