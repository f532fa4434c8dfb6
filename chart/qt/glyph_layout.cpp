#include "chart/qt/glyph_layout.h"

#include <algorithm>
#include <array>
#include <set>

namespace vantora {
namespace {

// Big-endian fields, every read checked against the table's end. Offsets
// may name the same bytes any number of times, which a face's tables never
// need: a table is read in a few reads a byte and a full coverage range, or
// not at all.
class Table {
 public:
  explicit Table(std::string_view bytes) : bytes_(bytes), budget_(4 * bytes.size() + 131072) {}
  bool ok() const { return ok_; }
  // Work other than reads: glyphs listed by a range.
  bool Spend(std::size_t work) {
    if (work > budget_) return Fail(), false;
    budget_ -= work;
    return ok_;
  }
  std::uint16_t U16(std::size_t at) {
    if (!Spend(1)) return 0;
    if (at >= bytes_.size() || bytes_.size() - at < 2) return Fail();
    return static_cast<std::uint16_t>(Byte(at) << 8 | Byte(at + 1));
  }
  std::uint32_t U32(std::size_t at) {
    return static_cast<std::uint32_t>(U16(at)) << 16 | U16(at + 2);
  }
  std::string_view Tag(std::size_t at) {
    if (at >= bytes_.size() || bytes_.size() - at < 4) return Fail(), std::string_view();
    return bytes_.substr(at, 4);
  }
  std::uint16_t Fail() {
    ok_ = false;
    return 0;
  }

 private:
  unsigned Byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
  std::string_view bytes_;
  std::size_t budget_;
  bool ok_ = true;
};

// Features a shaper leaves off unless asked: their lookups never apply here.
bool OffByDefault(std::string_view tag) {
  static constexpr std::array<std::string_view, 21> kOff = {
      "aalt", "c2sc", "case", "dlig", "dnom", "frac", "hist", "hlig", "lnum", "numr", "onum",
      "ordn", "pnum", "salt", "sinf", "smcp", "subs", "sups", "swsh", "tnum", "zero"};
  return std::find(kOff.begin(), kOff.end(), tag) != kOff.end() || tag.substr(0, 2) == "ss" ||
         tag.substr(0, 2) == "cv";
}

// The glyphs a coverage table lists, in coverage order.
std::vector<std::uint16_t> Coverage(Table& t, std::size_t at) {
  std::vector<std::uint16_t> glyphs;
  const std::uint16_t format = t.U16(at);
  const std::uint16_t count = t.U16(at + 2);
  for (std::size_t i = 0; i < count && t.ok(); ++i) {
    if (format == 1) {
      glyphs.push_back(t.U16(at + 4 + 2 * i));
    } else if (format == 2) {
      const std::size_t range = at + 4 + 6 * i;
      const std::uint16_t start = t.U16(range);
      const std::uint16_t end = t.U16(range + 2);
      // Coverage indices run on through the ranges in order.
      if (start <= end && !t.Spend(end - start + 1u)) break;
      for (std::uint32_t g = start; g <= end && glyphs.size() < 65536; ++g) {
        glyphs.push_back(static_cast<std::uint16_t>(g));
      }
    } else {
      t.Fail();  // an unknown format
    }
  }
  return glyphs;
}

void ReadLigatures(Table& t, std::size_t at, GlyphLayout& layout) {
  if (t.U16(at) != 1) {
    t.Fail();
    return;
  }
  const std::vector<std::uint16_t> firsts = Coverage(t, at + t.U16(at + 2));
  const std::uint16_t sets = t.U16(at + 4);
  for (std::size_t s = 0; s < sets && s < firsts.size() && t.ok(); ++s) {
    const std::size_t set = at + t.U16(at + 6 + 2 * s);
    const std::uint16_t count = t.U16(set);
    for (std::size_t l = 0; l < count && t.ok(); ++l) {
      const std::size_t lig = set + t.U16(set + 2 + 2 * l);
      const std::uint16_t components = t.U16(lig + 2);
      GlyphLayout::Ligature ligature{firsts[s], {}};
      for (std::size_t c = 1; c < components && t.ok(); ++c) {
        ligature.rest.push_back(t.U16(lig + 4 + 2 * (c - 1)));
      }
      layout.ligatures.push_back(std::move(ligature));
    }
  }
}

// The lookups of the features on by default, read into `layout`; false for
// anything else than the kinds named above.
bool ReadTable(std::string_view bytes, bool substitutions, GlyphLayout& layout) {
  if (bytes.empty()) return true;
  bool per_glyph = false;
  Table t(bytes);
  const std::size_t features = t.U16(6);
  const std::size_t lookups = t.U16(8);
  std::set<std::uint16_t> used;
  const std::uint16_t feature_count = t.U16(features);
  for (std::size_t f = 0; f < feature_count && t.ok(); ++f) {
    const std::size_t record = features + 2 + 6 * f;
    if (OffByDefault(t.Tag(record))) continue;
    const std::size_t feature = features + t.U16(record + 4);
    const std::uint16_t count = t.U16(feature + 2);
    for (std::size_t i = 0; i < count && t.ok(); ++i) used.insert(t.U16(feature + 4 + 2 * i));
  }
  const std::uint16_t lookup_count = t.U16(lookups);
  for (const std::uint16_t index : used) {
    if (index >= lookup_count) return false;
    const std::size_t lookup = lookups + t.U16(lookups + 2 + 2 * index);
    const std::uint16_t lookup_type = t.U16(lookup);
    // Glyphs skipped by class (marks and the like) would let a ligature or a
    // pair span glyphs that are not side by side: only right to left allowed.
    if ((t.U16(lookup + 2) & ~1u) != 0) return false;
    const std::uint16_t subtables = t.U16(lookup + 4);
    for (std::size_t s = 0; s < subtables && t.ok(); ++s) {
      std::size_t subtable = lookup + t.U16(lookup + 6 + 2 * s);
      std::uint16_t type = lookup_type;
      const std::uint16_t extension = substitutions ? 7 : 9;
      if (type == extension) {
        type = t.U16(subtable + 2);
        subtable += t.U32(subtable + 4);
      }
      if (substitutions) {
        // Single, multiple and alternate substitutions act on a glyph alone.
        if (type == 4) {
          ReadLigatures(t, subtable, layout);
        } else if (type == 1 || type == 2) {
          per_glyph = true;
        } else if (type != 3) {
          return false;
        }
      } else if (type != 1 && type != 2) {
        return false;
      }
    }
  }
  // A glyph substituted first may be part of a ligature afterwards, which
  // the text's own glyphs do not show.
  if (per_glyph && !layout.ligatures.empty()) return false;
  return t.ok();
}

}  // namespace

bool GlyphLayout::LigatureAt(std::span<const std::uint16_t> glyphs) const {
  if (glyphs.empty()) return false;
  return std::any_of(ligatures.begin(), ligatures.end(), [glyphs](const Ligature& ligature) {
    return ligature.first == glyphs.front() && ligature.rest.size() < glyphs.size() &&
           std::equal(ligature.rest.begin(), ligature.rest.end(), glyphs.begin() + 1);
  });
}

std::optional<GlyphLayout> ReadGlyphLayout(std::string_view gsub, std::string_view gpos) {
  GlyphLayout layout;
  if (!ReadTable(gsub, true, layout) || !ReadTable(gpos, false, layout)) return std::nullopt;
  return layout;
}

}  // namespace vantora
