#include "report/output_file.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantora::report {

namespace fs = std::filesystem;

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

// What the name stands for: the file at the end of its links, so that a link keeps
// pointing where it did.
fs::path Target(const fs::path& name) {
  std::error_code ec;
  fs::path target = fs::weakly_canonical(name, ec);
  return ec || target.empty() ? name : target;
}

#ifdef _WIN32

bool WriteReplacing(const fs::path& target, std::string_view bytes, std::string& reason) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path temp = target;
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

bool WriteOutputFile(const fs::path& name, std::string_view bytes, std::string& reason) {
  const fs::path target = Target(name);
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  // A device or a pipe is written in place: there is no file to replace.
  if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status)) {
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
  if (fs::is_directory(status)) {
    reason = Reason(EISDIR);
    return false;
  }
  return WriteReplacing(target, bytes, reason);
}

bool IsSameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) {
    const bool same = fs::equivalent(a, b, ec);
    if (!ec) return same;
  }
  std::error_code ec_a, ec_b;
  const fs::path full_a = fs::absolute(a, ec_a).lexically_normal();
  const fs::path full_b = fs::absolute(b, ec_b).lexically_normal();
  return !ec_a && !ec_b && full_a == full_b;
}

}  // namespace vantora::report
