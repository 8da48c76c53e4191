// A timed path of key points, straight between them, optionally looping; the cursor walks from
// the last answer, so times that grow from frame to frame cost a step or two.
#pragma once

#include "framework/FenFuncBaseTXY.h"

#include <vector>

class CFenFuncPointList : public CFenFuncBaseTXYDouble {
 public:
  CFenFuncPointList() = default;
  ~CFenFuncPointList() override;

  using CFenFuncBaseTXYDouble::GetPos;

  // The path starts at startTime; point times are given relative to timeBase. False for a
  // capacity of 0 or less. Made again, it forgets its points.
  bool Init(double startTime, double timeBase, bool loop, int capacity);
  void Term();

  // Kept sorted by time; refused when not initialised, full, or a point with that time exists.
  bool AddPoint(double t, double x, double y);
  // The relative forms build on the point with the latest time and need one.
  bool AddPointTRel(double dt, double x, double y);
  bool AddPointRel(double t, double dx, double dy);
  bool AddPointRelTRel(double dt, double dx, double dy);
  // Reached at that speed (distance per time unit) from the latest point; refused for a speed
  // of 0 or less or a point at no distance.
  bool AddPointVel(double speed, double x, double y);
  bool AddPointRelVel(double speed, double dx, double dy);
  bool AddPause(double duration);
  // True once a path that does not loop has run past its last point.
  bool Done() const { return m_bDone; }

  bool GetPos(double t, double& x, double& y) override;

 private:
  static constexpr int kPointsReservedAtMost = 64;
  struct Point {
    double t, x, y;
  };

  bool m_bInit = false;
  bool m_bLoop = false;
  bool m_bDone = false;
  int m_nCapacity = 0;
  size_t m_nCursor = 0;
  double m_startTime = 0, m_timeBase = 0, m_loopShift = 0;
  std::vector<Point> m_points;
};
