// Plane geometry: polar vectors, lines, intersection tests and the moving-circle stops.
#include "base/fen/FenGeoFuncs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kTol = 1e-6;
constexpr double kHalfPi = 1.570796325;  // the library's own pi / 2

struct Pt {
  double x, y;
};

}  // namespace

TEST(FenGeoFuncs, VecRectToPolar) {
  struct Case {
    double x, y, angle, length;
  };
  const double q = std::atan(1.0);
  const Case cases[] = {
      {1, 0, 0, 1},
      {1, 1, q, std::sqrt(2.0)},
      {0, 1, kHalfPi, 1},
      {-1, 1, q + kHalfPi, std::sqrt(2.0)},
      {-1, 0, kHalfPi + std::atan(HUGE_VAL), 1},  // about pi
      {-1, -1, q + 3.14159265, std::sqrt(2.0)},
      {0, -1, 4.712388975, 1},
      {1, -1, q + 4.712388975, std::sqrt(2.0)},
      {0, 0, kHalfPi, 0},  // the zero vector points up
  };
  for (const Case& c : cases) {
    double angle = -1, length = -1;
    VecRectToPolar(c.x, c.y, angle, length);
    EXPECT_NEAR(angle, c.angle, 1e-12) << c.x << ", " << c.y;
    EXPECT_NEAR(length, c.length, 1e-12) << c.x << ", " << c.y;
    if (c.length == 0) continue;
    double x, y;
    VecPolarToRect(angle, length, x, y);
    EXPECT_NEAR(x, c.x, 1e-7);
    EXPECT_NEAR(y, c.y, 1e-7);
  }
}

TEST(FenGeoFuncs, ScalarHelpersAndLines) {
  EXPECT_EQ(FenGeoFuncs_abs(-2.5), 2.5);
  EXPECT_EQ(FenGeoFuncs_min(-1, 3), -1);
  EXPECT_EQ(FenGeoFuncs_max(-1, 3), 3);
  EXPECT_EQ(LineSegmentLength(1, 1, 4, 5), 5);
  EXPECT_EQ(LineSlope(0, 0, 2, 1), 0.5);
  EXPECT_EQ(LineSlope(3, 0, 3, 9), 2147483647.0);  // vertical
  EXPECT_EQ(ComputeLineXFromY(0, 0, 4, 2, 1), 2);
  EXPECT_EQ(ComputeLineXFromY(0, 5, 4, 5, 5), 2147483647.0);  // horizontal: no single x
}

