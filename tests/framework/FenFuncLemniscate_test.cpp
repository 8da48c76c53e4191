// The figure-eight: where it starts, that it stays on the curve, mirror and reverse, and the
// constant-speed walk over its arc-length table.
#include "framework/FenFuncLemniscate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kCx = 500, kCy = 400, kSize = 300, kPeriod = 7000;

struct Pt {
  double x, y;
};

Pt At(CFenFuncLemniscate& f, double t) {
  Pt p{-1, -1};
  EXPECT_TRUE(f.GetPos(t, p.x, p.y));
  return p;
}

double Dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// How far (x, y) is from satisfying (X² + Y²)² = a²(X² − Y²) about the centre, scaled to a = 1.
double OffCurve(Pt p) {
  const double u = (p.x - kCx) / kSize, v = (p.y - kCy) / kSize;
  return std::fabs((u * u + v * v) * (u * u + v * v) - (u * u - v * v));
}

}  // namespace

TEST(FenFuncLemniscate, Refusals) {
  CFenFuncLemniscate f;
  EXPECT_FALSE(f.Init(0, kCx, kCy, kSize, 0, 0, false, false, false, 10));
  EXPECT_FALSE(f.Init(0, kCx, kCy, kSize, -5, 0, false, false, false, 10));
  EXPECT_FALSE(f.Init(0, kCx, kCy, kSize, kPeriod, 0, false, false, true, 0));
  EXPECT_FALSE(f.Init(0, kCx, kCy, 0, kPeriod, 0, false, false, false, 10));
  double x = 1, y = 2;
  EXPECT_FALSE(f.GetPos(0.0, x, y));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  // A refused Init keeps a running curve.
  ASSERT_TRUE(f.Init(0, kCx, kCy, kSize, kPeriod, 0, false, false, false, 10));
  EXPECT_FALSE(f.Init(0, kCx, kCy, kSize, 0, 0, false, false, false, 10));
  EXPECT_TRUE(f.GetPos(0.0, x, y));
  f.Term();
  EXPECT_FALSE(f.GetPos(0.0, x, y));
}

TEST(FenFuncLemniscate, TipsAndCentre) {
  CFenFuncLemniscate f;
  ASSERT_TRUE(f.Init(1000, kCx, kCy, kSize, kPeriod, 0, false, false, false, 1));
  const struct {
    double t, x, y;
  } rows[] = {
      {0, kCx - kSize, kCy},                  // before t0: held at the start, the left tip
      {1000, kCx - kSize, kCy},
      {1000 + kPeriod / 4, kCx, kCy},          // crossing the centre
      {1000 + kPeriod / 2, kCx + kSize, kCy},  // the right tip
      {1000 + kPeriod, kCx - kSize, kCy},      // once round
  };
  for (const auto& r : rows) {
    // Near the crossing the radius grows as a square root: the truncated quarter turn puts the
    // centre a few thousandths of a pixel off.
    const Pt p = At(f, r.t);
    EXPECT_NEAR(p.x, r.x, 1e-2) << r.t;
    EXPECT_NEAR(p.y, r.y, 1e-2) << r.t;
  }
}

TEST(FenFuncLemniscate, StartFromAngleOrPoint) {
  const struct {
    double angle, x, y;
  } byAngle[] = {
      {0, kCx - kSize, kCy},
      {3.1415926535, kCx + kSize, kCy},  // the start parameter is half the angle
      {-3.1415926535, kCx + kSize, kCy},
      {4 * 3.1415926535, kCx - kSize, kCy},
  };
  for (const auto& r : byAngle) {
    CFenFuncLemniscate f;
    ASSERT_TRUE(f.Init(0, kCx, kCy, kSize, kPeriod, r.angle, false, false, false, 1));
    const Pt p = At(f, 0);
    EXPECT_NEAR(p.x, r.x, 1e-3) << r.angle;
    EXPECT_NEAR(p.y, r.y, 1e-3) << r.angle;
  }
  const struct {
    double px, py, x, y;
  } byPoint[] = {
      {kCx, kCy, kCx - kSize, kCy},         // the centre itself counts as angle 0
      {kCx + 50, kCy, kCx - kSize, kCy},    // angle 0
      {kCx - 50, kCy, kCx + kSize, kCy},    // angle π
  };
  for (const auto& r : byPoint) {
    CFenFuncLemniscate f;
    ASSERT_TRUE(f.Init(0, kCx, kCy, kSize, kPeriod, r.px, r.py, false, false, false, 1));
    const Pt p = At(f, 0);
    EXPECT_NEAR(p.x, r.x, 1e-3) << r.px << "," << r.py;
    EXPECT_NEAR(p.y, r.y, 1e-3) << r.px << "," << r.py;
  }
}

