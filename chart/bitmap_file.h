// Windows bitmaps read by the program itself, the same on every build: the
// chart background from "hatter.bmp" and the built-in "Bitmap1". Only the part
// that Graph shows is ever decoded, so that a huge file costs neither memory
// nor time, and a file whose pixels do not all exist is not a bitmap at all.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "text/file_name.h"

namespace vantora {

// A decoded picture: rows from the top, each pixel 0xFFRRGGBB (opaque, as a
// QImage of Format_RGB32 and a 32-bit DIB section both take it).
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  bool operator==(const Bitmap&) const = default;
};

// The most of a picture that is kept: Graph's size, which shows the picture
// unscaled from its top left corner.
struct BitmapCrop {
  int width;
  int height;
};

// Pixel data a header may announce, above any sensible background (a 1-bit
// 20000 x 20000 file holds 50 MB); a larger one is no readable bitmap.
inline constexpr std::uint64_t kMaxBitmapPixelBytes = std::uint64_t{512} << 20;

// Where a bitmap's bytes come from: a file or memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Exactly out.size() bytes from `offset`; false when they are not there.
  virtual bool Read(std::uint64_t offset, std::span<unsigned char> out) = 0;
  // The `size` bytes from `offset` where they already lie in memory, to be
  // read without a copy; null when they must be read.
  virtual const unsigned char* View(std::uint64_t /*offset*/, std::uint64_t /*size*/) {
    return nullptr;
  }
};

// Bytes in memory, read as far as they go.
class MemoryBytes : public ByteSource {
 public:
  explicit MemoryBytes(std::span<const unsigned char> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  bool Read(std::uint64_t offset, std::span<unsigned char> out) override;
  const unsigned char* View(std::uint64_t offset, std::uint64_t size) override;

 private:
  std::span<const unsigned char> bytes_;
};

// A bitmap file ("BM", the file header, the info header, the palette, the
// pixels): the 1-, 4-, 8-, 16-, 24- and 32-bit forms, uncompressed or with bit
// fields, bottom-up or top-down, the 4- and 8-bit run-length forms, with every
// header size from the OS/2 core header to the fifth version. Nullopt when it is none of these, or
// when its header promises more bytes than it has.
std::optional<Bitmap> DecodeBitmap(ByteSource& bytes, BitmapCrop crop);
std::optional<Bitmap> DecodeBitmap(std::span<const unsigned char> file, BitmapCrop crop);
// The same without the file header, as a BITMAP resource holds it: the info
// header, the palette and the pixels right after it.
std::optional<Bitmap> DecodeDib(std::span<const unsigned char> dib, BitmapCrop crop);

struct ShownRows;

// A bitmap read and checked whose pixels may wait until they are first asked
// for: whether it is a readable bitmap is settled by the reading, which holds
// every byte the picture needs, so that the picture is the same whatever
// happens to the file since.
class BitmapReading {
 public:
  explicit BitmapReading(Bitmap decoded);
  explicit BitmapReading(std::unique_ptr<ShownRows> rows);
  BitmapReading(BitmapReading&&) noexcept;
  BitmapReading& operator=(BitmapReading&&) noexcept;
  ~BitmapReading();

  int width() const { return bitmap_.width; }
  int height() const { return bitmap_.height; }
  bool decoded() const { return rows_ == nullptr; }
  // Decodes the pixels the first time.
  const Bitmap& Picture();
  Bitmap TakePicture() &&;

 private:
  Bitmap bitmap_;
  std::unique_ptr<ShownRows> rows_;  // until decoded
};

// Reads a regular file under its name's own bytes (a pipe or a device in its
// place is never waited for), only as far as the crop needs.
std::optional<Bitmap> ReadBitmapFile(const FileName& file, BitmapCrop crop);
// The same with the pixels decoded on first use.
std::optional<BitmapReading> ReadBitmapFileLater(const FileName& file, BitmapCrop crop);

}  // namespace vantora