TEST(FenGeoFuncs, LineIntersectPoint) {
  double x = 99, y = 99;
  ASSERT_TRUE(LineIntersectPoint(0, 0, 1, 0, 4, -1, x, y));
  EXPECT_DOUBLE_EQ(x, 2);
  EXPECT_DOUBLE_EQ(y, 2);

  x = y = 99;
  EXPECT_FALSE(LineIntersectPoint(0, 0, 1, 5, 0, 1, x, y));  // parallel: outputs untouched
  EXPECT_EQ(x, 99);
  EXPECT_EQ(y, 99);
  EXPECT_FALSE(LineIntersectPoint(1, 0, 1, 5, 2, 0, 2, 5, x, y));  // two vertical lines
  EXPECT_EQ(x, 99);

  // A vertical line's crossing lies exactly on it.
  struct Case {
    double x1, y1, x2, y2, x3, y3, x4, y4, x, y;
  };
  const Case cases[] = {
      {0, 0, 10, 10, 5, 0, 5, 10, 5, 5},
      {5, 0, 5, 10, 0, 0, 10, 10, 5, 5},
      {0, 4, 10, 4, 6, 0, 6, 10, 6, 4},
      {0, 0, 4, 2, 0, 4, 4, 0, 8.0 / 3.0, 4.0 / 3.0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(LineIntersectPoint(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, x, y));
    EXPECT_DOUBLE_EQ(x, c.x);
    EXPECT_DOUBLE_EQ(y, c.y);
  }
}

TEST(FenGeoFuncs, PerpendicularFootAndOffsetPoint) {
  double x, y;
  ASSERT_TRUE(FindPointOnLinePerpendicularToPoint(0, 0, 10, 10, 0, 4, x, y));
  EXPECT_NEAR(x, 2, kTol);
  EXPECT_NEAR(y, 2, kTol);
  ASSERT_TRUE(FindPointOnLinePerpendicularToPoint(0, 3, 10, 3, 7, -8, x, y));  // horizontal line
  EXPECT_NEAR(x, 7, kTol);
  EXPECT_NEAR(y, 3, kTol);

  struct Case {
    double x1, y1, x2, y2, d, x, y;
  };
  const Case cases[] = {
      {0, 0, 0, 10, 3, 0, 3},    {0, 0, 0, -10, 3, 0, -3}, {0, 0, 10, 0, 3, 3, 0},
      {0, 0, -10, 0, 3, -3, 0},  {1, 1, 4, 5, 5, 4, 5},    {1, 1, -2, -3, 5, -2, -3},
      {0, 0, 0, 10, -3, 0, -3},  // a negative distance goes away from point 2 ...
      {1, 1, 4, 5, -5, -2, -3},  // ... on a slanted line too
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(FindOffsetPointOnLine(c.x1, c.y1, c.x2, c.y2, c.d, x, y));
    EXPECT_NEAR(x, c.x, kTol) << c.x2 << ", " << c.y2 << " by " << c.d;
    EXPECT_NEAR(y, c.y, kTol) << c.x2 << ", " << c.y2 << " by " << c.d;
  }
  x = y = 99;
  EXPECT_FALSE(FindOffsetPointOnLine(2, 2, 2, 2, 1, x, y));
  EXPECT_EQ(x, 99);
}

TEST(FenGeoFuncs, SegmentIntersectSegment) {
  struct Case {
    Pt a1, a2, b1, b2;
    bool hit;
    Pt at;
  };
  const Case cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},
      {{0, 0}, {10, 10}, {10, 10}, {20, 0}, true, {10, 10}},  // shared end point
      {{0, 0}, {4, 4}, {6, 0}, {10, -4}, false, {}},          // the lines cross outside both
      {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false, {}},          // parallel
      {{0, 0}, {10, 10}, {5, 0}, {5, 10}, true, {5, 5}},      // against a vertical segment
      {{0, 4}, {10, 4}, {6, 0}, {6, 10}, true, {6, 4}},
      {{0, 4}, {10, 4}, {6, 5}, {6, 10}, false, {}},  // T that stops short
  };
  for (const Case& c : cases) {
    double x = 99, y = 99;
    EXPECT_EQ(SegmentIntersectSegment(c.a1.x, c.a1.y, c.a2.x, c.a2.y, c.b1.x, c.b1.y, c.b2.x, c.b2.y, x, y), c.hit)
        << c.b1.x << ", " << c.b1.y;
    if (c.hit) {
      EXPECT_NEAR(x, c.at.x, kTol);
      EXPECT_NEAR(y, c.at.y, kTol);
    } else {
      EXPECT_EQ(x, 99);
    }
  }
}

TEST(FenGeoFuncs, SegmentAndCircle) {
  struct Case {
    Pt a, b, c;
    double r;
    bool hit;
  };
  const Case cases[] = {
      {{0, 0}, {10, 0}, {-1, 0}, 1, true},    // an end on the circle
      {{0, 0}, {10, 0}, {5, 2}, 2, true},     // tangent in the middle
      {{0, 0}, {10, 0}, {5, 2.1}, 2, false},
      {{5, 0}, {5, 10}, {5.5, 5}, 1, true},   // straddles a vertical segment
      {{0, 0}, {10, 10}, {10.2, 9}, 0.9, true},   // centre beyond the segment's x range, foot within
      {{0, 0}, {10, 10}, {9, 12}, 2.2, false},    // foot beyond the end, end out of reach
      {{3, 3}, {3, 3}, {3, 4}, 1, true},          // a single point
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckSegmentIntersectCircle(c.a.x, c.a.y, c.b.x, c.b.y, c.c.x, c.c.y, c.r), c.hit)
        << c.c.x << ", " << c.c.y;

  EXPECT_TRUE(CheckCircleIntersectCircle(0, 0, 2, 5, 0, 3));  // touching
  EXPECT_FALSE(CheckCircleIntersectCircle(0, 0, 2, 5, 0.1, 3));
  EXPECT_TRUE(CheckCircleIntersectCircle(0, 0, 5, 1, 1, 1));  // one inside the other
}

