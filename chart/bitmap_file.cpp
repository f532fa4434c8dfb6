#include "chart/bitmap_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "journey/file_names.h"

namespace vantora {
namespace {

constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kV5HeaderSize = 124;

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRunLength8 = 1;
constexpr std::uint32_t kRunLength4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// A run-length stream is read whole: up to this size.
constexpr std::uint64_t kMaxRunLengthBytes = std::uint64_t{64} << 20;

// Rows of the chosen part are read in one block up to this size, one by one
// beyond it, so that a very wide file is never held whole.
constexpr std::uint64_t kMaxBlockBytes = std::uint64_t{4} << 20;

std::uint32_t U16(const unsigned char* p) {
  return p[0] | std::uint32_t{p[1]} << 8;
}
std::uint32_t U32(const unsigned char* p) {
  return p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

constexpr std::uint32_t Opaque(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// One colour of a bit-field pixel as 8 bits: shorter fields are shifted up
// (31 of 5 bits is 248, as Qt's reader has it), longer ones keep their top 8.
class Channel {
 public:
  explicit Channel(std::uint32_t mask)
      : mask_(mask),
        shift_(mask == 0 ? 0 : std::countr_zero(mask)),
        bits_(mask == 0 ? 0 : std::bit_width(mask >> shift_)) {}

  std::uint32_t operator()(std::uint32_t pixel) const {
    if (bits_ == 0) return 0;
    const std::uint32_t v = (pixel & mask_) >> shift_;
    return (bits_ >= 8 ? v >> (bits_ - 8) : v << (8 - bits_)) & 0xFF;
  }

 private:
  std::uint32_t mask_;
  int shift_;
  int bits_;
};

class FileSource : public ByteSource {
 public:
  FileSource(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}
  std::uint64_t size() const override { return size_; }
  bool Read(std::uint64_t offset, std::span<unsigned char> out) override {
    if (offset > size_ || out.size() > size_ - offset) return false;
#ifdef _WIN32
    if (_fseeki64(file_, static_cast<long long>(offset), SEEK_SET) != 0) return false;
#else
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
#endif
    // A file cut short since its size was taken gives fewer bytes: no bitmap.
    return std::fread(out.data(), 1, out.size(), file_) == out.size();
  }

 private:
  std::FILE* file_;
  std::uint64_t size_;
};

// What the info header says, checked.
struct Layout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool top_down = false;
  std::uint32_t bits = 0;
  bool fields = false;
  bool run_length = false;
  std::uint32_t image_size = 0;          // the header's size of the pixels, 0 when it does not say
  std::array<std::uint32_t, 3> masks{};  // red, green, blue
  std::uint64_t palette_at = 0;
  std::uint32_t palette_entry = 4;  // bytes: 3 in the OS/2 core header
  std::uint32_t colours = 0;        // palette entries that the file holds
  std::uint64_t stride = 0;
};

std::optional<Layout> ReadLayout(ByteSource& bytes, std::uint64_t info_at) {
  std::array<unsigned char, kV5HeaderSize + 16> head{};
  if (info_at > bytes.size()) return std::nullopt;
  const std::uint64_t available = std::min<std::uint64_t>(head.size(), bytes.size() - info_at);
  if (available < 4 || !bytes.Read(info_at, std::span(head).first(available))) return std::nullopt;
  const std::uint32_t header_size = U32(head.data());
  Layout l;
  std::uint32_t compression = kRgb;
  std::uint32_t colours_used = 0;
  if (header_size == kCoreHeaderSize) {
    if (available < kCoreHeaderSize) return std::nullopt;
    l.width = U16(&head[4]);
    l.height = U16(&head[6]);
    l.bits = U16(&head[10]);
    l.palette_entry = 3;
  } else if (header_size == kInfoHeaderSize || header_size == 52 || header_size == 56 ||
             header_size == 108 || header_size == kV5HeaderSize) {
    if (available < header_size) return std::nullopt;
    const auto width = static_cast<std::int32_t>(U32(&head[4]));
    const auto height = static_cast<std::int32_t>(U32(&head[8]));
    if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
    l.width = static_cast<std::uint32_t>(width);
    l.top_down = height < 0;
    l.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
    l.bits = U16(&head[14]);
    compression = U32(&head[16]);
    l.image_size = U32(&head[20]);
    colours_used = U32(&head[32]);
  } else {
    return std::nullopt;
  }
  if (l.width == 0 || l.height == 0) return std::nullopt;
  l.palette_at = info_at + header_size;

  switch (compression) {
    case kRgb:
      if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 16 && l.bits != 24 &&
          l.bits != 32) {
        return std::nullopt;
      }
      if (l.bits == 16) l.masks = {0x7C00, 0x03E0, 0x001F};
      if (l.bits >= 24) l.masks = {0xFF0000, 0x00FF00, 0x0000FF};
      break;
    case kBitFields:
    case kAlphaBitFields: {
      if (l.bits != 16 && l.bits != 32) return std::nullopt;
      l.fields = true;
      // In the info header itself from its second version on; after the
      // first version's, as a block of their own.
      const unsigned char* masks = &head[kInfoHeaderSize];
      if (header_size == kInfoHeaderSize) {
        const std::uint32_t block = compression == kAlphaBitFields ? 16 : 12;
        if (available < kInfoHeaderSize + block) return std::nullopt;
        l.palette_at += block;
      }
      l.masks = {U32(masks), U32(masks + 4), U32(masks + 8)};
      break;
    }
    case kRunLength8:
    case kRunLength4:
      // Bottom-up only.
      if (l.bits != (compression == kRunLength8 ? 8u : 4u) || l.top_down) return std::nullopt;
      l.run_length = true;
      break;
    default:  // JPEG and PNG inside, and whatever else
      return std::nullopt;
  }

  if (l.bits <= 8) {
    l.colours = colours_used != 0 ? colours_used : 1u << l.bits;
    if (l.colours > 256) return std::nullopt;
  } else {
    // A palette beside true colours only suggests colours for a display.
    l.colours = colours_used;
  }
  l.stride = (std::uint64_t{l.width} * l.bits + 31) / 32 * 4;
  if (!l.run_length && l.stride * l.height > kMaxBitmapPixelBytes) return std::nullopt;
  return l;
}

// The stream from the bottom row up. What an end of line or a jump passes
// over is colour 0 and what the end of the picture leaves is black, as Qt's
// reader has it; a stream that ends before the end of the picture or of its
// last line is cut short, no bitmap.
std::optional<Bitmap> DecodeRunLength(ByteSource& bytes, const Layout& l, std::uint64_t pixels_at,
                                      const std::array<std::uint32_t, 256>& palette, Bitmap out) {
  std::uint64_t size = bytes.size() - pixels_at;
  if (l.image_size != 0) size = std::min<std::uint64_t>(size, l.image_size);
  if (size > kMaxRunLengthBytes) return std::nullopt;
  std::vector<unsigned char> data(size);
  if (!bytes.Read(pixels_at, data)) return std::nullopt;
  std::fill(out.pixels.begin(), out.pixels.end(), Opaque(0, 0, 0));
  const bool four = l.bits == 4;
  const auto shown_width = static_cast<std::uint64_t>(out.width);
  std::uint64_t x = 0;
  std::uint64_t row = 0;  // from the bottom
  // Row `r` from x = `from` up to `to`, where the crop holds it, in `colour`.
  const auto fill = [&](std::uint64_t r, std::uint64_t from, std::uint64_t to,
                        std::uint32_t colour) {
    if (r >= l.height || l.height - 1 - r >= static_cast<std::uint64_t>(out.height)) return;
    std::uint32_t* line = &out.pixels[(l.height - 1 - r) * out.width];
    for (std::uint64_t c = from; c < std::min(to, shown_width); ++c) line[c] = colour;
  };
  const auto put = [&](std::uint32_t index) {
    fill(row, x, x + 1, palette[index]);
    ++x;
  };
  // Passes over everything up to (to_x, to_row), in the order of the stream.
  const auto pass = [&](std::uint64_t to_x, std::uint64_t to_row) {
    for (; row < to_row && row < l.height; ++row, x = 0) fill(row, x, l.width, palette[0]);
    row = to_row;
    if (to_x > x) fill(row, x, to_x, palette[0]);
    x = to_x;
  };
  std::size_t i = 0;
  while (i + 2 <= data.size()) {
    const std::uint32_t count = data[i];
    const std::uint32_t value = data[i + 1];
    i += 2;
    if (count > 0) {
      for (std::uint32_t k = 0; k < count; ++k) {
        put(!four ? value : (k % 2 == 0 ? value >> 4 : value & 0x0F));
      }
      continue;
    }
    if (value == 0) {  // end of the line
      pass(0, row + 1);
    } else if (value == 1) {  // end of the picture
      return out;
    } else if (value == 2) {  // a jump right and up
      if (i + 2 > data.size()) return std::nullopt;
      pass(x + data[i], row + data[i + 1]);
      i += 2;
    } else {  // `value` pixels as they are, in bytes of a whole 16-bit word
      const std::size_t n = four ? (value + 1) / 2 : value;
      if (i + n > data.size()) return std::nullopt;
      for (std::uint32_t k = 0; k < value; ++k) {
        put(!four ? data[i + k] : (k % 2 == 0 ? data[i + k / 2] >> 4 : data[i + k / 2] & 0x0F));
      }
      i += (n + 1) & ~std::size_t{1};
    }
  }
  // No end of the picture: whole only if every line was ended.
  if (row >= l.height) return out;
  return std::nullopt;
}

// A row of a 4-bit picture a byte at a time, its two pixels from `pair` in
// one store; four bytes are read together, whose look-ups then overlap.
// Apart, the vectorizer leaves the loop as it is written, which is faster
// than the gather it makes of it inside the decoder.
[[gnu::noinline]] void DecodeRow4(const unsigned char* src, std::uint32_t* dst, int width,
                                  const std::array<std::uint64_t, 256>& pair,
                                  const std::array<std::uint32_t, 256>& palette) {
  const std::size_t pairs = static_cast<std::size_t>(width) / 2;
  std::size_t k = 0;
  for (; k + 4 <= pairs; k += 4) {
    const std::uint32_t four = U32(src + k);
    const std::uint64_t a = pair[four & 0xFF];
    const std::uint64_t b = pair[four >> 8 & 0xFF];
    const std::uint64_t c = pair[four >> 16 & 0xFF];
    const std::uint64_t d = pair[four >> 24];
    std::memcpy(dst + 2 * k, &a, sizeof(a));
    std::memcpy(dst + 2 * k + 2, &b, sizeof(b));
    std::memcpy(dst + 2 * k + 4, &c, sizeof(c));
    std::memcpy(dst + 2 * k + 6, &d, sizeof(d));
  }
  for (; k < pairs; ++k) std::memcpy(dst + 2 * k, &pair[src[k]], sizeof(std::uint64_t));
  if (width % 2 != 0) dst[width - 1] = palette[src[pairs] >> 4];
}

// One row of the shown part from its bytes in the file.
void DecodeRow(const Layout& l, const std::array<std::uint32_t, 256>& palette,
               const std::array<std::uint64_t, 256>& pair, const unsigned char* src,
               std::uint32_t* dst, int width) {
  const Channel red(l.masks[0]);
  const Channel green(l.masks[1]);
  const Channel blue(l.masks[2]);
  switch (l.bits) {
    case 1:
      for (int x = 0; x < width; ++x) dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 4:
      DecodeRow4(src, dst, width, pair, palette);
      break;
    case 8:
      for (int x = 0; x < width; ++x) dst[x] = palette[src[x]];
      break;
    case 16:
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = U16(src + 2 * x);
        dst[x] = Opaque(red(p), green(p), blue(p));
      }
      break;
    case 24:
      for (int x = 0; x < width; ++x, src += 3) dst[x] = Opaque(src[2], src[1], src[0]);
      break;
    case 32:
      if (!l.fields) {
        for (int x = 0; x < width; ++x, src += 4) dst[x] = Opaque(src[2], src[1], src[0]);
      } else {
        for (int x = 0; x < width; ++x) {
          const std::uint32_t p = U32(src + 4 * x);
          dst[x] = Opaque(red(p), green(p), blue(p));
        }
      }
      break;
  }
}

// The two pixels of each byte of a 4-bit picture as they lie in memory, the
// left one first.
std::array<std::uint64_t, 256> PixelPairs(const Layout& l,
                                          const std::array<std::uint32_t, 256>& palette) {
  std::array<std::uint64_t, 256> pair{};
  if (l.bits == 4) {
    for (std::size_t b = 0; b < pair.size(); ++b) {
      const std::uint32_t two[2] = {palette[b >> 4], palette[b & 0x0F]};
      std::memcpy(&pair[b], two, sizeof(two));
    }
  }
  return pair;
}

}  // namespace

