// The int and double curve bases: how the three borrowed forms of GetPos convert time and position.
#include "framework/FenFuncBaseTXY.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// x = 2t, y = -t, and a record of the last time it was asked.
class CIntLine : public CFenFuncBaseTXYInt {
 public:
  using CFenFuncBaseTXYInt::GetPos;
  bool ready = true;
  int lastT = 0;
  bool GetPos(int t, int& x, int& y) override {
    // The time is recorded before the refusal, so a test can see the converted time even when no
    // position is computed.
    lastT = t;
    if (!ready) return false;
    // Assigns instead of adding, so whatever position comes in has no effect on the result.
    x = 2 * t;
    y = -t;
    return true;
  }
};

// Moves the incoming position by (t, t / 2).
class CDoubleShift : public CFenFuncBaseTXYDouble {
 public:
  using CFenFuncBaseTXYDouble::GetPos;
  bool ready = true;
  bool GetPos(double t, double& x, double& y) override {
    if (!ready) return false;
    // Adds to what comes in, so the result shows whether the base handed the caller's position
    // over.
    x += t;
    y += t / 2;
    return true;
  }
};

}  // namespace

TEST(FenFuncBaseTXY, IntBaseTruncatesTimeAndIgnoresIncomingPosition) {
  CIntLine line;
  double dx = 1000, dy = 1000;
  // 7.9 becomes 7, giving (14, -7); the 1000s would show up in the result if the incoming position
  // were used.
  ASSERT_TRUE(line.GetPos(7.9, dx, dy));
  EXPECT_EQ(line.lastT, 7);
  EXPECT_EQ(dx, 14);
  EXPECT_EQ(dy, -7);

  float fx = 1000, fy = 1000;
  ASSERT_TRUE(line.GetPos(-3.5f, fx, fy));
  EXPECT_EQ(line.lastT, -3);  // toward zero
  EXPECT_EQ(fx, -6);
  EXPECT_EQ(fy, 3);

  long lx = 1000, ly = 1000;
  ASSERT_TRUE(line.GetPos(40L, lx, ly));
  EXPECT_EQ(lx, 80);
  EXPECT_EQ(ly, -40);
}

TEST(FenFuncBaseTXY, TimesBeyondIntAreHeldToItsRange) {
  CIntLine line;
  // Refusing keeps 2 * t and -t from being computed at the ends of the int range, where they would
  // overflow.
  line.ready = false;
  double x = 0, y = 0;
  const struct {
    double t;
    int seen;
  } rows[] = {{1e12, INT_MAX}, {-1e12, INT_MIN}, {std::nan(""), 0}};
  for (const auto& r : rows) {
    line.GetPos(r.t, x, y);
    EXPECT_EQ(line.lastT, r.seen) << r.t;
  }
  long lx = 0, ly = 0;
  // Needs a long wider than int, or the sum itself would overflow.
  line.GetPos(static_cast<long>(INT_MAX) + 5, lx, ly);
  EXPECT_EQ(line.lastT, INT_MAX);
}

TEST(FenFuncBaseTXY, DoubleBasePassesPositionThroughAndTruncatesTowardZero) {
  CDoubleShift shift;
  int x = 10, y = -10;
  ASSERT_TRUE(shift.GetPos(-13, x, y));
  EXPECT_EQ(x, -3);  // 10 - 13
  // Rounding down would give -17 instead.
  EXPECT_EQ(y, -16);  // -10 - 6.5 = -16.5
  long lx = 1, ly = 1;
  ASSERT_TRUE(shift.GetPos(3L, lx, ly));
  EXPECT_EQ(lx, 4);
  EXPECT_EQ(ly, 2);  // 2.5
  float fx = 0.25f, fy = 0;
  // The float form keeps fractions in both time and position: 0.25 + 0.5 = 0.75 and 0 + 0.25 =
  // 0.25.
  ASSERT_TRUE(shift.GetPos(0.5f, fx, fy));
  EXPECT_FLOAT_EQ(fx, 0.75f);
  EXPECT_FLOAT_EQ(fy, 0.25f);
}

TEST(FenFuncBaseTXY, RefusedFormsLeavePositionUntouched) {
  CIntLine line;
  line.ready = false;
  CDoubleShift shift;
  shift.ready = false;
  int ix = 5, iy = 6;
  long lx = 5, ly = 6;
  float fx = 5, fy = 6;
  double dx = 5, dy = 6;
  // Only the borrowed forms are called, not each class's own override. A form that wrote back
  // despite the refusal would be caught by the checks on 5 and 6 below.
  EXPECT_FALSE(line.GetPos(1L, lx, ly));
  EXPECT_FALSE(line.GetPos(1.0f, fx, fy));
  EXPECT_FALSE(line.GetPos(1.0, dx, dy));
  EXPECT_FALSE(shift.GetPos(1, ix, iy));
  EXPECT_FALSE(shift.GetPos(1L, lx, ly));
  EXPECT_FALSE(shift.GetPos(1.0f, fx, fy));
  EXPECT_EQ(ix, 5);
  EXPECT_EQ(iy, 6);
  EXPECT_EQ(lx, 5);
  EXPECT_EQ(ly, 6);
  EXPECT_EQ(fx, 5);
  EXPECT_EQ(fy, 6);
  EXPECT_EQ(dx, 5);
  EXPECT_EQ(dy, 6);
}

TEST(FenFuncBaseTXY, HugeResultsSaturate) {
  CDoubleShift shift;
  int bigX = INT_MAX - 1, bigY = 0;
  // The sum, 2 * INT_MAX - 1, is exact in a double but too large for an int, so it is held at
  // INT_MAX.
  ASSERT_TRUE(shift.GetPos(INT_MAX, bigX, bigY));
  EXPECT_EQ(bigX, INT_MAX);
  EXPECT_EQ(FenFunc_ToInt(-1e300), INT_MIN);
  EXPECT_EQ(FenFunc_ToLong(1e300), LONG_MAX);
  EXPECT_EQ(FenFunc_ToLong(-2.9), -2);
}
