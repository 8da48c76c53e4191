// Image-script commands that work on the canvas alone: start size, fills, colour tests, flips and
// turns, recolouring, resampling, moving, masks, light and gamma.
#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "framework/FenFim.h"
#include "framework/FenFimInternal.h"

namespace {

// Both ends count as inside, so low equal to high matches one exact colour. A channel whose low is
// above its high matches nothing.
bool InRange(RGBQUAD c, int lr, int lg, int lb, int hr, int hg, int hb) {
  return c.rgbRed >= lr && c.rgbRed <= hr && c.rgbGreen >= lg && c.rgbGreen <= hg && c.rgbBlue >= lb &&
         c.rgbBlue <= hb;
}

// The alpha formula of the mask-from-colour commands, in 64 bits so that no operand overflows.
BYTE MaskFromColor(RGBQUAD c, const int mul[3], const int add[3], const int div[3]) {
  const int64_t v[3] = {c.rgbRed, c.rgbGreen, c.rgbBlue};
  int64_t sum = 0;
  // Each channel's quotient is cut toward zero before the three are added, so the order matters:
  // colour 5,5,5 with multipliers 1, addends 0 and divisors 2 gives 2+2+2 = 6, then 6 / 3 = 2. The
  // divisors must not be 0; both callers of ComputeMask refuse that beforehand.
  for (int i = 0; i < 3; ++i) sum += (v[i] * mul[i] + add[i]) / div[i];
  sum /= 3;
  // Clamping has to come before the narrowing cast: a sum of 300 becomes 255 here, where the cast
  // alone would wrap it to 44.
  return static_cast<BYTE>(std::clamp<int64_t>(sum, 0, 255));
}

// Does no checking of its own: the callers cut the region to the image, make sure there is an
// alpha plane and reject zero divisors. Pixels whose colour is out of range keep the alpha they
// had, and a region with min above max touches nothing.
void ComputeMask(CxImage& image, const int mul[3], const int add[3], const int div[3], const int low[3],
                 const int high[3], int xmin, int ymin, int xmax, int ymax) {
  for (long y = ymin; y <= ymax; ++y) {
    for (long x = xmin; x <= xmax; ++x) {
      const RGBQUAD c = FimGet(image, x, y);
      if (InRange(c, low[0], low[1], low[2], high[0], high[1], high[2]))
        FimSetAlpha(image, x, y, MaskFromColor(c, mul, add, div));
    }
  }
}

}  // namespace

// The entry point for callers outside a script. It asks only for an alpha plane, while
// CmdComputeMaskFromColor decides through FimUsableMask; both then share ComputeMask.
bool FenComputeMaskFromColor(CxImage& image, int mulR, int mulG, int mulB, int addR, int addG, int addB, int divR,
                             int divG, int divB, int lowR, int lowG, int lowB, int highR, int highG, int highB,
                             int xmin, int ymin, int xmax, int ymax) {
  if (!image.AlphaIsValid()) return false;
  if (divR == 0 || divG == 0 || divB == 0) return false;
  const int mul[3] = {mulR, mulG, mulB}, add[3] = {addR, addG, addB}, div[3] = {divR, divG, divB};
  const int low[3] = {lowR, lowG, lowB}, high[3] = {highR, highG, highB};
  // Only the outer sides are cut. A reversed region, such as xmin 50 with xmax 10, stays reversed,
  // so the loops run zero times and the result is still true.
  xmin = std::max(xmin, 0);
  ymin = std::max(ymin, 0);
  xmax = std::min(xmax, FimWidth(image) - 1);
  ymax = std::min(ymax, FimHeight(image) - 1);
  ComputeMask(image, mul, add, div, low, high, xmin, ymin, xmax, ymax);
  return true;
}

bool CFimProcessor::CmdStartSize(const char* line, int pos, CxImage& image) {
  int w = 0, h = 0;
  if (!GetInt(line, pos, w) || !GetInt(line, pos, h) || w < 0 || h < 0) return false;
  // The limit is tested before the zero case, so a size of 0 by something above the limit fails
  // and leaves the image alone instead of emptying it.
  if (w > g_nFimMaxCanvasSide || h > g_nFimMaxCanvasSide) return false;
  // A zero side is a valid request for an empty canvas: the old picture is released and the
  // command succeeds.
  if (w == 0 || h == 0) {
    image.Destroy();
    return true;
  }
  return image.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), static_cast<DWORD>(m_dwBitsPerPixel));
}

