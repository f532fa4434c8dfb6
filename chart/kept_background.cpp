/*
 * Hands out decoded backgrounds and reads a source again only when it is not the one kept. A file
 * is matched by name and stamp, a built-in picture by its id. One of each is held, and last_ tells
 * which loaded last. The pointers returned lead into these members, so a later load of another
 * picture of the same kind changes what they point at.
 */
#include "chart/kept_background.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <utility>

#include "chart/chart_geometry.h"

namespace vantora {

#ifdef _WIN32
namespace {
std::int64_t Ticks(const FILETIME& t) {
  return static_cast<std::int64_t>((std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime);
}
}  // namespace

// No inode here; the times have 100 ns steps.
std::optional<FileStamp> StampOf(const FileName& file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  FileStamp s;
  s.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  s.modified_ns = Ticks(data.ftLastWriteTime) * 100;
  s.changed_ns = Ticks(data.ftCreationTime) * 100;
  return s;
}
#else
std::optional<FileStamp> StampOf(const FileName& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  FileStamp s;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.modified_ns = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
  s.changed_ns = std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
  return s;
}
#endif

BitmapCrop ShownCrop() {
  return {chart::kGraphWidth, chart::kGraphHeight};
}

const Bitmap* KeptBackgrounds::File(const FileName& file) {
  BitmapReading* reading = FileLater(file);
  return reading != nullptr ? &reading->Picture() : nullptr;
}

BitmapReading* KeptBackgrounds::FileLater(const FileName& file) {
  // Taken before the reading: if the file changes in between, the next call sees another stamp and
  // reads it again.
  const std::optional<FileStamp> stamp = StampOf(file);
  if (!stamp) return nullptr;
  if (file_stamp_ == stamp && file_.native() == file.native()) {
    if (!file_readable_) return nullptr;
    last_ = Kept::File;
    return &*file_reading_;
  }
  std::optional<BitmapReading> read = ReadBitmapFileLater(file, ShownCrop());
  // Name, stamp and outcome are stored even for a bad file, so it is not read again until its
  // stamp changes. file_reading_ and last_ keep the last good picture for Last.
  file_ = file;
  file_stamp_ = stamp;
  file_readable_ = read.has_value();
  if (!read) return nullptr;
  file_reading_ = std::move(read);
  ++decodes_;
  last_ = Kept::File;
  return &*file_reading_;
}

const Bitmap* KeptBackgrounds::Resource(const std::string& id,
                                        const std::function<std::optional<Bitmap>()>& decode) {
  if (!resource_ || resource_id_ != id) {
    // Only the latest failure is remembered: if A fails and then B, asking for A decodes again.
    if (id == failed_resource_id_) return nullptr;
    std::optional<Bitmap> decoded = decode();
    if (!decoded) {
      failed_resource_id_ = id;
      return nullptr;
    }
    resource_ = std::move(decoded);
    ++decodes_;
    resource_id_ = id;
  }
  // Set on a kept picture too, so going back from a file to the resource also changes what Last
  // returns.
  last_ = Kept::Resource;
  return &*resource_;
}

// Each Kept value is set only once its member is filled, so the dereferences need no check.
const Bitmap* KeptBackgrounds::Last() {
  switch (last_) {
    case Kept::File:
      return &file_reading_->Picture();
    case Kept::Resource:
      return &*resource_;
    case Kept::None:
      break;
  }
  return nullptr;
}

}  // namespace vantora
