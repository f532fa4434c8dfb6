#include "report/output_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace vantora::report {

namespace fs = std::filesystem;

namespace {

std::string Reason(int error) {
  return std::generic_category().message(error != 0 ? error : EIO);
}

}  // namespace

bool WriteOutputFile(const fs::path& name, std::string_view bytes, std::string& reason) {
#ifdef _WIN32
  std::FILE* f = _wfopen(name.c_str(), L"wb");
#else
  std::FILE* f = std::fopen(name.c_str(), "wb");
#endif
  if (!f) {
    reason = Reason(errno);
    return false;
  }
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const int write_error = errno;
  const bool closed = std::fclose(f) == 0;
  if (written && closed) return true;
  reason = Reason(written ? errno : write_error);
  return false;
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
