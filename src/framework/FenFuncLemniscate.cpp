// The figure-eight curve.
#include "framework/FenFuncLemniscate.h"

#include "framework/FenFuncRotate.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The four values are exact multiples of one truncated π, so the folding by kPi and the shifts by
// kHalfPi in PointAt line up; change them together.
constexpr double kPi = 3.1415926535;
constexpr double kHalfPi = 1.57079632675;
constexpr double kQuarterPi = 0.785398163375;
constexpr double kTwoPi = 6.283185307;

}  // namespace

CFenFuncLemniscate::~CFenFuncLemniscate() {
  if (m_bInit) Term();
}

void CFenFuncLemniscate::Term() {
  m_lengths.clear();
  m_lengths.shrink_to_fit();
  m_nCursor = 0;
  m_bInit = false;
}

bool CFenFuncLemniscate::Init(double t0, double cx, double cy, double size, double period, double startAngle,
                              bool reverse, bool mirror, bool constantSpeed, int samples) {
  // Written as !(period > 0) so that a NaN period is refused too.
  if (!(period > 0) || samples < 1 || size == 0) return false;
  // The figure repeats every π of parameter, so a full turn of startAngle covers it once: an angle
  // of π gives π/2, the right tip.
  double start = startAngle / 2;
  if (start >= kTwoPi)
    start = std::fmod(start, kTwoPi);
  else if (start < 0)
    start = kTwoPi - std::fmod(-start, kTwoPi);
  bool backward = reverse;
  if (mirror) {
    // Negating the parameter flips y and keeps x; the direction must flip with it, or the mirrored
    // figure would be travelled the wrong way round.
    start = kTwoPi - start;
    backward = !backward;
  }
  // Built aside, so that a failed table leaves an earlier curve as it was.
  CFenFuncLemniscate next;
  next.m_t0 = t0;
  next.m_cx = cx;
  next.m_cy = cy;
  next.m_a = size;
  next.m_a2 = size * size;
  next.m_period = period;
  next.m_start = start;
  next.m_bReverse = backward;
  next.m_bConstantSpeed = constantSpeed;
  next.m_nSamples = samples;
  // The table is measured with PointAt from the start in the travel direction, so centre, size,
  // start, direction and sample count must be set before this call.
  if (constantSpeed && !next.MakeAngleToLenTable()) return false;
  Term();
  m_t0 = next.m_t0;
  m_cx = next.m_cx;
  m_cy = next.m_cy;
  m_a = next.m_a;
  m_a2 = next.m_a2;
  m_period = next.m_period;
  m_start = next.m_start;
  m_bReverse = next.m_bReverse;
  m_bConstantSpeed = next.m_bConstantSpeed;
  m_nSamples = next.m_nSamples;
  m_lengths.swap(next.m_lengths);
  m_nCursor = 0;
  m_bInit = true;
  return true;
}

bool CFenFuncLemniscate::Init(double t0, double cx, double cy, double size, double period, double px, double py,
                              bool reverse, bool mirror, bool constantSpeed, int samples) {
  double angle = 0, length = 0;
  // The centre has no direction: the angle then stays 0 instead of the π/2 the conversion gives a
  // zero vector.
  if (px != cx || py != cy) Rotate_VecRectToPolar(px - cx, py - cy, angle, length);
  return Init(t0, cx, cy, size, period, angle, reverse, mirror, constantSpeed, samples);
}

// Parameter 0 is the left tip, π/2 the right tip; one figure-eight per π.
void CFenFuncLemniscate::PointAt(double c, double& x, double& y) const {
  // fmod keeps the sign of c, which goes negative on a reversed walk, so the remainder is lifted
  // into one lap before phi is taken.
  double m = std::fmod(c, kPi);
  if (m < 0) m += kPi;
  const double phi = m - kHalfPi;
  double theta = phi, sign = 1;
  // cos 2θ is negative outside ±π/4, so the left loop is drawn as the right one with θ shifted by
  // π/2 and x negated. For c = 0, phi is -π/2, theta 0 and sign -1, which gives the left tip.
  if (phi >= kQuarterPi) {
    theta = phi - kHalfPi;
    sign = -1;
  } else if (phi <= -kQuarterPi) {
    theta = phi + kHalfPi;
    sign = -1;
  }
  // The truncated constants can leave cos 2θ a hair below zero at the crossing.
  const double r = std::sqrt(std::max(0.0, m_a2 * std::cos(2 * theta)));
  x = m_cx + sign * r * std::cos(theta);
  y = m_cy + r * std::sin(theta);
}

// The table runs over the whole figure, samples steps of π / samples, so that its last entry is
// the full lap and the constant-speed walk closes without a jump.
bool CFenFuncLemniscate::MakeAngleToLenTable() {
  if (m_nSamples < 1) return false;
  const size_t n = static_cast<size_t>(m_nSamples) + 1;
  try {
    m_lengths.assign(n, 0.0);
  } catch (const std::bad_alloc&) {
    m_lengths.clear();
    return false;
  }
  const double step = (m_bReverse ? -kPi : kPi) / m_nSamples;
  double px = 0, py = 0;
  PointAt(m_start, px, py);
  for (size_t i = 1; i < n; ++i) {
    double x = 0, y = 0;
    PointAt(m_start + static_cast<double>(i) * step, x, y);
    // Sums the chords between neighbouring samples, so the entries never decrease, which the
    // cursor walk in FindAngleFromLen relies on.
    m_lengths[i] = m_lengths[i - 1] + std::hypot(x - px, y - py);
    px = x;
    py = y;
  }
  m_nCursor = 0;
  return true;
}

double CFenFuncLemniscate::FindAngleFromLen(double length) {
  if (m_lengths.empty()) return 0;
  const size_t n = m_lengths.size();
  const double step = kPi / m_nSamples;
  if (m_nCursor >= n) m_nCursor = 0;
  // Growing lengths walk up to the first entry that reaches length, without interpolating: with
  // entries 0, 10, 20, 30, 40 and the cursor at 1, a length of 15 stops at entry 2 and gives 2 ·
  // π/4.
  if (length > m_lengths[m_nCursor]) {
    while (m_nCursor < n && m_lengths[m_nCursor] < length) ++m_nCursor;
    if (m_nCursor == n) {
      m_nCursor = 0;
      return static_cast<double>(n - 1) * step;
    }
    return static_cast<double>(m_nCursor) * step;
  }
  // When a new lap starts, the length drops back towards 0 and the cursor walks down the table to
  // it.
  while (m_lengths[m_nCursor] > length) {
    if (m_nCursor == 0) {
      m_nCursor = n - 1;
      return -step;
    }
    --m_nCursor;
  }
  return static_cast<double>(m_nCursor) * step;
}

bool CFenFuncLemniscate::GetPos(double t, double& x, double& y) {
  if (!m_bInit) return false;
  if (t < m_t0) t = m_t0;
  double c = m_start;
  if (m_bConstantSpeed) {
    // The table covers a single lap, so elapsed time is folded into one period first. The uniform
    // branch can skip this because PointAt folds the parameter itself: with a period of 4, time 5
    // lands a quarter lap past the start either way.
    const double f = std::fmod(t - m_t0, m_period) / m_period;
    const double along = FindAngleFromLen(f * m_lengths.back());
    c += m_bReverse ? -along : along;
  } else {
    const double along = (t - m_t0) / m_period * kPi;
    c += m_bReverse ? -along : along;
  }
  PointAt(c, x, y);
  return true;
}
