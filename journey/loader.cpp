#include "journey/loader.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "journey/file_names.h"
#include "text/text.h"

namespace vantora {

namespace {

// The mode a replaced dump passes on to the new file.
using Mode = int;

// Whether a dump may take the place of what stands under the name: nothing, a
// link (replaced, never written through), or a regular file this user may
// write, as the file a text-mode open would have written. A directory, a pipe
// or a device is no dump file.

#ifdef _WIN32

// The C runtime's own calls here: std::filesystem's operations would bring the
// library's file streams and directory walks into the Windows programs.
// Windows has no links to keep apart from their targets and no owner besides
// the read-only flag, so stat says all that is asked.
// A file this user may write has no mode but the one the new file is made with, so none
// is passed on: that would be two more calls for nothing.
bool MayReplace(const FileName& name, std::optional<Mode>&) {
  struct _stat64 st {};
  if (_wstat64(name.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  if ((st.st_mode & _S_IFMT) != _S_IFREG) return false;
  return (st.st_mode & _S_IWRITE) != 0;
}

void SetMode(const FileName& name, Mode mode) {
  _wchmod(name.c_str(), mode);
}

bool RemoveFile(const FileName& name) {
  return _wremove(name.c_str()) == 0;
}

bool ReplaceFile(const FileName& from, const FileName& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

#else

bool MayReplace(const FileName& name, std::optional<Mode>& mode) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  if (S_ISLNK(st.st_mode)) return true;
  if (!S_ISREG(st.st_mode)) return false;
  mode = static_cast<Mode>(st.st_mode & 07777);
  return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0;
}

void SetMode(const FileName& name, Mode mode) {
  ::chmod(name.c_str(), static_cast<mode_t>(mode));
}

bool RemoveFile(const FileName& name) {
  return ::unlink(name.c_str()) == 0;
}

bool ReplaceFile(const FileName& from, const FileName& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

#endif

// Makes a new file of this process's own beside `name`; -1 when none can be made.
int CreateTemporary(const FileName& name, FileName& temp) {
#ifdef _WIN32
  const int pid = _getpid();
#else
  const int pid = static_cast<int>(::getpid());
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The platform's own characters throughout: a path made from a narrow
    // text on Windows would go through the locale.
    FileName::string_type file = NamePath(".").native();
    file += name.filename().native();
    file += NamePath("." + std::to_string(pid) + "." + std::to_string(attempt) + ".tmp").native();
    temp = name;
    temp.replace_filename(file);
#ifdef _WIN32
    const int fd =
        _wopen(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
#endif
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
#ifdef _WIN32
    const int n = _write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
#else
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
#endif
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The image with a 0x0D before every 0x0A, written in a few large blocks: the
// stretches between line feeds are found with memchr and copied whole.
bool WriteWithCrLf(int fd, const Image& image) {
  char block[32768];
  std::size_t used = 0;
  const auto flush = [&] {
    const bool ok = WriteAll(fd, std::string_view(block, used));
    used = 0;
    return ok;
  };
  const std::uint8_t* from = image.data();
  const std::uint8_t* const end = from + kImageSize;
  while (from < end) {
    const auto* lf = static_cast<const std::uint8_t*>(
        std::memchr(from, 0x0A, static_cast<std::size_t>(end - from)));
    const std::uint8_t* const upto = lf != nullptr ? lf : end;
    while (from < upto) {
      const std::size_t n =
          std::min<std::size_t>(static_cast<std::size_t>(upto - from), sizeof block - used);
      std::memcpy(block + used, from, n);
      used += n;
      from += n;
      if (used == sizeof block && !flush()) return false;
    }
    if (lf == nullptr) break;
    if (used + 2 > sizeof block && !flush()) return false;
    block[used++] = '\r';
    block[used++] = '\n';
    from = lf + 1;
  }
  return used == 0 || flush();
}

bool Close(int fd) {
#ifdef _WIN32
  return _close(fd) == 0;
#else
  return ::close(fd) == 0;
#endif
}

}  // namespace

#ifndef _WIN32
namespace {

// Reads of at most the image's size straight from the descriptor, which is closed after:
// nothing past the first kImageSize bytes is read. A read error ends it like the end of
// the file.
ReadOutcome ReadDescriptor(int fd, Image& staging) {
  std::size_t n = 0;
  while (n < kImageSize) {
    const ssize_t got = ::read(fd, staging.data() + n, kImageSize - n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    n += static_cast<std::size_t>(got);
  }
  std::fill(staging.begin() + static_cast<std::ptrdiff_t>(n), staging.end(), rcFill);
  return ::close(fd) == 0 ? ReadOutcome::Ok : ReadOutcome::CloseFailed;
}

}  // namespace
#endif

ReadOutcome ReadDataFile(const FileName& name, Image& staging) {
#ifndef _WIN32
  const int fd = OpenRegularDescriptor(name);
  if (fd < 0) return ReadOutcome::OpenFailed;
  return ReadDescriptor(fd, staging);
#else
  std::FILE* f = OpenRegularFile(name);
  if (!f) return ReadOutcome::OpenFailed;
  // One read of at most the image's size, unbuffered, so that nothing past the
  // first kImageSize bytes is read from the file. A read error ends it like the
  // end of the file; what the file did not fill, or a failed read may have left
  // in the buffer, is filler.
  std::setvbuf(f, nullptr, _IONBF, 0);
  const std::size_t n = std::fread(staging.data(), 1, kImageSize, f);
  std::fill(staging.begin() + static_cast<std::ptrdiff_t>(n), staging.end(), rcFill);
  return std::fclose(f) == 0 ? ReadOutcome::Ok : ReadOutcome::CloseFailed;
#endif
}

CheckedFile::~CheckedFile() {
  Close();
}

void CheckedFile::Close() {
#ifndef _WIN32
  if (fd_ >= 0) ::close(fd_);
#endif
  fd_ = -1;
}

#ifndef _WIN32
namespace {

std::array<std::int64_t, 7> IdentityOf(const struct stat& st) {
  return {
      static_cast<std::int64_t>(st.st_dev),         static_cast<std::int64_t>(st.st_ino),
      static_cast<std::int64_t>(st.st_uid),         static_cast<std::int64_t>(st.st_gid),
      static_cast<std::int64_t>(st.st_mode),        static_cast<std::int64_t>(st.st_ctim.tv_sec),
      static_cast<std::int64_t>(st.st_ctim.tv_nsec)};
}

}  // namespace
#endif

bool CheckedFile::Check(const FileName& name) {
  Close();
#ifndef _WIN32
  if (name.empty()) return false;
  struct stat st {};
  fd_ = OpenRegularDescriptor(name, st);
  if (fd_ < 0) return false;
  identity_ = IdentityOf(st);
  return true;
#else
  return FileExists(name);
#endif
}

ReadOutcome CheckedFile::Read(const FileName& name, Image& staging) {
#ifndef _WIN32
  // The file may have been removed, replaced or made unreadable since the check; while
  // it is held open its inode number cannot pass to another file, so the same device and
  // inode are the same file, and the rest says whether an open now would be refused.
  if (fd_ >= 0) {
    const int fd = fd_;
    fd_ = -1;
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && IdentityOf(st) == identity_) {
      return ReadDescriptor(fd, staging);
    }
    ::close(fd);
  }
#endif
  return ReadDataFile(name, staging);
}

MarkerScan FindEndMarker(const Image& staging) {
  // Each run of rcEnd bytes found by memchr; a run of length L >= 4 holds L - 3
  // overlapping markers.
  MarkerScan scan;
  const std::uint8_t* const data = staging.data();
  const std::uint8_t* const end = data + kImageSize;
  const std::uint8_t* at = data;
  while (at < end) {
    at = static_cast<const std::uint8_t*>(
        std::memchr(at, rcEnd, static_cast<std::size_t>(end - at)));
    if (at == nullptr) break;
    const std::uint8_t* run = at + 1;
    while (run < end && *run == rcEnd) ++run;
    if (run - at >= 4) {
      if (scan.count == 0) scan.first = static_cast<std::uint32_t>(at - data);
      scan.count += static_cast<std::uint32_t>(run - at - 3);
    }
    at = run;
  }
  return scan;
}

void Rotate(const Image& staging, std::uint32_t m, Image& image) {
  m %= kImageSize;
  std::memcpy(image.data(), staging.data() + m, kImageSize - m);
  std::memcpy(image.data() + (kImageSize - m), staging.data(), m);
}

DumpOutcome WriteDump(const FileName& name, const Image& image) {
  std::optional<Mode> mode;
  if (!MayReplace(name, mode)) return DumpOutcome::OpenFailed;
  // A new file beside the old one, renamed over it: the old dump stays whole
  // until the new one is complete, and a link or a second name of a file under
  // "torold" is replaced instead of written through.
  FileName temp;
  const int fd = CreateTemporary(name, temp);
  if (fd < 0) return DumpOutcome::OpenFailed;
  const bool written = WriteWithCrLf(fd, image);
  const bool closed = Close(fd);
  if (!written || !closed) {
    RemoveFile(temp);
    return DumpOutcome::CloseFailed;
  }
  if (mode) SetMode(temp, *mode);
  if (!ReplaceFile(temp, name)) {
    RemoveFile(temp);
    return DumpOutcome::OpenFailed;
  }
  return DumpOutcome::Ok;
}

}  // namespace vantora
