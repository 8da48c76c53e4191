// The projectile arc's three set-ups and its evaluation.
#include "framework/FenFuncSimpProjectile.h"

#include <cmath>

CFenFuncSimpProjectile::~CFenFuncSimpProjectile() {
  if (m_bInit) Term();
}

// Without horizontal speed the x at t0 cannot place the flight in time: it starts at t0.
void CFenFuncSimpProjectile::SetTimeShift(Flight& f, int xAtT0, int xEnd) {
  double s = 0;
  if (f.vxAbs != 0) s = (xAtT0 < xEnd ? xAtT0 - f.x0 : f.x0 - xAtT0) / f.vxAbs;
  f.tShifted = f.t0 - s;
}

void CFenFuncSimpProjectile::Commit(const Flight& f) {
  m_f = f;
  m_bInit = true;
}

bool CFenFuncSimpProjectile::Init_g(int t0Ms, int xStart, int yStart, int xEnd, int yEnd, int durationMs,
                                    int apexHeight, int xAtT0, bool holdBefore, bool holdAfter) {
  Flight f;
  f.x0 = xStart;
  f.y0 = yStart;
  f.x1 = xEnd;
  f.y1 = yEnd;
  f.t0 = convTime(t0Ms);
  f.duration = durationMs > 0 ? convTime(durationMs) : 0.0;
  f.apex = std::fabs(static_cast<double>(apexHeight));
  f.dx = f.x1 - f.x0;
  f.holdBefore = holdBefore;
  f.holdAfter = holdAfter;
  // An end above the apex could never be reached: the flight then peaks on the end.
  if (f.y1 > f.y0 + f.apex) f.apex = f.y1 - f.y0;
  if (f.duration > 0) {
    const double T = f.duration;
    const double drop = std::fabs(f.y0 + f.apex - f.y1);
    if (f.apex > 0) {
      // Time to the apex: the rise and the fall share the duration as the square roots of
      // their heights.
      double ta = T;
      if (yStart == yEnd)
        ta = T / 2;
      else if (drop > 0)
        ta = T / (std::sqrt(drop / f.apex) + 1);
      f.gravity = 2 * f.apex / (ta * ta);
      f.vy = f.gravity * ta;
    } else if (drop > 0) {
      // No rise: the start is the apex and the whole duration is the fall.
      f.gravity = 2 * drop / (T * T);
    }
    f.vx = f.dx / T;
  }
  f.vxAbs = std::fabs(f.vx);
  SetTimeShift(f, xAtT0, xEnd);
  Commit(f);
  return true;
}

bool CFenFuncSimpProjectile::Init_T(int t0Ms, int xStart, int yStart, int xEnd, int yEnd, int gravity,
                                    int apexHeight, int xAtT0, bool holdBefore, bool holdAfter) {
  Flight f;
  f.gravity = gravity / 1000000.0;
  f.apex = std::fabs(static_cast<double>(apexHeight));
  const double fall = f.apex + yStart - static_cast<double>(yEnd);
  if (!(f.gravity > 0) || fall < 0) return false;
  // Up to the apex and down to the end.
  f.duration = std::sqrt(2 * f.apex / f.gravity) + std::sqrt(2 * fall / f.gravity);
  if (!(f.duration > 0)) return false;
  f.x0 = xStart;
  f.y0 = yStart;
  f.x1 = xEnd;
  f.y1 = yEnd;
  f.t0 = convTime(t0Ms);
  f.dx = f.x1 - f.x0;
  f.vy = std::sqrt(2 * f.apex * f.gravity);
  f.vx = f.dx / f.duration;
  f.vxAbs = std::fabs(f.vx);
  f.holdBefore = holdBefore;
  f.holdAfter = holdAfter;
  SetTimeShift(f, xAtT0, xEnd);
  Commit(f);
  return true;
}

bool CFenFuncSimpProjectile::Init(int t0Ms, int yStart, int xAtT0, int xEnd, int yEnd, int angleDegrees,
                                  int speed, int gravity, bool holdBefore, bool holdAfter) {
  if (gravity <= 0) return false;
  Flight f;
  const double a = angleDegrees * 6.2831853 / 360;
  f.vxAbs = std::cos(a) * speed;
  f.vy = std::sin(a) * speed;
  f.gravity = gravity;
  const double fall = yEnd < yStart ? static_cast<double>(yStart) - yEnd : 0.0;
  const double rise = yStart < yEnd ? static_cast<double>(yEnd) - yStart : 0.0;
  f.apex = fall + f.vy * f.vy / (2 * f.gravity);
  const double fallFromApex = (f.apex - rise) * 2 / f.gravity;
  if (!(fallFromApex >= 0)) return false;  // the flight never climbs to the end
  f.duration = std::sqrt(fallFromApex) + f.vy / f.gravity;
  if (f.duration < 0) f.duration = 0;
  // Past the vertical the horizontal speed is negative: the start then lies beyond the end
  // and the flight still lands on it.
  f.dx = f.duration * f.vxAbs;
  if (xAtT0 < xEnd) {
    f.x0 = xEnd - f.dx;
    f.vx = f.vxAbs;
  } else {
    f.x0 = xEnd + f.dx;
    f.vx = -f.vxAbs;
  }
  f.y0 = yStart;
  f.x1 = xEnd;
  f.y1 = yEnd;
  f.t0 = convTime(t0Ms);
  f.holdBefore = holdBefore;
  f.holdAfter = holdAfter;
  SetTimeShift(f, xAtT0, xEnd);
  Commit(f);
  return true;
}

bool CFenFuncSimpProjectile::AtEnd(int tMs) const {
  if (!m_bInit) return true;
  return convTime(tMs) - m_f.tShifted > m_f.duration;
}

bool CFenFuncSimpProjectile::GetPos(int t, int& x, int& y) {
  if (!m_bInit) return false;
  const double dt = convTime(t) - m_f.tShifted;
  if (dt < 0 && m_f.holdBefore) {
    x = FenFunc_ToInt(m_f.x0);
    y = FenFunc_ToInt(m_f.y0);
  } else if (dt >= m_f.duration && (m_f.holdAfter || (m_f.duration <= 0 && dt >= 0))) {
    x = FenFunc_ToInt(m_f.x1);
    y = FenFunc_ToInt(m_f.y1);
  } else {
    x = FenFunc_ToInt(m_f.x0 + m_f.vx * dt);
    y = FenFunc_ToInt(m_f.y0 + m_f.vy * dt - m_f.gravity * dt * dt / 2);
  }
  return true;
}