TEST(FenFuncLemniscate, EveryPointLiesOnTheCurve) {
  for (int flags = 0; flags < 8; ++flags) {
    const bool reverse = flags & 1, mirror = flags & 2, constant = flags & 4;
    CFenFuncLemniscate f;
    ASSERT_TRUE(f.Init(0, kCx, kCy, kSize, kPeriod, 1.3, reverse, mirror, constant, 500));
    for (double t = -100; t < 3 * kPeriod; t += 37) {
      const Pt p = At(f, t);
      ASSERT_LT(OffCurve(p), 1e-9) << "flags " << flags << " t " << t;
    }
  }
}

TEST(FenFuncLemniscate, MirrorFlipsAndReverseRunsBack) {
  CFenFuncLemniscate plain, mirrored, reversed;
  ASSERT_TRUE(plain.Init(0, kCx, kCy, kSize, kPeriod, 0, false, false, false, 1));
  ASSERT_TRUE(mirrored.Init(0, kCx, kCy, kSize, kPeriod, 0, false, true, false, 1));
  ASSERT_TRUE(reversed.Init(0, kCx, kCy, kSize, kPeriod, 0, true, false, false, 1));
  for (double t = 0; t <= kPeriod; t += 250) {
    const Pt p = At(plain, t), m = At(mirrored, t), r = At(reversed, kPeriod - t);
    EXPECT_NEAR(m.x, p.x, 1e-6) << t;
    EXPECT_NEAR(m.y - kCy, -(p.y - kCy), 1e-6) << t;
    EXPECT_NEAR(r.x, p.x, 1e-6) << t;
    EXPECT_NEAR(r.y, p.y, 1e-6) << t;
  }
  // Going forward from the left tip the plain curve first rises (y grows), the mirrored one falls.
  EXPECT_GT(At(plain, 100).y, kCy);
  EXPECT_LT(At(mirrored, 100).y, kCy);
}

TEST(FenFuncLemniscate, ConstantSpeedCoversEqualDistancesInEqualTimes) {
  for (bool reverse : {false, true}) {
    CFenFuncLemniscate steady, plain;
    ASSERT_TRUE(steady.Init(0, kCx, kCy, kSize, 1000, 0, reverse, true, true, 20000));
    ASSERT_TRUE(plain.Init(0, kCx, kCy, kSize, 1000, 0, reverse, true, false, 1));
    std::vector<double> steps, plainSteps;
    Pt prev = At(steady, 0), plainPrev = At(plain, 0);
    for (int t = 10; t <= 2000; t += 10) {  // two laps, across the wrap
      const Pt p = At(steady, t), q = At(plain, t);
      steps.push_back(Dist(prev, p));
      plainSteps.push_back(Dist(plainPrev, q));
      prev = p;
      plainPrev = q;
    }
    // A lap is about 5.244 times the size; 100 steps per lap. The table samples the parameter
    // evenly, so its steps are a few pixels long where the figure crosses itself and tiny
    // elsewhere: away from the crossing the steps are equal to a fraction of a pixel.
    const double expected = 5.2441 * kSize / 100;
    size_t close = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_NEAR(steps[i], expected, 10) << reverse << " step " << i;
      if (std::fabs(steps[i] - expected) < 0.25) ++close;
    }
    EXPECT_GE(close, steps.size() * 9 / 10) << reverse;
    // Without the table the speed varies from about 9 px per step at the tips to 75 at the crossing.
    const auto [lo, hi] = std::minmax_element(plainSteps.begin(), plainSteps.end());
    EXPECT_GT(*hi - *lo, 30.0);
  }
}

TEST(FenFuncLemniscate, ConstantSpeedLapClosesOnItsStart) {
  // Even with a coarse table the walk reaches the start again as the period ends.
  CFenFuncLemniscate f;
  ASSERT_TRUE(f.Init(0, kCx, kCy, kSize, 1000, 0, false, false, true, 8));
  const Pt start = At(f, 0), late = At(f, 999.999);
  EXPECT_NEAR(late.x, start.x, 1e-6);
  EXPECT_NEAR(late.y, start.y, 1e-6);
}

TEST(FenFuncLemniscate, FindAngleFromLenWalksTheTable) {
  CFenFuncLemniscate f;
  ASSERT_TRUE(f.Init(0, kCx, kCy, kSize, 1000, 0, false, false, true, 4));
  const double step = 3.1415926535 / 4;
  const struct {
    double length, angle;
  } rows[] = {
      {0, 0},
      {1, step},           // up to the first entry at or above it
      {1e9, 4 * step},     // past the last entry: the full turn, and the cursor wraps
      {-1, -step},         // below the first entry
      {1e9, 4 * step},
      {0, 0},
  };
  for (const auto& r : rows) EXPECT_NEAR(f.FindAngleFromLen(r.length), r.angle, 1e-12) << r.length;
}