TEST(FenGeoFuncs, PointInQuad) {
  const double sq[8] = {0, 0, 10, 0, 10, 10, 0, 10};
  const double diamond[8] = {5, 0, 10, 5, 5, 10, 0, 5};
  struct Case {
    const double* q;
    double px, py;
    bool inside;
  };
  const Case cases[] = {
      {sq, 5, 5, true},    {sq, 5, 0, true},    // on a horizontal edge
      {sq, 0, 5, true},                          // on a vertical edge
      {sq, 10, 10, true},  {sq, 11, 5, false}, {sq, -1, 5, false},
      {sq, 5, 20, false},  {sq, 5, -0.1, false},  // above and below a square with vertical sides
      {diamond, 5, 5, true}, {diamond, 1, 1, false}, {diamond, 7.5, 2.5, true}, {diamond, 8, 2, false},
  };
  for (const Case& c : cases) {
    const double* q = c.q;
    EXPECT_EQ(CheckPointIntersectQuad(c.px, c.py, q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]), c.inside)
        << c.px << ", " << c.py;
  }

  double low = 5, high = 3;  // the empty start interval around px = 4
  EXPECT_FALSE(CheckPointIntersectQuad_CheckSegment(0, 0, 0, 10, 4, 5, low, high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 3);
  EXPECT_TRUE(CheckPointIntersectQuad_CheckSegment(10, 0, 10, 10, 4, 5, low, high));
  EXPECT_EQ(high, 10);
}

TEST(FenGeoFuncs, QuadAgainstCircleAndQuad) {
  const double sq[8] = {0, 0, 10, 0, 10, 10, 0, 10};
  EXPECT_TRUE(CheckQuadIntersectCircle(sq[0], sq[1], sq[2], sq[3], sq[4], sq[5], sq[6], sq[7], 5, 5, 1));  // inside
  EXPECT_TRUE(CheckQuadIntersectCircle(sq[0], sq[1], sq[2], sq[3], sq[4], sq[5], sq[6], sq[7], 11, 5, 1.5));
  EXPECT_FALSE(CheckQuadIntersectCircle(sq[0], sq[1], sq[2], sq[3], sq[4], sq[5], sq[6], sq[7], 12, 12, 2));

  struct Case {
    double b[8];
    bool hit;
  };
  const Case cases[] = {
      {{5, 5, 15, 5, 15, 15, 5, 15}, true},      // corners overlap
      {{-5, 4, 15, 4, 15, 6, -5, 6}, true},      // a bar straight through: only edge crossings
      {{2, 2, 8, 2, 8, 8, 2, 8}, true},          // B inside A
      {{-5, -5, 15, -5, 15, 15, -5, 15}, true},  // A inside B
      {{11, 0, 20, 0, 20, 10, 11, 10}, false},
  };
  for (const Case& c : cases) {
    const double* b = c.b;
    EXPECT_EQ(CheckQuadIntersectQuad(sq[0], sq[1], sq[2], sq[3], sq[4], sq[5], sq[6], sq[7], b[0], b[1], b[2], b[3],
                                     b[4], b[5], b[6], b[7]),
              c.hit)
        << b[0] << ", " << b[1];
  }
}

TEST(FenGeoFuncs, CirclesDividingLine) {
  double ax = 99, ay, bx, by;
  EXPECT_FALSE(FindCirclesDividingLine(1, 1, 1, 1, 1, 2, ax, ay, bx, by));
  EXPECT_FALSE(FindCirclesDividingLine(0, 0, 0, 4, 0, 2, ax, ay, bx, by));
  EXPECT_FALSE(FindCirclesDividingLine(0, 0, 1, 4, 0, -2, ax, ay, bx, by));
  EXPECT_EQ(ax, 99);

  // Horizontal centre line: the dividing line is vertical through (1, 0).
  ASSERT_TRUE(FindCirclesDividingLine(0, 0, 1, 4, 0, 3, ax, ay, bx, by));
  EXPECT_NEAR(ax, 1, kTol);
  EXPECT_NEAR(ay, -4, kTol);
  EXPECT_NEAR(bx, 1, kTol);
  EXPECT_NEAR(by, 4, kTol);
  // A slope of 1 gives the perpendicular slope -1, which is below 1: the ends step R in x.
  ASSERT_TRUE(FindCirclesDividingLine(0, 0, 1, 3, 3, 2, ax, ay, bx, by));
  EXPECT_NEAR(ax, 1 - 3, kTol);
  EXPECT_NEAR(ay, 1 + 3, kTol);
  EXPECT_NEAR(bx, 1 + 3, kTol);
  EXPECT_NEAR(by, 1 - 3, kTol);
}