bool CFimProcessor::CmdFill(const char* line, int pos, CxImage& image) {
  unsigned char r, g, b;
  if (!GetRGB(line, pos, r, g, b)) return false;
  int xmin = 0, ymin = 0, xmax = FimWidth(image) - 1, ymax = FimHeight(image) - 1;
  // The region is optional, so the result is ignored: without four integers the whole-canvas
  // defaults set above stay in force.
  GetXYMinMax(line, pos, xmin, ymin, xmax, ymax, FimWidth(image) - 1, FimHeight(image) - 1);
  const RGBQUAD c = FimRgb(r, g, b);
  for (long y = ymin; y <= ymax; ++y)
    for (long x = xmin; x <= xmax; ++x) FimSet(image, x, y, c);
  return true;
}

bool CFimProcessor::CmdSetIfColorAndOnEdge(const char* line, int pos, CxImage& image) {
  unsigned char r1, g1, b1, r2, g2, b2;
  if (!GetRGB(line, pos, r1, g1, b1) || !GetRGB(line, pos, r2, g2, b2)) return false;
  const RGBQUAD from = FimRgb(r1, g1, b1), to = FimRgb(r2, g2, b2);
  const long W = FimWidth(image), H = FimHeight(image);
  auto visit = [&](long x, long y) {
    if (RGBQUADEqual(FimGet(image, x, y), from)) FimSet(image, x, y, to);
  };
  // The two side columns take the four corners with them, so the loop over the top and bottom rows
  // below starts at 1 and stops before W - 1.
  for (long y = 0; y < H; ++y) {
    visit(0, y);
    visit(W - 1, y);
  }
  for (long x = 1; x < W - 1; ++x) {
    visit(x, 0);
    visit(x, H - 1);
  }
  return true;
}

