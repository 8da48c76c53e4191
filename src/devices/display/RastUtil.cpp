// The software rasteriser: polygon clipping, edge tables in 18.14 fixed point, the affine
// texture mapper, flat-shaded spans and thick lines, and the surface operations over them.
#include "devices/display/RastUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "devices/display/DirectSurf.h"

CRasterVect g_pVerts1[kRasterMaxVerts];
CRasterVect g_pVerts2[kRasterMaxVerts];
int32_t g_nVerts = 0;
CRasterVect g_EdgeLeft[kRasterMaxLines];
CRasterVect g_EdgeRight[kRasterMaxLines];
WORD g_wColourKey = 0;

namespace {

constexpr int kFraction = 14;
constexpr int32_t kFixedLimit = 1 << 30;  // 65536 pixels: beyond any surface, and sums stay in range

// Value x 16384 truncated toward zero; saturated so that edge arithmetic cannot overflow.
int32_t ToFixed(float value) {
  if (std::isnan(value)) return 0;
  const double v = double(value) * 16384.0;
  if (v >= double(kFixedLimit)) return kFixedLimit;
  if (v <= -double(kFixedLimit)) return -kFixedLimit;
  return int32_t(v);
}


// ---- clipping ----

enum class Side { Left, Right, Top, Bottom };

bool Inside(const CRasterVect& p, Side side, float bound) {
  switch (side) {
    case Side::Left: return p.x >= bound;
    case Side::Right: return p.x < bound;
    case Side::Top: return p.y >= bound;
    case Side::Bottom: return p.y < bound;
  }
  return false;
}

// One pass against one boundary; the output count, or -1 when it would not fit.
int ClipPass(const CRasterVect* in, int count, CRasterVect* out, Side side, float bound) {
  int n = 0;
  const CRasterVect* prev = &in[count - 1];
  for (int i = 0; i < count; ++i) {
    const CRasterVect* cur = &in[i];
    const bool prevIn = Inside(*prev, side, bound);
    if (prevIn) {
      if (n == kRasterMaxVerts) return -1;
      out[n++] = *prev;
    }
    if (prevIn != Inside(*cur, side, bound)) {
      if (n == kRasterMaxVerts) return -1;
      CRasterVect& c = out[n++];
      c = CRasterVect{};
      const bool vertical = side == Side::Left || side == Side::Right;
      const float t = vertical ? (bound - prev->x) / (cur->x - prev->x) : (bound - prev->y) / (cur->y - prev->y);
      c.x = vertical ? bound : prev->x + t * (cur->x - prev->x);
      c.y = vertical ? prev->y + t * (cur->y - prev->y) : bound;
      c.u = prev->u + t * (cur->u - prev->u);
      c.v = prev->v + t * (cur->v - prev->v);
    }
    prev = cur;
  }
  return n;
}

// Four passes, left, right, top, bottom, ending in g_pVerts2.
bool ClipAll(const CRasterVect* verts, int count, float left, float right, float top, float bottom) {
  if (!verts || count <= 0) return false;
  CRasterVect copy[kRasterMaxVerts];
  if (verts >= g_pVerts1 && verts < g_pVerts1 + kRasterMaxVerts) {
    // The first pass writes g_pVerts1: read the input from a copy.
    count = std::min<int>(count, int(g_pVerts1 + kRasterMaxVerts - verts));
    std::copy(verts, verts + count, copy);
    verts = copy;
  }
  const struct {
    Side side;
    float bound;
    CRasterVect* out;
  } passes[] = {{Side::Left, left, g_pVerts1},
                {Side::Right, right, g_pVerts2},
                {Side::Top, top, g_pVerts1},
                {Side::Bottom, bottom, g_pVerts2}};
  const CRasterVect* in = verts;
  int n = count;
  for (const auto& pass : passes) {
    n = ClipPass(in, n, pass.out, pass.side, pass.bound);
    if (n <= 0) return false;
    in = pass.out;
  }
  g_nVerts = n;
  return true;
}

// ---- edge tables ----
//
// Pixels are sampled at their centres: a scan line y belongs to an edge when y + 0.5 lies
// in [top, bottom), a pixel x to a span when x + 0.5 lies in [left edge, right edge), and
// texels are read at the pixel's centre. An unscaled, unrotated bitmap is then an exact
// copy and a half-turn an exact mirror, and nothing samples beyond the source rectangle.

struct LineRange {
  int first;
  int end;
};

constexpr double kCoordLimit = 65536.0;  // the fixed-point range; beyond any surface

bool Finite(const CRasterVect& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The first scan line whose centre is at or below y.
int FirstLineAt(double y) { return int(std::ceil(std::clamp(y, -kCoordLimit, kCoordLimit) - 0.5)); }

// Fills the left and right edge tables from the polygon; lines outside the tables are
// skipped. Returns the polygon's first and end lines (empty for a polygon that is not finite).
LineRange BuildEdges(const CRasterVect* verts, int count, bool textured) {
  LineRange range{kRasterMaxLines + 1, -1};
  for (int i = 0; i < count; ++i) {
    if (!Finite(verts[i])) return LineRange{0, 0};
    range.first = std::min(range.first, FirstLineAt(verts[i].y));
    range.end = std::max(range.end, FirstLineAt(verts[i].y));
  }
  const CRasterVect* prev = &verts[count - 1];
  for (int i = 0; i < count; ++i) {
    const CRasterVect* cur = &verts[i];
    const int prevLine = FirstLineAt(prev->y), curLine = FirstLineAt(cur->y);
    if (prevLine != curLine) {
      const bool right = curLine > prevLine;
      const CRasterVect& top = right ? *prev : *cur;
      const CRasterVect& bottom = right ? *cur : *prev;
      CRasterVect* table = right ? g_EdgeRight : g_EdgeLeft;
      const double height = double(bottom.y) - top.y;
      const double dx = (double(bottom.x) - top.x) / height;
      const double du = textured ? (double(bottom.u) - top.u) / height : 0;
      const double dv = textured ? (double(bottom.v) - top.v) / height : 0;
      const int from = std::max(std::min(prevLine, curLine), 0);
      const int to = std::min(std::max(prevLine, curLine), kRasterMaxLines);
      for (int line = from; line < to; ++line) {
        const double along = line + 0.5 - top.y;
        table[line].edgeX = ToFixed(float(top.x + along * dx));
        table[line].edgeU = textured ? ToFixed(float(top.u + along * du)) : 0;
        table[line].edgeV = textured ? ToFixed(float(top.v + along * dv)) : 0;
      }
    }
    prev = cur;
  }
  return range;
}

// The first pixel whose centre is at or right of a fixed-point x.
int FirstPixelAt(int32_t edgeX) { return int((int64_t(edgeX) - 8192 + 16383) >> kFraction); }

WORD ReadWord(const BYTE* p) {
  WORD w;
  std::memcpy(&w, p, sizeof(w));
  return w;
}

void WriteWord(BYTE* p, WORD w) { std::memcpy(p, &w, sizeof(w)); }

// The destination rows a polygon may touch: inside the surface and the tables.
LineRange VisibleLines(LineRange r, CDirectSurf* dst) {
  return LineRange{std::max(r.first, 0), std::min({r.end, dst->GetHeight(), kRasterMaxLines})};
}

// Pixels per destination row: the surface's width, never more than its row holds.
int RowPixels(CDirectSurf* s) { return std::min(s->GetWidth(), s->GetPitch() / 2); }

}  // namespace

BOOL IsPowerOfTwo(DWORD n) { return n != 0 && (n & (n - 1)) == 0; }

BOOL ConvexAndClockwise(const CRasterVect* verts, int count) {
  if (!verts || count < 3) return FALSE;
  int sign = 0;
  for (int i = 0; i <= count; ++i) {
    const CRasterVect& a = verts[i % count];
    const CRasterVect& b = verts[(i + 1) % count];
    const CRasterVect& c = verts[(i + 2) % count];
    const double turn = double(b.x - a.x) * double(c.y - a.y) - double(b.y - a.y) * double(c.x - a.x);
    if (turn == 0) continue;
    const int s = turn > 0 ? 1 : 2;  // a turn that is not a number counts as negative
    if (sign != 0 && s != sign) return FALSE;
    sign = s;
  }
  return sign == 2;
}

BOOL Clip(const CRasterVect* verts, int count, int left, int top, int right, int bottom) {
  return ClipAll(verts, count, float(left), float(right), float(top), float(bottom));
}

BOOL ClipAffineMap(const CRasterVect* verts, int count, CDirectSurf* dst, CDirectSurf* src, BOOL keyed, WORD key,
                   int left, int right, int top, int bottom) {
  if (!dst) return FALSE;
  if (left == -1) {
    left = 0;
    right = dst->GetWidth();
    top = 0;
    bottom = dst->GetHeight();
  }
  if (!ClipAll(verts, count, float(left), float(right), float(top), float(bottom))) return FALSE;
  AffineMap(g_pVerts2, g_nVerts, dst, src, keyed, key);
  return TRUE;
}

BOOL AffineMap(const CRasterVect* verts, int count, CDirectSurf* dst, CDirectSurf* src, BOOL keyed, WORD key) {
  if (!verts || count <= 0 || !dst || !src) return FALSE;
  const int sw = src->GetWidth(), sh = src->GetHeight();
  if (sw <= 0 || !IsPowerOfTwo(DWORD(sw)) || sh <= 0) return FALSE;
  if (dst->GetHeight() > kRasterMaxLines) return FALSE;
  g_wColourKey = key;

  const LineRange lines = VisibleLines(BuildEdges(verts, count, true), dst);
  const BYTE* source = src->LockBytes(nullptr);
  if (!source) return FALSE;
  const int srcPitch = src->GetPitch();
  BYTE* dest = dst->LockBytes(nullptr);
  if (!dest) {
    src->Unlock();
    return FALSE;
  }
  const int dstPitch = dst->GetPitch();
  const int width = RowPixels(dst);
  for (int line = lines.first; line < lines.end; ++line) {
    const CRasterVect& l = g_EdgeLeft[line];
    const CRasterVect& r = g_EdgeRight[line];
    const int xs = FirstPixelAt(l.edgeX), xe = FirstPixelAt(r.edgeX);
    if (xe <= xs) continue;
    // Texture position along the span at each pixel's centre; only the part of the span
    // inside the destination row is walked.
    const double el = l.edgeX / 16384.0, er = r.edgeX / 16384.0;
    const double ul = l.edgeU / 16384.0, vl = l.edgeV / 16384.0;
    const double du = (r.edgeU / 16384.0 - ul) / (er - el), dv = (r.edgeV / 16384.0 - vl) / (er - el);
    const int x0 = std::max(xs, 0), x1 = std::min(xe, width);
    BYTE* row = dest + size_t(line) * size_t(dstPitch);
    for (int x = x0; x < x1; ++x) {
      const double along = x + 0.5 - el;
      const int64_t u = int64_t(std::floor(std::clamp(ul + along * du, -kCoordLimit, kCoordLimit)));
      const int64_t v = int64_t(std::floor(std::clamp(vl + along * dv, -kCoordLimit, kCoordLimit)));
      // Rows wrap modulo the source width; both stay on the source's texels.
      const int col = int(std::clamp<int64_t>(u, 0, sw - 1));
      const int srcRow = std::min(int(v & (sw - 1)), sh - 1);
      const WORD texel = ReadWord(source + size_t(srcRow) * size_t(srcPitch) + size_t(col) * 2);
      if (keyed && texel == g_wColourKey) continue;
      WriteWord(row + size_t(x) * 2, texel);
    }
  }
  dst->Unlock();
  src->Unlock();
  return TRUE;
}

BOOL RenderBitmap(float x, float y, const RECT* srcRect, CDirectSurf* dst, CDirectSurf* src, float angle, float scale,
                  BOOL keyed, WORD key) {
  if (!dst || !src) return FALSE;
  const RECT rc = srcRect ? *srcRect : RECT{0, 0, src->GetWidth(), src->GetHeight()};
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  const double left = -(w >> 1) * double(scale), right = (w - (w >> 1)) * double(scale);
  const double top = -(h >> 1) * double(scale), bottom = (h - (h >> 1)) * double(scale);
  const double theta = -double(angle) * 0.017453292;
  const double c = std::cos(theta), s = std::sin(theta);
  const double corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  const double texels[4][2] = {{double(rc.left), double(rc.top)},
                               {double(rc.right), double(rc.top)},
                               {double(rc.right), double(rc.bottom)},
                               {double(rc.left), double(rc.bottom)}};
  CRasterVect quad[4];
  for (int i = 0; i < 4; ++i) {
    const double cx = corners[i][0], cy = corners[i][1];
    quad[i] = CRasterVect{float(cx * c + cy * s + x), float(cy * c - cx * s + y), float(texels[i][0]),
                          float(texels[i][1]), 0, 0, 0};
  }
  return ClipAffineMap(quad, 4, dst, src, keyed, key, -1, 0, 0, 0);
}

BOOL FlatShade(const CRasterVect* verts, int count, CDirectSurf* surface, WORD colour) {
  if (!verts || count <= 0 || !surface) return FALSE;
  if (surface->GetHeight() > kRasterMaxLines) return FALSE;
  const LineRange lines = VisibleLines(BuildEdges(verts, count, false), surface);
  BYTE* dest = surface->LockBytes(nullptr);
  if (!dest) return FALSE;
  const int pitch = surface->GetPitch();
  const int width = RowPixels(surface);
  for (int line = lines.first; line < lines.end; ++line) {
    int xl = FirstPixelAt(g_EdgeLeft[line].edgeX), xr = FirstPixelAt(g_EdgeRight[line].edgeX);
    if (xl > xr) std::swap(xl, xr);
    xl = std::max(xl, 0);
    xr = std::min(xr, width);
    BYTE* d = dest + size_t(line) * size_t(pitch);
    for (int x = xl; x < xr; ++x) WriteWord(d + size_t(x) * 2, colour);
  }
  surface->Unlock();
  return TRUE;
}

BOOL DrawLine(CDirectSurf* surface, int x1, int y1, int x2, int y2, int width, WORD colour, const RECT* clip) {
  if (!surface) return FALSE;
  const double dx = double(x2) - x1, dy = double(y2) - y1;
  const double len = std::sqrt(dx * dx + dy * dy);
  const double half = width / 2.0;
  const double local[4][2] = {{-half, len}, {half, len}, {half, 0}, {-half, 0}};
  const double theta = std::atan2(dx, dy) + M_PI;
  const double c = std::cos(theta), s = std::sin(theta);
  for (int i = 0; i < 4; ++i) {
    const double lx = local[i][0], ly = local[i][1];
    g_pVerts2[i] = CRasterVect{float(-ly * s - lx * c + x1), float(lx * s - ly * c + y1), 0, 0, 0, 0, 0};
  }
  g_nVerts = 4;
  const RECT rc = clip ? *clip : RECT{0, 0, surface->GetWidth(), surface->GetHeight()};
  if (Clip(g_pVerts2, g_nVerts, rc.left, rc.top, rc.right, rc.bottom)) FlatShade(g_pVerts2, g_nVerts, surface, colour);
  return TRUE;
}

// ---- the surface's own operations; this surface is the destination ----

BOOL CDirectSurf::Scale(CDirectSurf* src, LPRECT srcRect, int x, int y, float scale, BOOL keyed, WORD key) {
  RenderBitmap(float(x), float(y), srcRect, this, src, 0.0f, scale, keyed, key);
  return TRUE;
}

BOOL CDirectSurf::Scale(CDirectSurf* src, LPRECT srcRect, LPRECT dstRect, BOOL keyed, WORD key) {
  if (!src) return TRUE;
  const RECT s = srcRect ? *srcRect : RECT{0, 0, src->GetWidth(), src->GetHeight()};
  const RECT d = dstRect ? *dstRect : RECT{0, 0, GetWidth(), GetHeight()};
  const CRasterVect quad[4] = {
      {float(d.left), float(d.top), float(s.left), float(s.top), 0, 0, 0},
      {float(d.right), float(d.top), float(s.right), float(s.top), 0, 0, 0},
      {float(d.right), float(d.bottom), float(s.right), float(s.bottom), 0, 0, 0},
      {float(d.left), float(d.bottom), float(s.left), float(s.bottom), 0, 0, 0},
  };
  ClipAffineMap(quad, 4, this, src, keyed, key, -1, 0, 0, 0);
  return TRUE;
}

BOOL CDirectSurf::Rotate(CDirectSurf* src, LPRECT srcRect, int x, int y, float angle, BOOL keyed, WORD key) {
  RenderBitmap(float(x), float(y), srcRect, this, src, angle, 1.0f, keyed, key);
  return TRUE;
}

BOOL CDirectSurf::ScaleAndRotate(CDirectSurf* src, LPRECT srcRect, int x, int y, float angle, float scale, BOOL keyed,
                                 WORD key) {
  RenderBitmap(float(x), float(y), srcRect, this, src, angle, scale, keyed, key);
  return TRUE;
}

BOOL CDirectSurf::DrawLine(int x1, int y1, int x2, int y2, int width, WORD colour, LPRECT clip) {
  return ::DrawLine(this, x1, y1, x2, y2, width, colour, clip);
}
