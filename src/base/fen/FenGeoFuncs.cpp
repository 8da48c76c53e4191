// Plane geometry on doubles: lines through slopes, intersection tests and moving-circle stops.
#include "base/fen/FenGeoFuncs.h"

#include <cmath>

namespace {

double PerpendicularSlope(double s) { return s == 0.0 ? FENGEO_VERTICAL_SLOPE : -1.0 / s; }

double Sq(double v) { return v * v; }

// The corners may come in any order. For a point already known to be on the line through them,
// this decides whether it lies on the segment; grow widens the box on all four sides.
bool InBox(double x, double y, double x1, double y1, double x2, double y2, double grow) {
  return x >= FenGeoFuncs_min(x1, x2) - grow && x <= FenGeoFuncs_max(x1, x2) + grow &&
         y >= FenGeoFuncs_min(y1, y2) - grow && y <= FenGeoFuncs_max(y1, y2) + grow;
}

// Where a circle of radius r moving along P1 -> P2 stops against the line E1-E2 (steps shared
// by the two edge stops); also hands back the edge's slope and its normal's.
bool EdgeStop(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double r,
              double& cx, double& cy, double& edgeSlope, double& normalSlope) {
  // A path or an edge of zero length has no direction, and its length would be a zero divisor in
  // sinA below.
  if ((x1 == x2 && y1 == y2) || (x3 == x4 && y3 == y4) || r <= 0.0) return false;
  double ix, iy;
  if (!LineIntersectPoint(x1, y1, x2, y2, x3, y3, x4, y4, ix, iy)) return false;
  // The centre stays r off the edge's line when it stops r / sin(a) before the crossing, a
  // being the angle between path and edge.
  const double px = x2 - x1, py = y2 - y1, ex = x4 - x3, ey = y4 - y3;
  // The cross product over the two lengths. For the path (0,0)-(10,0) and the edge (5,-5)-(5,5) it
  // is 100 / (10 * 10) = 1, so a circle of radius 1 stops exactly 1 before the crossing.
  const double sinA =
      FenGeoFuncs_abs(px * ey - py * ex) / (std::sqrt(px * px + py * py) * std::sqrt(ex * ex + ey * ey));
  // Guards the division below for lines whose slopes differ but whose cross product still comes
  // out as zero.
  if (sinA == 0.0) return false;
  const double d = r / sinA;
  // The step goes from the crossing back toward P1, giving (4,0) in the example above. When the
  // crossing is P1 itself that direction does not exist, so the step is taken away from P2, which
  // is the same way.
  const bool ok = (ix != x1 || iy != y1) ? FindOffsetPointOnLine(ix, iy, x1, y1, d, cx, cy)
                                         : FindOffsetPointOnLine(ix, iy, x2, y2, -d, cx, cy);
  edgeSlope = LineSlope(x3, y3, x4, y4);
  normalSlope = PerpendicularSlope(edgeSlope);
  return ok;
}

}  // namespace

void VecRectToPolar(double x, double y, double& angle, double& length) {
  length = std::sqrt(x * x + y * y);
  // Each quadrant keeps atan's argument at zero or above and adds the quadrant's start. For
  // instance (-1,1) gives PI/4 + PI/2 and (1,-1) gives PI/4 + 3PI/2. Only x == 0 reaches the last
  // branch.
  if (x > 0.0 && y >= 0.0)
    angle = std::atan(y / x);
  else if (x < 0.0 && y < 0.0)
    angle = std::atan(y / x) + FENGEO_PI;
  else if (x < 0.0)
    angle = std::atan(-x / y) + FENGEO_PI / 2.0;  // y == 0 gives atan(+inf): the negative x axis
  else if (x > 0.0)
    angle = std::atan(-x / y) + 3.0 * FENGEO_PI / 2.0;
  else
    angle = y < 0.0 ? 3.0 * FENGEO_PI / 2.0 : FENGEO_PI / 2.0;
}

void VecPolarToRect(double angle, double length, double& x, double& y) {
  x = std::cos(angle) * length;
  y = std::sin(angle) * length;
}