// The rows shown, read and checked: what is left of the decode cannot fail.
struct ShownRows {
  Layout layout;
  std::array<std::uint32_t, 256> palette;
  int width = 0;
  int height = 0;
  // The rows in the file's order; `view` where they lie in the source's
  // memory, else `bytes`.
  const unsigned char* view = nullptr;
  std::vector<unsigned char> bytes;

  void Decode(Bitmap& out) const {
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    const unsigned char* block = view != nullptr ? view : bytes.data();
    const std::array<std::uint64_t, 256> pair = PixelPairs(layout, palette);
    for (int y = 0; y < height; ++y) {
      const std::uint64_t row = layout.top_down ? y : height - 1 - y;  // from the first read
      DecodeRow(layout, palette, pair, block + row * layout.stride,
                &out.pixels[static_cast<std::size_t>(y) * width], width);
    }
  }
};

namespace {

// A source's rows held in its memory stay the source's: a reading that
// points into them is decoded before the source goes.
std::optional<BitmapReading> ReadPixels(ByteSource& bytes, const Layout& l, std::uint64_t pixels_at,
                                        BitmapCrop crop) {
  const std::uint64_t palette_bytes = std::uint64_t{l.colours} * l.palette_entry;
  if (l.palette_at + palette_bytes > bytes.size()) return std::nullopt;
  if (pixels_at > bytes.size()) return std::nullopt;
  if (!l.run_length && l.stride * l.height > bytes.size() - pixels_at) {
    return std::nullopt;  // pixels missing for the size the header gives
  }
  // Colours past the palette, which no writer should use, are black.
  std::array<std::uint32_t, 256> palette;
  palette.fill(Opaque(0, 0, 0));
  if (l.bits <= 8) {
    std::vector<unsigned char> entries(palette_bytes);
    if (!bytes.Read(l.palette_at, entries)) return std::nullopt;
    for (std::uint32_t i = 0; i < l.colours; ++i) {
      const unsigned char* e = &entries[i * l.palette_entry];
      palette[i] = Opaque(e[2], e[1], e[0]);
    }
  }

  Bitmap out;
  out.width = static_cast<int>(std::min<std::uint64_t>(l.width, std::max(crop.width, 0)));
  out.height = static_cast<int>(std::min<std::uint64_t>(l.height, std::max(crop.height, 0)));
  if (out.width == 0 || out.height == 0) return std::nullopt;
  if (l.run_length) {
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    std::optional<Bitmap> decoded = DecodeRunLength(bytes, l, pixels_at, palette, std::move(out));
    if (!decoded) return std::nullopt;
    return BitmapReading(std::move(*decoded));
  }

  // The rows shown lie together in the file: its first ones top-down, its
  // last ones bottom-up.
  const std::uint64_t need =
      (std::uint64_t{static_cast<std::uint32_t>(out.width)} * l.bits + 7) / 8;
  const std::uint64_t first_row = l.top_down ? 0 : l.height - out.height;
  const std::uint64_t block_at = pixels_at + first_row * l.stride;
  const std::uint64_t block_bytes = (out.height - 1) * l.stride + need;
  auto rows = std::make_unique<ShownRows>();
  rows->layout = l;
  rows->palette = palette;
  rows->width = out.width;
  rows->height = out.height;
  // In memory the block is read where it lies.
  rows->view = bytes.View(block_at, block_bytes);
  if (rows->view != nullptr || block_bytes <= kMaxBlockBytes) {
    if (rows->view == nullptr) {
      rows->bytes.resize(block_bytes);
      if (!bytes.Read(block_at, rows->bytes)) return std::nullopt;
    }
    return BitmapReading(std::move(rows));
  }

  // Too much to hold: one row at a time, decoded as it is read.
  std::vector<unsigned char> buffer(need);
  const std::array<std::uint64_t, 256> pair = PixelPairs(l, palette);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    const std::uint64_t row = l.top_down ? y : out.height - 1 - y;  // from first_row
    if (!bytes.Read(block_at + row * l.stride, buffer)) return std::nullopt;
    DecodeRow(l, palette, pair, buffer.data(), &out.pixels[static_cast<std::size_t>(y) * out.width],
              out.width);
  }
  return BitmapReading(std::move(out));
}

