#include "chart/qt/glyph_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantora {
namespace {

using Glyphs = std::vector<std::uint16_t>;

struct Lookup {
  std::uint16_t type;
  std::uint16_t flag;
  std::string subtable;
};

void Put16(std::string& out, std::size_t value) {
  out += static_cast<char>(value >> 8 & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

// A ligature subtable: one first glyph, its ligatures' other glyphs.
std::string Ligatures(std::uint16_t first, const std::vector<Glyphs>& rests) {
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
std::string LayoutTable(const std::vector<std::pair<std::string, Glyphs>>& features,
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

TEST(GlyphLayout, NoTablesNoLigatures) {
  const auto layout = ReadGlyphLayout({}, {});
  ASSERT_TRUE(layout);
  EXPECT_TRUE(layout->ligatures.empty());
  EXPECT_FALSE(layout->LigatureAt(Glyphs{1, 2, 3}));
}

TEST(GlyphLayout, LigaturesOfDefaultFeaturesOnly) {
  const std::string gsub =
      LayoutTable({{"liga", {0}}, {"frac", {1}}},
                  {{4, 0, Ligatures(22, {{20, 23}, {20, 25}})}, {4, 0, Ligatures(19, {{19, 19}})}});
  const auto layout = ReadGlyphLayout(gsub, {});
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->ligatures.size(), 2u);
  const struct {
    Glyphs run;
    bool ligature;
  } cases[] = {
      {{22, 20, 23}, true},  {{22, 20, 25, 7}, true},   {{22, 20}, false},
      {{22, 20, 24}, false}, {{20, 22, 20, 23}, false},  // only at the front
      {{19, 19, 19}, false},                             // its feature is off unless asked
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layout->LigatureAt(c.run), c.ligature) << ::testing::PrintToString(c.run);
  }
}

TEST(GlyphLayout, PerGlyphAndPairRulesAreAllowed) {
  const std::string single = LayoutTable({{"locl", {0}}}, {{1, 0, std::string("\0\1\0\6\0\0", 6)}});
  const std::string pairs = LayoutTable({{"kern", {0}}}, {{2, 0, std::string("\0\1", 2)}});
  EXPECT_TRUE(ReadGlyphLayout(single, pairs));
}

TEST(GlyphLayout, AnythingElseIsNotPutTogether) {
  const std::string ligature = Ligatures(22, {{20, 23}});
  const struct {
    const char* name;
    std::string gsub;
    std::string gpos;
  } cases[] = {
      {"contextual substitution", LayoutTable({{"calt", {0}}}, {{6, 0, std::string(8, '\0')}}), {}},
      {"reverse chaining", LayoutTable({{"rlig", {0}}}, {{8, 0, std::string(8, '\0')}}), {}},
      {"marks ignored", LayoutTable({{"liga", {0}}}, {{4, 8, ligature}}), {}},
      {"mark positioning", {}, LayoutTable({{"mark", {0}}}, {{4, 0, std::string(8, '\0')}})},
      {"contextual positioning", {}, LayoutTable({{"kern", {0}}}, {{8, 0, std::string(8, '\0')}})},
      {"a lookup that is not there", LayoutTable({{"liga", {3}}}, {{4, 0, ligature}}), {}},
      {"cut short", LayoutTable({{"liga", {0}}}, {{4, 0, ligature}}).substr(0, 40), {}},
      {"a header only", std::string("\0\1\0\0", 4), {}},
      {"a substitution before a ligature",
       LayoutTable({{"locl", {0}}, {"liga", {1}}},
                   {{1, 0, std::string("\0\1\0\6\0\0", 6)}, {4, 0, ligature}}),
       {}},
  };
  for (const auto& c : cases) EXPECT_FALSE(ReadGlyphLayout(c.gsub, c.gpos)) << c.name;
}

}  // namespace
}  // namespace vantora
