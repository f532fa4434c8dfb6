#include "journey/loader.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vantora {

namespace {

// Opens a regular file only: a pipe or a device named like a recording would
// block the window or never end.
std::FILE* OpenRegular(const std::filesystem::path& name, bool write) {
#ifdef _WIN32
  std::FILE* f = _wfopen(name.c_str(), write ? L"wb" : L"rb");
  if (!f) return nullptr;
  struct _stat64 st {};
  if (_fstat64(_fileno(f), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    std::fclose(f);
    return nullptr;
  }
  return f;
#else
  const int flags = write ? (O_WRONLY | O_CREAT | O_TRUNC) : O_RDONLY;
  const int fd = ::open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, write ? "wb" : "rb");
  if (!f) ::close(fd);
  return f;
#endif
}

}  // namespace

ReadOutcome ReadDataFile(const std::filesystem::path& name, Image& staging) {
  std::FILE* f = OpenRegular(name, false);
  if (!f) return ReadOutcome::OpenFailed;
  staging.fill(rcFill);
  if (std::fread(staging.data(), 1, staging.size(), f) < staging.size()) {
    // A short file, or a read error, which ends the read like the end of the
    // file: the rest stays filler.
  }
  return std::fclose(f) == 0 ? ReadOutcome::Ok : ReadOutcome::CloseFailed;
}

MarkerScan FindEndMarker(const Image& staging) {
  MarkerScan scan;
  for (std::uint32_t p = 0; p + 3 < kImageSize; ++p) {
    if (staging[p] == rcEnd && staging[p + 1] == rcEnd && staging[p + 2] == rcEnd &&
        staging[p + 3] == rcEnd) {
      if (scan.count++ == 0) scan.first = p;
    }
  }
  return scan;
}

void Rotate(const Image& staging, std::uint32_t m, Image& image) {
  for (std::uint32_t i = 0; i < kImageSize; ++i) image[i] = staging[(m + i) % kImageSize];
}

DumpOutcome WriteDump(const std::filesystem::path& name, const Image& image) {
  std::FILE* f = OpenRegular(name, true);
  if (!f) return DumpOutcome::OpenFailed;
  // The runs between line feeds in blocks, each line feed with its 0x0D.
  const std::uint8_t* from = image.data();
  const std::uint8_t* const end = image.data() + image.size();
  while (from < end) {
    const auto* lf = static_cast<const std::uint8_t*>(
        std::memchr(from, 0x0A, static_cast<std::size_t>(end - from)));
    const std::uint8_t* const upto = lf != nullptr ? lf : end;
    std::fwrite(from, 1, static_cast<std::size_t>(upto - from), f);
    if (lf == nullptr) break;
    std::fwrite("\r\n", 1, 2, f);
    from = lf + 1;
  }
  // A failed write shows at the close: the error flag or the last flush.
  const bool write_error = std::ferror(f) != 0;
  const bool closed = std::fclose(f) == 0;
  return closed && !write_error ? DumpOutcome::Ok : DumpOutcome::CloseFailed;
}

}  // namespace vantora
