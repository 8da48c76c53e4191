// Row kernels of the 32-bit software blends. The vector forms work on four pixels per SSE2
// register and leave the last few pixels of a row to the scalar form; processors without SSE2
// use the scalar form throughout.
#include "devices/display/BlendRows.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "devices/display/PixelBytes.h"

namespace blend_rows {

using pixel_bytes::Load32;
using pixel_bytes::Store32;

void ConstantAlpha32Scalar(BYTE* dst, const BYTE* src, int count, BYTE t, bool keyed, uint32_t keyColour) {
  const uint32_t a = uint32_t(t) + 1, b = 255u - t;
  const uint32_t keyMask = keyed ? 0x00FFFFFFu : 0u;
  const uint32_t keyMatch = keyed ? keyColour : 1u;  // 1: (s & 0) never equals it
  for (int x = 0; x < count; ++x) {
    const uint32_t dv = Load32(dst + x * 4), sv = Load32(src + x * 4);
    const uint32_t dz = (dv >> 24) ? dv : 0u;
    // Two bytes per multiply: a + b is 256, so no lane passes 16 bits.
    const uint32_t rb = (((dz & 0x00FF00FF) * a + (sv & 0x00FF00FF) * b) >> 8) & 0x00FF00FF;
    const uint32_t ag = (((dz >> 8) & 0x00FF00FF) * a + ((sv >> 8) & 0x00FF00FF) * b) & 0xFF00FF00;
    Store32(dst + x * 4, (sv & keyMask) == keyMatch ? dv : (rb | ag));
  }
}

void SourceAlphaCopy32Scalar(BYTE* dst, const BYTE* src, int count, bool keyed, uint32_t keyColour) {
  // Two channels per multiply: (d * (255 - a) + s * a + 128) / 255 never leaves its 16-bit lane
  // (at most 65,407 before the shift).
  const uint32_t keepAlphaMask = keyed ? 0xFF000000u : 0u;
  const uint32_t blendAlphaMask = ~keepAlphaMask;
  for (int col = 0; col < count; ++col) {
    const uint32_t sv = Load32(src + size_t(col) * 4), dv = Load32(dst + size_t(col) * 4);
    const uint32_t a = sv >> 24;
    const uint32_t na = 255 - a;
    const uint32_t rbSum = (dv & 0x00FF00FF) * na + (sv & 0x00FF00FF) * a + 0x00800080;
    const uint32_t agSum = ((dv >> 8) & 0x00FF00FF) * na + ((sv >> 8) & 0x00FF00FF) * a + 0x00800080;
    const uint32_t rb = ((rbSum + ((rbSum >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    const uint32_t ag = (agSum + ((agSum >> 8) & 0x00FF00FF)) & 0xFF00FF00;
    const uint32_t blended = ((rb | ag) & blendAlphaMask) | (dv & keepAlphaMask);
    const bool skip = a == 0 || (keyed && (sv & 0x00FFFFFFu) == keyColour);
    Store32(dst + size_t(col) * 4, skip ? dv : blended);
  }
}

#if defined(__SSE2__)

namespace {

inline __m128i Load(const BYTE* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(BYTE* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// Where `mask` is set, a; elsewhere b.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// A destination pixel whose alpha is 0 counts as 0 in all four bytes.
inline __m128i ZeroWhereAlphaZero(__m128i d) {
  return _mm_andnot_si128(_mm_cmpeq_epi32(_mm_and_si128(d, _mm_set1_epi32(int(0xFF000000u))), _mm_setzero_si128()),
                          d);
}

// Four pixels per register, as sixteen bytes widened to 16 bits in two halves: d × a + s × b is
// at most 255 × 256, so each sum fits its lane. The key test is left out of the unkeyed loop.
template <bool Keyed>
void ConstantAlpha32Sse2(BYTE* dst, const BYTE* src, int count, BYTE t, uint32_t keyColour) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = _mm_set1_epi16(short(t + 1)), b = _mm_set1_epi16(short(255 - t));
  const __m128i keyMask = _mm_set1_epi32(0x00FFFFFF), keyMatch = _mm_set1_epi32(int(keyColour));
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    const __m128i d = Load(dst + x * 4), s = Load(src + x * 4);
    const __m128i dz = ZeroWhereAlphaZero(d);
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dz, zero), a),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), b));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dz, zero), a),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), b));
    __m128i out = _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
    if (Keyed) out = Select(_mm_cmpeq_epi32(_mm_and_si128(s, keyMask), keyMatch), d, out);
    Store(dst + x * 4, out);
  }
  ConstantAlpha32Scalar(dst + x * 4, src + x * 4, count - x, t, Keyed, keyColour);
}

