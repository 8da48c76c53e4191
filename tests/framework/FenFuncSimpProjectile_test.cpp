// The projectile arc: its three set-ups, the holds, the end test, and degenerate flights.
#include "framework/FenFuncSimpProjectile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct Pos {
  int t, x, y;
};

void ExpectPath(CFenFuncSimpProjectile& arc, std::initializer_list<Pos> rows, int tolerance = 0) {
  for (const Pos& p : rows) {
    int x = -12345, y = -12345;
    ASSERT_TRUE(arc.GetPos(p.t, x, y)) << "t=" << p.t;
    EXPECT_NEAR(x, p.x, tolerance) << "t=" << p.t;
    EXPECT_NEAR(y, p.y, tolerance) << "t=" << p.t;
  }
}

// The screen-coordinate arc the presentation layer derives: only the int form is overridden.
class CMirroredArc : public CFenFuncSimpProjectile {
 public:
  using CFenFuncSimpProjectile::GetPos;
  explicit CMirroredArc(int height) : m_height(height) {}
  bool GetPos(int t, int& x, int& y) override {
    if (!CFenFuncSimpProjectile::GetPos(t, x, y)) return false;
    y = m_height - y;
    return true;
  }

 private:
  int m_height;
};

}  // namespace

TEST(FenFuncSimpProjectile, ArcByDuration) {
  // Level flight of 1 s rising 50: apex at 0.5 s, gravity 400 px/s², climb 200 px/s.
  CFenFuncSimpProjectile arc;
  ASSERT_TRUE(arc.Init_g(1000, 0, 0, 100, 0, 1000, 50, 0, false, false));
  ExpectPath(arc, {{1000, 0, 0}, {1250, 25, 37}, {1500, 50, 50}, {1750, 75, 37}, {2000, 100, 0},
                   // without holds the flight carries on either side
                   {500, -50, -150}, {2500, 150, -150}});
}

TEST(FenFuncSimpProjectile, HoldsAndEnd) {
  CFenFuncSimpProjectile arc;
  ASSERT_TRUE(arc.Init_g(1000, 0, 0, 100, 0, 1000, 50, 0, true, true));
  ExpectPath(arc, {{0, 0, 0}, {999, 0, 0}, {1500, 50, 50}, {2000, 100, 0}, {99999, 100, 0}});
  EXPECT_FALSE(arc.AtEnd(1999));
  EXPECT_FALSE(arc.AtEnd(2000));  // strictly after the duration
  EXPECT_TRUE(arc.AtEnd(2001));
}

TEST(FenFuncSimpProjectile, ApexSignIsIgnored) {
  CFenFuncSimpProjectile up, down;
  ASSERT_TRUE(up.Init_g(0, 10, 20, 200, -30, 1500, 40, 10, false, false));
  ASSERT_TRUE(down.Init_g(0, 10, 20, 200, -30, 1500, -40, 10, false, false));
  for (int t = -200; t <= 1800; t += 50) {
    int ux = 0, uy = 0, dx = 0, dy = 0;
    up.GetPos(t, ux, uy);
    down.GetPos(t, dx, dy);
    EXPECT_EQ(ux, dx) << t;
    EXPECT_EQ(uy, dy) << t;
  }
}

TEST(FenFuncSimpProjectile, UnevenEndsPeakAtTheApexAndLandOnTheEnd) {
  // From 0 up 100 to the apex and down 400 to -300 in 3 s: the rise takes a third of it.
  CFenFuncSimpProjectile arc;
  ASSERT_TRUE(arc.Init_g(0, 0, 0, 300, -300, 3000, 100, 0, false, false));
  ExpectPath(arc, {{1000, 100, 100}, {3000, 300, -300}}, 1);
  int x = 0, y = 0, best = -1000;
  for (int t = 0; t <= 3000; t += 10) {
    arc.GetPos(t, x, y);
    best = std::max(best, y);
  }
  EXPECT_EQ(best, 100);
}

TEST(FenFuncSimpProjectile, EndAboveTheApexIsStillReached) {
  // Asked to rise 50 but to land 100 up: the flight peaks on the end instead of missing it.
  CFenFuncSimpProjectile arc;
  ASSERT_TRUE(arc.Init_g(0, 0, 0, 100, 100, 1000, 50, 0, false, false));
  ExpectPath(arc, {{0, 0, 0}, {500, 50, 75}, {1000, 100, 100}, {1500, 150, 75}});
}

TEST(FenFuncSimpProjectile, XAtT0ShiftsTheFlightInTime) {
  // The flight passes x 50 at t0, whichever way it goes.
  CFenFuncSimpProjectile right, left;
  ASSERT_TRUE(right.Init_g(5000, 0, 0, 100, 0, 1000, 50, 50, false, false));
  ASSERT_TRUE(left.Init_g(5000, 100, 0, 0, 0, 1000, 50, 50, false, false));
  ExpectPath(right, {{5000, 50, 50}, {4500, 0, 0}, {5500, 100, 0}});
  ExpectPath(left, {{5000, 50, 50}, {4500, 100, 0}, {5500, 0, 0}});
  EXPECT_TRUE(right.AtEnd(5501));
  EXPECT_FALSE(right.AtEnd(5500));
}

