// The bouncing fall: a flight that lands on a floor, bounces a limited number of times with
// part of its speed and comes to rest; integer milliseconds, y growing upward.
#pragma once

#include "framework/FenFuncBaseTXY.h"

#include <vector>

class CFenFuncSimpVerticalBounce : public CFenFuncBaseTXYInt {
 public:
  CFenFuncSimpVerticalBounce() = default;
  ~CFenFuncSimpVerticalBounce() override;

  using CFenFuncBaseTXYInt::GetPos;

  // Speeds (px/s), accelerations (px/s²), restitution and the energy kept per bounce are all
  // given in thousandths. The whole flight is worked out here: false unless maxBounces and the
  // restitution are positive. A fall that never reaches the floor flies on forever; a bounce
  // that keeps no speed comes to rest at once.
  bool Init(int t0Ms, int x, int y, int vx, int vy, int ax, int ay, int floorY, int restitution, int energyKept,
            int maxBounces);
  void Term();

  // The first positive time (s) at which y + vy·t + ay·t²/2 reaches floorY.
  static bool FindBounceTime(double vy, double ay, double y, double floorY, double& t);

  // The number of segments begun by then: the index of the first one starting later.
  int GetSegment(int tMs) const;
  bool LastSegment(int tMs) const;

  bool GetPos(int t, int& x, int& y) override;

 private:
  struct Segment {
    double x, y, vx, vy, ax, ay, restitution, start;
  };

  bool m_bInit = false;
  std::vector<Segment> m_segments;
};
