// Integer drawing on an RGBA picture for the generated content: filled shapes, thick lines and
// polygons with no floating point, so every machine draws the same bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "devices/display/ImageWriters.h"

struct ArtRgb {
  BYTE r = 0, g = 0, b = 0;
  bool operator==(const ArtRgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const ArtRgb& o) const { return !(*this == o); }
};

constexpr ArtRgb kArtKey{255, 0, 255};

// The colour scaled by percent/100 (clamped to 0..255), and a blend of a and b with pct of b.
ArtRgb Art_Shade(ArtRgb c, int percent);
ArtRgb Art_Mix(ArtRgb a, ArtRgb b, int pct);
// A colour that is never the key: the key itself turns one step darker in blue.
ArtRgb Art_NotKey(ArtRgb c);

// Integer sine and cosine of a whole-degree angle, scaled by 1024.
int Art_Sin1024(int degrees);
int Art_Cos1024(int degrees);

class ArtCanvas {
 public:
  explicit ArtCanvas(ImageRgba& image) : m_image(image) {}
  int W() const { return static_cast<int>(m_image.width); }
  int H() const { return static_cast<int>(m_image.height); }
  ImageRgba& Image() { return m_image; }

  void Clear(ArtRgb c);
  void Put(int x, int y, ArtRgb c);
  ArtRgb Get(int x, int y) const;
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < W() && y < H(); }
  // Filled rectangle over x0..x1-1, y0..y1-1 (corners in any order).
  void Rect(int x0, int y0, int x1, int y1, ArtRgb c);
  // Its border only, t pixels wide.
  void Frame(int x0, int y0, int x1, int y1, int t, ArtRgb c);
  void Ellipse(int cx, int cy, int rx, int ry, ArtRgb c);
  void Disc(int cx, int cy, int r, ArtRgb c) { Ellipse(cx, cy, r, r, c); }
  // A ring between radius r - t and r.
  void Ring(int cx, int cy, int r, int t, ArtRgb c);
  // A straight line t pixels thick with round ends.
  void Line(int x0, int y0, int x1, int y1, int t, ArtRgb c);
  // A filled polygon (even-odd rule, pixel centres).
  void Polygon(const std::vector<std::pair<int, int>>& points, ArtRgb c);
  void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, ArtRgb c) {
    Polygon({{x0, y0}, {x1, y1}, {x2, y2}}, c);
  }
  // A star of n points between radii r (outer) and r2 (inner), first point at angle a degrees.
  void Star(int cx, int cy, int r, int r2, int n, int a, ArtRgb c);

 private:
  ImageRgba& m_image;
};
