// What an OpenType face's layout tables do to a run of glyphs, as far as
// putting a text together from its glyphs' cells needs to know.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vantora {

struct GlyphLayout {
  // Each ligature of the features on by default, its first glyph and the rest.
  struct Ligature {
    std::uint16_t first = 0;
    std::vector<std::uint16_t> rest;
  };
  std::vector<Ligature> ligatures;

  // Whether one of the ligatures starts at `glyphs`' front.
  bool LigatureAt(std::span<const std::uint16_t> glyphs) const;
};

// From the bytes of the GSUB and GPOS tables (either may be empty). No value
// when the tables hold anything but per-glyph substitutions and adjustments,
// ligatures and pair adjustments (a pair is checked by drawing it), when
// glyphs are substituted as well as joined into ligatures, or when the tables
// cannot be read.
std::optional<GlyphLayout> ReadGlyphLayout(std::string_view gsub, std::string_view gpos);

}  // namespace vantora