// The same when t + 1 is a power of two, 2^k, without multiplying. (d × 2^k + s × (256 − 2^k)) >> 8
// is a chain of eight halvings, each rounded down, of the running value plus d (at step k) or
// s (at every other step): the roundings compose exactly, and the steps before k leave s as it
// is. On complements, rounding down is the processor's rounded-up byte average.
template <bool Keyed>
void ConstantAlpha32Halvings(BYTE* dst, const BYTE* src, int count, int k, uint32_t keyColour) {
  const __m128i ones = _mm_set1_epi32(-1);
  const __m128i keyMask = _mm_set1_epi32(0x00FFFFFF), keyMatch = _mm_set1_epi32(int(keyColour));
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    const __m128i d = Load(dst + x * 4), s = Load(src + x * 4);
    const __m128i notS = _mm_xor_si128(s, ones);
    __m128i r = _mm_avg_epu8(notS, _mm_xor_si128(ZeroWhereAlphaZero(d), ones));
    for (int step = k + 1; step < 8; ++step) r = _mm_avg_epu8(r, notS);
    __m128i out = _mm_xor_si128(r, ones);
    if (Keyed) out = Select(_mm_cmpeq_epi32(_mm_and_si128(s, keyMask), keyMatch), d, out);
    Store(dst + x * 4, out);
  }
  ConstantAlpha32Scalar(dst + x * 4, src + x * 4, count - x, BYTE((1 << k) - 1), Keyed, keyColour);
}

// Eight bytes widened to 16 bits, blended by the alpha of their pixels (held in lanes 3 and 7):
// x = d × (255 − a) + s × a + 128 is at most 65,153, and (x + (x >> 8)) >> 8 is x / 255 rounded.
inline __m128i BlendBySourceAlpha(__m128i d16, __m128i s16) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
  const __m128i na = _mm_sub_epi16(_mm_set1_epi16(255), a);
  const __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(d16, na), _mm_mullo_epi16(s16, a)),
                                  _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Four pixels per register. Where all four alphas are 0 or 255 the pixels are chosen whole, a
// plain keyed copy; otherwise they blend (alpha 0 then gives the destination by itself).
template <bool Keyed>
void SourceAlphaCopy32Sse2(BYTE* dst, const BYTE* src, int count, uint32_t keyColour) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaByte = _mm_set1_epi32(int(0xFF000000u));
  const __m128i keyMask = _mm_set1_epi32(0x00FFFFFF), keyMatch = _mm_set1_epi32(int(keyColour));
  // The bytes a source pixel replaces: a keyed copy keeps the destination's alpha.
  const __m128i replaced = _mm_set1_epi32(Keyed ? 0x00FFFFFF : -1);
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    const __m128i s = Load(src + x * 4), d = Load(dst + x * 4);
    const __m128i sa = _mm_and_si128(s, alphaByte);
    __m128i take = _mm_cmpeq_epi32(sa, alphaByte);  // opaque
    __m128i out;
    if (_mm_movemask_epi8(_mm_or_si128(take, _mm_cmpeq_epi32(sa, zero))) == 0xFFFF) {
      out = s;
    } else {
      out = _mm_packus_epi16(BlendBySourceAlpha(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero)),
                             BlendBySourceAlpha(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero)));
      take = _mm_set1_epi32(-1);
    }
    if (Keyed) take = _mm_andnot_si128(_mm_cmpeq_epi32(_mm_and_si128(s, keyMask), keyMatch), take);
    Store(dst + x * 4, Select(_mm_and_si128(take, replaced), out, d));
  }
  SourceAlphaCopy32Scalar(dst + x * 4, src + x * 4, count - x, Keyed, keyColour);
}

}  // namespace

void ConstantAlpha32(BYTE* dst, const BYTE* src, int count, BYTE t, bool keyed, uint32_t keyColour) {
  const unsigned a = t + 1u;
  if (std::has_single_bit(a) && a < 256) {
    const int k = std::countr_zero(a);
    if (keyed) {
      ConstantAlpha32Halvings<true>(dst, src, count, k, keyColour);
    } else {
      ConstantAlpha32Halvings<false>(dst, src, count, k, keyColour);
    }
  } else if (keyed) {
    ConstantAlpha32Sse2<true>(dst, src, count, t, keyColour);
  } else {
    ConstantAlpha32Sse2<false>(dst, src, count, t, keyColour);
  }
}

void SourceAlphaCopy32(BYTE* dst, const BYTE* src, int count, bool keyed, uint32_t keyColour) {
  if (keyed) {
    SourceAlphaCopy32Sse2<true>(dst, src, count, keyColour);
  } else {
    SourceAlphaCopy32Sse2<false>(dst, src, count, keyColour);
  }
}

#else

void ConstantAlpha32(BYTE* dst, const BYTE* src, int count, BYTE t, bool keyed, uint32_t keyColour) {
  ConstantAlpha32Scalar(dst, src, count, t, keyed, keyColour);
}

void SourceAlphaCopy32(BYTE* dst, const BYTE* src, int count, bool keyed, uint32_t keyColour) {
  SourceAlphaCopy32Scalar(dst, src, count, keyed, keyColour);
}

#endif

}  // namespace blend_rows
