// OpenType layout tables built for tests and fuzz seeds: features by tag,
// lookups of one subtable each, ligature subtables.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantora::test {

using Glyphs = std::vector<std::uint16_t>;

struct Lookup {
  std::uint16_t type;
  std::uint16_t flag;
  std::string subtable;
};

inline void Put16(std::string& out, std::size_t value) {
  out += static_cast<char>(value >> 8 & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

// A ligature subtable: one first glyph, its ligatures' other glyphs.
inline std::string Ligatures(std::uint16_t first, const std::vector<Glyphs>& rests) {
  std::string set;
  Put16(set, rests.size());
  std::string ligatures;
  for (const Glyphs& rest : rests) {
    Put16(set, 2 + 2 * rests.size() + ligatures.size());
    Put16(ligatures, 999);  // the ligature glyph
    Put16(ligatures, rest.size() + 1);
    for (const std::uint16_t g : rest) Put16(ligatures, g);
  }
  set += ligatures;
  std::string out;
  Put16(out, 1);               // format
  Put16(out, 8 + set.size());  // coverage, after the set
  Put16(out, 1);               // one set
  Put16(out, 8);
  out += set;
  Put16(out, 1);  // coverage format 1: one glyph
  Put16(out, 1);
  Put16(out, first);
  return out;
}

// A layout table: features by tag with their lookup indices, then the lookups.
inline std::string LayoutTable(const std::vector<std::pair<std::string, Glyphs>>& features,
                               const std::vector<Lookup>& lookups) {
  std::string feature_list;
  Put16(feature_list, features.size());
  std::string bodies;
  for (const auto& [tag, indices] : features) {
    feature_list += tag;
    Put16(feature_list, 2 + 6 * features.size() + bodies.size());
    Put16(bodies, 0);
    Put16(bodies, indices.size());
    for (const std::uint16_t i : indices) Put16(bodies, i);
  }
  feature_list += bodies;
  std::string lookup_list;
  Put16(lookup_list, lookups.size());
  std::string lookup_bodies;
  for (const Lookup& l : lookups) {
    Put16(lookup_list, 2 + 2 * lookups.size() + lookup_bodies.size());
    Put16(lookup_bodies, l.type);
    Put16(lookup_bodies, l.flag);
    Put16(lookup_bodies, 1);
    Put16(lookup_bodies, 8);
    lookup_bodies += l.subtable;
  }
  lookup_list += lookup_bodies;
  std::string out;
  Put16(out, 1);
  Put16(out, 0);
  Put16(out, 10);  // script list: empty
  Put16(out, 12);
  Put16(out, 12 + feature_list.size());
  Put16(out, 0);
  out += feature_list + lookup_list;
  return out;
}

}  // namespace vantora::test
