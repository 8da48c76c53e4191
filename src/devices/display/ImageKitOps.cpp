// The imaging kit's pixel accessors and whole-image transforms: flips, quarter turns, resampling with
// the numbered filter kernels, free rotation, light and gamma.
#include "devices/display/ImageKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Transforms take one of three routes. Flips and quarter turns go through Remap, which copies raw
// pixels to new places without loss. Resampling and free rotation walk over the output instead,
// work out where each pixel lies in the source, let Sampler blend a colour there and store it with
// Put. Both routes fill a separate image and move it over the source at the end, so a failure
// leaves the picture unchanged. Light and Gamma build a 256-entry table and apply it in place.
constexpr double kPi = 3.14159265358979323846;

size_t BytesPerPixel(const CxImage& image) { return image.GetBpp() / 8; }

// A fresh image of the given size and the source's depth and palette, with an alpha plane when the
// source has one.
bool MakeLike(const CxImage& source, DWORD width, DWORD height, DWORD bpp, bool alpha, CxImage& out) {
  if (!out.Create(width, height, bpp)) return false;
  // Remap copies palette indices as they are, so the output needs the source's palette; Create has
  // only given it greys.
  if (bpp == 8 && source.GetBpp() == 8) std::memcpy(out.GetPalette(), source.GetPalette(), 256 * sizeof(CxImagePalEntry));
  if (alpha && !out.AlphaCreate()) {
    out.Destroy();
    return false;
  }
  return true;
}

// Moves every pixel (raw bytes and alpha) of a w x h image to where `place` says, into an image of
// the size `place` gives for the output.
template <typename Place>
bool Remap(CxImage& image, DWORD outWidth, DWORD outHeight, Place place) {
  if (!image.IsValid()) return false;
  CxImage out;
  if (!MakeLike(image, outWidth, outHeight, image.GetBpp(), image.AlphaIsValid(), out)) return false;
  const size_t bpp = BytesPerPixel(image);
  for (DWORD y = 0; y < image.GetHeight(); ++y) {
    const BYTE* row = image.GetBits(y);
    for (DWORD x = 0; x < image.GetWidth(); ++x) {
      // `place` must answer a position inside the output, with a different one for each source
      // pixel. GetBits gives null for a row out of range, ox isn't checked here, and two pixels
      // sent to one place would leave another black.
      const auto [ox, oy] = place(x, y);
      std::memcpy(out.GetBits(oy) + ox * bpp, row + x * bpp, bpp);
      if (image.AlphaIsValid()) out.AlphaSet(ox, oy, image.AlphaGet(x, y));
    }
  }
  image = std::move(out);
  return true;
}

// Filter kernels by method number: weight at distance t (in source pixels) and the support radius.
double KernelRadius(CxInterp m) {
  // The radius does two jobs: Sampler::At uses it to choose which source pixels to visit, and
  // KernelWeight answers 0 from there on. The default of 2 covers the cubic kernels, the B-spline,
  // Hamming and Blackman.
  switch (m) {
    case CxInterp::Nearest: return 0.5;
    case CxInterp::Box: return 0.5;
    case CxInterp::Bilinear: case CxInterp::Hermite: return 1.0;
    case CxInterp::Quadratic: return 1.5;
    case CxInterp::Gaussian: return 1.5;
    case CxInterp::Lanczos: return 3.0;
    case CxInterp::Sinc: return 4.0;
    case CxInterp::Bessel: return 3.2383;
    default: return 2.0;
  }
}

double Sinc(double x) {
  // The limit at 0, where the formula would divide 0 by 0.
  if (x == 0.0) return 1.0;
  return std::sin(kPi * x) / (kPi * x);
}

// Expects t >= 0. The pieces give 1 at t = 0 and 0 at t = 1 and 2, so a sample exactly on a pixel
// keeps its value. The parameter a sets how deep the outer part dips: with -0.5, t = 0.5 gives
// 0.5625 and t = 1.5 gives -0.0625.
double Cubic(double t, double a) {
  if (t < 1.0) return ((a + 2.0) * t - (a + 3.0)) * t * t + 1.0;
  if (t < 2.0) return ((a * t - 5.0 * a) * t + 8.0 * a) * t - 4.0 * a;
  return 0.0;
}

