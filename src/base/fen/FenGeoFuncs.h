// Plane geometry on doubles: polar vectors, lines, perpendiculars, intersection tests and the
// stopping position of a moving circle against an edge or another circle.
//
// Points travel as coordinate pairs (x1, y1, x2, y2, ...) and come back through pairs of
// references, written only on success. A slope is dy/dx; a vertical line (and the
// perpendicular of a horizontal one) has the slope FENGEO_VERTICAL_SLOPE. A quadrilateral
// is four corners in order, its edges 1-2, 2-3, 3-4 and 4-1.
#pragma once

constexpr double FENGEO_VERTICAL_SLOPE = 2147483647.0;
constexpr double FENGEO_PI = 3.14159265;

// The angle is in [0, 2 * FENGEO_PI); the zero vector has the angle FENGEO_PI / 2.
void VecRectToPolar(double x, double y, double& angle, double& length);
void VecPolarToRect(double angle, double length, double& x, double& y);

double FenGeoFuncs_abs(double value);
double FenGeoFuncs_min(double a, double b);
double FenGeoFuncs_max(double a, double b);

double LineSegmentLength(double x1, double y1, double x2, double y2);
// FENGEO_VERTICAL_SLOPE when x1 == x2.
double LineSlope(double x1, double y1, double x2, double y2);
// The x at which the line through the two points reaches y; FENGEO_VERTICAL_SLOPE when y1 == y2.
double ComputeLineXFromY(double x1, double y1, double x2, double y2, double y);

// False for equal slopes.
bool LineIntersectPoint(double x1, double y1, double slope1, double x2, double y2, double slope2, double& x,
                        double& y);
// Lines 1-2 and 3-4; false when parallel. A vertical line gives its exact x.
bool LineIntersectPoint(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                        double& x, double& y);

// The foot of the perpendicular from P on the line 1-2.
bool FindPointOnLinePerpendicularToPoint(double x1, double y1, double x2, double y2, double px, double py,
                                         double& x, double& y);
// The point at distance d from point 1 toward point 2 (a negative d goes away from point 2);
// false only when the two points coincide.
bool FindOffsetPointOnLine(double x1, double y1, double x2, double y2, double d, double& x, double& y);

// Segments 1-2 and 3-4, ends included; the crossing point comes back on success.
bool SegmentIntersectSegment(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                             double y4, double& x, double& y);
// True when any point of the segment lies within the circle (boundary included).
bool CheckSegmentIntersectCircle(double x1, double y1, double x2, double y2, double cx, double cy, double r);
// Touching circles intersect.
bool CheckCircleIntersectCircle(double x1, double y1, double r1, double x2, double y2, double r2);

// Scan-line test at y = py; a point on an edge counts as inside.
bool CheckPointIntersectQuad(double px, double py, double x1, double y1, double x2, double y2, double x3,
                             double y3, double x4, double y4);
// One edge step of that test: widens [low, high] by the edge's crossing of the scan line.
bool CheckPointIntersectQuad_CheckSegment(double xa, double ya, double xb, double yb, double px, double py,
                                          double& low, double& high);
bool CheckQuadIntersectCircle(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4, double cx, double cy, double r);
bool CheckQuadIntersectQuad(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                            double ay4, double bx1, double by1, double bx2, double by2, double bx3, double by3,
                            double bx4, double by4);

// The ends A and B of the perpendicular to the centre line through the point that divides it
// in the ratio of the radii.
bool FindCirclesDividingLine(double x1, double y1, double r1, double x2, double y2, double r2, double& ax,
                             double& ay, double& bx, double& by);

// A circle of radius r moving along P1 -> P2: where its centre stops touching the line
// through E1 and E2.
bool LimitCirclePositionByEdge(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4, double r, double& x, double& y);
// The same, and only when the touching point lies on the segment E1-E2 (with half a unit to spare).
bool LimitCirclePositionByEdgeSegment(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                      double y4, double r, double& x, double& y);
// A circle of radius r1 moving along P1 -> P2 against a still circle of radius r2 at C; a miss
// by up to half a unit counts as a touch.
bool LimitCirclePositionByCircle(double x1, double y1, double x2, double y2, double r1, double cx, double cy,
                                 double r2, double& x, double& y);