std::optional<BitmapReading> ReadBitmap(ByteSource& bytes, BitmapCrop crop) {
  std::array<unsigned char, kFileHeaderSize> head{};
  if (!bytes.Read(0, head) || head[0] != 'B' || head[1] != 'M') return std::nullopt;
  const std::optional<Layout> layout = ReadLayout(bytes, kFileHeaderSize);
  if (!layout) return std::nullopt;
  const std::uint64_t pixels_at = U32(&head[10]);
  if (pixels_at < layout->palette_at) return std::nullopt;
  return ReadPixels(bytes, *layout, pixels_at, crop);
}

std::optional<Bitmap> Decoded(std::optional<BitmapReading> reading) {
  if (!reading) return std::nullopt;
  return std::move(*reading).TakePicture();
}

}  // namespace

bool MemoryBytes::Read(std::uint64_t offset, std::span<unsigned char> out) {
  if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
  // An empty buffer may have no address at all, which memcpy must not get.
  if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
  return true;
}

const unsigned char* MemoryBytes::View(std::uint64_t offset, std::uint64_t size) {
  if (offset > bytes_.size() || size > bytes_.size() - offset) return nullptr;
  return bytes_.data() + offset;
}

BitmapReading::BitmapReading(Bitmap decoded) : bitmap_(std::move(decoded)) {}
BitmapReading::BitmapReading(std::unique_ptr<ShownRows> rows) : rows_(std::move(rows)) {
  bitmap_.width = rows_->width;
  bitmap_.height = rows_->height;
}
BitmapReading::BitmapReading(BitmapReading&&) noexcept = default;
BitmapReading& BitmapReading::operator=(BitmapReading&&) noexcept = default;
BitmapReading::~BitmapReading() = default;

