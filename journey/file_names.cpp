/*
 * Opens files only when they are regular ones, and splits paths into drive, folder, name and
 * extension. Both open paths ask the opened file itself what it is, and existence is tested by
 * such an open. The Get functions run SplitPath, copy its views into one static set of buffers and
 * return a pointer there, so a result must be used or copied before the next call, and calls from
 * two threads would overwrite each other.
 */
#include "journey/file_names.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <sys/stat.h>
#include <sys/types.h>

#include "text/bounded_copy.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vantora {

std::FILE* OpenRegularFile(const FileName& name) {
#ifdef _WIN32
  // Asked first, so that a device name is never opened at all. The C
  // runtime's stat, not std::filesystem's: that one would bring the library's
  // file streams and directory walks into the Windows programs.
  struct _stat64 st {};
  if (_wstat64(name.c_str(), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return nullptr;
  std::FILE* f = _wfopen(name.c_str(), L"rb");
  if (!f) return nullptr;
  // The name may have come to mean something else since the first question, so the open file is
  // asked again.
  if (_fstat64(_fileno(f), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    std::fclose(f);
    return nullptr;
  }
  return f;
#else
  const int fd = OpenRegularDescriptor(name);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  // fdopen takes over the descriptor only when it succeeds; after a failure it still has to be
  // closed here.
  if (!f) ::close(fd);
  return f;
#endif
}

#ifndef _WIN32
int OpenRegularDescriptor(const FileName& name) {
  struct stat st {};
  return OpenRegularDescriptor(name, st);
}

int OpenRegularDescriptor(const FileName& name, struct stat& st) {
  // O_NONBLOCK: opening a pipe must not wait for a writer.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}
#endif

bool FileExists(const FileName& name) {
  if (name.empty()) return false;
#ifdef _WIN32
  std::FILE* f = OpenRegularFile(name);
  return f != nullptr && std::fclose(f) == 0;
#else
  const int fd = OpenRegularDescriptor(name);
  return fd >= 0 && ::close(fd) == 0;
#endif
}

void LowerAscii(char* text) {
  for (; *text; ++text) {
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text + 0x20);
  }
}

// The parts are views into the caller's text and live no longer than it. "C:\trips\a.b.mra" gives
// "C:", "\trips\", "a.b" and ".mra"; joined in that order they are the path again.
PathParts SplitPath(std::string_view path) {
  PathParts parts;
  if (path.size() >= 2 && path[1] == ':') {
    parts.drive = path.substr(0, 2);
    path.remove_prefix(2);
  }
  const auto sep = path.find_last_of("\\/");
  if (sep != std::string_view::npos) {
    parts.dir = path.substr(0, sep + 1);
    path.remove_prefix(sep + 1);
  }
  // Searched only after the folder is cut off, so a dot in a folder's name starts no extension. A
  // name such as ".mra" is all extension, with an empty name.
  const auto dot = path.rfind('.');
  if (dot != std::string_view::npos) {
    parts.ext = path.substr(dot);
    path = path.substr(0, dot);
  }
  parts.name = path;
  return parts;
}

namespace {

struct Buffers {
  std::array<char, 3> drive;
  std::array<char, 256> dir;
  std::array<char, 256> name;
  std::array<char, 256> ext;
  std::array<char, 260> joined;
};
Buffers buffers;

template <std::size_t N>
void Copy(std::array<char, N>& out, std::initializer_list<std::string_view> parts) {
  std::size_t n = 0;
  out[0] = '\0';
  // Each part goes in where the one before it ended.
  for (const auto part : parts) n = CopyBounded(out, part, n);
}

// Splits into the shared buffers; the results are the buffers' contents.
void Split(std::string_view path) {
  const PathParts p = SplitPath(path);
  Copy(buffers.drive, {p.drive});
  Copy(buffers.dir, {p.dir});
  Copy(buffers.name, {p.name});
  Copy(buffers.ext, {p.ext});
}

}  // namespace

const char* GetDrive(std::string_view path) {
  Split(path);
  return buffers.drive.data();
}

const char* GetDir(std::string_view path) {
  Split(path);
  return buffers.dir.data();
}

const char* GetDriveDir(std::string_view path) {
  Split(path);
  Copy(buffers.joined, {buffers.drive.data(), buffers.dir.data()});
  return buffers.joined.data();
}

const char* GetName(std::string_view path) {
  Split(path);
  return buffers.name.data();
}

const char* GetExt(std::string_view path) {
  Split(path);
  LowerAscii(buffers.ext.data());
  return buffers.ext.data();
}

const char* GetNameExt(std::string_view path) {
  Split(path);
  Copy(buffers.joined, {buffers.name.data(), buffers.ext.data()});
  return buffers.joined.data();
}

const char* GetPathNoExt(std::string_view path) {
  Split(path);
  // Drive, folder and name can together exceed the 260 bytes of the joined buffer even when each
  // fitted its own; the end is then cut.
  Copy(buffers.joined, {buffers.drive.data(), buffers.dir.data(), buffers.name.data()});
  return buffers.joined.data();
}

}  // namespace vantora
