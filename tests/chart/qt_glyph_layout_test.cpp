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