// Also expects t >= 0. With b = 0 the weight at t = 0 is 6 / 6 = 1; with b = 1 it is 4 / 6, so the
// B-spline softens the picture even where samples fall on whole pixels.
double MitchellNetravali(double t, double b, double c) {
  if (t < 1.0) return ((12 - 9 * b - 6 * c) * t * t * t + (-18 + 12 * b + 6 * c) * t * t + (6 - 2 * b)) / 6.0;
  if (t < 2.0)
    return ((-b - 6 * c) * t * t * t + (6 * b + 30 * c) * t * t + (-12 * b - 48 * c) * t + (8 * b + 24 * c)) / 6.0;
  return 0.0;
}

// The weights needn't add up to 1 over the pixels visited, as Sampler::At divides by their total.
double KernelWeight(CxInterp m, double t) {
  t = std::fabs(t);
  const double r = KernelRadius(m);
  // A pixel exactly on the radius counts for nothing. Box at sx = 0.5 and scale 1 is 0.5 away from
  // both pixel 0 and pixel 1, so both get 0 and Sampler::At falls back to a single pixel.
  if (t >= r) return 0.0;
  switch (m) {
    case CxInterp::Nearest:
    case CxInterp::Box: return 1.0;
    case CxInterp::Bilinear: return 1.0 - t;
    case CxInterp::Hermite: return (2.0 * t - 3.0) * t * t + 1.0;
    case CxInterp::BSpline: return MitchellNetravali(t, 1.0, 0.0);
    case CxInterp::Bicubic: return Cubic(t, -0.5);
    case CxInterp::Bicubic2: return Cubic(t, -0.75);
    case CxInterp::CatmullRom: return MitchellNetravali(t, 0.0, 0.5);
    case CxInterp::Mitchell: return MitchellNetravali(t, 1.0 / 3.0, 1.0 / 3.0);
    case CxInterp::Lanczos: return Sinc(t) * Sinc(t / r);
    case CxInterp::Sinc: return Sinc(t);
    case CxInterp::Hamming: return Sinc(t) * (0.54 + 0.46 * std::cos(kPi * t / r));
    case CxInterp::Blackman: return Sinc(t) * (0.42 + 0.5 * std::cos(kPi * t / r) + 0.08 * std::cos(2 * kPi * t / r));
    // At t = 0 the quotient is 0 / 0; its limit is pi / 4.
    case CxInterp::Bessel: return t == 0.0 ? kPi / 4.0 : std::cyl_bessel_j(1.0, kPi * t) / (2.0 * t);
    case CxInterp::Gaussian: return std::exp(-2.0 * t * t);
    // The two pieces meet at t = 0.5, where both give 0.5.
    case CxInterp::Quadratic: return t < 0.5 ? 0.75 - t * t : 0.5 * (t - 1.5) * (t - 1.5);
  }
  return 0.0;
}

bool ValidInterp(CxInterp m) { return static_cast<int>(m) >= 1 && static_cast<int>(m) <= 16; }
// Numbers outside 1..6 count as filling, in step with Fold, whose default case answers -1 for
// them.
bool FillsOutside(CxOverflow o) {
  return o == CxOverflow::Color || o == CxOverflow::Background || o == CxOverflow::Transparent ||
         static_cast<int>(o) < 1 || static_cast<int>(o) > 6;
}

// A source coordinate outside 0..size-1 brought inside by a wrapping overflow method; -1 for the
// filling methods.
long Fold(long v, long size, CxOverflow o) {
  if (v >= 0 && v < size) return v;
  switch (o) {
    case CxOverflow::Wrap: {
      // The remainder keeps the sign of v: for size 4, -1 gives -1 and is raised to 3, while 5
      // gives 1.
      long r = v % size;
      return r < 0 ? r + size : r;
    }
    case CxOverflow::Repeat: return v < 0 ? 0 : size - 1;
    case CxOverflow::Mirror: {
      // The picture and its mirror image make one period, with the edge pixel appearing twice. For
      // size 4 the period is 8: -1 becomes 7 and then 0, 4 becomes 3, and 9 becomes 1.
      const long period = 2 * size;
      long r = v % period;
      if (r < 0) r += period;
      return r < size ? r : period - 1 - r;
    }
    default: return -1;
  }
}

