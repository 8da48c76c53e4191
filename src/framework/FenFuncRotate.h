// The rotation curve, which turns the incoming position about a centre at a steady rate, and
// the polar conversions it works with.
#pragma once

#include "framework/FenFuncBaseTXY.h"

// The angle lies in [0, 2π) (with π as 3.14159265); the zero vector gives π/2.
void Rotate_VecRectToPolar(double x, double y, double& angle, double& length);
void Rotate_VecPolarToRect(double angle, double length, double& x, double& y);

class CFenFuncRotate : public CFenFuncBaseTXYDouble {
 public:
  CFenFuncRotate() = default;
  ~CFenFuncRotate() override;

  using CFenFuncBaseTXYDouble::GetPos;

  // One turn per period from t0, starting startAngle (radians) on; forward turns toward
  // growing angles. False for a period of 0 or less.
  bool Init(double cx, double cy, double period, double t0, double startAngle, bool forward);
  void Term() { m_bInit = false; }

  // Turns the given position, so the rotation follows another curve in a chain.
  bool GetPos(double t, double& x, double& y) override;

 private:
  bool m_bInit = false;
  double m_cx = 0, m_cy = 0, m_period = 1, m_t0 = 0, m_startAngle = 0;
  bool m_bForward = true;
};
