// The bouncing fall: its flight segments are solved once at Init and looked up by time.
#include "framework/FenFuncSimpVerticalBounce.h"

#include <algorithm>
#include <cmath>

CFenFuncSimpVerticalBounce::~CFenFuncSimpVerticalBounce() {
  if (m_bInit) Term();
}

void CFenFuncSimpVerticalBounce::Term() {
  m_segments.clear();
  m_segments.shrink_to_fit();
  m_bInit = false;
}

// Solves the flight equation for the floor height; t is written only on success. Falling from 5 at
// rest with ay -10 gives d = 100 and roots -1 and 1, so t is 1.
bool CFenFuncSimpVerticalBounce::FindBounceTime(double vy, double ay, double y, double floorY, double& t) {
  if (ay != 0) {
    const double d = vy * vy - 2 * ay * (y - floorY);
    if (d < 0) return false;
    const double root = std::sqrt(d);
    const double first = (root - vy) / ay;
    // The test must be strict: a bounce starts on the floor, so one root is 0, the take-off
    // itself. With vy 10 and ay -10 the roots are 0 and 2, and 2 is the next landing.
    if (first > 0) {
      t = first;
      return true;
    }
    const double second = (-vy - root) / ay;
    if (second > 0) {
      t = second;
      return true;
    }
    return false;
  }
  if (vy != 0) {
    const double when = (floorY - y) / vy;
    if (when > 0) {
      t = when;
      return true;
    }
  }
  return false;
}

bool CFenFuncSimpVerticalBounce::Init(int t0Ms, int x, int y, int vx, int vy, int ax, int ay, int floorY,
                                      int restitution, int energyKept, int maxBounces) {
  if (maxBounces <= 0 || restitution <= 0) return false;
  const double r = restitution / 1000.0;
  // A negative share would make the square root below NaN, so it counts as 0.
  const double kept = std::max(0.0, energyKept / 1000.0);
  const double floor = floorY;
  std::vector<Segment> segs;
  segs.push_back({static_cast<double>(x), static_cast<double>(y), vx / 1000.0, vy / 1000.0, ax / 1000.0,
                  ay / 1000.0, r, t0Ms / 1000.0});
  for (;;) {
    // A copy, because push_back may move the segments and leave a reference dangling.
    const Segment s = segs.back();
    double t = 0;
    // With no landing ahead, the current segment stays the last one and has no end.
    if (!FindBounceTime(s.vy, s.ay, s.y, floor, t)) break;
    // t is positive, so the segments stay in order of start time, as the binary searches in
    // GetSegment and GetPos require.
    const double landedAt = s.start + t;
    const double xl = s.x + s.vx * t + s.ax * t * t / 2;
    // The impact speed turned upward keeps the square root of the energy share; the
    // restitution cancels out of that energy balance.
    const double w = -(s.vy + s.ay * t);
    // Speed goes with the root of energy: keeping 250 thousandths halves the impact speed.
    const double up = std::fabs(w) * std::sqrt(kept);
    // The first segment is the fall, not a bounce: with maxBounces 2 the list grows to three
    // flights before the resting one is added.
    if (segs.size() > static_cast<size_t>(maxBounces) || !(up > 0)) {
      // Resting on the floor; with no speed left a bounce would sink through it.
      segs.push_back({xl, floor, 0, 0, 0, 0, r, landedAt});
      break;
    }
    segs.push_back({xl, floor, s.vx + s.ax * t, up, s.ax, s.ay, r, landedAt});
  }
  m_segments = std::move(segs);
  m_bInit = true;
  return true;
}

int CFenFuncSimpVerticalBounce::GetSegment(int tMs) const {
  const double t = tMs / 1000.0;
  const auto it = std::upper_bound(m_segments.begin(), m_segments.end(), t,
                                   [](double when, const Segment& s) { return when < s.start; });
  return static_cast<int>(it - m_segments.begin());
}

// True once the resting segment, or a flight that never lands, has begun; also true when there are
// no segments, since both sides are 0.
bool CFenFuncSimpVerticalBounce::LastSegment(int tMs) const {
  return GetSegment(tMs) == static_cast<int>(m_segments.size());
}

bool CFenFuncSimpVerticalBounce::GetPos(int tMs, int& x, int& y) {
  if (!m_bInit) return false;
  const double t = tMs / 1000.0;
  // The last segment that started before t.
  const auto it = std::lower_bound(m_segments.begin(), m_segments.end(), t,
                                   [](const Segment& s, double when) { return s.start < when; });
  // Up to and including the start time the curve holds its start point.
  if (it == m_segments.begin()) {
    x = FenFunc_ToInt(m_segments.front().x);
    y = FenFunc_ToInt(m_segments.front().y);
    return true;
  }
  // At the exact moment of a landing this is still the flight that ends there, while GetSegment
  // already counts the next one.
  const Segment& s = *(it - 1);
  const double dt = t - s.start;
  x = FenFunc_ToInt(s.x + s.vx * dt + s.ax * dt * dt / 2);
  y = FenFunc_ToInt(s.y + s.vy * dt + s.ay * dt * dt / 2);
  return true;
}