// Takes three colours a, b and c: wherever an inner pixel has colour b, those of its eight
// neighbours that have colour a are changed to c. Border pixels can be recoloured but never act as
// the centre.
bool CFimProcessor::CmdSetIfColorAndNearColor(const char* line, int pos, CxImage& image) {
  unsigned char ra, ga, ba, rb, gb, bb, rc, gc, bc;
  if (!GetRGB(line, pos, ra, ga, ba) || !GetRGB(line, pos, rb, gb, bb) || !GetRGB(line, pos, rc, gc, bc))
    return false;
  const long W = FimWidth(image), H = FimHeight(image);
  // Centres run from 1 to W - 2 and 1 to H - 2, which keeps x + d[0] and y + d[1] on the canvas
  // without a test per neighbour. Below 3 pixels a side there is no such centre, and the command
  // fails.
  if (W < 3 || H < 3) return false;
  const RGBQUAD a = FimRgb(ra, ga, ba), b = FimRgb(rb, gb, bb), c = FimRgb(rc, gc, bc);
  // Right, upper right, lower right, lower left, left, upper left, above, below.
  static const int kNeighbours[8][2] = {{1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {0, 1}};
  // The canvas is changed in place, so the scan order shows in the result when c equals b: a
  // neighbour just recoloured to the right or above is visited later, counts as a centre itself
  // and spreads further, while one to the left or below has already been passed.
  for (long y = H - 2; y >= 1; --y) {
    for (long x = 1; x <= W - 2; ++x) {
      if (!RGBQUADEqual(FimGet(image, x, y), b)) continue;
      for (const auto& d : kNeighbours)
        if (RGBQUADEqual(FimGet(image, x + d[0], y + d[1]), a)) FimSet(image, x + d[0], y + d[1], c);
    }
  }
  return true;
}

// This command and the four after it take no operands; whatever follows the word is ignored, and
// the kit's answer is the command's answer.
bool CFimProcessor::CmdRotateLeft(const char*, int, CxImage& image) { return image.RotateLeft(); }
bool CFimProcessor::CmdRotateRight(const char*, int, CxImage& image) { return image.RotateRight(); }
bool CFimProcessor::CmdRotate180(const char*, int, CxImage& image) { return image.Rotate180(); }
bool CFimProcessor::CmdFlip(const char*, int, CxImage& image) { return image.Flip(); }
bool CFimProcessor::CmdMirror(const char*, int, CxImage& image) { return image.Mirror(); }

bool CFimProcessor::CmdFlipInRegion(const char* line, int pos, CxImage& image) {
  int xmin = 0, ymin = 0, xmax = FimWidth(image) - 1, ymax = FimHeight(image) - 1;
  // Here the region is required, unlike in CmdFill: a line without four integers fails before any
  // pixel moves.
  if (!GetXYMinMax(line, pos, xmin, ymin, xmax, ymax, FimWidth(image) - 1, FimHeight(image) - 1)) return false;
  // Rows are swapped in pairs from the outside in, so no copy of the region is needed. For rows 2
  // to 6 the pairs are 2 with 6 and 3 with 5; row 4 stays. Swapping past the middle would undo the
  // work. Alpha is not moved.
  for (long top = ymin, bottom = ymax; top < bottom; ++top, --bottom) {
    for (long x = xmin; x <= xmax; ++x) {
      const RGBQUAD t = FimGet(image, x, top);
      FimSet(image, x, top, FimGet(image, x, bottom));
      FimSet(image, x, bottom, t);
    }
  }
  return true;
}

bool CFimProcessor::CmdMirrorInRegion(const char* line, int pos, CxImage& image) {
  int xmin = 0, ymin = 0, xmax = FimWidth(image) - 1, ymax = FimHeight(image) - 1;
  if (!GetXYMinMax(line, pos, xmin, ymin, xmax, ymax, FimWidth(image) - 1, FimHeight(image) - 1)) return false;
  for (long y = ymin; y <= ymax; ++y) {
    // The same pairwise swap as in CmdFlipInRegion, across columns: for columns 0 to 3 it
    // exchanges 0 with 3 and 1 with 2.
    for (long left = xmin, right = xmax; left < right; ++left, --right) {
      const RGBQUAD t = FimGet(image, left, y);
      FimSet(image, left, y, FimGet(image, right, y));
      FimSet(image, right, y, t);
    }
  }
  return true;
}

bool CFimProcessor::CmdSetIfColor(const char* line, int pos, CxImage& image) {
  unsigned char r1, g1, b1, r2, g2, b2;
  if (!GetRGB(line, pos, r1, g1, b1) || !GetRGB(line, pos, r2, g2, b2)) return false;
  const RGBQUAD from = FimRgb(r1, g1, b1), to = FimRgb(r2, g2, b2);
  for (long y = 0; y < FimHeight(image); ++y)
    for (long x = 0; x < FimWidth(image); ++x)
      if (RGBQUADEqual(FimGet(image, x, y), from)) FimSet(image, x, y, to);
  return true;
}

bool CFimProcessor::CmdSetIfNotColor(const char* line, int pos, CxImage& image) {
  unsigned char r1, g1, b1, r2, g2, b2;
  if (!GetRGB(line, pos, r1, g1, b1) || !GetRGB(line, pos, r2, g2, b2)) return false;
  const RGBQUAD keep = FimRgb(r1, g1, b1), to = FimRgb(r2, g2, b2);
  for (long y = 0; y < FimHeight(image); ++y)
    for (long x = 0; x < FimWidth(image); ++x)
      if (!RGBQUADEqual(FimGet(image, x, y), keep)) FimSet(image, x, y, to);
  return true;
}

// Stretches a source colour range linearly onto a target range, channel by channel. The operands
// give the target range first, then the optional source range (0 to 255 by default), then the
// optional region.
bool CFimProcessor::CmdRecolorRange(const char* line, int pos, CxImage& image) {
  int toLow[3], toHigh[3];
  int fromLow[3] = {0, 0, 0}, fromHigh[3] = {255, 255, 255};
  if (!GetRGB(line, pos, toLow[0], toLow[1], toLow[2]) || !GetRGB(line, pos, toHigh[0], toHigh[1], toHigh[2]))
    return false;
  GetRGB(line, pos, fromLow[0], fromLow[1], fromLow[2]);
  GetRGB(line, pos, fromHigh[0], fromHigh[1], fromHigh[2]);
  int xmin = 0, ymin = 0, xmax = FimWidth(image) - 1, ymax = FimHeight(image) - 1;
  GetXYMinMax(line, pos, xmin, ymin, xmax, ymax, FimWidth(image) - 1, FimHeight(image) - 1);
  BYTE table[3][256];
  for (int ch = 0; ch < 3; ++ch) {
    // Example: source 50 to 150 and target 0 to 200 give slope 2 and offset -100, so 100 maps to
    // 100 and 150 to 200. A source range of a single value has span 0; it maps to the target's low
    // end, which avoids a division by zero.
    const int span = fromHigh[ch] - fromLow[ch];
    const double slope = span != 0 ? static_cast<double>(toHigh[ch] - toLow[ch]) / span : 0.0;
    const double offset = toLow[ch] - slope * fromLow[ch];
    for (int v = 0; v < 256; ++v) {
      const int out = span != 0 ? static_cast<int>(v * slope + offset) : toLow[ch];
      // The table covers all 256 values, also those outside the source range, where the line runs
      // past the target: in the example above, 0 gives -100 and is stored as 0. Those entries go
      // unused, because the pixel loop checks the range first.
      table[ch][v] = static_cast<BYTE>(std::clamp(out, 0, 255));
    }
  }
  for (long y = ymin; y <= ymax; ++y) {
    for (long x = xmin; x <= xmax; ++x) {
      const RGBQUAD c = FimGet(image, x, y);
      // A pixel is recoloured only when all three channels lie in the source range; one channel
      // outside leaves the whole pixel as it was.
      if (!InRange(c, fromLow[0], fromLow[1], fromLow[2], fromHigh[0], fromHigh[1], fromHigh[2])) continue;
      FimSet(image, x, y, FimRgb(table[0][c.rgbRed], table[1][c.rgbGreen], table[2][c.rgbBlue]));
    }
  }
  return true;
}

namespace {

// Sizes arrive in 64 bits so that a scaled size is compared with the limit before it is narrowed
// to long. A refused size leaves the canvas untouched.
bool ResampleTo(CxImage& image, int64_t w, int64_t h, CxInterp interp, CxOverflow overflow, bool noAveraging) {
  if (w < 1 || h < 1) return false;  // the kit leaves the canvas as it is
  if (w > g_nFimMaxCanvasSide || h > g_nFimMaxCanvasSide) return false;
  return image.Resample2(static_cast<long>(w), static_cast<long>(h), interp, overflow, noAveraging);
}

}  // namespace

bool CFimProcessor::CmdResample(const char* line, int pos, CxImage& image) {
  int w = 0, h = 0;
  if (!GetInt(line, pos, w) || !GetInt(line, pos, h)) return false;
  CxInterp interp = CxInterp::Bilinear;
  CxOverflow overflow = CxOverflow::Transparent;
  bool noAveraging = true;
  // The three trailing operands are optional: a reader that fails leaves its variable alone, so
  // the defaults above apply.
  GetCxImageInterpolationMethod(line, pos, interp);
  GetCxImageOverflowMethod(line, pos, overflow);
  GetBool(line, pos, noAveraging);
  return ResampleTo(image, w, h, interp, overflow, noAveraging);
}

bool CFimProcessor::CmdResamplePercent(const char* line, int pos, CxImage& image) {
  int px = 0, py = 0;
  if (!GetInt(line, pos, px) || !GetInt(line, pos, py)) return false;
  CxInterp interp = CxInterp::Bilinear;
  CxOverflow overflow = CxOverflow::Transparent;
  bool noAveraging = true;
  GetCxImageInterpolationMethod(line, pos, interp);
  GetCxImageOverflowMethod(line, pos, overflow);
  GetBool(line, pos, noAveraging);
  // The operands are thousandths, not hundredths: 500 halves a width of 640 to 320, and 50 gives
  // 32. The product is taken in 64 bits so it cannot overflow, and the division drops the
  // fraction, so a result below one pixel becomes 0 and ResampleTo refuses it.
  return ResampleTo(image, static_cast<int64_t>(FimWidth(image)) * px / 1000,
                    static_cast<int64_t>(FimHeight(image)) * py / 1000, interp, overflow, noAveraging);
}

// Moves the region's pixels by dx, dy. Pixels pushed off the canvas are not drawn; instead, their
// wrapped position marks a place to fill with the optional colour and alpha. Without those
// operands, such places keep their old content.
bool CFimProcessor::CmdTranslate(const char* line, int pos, CxImage& image) {
  int dx = 0, dy = 0;
  if (!GetInt(line, pos, dx) || !GetInt(line, pos, dy)) return false;
  const int W = FimWidth(image), H = FimHeight(image);
  int xmin = 0, ymin = 0, xmax = W - 1, ymax = H - 1;
  GetXYMinMax(line, pos, xmin, ymin, xmax, ymax, W - 1, H - 1);
  unsigned char fr = 0, fg = 0, fb = 0;
  const bool fillColor = GetRGB(line, pos, fr, fg, fb);
  int fillAlphaValue = 0;
  const bool fillAlpha = GetInt(line, pos, fillAlphaValue);
  CxImage copy;
  try {
    // Source pixels are read from this copy, because source and target usually overlap and reading
    // from the canvas would pick up pixels already moved.
    copy = image;
  } catch (const std::bad_alloc&) {
    return false;
  }
  const bool mask = FimUsableMask(image);
  const RGBQUAD fill = FimRgb(fr, fg, fb);
  // Brings a coordinate back by one canvas size. With W = 100 and dx = 30, source columns 70 to 99
  // land on 100 to 129 and wrap to 0 to 29, exactly the strip that a whole-canvas move leaves
  // uncovered.
  auto wrap = [](int64_t v, int64_t size) { return v >= size ? v - size : v < 0 ? v + size : v; };
  for (int64_t y = ymax; y >= ymin; --y) {
    for (int64_t x = xmin; x <= xmax; ++x) {
      const int64_t tx = x + dx, ty = y + dy;
      if (tx >= 0 && tx < W && ty >= 0 && ty < H) {
        FimSet(image, static_cast<long>(tx), static_cast<long>(ty), FimGet(copy, static_cast<long>(x), static_cast<long>(y)));
        if (mask)
          FimSetAlpha(image, static_cast<long>(tx), static_cast<long>(ty),
                      FimGetAlpha(copy, static_cast<long>(x), static_cast<long>(y)));
        continue;
      }
      const int64_t wx = wrap(tx, W), wy = wrap(ty, H);
      // One wrap is not enough for a large shift: with W = 100, a target of 250 becomes 150, still
      // outside, and must be skipped to keep the write on the canvas.
      if (wx < 0 || wx >= W || wy < 0 || wy >= H) continue;
      if (fillColor) FimSet(image, static_cast<long>(wx), static_cast<long>(wy), fill);
      // Only the low byte of the alpha operand is used, so 256 stores 0 and -1 stores 255.
      if (fillAlpha && image.AlphaIsValid())
        FimSetAlpha(image, static_cast<long>(wx), static_cast<long>(wy), static_cast<BYTE>(fillAlphaValue & 0xFF));
    }
  }
  return true;
}

bool CFimProcessor::CmdRotate(const char* line, int pos, CxImage& image) {
  int angle = 0;
  if (!GetInt(line, pos, angle)) return false;
  CxInterp interp = CxInterp::Bilinear;
  CxOverflow overflow = CxOverflow::Transparent;
  unsigned char r = 0, g = 0, b = 0;
  bool rightAngles = true, keepSize = true;
  GetCxImageInterpolationMethod(line, pos, interp);
  GetCxImageOverflowMethod(line, pos, overflow);
  GetRGB(line, pos, r, g, b);
  GetBool(line, pos, rightAngles);
  GetBool(line, pos, keepSize);
  const RGBQUAD fill = FimRgb(r, g, b);
  CxImage turned;
  try {
    // The turn is made on a copy, so a failed turn or a result that is too large leaves the canvas
    // as it was.
    turned = image;
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The angle operand is in thousandths: 45000 is passed on as 45.0.
  if (!turned.Rotate2(static_cast<float>(angle) / 1000.0f, interp, overflow, &fill, rightAngles, keepSize)) return false;
  // Without keepSize the turn can enlarge the picture, so the limit is checked on the result
  // before it replaces the canvas.
  if (FimWidth(turned) > g_nFimMaxCanvasSide || FimHeight(turned) > g_nFimMaxCanvasSide) return false;
  image = std::move(turned);
  return true;
}

bool CFimProcessor::CmdCreateMask(const char*, int, CxImage& image) {
  // An existing plane is kept with its values, so repeating the command does not reset a mask.
  if (image.AlphaIsValid()) return true;
  return image.AlphaCreate();
}

bool CFimProcessor::CmdFillMask(const char* line, int pos, CxImage& image) {
  unsigned char alpha = 0;
  if (!GetUnsignedChar(line, pos, alpha)) return false;
  int xmin = 0, ymin = 0, xmax = FimWidth(image) - 1, ymax = FimHeight(image) - 1;
  GetXYMinMax(line, pos, xmin, ymin, xmax, ymax, FimWidth(image) - 1, FimHeight(image) - 1);
  // A missing mask is not created here; the command fails, so a script has to make one first.
  if (!FimUsableMask(image)) return false;
  for (long y = ymin; y <= ymax; ++y)
    for (long x = xmin; x <= xmax; ++x) FimSetAlpha(image, x, y, alpha);
  return true;
}

bool CFimProcessor::CmdSetMaskIfColor(const char* line, int pos, CxImage& image) {
  unsigned char alpha = 0;
  int low[3], high[3];
  if (!GetUnsignedChar(line, pos, alpha) || !GetRGB(line, pos, low[0], low[1], low[2])) return false;
  // The upper colour defaults to the lower one, so a single colour on the line means an exact
  // match, and a second colour widens it to a range.
  std::copy(low, low + 3, high);
  GetRGB(line, pos, high[0], high[1], high[2]);
  int xmin = 0, ymin = 0, xmax = FimWidth(image) - 1, ymax = FimHeight(image) - 1;
  GetXYMinMax(line, pos, xmin, ymin, xmax, ymax, FimWidth(image) - 1, FimHeight(image) - 1);
  if (!FimUsableMask(image)) return false;
  for (long y = ymin; y <= ymax; ++y)
    for (long x = xmin; x <= xmax; ++x)
      if (InRange(FimGet(image, x, y), low[0], low[1], low[2], high[0], high[1], high[2]))
        FimSetAlpha(image, x, y, alpha);
  return true;
}

bool CFimProcessor::CmdLight(const char* line, int pos, CxImage& image) {
  int level = 0, contrast = 0;
  if (!GetInt(line, pos, level)) return false;
  GetInt(line, pos, contrast);
  // Values out of range are refused rather than clamped: a level of 300 fails and the picture does
  // not change. Contrast is optional and stays 0 when missing.
  if (level < -255 || level > 255 || contrast < -100 || contrast > 100) return false;
  return image.Light(level, contrast);
}

bool CFimProcessor::CmdGamma(const char* line, int pos, CxImage& image) {
  int value = 0;
  if (!GetInt(line, pos, value)) return false;
  // The operand is in thousandths, so the accepted range is 0.1 to 5.0, and 2200 is passed on as
  // 2.2. The lower limit also keeps out zero and negative values.
  if (value < 100 || value > 5000) return false;
  return image.Gamma(static_cast<float>(value) / 1000.0f);
}

bool CFimProcessor::CmdComputeMaskFromColor(const char* line, int pos, CxImage& image) {
  int mul[3], add[3], div[3], low[3], high[3];
  // Nine integers are required, in the order three multipliers, three addends, three divisors,
  // each group as red, green, blue. Multipliers 1, addends 0 and divisors 1 give the plain
  // average: colour 30,60,90 gets alpha 60.
  for (int* group : {mul, add, div})
    for (int i = 0; i < 3; ++i)
      if (!GetInt(line, pos, group[i])) return false;
  if (!GetRGB(line, pos, low[0], low[1], low[2])) return false;
  std::copy(low, low + 3, high);
  GetRGB(line, pos, high[0], high[1], high[2]);
  int xmin = 0, ymin = 0, xmax = FimWidth(image) - 1, ymax = FimHeight(image) - 1;
  GetXYMinMax(line, pos, xmin, ymin, xmax, ymax, FimWidth(image) - 1, FimHeight(image) - 1);
  // ComputeMask divides without checking, so zero divisors must be stopped here, before any alpha
  // is written.
  if (!FimUsableMask(image) || div[0] == 0 || div[1] == 0 || div[2] == 0) return false;
  ComputeMask(image, mul, add, div, low, high, xmin, ymin, xmax, ymax);
  return true;
}
