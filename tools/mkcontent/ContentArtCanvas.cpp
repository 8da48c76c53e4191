// Integer drawing primitives: scan-line fills over pixel centres and a quarter-degree-free sine
// table, so the same picture comes out on every machine and compiler.
#include "ContentArtCanvas.h"

#include <algorithm>
#include <cstdlib>

namespace {

// sin(d) * 1024 for d = 0..90, rounded.
constexpr short kSin[91] = {
    0,   18,  36,  54,  71,  89,  107, 125, 143, 160, 178, 195, 213, 230, 248, 265,  282,  299,  316,
    333, 350, 367, 384, 400, 416, 433, 449, 465, 481, 496, 512, 527, 543, 558, 573,  587,  602,  616,
    630, 644, 658, 672, 685, 698, 711, 724, 737, 749, 761, 773, 784, 796, 807, 818,  828,  839,  849,
    859, 868, 878, 887, 896, 904, 912, 920, 928, 935, 943, 949, 956, 962, 968, 974,  979,  984,  989,
    993, 997, 1001, 1005, 1008, 1011, 1014, 1016, 1018, 1020, 1021, 1022, 1023, 1024, 1024};

// Rounds towards minus infinity, where plain division rounds towards zero: -3 over 2 gives -2, not
// -1. The divisor must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

BYTE Clamp(int v) { return static_cast<BYTE>(std::clamp(v, 0, 255)); }

}  // namespace

// A percent above 100 brightens, and each channel stops at 255: 200 at 150 percent would be 300.
ArtRgb Art_Shade(ArtRgb c, int percent) {
  return ArtRgb{Clamp(c.r * percent / 100), Clamp(c.g * percent / 100), Clamp(c.b * percent / 100)};
}

ArtRgb Art_Mix(ArtRgb a, ArtRgb b, int pct) {
  return ArtRgb{Clamp((a.r * (100 - pct) + b.r * pct) / 100), Clamp((a.g * (100 - pct) + b.g * pct) / 100),
                Clamp((a.b * (100 - pct) + b.b * pct) / 100)};
}

// Only an exact match with the key is changed, by the smallest visible amount; near colours pass
// through as they are.
ArtRgb Art_NotKey(ArtRgb c) { return c == kArtKey ? ArtRgb{255, 0, 254} : c; }

// The double modulo brings negative angles into 0..359 before the quarter-wave table is mirrored
// and negated: -30 becomes 330, which gives -kSin[30] = -512.
int Art_Sin1024(int degrees) {
  int d = ((degrees % 360) + 360) % 360;
  if (d <= 90) return kSin[d];
  if (d <= 180) return kSin[180 - d];
  if (d <= 270) return -kSin[d - 180];
  return -kSin[360 - d];
}

int Art_Cos1024(int degrees) { return Art_Sin1024(degrees + 90); }

void ArtCanvas::Clear(ArtRgb c) { Rect(0, 0, W(), H(), c); }

// Pixels outside the canvas are dropped here, so the shapes below may hang over the edges without
// their own checks. A drawn pixel is made fully opaque.
void ArtCanvas::Put(int x, int y, ArtRgb c) {
  if (!Inside(x, y)) return;
  BYTE* p = m_image.At(DWORD(x), DWORD(y));
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = 255;
}

ArtRgb ArtCanvas::Get(int x, int y) const {
  if (!Inside(x, y)) return kArtKey;
  const BYTE* p = m_image.At(DWORD(x), DWORD(y));
  return ArtRgb{p[0], p[1], p[2]};
}

// The right and bottom edges are exclusive, so x from 2 to 5 fills columns 2, 3 and 4. Corners may
// come in either order, and clipping first keeps the loops within the canvas.
void ArtCanvas::Rect(int x0, int y0, int x1, int y1, ArtRgb c) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, W());
  y1 = std::min(y1, H());
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Put(x, y, c);
}

void ArtCanvas::Frame(int x0, int y0, int x1, int y1, int t, ArtRgb c) {
  Rect(x0, y0, x1, y0 + t, c);
  Rect(x0, y1 - t, x1, y1, c);
  Rect(x0, y0, x0 + t, y1, c);
  Rect(x1 - t, y0, x1, y1, c);
}