const Bitmap& BitmapReading::Picture() {
  if (rows_) {
    rows_->Decode(bitmap_);
    rows_.reset();
  }
  return bitmap_;
}

Bitmap BitmapReading::TakePicture() && {
  Picture();
  return std::move(bitmap_);
}

std::optional<Bitmap> DecodeBitmap(ByteSource& bytes, BitmapCrop crop) {
  return Decoded(ReadBitmap(bytes, crop));
}

std::optional<Bitmap> DecodeBitmap(std::span<const unsigned char> file, BitmapCrop crop) {
  MemoryBytes source(file);
  return DecodeBitmap(source, crop);
}

std::optional<Bitmap> DecodeDib(std::span<const unsigned char> dib, BitmapCrop crop) {
  MemoryBytes source(dib);
  const std::optional<Layout> layout = ReadLayout(source, 0);
  if (!layout) return std::nullopt;
  const std::uint64_t pixels_at =
      layout->palette_at + std::uint64_t{layout->colours} * layout->palette_entry;
  return Decoded(ReadPixels(source, *layout, pixels_at, crop));
}

std::optional<BitmapReading> ReadBitmapFileLater(const FileName& file, BitmapCrop crop) {
  if (file.empty()) return std::nullopt;
  std::FILE* f = OpenRegularFile(file);
  if (f == nullptr) return std::nullopt;
  std::optional<BitmapReading> reading;
#ifdef _WIN32
  struct _stat64 st {};
  const bool sized = _fstat64(_fileno(f), &st) == 0;
#else
  struct stat st {};
  const bool sized = ::fstat(fileno(f), &st) == 0;
#endif
  if (sized && st.st_size > 0) {
    // A file's bytes are never seen in place: what the reading needs, it holds.
    FileSource source(f, static_cast<std::uint64_t>(st.st_size));
    reading = ReadBitmap(source, crop);
  }
  std::fclose(f);
  return reading;
}

std::optional<Bitmap> ReadBitmapFile(const FileName& file, BitmapCrop crop) {
  return Decoded(ReadBitmapFileLater(file, crop));
}

}  // namespace vantora
