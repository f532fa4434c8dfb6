// mkbitmap: writes the chart background "Bitmap1" as a 16-colour Windows bitmap.
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;
// Bitmap rows are padded to whole 32-bit words: 600 * 4 = 2400 bits, (2400 + 31) / 32 = 75 words,
// 300 bytes.
constexpr int kRowBytes = (kWidth * 4 + 31) / 32 * 4;

// Indices into the standard VGA palette below.
constexpr std::uint8_t kGrey = 8;    // 128, 128, 128
constexpr std::uint8_t kSilver = 7;  // 192, 192, 192
constexpr std::uint8_t kWhite = 15;

struct Rgb {
  std::uint8_t r, g, b;
};
// The order matters: a stored pixel is an index into this table, and the colour constants above
// rely on the positions.
constexpr std::array<Rgb, 16> kPalette = {{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

// An 11-pixel font with just the characters the background needs. Rows run
// top down; the width of a glyph is the length of its rows.
struct Glyph {
  char32_t ch;
  // All rows of a glyph must be equally long: GlyphWidth() measures only the first, while drawing
  // follows each row to its own end.
  std::array<const char*, 11> rows;
};
constexpr Glyph kFont[] = {
    {U'0',
     {".#####.", "##...##", "##...##", "##..###", "##.#.##", "##.#.##", "###..##", "##...##",
      "##...##", "##...##", ".#####."}},
    {U'1',
     {"...##..", "..###..", ".####..", "...##..", "...##..", "...##..", "...##..", "...##..",
      "...##..", "...##..", ".######"}},
    {U'3',
     {".#####.", "##...##", ".....##", ".....##", "..####.", ".....##", ".....##", ".....##",
      ".....##", "##...##", ".#####."}},
    {U'5',
     {"#######", "##.....", "##.....", "##.....", "######.", ".....##", ".....##", ".....##",
      ".....##", "##...##", ".#####."}},
    {U'9',
     {".#####.", "##...##", "##...##", "##...##", "##...##", ".######", ".....##", ".....##",
      ".....##", "##...##", ".#####."}},
    {U'E',
     {"#######", "##.....", "##.....", "##.....", "##.....", "######.", "##.....", "##.....",
      "##.....", "##.....", "#######"}},
    {U'K',
     {"##....##", "##...##.", "##..##..", "##.##...", "####....", "###.....", "####....",
      "##.##...", "##..##..", "##...##.", "##....##"}},
    {U'l', {"##.", "##.", "##.", "##.", "##.", "##.", "##.", "##.", "##.", "##.", ".##"}},
    {U'b',
     {"##.....", "##.....", "##.....", "##.....", "######.", "##...##", "##...##", "##...##",
      "##...##", "##...##", "######."}},
    {U's',
     {".......", ".......", ".......", ".......", ".######", "##.....", "##.....", ".#####.",
      ".....##", ".....##", "######."}},
    {U'é',
     {"....##.", "...##..", ".......", ".......", ".#####.", "##...##", "##...##", "#######",
      "##.....", "##...##", ".#####."}},
    {U'ő',
     {"...#..#", "..#..#.", ".......", ".......", ".#####.", "##...##", "##...##", "##...##",
      "##...##", "##...##", ".#####."}},
};

const Glyph& GlyphOf(char32_t ch) {
  for (const Glyph& g : kFont) {
    if (g.ch == ch) return g;
  }
  // Nothing in main() catches this, so a label with a character that has no glyph ends the program
  // before the output file is opened.
  throw std::logic_error("character missing from the font");
}

int GlyphWidth(const Glyph& g) {
  return static_cast<int>(std::strlen(g.rows[0]));
}

int TextWidth(std::u32string_view text) {
  // "50" is 7 + 1 + 7 + 1 - 1 = 15 pixels wide. An empty text gives -1.
  int width = -1;  // no gap after the last glyph
  for (const char32_t ch : text) width += GlyphWidth(GlyphOf(ch)) + 1;
  return width;
}

class Picture {
 public:
  Picture() : pixels_(kWidth * kHeight, kWhite) {}

  void Set(int x, int y, std::uint8_t colour) {
    // Without the test on x, a point beyond the right edge would land in the next row: (600, 0)
    // has the same index as (0, 1).
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) throw std::logic_error("off the picture");
    pixels_[static_cast<std::size_t>(y * kWidth + x)] = colour;
  }
  void VLine(int x, int y0, int y1, std::uint8_t colour) {
    // Both ends are drawn, so 19 to 380 is 362 pixels. Nothing is drawn when y0 is greater than
    // y1.
    for (int y = y0; y <= y1; ++y) Set(x, y, colour);
  }
  // Text with its top-left corner at (x, y).
  void Text(int x, int y, std::u32string_view text, std::uint8_t colour) {
    for (const char32_t ch : text) {
      const Glyph& g = GlyphOf(ch);
      for (int row = 0; row < 11; ++row) {
        for (int col = 0; g.rows[row][col] != '\0'; ++col) {
          // Only the '#' cells are painted; the rest of the glyph leaves what was drawn before.
          if (g.rows[row][col] == '#') Set(x + col, y + row, colour);
        }
      }
      // One blank column separates glyphs, the same gap that TextWidth() counts; the two must
      // agree or centred labels shift.
      x += GlyphWidth(g) + 1;
    }
  }
  void CentredText(int centre_x, int y, std::u32string_view text, std::uint8_t colour) {
    // "50" centred on 400 is 15 wide, so it starts at 400 - 7 = 393 and its last column is 407,
    // with seven pixels on either side of the centre.
    Text(centre_x - (TextWidth(text) - 1) / 2, y, text, colour);
  }

  // BITMAPFILEHEADER, BITMAPINFOHEADER, palette, rows bottom-up, two pixels a byte.
  std::vector<std::uint8_t> Bmp() const {
    // 118 bytes: the pixel rows start right after the palette, and the whole file is 118 + 120000
    // = 120118 bytes.
    constexpr std::uint32_t kHeaders = 14 + 40 + 16 * 4;
    constexpr std::uint32_t kImageBytes = kRowBytes * kHeight;
    std::vector<std::uint8_t> out;
    // The format is little-endian. Writing the low byte first by hand keeps the file independent
    // of the host's byte order and of struct padding.
    const auto u16 = [&](std::uint32_t v) {
      out.push_back(static_cast<std::uint8_t>(v));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto u32 = [&](std::uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    u32(kHeaders + kImageBytes);
    u32(0);  // reserved
    // Where the pixel rows begin, counted from the start of the file.
    u32(kHeaders);
    u32(40);
    u32(kWidth);
    u32(kHeight);  // positive: bottom-up
    u16(1);        // planes
    u16(4);        // bits per pixel
    u32(0);        // BI_RGB
    u32(kImageBytes);
    u32(3780);  // 96 dots per inch, in pixels per metre
    u32(3780);
    u32(16);  // colours used
    u32(0);   // all important
    for (const Rgb& c : kPalette) {
      // Palette entries are stored blue, green, red and a zero byte, the reverse of the order in
      // Rgb.
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
      out.push_back(0);
    }
    for (int y = kHeight - 1; y >= 0; --y) {
      std::size_t row_start = out.size();
      for (int x = 0; x < kWidth; x += 2) {
        const std::size_t i = static_cast<std::size_t>(y * kWidth + x);
        // The left pixel takes the high half of the byte: grey 8 beside white 15 gives 0x8F.
        // Reading pixels_[i + 1] relies on kWidth being even, and colours must stay below 16 to
        // fit their half.
        out.push_back(static_cast<std::uint8_t>(pixels_[i] << 4 | pixels_[i + 1]));
      }
      // Pads the row to its word boundary. At 600 pixels the row already has 300 bytes and nothing
      // is added, but another width may need it.
      out.resize(row_start + kRowBytes, 0);
    }
    return out;
  }

 private:
  std::vector<std::uint8_t> pixels_;
};

Picture Background() {
  Picture p;
  // The zero line is two pixels wide; its left column stops short of the right one.
  p.VLine(299, 19, 380, kGrey);
  // The top at 19 leaves room for the numbers, whose 11 rows starting at y = 4 end at 14.
  p.VLine(300, 19, 385, kGrey);
  // x = 300 + 2 * km/h, the mapping of the speed curve.
  for (const int kmh : {50, 90, 130}) p.VLine(300 + 2 * kmh, 19, 385, kSilver);
  p.CentredText(300, 4, U"0", kGrey);
  // The label centres repeat the line positions by hand, 300 + 2 * 50 = 400, so a change of the
  // mapping must be made here as well.
  p.CentredText(400, 4, U"50", kGrey);
  p.CentredText(480, 4, U"90", kGrey);
  p.CentredText(560, 4, U"130", kGrey);
  // Time runs downwards: "earlier" at the top, "later" at the bottom.
  p.Text(9, 6, U"Előbb", kSilver);
  p.Text(10, 384, U"Később", kSilver);
  return p;
}

constexpr const char* kUsage = "usage: mkbitmap -o FILE\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string_view(argv[1]) != "-o") {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The picture is complete in memory before the file is opened, since opening for writing empties
  // an existing file.
  const std::vector<std::uint8_t> bmp = Background().Bmp();
  std::FILE* f = std::fopen(argv[2], "wb");
  bool ok = f != nullptr;
  if (ok) ok = std::fwrite(bmp.data(), 1, bmp.size(), f) == bmp.size();
  // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed write.
  // The file is closed even when the write fell short.
  if (f != nullptr && std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "mkbitmap: cannot write %s: %s\n", argv[2], std::strerror(errno));
    return 1;
  }
  return 0;
}
