// Row kernels of the 32-bit software blends: constant transparency and the copy blended by the
// source's own alpha. Each has a plain per-pixel form, which defines the result, and the form the
// blits call, which does the same arithmetic on several pixels at once where the processor can.
#pragma once

#include <cstdint>

#include "base/platform/WinTypes.h"

namespace blend_rows {

// Constant transparency t over `count` pixels (t = 0: all source, 255: all destination). Each of
// the four bytes becomes (d × (t + 1) + s × (255 − t)) >> 8, where a destination pixel whose
// alpha is 0 counts as 0 in all four bytes. When keyed, a source pixel whose bytes 0-2 equal
// keyColour's leaves the destination as it was. dst and src must not overlap.
void ConstantAlpha32(BYTE* dst, const BYTE* src, int count, BYTE t, bool keyed, uint32_t keyColour);
void ConstantAlpha32Scalar(BYTE* dst, const BYTE* src, int count, BYTE t, bool keyed, uint32_t keyColour);

// The device's copy by source alpha a over `count` pixels: each byte becomes
// (d × (255 − a) + s × a) / 255 rounded to nearest, so an opaque pixel copies exactly and a
// pixel of alpha 0 (or, when keyed, of key colour in bytes 0-2) leaves the destination. A keyed
// copy keeps the destination's alpha byte. Runs of pixels whose alpha is only 0 or 255 take a
// plain keyed copy, which gives the same pixels. dst and src must not overlap.
void SourceAlphaCopy32(BYTE* dst, const BYTE* src, int count, bool keyed, uint32_t keyColour);
void SourceAlphaCopy32Scalar(BYTE* dst, const BYTE* src, int count, bool keyed, uint32_t keyColour);

}  // namespace blend_rows
