#include "report/output_file.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it builds on.
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#endif

namespace vantora::report {

// The Windows part works on the program's own file names; the POSIX part on
// the library's paths, whose file operations it uses.
#ifdef _WIN32
using Name = FileName;
#else
namespace fs = std::filesystem;
using Name = fs::path;
#endif

namespace {

std::string Reason(int error) {
  return std::generic_category().message(error != 0 ? error : EIO);
}

bool WriteAll(std::FILE* f, std::string_view bytes, std::string& reason) {
  errno = 0;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
  const int write_error = errno;
  const bool closed = std::fclose(f) == 0;
  if (written && closed) return true;
  reason = Reason(written ? errno : write_error);
  return false;
}

// What stands under a name.
enum class Kind { kNone, kRegular, kDirectory, kOther };

#ifdef _WIN32

// The Win32 and C runtime calls themselves: std::filesystem's operations would
// bring the library's file streams and directory walks into the program.

// The name made absolute and normal; empty when it cannot be.
Name FullName(const Name& name) {
  const DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return {};
  full.resize(length);
  return Name(std::move(full));
}

// Windows follows no links of its own here: the full name is the file's.
Name Target(const Name& name) {
  Name target = FullName(name);
  return target.empty() ? name : target;
}

Kind KindOf(const Name& name) {
  struct _stat64 st {};
  if (_wstat64(name.c_str(), &st) != 0) return Kind::kNone;
  switch (st.st_mode & _S_IFMT) {
    case _S_IFREG:
      return Kind::kRegular;
    case _S_IFDIR:
      return Kind::kDirectory;
    default:
      return Kind::kOther;
  }
}

// The volume and index that name one file; false when the name opens as none.
bool FileId(const Name& name, BY_HANDLE_FILE_INFORMATION& id) {
  // Backup semantics: a directory opens too.
  const HANDLE h =
      CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool got = GetFileInformationByHandle(h, &id) != 0;
  CloseHandle(h);
  return got;
}

// Whether two existing names are one file; nullopt when either cannot be asked.
std::optional<bool> SameExistingFile(const Name& a, const Name& b) {
  BY_HANDLE_FILE_INFORMATION id_a{}, id_b{};
  if (!FileId(a, id_a) || !FileId(b, id_b)) return std::nullopt;
  return id_a.dwVolumeSerialNumber == id_b.dwVolumeSerialNumber &&
         id_a.nFileIndexHigh == id_b.nFileIndexHigh && id_a.nFileIndexLow == id_b.nFileIndexLow;
}

// GetFullPathNameW has already resolved "." and ".." and made every
// separator a backslash.
Name Normal(const Name& name) {
  return FullName(name);
}

bool WriteReplacing(const Name& target, std::string_view bytes, std::string& reason) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    Name temp = target;
    temp += L"." + std::to_wstring(random()) + L".tmp";
    // "x": never an existing file, so two runs cannot share a temporary.
    std::FILE* f = _wfopen(temp.c_str(), L"wbx");
    if (!f) {
      if (errno == EEXIST) continue;
      reason = Reason(errno);
      return false;
    }
    if (!WriteAll(f, bytes, reason)) {
      _wremove(temp.c_str());
      return false;
    }
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      reason = std::system_category().message(static_cast<int>(GetLastError()));
      _wremove(temp.c_str());
      return false;
    }
    return true;
  }
  reason = Reason(EEXIST);
  return false;
}

#else

// What the name stands for: the file at the end of its links, so that a link keeps
// pointing where it did.
fs::path Target(const fs::path& name) {
  std::error_code ec;
  fs::path target = fs::weakly_canonical(name, ec);
  return ec || target.empty() ? name : target;
}

Kind KindOf(const fs::path& name) {
  std::error_code ec;
  const fs::file_status status = fs::status(name, ec);
  if (!fs::exists(status)) return Kind::kNone;
  if (fs::is_regular_file(status)) return Kind::kRegular;
  if (fs::is_directory(status)) return Kind::kDirectory;
  return Kind::kOther;
}

std::optional<bool> SameExistingFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  if (ec) return std::nullopt;
  return same;
}

// Empty when the name cannot be made absolute.
fs::path Normal(const fs::path& name) {
  std::error_code ec;
  const fs::path full = fs::absolute(name, ec);
  return ec ? fs::path() : full.lexically_normal();
}

bool WriteReplacing(const fs::path& target, std::string_view bytes, std::string& reason) {
  std::string temp =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    reason = Reason(errno);
    return false;
  }
  // The mode a new file gets, or the one the replaced file had.
  struct stat old {};
  mode_t mode = 0;
  if (stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    mode = umask(0);
    umask(mode);
    mode = 0666 & ~mode;
  }
  fchmod(fd, mode);
  std::FILE* f = fdopen(fd, "wb");
  if (!f) {
    reason = Reason(errno);
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  // Synced before the rename: a disk that fills up later must not empty the file.
  if (!WriteAll(f, bytes, reason)) {
    unlink(temp.c_str());
    return false;
  }
  const int sync_fd = open(temp.c_str(), O_RDONLY);
  const bool synced = sync_fd >= 0 && fsync(sync_fd) == 0;
  const int sync_error = errno;
  if (sync_fd >= 0) close(sync_fd);
  if (!synced) {
    reason = Reason(sync_error);
    unlink(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    reason = Reason(errno);
    unlink(temp.c_str());
    return false;
  }
  return true;
}

#endif

}  // namespace

bool WriteOutputFile(const FileName& name, std::string_view bytes, std::string& reason) {
  const Name target = Target(Name(name.native()));
  const Kind kind = KindOf(target);
  // A device or a pipe is written in place: there is no file to replace.
  if (kind == Kind::kOther) {
#ifdef _WIN32
    std::FILE* f = _wfopen(target.c_str(), L"wb");
#else
    std::FILE* f = std::fopen(target.c_str(), "wb");
#endif
    if (!f) {
      reason = Reason(errno);
      return false;
    }
    return WriteAll(f, bytes, reason);
  }
  if (kind == Kind::kDirectory) {
    reason = Reason(EISDIR);
    return false;
  }
  return WriteReplacing(target, bytes, reason);
}

bool IsSameFile(const FileName& file_a, const FileName& file_b) {
  const Name a(file_a.native());
  const Name b(file_b.native());
  if (KindOf(a) != Kind::kNone && KindOf(b) != Kind::kNone) {
    if (const auto same = SameExistingFile(a, b)) return *same;
  }
  const Name full_a = Normal(a);
  const Name full_b = Normal(b);
  return !full_a.empty() && !full_b.empty() && full_a == full_b;
}

}  // namespace vantora::report
