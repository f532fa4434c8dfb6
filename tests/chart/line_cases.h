// Lines by the classic GDI rule, which the GDI canvas follows natively and the Qt canvas
// imitates: the start point and every pixel on the way, never the end point; on a slope
// one pixel a step along the longer axis, the other coordinate the nearest. On a 20 x 20
// picture.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace vantora::test {

struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
  std::set<std::pair<int, int>> pixels;
};
inline void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

inline auto LineCases() {
  return ::testing::Values(
      LineCase{"right", 3, 5, 7, 5, {{3, 5}, {4, 5}, {5, 5}, {6, 5}}},
      LineCase{"left", 7, 5, 3, 5, {{7, 5}, {6, 5}, {5, 5}, {4, 5}}},
      LineCase{"one_pixel", 3, 5, 4, 5, {{3, 5}}}, LineCase{"same_point", 3, 5, 3, 5, {}},
      LineCase{"down", 2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}}},
      LineCase{"up", 2, 4, 2, 1, {{2, 4}, {2, 3}, {2, 2}}},
      LineCase{"diagonal", 1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}}},
      LineCase{"shallow", 0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
      LineCase{"steep_back", 4, 6, 2, 0, {{4, 6}, {4, 5}, {3, 4}, {3, 3}, {3, 2}, {2, 1}}},
      LineCase{"clipped", 17, 3, 25, 3, {{17, 3}, {18, 3}, {19, 3}}},
      // Halfway between two pixels GDI takes the smaller coordinate, whichever way the
      // line runs.
      LineCase{"steep_tie", 0, 0, 1, 2, {{0, 0}, {0, 1}}},
      LineCase{"steep_tie_back", 1, 2, 0, 0, {{1, 2}, {0, 1}}},
      LineCase{"steep_tie_left", 1, 0, 0, 2, {{1, 0}, {0, 1}}},
      LineCase{"shallow_tie", 0, 0, 2, 1, {{0, 0}, {1, 0}}},
      LineCase{"shallow_tie_back", 2, 1, 0, 0, {{2, 1}, {1, 0}}},
      LineCase{"shallow_tie_up", 0, 1, 2, 0, {{0, 1}, {1, 0}}});
}

inline std::string LineCaseName(const ::testing::TestParamInfo<LineCase>& info) {
  return info.param.name;
}

}  // namespace vantora::test
