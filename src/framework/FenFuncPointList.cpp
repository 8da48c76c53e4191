// The key-point path.
#include "framework/FenFuncPointList.h"

#include <algorithm>
#include <cmath>

CFenFuncPointList::~CFenFuncPointList() {
  if (m_bInit) Term();
}

bool CFenFuncPointList::Init(double startTime, double timeBase, bool loop, int capacity) {
  if (capacity <= 0) return false;
  // A path made again keeps the room of its old points: paths reused for short-lived sprites
  // then cost no allocation.
  // Room for the points up front (a path's few points, not a huge capacity's): adding them then
  // allocates nothing.
  m_points.clear();
  m_points.reserve(static_cast<size_t>(std::min(capacity, kPointsReservedAtMost)));
  m_startTime = startTime;
  m_timeBase = timeBase;
  m_bLoop = loop;
  m_nCapacity = capacity;
  m_nCursor = 0;
  m_loopShift = 0;
  m_bDone = false;
  m_bInit = true;
  return true;
}

void CFenFuncPointList::Term() {
  m_points.clear();
  m_points.shrink_to_fit();
  m_nCapacity = 0;
  m_nCursor = 0;
  m_bInit = false;
}

bool CFenFuncPointList::AddPoint(double t, double x, double y) {
  if (!m_bInit || static_cast<int>(m_points.size()) >= m_nCapacity) return false;
  const double st = t - m_timeBase;
  size_t at = m_points.size();
  while (at > 0 && m_points[at - 1].t >= st) {
    if (m_points[at - 1].t == st) return false;
    --at;
  }
  m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(at), Point{st, x, y});
  return true;
}

// The relative forms start from a stored time, which AddPoint takes relative to the time base
// once more: with a time base of 0 the times simply add.
bool CFenFuncPointList::AddPointTRel(double dt, double x, double y) {
  if (m_points.empty()) return false;
  return AddPoint(m_points.back().t + dt, x, y);
}

bool CFenFuncPointList::AddPointRel(double t, double dx, double dy) {
  if (m_points.empty()) return false;
  const Point& p = m_points.back();
  return AddPoint(t, p.x + dx, p.y + dy);
}

bool CFenFuncPointList::AddPointRelTRel(double dt, double dx, double dy) {
  if (m_points.empty()) return false;
  const Point& p = m_points.back();
  return AddPoint(p.t + dt, p.x + dx, p.y + dy);
}

bool CFenFuncPointList::AddPointVel(double speed, double x, double y) {
  if (m_points.empty() || !(speed > 0)) return false;
  const Point& p = m_points.back();
  const double d = std::hypot(x - p.x, y - p.y);
  if (!(d > 0)) return false;
  return AddPoint(p.t + d / speed, x, y);
}

bool CFenFuncPointList::AddPointRelVel(double speed, double dx, double dy) {
  if (m_points.empty()) return false;
  const Point& p = m_points.back();
  return AddPointVel(speed, p.x + dx, p.y + dy);
}

bool CFenFuncPointList::AddPause(double duration) {
  if (m_points.empty() || !(duration > 0)) return false;
  const Point& p = m_points.back();
  return AddPoint(p.t + duration, p.x, p.y);
}

bool CFenFuncPointList::GetPos(double t, double& x, double& y) {
  if (!m_bInit || m_points.empty()) return false;
  const size_t n = m_points.size();
  if (m_nCursor >= n) m_nCursor = n - 1;
  double c = t - (m_startTime + m_loopShift);
  const Point& last = m_points.back();
  if (c > last.t) {
    const double span = last.t - m_points.front().t;
    if (!m_bLoop) {
      m_bDone = true;
      m_nCursor = n - 1;
      x = last.x;
      y = last.y;
      return true;
    }
    if (!(span > 0)) {
      x = last.x;
      y = last.y;
      return true;
    }
    // Whole laps at once, so a long pause between calls costs no more than a short one.
    const double laps = std::ceil((c - last.t) / span);
    m_loopShift += laps * span;
    c -= laps * span;
    m_nCursor = 0;
  }
  // The cursor settles on the first point not earlier than c.
  while (m_nCursor < n - 1 && c > m_points[m_nCursor].t) ++m_nCursor;
  while (m_nCursor > 0 && c <= m_points[m_nCursor - 1].t) --m_nCursor;
  const Point& p = m_points[m_nCursor];
  if (m_nCursor == 0 || c == p.t) {
    x = p.x;
    y = p.y;
    return true;
  }
  const Point& q = m_points[m_nCursor - 1];
  const double f = (c - q.t) / (p.t - q.t);
  x = q.x + (p.x - q.x) * f;
  y = q.y + (p.y - q.y) * f;
  return true;
}
