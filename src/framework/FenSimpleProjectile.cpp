// CFenSimpleProjectile: the three set-ups of the arc and the position along it.
#include "framework/FenSimpleProjectile.h"

#include <climits>
#include <cmath>

namespace {

// Truncates toward zero; values beyond the int range (an arc followed for a very long time)
// stop at its ends instead of overflowing.
int Trunc(double v) {
  // The negated test is also true for NaN, which becomes INT_MIN here instead of reaching the
  // cast, where it would be undefined.
  if (!(v > double(INT_MIN))) return INT_MIN;
  if (!(v < double(INT_MAX))) return INT_MAX;
  return int(v);
}

}  // namespace

void CFenSimpleProjectile::SetUp(DWORD tMs, int xStart, int yStart, int xEnd, int yEnd, int apexHeight) {
  // Cleared first, so a set-up that fails later leaves GetPos returning false rather than
  // following an earlier arc.
  m_bInit = false;
  m_dTime = convTime(tMs);
  m_dXStart = xStart;
  m_dYStart = yStart;
  m_dXEnd = xEnd;
  m_dYEnd = yEnd;
  m_dXRange = double(xEnd) - xStart;
  m_dH = apexHeight;
}

bool CFenSimpleProjectile::Finish(double m) {
  // A vertical arc has no horizontal speed to shift it by: it is not shifted.
  const double shift = m_dVxAbs != 0 ? m / m_dVxAbs : 0;
  // m is the distance already flown at m_dTime: with m 25 and a speed of 50 the launch lies 0.5 s
  // earlier, and 0.5 s comes off the time left.
  m_dT0 = m_dTime - shift;
  m_dTimeLeft = m_dT - shift;
  if (!std::isfinite(m_dT0) || !std::isfinite(m_dVx) || !std::isfinite(m_dVy) || !std::isfinite(m_dG)) return false;
  m_bInit = true;
  return true;
}

bool CFenSimpleProjectile::Init_T(DWORD tMs, int xStart, int yStart, int xEnd, int yEnd, int gravity, int apexHeight,
                                  int xAtT) {
  SetUp(tMs, xStart, yStart, xEnd, yEnd, apexHeight);
  m_dG = gravity / 1000000.0;
  const double rise = 4 * (2 * m_dH + m_dYStart - m_dYEnd);
  if (!(m_dG > 0) || !(rise > 0)) return false;
  m_dT = std::sqrt(rise / m_dG);
  // With m_dG 10, apex 5 and level ends, rise is 40 and the flight 2 s; u is 2, m_dVy 10 and the
  // peak 10 * 10 / 20 = 5. A negative apex height makes this root NaN, which Finish rejects.
  const double u = yStart == yEnd ? m_dT : std::sqrt(8 * m_dH * m_dT * m_dT / rise);
  m_dVx = m_dXRange / m_dT;
  m_dVy = m_dG * u / 2;
  m_dVxAbs = std::fabs(m_dVx);
  return Finish(xAtT < xEnd ? double(xAtT) - xStart : double(xStart) - xAtT);
}

bool CFenSimpleProjectile::Init_g(DWORD tMs, int xStart, int yStart, int xEnd, int yEnd, int flightMs,
                                  int apexHeight, int xAtT) {
  SetUp(tMs, xStart, yStart, xEnd, yEnd, apexHeight);
  m_dT = flightMs / 1000.0;
  const double rise = 4 * (2 * m_dH + m_dYStart - m_dYEnd);
  if (!(m_dT > 0) || !(rise > 0)) return false;
  // The relation of Init_T solved for gravity: a rise of 40 over 2 s gives 40 / 4 = 10.
  m_dG = rise / (m_dT * m_dT);
  const double u = yStart == yEnd ? m_dT : std::sqrt(8 * m_dH * m_dT * m_dT / rise);
  m_dVx = m_dXRange / m_dT;
  m_dVy = m_dG * u / 2;
  m_dVxAbs = std::fabs(m_dVx);
  return Finish(xAtT < xEnd ? double(xAtT) - xStart : double(xStart) - xAtT);
}

bool CFenSimpleProjectile::Init(DWORD tMs, int yStart, int xAtT, int xEnd, int yEnd, int angleDegrees, int speed,
                                int gravity) {
  SetUp(tMs, 0, yStart, xEnd, yEnd, 0);
  m_dG = gravity;
  if (!(m_dG > 0)) return false;
  const double angle = angleDegrees * 6.2831853 / 360;
  m_dVxAbs = std::cos(angle) * speed;
  m_dVy = std::sin(angle) * speed;
  // The peak is measured from the lower of the two ends, and fall is the drop from it to the end
  // point. With m_dVy 20, gravity 10 and an end 15 above the start they are 20 and 5, so the
  // flight takes 2 s up and 1 s down.
  m_dH = m_dVy * m_dVy / (2 * m_dG) + (yEnd < yStart ? m_dYStart - m_dYEnd : 0);
  const double fall = m_dH - (yEnd > yStart ? m_dYEnd - m_dYStart : 0);
  if (fall < 0) return false;
  m_dT = std::sqrt(2 * fall / m_dG) + m_dVy / m_dG;
  m_dXRange = m_dVxAbs * m_dT;
  double m;
  // A point left of the end means flight to the right, so the start lies one range left of the
  // end; otherwise all is mirrored. This replaces the 0 given to SetUp.
  if (xAtT < xEnd) {
    m_dXStart = m_dXEnd - m_dXRange;
    m_dDir = 1;
    m = xAtT - m_dXStart;
  } else {
    m_dXStart = m_dXEnd + m_dXRange;
    m_dDir = -1;
    m = m_dXStart - xAtT;
  }
  m_dVx = m_dDir * m_dVxAbs;
  return Finish(m);
}

bool CFenSimpleProjectile::GetPos(DWORD tMs, int& x, int& y) const {
  if (!m_bInit) return false;
  const double dt = convTime(tMs) - m_dT0;
  if (dt < 0) {
    x = Trunc(m_dXStart);
    y = Trunc(m_dYStart);
    return true;
  }
  x = Trunc(m_dXStart + m_dVx * dt);
  y = Trunc(m_dYStart + m_dVy * dt - m_dG * dt * dt / 2);
  return true;
}