double FenGeoFuncs_abs(double value) { return value < 0.0 ? -value : value; }
double FenGeoFuncs_min(double a, double b) { return a < b ? a : b; }
double FenGeoFuncs_max(double a, double b) { return a > b ? a : b; }

double LineSegmentLength(double x1, double y1, double x2, double y2) { return std::sqrt(Sq(x2 - x1) + Sq(y2 - y1)); }

// The test is exact equality, just enough to avoid dividing by zero; a nearly vertical line keeps
// its computed slope.
double LineSlope(double x1, double y1, double x2, double y2) {
  if (x1 == x2) return FENGEO_VERTICAL_SLOPE;
  return (y2 - y1) / (x2 - x1);
}

// Linear interpolation that is not limited to the two points: for (0,0)-(10,5) and y = 2 it gives
// 0 + 2 * 10 / 5 = 4.
double ComputeLineXFromY(double x1, double y1, double x2, double y2, double y) {
  if (y1 == y2) return FENGEO_VERTICAL_SLOPE;
  return x1 + (y - y1) * (x2 - x1) / (y2 - y1);
}

bool LineIntersectPoint(double x1, double y1, double slope1, double x2, double y2, double slope2, double& x,
                        double& y) {
  if (slope1 == slope2) return false;
  // Found by setting both line equations equal. Slope 1 through (0,0) and slope -1 through (4,0)
  // give 4 / 2 = 2, and then y = 2.
  const double ix = (slope1 * x1 - y1 - slope2 * x2 + y2) / (slope1 - slope2);
  x = ix;
  y = slope1 * (ix - x1) + y1;
  return true;
}

bool LineIntersectPoint(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                        double& x, double& y) {
  const double s1 = LineSlope(x1, y1, x2, y2);
  const double s2 = LineSlope(x3, y3, x4, y4);
  if (s1 == s2) return false;
  // The stand-in slope of a vertical line would put the crossing a hair off that line, enough
  // to fall outside a vertical segment's box; take its x as it is.
  if (x1 == x2) {
    x = x1;
    y = s2 * (x1 - x3) + y3;
    return true;
  }
  if (x3 == x4) {
    x = x3;
    y = s1 * (x3 - x1) + y1;
    return true;
  }
  return LineIntersectPoint(x1, y1, s1, x3, y3, s2, x, y);
}

bool FindPointOnLinePerpendicularToPoint(double x1, double y1, double x2, double y2, double px, double py,
                                         double& x, double& y) {
  const double s = LineSlope(x1, y1, x2, y2);
  return LineIntersectPoint(x1, y1, s, px, py, PerpendicularSlope(s), x, y);
}

bool FindOffsetPointOnLine(double x1, double y1, double x2, double y2, double d, double& x, double& y) {
  if (x1 == x2) {
    if (y1 == y2) return false;
    x = x1;
    // d keeps its sign here, so a negative distance reverses the step without further handling.
    y = y2 < y1 ? y1 - d : y1 + d;
    return true;
  }
  if (y1 == y2) {
    y = y1;
    x = x2 < x1 ? x1 - d : x1 + d;
    return true;
  }
  const double s = LineSlope(x1, y1, x2, y2);
  // Solves dx * dx + (s * dx) * (s * dx) = d * d. From (0,0) toward (3,4) with d = 10 this gives
  // dx = 6 and dy = 8. Squaring loses the sign of d, which is why it is put back below.
  const double dx = std::sqrt(d * d / (1.0 + s * s));
  const double dy = FenGeoFuncs_abs(s * dx);
  // A negative distance goes away from point 2, as on the axis-parallel lines above.
  const double sign = d < 0.0 ? -1.0 : 1.0;
  x = x1 + sign * (x2 > x1 ? dx : -dx);
  y = y1 + sign * (y2 > y1 ? dy : -dy);
  return true;
}

bool SegmentIntersectSegment(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                             double y4, double& x, double& y) {
  double ix, iy;
  if (!LineIntersectPoint(x1, y1, x2, y2, x3, y3, x4, y4, ix, iy)) return false;
  // The crossing belongs to both infinite lines, so it must also pass both boxes. Parallel
  // segments never get here, even when they overlap.
  if (!InBox(ix, iy, x1, y1, x2, y2, 0.0) || !InBox(ix, iy, x3, y3, x4, y4, 0.0)) return false;
  x = ix;
  y = iy;
  return true;
}

