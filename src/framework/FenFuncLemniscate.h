// The figure-eight curve r² = a²·cos 2θ about a centre, travelled once per period, optionally
// at constant speed through a table of arc lengths.
#pragma once

#include "framework/FenFuncBaseTXY.h"

#include <vector>

class CFenFuncLemniscate : public CFenFuncBaseTXYDouble {
 public:
  CFenFuncLemniscate() = default;
  ~CFenFuncLemniscate() override;

  using CFenFuncBaseTXYDouble::GetPos;

  // size is the distance from the centre to either tip. The curve starts at parameter
  // startAngle / 2 (0: the left tip); mirror flips it top to bottom. With constantSpeed a table
  // of samples steps is built here. False for a period of 0 or less, samples below 1 or size 0.
  bool Init(double t0, double cx, double cy, double size, double period, double startAngle, bool reverse,
            bool mirror, bool constantSpeed, int samples);
  // The same, starting from the polar angle of (px, py) about the centre.
  bool Init(double t0, double cx, double cy, double size, double period, double px, double py, bool reverse,
            bool mirror, bool constantSpeed, int samples);
  void Term();

  bool MakeAngleToLenTable();
  // The parameter offset (a multiple of π / samples) at which the arc length from the start
  // reaches length; walks from the previous answer.
  double FindAngleFromLen(double length);

  bool GetPos(double t, double& x, double& y) override;

 private:
  void PointAt(double c, double& x, double& y) const;

  bool m_bInit = false;
  bool m_bReverse = false;
  bool m_bConstantSpeed = false;
  int m_nSamples = 0;
  size_t m_nCursor = 0;
  double m_t0 = 0, m_cx = 0, m_cy = 0, m_a = 0, m_a2 = 0, m_period = 1, m_start = 0;
  std::vector<double> m_lengths;
};
