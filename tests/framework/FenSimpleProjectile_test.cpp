// The thrown-object arc: the three set-ups agree on one arc, the arc is shifted to pass the
// given x at the given time, carries on past the end, and refuses flights that cannot be.
#include "framework/FenSimpleProjectile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

namespace {

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};

Point At(const CFenSimpleProjectile& p, DWORD ms) {
  Point pt{-999, -999};
  EXPECT_TRUE(p.GetPos(ms, pt.x, pt.y));
  return pt;
}

// (0, 0) to (100, 0) over one second with apex 50: gravity 400 units/s².
TEST(FenSimpleProjectile, GravityAndFlightTimeFormsFlyTheSameArc) {
  struct Form {
    const char* what;
    std::function<bool(CFenSimpleProjectile&)> init;
  } forms[] = {
      {"flight time", [](CFenSimpleProjectile& p) { return p.Init_g(1000, 0, 0, 100, 0, 1000, 50, 0); }},
      {"gravity", [](CFenSimpleProjectile& p) { return p.Init_T(1000, 0, 0, 100, 0, 400000000, 50, 0); }},
  };
  const struct {
    DWORD ms;
    Point at;
  } path[] = {
      {0, {0, 0}},        // before the launch: the start point
      {999, {0, 0}},
      {1000, {0, 0}},
      {1500, {50, 50}},   // the apex
      {2000, {100, 0}},   // the end
      {2500, {150, -150}},  // no stop at the end
  };
  for (auto& f : forms) {
    CFenSimpleProjectile p;
    ASSERT_TRUE(f.init(p)) << f.what;
    EXPECT_DOUBLE_EQ(p.GetFlightTime(), 1.0) << f.what;
    EXPECT_DOUBLE_EQ(p.GetGravity(), 400.0) << f.what;
    for (auto& s : path) EXPECT_EQ(At(p, s.ms), s.at) << f.what << " at " << s.ms;
  }
}

TEST(FenSimpleProjectile, ShiftedToPassTheGivenXAtTheGivenTime) {
  CFenSimpleProjectile p;
  // Already half-way at t = 1000 ms: launched at 500 ms, half a second left.
  ASSERT_TRUE(p.Init_g(1000, 0, 0, 100, 0, 1000, 50, 50));
  EXPECT_DOUBLE_EQ(p.GetLaunchTime(), 0.5);
  EXPECT_DOUBLE_EQ(p.GetTimeLeft(), 0.5);
  EXPECT_EQ(At(p, 1000), (Point{50, 50}));
  EXPECT_EQ(At(p, 1500), (Point{100, 0}));

  // Leftward: from (100, 0) to (0, 0), passing x 75 at 2000 ms.
  ASSERT_TRUE(p.Init_g(2000, 100, 0, 0, 0, 1000, 50, 75));
  EXPECT_DOUBLE_EQ(p.GetLaunchTime(), 1.75);
  EXPECT_EQ(At(p, 2250), (Point{50, 50}));
  EXPECT_EQ(At(p, 2750), (Point{0, 0}));
}

TEST(FenSimpleProjectile, VerticalFlightIsNotShifted) {
  CFenSimpleProjectile p;
  ASSERT_TRUE(p.Init_g(1000, 10, 0, 10, 0, 1000, 50, 10));
  EXPECT_EQ(At(p, 1500), (Point{10, 50}));
  EXPECT_EQ(At(p, 2000), (Point{10, 0}));
}

TEST(FenSimpleProjectile, UnevenEndsStillRiseToTheApex) {
  CFenSimpleProjectile p;
  ASSERT_TRUE(p.Init_g(0, 0, 0, 100, -50, 1000, 50, 0));
  int top = -1000;
  for (DWORD ms = 0; ms <= 1000; ms += 5) top = std::max(top, At(p, ms).y);
  EXPECT_NEAR(top, 50, 1);
}