void ArtCanvas::Ellipse(int cx, int cy, int rx, int ry, ArtRgb c) {
  if (rx <= 0 || ry <= 0) {
    Put(cx, cy, c);
    return;
  }
  // The products need 64 bits: with both radii at 216, rx2 * ry2 already passes the 32-bit signed
  // range. The extra term in the test rounds the outline out a little; at radius 2 the limit on
  // dx² + dy² becomes 5 instead of 4, which lets in (2, 1).
  const int64_t rx2 = int64_t(rx) * rx, ry2 = int64_t(ry) * ry;
  for (int dy = -ry; dy <= ry; ++dy)
    for (int dx = -rx; dx <= rx; ++dx)
      if (int64_t(dx) * dx * ry2 + int64_t(dy) * dy * rx2 <= rx2 * ry2 + (rx2 * ry2) / (2 * std::max(rx, ry)))
        Put(cx + dx, cy + dy, c);
}

// The band grows inwards from r. When t reaches r the inner radius is 0, and the centre pixel
// still stays unpainted because its distance is not above 0.
void ArtCanvas::Ring(int cx, int cy, int r, int t, ArtRgb c) {
  const int inner = std::max(0, r - t);
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const int d2 = dx * dx + dy * dy;
      if (d2 <= r * r + r && d2 > inner * inner + inner) Put(cx + dx, cy + dy, c);
    }
}

void ArtCanvas::Line(int x0, int y0, int x1, int y1, int t, ArtRgb c) {
  // One step per pixel of the longer axis leaves no gaps, and the minimum of 1 avoids dividing by
  // zero when both ends coincide.
  const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
  const int r = std::max(0, (t - 1) / 2);
  for (int i = 0; i <= steps; ++i) {
    const int x = x0 + (x1 - x0) * i / steps;
    const int y = y0 + (y1 - y0) * i / steps;
    if (r == 0) {
      Put(x, y, c);
      if (t == 2) Put(x + 1, y, c);
    } else {
      Disc(x, y, r, c);
    }
  }
}

// Even-odd scan-line fill: the last point joins back to the first, and areas that the outline
// encloses twice stay empty.
void ArtCanvas::Polygon(const std::vector<std::pair<int, int>>& points, ArtRgb c) {
  if (points.size() < 3) return;
  int top = points[0].second, bottom = top;
  for (const auto& p : points) {
    top = std::min(top, p.second);
    bottom = std::max(bottom, p.second);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, H() - 1);
  std::vector<int> xs;
  for (int y = top; y <= bottom; ++y) {
    xs.clear();
    // Crossings of the row's centre line, in half pixels: y2 = 2y + 1.
    const int y2 = 2 * y + 1;
    for (size_t i = 0; i < points.size(); ++i) {
      const auto& a = points[i];
      const auto& b = points[(i + 1) % points.size()];
      const int ay = 2 * a.second, by = 2 * b.second;
      // Doubled corners are even and y2 is odd, so a row never passes exactly through a corner. A
      // corner is therefore not counted twice, and level edges never match, which keeps den from
      // being zero.
      if ((ay <= y2 && by > y2) || (by <= y2 && ay > y2)) {
        // x at the crossing, doubled, rounded down over the exact rational.
        const int64_t num = int64_t(2 * a.first) * (by - ay) + int64_t(2 * (b.first - a.first)) * (y2 - ay);
        const int64_t den = by - ay;
        int64_t q = num / den;
        // Division truncates towards zero, so an inexact negative quotient is moved down by one to
        // make it a true floor.
        if ((num % den != 0) && ((num < 0) != (den < 0))) --q;
        xs.push_back(static_cast<int>(q));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Pixels whose doubled centre 2x + 1 lies within the span.
      const int xa = -FloorDiv(-(xs[i] - 1), 2);
      // Both ends are inclusive: doubled crossings 2 and 8 give pixels 1 to 3, whose doubled
      // centres are 3, 5 and 7.
      const int xb = FloorDiv(xs[i + 1] - 1, 2);
      for (int x = std::max(xa, 0); x <= std::min(xb, W() - 1); ++x) Put(x, y, c);
    }
  }
}

void ArtCanvas::Star(int cx, int cy, int r, int r2, int n, int a, ArtRgb c) {
  std::vector<std::pair<int, int>> pts;
  for (int i = 0; i < 2 * n; ++i) {
    // Multiplying before dividing keeps rounding from adding up around the star. With n = 5 the
    // corners are 36 degrees apart, alternating between r and r2.
    const int deg = a + i * 180 / n;
    const int rr = (i % 2 == 0) ? r : r2;
    pts.push_back({cx + rr * Art_Cos1024(deg) / 1024, cy + rr * Art_Sin1024(deg) / 1024});
  }
  Polygon(pts, c);
}
