/*
 * Builds font layout tables as byte strings and checks which of them ReadGlyphLayout accepts, and
 * which glyph runs LigatureAt then reports. An accepted pair of tables gives a layout, possibly
 * without ligatures; a refused one gives an empty result. The last test builds its tables word by
 * word, since they need offsets that share their targets.
 */
#include "chart/qt/glyph_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/chart/layout_tables.h"

namespace vantora {
namespace {

using test::Glyphs;
using test::LayoutTable;
using test::Ligatures;

TEST(GlyphLayout, NoTablesNoLigatures) {
  const auto layout = ReadGlyphLayout({}, {});
  // No tables is a valid answer, not a refusal: the result holds a layout whose ligature list is
  // empty.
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
  // Two ligatures come from lookup 0, 22 20 23 and 22 20 25. The one in lookup 1 belongs to "frac"
  // and is not counted.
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
  // The sizes are passed along because the bytes start with a zero, at which a string made from a
  // bare literal would end.
  const std::string single = LayoutTable({{"locl", {0}}}, {{1, 0, std::string("\0\1\0\6\0\0", 6)}});
  const std::string pairs = LayoutTable({{"kern", {0}}}, {{2, 0, std::string("\0\1", 2)}});
  EXPECT_TRUE(ReadGlyphLayout(single, pairs));
}

TEST(GlyphLayout, AnythingElseIsNotPutTogether) {
  // A good ligature table, so the cases that use it are refused for what surrounds it: a lookup
  // flag of 8, a lookup index of 3 where there is one lookup, a cut after 40 bytes, or a
  // substitution that runs first.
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

// Offsets may point many times at the same bytes; what they name is read once
// for each time, so such tables are refused beyond a few reads a byte.
TEST(GlyphLayout, TablesThatNameTheSameBytesOverAndOverAreRefused) {
  constexpr std::size_t kMany = 200;
  // Ten bytes: a range table with one range, from glyph 0 to 0xFFFF, so every glyph is covered.
  const auto coverage_of_all = [](std::string& out) {
    for (const std::size_t v : {2, 1, 0, 0xFFFF, 0}) test::Put16(out, v);
  };
  // Every ligature set the same set, every ligature in it the same long one.
  std::string shared_sets;
  // Three header words and 200 offsets put the set at 406. The set's count and offsets take 402
  // bytes, and the ligature's 201 words another 402, so the coverage starts at 1210. Read in full,
  // these 1220 bytes would name 200 * 200 * 199 components.
  const std::size_t set_at = 6 + 2 * kMany;
  const std::size_t ligature_at = 2 + 2 * kMany;  // in the set
  const std::size_t coverage_at = set_at + ligature_at + 2 * (kMany + 1);
  for (const std::size_t v : {std::size_t{1}, coverage_at, kMany}) test::Put16(shared_sets, v);
  for (std::size_t i = 0; i < kMany; ++i) test::Put16(shared_sets, set_at);
  test::Put16(shared_sets, kMany);
  for (std::size_t i = 0; i < kMany; ++i) test::Put16(shared_sets, ligature_at);
  test::Put16(shared_sets, 999);
  test::Put16(shared_sets, kMany);
  // Starts at 1 because the component count of 200 includes the first glyph, which the coverage
  // names; 199 follow.
  for (std::size_t i = 1; i < kMany; ++i) test::Put16(shared_sets, 20 + i);
  coverage_of_all(shared_sets);
  ASSERT_EQ(shared_sets.size(), coverage_at + 10);

  // One lookup of many subtables, each the same ligatures of every glyph.
  std::string lookup;
  for (const std::size_t v : {std::size_t{4}, std::size_t{0}, kMany}) test::Put16(lookup, v);
  for (std::size_t i = 0; i < kMany; ++i) test::Put16(lookup, 6 + 2 * kMany);
  for (const std::size_t v : {1, 8, 0}) test::Put16(lookup, v);  // no sets
  // Fills the two bytes after the three header words, so that the coverage starts at offset 8 as
  // stated.
  test::Put16(lookup, 0);
  coverage_of_all(lookup);
  // Built whole first to get valid lists in front of the lookup. The 8 bytes cut off with the
  // subtable are the lookup's type, flag, subtable count and single offset.
  std::string shared_subtables = LayoutTable({{"liga", {0}}}, {{4, 0, Ligatures(1, {{2}})}});
  // The lookup list's one lookup, replaced by that one.
  shared_subtables.resize(shared_subtables.size() - (8 + Ligatures(1, {{2}}).size()));
  shared_subtables += lookup;

  EXPECT_FALSE(ReadGlyphLayout(LayoutTable({{"liga", {0}}}, {{4, 0, shared_sets}}), {}));
  EXPECT_FALSE(ReadGlyphLayout(shared_subtables, {}));
}

}  // namespace
}  // namespace vantora