// Kept as doubles because kernels with negative weights can push a channel below 0 or above 255;
// ToByte clamps only when the pixel is stored.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};

// One output pixel read from the source around (sx, sy) (pixel centres at whole numbers). scaleX and
// scaleY above 1 widen the kernel so that shrinking averages the covered area.
class Sampler {
 public:
  // The source is held by reference, so it must outlive the sampler and stay unchanged while it is
  // read; callers therefore write to another image. A method number outside 1..16 becomes
  // Bilinear.
  Sampler(const CxImage& src, CxInterp m, CxOverflow o, RGBQUAD fill)
      : m_src(src), m_method(ValidInterp(m) ? m : CxInterp::Bilinear), m_overflow(o), m_fill(fill) {}

  Rgba At(double sx, double sy, double scaleX, double scaleY) const {
    const long w = static_cast<long>(m_src.GetWidth());
    const long h = static_cast<long>(m_src.GetHeight());
    // Pixel centres are whole numbers, so a picture 4 wide covers -0.5 to 3.5.
    const bool outside = sx < -0.5 || sy < -0.5 || sx > w - 0.5 || sy > h - 0.5;
    if (outside && FillsOutside(m_overflow)) return FillValue();
    if (m_method == CxInterp::Nearest) return Pixel(Nearest(sx, w), Nearest(sy, h));
    const double rx = KernelRadius(m_method) * scaleX;
    const double ry = KernelRadius(m_method) * scaleY;
    // The whole pixels within reach: sx = 2.3 with rx = 1 gives 2 and 3, which Bilinear weights
    // 0.7 and 0.3.
    const long x0 = static_cast<long>(std::ceil(sx - rx)), x1 = static_cast<long>(std::floor(sx + rx));
    const long y0 = static_cast<long>(std::ceil(sy - ry)), y1 = static_cast<long>(std::floor(sy + ry));
    Rgba sum;
    double total = 0.0;
    for (long ty = y0; ty <= y1; ++ty) {
      // Dividing by the scale stretches the kernel. Bilinear at scale 2 and a position of 0.5
      // visits -1 to 2 with weights 0.25, 0.75, 0.75 and 0.25.
      const double wy = KernelWeight(m_method, (ty - sy) / scaleY);
      if (wy == 0.0) continue;
      const long fy = Fold(ty, h, m_overflow);
      if (fy < 0) continue;
      for (long tx = x0; tx <= x1; ++tx) {
        const double wx = KernelWeight(m_method, (tx - sx) / scaleX);
        if (wx == 0.0) continue;
        const long fx = Fold(tx, w, m_overflow);
        // With a filling method, pixels beyond the edge are left out and the division by the total
        // makes up for them, so the fill colour doesn't bleed into the border.
        if (fx < 0) continue;
        const double wgt = wx * wy;
        const Rgba p = Pixel(fx, fy);
        sum.r += p.r * wgt;
        sum.g += p.g * wgt;
        sum.b += p.b * wgt;
        sum.a += p.a * wgt;
        total += wgt;
      }
    }
    if (std::fabs(total) < 1e-9) {
      // Every tap fell away (a tiny picture under a wide kernel): take the nearest pixel.
      return Pixel(Fold(std::lround(sx), w, CxOverflow::Repeat), Fold(std::lround(sy), h, CxOverflow::Repeat));
    }
    sum.r /= total;
    sum.g /= total;
    sum.b /= total;
    sum.a /= total;
    return sum;
  }

