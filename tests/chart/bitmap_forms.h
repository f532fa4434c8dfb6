// Bitmap files crafted byte by byte in every form the chart reads, each with the picture
// it must give, so that every build's reading is checked against the same files.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "chart/bitmap_file.h"

namespace vantora::test {

struct BitmapForm {
  const char* name;
  int bits;
  bool top_down;
  std::uint32_t header_size;  // 12, 40, 108 or 124
  bool fields = false;        // bit fields: 5-6-5 for 16 bits, R and B swapped for 32
  std::uint32_t colours_used = 0;
  bool run_length = false;  // 4 and 8 bits: runs, pixels as they are, ends of lines
};
inline void PrintTo(const BitmapForm& f, std::ostream* os) {
  *os << f.name;
}

inline std::vector<BitmapForm> BitmapForms() {
  return {
      {"bits1", 1, false, 40},
      {"bits1_top_down", 1, true, 40},
      {"bits4", 4, false, 40},
      {"bits4_top_down", 4, true, 40},
      {"bits8", 8, false, 40},
      {"bits8_top_down", 8, true, 40},
      {"bits8_short_palette", 8, false, 40, false, 20},
      {"bits16", 16, false, 40},
      {"bits16_top_down", 16, true, 40},
      {"bits16_565", 16, false, 40, true},
      {"bits16_565_top_down_v4", 16, true, 108, true},
      {"bits24", 24, false, 40},
      {"bits24_top_down", 24, true, 40},
      {"bits32", 32, false, 40},
      {"bits32_top_down", 32, true, 40},
      {"bits32_fields_v5", 32, false, 124, true},
      {"bits32_fields_top_down", 32, true, 40, true},
      {"run_length8", 8, false, 40, false, 0, true},
      {"run_length8_short_palette", 8, false, 40, false, 20, true},
      {"run_length4", 4, false, 40, false, 0, true},
      {"core_bits4", 4, false, 12},
      {"core_bits8", 8, false, 12},
      {"core_bits24", 24, false, 12},
  };
}

struct Crafted {
  std::vector<unsigned char> file;
  Bitmap picture;  // what reading the file must give
};

namespace detail {
inline void Put16(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
inline void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
inline void Set32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
// n bits as 8: shifted up, the low bits 0.
inline std::uint32_t Widen(std::uint32_t v, int n) {
  return (v << (8 - n)) & 0xFF;
}
inline std::uint32_t Opaque(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return 0xFF000000u | r << 16 | g << 8 | b;
}
}  // namespace detail

// The colour of every pixel differs from its neighbours', so a row or a column out of
// place shows. Odd widths leave padding at the end of each row.
inline Crafted CraftBitmap(const BitmapForm& form, int width = 13, int height = 7) {
  using detail::Opaque;
  using detail::Put16;
  using detail::Put32;
  Crafted c;
  c.picture.width = width;
  c.picture.height = height;
  c.picture.pixels.resize(static_cast<std::size_t>(width) * height);

  const bool indexed = form.bits <= 8;
  const std::uint32_t colours =
      indexed ? (form.colours_used != 0 ? form.colours_used : 1u << form.bits) : 0;
  std::vector<std::uint32_t> palette(colours);
  for (std::uint32_t i = 0; i < colours; ++i) {
    palette[i] = Opaque((i * 37 + 11) & 0xFF, (i * 91 + 7) & 0xFF, (i * 53 + 200) & 0xFF);
  }

  std::vector<unsigned char>& f = c.file;
  // File header, its offsets filled in at the end.
  f = {'B', 'M'};
  Put32(f, 0);
  Put32(f, 0);
  Put32(f, 0);
  if (form.header_size == 12) {
    Put32(f, 12);
    Put16(f, static_cast<std::uint32_t>(width));
    Put16(f, static_cast<std::uint32_t>(height));
    Put16(f, 1);
    Put16(f, static_cast<std::uint32_t>(form.bits));
  } else {
    Put32(f, form.header_size);
    Put32(f, static_cast<std::uint32_t>(width));
    Put32(f, static_cast<std::uint32_t>(form.top_down ? -height : height));
    Put16(f, 1);
    Put16(f, static_cast<std::uint32_t>(form.bits));
    Put32(f, form.fields ? 3 : form.run_length ? (form.bits == 8 ? 1 : 2) : 0);
    Put32(f, 0);  // image size: may be 0 when uncompressed
    Put32(f, 2835);
    Put32(f, 2835);
    Put32(f, form.colours_used);
    Put32(f, 0);
  }
  std::uint32_t masks[3] = {};
  if (form.fields) {
    if (form.bits == 16) {
      masks[0] = 0xF800, masks[1] = 0x07E0, masks[2] = 0x001F;
    } else {
      masks[0] = 0x000000FF, masks[1] = 0x0000FF00, masks[2] = 0x00FF0000;
    }
    for (std::uint32_t m : masks) Put32(f, m);
    if (form.header_size > 40) {
      Put32(f, 0);  // alpha
      f.resize(14 + form.header_size, 0);
    }
  } else {
    f.resize(14 + form.header_size, 0);
  }
  for (std::uint32_t p : palette) {
    f.push_back(static_cast<unsigned char>(p));
    f.push_back(static_cast<unsigned char>(p >> 8));
    f.push_back(static_cast<unsigned char>(p >> 16));
    if (form.header_size != 12) f.push_back(0);
  }
  const std::size_t pixels_at = f.size();
  if (form.run_length) {
    // Runs of four, so that both runs and pixels as they are occur.
    const auto index = [&](int x, int y) {
      return static_cast<std::uint32_t>((x / 4) * 7 + (x % 4 == 3 ? x : 0) + y * 13 + 3) % colours;
    };
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        c.picture.pixels[static_cast<std::size_t>(y) * width + x] = palette[index(x, y)];
      }
    }
    const bool four = form.bits == 4;
    for (int row = 0; row < height; ++row) {
      const int y = height - 1 - row;
      int x = 0;
      while (x < width) {
        int run = 1;
        while (x + run < width && run < 255 && index(x + run, y) == index(x, y)) ++run;
        if (run >= 3 || width - x < 3) {
          const std::uint32_t i = index(x, y);
          f.push_back(static_cast<unsigned char>(run));
          f.push_back(static_cast<unsigned char>(four ? (i << 4 | i) : i));
          x += run;
          continue;
        }
        // As they are: up to the next run of three, at least three pixels.
        int n = 3;
        while (x + n < width && n < 255 &&
               !(x + n + 2 < width && index(x + n, y) == index(x + n + 1, y) &&
                 index(x + n, y) == index(x + n + 2, y))) {
          ++n;
        }
        f.push_back(0);
        f.push_back(static_cast<unsigned char>(n));
        std::size_t bytes = 0;
        for (int k = 0; k < n; ++k) {
          const std::uint32_t i = index(x + k, y);
          if (!four) {
            f.push_back(static_cast<unsigned char>(i)), ++bytes;
          } else if (k % 2 == 0) {
            f.push_back(static_cast<unsigned char>(i << 4)), ++bytes;
          } else {
            f.back() = static_cast<unsigned char>(f.back() | i);
          }
        }
        if (bytes % 2 != 0) f.push_back(0);
        x += n;
      }
      f.push_back(0);
      f.push_back(row + 1 == height ? 1 : 0);  // end of the picture, or of the line
    }
    detail::Set32(f, 2, static_cast<std::uint32_t>(f.size()));
    detail::Set32(f, 10, static_cast<std::uint32_t>(pixels_at));
    return c;
  }
  const std::size_t stride = (static_cast<std::size_t>(width) * form.bits + 31) / 32 * 4;
  f.resize(pixels_at + stride * height, 0);
  for (int y = 0; y < height; ++y) {
    const int file_row = form.top_down ? y : height - 1 - y;
    unsigned char* row = &f[pixels_at + file_row * stride];
    for (int x = 0; x < width; ++x) {
      const std::uint32_t seed = static_cast<std::uint32_t>(x * 7 + y * 13 + 3);
      std::uint32_t& out = c.picture.pixels[static_cast<std::size_t>(y) * width + x];
      if (indexed) {
        const std::uint32_t i = seed % colours;
        out = palette[i];
        if (form.bits == 8) row[x] = static_cast<unsigned char>(i);
        if (form.bits == 4) row[x / 2] |= static_cast<unsigned char>(i << (x % 2 == 0 ? 4 : 0));
        if (form.bits == 1) row[x / 8] |= static_cast<unsigned char>(i << (7 - x % 8));
      } else if (form.bits == 16) {
        const std::uint32_t r = seed % 32;
        const std::uint32_t g = (seed * 3) % (form.fields ? 64 : 32);
        const std::uint32_t b = (seed * 5) % 32;
        const std::uint32_t v = form.fields ? r << 11 | g << 5 | b : r << 10 | g << 5 | b;
        row[2 * x] = static_cast<unsigned char>(v);
        row[2 * x + 1] = static_cast<unsigned char>(v >> 8);
        out =
            Opaque(detail::Widen(r, 5), detail::Widen(g, form.fields ? 6 : 5), detail::Widen(b, 5));
      } else {
        const std::uint32_t r = (seed * 3) & 0xFF;
        const std::uint32_t g = (seed * 5) & 0xFF;
        const std::uint32_t b = (seed * 11) & 0xFF;
        out = Opaque(r, g, b);
        unsigned char* p = row + x * (form.bits / 8);
        if (form.bits == 32 && form.fields) {
          p[0] = static_cast<unsigned char>(r), p[1] = static_cast<unsigned char>(g);
          p[2] = static_cast<unsigned char>(b), p[3] = 0x5A;
        } else {
          p[0] = static_cast<unsigned char>(b), p[1] = static_cast<unsigned char>(g);
          p[2] = static_cast<unsigned char>(r);
          if (form.bits == 32) p[3] = 0x5A;  // unused: no alpha
        }
      }
    }
  }
  detail::Set32(f, 2, static_cast<std::uint32_t>(f.size()));
  detail::Set32(f, 10, static_cast<std::uint32_t>(pixels_at));
  return c;
}