TEST(FenGeoFuncs, CircleStopsAgainstAnEdge) {
  struct Case {
    Pt p1, p2, e1, e2;
    double r;
    bool ok;
    Pt at;
  };
  const Case cases[] = {
      {{0, 0}, {10, 0}, {8, -5}, {8, 5}, 1, true, {7, 0}},
      {{0, 0}, {10, 10}, {8, -5}, {8, 20}, 1, true, {7, 7}},  // slanted path: stops 1 short of the line
      {{0, 0}, {10, 10}, {8, 0}, {8, 8}, 1, true, {7, 7}},    // the path runs through the edge's end
      {{8, 0}, {10, 0}, {8, -5}, {8, 5}, 1, true, {7, 0}},    // starting on the line backs off
      {{8, 8}, {10, 10}, {8, -5}, {8, 20}, 1, true, {7, 7}},
      {{0, 0}, {10, 0}, {0, 2}, {10, 2}, 1, false, {}},       // parallel
      {{3, 3}, {3, 3}, {8, -5}, {8, 5}, 1, false, {}},
      {{0, 0}, {10, 0}, {8, 5}, {8, 5}, 1, false, {}},
      {{0, 0}, {10, 0}, {8, -5}, {8, 5}, 0, false, {}},
  };
  for (const Case& c : cases) {
    double x = 99, y = 99;
    EXPECT_EQ(LimitCirclePositionByEdge(c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.e1.x, c.e1.y, c.e2.x, c.e2.y, c.r, x, y),
              c.ok)
        << c.p1.x << ", " << c.p1.y << " -> " << c.p2.x << ", " << c.p2.y;
    if (!c.ok) continue;
    EXPECT_NEAR(x, c.at.x, kTol) << c.p1.x << ", " << c.p1.y << " -> " << c.p2.x << ", " << c.p2.y;
    EXPECT_NEAR(y, c.at.y, kTol) << c.p1.x << ", " << c.p1.y << " -> " << c.p2.x << ", " << c.p2.y;
  }

  // Against a segment, the touching point must lie on it, with half a unit to spare.
  struct SegCase {
    Pt e1, e2;
    bool ok;
  };
  for (const SegCase& c : {SegCase{{8, -5}, {8, 5}, true}, SegCase{{8, 0.4}, {8, 5}, true},
                           SegCase{{8, 0.6}, {8, 5}, false}, SegCase{{8, -5}, {8, -0.6}, false}}) {
    double x = 99, y = 99;
    EXPECT_EQ(LimitCirclePositionByEdgeSegment(0, 0, 10, 0, c.e1.x, c.e1.y, c.e2.x, c.e2.y, 1, x, y), c.ok)
        << c.e1.y << ".." << c.e2.y;
    if (c.ok) {
      EXPECT_NEAR(x, 7, kTol);
      EXPECT_NEAR(y, 0, kTol);
    } else {
      EXPECT_EQ(x, 99);
    }
  }
}

TEST(FenGeoFuncs, CircleStopsAgainstACircle) {
  struct Case {
    Pt c;
    double r2;
    bool ok;
    Pt at;
  };
  const Case cases[] = {
      {{10, 0}, 2, true, {7, 0}},
      {{10, 2}, 2, true, {10 - std::sqrt(5.0), 0}},
      {{10, 3.4}, 2, true, {10, 0}},  // misses by 0.4: taken as a touch
      {{10, 3.6}, 2, false, {}},      // misses by 0.6
      {{10, 0}, 0, false, {}},
  };
  for (const Case& c : cases) {
    double x = 99, y = 99;
    EXPECT_EQ(LimitCirclePositionByCircle(0, 0, 20, 0, 1, c.c.x, c.c.y, c.r2, x, y), c.ok) << c.c.y;
    if (!c.ok) continue;
    EXPECT_NEAR(x, c.at.x, kTol) << c.c.y;
    EXPECT_NEAR(y, c.at.y, kTol) << c.c.y;
  }
  double x, y;
  EXPECT_FALSE(LimitCirclePositionByCircle(1, 1, 1, 1, 1, 5, 5, 1, x, y));
  EXPECT_FALSE(LimitCirclePositionByCircle(0, 0, 20, 0, -1, 10, 0, 1, x, y));
}
