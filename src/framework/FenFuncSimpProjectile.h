// The projectile arc: a ballistic flight between two points on integer milliseconds, with y
// growing upward (a subclass mirrors it into screen coordinates).
#pragma once

#include "framework/FenFuncBaseTXY.h"

class CFenFuncSimpProjectile : public CFenFuncBaseTXYInt {
 public:
  CFenFuncSimpProjectile() = default;
  ~CFenFuncSimpProjectile() override;

  using CFenFuncBaseTXYInt::GetPos;

  // By duration: the flight rises apexHeight (its sign ignored) above the start, or up to the
  // end when that lies higher, and lands on the end after durationMs. A duration of 0 or less is a jump: the start point before the
  // start time, the end point from then on. xAtT0 shifts the flight in time so that it passes
  // that x at t0Ms (a vertical flight is not shifted).
  bool Init_g(int t0Ms, int xStart, int yStart, int xEnd, int yEnd, int durationMs, int apexHeight, int xAtT0,
              bool holdBefore, bool holdAfter);
  // By gravity (in pixels per second squared times a million): the duration follows from the
  // rise to the apex and the fall to the end. False when the gravity is not positive, the end
  // lies above the apex or the flight takes no time.
  bool Init_T(int t0Ms, int xStart, int yStart, int xEnd, int yEnd, int gravity, int apexHeight, int xAtT0,
              bool holdBefore, bool holdAfter);
  // By launch angle (degrees) and speed: the start x follows from where the flight lands.
  // False when the gravity is not positive or the end lies above the highest point reached.
  bool Init(int t0Ms, int yStart, int xAtT0, int xEnd, int yEnd, int angleDegrees, int speed, int gravity,
            bool holdBefore, bool holdAfter);
  void Term() { m_bInit = false; }

  double convTime(int ms) const { return ms / 1000.0; }
  // True strictly after the flight's duration; true for a curve that is not initialised.
  bool AtEnd(int tMs) const;

  bool GetPos(int t, int& x, int& y) override;

 private:
  struct Flight {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double dx = 0, duration = 0, apex = 0, gravity = 0;
    double vx = 0, vy = 0, vxAbs = 0;
    double t0 = 0, tShifted = 0;
    bool holdBefore = false, holdAfter = false;
  };

  static void SetTimeShift(Flight& f, int xAtT0, int xEnd);
  void Commit(const Flight& f);

  bool m_bInit = false;
  Flight m_f;
};
