// The plain set of alpha-mask blend loops. The 32-bit loops blend in place, two channels
// per multiply and without branches; the 24- and 16-bit ones go through the row buffers.
#include "devices/display/DirectSurfLowFuncs.h"

#include <algorithm>
#include <cstring>

#include "devices/display/PixelBytes.h"

// Blends source pixels into a destination under a mask of one byte per pixel. The public methods
// are thin adapters: they drop the arguments their loop has no use for and say whether a constant
// transparency applies, while the arithmetic lives in Masked32, Masked32Video, Masked24 and
// Masked16. The loops keep no state between calls; pixels, mask, tables and row buffers come from
// the caller, who must also have clipped the rectangle, since no bounds are checked here. Weights
// are rounded differently from depth to depth, so results need not agree exactly between them.
int32_t g_nBltAlphaMaskCallCount = 0;
int32_t g_nInternal_BltAlphaMaskCallCount = 0;

namespace {

using pixel_bytes::Load16;
using pixel_bytes::Load32;
using pixel_bytes::Store16;
using pixel_bytes::Store32;

// Source weight of a masked 32- or 24-bit pixel.
inline uint32_t Weight(uint32_t m, int f, bool constant) { return constant ? m * uint32_t(f) / 255 : m; }

// Masked 32-bit rows: w <= 1 leaves the pixel; otherwise colour = (d (256 - w) + s w) >> 8
// and alpha 255.
void Masked32(int dstLeftBytes, int srcLeftBytes, int srcTop, int dstTop, int dstBottom, BYTE* dst, const BYTE* src,
              int f, bool constant, int rowBytes, const BYTE* mask, int maskSkip, int dstPitch, int srcPitch) {
  // rowBytes covers the visible part of a row only; the pitches lead from row to row.
  const int pixels = rowBytes / 4;
  for (int y = dstTop; y < dstBottom; ++y) {
    // Rows are counted from the start of dst, while the source row is taken relative to dstTop:
    // with dstTop 10 and srcTop 3, y = 12 reads source row 5. The multiply is done in ptrdiff_t,
    // so large offsets do not overflow an int and a negative pitch works.
    BYTE* d = dst + ptrdiff_t(y) * dstPitch + dstLeftBytes;
    const BYTE* s = src + ptrdiff_t(srcTop + (y - dstTop)) * srcPitch + srcLeftBytes;
    for (int x = 0; x < pixels; ++x) {
      // With a constant the mask is scaled down first: m = 128 and f = 128 give 16384 / 255 = 64.
      // f = 255 gives m back unchanged.
      const uint32_t w = Weight(mask[x], f, constant);
      // The two weights add up to 256 so that the shift by 8 can stand in for a division, and
      // equal colours stay equal. Full weight is therefore not quite a copy: w = 255 with d = 0
      // and s = 255 gives 65025 >> 8 = 254.
      const uint32_t nw = 256 - w;
      const uint32_t dv = Load32(d + x * 4), sv = Load32(s + x * 4);
      // The two outer colour bytes sit 16 bits apart, and each weighted sum is at most 255 * 256 =
      // 0xFF00, so the lower one cannot carry into the upper one. The final mask drops the
      // fraction bits that the shift moves down. Weights adding up to more than 256 would break
      // this.
      const uint32_t rb = (((dv & 0x00FF00FF) * nw + (sv & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
      // The middle byte is worked alone, because it would overlap its neighbours in the product
      // above.
      const uint32_t g = (((dv & 0x0000FF00) * nw + (sv & 0x0000FF00) * w) >> 8) & 0x0000FF00;
      // The store happens for every pixel, masked out or not; at w <= 1 it puts back the value
      // just read, old alpha included.
      Store32(d + x * 4, w <= 1 ? dv : (rb | g | 0xFF000000u));
    }
    // The mask has no pitch of its own: it moves on by the visible width plus the skip, so
    // maskSkip must be the mask's row length less pixels.
    mask += pixels + maskSkip;
  }
}

// Masked 32-bit rows for the Video set: colour bytes only, alpha left alone, and every byte
// that changes is written to the second destination too.
void Masked32Video(int dstLeftBytes, int srcLeftBytes, int srcTop, int dstTop, int dstBottom, BYTE* dst,
                   const BYTE* src, BYTE* destLine, BYTE* sourceLine, int f, bool constant, int rowBytes,
                   const BYTE* mask, int maskSkip, int dstPitch, int srcPitch, BYTE* dst2, int dst2Pitch) {
  const int pixels = rowBytes / 4;
  // 12800 / 4 = 3200 pixels fit a buffer, so a row of 5000 is worked as 3200 and then 1800.
  const int chunk = kBlendRowBufferBytes / 4;
  for (int y = dstTop; y < dstBottom; ++y) {
    BYTE* d = dst + ptrdiff_t(y) * dstPitch + dstLeftBytes;
    // The second destination is optional. It shares the row numbers and left offset of dst and
    // differs only in its pitch.
    BYTE* d2 = dst2 ? dst2 + ptrdiff_t(y) * dst2Pitch + dstLeftBytes : nullptr;
    const BYTE* s = src + ptrdiff_t(srcTop + (y - dstTop)) * srcPitch + srcLeftBytes;
    for (int first = 0; first < pixels; first += chunk) {
      const int count = std::min(chunk, pixels - first);
      // Both buffers must hold kBlendRowBufferBytes. The piece is blended from these copies, so
      // destination pixels are read once, in one run, and writes to d do not change what later
      // pixels of the same piece read.
      std::memcpy(destLine, d + first * 4, size_t(count) * 4);
      std::memcpy(sourceLine, s + first * 4, size_t(count) * 4);
      for (int x = 0; x < count; ++x) {
        const uint32_t w = Weight(mask[first + x], f, constant);
        // The same threshold as in Masked32, so both loops leave the same pixels alone.
        if (w <= 1) continue;
        // Stops before the fourth byte, which keeps its value in both destinations.
        for (int c = 0; c < 3; ++c) {
          const BYTE old = destLine[x * 4 + c];
          // The same weights as in Masked32, one byte at a time: old = 100, source 200 and w = 128
          // give 38400 >> 8 = 150.
          const BYTE v = BYTE((old * (256 - w) + sourceLine[x * 4 + c] * w) >> 8);
          // An unchanged byte is written to neither destination. The second one must therefore
          // already hold the same picture as dst; a byte that differs beforehand is not brought
          // into line here.
          if (v == old) continue;
          d[(first + x) * 4 + c] = v;
          if (d2) d2[(first + x) * 4 + c] = v;
        }
      }
    }
    mask += pixels + maskSkip;
  }
}

// Masked 24-bit rows: w = 0 leaves the pixel, 255 copies it, otherwise each byte becomes
// (d (255 - w) + s w) / 255.
void Masked24(int dstLeftBytes, int srcLeftBytes, int srcTop, int dstTop, int dstBottom, BYTE* dst, const BYTE* src,
              BYTE* destLine, BYTE* sourceLine, int f, bool constant, int rowBytes, const BYTE* mask, int maskSkip,
              int dstPitch, int srcPitch) {
  const int pixels = rowBytes / 3;
  // Rounds down to whole pixels: 4266 of them take 12798 bytes, so no pixel is split between two
  // pieces.
  const int chunk = kBlendRowBufferBytes / 3;
  for (int y = dstTop; y < dstBottom; ++y) {
    BYTE* d = dst + ptrdiff_t(y) * dstPitch + dstLeftBytes;
    const BYTE* s = src + ptrdiff_t(srcTop + (y - dstTop)) * srcPitch + srcLeftBytes;
    for (int first = 0; first < pixels; first += chunk) {
      const int count = std::min(chunk, pixels - first);
      // Blending reads from the copies and writes straight to the surface through out, so the
      // buffers never have to be copied back.
      std::memcpy(destLine, d + first * 3, size_t(count) * 3);
      std::memcpy(sourceLine, s + first * 3, size_t(count) * 3);
      for (int x = 0; x < count; ++x) {
        const uint32_t w = Weight(mask[first + x], f, constant);
        // Only zero is skipped here; a weight of 1 is still blended, unlike at 32 bits.
        if (w == 0) continue;
        BYTE* out = d + (first + x) * 3;
        for (int c = 0; c < 3; ++c) {
          const uint32_t dv = destLine[x * 3 + c], sv = sourceLine[x * 3 + c];
          // The weights add up to 255 and the division is exact, rounding down: d = 100, s = 200
          // and w = 64 give 31900 / 255 = 125. At 255 the formula would yield sv as well, so the
          // test only saves the arithmetic.
          out[c] = w == 255 ? BYTE(sv) : BYTE((dv * (255 - w) + sv * w) / 255);
        }
      }
    }
    mask += pixels + maskSkip;
  }
}

// Masked 16-bit rows through the blend tables. The level of a pixel is (255 - weight) >> 3
// where the weight is m, or with a constant 255 - k for k = 255 - m (f - 1) / 255.
void Masked16(bool fiveSixFive, WORD* dst, const WORD* src, BYTE* destLine, int f, bool constant, const BYTE* mask,
              int maskSkip, int dstSkip, int srcSkip, int width, int height, const WORD* red, const WORD* green,
              const WORD* blue) {
  // Each channel is cut to five bits to index the tables. In 565 the green field has six bits from
  // bit 5 up, so a shift of 6 drops its lowest bit; in 555 green starts at bit 5 and is taken
  // whole.
  const int redShift = fiveSixFive ? 11 : 10, greenShift = fiveSixFive ? 6 : 5;
  const int chunk = kBlendRowBufferBytes / 2;
  // Byte pointers let the row steps below be given in bytes and the pixels go through Load16 and
  // Store16.
  BYTE* d = reinterpret_cast<BYTE*>(dst);
  const BYTE* s = reinterpret_cast<const BYTE*>(src);
  for (int y = 0; y < height; ++y) {
    for (int first = 0; first < width; first += chunk) {
      const int count = std::min(chunk, width - first);
      // Only the destination is buffered; source pixels are read in place, so this loop takes no
      // source buffer.
      std::memcpy(destLine, d + first * 2, size_t(count) * 2);
      for (int x = 0; x < count; ++x) {
        // For m = 255 and f = 128, k = 255 - 127 = 128. f must be at least 1, because f - 1 is
        // made unsigned before the multiply. With f up to 255 the constant form never gets below k
        // = 1, so full mask values go through the tables there too.
        const uint32_t m = mask[first + x];
        // k: how much of the destination stays, 255 all of it, 0 none.
        const uint32_t k = constant ? 255 - m * uint32_t(f - 1) / 255 : 255 - m;
        // Left untouched, not even stored again.
        if (k == 255) continue;
        const WORD sv = Load16(s + (first + x) * 2);
        // Reached only without a constant, at m = 255. The source word is copied whole, which also
        // keeps the bits that the five-bit table lookup would lose.
        if (k == 0) {
          Store16(d + (first + x) * 2, sv);
          continue;
        }
        const WORD dv = Load16(destLine + x * 2);
        // Each level holds 32 * 32 = 1024 entries, and k >> 3 runs from 0 to 31, so every table
        // needs 32768 entries. Up to eight neighbouring values of k share a level.
        const size_t base = size_t(k >> 3) * 1024;
        // The destination channel picks the row of 32 and the source channel the entry in it:
        // level 16 with destination red 10 and source red 20 reads red[16384 + 320 + 20]. The
        // three results are joined without shifting, so the entries must already stand in their
        // field's bits, and the tables must be those of the same 16-bit format.
        const WORD out = WORD(red[base + ((dv >> redShift) & 31) * 32 + ((sv >> redShift) & 31)] |
                              green[base + ((dv >> greenShift) & 31) * 32 + ((sv >> greenShift) & 31)] |
                              blue[base + (dv & 31) * 32 + (sv & 31)]);
        Store16(d + (first + x) * 2, out);
      }
    }
    mask += width + maskSkip;
    // The skips are the pixels between the end of one row and the start of the next, doubled into
    // bytes: width 100 and dstSkip 28 advance by 256 bytes.
    d += ptrdiff_t(width + dstSkip) * 2;
    s += ptrdiff_t(width + srcSkip) * 2;
  }
}

}  // namespace

// The plain set answers no for every depth. The Video methods can still be called; a derived set
// may override this for the depths it handles.
bool CDirectSurfLowFuncs::UseMMXToVideoForBitDepth(int) { return false; }

// The row buffers go unused, as Masked32 blends in place, and so do the left and right columns:
// dstLeftBytes and rowBytes already give the extent.
void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_32_With_Alpha(int dstLeftBytes, int srcLeftBytes, int srcTop, int,
                                                            int dstTop, int, int dstBottom, BYTE* dst,
                                                            const BYTE* src, BYTE*, BYTE*, int f, int rowBytes,
                                                            const BYTE* mask, int maskSkip, int dstPitch,
                                                            int srcPitch) {
  Masked32(dstLeftBytes, srcLeftBytes, srcTop, dstTop, dstBottom, dst, src, f, true, rowBytes, mask, maskSkip,
           dstPitch, srcPitch);
}

// The 255 is only a filler: with constant false, Weight returns the mask value without looking at
// f, which spares a multiply and a division per pixel.
void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_32_No_Alpha(int dstLeftBytes, int srcLeftBytes, int srcTop, int,
                                                          int dstTop, int, int dstBottom, BYTE* dst, const BYTE* src,
                                                          BYTE*, BYTE*, int rowBytes, const BYTE* mask, int maskSkip,
                                                          int dstPitch, int srcPitch) {
  Masked32(dstLeftBytes, srcLeftBytes, srcTop, dstTop, dstBottom, dst, src, 255, false, rowBytes, mask, maskSkip,
           dstPitch, srcPitch);
}

// Both row buffers are needed here, unlike in the plain 32-bit methods.
void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_24_With_Alpha(int dstLeftBytes, int srcLeftBytes, int srcTop, int,
                                                            int dstTop, int, int dstBottom, BYTE* dst,
                                                            const BYTE* src, BYTE* destLine, BYTE* sourceLine, int f,
                                                            int rowBytes, const BYTE* mask, int maskSkip,
                                                            int dstPitch, int srcPitch) {
  Masked24(dstLeftBytes, srcLeftBytes, srcTop, dstTop, dstBottom, dst, src, destLine, sourceLine, f, true, rowBytes,
           mask, maskSkip, dstPitch, srcPitch);
}

// Mask values serve directly as weights, so 255 copies the source pixel and 0 keeps the old one.
void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_24_No_Alpha(int dstLeftBytes, int srcLeftBytes, int srcTop, int,
                                                          int dstTop, int, int dstBottom, BYTE* dst, const BYTE* src,
                                                          BYTE* destLine, BYTE* sourceLine, int rowBytes,
                                                          const BYTE* mask, int maskSkip, int dstPitch,
                                                          int srcPitch) {
  Masked24(dstLeftBytes, srcLeftBytes, srcTop, dstTop, dstBottom, dst, src, destLine, sourceLine, 255, false,
           rowBytes, mask, maskSkip, dstPitch, srcPitch);
}

// The rectangle is ignored, since dst, src and mask already point at the first pixel and width and
// height give the extent. The first argument of Masked16 selects the 555 shifts.
void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_16_555_With_Alpha(int, int, int, int, WORD* dst, const WORD* src,
                                                                BYTE* destLine, int f, const BYTE* mask, int maskSkip,
                                                                int dstSkip, int srcSkip, int width, int height,
                                                                const WORD* red, const WORD* green,
                                                                const WORD* blue) {
  Masked16(false, dst, src, destLine, f, true, mask, maskSkip, dstSkip, srcSkip, width, height, red, green, blue);
}

// Without a constant, k is simply 255 - m, so fully masked pixels are copied and not looked up.
void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_16_555_No_Alpha(int, int, int, int, WORD* dst, const WORD* src,
                                                              BYTE* destLine, const BYTE* mask, int maskSkip,
                                                              int dstSkip, int srcSkip, int width, int height,
                                                              const WORD* red, const WORD* green, const WORD* blue) {
  Masked16(false, dst, src, destLine, 255, false, mask, maskSkip, dstSkip, srcSkip, width, height, red, green, blue);
}

// Differs from the 555 method only in the shifts, so it needs tables built for 565.
void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_16_565_With_Alpha(int, int, int, int, WORD* dst, const WORD* src,
                                                                BYTE* destLine, int f, const BYTE* mask, int maskSkip,
                                                                int dstSkip, int srcSkip, int width, int height,
                                                                const WORD* red, const WORD* green,
                                                                const WORD* blue) {
  Masked16(true, dst, src, destLine, f, true, mask, maskSkip, dstSkip, srcSkip, width, height, red, green, blue);
}

void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_16_565_No_Alpha(int, int, int, int, WORD* dst, const WORD* src,
                                                              BYTE* destLine, const BYTE* mask, int maskSkip,
                                                              int dstSkip, int srcSkip, int width, int height,
                                                              const WORD* red, const WORD* green, const WORD* blue) {
  Masked16(true, dst, src, destLine, 255, false, mask, maskSkip, dstSkip, srcSkip, width, height, red, green, blue);
}

// Takes the separate loop and not Masked32: alpha bytes stay as they are and both row buffers are
// used. dst2 may be null, and then only dst is written.
void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_32_With_Alpha_Video(int dstLeftBytes, int srcLeftBytes, int srcTop,
                                                                  int, int dstTop, int, int dstBottom, BYTE* dst,
                                                                  const BYTE* src, BYTE* destLine, BYTE* sourceLine,
                                                                  int f, int rowBytes, const BYTE* mask, int maskSkip,
                                                                  int dstPitch, int srcPitch, BYTE* dst2,
                                                                  int dst2Pitch) {
  Masked32Video(dstLeftBytes, srcLeftBytes, srcTop, dstTop, dstBottom, dst, src, destLine, sourceLine, f, true,
                rowBytes, mask, maskSkip, dstPitch, srcPitch, dst2, dst2Pitch);
}

// The filler 255 is ignored, as in the plain form without a constant.
void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_32_No_Alpha_Video(int dstLeftBytes, int srcLeftBytes, int srcTop, int,
                                                                int dstTop, int, int dstBottom, BYTE* dst,
                                                                const BYTE* src, BYTE* destLine, BYTE* sourceLine,
                                                                int rowBytes, const BYTE* mask, int maskSkip,
                                                                int dstPitch, int srcPitch, BYTE* dst2,
                                                                int dst2Pitch) {
  Masked32Video(dstLeftBytes, srcLeftBytes, srcTop, dstTop, dstBottom, dst, src, destLine, sourceLine, 255, false,
                rowBytes, mask, maskSkip, dstPitch, srcPitch, dst2, dst2Pitch);
}

// Goes on to the plain 24-bit method and writes to dst alone. The call is virtual, so a derived
// set that overrides only the plain method changes this one as well.
void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_24_With_Alpha_Video(int dstLeftBytes, int srcLeftBytes, int srcTop,
                                                                  int dstLeft, int dstTop, int dstRight,
                                                                  int dstBottom, BYTE* dst, const BYTE* src,
                                                                  BYTE* destLine, BYTE* sourceLine, int f,
                                                                  int rowBytes, const BYTE* mask, int maskSkip,
                                                                  int dstPitch, int srcPitch, BYTE*, int) {
  BltAlphaMask_DoBlit_24_With_Alpha(dstLeftBytes, srcLeftBytes, srcTop, dstLeft, dstTop, dstRight, dstBottom, dst,
                                    src, destLine, sourceLine, f, rowBytes, mask, maskSkip, dstPitch, srcPitch);
}

void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_24_No_Alpha_Video(int dstLeftBytes, int srcLeftBytes, int srcTop,
                                                                int dstLeft, int dstTop, int dstRight, int dstBottom,
                                                                BYTE* dst, const BYTE* src, BYTE* destLine,
                                                                BYTE* sourceLine, int rowBytes, const BYTE* mask,
                                                                int maskSkip, int dstPitch, int srcPitch, BYTE*,
                                                                int) {
  BltAlphaMask_DoBlit_24_No_Alpha(dstLeftBytes, srcLeftBytes, srcTop, dstLeft, dstTop, dstRight, dstBottom, dst, src,
                                  destLine, sourceLine, rowBytes, mask, maskSkip, dstPitch, srcPitch);
}

// The rectangle is passed along for the sake of overrides; the plain method here ignores it. Only
// dst is written.
void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_16_555_With_Alpha_Video(int l, int t, int r, int b, WORD* dst,
                                                                      const WORD* src, BYTE* destLine, int f,
                                                                      const BYTE* mask, int maskSkip, int dstSkip,
                                                                      int srcSkip, int width, int height,
                                                                      const WORD* red, const WORD* green,
                                                                      const WORD* blue, WORD*, int) {
  BltAlphaMask_DoBlit_16_555_With_Alpha(l, t, r, b, dst, src, destLine, f, mask, maskSkip, dstSkip, srcSkip, width,
                                        height, red, green, blue);
}

void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_16_555_No_Alpha_Video(int l, int t, int r, int b, WORD* dst,
                                                                    const WORD* src, BYTE* destLine,
                                                                    const BYTE* mask, int maskSkip, int dstSkip,
                                                                    int srcSkip, int width, int height,
                                                                    const WORD* red, const WORD* green,
                                                                    const WORD* blue, WORD*, int) {
  BltAlphaMask_DoBlit_16_555_No_Alpha(l, t, r, b, dst, src, destLine, mask, maskSkip, dstSkip, srcSkip, width, height,
                                      red, green, blue);
}

void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_16_565_With_Alpha_Video(int l, int t, int r, int b, WORD* dst,
                                                                      const WORD* src, BYTE* destLine, int f,
                                                                      const BYTE* mask, int maskSkip, int dstSkip,
                                                                      int srcSkip, int width, int height,
                                                                      const WORD* red, const WORD* green,
                                                                      const WORD* blue, WORD*, int) {
  BltAlphaMask_DoBlit_16_565_With_Alpha(l, t, r, b, dst, src, destLine, f, mask, maskSkip, dstSkip, srcSkip, width,
                                        height, red, green, blue);
}

// Like the other 16-bit Video forms, it hands on everything but the last two arguments, so its
// result in dst is exactly that of the plain method.
void CDirectSurfLowFuncs::BltAlphaMask_DoBlit_16_565_No_Alpha_Video(int l, int t, int r, int b, WORD* dst,
                                                                    const WORD* src, BYTE* destLine,
                                                                    const BYTE* mask, int maskSkip, int dstSkip,
                                                                    int srcSkip, int width, int height,
                                                                    const WORD* red, const WORD* green,
                                                                    const WORD* blue, WORD*, int) {
  BltAlphaMask_DoBlit_16_565_No_Alpha(l, t, r, b, dst, src, destLine, mask, maskSkip, dstSkip, srcSkip, width, height,
                                      red, green, blue);
}