// A 24-bit bitmap of one colour.
inline std::vector<unsigned char> PlainBitmap(std::uint32_t rgb, int width = 600,
                                              int height = 400) {
  std::vector<unsigned char> file = CraftBitmap({"plain", 24, false, 40}, width, height).file;
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &file[54 + y * stride + 3 * x];
      p[0] = static_cast<unsigned char>(rgb), p[1] = static_cast<unsigned char>(rgb >> 8);
      p[2] = static_cast<unsigned char>(rgb >> 16);
    }
  }
  return file;
}

// A plain 24-bit bitmap of the chart's size, cut after `keep` bytes: at 54 only its
// headers are left.
inline std::vector<unsigned char> CutBitmap(std::size_t keep, int width = 600, int height = 400) {
  std::vector<unsigned char> file = CraftBitmap({"cut", 24, false, 40}, width, height).file;
  file.resize(std::min(keep, file.size()));
  return file;
}
inline std::size_t HalfThePixels(int width = 600, int height = 400) {
  return 54 + (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4 * height / 2;
}

inline bool WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// Copies a file over another as a user would: on Windows with the system's own copy,
// which keeps the source's times.
inline bool CopyOver(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
  return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
#else
  return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
#endif
}

// The background file changed between two redraws: written, copied over, cut short,
// removed, written again. Each change with the picture the redraw after it shows: the
// file as it is then, or the last one that was whole.
struct BackgroundChange {
  const char* name;
  std::function<bool()> change;
  const Bitmap* shown;
};
class BackgroundChanges {
 public:
  explicit BackgroundChanges(const std::filesystem::path& file)
      : file_(file), other_(file.parent_path() / "other.bmp") {}

  std::vector<BackgroundChange> steps() const {
    const auto cut = [this](const Crafted& c, std::size_t keep) {
      return WriteBytes(file_, std::vector(c.file.begin(), c.file.begin() + keep));
    };
    return {
        {"written", [this] { return WriteBytes(file_, a_.file); }, &a_.picture},
        {"copied over", [this] { return WriteBytes(other_, b_.file) && CopyOver(other_, file_); },
         &b_.picture},
        {"headers only", [this, cut] { return cut(a_, 54 + 64); }, &b_.picture},
        {"half the pixels", [this, cut] { return cut(a_, a_.file.size() / 2); }, &b_.picture},
        {"one byte short", [this, cut] { return cut(a_, a_.file.size() - 1); }, &b_.picture},
        {"removed", [this] { return std::filesystem::remove(file_); }, &b_.picture},
        {"whole again", [this] { return WriteBytes(file_, a_.file); }, &a_.picture},
        {"unchanged", [] { return true; }, &a_.picture},
    };
  }

 private:
  std::filesystem::path file_;
  std::filesystem::path other_;
  Crafted a_ = CraftBitmap({"a", 4, true, 40}, 600, 400);
  Crafted b_ = CraftBitmap({"b", 24, false, 40}, 320, 200);
};

// A 1-bit bitmap of 20000 x 20000 (50 MB, sparse on disk): colour 1 but for its top
// left corner, which holds the pattern of `CraftBitmap` for 1 bit. Returns the 603 x 402
// picture that the chart keeps of it.
inline Bitmap WriteHugeBitmap(const std::filesystem::path& file) {
  constexpr int kSide = 20000;
  constexpr std::size_t kStride = (kSide + 31) / 32 * 4;
  const Crafted corner = CraftBitmap({"corner", 1, false, 40}, 603, 402);
  std::vector<unsigned char> head(corner.file.begin(), corner.file.begin() + 62);
  detail::Set32(head, 18, kSide);
  detail::Set32(head, 22, kSide);
  detail::Set32(head, 2, static_cast<std::uint32_t>(62 + kStride * kSide));
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()),
              static_cast<std::streamsize>(head.size()));
  }
  std::filesystem::resize_file(file, 62 + kStride * kSide);
  // The top rows of a bottom-up file are its last ones.
  const std::size_t corner_stride = (603 + 31) / 32 * 4;
  std::vector<unsigned char> rows(kStride * 402, 0xFF);
  Bitmap shown = corner.picture;
  for (int r = 0; r < 402; ++r) {
    const unsigned char* from = &corner.file[62 + r * corner_stride];
    // 603 pixels fill 75 bytes and 3 bits; the rest of that byte is colour 1.
    std::copy(from, from + 75, &rows[r * kStride]);
    rows[r * kStride + 75] = static_cast<unsigned char>(from[75] | 0x1F);
  }
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(62 + kStride * (kSide - 402)));
  out.write(reinterpret_cast<const char*>(rows.data()), static_cast<std::streamsize>(rows.size()));
  out.flush();
  return shown;
}

}  // namespace vantora::test
