// The backgrounds as decoded, kept from one redraw to the next: every redraw
// reloads its background, and one stat tells whether the file is still the
// one decoded last. Shared by each toolkit's chart surface.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "chart/bitmap_file.h"
#include "text/file_name.h"

namespace vantora {

// A file's identity and state as one stat gives them: a file written, copied
// over or replaced since has another stamp.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;  // the status change (POSIX), the creation (Windows)

  bool operator==(const FileStamp&) const = default;
};

// Nullopt when the name does not stat.
std::optional<FileStamp> StampOf(const FileName& file);

// The crop of every background: Graph's size.
BitmapCrop ShownCrop();

class KeptBackgrounds {
 public:
  // The file's picture, read again only when its stamp has changed since it
  // was last read; null when it is gone or no readable bitmap.
  const Bitmap* File(const FileName& file);
  // The same with its pixels decoded on first use: the reading settles
  // whether the file is a readable bitmap.
  BitmapReading* FileLater(const FileName& file);
  // The built-in picture named `id`, decoded by `decode` the first time.
  const Bitmap* Resource(const std::string& id,
                         const std::function<std::optional<Bitmap>()>& decode);
  // The background that loaded last; null before any has.
  const Bitmap* Last();
  // Counts the pictures read: a picture returned before is unchanged while
  // the count is.
  std::uint64_t Decodes() const { return decodes_; }

 private:
  enum class Kept : std::uint8_t { None, File, Resource };

  FileName file_;
  std::optional<FileStamp> file_stamp_;        // of the last reading, whatever came of it
  bool file_readable_ = false;                 // what came of it
  std::optional<BitmapReading> file_reading_;  // the last good reading
  std::string resource_id_;
  std::string failed_resource_id_;
  std::optional<Bitmap> resource_;
  Kept last_ = Kept::None;
  std::uint64_t decodes_ = 0;
};

}  // namespace vantora
