// Writes the seeds of the bitmap and glyph layout fuzzers, from the same
// builders as their tests: every bitmap form at a small odd size, and layout
// tables with ligatures, pair adjustments, extension lookups and both
// coverage formats. The committed fuzz/corpus/bitmap and
// fuzz/corpus/glyph_layout are its output:
//   build/fuzz/make_seeds fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/chart/bitmap_forms.h"
#include "tests/chart/layout_tables.h"

namespace {

using namespace vantora;

bool Write(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// The glyph layout fuzzer's input: the GSUB table's length, GSUB, GPOS.
std::string Tables(const std::string& gsub, const std::string& gpos) {
  std::string out;
  test::Put16(out, gsub.size());
  return out + gsub + gpos;
}

// A lookup of the extension type around a subtable of `type`.
std::string Extension(std::uint16_t type, const std::string& subtable) {
  std::string out;
  test::Put16(out, 1);
  test::Put16(out, type);
  test::Put16(out, 0);
  test::Put16(out, 8);  // 32-bit offset, after this header
  return out + subtable;
}

// Pair adjustment, format 1, one pair: glyph 5 before glyph 6 moves by -1.
std::string Pair() {
  std::string out;
  for (const std::size_t v : {1, 12, 4, 0, 1, 18, 1, 1, 5, 1, 6, 0xFFFF}) {
    test::Put16(out, v);
  }
  return out;
}

// A ligature subtable whose coverage lists its first glyph as a range.
std::string RangeLigatures() {
  std::string out = test::Ligatures(30, {{31, 32}, {33}});
  // The coverage is the last 6 bytes: format 1, one glyph.
  out.resize(out.size() - 6);
  for (const std::size_t v : {2, 1, 30, 30, 0}) test::Put16(out, v);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const auto bitmaps = root / "bitmap";
  const auto layouts = root / "glyph_layout";
  std::filesystem::create_directories(bitmaps);
  std::filesystem::create_directories(layouts);
  bool ok = true;
  for (const test::BitmapForm& form : test::BitmapForms()) {
    const auto file = test::CraftBitmap(form, 11, 3).file;
    ok &= Write(bitmaps / (std::string(form.name) + ".bmp"),
                std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  }

  const std::string ligatures = test::Ligatures(22, {{20, 23}, {20, 25}});
  const struct {
    const char* name;
    std::string gsub;
    std::string gpos;
  } layouts_made[] = {
      {"liga_kern",
       test::LayoutTable({{"liga", {0}}, {"frac", {1}}},
                         {{4, 0, ligatures}, {4, 0, test::Ligatures(19, {{19}})}}),
       test::LayoutTable({{"kern", {0}}}, {{2, 0, Pair()}})},
      {"single_and_alternate",
       test::LayoutTable({{"locl", {0}}, {"salt", {1}}},
                         {{1, 0, std::string("\0\1\0\6\0\0", 6)}, {3, 0, std::string(6, '\0')}}),
       {}},
      {"extensions", test::LayoutTable({{"rlig", {0}}}, {{7, 1, Extension(4, RangeLigatures())}}),
       test::LayoutTable({{"kern", {0}}}, {{9, 0, Extension(2, Pair())}})},
      {"contextual", test::LayoutTable({{"calt", {0}}}, {{6, 0, std::string(8, '\0')}}), {}},
  };
  for (const auto& l : layouts_made) ok &= Write(layouts / l.name, Tables(l.gsub, l.gpos));
  return ok ? 0 : 1;
}
