#include "settings/desktop_association.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

void MakeDefault() {
  RunTool({"xdg-mime", "default", "vantora.desktop", std::string(kMraMimeType)});
}

// The Exec value of a desktop entry's main group; empty when it has none.
std::string ExecValue(const std::string& entry) {
  bool main_group = false;
  std::size_t start = 0;
  while (start < entry.size()) {
    std::size_t end = entry.find('\n', start);
    if (end == std::string::npos) end = entry.size();
    const std::string_view line(entry.data() + start, end - start);
    if (line.starts_with('[')) {
      main_group = line == "[Desktop Entry]";
    } else if (main_group && line.starts_with("Exec=")) {
      return std::string(line.substr(5));
    }
    start = end + 1;
  }
  return {};
}

bool ReadFile(const fs::path& file, std::string& text) {
  std::FILE* stream = std::fopen(file.c_str(), "rb");
  if (stream == nullptr) return false;
  text.clear();
  char buffer[4096];
  // A desktop entry is small; a file far larger is not one.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) {
    text.append(buffer, got);
    if (text.size() > (1u << 20)) break;
  }
  std::fclose(stream);
  return true;
}

// An installed desktop entry of this program: the first applications/vantora.desktop
// along the data folders is the one the desktop uses, and it must start this executable.
bool InstalledEntryStarts(const fs::path& executable) {
  if (executable.empty()) return false;
  for (const fs::path& dir : XdgDataDirs()) {
    std::string entry;
    if (!ReadFile(dir / "applications" / "vantora.desktop", entry)) continue;
    const std::string program = DesktopExecProgramPath(ExecValue(entry));
    std::error_code ec;
    return !program.empty() && fs::equivalent(program, executable, ec) && !ec;
  }
  return false;
}

}  // namespace

std::vector<fs::path> XdgDataDirs() {
  const char* value = std::getenv("XDG_DATA_DIRS");
  const std::string_view dirs =
      value != nullptr && value[0] != '\0' ? value : "/usr/local/share/:/usr/share/";
  std::vector<fs::path> result;
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string_view::npos) end = dirs.size();
    const std::string_view dir = dirs.substr(start, end - start);
    if (dir.starts_with('/')) result.emplace_back(dir);
    start = end + 1;
  }
  return result;
}

std::string DesktopExecProgramPath(std::string_view exec_value) {
  // The value's own escapes first, then the quoting of the argument.
  std::string arg;
  for (std::size_t i = 0; i < exec_value.size(); ++i) {
    const char c = exec_value[i];
    if (c == '\\' && i + 1 < exec_value.size()) {
      const char next = exec_value[++i];
      switch (next) {
        case 's':
          arg += ' ';
          break;
        case 'n':
          arg += '\n';
          break;
        case 't':
          arg += '\t';
          break;
        case 'r':
          arg += '\r';
          break;
        default:
          arg += next;
      }
    } else if (c == '%' && i + 1 < exec_value.size() && exec_value[i + 1] == '%') {
      arg += '%';
      ++i;
    } else {
      arg += c;
    }
  }
  std::string program;
  if (arg.starts_with('"')) {
    for (std::size_t i = 1; i < arg.size(); ++i) {
      if (arg[i] == '"') return program;
      if (arg[i] == '\\' && i + 1 < arg.size()) ++i;
      program += arg[i];
    }
    return {};  // no closing quote: not a valid entry
  }
  return arg.substr(0, arg.find_first_of(" \t"));
}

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
  if (InstalledEntryStarts(executable)) {
    MakeDefault();
    return;
  }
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
    MakeDefault();
  }
}

}  // namespace vantora
