// Range mapping and clamping. The integer forms widen their intermediate product, so
// wide ranges map correctly instead of overflowing.
#include "base/fen/FenMath.h"

namespace {

// The mapping for a value strictly inside a rising input range, in a wide type W.
template <typename W>
W ScaleInside(W inLo, W inHi, W outLo, W outHi, W value) {
  // The caller has made sure that inLo < value < inHi, so d and w are both positive and the
  // division is never by zero.
  const W d = value - inLo;
  const W w = inHi - inLo;
  // Multiplying before dividing keeps the fraction: 3 in 0..10 onto 100..200 gives 100 + (3 * 100)
  // / 10 = 130.
  if (outLo < outHi) return outLo + (d * (outHi - outLo)) / w;
  // A falling output subtracts a positive amount, so an unsigned W never has to hold a negative
  // difference, and truncation still leans toward outLo: 5 in 0..10 onto 5..0 gives 5 - 25 / 10 =
  // 3.
  return outLo - ((outLo - outHi) * d) / w;
}

template <typename T, typename W>
T Scale(T inLo, T inHi, T outLo, T outHi, T value) {
  // These two tests also cover an input range that does not rise: a value above inLo is then above
  // inHi too, so ScaleInside is not reached with a zero or negative width.
  if (value <= inLo) return outLo;
  if (value >= inHi) return outHi;
  return static_cast<T>(ScaleInside<W>(inLo, inHi, outLo, outHi, value));
}

}  // namespace

// The low bound is tested first, so with low above high a value under low gives low.
int CFenMath::Clamp(int value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

int CFenMath::ScaleToRange(int inLo, int inHi, int outLo, int outHi, int value) {
  return ScaleToRangeInt(inLo, inHi, outLo, outHi, value);
}

int32_t CFenMath::ScaleToRangeInt(int32_t inLo, int32_t inHi, int32_t outLo, int32_t outHi, int32_t value) {
  return Scale<int32_t, int64_t>(inLo, inHi, outLo, outHi, value);
}

DWORD CFenMath::ScaleToRangeDWORD(DWORD inLo, DWORD inHi, DWORD outLo, DWORD outHi, DWORD value) {
  // Both factors are below 2^32, so their product fits in 64 unsigned bits.
  return Scale<DWORD, uint64_t>(inLo, inHi, outLo, outHi, value);
}

int64_t CFenMath::ScaleToRangeInt64(int64_t inLo, int64_t inHi, int64_t outLo, int64_t outHi, int64_t value) {
  return Scale<int64_t, __int128>(inLo, inHi, outLo, outHi, value);
}

double CFenMath::ScaleToRangeDouble(double inLo, double inHi, double outLo, double outHi, double value) {
  return Scale<double, double>(inLo, inHi, outLo, outHi, value);
}

float CFenMath::ScaleToRangeFloat(float inLo, float inHi, float outLo, float outHi, float value) {
  return Scale<float, float>(inLo, inHi, outLo, outHi, value);
}

COLORREF CFenMath::ScaleToRangeCOLORREF(DWORD inLo, DWORD inHi, COLORREF outLo, COLORREF outHi, DWORD value) {
  if (value <= inLo) return outLo;
  if (value >= inHi) return outHi;
  COLORREF result = 0;
  // Channels are split so that none carries into the next. Halfway from 0x0000FF to 0xFF0000 (5 in
  // 0..10), bits 0-7 give 255 - 127 = 128 and bits 16-23 give 127, so the result is 0x7F0080.
  for (int shift = 0; shift <= 16; shift += 8) {
    const DWORD lo = (outLo >> shift) & 0xFF;
    const DWORD hi = (outHi >> shift) & 0xFF;
    result |= (ScaleToRangeDWORD(inLo, inHi, lo, hi, value) & 0xFF) << shift;
  }
  return result;
}
