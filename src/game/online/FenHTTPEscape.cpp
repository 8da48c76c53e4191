// Form-value escaping, byte by byte, with the room checked before every write.
#include "game/online/FenHTTPEscape.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

// Turns text into an escaped form that can stand between form separators, and back again. Encode
// and Decode work on a buffer the caller supplies; the public functions only pick the byte range,
// through NeedsEscape on the way out and a top value of 255 or 127 on the way back. The
// one-argument versions hand those same functions to Allocating, which owns the new buffer until
// the conversion has succeeded. Nothing is kept between calls.
bool NeedsEscape(unsigned char c, bool bHighBytes) {
  return c == '[' || c == ']' || c == '&' || c == '=' || (bHighBytes && c >= 127);
}

bool Encode(const char* sText, char* sOut, int nRoom, bool bHighBytes) {
  if (!sText || !sOut || nRoom < 1) return false;
  int pos = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(sText); *p; ++p) {
    const unsigned char c = *p;
    // A backslash is doubled so that a text already holding \133 comes back as those four
    // characters and not as "[".
    if (c == '\\') {
      if (pos + 4 > nRoom) return false;
      sOut[pos++] = '\\';
      sOut[pos++] = '\\';
    } else if (NeedsEscape(c, bHighBytes)) {
      if (pos + 4 > nRoom) return false;
      sOut[pos++] = '\\';
      // Octal digits from high to low: "[" is 91, so 91 >> 6 is 1, (91 >> 3) & 7 is 3 and 91 & 7
      // is 3, which gives \133.
      sOut[pos++] = static_cast<char>('0' + (c >> 6));
      sOut[pos++] = static_cast<char>('0' + ((c >> 3) & 7));
      sOut[pos++] = static_cast<char>('0' + (c & 7));
    } else {
      if (pos >= nRoom) return false;
      sOut[pos++] = static_cast<char>(c);
    }
  }
  if (pos >= nRoom) return false;
  sOut[pos] = 0;
  return true;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

bool Decode(const char* sText, char* sOut, int nRoom, int nMaxValue) {
  if (!sText || !sOut || nRoom < 1) return false;
  int pos = 0;
  const size_t n = std::strlen(sText);
  for (size_t i = 0; i < n;) {
    if (pos >= nRoom) return false;
    if (sText[i] == '\\' && i + 1 < n && sText[i + 1] == '\\') {
      sOut[pos++] = '\\';
      i += 2;
      continue;
    }
    if (sText[i] == '\\' && i + 3 < n && IsOctal(sText[i + 1]) && IsOctal(sText[i + 2]) && IsOctal(sText[i + 3])) {
      const int v = (sText[i + 1] - '0') * 64 + (sText[i + 2] - '0') * 8 + (sText[i + 3] - '0');
      // Three digits can reach 777, or 511, which fits no byte, and a zero would end the output
      // early. A refused value is copied as plain characters: with a limit of 127, \377 stays as
      // it is.
      if (v >= 1 && v <= nMaxValue) {
        sOut[pos++] = static_cast<char>(v);
        i += 4;
        continue;
      }
    }
    sOut[pos++] = sText[i++];
  }
  if (pos >= nRoom) return false;
  sOut[pos] = 0;
  return true;
}

template <class F>
char* Allocating(const char* sText, F f) {
  if (!sText) return nullptr;
  const size_t n = std::strlen(sText);
  // Keeps 4 * n + 1 within an int, since the converters take their room as one.
  if (n > (static_cast<size_t>(std::numeric_limits<int>::max()) - 1) / 4) return nullptr;
  const int room = static_cast<int>(4 * n + 1);
  char* out = new (std::nothrow) char[static_cast<size_t>(room)];
  if (!out) return nullptr;
  if (!f(sText, out, room)) {
    delete[] out;
    return nullptr;
  }
  return out;
}

}  // namespace

bool FenEncodeSpecialHTTPChars(const char* sText, char* sOut, int nRoom) { return Encode(sText, sOut, nRoom, true); }
bool encodeSpecialHTTPChars(const char* sText, char* sOut, int nRoom) { return Encode(sText, sOut, nRoom, false); }
bool FenDecodeSpecialHTTPChars(const char* sText, char* sOut, int nRoom) { return Decode(sText, sOut, nRoom, 255); }
bool decodeSpecialHTTPChars(const char* sText, char* sOut, int nRoom) { return Decode(sText, sOut, nRoom, 127); }

char* FenEncodeSpecialHTTPChars(const char* sText) {
  return Allocating(sText, [](const char* t, char* o, int r) { return FenEncodeSpecialHTTPChars(t, o, r); });
}
char* FenDecodeSpecialHTTPChars(const char* sText) {
  return Allocating(sText, [](const char* t, char* o, int r) { return FenDecodeSpecialHTTPChars(t, o, r); });
}
char* encodeSpecialHTTPChars(const char* sText) {
  return Allocating(sText, [](const char* t, char* o, int r) { return encodeSpecialHTTPChars(t, o, r); });
}
char* decodeSpecialHTTPChars(const char* sText) {
  return Allocating(sText, [](const char* t, char* o, int r) { return decodeSpecialHTTPChars(t, o, r); });
}