TEST(FenFuncSimpProjectile, ArcByGravityMatchesArcByDuration) {
  // 400 px/s² and a rise of 50 make the same one-second flight as above.
  CFenFuncSimpProjectile byGravity, byDuration;
  ASSERT_TRUE(byGravity.Init_T(0, 0, 0, 100, 0, 400000000, 50, 0, false, true));
  ASSERT_TRUE(byDuration.Init_g(0, 0, 0, 100, 0, 1000, 50, 0, false, true));
  for (int t = -100; t <= 1200; t += 25) {
    int gx = 0, gy = 0, dx = 0, dy = 0;
    byGravity.GetPos(t, gx, gy);
    byDuration.GetPos(t, dx, dy);
    EXPECT_NEAR(gx, dx, 1) << t;
    EXPECT_NEAR(gy, dy, 1) << t;
  }
  EXPECT_FALSE(byGravity.AtEnd(1000));
  EXPECT_TRUE(byGravity.AtEnd(1001));
}

TEST(FenFuncSimpProjectile, ArcByGravityLandsOnUnevenEnds) {
  // 200 px/s², up 100 (1 s) and down 400 (2 s): the same flight as by duration over 3 s.
  const struct {
    int yEnd, apex;
  } cases[] = {{-300, 100}, {100, 100}, {-300, 0}};
  for (const auto& c : cases) {
    CFenFuncSimpProjectile byGravity, byDuration;
    ASSERT_TRUE(byGravity.Init_T(0, 0, 0, 300, c.yEnd, 200000000, c.apex, 0, false, false)) << c.yEnd;
    int duration = 0;
    while (!byGravity.AtEnd(duration)) ++duration;
    --duration;
    int x = 0, y = 0;
    byGravity.GetPos(duration, x, y);
    EXPECT_NEAR(x, 300, 1) << c.yEnd;
    EXPECT_NEAR(y, c.yEnd, 1) << c.yEnd;
    ASSERT_TRUE(byDuration.Init_g(0, 0, 0, 300, c.yEnd, duration, c.apex, 0, false, false));
    for (int t = 0; t <= duration; t += 50) {
      int gx = 0, gy = 0, dx = 0, dy = 0;
      byGravity.GetPos(t, gx, gy);
      byDuration.GetPos(t, dx, dy);
      EXPECT_NEAR(gx, dx, 1) << c.yEnd << " " << t;
      EXPECT_NEAR(gy, dy, 1) << c.yEnd << " " << t;
    }
  }
}

TEST(FenFuncSimpProjectile, ArcByAngleLandsOnTheEnd) {
  struct Case {
    int yStart, xAtT0, xEnd, yEnd, angle;
    int xStart;  // where the flight must begin to land on the end
  };
  // 45° at 100 px/s under 100 px/s² covers 100 px on level ground.
  const Case cases[] = {
      {0, 0, 100, 0, 45, 0},       // thrown to the right
      {0, 500, 100, 0, 45, 200},   // x at t0 past the end: thrown to the left
      {0, 50, 100, 0, 135, 200},   // past the vertical the throw goes backwards
      {0, 150, 100, 0, 135, 0},
      {50, 0, 100, 0, 45, -1},     // landing lower flies further (start left of 0)
  };
  for (const Case& c : cases) {
    CFenFuncSimpProjectile arc;
    ASSERT_TRUE(arc.Init(0, c.yStart, c.xAtT0, c.xEnd, c.yEnd, c.angle, 100, 100, true, true)) << c.angle;
    int x = 0, y = 0;
    ASSERT_TRUE(arc.GetPos(-100000, x, y));
    if (c.xStart >= 0) {
      EXPECT_NEAR(x, c.xStart, 1) << c.xAtT0 << " " << c.angle;
    } else {
      EXPECT_LT(x, 0);
    }
    EXPECT_EQ(y, c.yStart);
    // The last moment of the flight itself, not the held end point.
    int t = -100000;
    while (!arc.AtEnd(t) && t < 100000) ++t;
    arc.GetPos(t - 1, x, y);
    EXPECT_NEAR(x, c.xEnd, 1) << c.xAtT0 << " " << c.angle;
    EXPECT_NEAR(y, c.yEnd, 1) << c.xAtT0 << " " << c.angle;
    // The flight passes x at t0 when that lies on its way.
    if (c.xAtT0 > std::min(c.xStart, c.xEnd) && c.xAtT0 < std::max(c.xStart, c.xEnd)) {
      arc.GetPos(0, x, y);
      EXPECT_NEAR(x, c.xAtT0, 1) << c.xAtT0 << " " << c.angle;
    }
  }
}

