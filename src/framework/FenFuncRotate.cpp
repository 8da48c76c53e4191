// The rotation curve and the polar conversions.
#include "framework/FenFuncRotate.h"

#include "base/fen/FenGeoFuncs.h"

void Rotate_VecRectToPolar(double x, double y, double& angle, double& length) {
  VecRectToPolar(x, y, angle, length);
}

void Rotate_VecPolarToRect(double angle, double length, double& x, double& y) {
  VecPolarToRect(angle, length, x, y);
}

CFenFuncRotate::~CFenFuncRotate() {
  if (m_bInit) Term();
}

// A refused period leaves the earlier settings untouched; an accepted one overwrites every field,
// so no Term is needed in between.
bool CFenFuncRotate::Init(double cx, double cy, double period, double t0, double startAngle, bool forward) {
  if (!(period > 0)) return false;
  m_cx = cx;
  m_cy = cy;
  m_period = period;
  m_t0 = t0;
  m_startAngle = startAngle;
  m_bForward = forward;
  m_bInit = true;
  return true;
}

bool CFenFuncRotate::GetPos(double t, double& x, double& y) {
  if (!m_bInit) return false;
  double angle = 0, length = 0;
  // x and y are read here before they are written: the curve needs a real incoming position, whose
  // distance from the centre becomes the radius.
  Rotate_VecRectToPolar(x - m_cx, y - m_cy, angle, length);
  // Not clamped, so times before t0 turn the other way; with a period of 2, half a time unit after
  // t0 gives π/2.
  const double turned = (t - m_t0) / m_period * 2 * 3.14159265;
  angle += m_startAngle + (m_bForward ? turned : -turned);
  Rotate_VecPolarToRect(angle, length, x, y);
  x += m_cx;
  y += m_cy;
  return true;
}
