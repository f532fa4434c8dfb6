// Any bytes as a face's GSUB and GPOS tables, as the chart's text cells read
// them from whatever face the font system gives for the window's font: the
// first two bytes say how long the GSUB table is, the rest after it is GPOS.
// The positioning table never adds ligatures, and one that cannot be read
// makes the whole layout unreadable.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "chart/qt/glyph_layout.h"

namespace {

using namespace vantora;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "glyph_layout_fuzz: %s\n", what);
    std::abort();
  }
}

bool SameLigatures(const GlyphLayout& a, const GlyphLayout& b) {
  return std::equal(
      a.ligatures.begin(), a.ligatures.end(), b.ligatures.begin(), b.ligatures.end(),
      [](const auto& x, const auto& y) { return x.first == y.first && x.rest == y.rest; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t split = std::min<std::size_t>(data[0] << 8 | data[1], rest.size());
  const std::string_view gsub = rest.substr(0, split);
  const std::string_view gpos = rest.substr(split);

  const std::optional<GlyphLayout> both = ReadGlyphLayout(gsub, gpos);
  const std::optional<GlyphLayout> substitutions = ReadGlyphLayout(gsub, {});
  const std::optional<GlyphLayout> positions = ReadGlyphLayout({}, gpos);
  Check(both.has_value() == (substitutions && positions),
        "the two tables read together differ from each read alone");
  if (positions) Check(positions->ligatures.empty(), "ligatures from a GPOS table");
  if (both) {
    Check(SameLigatures(*both, *substitutions), "the GPOS table changed the ligatures");
    // Runs of the glyphs the tables name, as a text's glyphs would be.
    std::vector<std::uint16_t> run;
    for (std::size_t i = 0; i + 1 < rest.size() && run.size() < 64; i += 2) {
      run.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(rest[i]) << 8 |
                                               static_cast<unsigned char>(rest[i + 1])));
    }
    for (std::size_t from = 0; from <= run.size(); ++from) {
      (void)both->LigatureAt(std::span(run).subspan(from));
    }
  }
  return 0;
}
