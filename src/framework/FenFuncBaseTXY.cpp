// The int and double curve bases: each answers three forms of GetPos through its own one.
#include "framework/FenFuncBaseTXY.h"

namespace {

// Clamps because a plain cast could wrap where long is wider than int: with a 32-bit int,
// 3000000000 becomes 2147483647 rather than a negative time.
int TimeToInt(long t) {
  if (t > INT_MAX) return INT_MAX;
  if (t < INT_MIN) return INT_MIN;
  return static_cast<int>(t);
}

}  // namespace

// The curve answers into locals, so x and y change only after it succeeds.
bool CFenFuncBaseTXYInt::GetPos(long t, long& x, long& y) {
  int ix = 0, iy = 0;
  if (!GetPos(TimeToInt(t), ix, iy)) return false;
  x = ix;
  y = iy;
  return true;
}

bool CFenFuncBaseTXYInt::GetPos(float t, float& x, float& y) {
  int ix = 0, iy = 0;
  if (!GetPos(FenFunc_ToInt(t), ix, iy)) return false;
  x = static_cast<float>(ix);
  y = static_cast<float>(iy);
  return true;
}

bool CFenFuncBaseTXYInt::GetPos(double t, double& x, double& y) {
  int ix = 0, iy = 0;
  if (!GetPos(FenFunc_ToInt(t), ix, iy)) return false;
  x = ix;
  y = iy;
  return true;
}

// The locals are seeded from x and y because a curve such as a rotation reads the position it is
// given; zeros would make it turn another point.
bool CFenFuncBaseTXYDouble::GetPos(int t, int& x, int& y) {
  double dx = x, dy = y;
  if (!GetPos(static_cast<double>(t), dx, dy)) return false;
  x = FenFunc_ToInt(dx);
  y = FenFunc_ToInt(dy);
  return true;
}

bool CFenFuncBaseTXYDouble::GetPos(long t, long& x, long& y) {
  double dx = static_cast<double>(x), dy = static_cast<double>(y);
  if (!GetPos(static_cast<double>(t), dx, dy)) return false;
  x = FenFunc_ToLong(dx);
  y = FenFunc_ToLong(dy);
  return true;
}

// Narrowing to float keeps the fraction: 2.75 stays 2.75 where the int form gives 2.
bool CFenFuncBaseTXYDouble::GetPos(float t, float& x, float& y) {
  double dx = x, dy = y;
  if (!GetPos(static_cast<double>(t), dx, dy)) return false;
  x = static_cast<float>(dx);
  y = static_cast<float>(dy);
  return true;
}