bool CheckSegmentIntersectCircle(double x1, double y1, double x2, double y2, double cx, double cy, double r) {
  const double r2 = r * r;
  // Testing the ends first also settles a segment that lies wholly inside the circle, and leaves a
  // zero-length segment with nothing more to test.
  if (Sq(x1 - cx) + Sq(y1 - cy) <= r2 || Sq(x2 - cx) + Sq(y2 - cy) <= r2) return true;
  // Otherwise the nearest point must lie between the ends: the foot of the perpendicular.
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0.0) return false;
  // t is the foot's position along the segment, 0 at point 1 and 1 at point 2. For (0,0)-(10,0),
  // centre (4,3) and radius 3, t is 0.4 and the squared distance 9 equals r2, so they touch.
  const double t = ((cx - x1) * dx + (cy - y1) * dy) / len2;
  if (t < 0.0 || t > 1.0) return false;
  return Sq(x1 + t * dx - cx) + Sq(y1 + t * dy - cy) <= r2;
}

bool CheckCircleIntersectCircle(double x1, double y1, double r1, double x2, double y2, double r2) {
  // Comparing squares avoids a square root; the radii are expected not to be negative.
  return Sq(x1 - x2) + Sq(y1 - y2) <= Sq(r1 + r2);
}

bool CheckPointIntersectQuad_CheckSegment(double xa, double ya, double xb, double yb, double px, double py,
                                          double& low, double& high) {
  // A horizontal edge answers for itself and leaves the range alone, since the edges next to it
  // bring in its ends.
  if (ya == yb) return py == ya && px >= FenGeoFuncs_min(xa, xb) && px <= FenGeoFuncs_max(xa, xb);
  // The edge crosses the scan line only when py lies within its height (a vertical edge
  // would otherwise cross every scan line).
  if (py >= FenGeoFuncs_min(ya, yb) && py <= FenGeoFuncs_max(ya, yb)) {
    const double x = ComputeLineXFromY(xa, ya, xb, yb, py);
    low = FenGeoFuncs_min(low, x);
    high = FenGeoFuncs_max(high, x);
  }
  // True as soon as the crossings gathered so far lie on both sides of px or on it. The range runs
  // from the outermost crossing to the other, so a notch in a non-convex quad counts as inside.
  return low <= px && px <= high;
}

bool CheckPointIntersectQuad(double px, double py, double x1, double y1, double x2, double y2, double x3,
                             double y3, double x4, double y4) {
  // The range starts inverted, so a crossing on one side alone cannot enclose px. With px = 5 it
  // starts as low 6, high 4; a crossing at 0 makes it 0 to 4, and one at 10 makes it 0 to 10,
  // which holds 5.
  double low = px + 1.0;
  double high = px - 1.0;
  return CheckPointIntersectQuad_CheckSegment(x1, y1, x2, y2, px, py, low, high) ||
         CheckPointIntersectQuad_CheckSegment(x2, y2, x3, y3, px, py, low, high) ||
         CheckPointIntersectQuad_CheckSegment(x3, y3, x4, y4, px, py, low, high) ||
         CheckPointIntersectQuad_CheckSegment(x4, y4, x1, y1, px, py, low, high);
}

bool CheckQuadIntersectCircle(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4, double cx, double cy, double r) {
  // The point test is needed for a circle wholly inside the quad, where no edge comes within r.
  return CheckPointIntersectQuad(cx, cy, x1, y1, x2, y2, x3, y3, x4, y4) ||
         CheckSegmentIntersectCircle(x1, y1, x2, y2, cx, cy, r) ||
         CheckSegmentIntersectCircle(x2, y2, x3, y3, cx, cy, r) ||
         CheckSegmentIntersectCircle(x3, y3, x4, y4, cx, cy, r) ||
         CheckSegmentIntersectCircle(x4, y4, x1, y1, cx, cy, r);
}