 private:
  // The pixel whose centre is nearest; at the very edge of a filling method the edge pixel.
  long Nearest(double v, long size) const {
    // Halves round up, so v = 3.5 in a picture 4 wide gives 4. At lets that position through as
    // inside; a filling method has no pixel for it, and Repeat brings it back to 3.
    const long i = static_cast<long>(std::floor(v + 0.5));
    const long f = Fold(i, size, m_overflow);
    return f >= 0 ? f : Fold(i, size, CxOverflow::Repeat);
  }
  Rgba FillValue() const {
    // The zero alpha of Transparent only lasts if the output has an alpha plane, which is why
    // Rotate2 makes one for that method.
    return {static_cast<double>(m_fill.rgbRed), static_cast<double>(m_fill.rgbGreen),
            static_cast<double>(m_fill.rgbBlue), m_overflow == CxOverflow::Transparent ? 0.0 : 255.0};
  }
  Rgba Pixel(long x, long y) const {
    const RGBQUAD c = m_src.GetPixelColor(x, y);
    // A source without an alpha plane reads as opaque. AlphaGet alone would answer 0 here, which
    // means transparent.
    const double a = m_src.AlphaIsValid() ? m_src.AlphaGet(static_cast<DWORD>(x), static_cast<DWORD>(y)) : 255.0;
    return {static_cast<double>(c.rgbRed), static_cast<double>(c.rgbGreen), static_cast<double>(c.rgbBlue), a};
  }

  const CxImage& m_src;
  CxInterp m_method;
  CxOverflow m_overflow;
  RGBQUAD m_fill;
};

BYTE ToByte(double v) {
  if (!(v > 0.0)) return 0;  // also NaN
  if (v >= 255.0) return 255;
  return static_cast<BYTE>(std::lround(v));
}

void Put(CxImage& out, long x, long y, const Rgba& p) {
  RGBQUAD c{ToByte(p.b), ToByte(p.g), ToByte(p.r), 0};
  out.SetPixelColor(x, y, c);
  if (out.AlphaIsValid()) out.AlphaSet(static_cast<DWORD>(x), static_cast<DWORD>(y), ToByte(p.a));
}

// Applies a 256-entry table to every channel (the palette of an 8-bit image).
void ApplyTable(CxImage& image, const BYTE (&table)[256]) {
  // Changing the 256 palette entries recolours the whole picture and leaves the indices alone. The
  // alpha plane isn't touched at either depth.
  if (image.GetBpp() == 8) {
    CxImagePalEntry* pal = image.GetPalette();
    for (int i = 0; i < 256; ++i) {
      pal[i].red = table[pal[i].red];
      pal[i].green = table[pal[i].green];
      pal[i].blue = table[pal[i].blue];
    }
    return;
  }
  for (DWORD y = 0; y < image.GetHeight(); ++y) {
    BYTE* row = image.GetBits(y);
    // Stops at width * 3, so the row padding stays as it is.
    for (DWORD i = 0; i < image.GetWidth() * 3; ++i) row[i] = table[row[i]];
  }
}

}  // namespace

bool CxImage::IsInside(long x, long y) const {
  return IsValid() && x >= 0 && y >= 0 && x < static_cast<long>(m_width) && y < static_cast<long>(m_height);
}

RGBQUAD CxImage::GetPixelColor(long x, long y) const {
  RGBQUAD c{0, 0, 0, 0};
  if (!IsInside(x, y)) return c;
  const BYTE* row = GetBits(static_cast<DWORD>(y));
  if (m_bpp == 8) {
    const CxImagePalEntry& e = m_palette[row[x]];
    return {e.blue, e.green, e.red, 0};
  }
  const BYTE* p = row + 3 * x;
  return {p[0], p[1], p[2], 0};
}

