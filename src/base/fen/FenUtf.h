// Conversions between UTF-8, UTF-16 and UTF-32 texts into fixed-size arrays (the
// player-name entry keeps names in all three forms).
#pragma once

#include <cstdint>

// How damaged input is treated. Strict: an ill-formed sequence or unpaired surrogate
// stops the conversion. Lenient: each such sequence becomes U+FFFD and the conversion
// goes on. In both modes a text that ends inside a sequence (a lead byte without all its
// continuation bytes, a high surrogate as the last unit) stops the conversion.
enum {
  FEN_UTF_STRICT = 0,
  FEN_UTF_LENIENT = 1,
};

// Each converts the source up to its zero terminator into dst, which has room for
// dstCount units. Every unit of dst is set to zero first and the last one is never
// written, so the result is always terminated. True when the whole source was converted;
// false when dst filled up (conversion stops before the first character that does not
// fit whole), the source ended inside a sequence, a strict conversion met an ill-formed
// one, a pointer is null or dstCount is below 1. On false what was converted so far stays.
bool FenConvertUTF8ToUTF16(const char* src, uint16_t* dst, int dstCount, int flags);
bool FenConvertUTF8ToUTF32(const char* src, uint32_t* dst, int dstCount, int flags);
bool FenConvertUTF16ToUTF8(const uint16_t* src, char* dst, int dstCount, int flags);
bool FenConvertUTF16ToUTF32(const uint16_t* src, uint32_t* dst, int dstCount, int flags);
bool FenConvertUTF32ToUTF8(const uint32_t* src, char* dst, int dstCount, int flags);
bool FenConvertUTF32ToUTF16(const uint32_t* src, uint16_t* dst, int dstCount, int flags);
