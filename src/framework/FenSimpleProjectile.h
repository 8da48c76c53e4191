// CFenSimpleProjectile: a thrown object's arc through two points in seconds-based physics,
// y growing upward, set up from gravity, from flight time or from a launch angle and speed.
#pragma once

#include "base/platform/WinTypes.h"

class CFenSimpleProjectile {
 public:
  CFenSimpleProjectile() = default;
  ~CFenSimpleProjectile() { Term(); }

  // From gravity (millionths of a unit per second squared) and the apex height above the
  // start. False (not initialised) when no flight fits: gravity not positive or the end
  // lying above the apex.
  bool Init_T(DWORD tMs, int xStart, int yStart, int xEnd, int yEnd, int gravity, int apexHeight, int xAtT);
  // From the flight time in ms; false when it is not positive or the end lies above the apex.
  bool Init_g(DWORD tMs, int xStart, int yStart, int xEnd, int yEnd, int flightMs, int apexHeight, int xAtT);
  // From a launch angle in degrees, a speed and a gravity (units per second squared); the
  // start x follows from where the arc lands. False when gravity is not positive or the end
  // lies above the highest point the launch reaches.
  bool Init(DWORD tMs, int yStart, int xAtT, int xEnd, int yEnd, int angleDegrees, int speed, int gravity);
  // The position at that time: the start point before the launch, then the arc, which
  // carries on past the end point. False when not initialised.
  bool GetPos(DWORD tMs, int& x, int& y) const;
  static double convTime(DWORD ms) { return ms / 1000.0; }
  void Term() { m_bInit = false; }

  bool IsInitialized() const { return m_bInit; }
  double GetFlightTime() const { return m_dT; }
  double GetGravity() const { return m_dG; }
  double GetLaunchTime() const { return m_dT0; }
  double GetTimeLeft() const { return m_dTimeLeft; }
  double GetStartX() const { return m_dXStart; }
  double GetSpeedX() const { return m_dVx; }
  double GetSpeedY() const { return m_dVy; }
  int GetDirection() const { return int(m_dDir); }

 private:
  // Stores the points, the time and the apex; clears initialised.
  void SetUp(DWORD tMs, int xStart, int yStart, int xEnd, int yEnd, int apexHeight);
  // Moves the launch so that the arc passes xAtT at the given time, and marks it ready.
  bool Finish(double m);

  bool m_bInit = false;
  double m_dXRange = 0;
  double m_dT = 0;
  double m_dH = 0;
  double m_dG = 0;
  double m_dT0 = 0;
  double m_dTime = 0;
  double m_dXStart = 0, m_dYStart = 0;
  double m_dVx = 0;
  double m_dVy = 0;
  double m_dVxAbs = 0;
  double m_dXEnd = 0, m_dYEnd = 0;
  double m_dDir = 0;
  double m_dTimeLeft = 0;
};