void CxImage::SetPixelColor(long x, long y, RGBQUAD color) {
  if (!IsInside(x, y)) return;
  BYTE* row = GetBits(static_cast<DWORD>(y));
  if (m_bpp == 8) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
      const long dr = m_palette[i].red - color.rgbRed, dg = m_palette[i].green - color.rgbGreen,
                 db = m_palette[i].blue - color.rgbBlue;
      const long d = dr * dr + dg * dg + db * db;
      // A distance of -1 means nothing has been compared yet. The strict comparison keeps the
      // lowest index among equally near entries.
      if (bestDistance < 0 || d < bestDistance) {
        best = i;
        bestDistance = d;
        if (d == 0) break;
      }
    }
    row[x] = static_cast<BYTE>(best);
    return;
  }
  BYTE* p = row + 3 * x;
  p[0] = color.rgbBlue;
  p[1] = color.rgbGreen;
  p[2] = color.rgbRed;
}

bool CxImage::Flip() {
  const DWORD h = m_height;
  return Remap(*this, m_width, m_height, [h](DWORD x, DWORD y) { return std::pair<DWORD, DWORD>{x, h - 1 - y}; });
}

bool CxImage::Mirror() {
  const DWORD w = m_width;
  return Remap(*this, m_width, m_height, [w](DWORD x, DWORD y) { return std::pair<DWORD, DWORD>{w - 1 - x, y}; });
}

bool CxImage::RotateLeft() {
  // Anticlockwise with y up: (x, y) goes to (h - 1 - y, x).
  const DWORD h = m_height;
  return Remap(*this, m_height, m_width, [h](DWORD x, DWORD y) { return std::pair<DWORD, DWORD>{h - 1 - y, x}; });
}

bool CxImage::RotateRight() {
  const DWORD w = m_width;
  // With y up and w = 3, the bottom left pixel (0, 0) goes to (0, 2), the top left of the turned
  // picture.
  return Remap(*this, m_height, m_width, [w](DWORD x, DWORD y) { return std::pair<DWORD, DWORD>{y, w - 1 - x}; });
}

bool CxImage::Rotate180() {
  const DWORD w = m_width, h = m_height;
  return Remap(*this, m_width, m_height,
               [w, h](DWORD x, DWORD y) { return std::pair<DWORD, DWORD>{w - 1 - x, h - 1 - y}; });
}

bool CxImage::Resample2(long width, long height, CxInterp interp, CxOverflow overflow, bool noAveraging) {
  if (!IsValid() || width < 1 || height < 1) return false;
  // Capped before the cast because long may be wider than DWORD: 4294967297 would wrap to 1 and
  // pass. The cap is one above the limit, so oversized requests are still refused.
  if (!SizeAllowed(static_cast<DWORD>(std::min<long>(width, kMaxSide + 1)),
                   static_cast<DWORD>(std::min<long>(height, kMaxSide + 1))))
    return false;
  CxImage out;
  // Blended colours need not be in the palette, so the output is 24-bit whatever the source is.
  if (!MakeLike(*this, static_cast<DWORD>(width), static_cast<DWORD>(height), 24, AlphaIsValid(), out)) return false;
  const double fx = static_cast<double>(m_width) / width;
  const double fy = static_cast<double>(m_height) / height;
  // Source pixels per output pixel when shrinking. When enlarging it stays 1, since a narrower
  // kernel could miss the source pixels altogether.
  const double scaleX = (!noAveraging && fx > 1.0) ? fx : 1.0;
  const double scaleY = (!noAveraging && fy > 1.0) ? fy : 1.0;
  // Nearest reads a single pixel and ignores the scale, so averaging needs Box in its place.
  const CxInterp method = (interp == CxInterp::Nearest && !noAveraging && (fx > 1.0 || fy > 1.0)) ? CxInterp::Box : interp;
  const Sampler sampler(*this, method, overflow, RGBQUAD{0, 0, 0, 0});
  // Pixel centres are mapped, not corners. From 4 to 2 pixels fx is 2, so x = 0 reads at 0.5 and x
  // = 1 at 2.5; Box at scale 2 then averages pixels 0 and 1, and 2 and 3.
  for (long y = 0; y < height; ++y)
    for (long x = 0; x < width; ++x)
      Put(out, x, y, sampler.At((x + 0.5) * fx - 0.5, (y + 0.5) * fy - 0.5, scaleX, scaleY));
  *this = std::move(out);
  return true;
}