TEST(FenSimpleProjectile, LaunchAngleFormFindsItsStart) {
  // 45 degrees at speed 100 under gravity 10: range 1000 over about 14.14 s, apex 250.
  struct {
    const char* what;
    int xAtT, xEnd;
    double startX;
    int direction;
    int apexX;
  } rows[] = {
      {"rightward", 0, 1000, 0, 1, 500},
      {"leftward", 2000, 1000, 2000, -1, 1500},
  };
  for (auto& r : rows) {
    CFenSimpleProjectile p;
    ASSERT_TRUE(p.Init(3000, 0, r.xAtT, r.xEnd, 0, 45, 100, 10)) << r.what;
    EXPECT_NEAR(p.GetStartX(), r.startX, 0.01) << r.what;
    EXPECT_EQ(p.GetDirection(), r.direction) << r.what;
    EXPECT_NEAR(p.GetFlightTime(), 14.142, 0.001) << r.what;
    const Point apex = At(p, 3000 + 7071);
    EXPECT_NEAR(apex.x, r.apexX, 1) << r.what;
    EXPECT_NEAR(apex.y, 250, 1) << r.what;
    const Point end = At(p, 3000 + 14142);
    EXPECT_NEAR(end.x, r.xEnd, 1) << r.what;
    EXPECT_NEAR(end.y, 0, 1) << r.what;
  }
  // Landing lower than the launch takes longer and reaches further: the start moves back and
  // the launch lies before the given time, which still finds the arc at its given x.
  CFenSimpleProjectile low;
  ASSERT_TRUE(low.Init(5000, 100, 0, 1000, 0, 45, 100, 10));
  EXPECT_NEAR(low.GetFlightTime(), 15.437, 0.001);
  EXPECT_NEAR(low.GetStartX(), -91.6, 0.1);
  EXPECT_NEAR(At(low, 5000).x, 0, 1);
  const Point landing = At(low, DWORD((low.GetLaunchTime() + low.GetFlightTime()) * 1000));
  EXPECT_NEAR(landing.x, 1000, 1);
  EXPECT_NEAR(landing.y, 0, 1);
}

TEST(FenSimpleProjectile, RefusesFlightsThatCannotBe) {
  struct {
    const char* what;
    std::function<bool(CFenSimpleProjectile&)> init;
  } rows[] = {
      {"no gravity", [](CFenSimpleProjectile& p) { return p.Init_T(0, 0, 0, 100, 0, 0, 50, 0); }},
      {"negative gravity", [](CFenSimpleProjectile& p) { return p.Init_T(0, 0, 0, 100, 0, -5, 50, 0); }},
      {"end above the apex (gravity)", [](CFenSimpleProjectile& p) { return p.Init_T(0, 0, 0, 100, 200, 400, 50, 0); }},
      {"no flight time", [](CFenSimpleProjectile& p) { return p.Init_g(0, 0, 0, 100, 0, 0, 50, 0); }},
      {"end above the apex (time)", [](CFenSimpleProjectile& p) { return p.Init_g(0, 0, 0, 100, 200, 1000, 50, 0); }},
      {"launch without gravity", [](CFenSimpleProjectile& p) { return p.Init(0, 0, 0, 100, 0, 45, 100, 0); }},
      {"end above what the launch reaches",
       [](CFenSimpleProjectile& p) { return p.Init(0, 0, 0, 1000, 300, 45, 100, 10); }},
  };
  for (auto& r : rows) {
    CFenSimpleProjectile p;
    ASSERT_TRUE(p.Init_g(0, 0, 0, 100, 0, 1000, 50, 0));
    EXPECT_FALSE(r.init(p)) << r.what;
    int x = 7, y = 7;
    EXPECT_FALSE(p.GetPos(500, x, y)) << r.what << ": a refused set-up leaves no arc";
    EXPECT_EQ(x, 7);
  }
}

TEST(FenSimpleProjectile, NoPositionBeforeInitOrAfterTerm) {
  CFenSimpleProjectile p;
  int x = 0, y = 0;
  EXPECT_FALSE(p.GetPos(0, x, y));
  ASSERT_TRUE(p.Init_g(0, 0, 0, 100, 0, 1000, 50, 0));
  EXPECT_TRUE(p.GetPos(0, x, y));
  p.Term();
  EXPECT_FALSE(p.GetPos(0, x, y));
  EXPECT_DOUBLE_EQ(CFenSimpleProjectile::convTime(4294967295u), 4294967.295);
}

TEST(FenSimpleProjectile, VeryLateTimesDoNotOverflow) {
  CFenSimpleProjectile p;
  ASSERT_TRUE(p.Init_g(0, 0, 0, 100, 0, 10, 50, 0));
  int x = 0, y = 0;
  ASSERT_TRUE(p.GetPos(4294967295u, x, y));
  EXPECT_EQ(x, INT_MAX);
  EXPECT_EQ(y, INT_MIN);
}

}  // namespace
