// UTF-8/16/32 conversion: one decoder per source form yields code points, one encoder
// per destination form writes them only when they fit whole.
#include "base/fen/FenUtf.h"

#include <cstddef>

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

enum class Status { kOk, kTruncated, kIllegal };

struct Decoded {
  Status status;
  uint32_t codePoint;
  size_t used;  // source units taken
};

// An ill-formed sequence of `used` units: an error in strict mode, one U+FFFD otherwise.
Decoded Bad(size_t used, bool lenient) {
  return lenient ? Decoded{Status::kOk, kReplacement, used} : Decoded{Status::kIllegal, 0, used};
}

bool IsSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Reads one character from s[0..n), n >= 1. Only well-formed UTF-8 is accepted: no
// overlong forms, no encoded surrogates, nothing above U+10FFFF. A bad sequence is
// replaced as far as its longest valid beginning, so the byte that broke it is read again.
Decoded DecodeUtf8(const unsigned char* s, size_t n, bool lenient) {
  const unsigned char c = s[0];
  if (c < 0x80) return {Status::kOk, c, 1};
  size_t need;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  uint32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
    cp = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    cp = c & 0x0Fu;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    cp = c & 0x07u;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return Bad(1, lenient);
  }
  for (size_t k = 1; k <= need; ++k) {
    if (k >= n) return {Status::kTruncated, 0, k};
    const unsigned char b = s[k];
    if (b < lo || b > hi) return Bad(k, lenient);
    cp = (cp << 6) | (b & 0x3Fu);
    lo = 0x80;
    hi = 0xBF;
  }
  return {Status::kOk, cp, need + 1};
}

Decoded DecodeUtf16(const uint16_t* s, size_t n, bool lenient) {
  const uint32_t c = s[0];
  if (c < 0xD800 || c > 0xDFFF) return {Status::kOk, c, 1};
  if (c >= 0xDC00) return Bad(1, lenient);  // a low half with no high half before it
  if (n < 2) return {Status::kTruncated, 0, 1};
  const uint32_t low = s[1];
  if (low < 0xDC00 || low > 0xDFFF) return Bad(1, lenient);
  return {Status::kOk, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), 2};
}

Decoded DecodeUtf32(const uint32_t* s, size_t, bool lenient) {
  const uint32_t c = s[0];
  if (c > 0x10FFFF || IsSurrogate(c)) return Bad(1, lenient);
  return {Status::kOk, c, 1};
}

// Each encoder writes the code point (a Unicode scalar value) when `room` units suffice
// and answers the units written, 0 when it does not fit.
size_t EncodeUtf8(uint32_t c, char* out, size_t room) {
  auto* o = reinterpret_cast<unsigned char*>(out);
  if (c < 0x80) {
    if (room < 1) return 0;
    o[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (c < 0x800) {
    if (room < 2) return 0;
    o[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    o[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    if (room < 3) return 0;
    o[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    o[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    o[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
  }
  if (room < 4) return 0;
  o[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
  o[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
  o[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
  o[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 4;
}

size_t EncodeUtf16(uint32_t c, uint16_t* out, size_t room) {
  if (c < 0x10000) {
    if (room < 1) return 0;
    out[0] = static_cast<uint16_t>(c);
    return 1;
  }
  if (room < 2) return 0;
  c -= 0x10000;
  out[0] = static_cast<uint16_t>(0xD800 + (c >> 10));
  out[1] = static_cast<uint16_t>(0xDC00 + (c & 0x3FF));
  return 2;
}

size_t EncodeUtf32(uint32_t c, uint32_t* out, size_t room) {
  if (room < 1) return 0;
  out[0] = c;
  return 1;
}

template <typename T>
size_t Length(const T* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

template <typename S, typename D, typename Decode, typename Encode>
bool Convert(const S* src, D* dst, int dstCount, int flags, Decode decode, Encode encode) {
  if (!src || !dst || dstCount < 1) return false;
  const size_t n = Length(src);
  const size_t count = static_cast<size_t>(dstCount);
  for (size_t i = 0; i < count; ++i) dst[i] = 0;
  const size_t room = count - 1;  // the last unit stays the terminator
  const bool lenient = flags != FEN_UTF_STRICT;
  size_t in = 0, out = 0;
  while (in < n) {
    const Decoded d = decode(src + in, n - in, lenient);
    if (d.status != Status::kOk) return false;
    const size_t written = encode(d.codePoint, dst + out, room - out);
    if (written == 0) return false;
    out += written;
    in += d.used;
  }
  return true;
}

const unsigned char* Bytes(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

}  // namespace

bool FenConvertUTF8ToUTF16(const char* src, uint16_t* dst, int dstCount, int flags) {
  return Convert(Bytes(src), dst, dstCount, flags, DecodeUtf8, EncodeUtf16);
}

bool FenConvertUTF8ToUTF32(const char* src, uint32_t* dst, int dstCount, int flags) {
  return Convert(Bytes(src), dst, dstCount, flags, DecodeUtf8, EncodeUtf32);
}

bool FenConvertUTF16ToUTF8(const uint16_t* src, char* dst, int dstCount, int flags) {
  return Convert(src, dst, dstCount, flags, DecodeUtf16, EncodeUtf8);
}

bool FenConvertUTF16ToUTF32(const uint16_t* src, uint32_t* dst, int dstCount, int flags) {
  return Convert(src, dst, dstCount, flags, DecodeUtf16, EncodeUtf32);
}

bool FenConvertUTF32ToUTF8(const uint32_t* src, char* dst, int dstCount, int flags) {
  return Convert(src, dst, dstCount, flags, DecodeUtf32, EncodeUtf8);
}

bool FenConvertUTF32ToUTF16(const uint32_t* src, uint16_t* dst, int dstCount, int flags) {
  return Convert(src, dst, dstCount, flags, DecodeUtf32, EncodeUtf16);
}