// Degenerate flights that would otherwise divide by zero.
TEST(FenFuncSimpProjectile, ZeroDurationJumpsToTheEnd) {
  for (int duration : {0, -250}) {
    for (bool hold : {false, true}) {
      CFenFuncSimpProjectile arc;
      ASSERT_TRUE(arc.Init_g(1000, 10, 20, 110, 70, duration, 30, 60, hold, hold));
      ExpectPath(arc, {{999, 10, 20}, {1000, 110, 70}, {5000, 110, 70}});
      EXPECT_FALSE(arc.AtEnd(1000));
      EXPECT_TRUE(arc.AtEnd(1001));
    }
  }
}

TEST(FenFuncSimpProjectile, VerticalFlightIsNotShifted) {
  // Straight up 500 and down 400 with x at t0 on the flight's own x.
  CFenFuncSimpProjectile arc;
  ASSERT_TRUE(arc.Init_g(2000, 10, 68, 10, 468, 1000, 500, 10, true, true));
  ExpectPath(arc, {{2000, 10, 68}, {3000, 10, 468}});
  int x = 0, y = 0, best = 0;
  for (int t = 2000; t <= 3000; t += 5) {
    arc.GetPos(t, x, y);
    EXPECT_EQ(x, 10);
    best = std::max(best, y);
  }
  EXPECT_NEAR(best, 568, 1);
  EXPECT_TRUE(arc.AtEnd(3001));
  EXPECT_FALSE(arc.AtEnd(3000));
}

TEST(FenFuncSimpProjectile, NoRiseMeansTheStartIsTheApex) {
  CFenFuncSimpProjectile fall, level;
  ASSERT_TRUE(fall.Init_g(0, 0, 100, 100, 0, 1000, 0, 0, false, false));
  ExpectPath(fall, {{0, 0, 100}, {500, 50, 75}, {1000, 100, 0}});
  ASSERT_TRUE(level.Init_g(0, 0, 100, 100, 100, 1000, 0, 0, false, false));
  ExpectPath(level, {{0, 0, 100}, {500, 50, 100}, {1000, 100, 100}});
}

TEST(FenFuncSimpProjectile, ImpossibleFlightsAreRefused) {
  CFenFuncSimpProjectile arc;
  ASSERT_TRUE(arc.Init_g(0, 0, 0, 100, 0, 1000, 50, 0, false, false));
  // no gravity; gravity pointing up; a flat flight with no rise leaves no time; the end above
  // the apex
  EXPECT_FALSE(arc.Init_T(0, 0, 0, 100, 0, 0, 50, 0, false, false));
  EXPECT_FALSE(arc.Init_T(0, 0, 0, 100, 0, -400000000, 50, 0, false, false));
  EXPECT_FALSE(arc.Init_T(0, 0, 0, 100, 0, 400000000, 0, 0, false, false));
  EXPECT_FALSE(arc.Init_T(0, 0, 0, 100, 51, 400000000, 50, 0, false, false));
  // no gravity; the end above the highest point (rise 12.5 at 45°, 100 px/s, 200 px/s²)
  EXPECT_FALSE(arc.Init(0, 0, 0, 100, 0, 45, 100, 0, false, false));
  EXPECT_FALSE(arc.Init(0, 0, 0, 100, 13, 45, 100, 200, false, false));
  // a refused set-up leaves the earlier flight in place
  ExpectPath(arc, {{500, 50, 50}});

  CFenFuncSimpProjectile fresh;
  int x = 7, y = 8;
  EXPECT_FALSE(fresh.Init_T(0, 0, 0, 100, 0, 0, 50, 0, false, false));
  EXPECT_FALSE(fresh.GetPos(0, x, y));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  EXPECT_TRUE(fresh.AtEnd(0));
}

TEST(FenFuncSimpProjectile, StandingThrowStaysPut) {
  // No speed and level ends: a flight of no duration at the end's x.
  CFenFuncSimpProjectile arc;
  ASSERT_TRUE(arc.Init(0, 40, 0, 30, 40, 0, 0, 100, false, false));
  ExpectPath(arc, {{0, 30, 40}, {1000, 30, 40}});
}

TEST(FenFuncSimpProjectile, TermAndTheOtherForms) {
  CFenFuncSimpProjectile arc;
  ASSERT_TRUE(arc.Init_g(0, 0, 0, 100, 0, 1000, 50, 0, false, false));
  double dx = 0, dy = 0;
  ASSERT_TRUE(arc.GetPos(250.9, dx, dy));
  EXPECT_EQ(dx, 25);
  EXPECT_EQ(dy, 37);
  arc.Term();
  EXPECT_FALSE(arc.GetPos(250.0, dx, dy));
}

TEST(FenFuncSimpProjectile, OverriddenIntFormReachesTheOtherForms) {
  CMirroredArc arc(768);
  ASSERT_TRUE(arc.Init_g(0, 0, 68, 0, 468, 1000, 500, 0, true, true));
  long lx = 0, ly = 0;
  ASSERT_TRUE(arc.GetPos(0L, lx, ly));
  EXPECT_EQ(ly, 700);
  double dx = 0, dy = 0;
  ASSERT_TRUE(arc.GetPos(1000.0, dx, dy));
  EXPECT_EQ(dy, 300);
}
