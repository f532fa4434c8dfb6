/*
 * Checks which mouse events CursorRequest turns into a pending cursor row. An accepted event
 * stores its y as the row and raises the repaint flag, and a refused one changes neither.
 */
#include "chart/cursor_request.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vantora {
namespace {

struct MouseCase {
  bool left_held;
  int x;
  int y;
  bool accepted;
};
void PrintTo(const MouseCase& c, std::ostream* os) {
  *os << (c.left_held ? "left " : "none ") << c.x << "," << c.y;
}

class CursorRequestRule : public ::testing::TestWithParam<MouseCase> {};

TEST_P(CursorRequestRule, SpeedAreaWithLeftButtonOnly) {
  const MouseCase& c = GetParam();
  // 77 matches no y in the table, so a refused event that still wrote the row would be noticed.
  std::int32_t cursor_row = 77;
  bool repaint_needed = false;
  EXPECT_EQ(CursorRequest(c.left_held, c.x, c.y, cursor_row, repaint_needed), c.accepted);
  EXPECT_EQ(cursor_row, c.accepted ? c.y : 77);
  EXPECT_EQ(repaint_needed, c.accepted);
}

// Accepted are x from 301 and y from 16 to 384, with the left button held. 384 is the chart's last
// row; row 15, its first, is refused. No case sets an upper limit for x: 602 still passes.
INSTANTIATE_TEST_SUITE_P(
    Bounds, CursorRequestRule,
    ::testing::Values(MouseCase{true, 301, 16, true}, MouseCase{true, 301, 384, true},
                      MouseCase{true, 602, 200, true}, MouseCase{true, 300, 100, false},
                      MouseCase{true, 0, 100, false}, MouseCase{true, 301, 15, false},
                      MouseCase{true, 400, 0, false}, MouseCase{true, 301, 385, false},
                      MouseCase{true, 400, -5, false}, MouseCase{false, 400, 100, false},
                      MouseCase{false, 301, 16, false}));

// The second call has no button held, so the row and the flag from the first call must both
// survive it.
TEST(CursorRequest, RefusalLeavesAPendingRequest) {
  std::int32_t cursor_row = 0;
  bool repaint_needed = false;
  ASSERT_TRUE(CursorRequest(true, 400, 100, cursor_row, repaint_needed));
  EXPECT_FALSE(CursorRequest(false, 400, 200, cursor_row, repaint_needed));
  EXPECT_EQ(cursor_row, 100);
  EXPECT_TRUE(repaint_needed);
  // A later accepted event replaces the request.
  EXPECT_TRUE(CursorRequest(true, 450, 120, cursor_row, repaint_needed));
  EXPECT_EQ(cursor_row, 120);
}

}  // namespace
}  // namespace vantora
