// Rectangle, point and size values: overlap and union rules, edge arithmetic and RECT compatibility.
#include "base/platform/Rect.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <type_traits>

namespace {

::testing::AssertionResult Edges(const RECT& r, LONG l, LONG t, LONG rt, LONG b) {
  if (r.left == l && r.top == t && r.right == rt && r.bottom == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom
                                       << ") instead of (" << l << ", " << t << ", " << rt << ", " << b << ")";
}

// A C-style function of the kind the blits are written against.
void Grow(LPRECT rc) { rc->right += 1; }

}  // namespace

// The classes add no fields: a CRect is a RECT wherever one is expected, byte for byte.
static_assert(sizeof(CRect) == sizeof(RECT) && sizeof(CPoint) == sizeof(POINT) && sizeof(CSize) == sizeof(SIZE));
static_assert(std::is_standard_layout_v<CRect> && std::is_trivially_copyable_v<CRect>);
static_assert(offsetof(RECT, left) == 0 && offsetof(RECT, top) == 4 && offsetof(RECT, right) == 8 &&
              offsetof(RECT, bottom) == 12);

TEST(Rect, ConstructionAndConversion) {
  EXPECT_TRUE(Edges(CRect(), 0, 0, 0, 0));
  EXPECT_EQ(CPoint().x, 0);
  EXPECT_EQ(CSize(3, -4).cy, -4);

  RECT raw = {1, 2, 3, 4};
  EXPECT_TRUE(Edges(CRect(raw), 1, 2, 3, 4));
  EXPECT_TRUE(Edges(CRect(&raw), 1, 2, 3, 4));

  CRect rc(0, 0, 5, 5);
  Grow(rc);
  EXPECT_EQ(rc.Width(), 6);
  const CRect copy = rc;
  const RECT* seen = copy;
  EXPECT_EQ(seen, static_cast<const RECT*>(&copy));
}

TEST(Rect, WidthAndHeight) {
  EXPECT_EQ(CRect(3, 4, 1, 9).Width(), -2);  // inverted rectangles give negative widths
  EXPECT_EQ(CRect(3, 4, 1, 9).Height(), 5);
  EXPECT_EQ(CRect(-10, -10, 10, 30).Width(), 20);
  EXPECT_EQ(CRect(INT32_MIN, 0, INT32_MAX, 0).Width(), -1);  // wraps like 32-bit arithmetic, no overflow
}

TEST(Rect, IntersectRect) {
  struct Case {
    RECT a, b, expect;
    bool overlap;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, true},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, true},
      // Touching edges count as an overlap of width 0.
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}, true},
      // Apart: the inverted result is stored all the same.
      {{0, 0, 10, 10}, {11, 0, 20, 10}, {11, 0, 10, 10}, false},
      {{0, 0, 10, 10}, {0, 12, 10, 20}, {0, 12, 10, 10}, false},
      {{-5, -5, 0, 0}, {-10, -2, -3, 8}, {-5, -2, -3, 0}, true},
  };
  for (const Case& c : cases) {
    CRect byPtr(99, 99, 99, 99);
    EXPECT_EQ(byPtr.IntersectRect(&c.a, &c.b), c.overlap);
    EXPECT_TRUE(Edges(byPtr, c.expect.left, c.expect.top, c.expect.right, c.expect.bottom));
    CRect byVal;
    EXPECT_EQ(byVal.IntersectRect(CRect(c.b), CRect(c.a)), c.overlap);  // symmetric
    EXPECT_TRUE(Edges(byVal, c.expect.left, c.expect.top, c.expect.right, c.expect.bottom));
  }
}

TEST(Rect, UnionRect) {
  struct Case {
    RECT a, b, expect;
  };
  const Case cases[] = {
      {{5, 5, 10, 10}, {0, 0, 0, 0}, {0, 0, 10, 10}},  // an empty rectangle still pulls the union to the origin
      {{0, 0, 1, 1}, {4, -3, 6, 2}, {0, -3, 6, 2}},
      {{2, 2, 3, 3}, {2, 2, 3, 3}, {2, 2, 3, 3}},
  };
  for (const Case& c : cases) {
    CRect u;
    CRect& result = u.UnionRect(&c.a, &c.b);
    EXPECT_EQ(&result, &u);
    EXPECT_TRUE(Edges(u, c.expect.left, c.expect.top, c.expect.right, c.expect.bottom));
    EXPECT_TRUE(Edges(CRect().UnionRect(c.b, c.a), c.expect.left, c.expect.top, c.expect.right, c.expect.bottom));
  }
}

TEST(Rect, PointOperatorsAndSetRect) {
  const RECT r = {0, 0, 10, 10};
  EXPECT_TRUE(Edges(CPoint(2, 3) + &r, 2, 3, 12, 13));
  EXPECT_TRUE(Edges(CPoint(2, 3) - &r, -2, -3, 8, 7));

  RECT filled;
  EXPECT_TRUE(SetRect(&filled, 1, -2, 3, 4));
  EXPECT_TRUE(Edges(filled, 1, -2, 3, 4));
  EXPECT_FALSE(SetRect(nullptr, 1, 2, 3, 4));
}