bool CheckQuadIntersectQuad(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                            double ay4, double bx1, double by1, double bx2, double by2, double bx3, double by3,
                            double bx4, double by4) {
  const double a[8] = {ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4};
  const double b[8] = {bx1, by1, bx2, by2, bx3, by3, bx4, by4};
  for (int i = 0; i < 4; ++i) {
    const int i2 = (i + 1) % 4;
    for (int j = 0; j < 4; ++j) {
      const int j2 = (j + 1) % 4;
      double x, y;
      if (SegmentIntersectSegment(a[2 * i], a[2 * i + 1], a[2 * i2], a[2 * i2 + 1], b[2 * j], b[2 * j + 1],
                                  b[2 * j2], b[2 * j2 + 1], x, y))
        return true;
    }
  }
  // With no edges crossing, the quads are either apart or one holds the other entirely, so one
  // corner of each is enough to tell.
  return CheckPointIntersectQuad(ax1, ay1, bx1, by1, bx2, by2, bx3, by3, bx4, by4) ||
         CheckPointIntersectQuad(bx1, by1, ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
}

bool FindCirclesDividingLine(double x1, double y1, double r1, double x2, double y2, double r2, double& ax,
                             double& ay, double& bx, double& by) {
  if ((x1 == x2 && y1 == y2) || r1 <= 0.0 || r2 <= 0.0) return false;
  const double n = PerpendicularSlope(LineSlope(x1, y1, x2, y2));
  const double rr = r1 + r2;
  // The dividing point lies r1 / rr of the way along: for radii 1 and 4 at (0,0) and (10,0), that
  // is x = 2.
  const double mx = x1 + r1 / rr * (x2 - x1);
  const double my = y1 + r1 / rr * (y2 - y1);
  if (n < 1.0) {
    ax = mx - rr;
    ay = my - rr * n;
    bx = mx + rr;
    by = my + rr * n;
  } else {
    ax = mx - rr / n;
    ay = my - rr;
    bx = mx + rr / n;
    by = my + rr;
  }
  return true;
}

bool LimitCirclePositionByEdge(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4, double r, double& x, double& y) {
  double cx, cy, t, n;
  // The edge counts as an endless line here, so a stop beyond E1 or E2 is still reported. The two
  // slopes are not needed.
  if (!EdgeStop(x1, y1, x2, y2, x3, y3, x4, y4, r, cx, cy, t, n)) return false;
  x = cx;
  y = cy;
  return true;
}

bool LimitCirclePositionByEdgeSegment(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                      double y4, double r, double& x, double& y) {
  double cx, cy, t, n;
  if (!EdgeStop(x1, y1, x2, y2, x3, y3, x4, y4, r, cx, cy, t, n)) return false;
  double kx, ky;
  // The normal through the stopped centre meets the edge's line at the touching point.
  if (!LineIntersectPoint(cx, cy, n, x3, y3, t, kx, ky)) return false;
  if (!InBox(kx, ky, x3, y3, x4, y4, 0.5)) return false;
  x = cx;
  y = cy;
  return true;
}

bool LimitCirclePositionByCircle(double x1, double y1, double x2, double y2, double r1, double cx, double cy,
                                 double r2, double& x, double& y) {
  if ((x1 == x2 && y1 == y2) || r1 <= 0.0 || r2 <= 0.0) return false;
  const double s = LineSlope(x1, y1, x2, y2);
  double fx, fy;
  // F is the foot of the perpendicular from C on the path, the point where the two centres would
  // be closest.
  if (!LineIntersectPoint(x1, y1, s, cx, cy, PerpendicularSlope(s), fx, fy)) return false;
  const double rr = r1 + r2;
  double h = LineSegmentLength(fx, fy, cx, cy);
  if (h > rr) {
    if (h - rr > 0.5) return false;
    // Capping h at rr turns a near miss into a stop at F itself and keeps the square root below
    // from getting a negative value.
    h = rr;
  }
  // Pythagoras gives the way back from F to the point where the centres are rr apart. For the path
  // (0,0)-(10,0), radii 2 and 3 and C (8,3), h is 3, the step is 4 and the stop is (4,0). It fails
  // when F is exactly P1, since there is no direction to step in.
  return FindOffsetPointOnLine(fx, fy, x1, y1, std::sqrt(rr * rr - h * h), x, y);
}