bool CxImage::Rotate2(float angle, CxInterp interp, CxOverflow overflow, const RGBQUAD* fill, bool rightAngleShortcut,
                      bool keepSize) {
  if (!IsValid() || !std::isfinite(angle)) return false;
  // fmod keeps the sign, so -90 stays -90 and becomes 270 below, which the shortcut turns into
  // RotateLeft.
  double degrees = std::fmod(static_cast<double>(angle), 360.0);
  if (degrees < 0) degrees += 360.0;
  const bool square = m_width == m_height;
  if (rightAngleShortcut) {
    if (degrees == 0.0) return true;
    if (degrees == 180.0) return Rotate180();
    // A quarter turn swaps width and height, so with keepSize only a square picture can take this
    // path; others are sampled and cut off below.
    if ((degrees == 90.0 || degrees == 270.0) && (square || !keepSize))
      return degrees == 90.0 ? RotateRight() : RotateLeft();
  }
  const double rad = degrees * kPi / 180.0;
  const double c = std::cos(rad), s = std::sin(rad);
  const double w = m_width, h = m_height;
  long outW = static_cast<long>(m_width), outH = static_cast<long>(m_height);
  if (!keepSize) {
    // The cosine of 90 degrees comes out as a tiny non-zero number. Without the 1e-6, a 100 x 50
    // picture would need slightly more than 50 columns and be rounded up to 51.
    outW = static_cast<long>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-6));
    outH = static_cast<long>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-6));
    outW = std::max(outW, 1L);
    outH = std::max(outH, 1L);
    if (outW > static_cast<long>(kMaxSide) || outH > static_cast<long>(kMaxSide)) return false;
  }
  const bool alpha = AlphaIsValid() || overflow == CxOverflow::Transparent;
  CxImage out;
  if (!MakeLike(*this, static_cast<DWORD>(outW), static_cast<DWORD>(outH), 24, alpha, out)) return false;
  const Sampler sampler(*this, interp, overflow, fill ? *fill : RGBQUAD{0, 0, 0, 0});
  // The centre lies midway between the first and last pixel centres: 1.5 for a width of 4. Source
  // and output have their own, as their sizes may differ.
  const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
  const double ocx = (outW - 1) / 2.0, ocy = (outH - 1) / 2.0;
  for (long y = 0; y < outH; ++y) {
    for (long x = 0; x < outW; ++x) {
      // Clockwise on screen with y up is a negative mathematical angle; go back by the positive one.
      const double dx = x - ocx, dy = y - ocy;
      // At 90 degrees c is about 0 and s is 1, so the output pixel one step right of the centre
      // (dx = 1, dy = 0) reads the source one step above it, a clockwise turn.
      const double sx = cx + dx * c - dy * s;
      const double sy = cy + dx * s + dy * c;
      Put(out, x, y, sampler.At(sx, sy, 1.0, 1.0));
    }
  }
  *this = std::move(out);
  return true;
}

bool CxImage::Light(long brightness, long contrast) {
  if (!IsValid() || brightness < -255 || brightness > 255 || contrast < -100 || contrast > 100) return false;
  BYTE table[256];
  const double factor = (100.0 + contrast) / 100.0;
  // Brightness comes first, so contrast scales it too. For v = 100, brightness 20 and contrast 50,
  // (120 - 128) * 1.5 + 128 is 116. Contrast -100 makes the factor 0 and every channel 128.
  for (int v = 0; v < 256; ++v) table[v] = ToByte((v + brightness - 128.0) * factor + 128.0);
  ApplyTable(*this, table);
  return true;
}

bool CxImage::Gamma(float gamma) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!IsValid() || !(gamma >= 0.1f && gamma <= 5.0f)) return false;
  BYTE table[256];
  // 0 and 255 stay put and the values between them move: with gamma 2, 64 becomes 255 * sqrt(64 /
  // 255), which rounds to 128.
  for (int v = 0; v < 256; ++v) table[v] = ToByte(255.0 * std::pow(v / 255.0, 1.0 / gamma));
  ApplyTable(*this, table);
  return true;
}
