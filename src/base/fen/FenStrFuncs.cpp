// Blank trimming, word parsing and wildcard matching over plain byte texts.
#include "base/fen/FenStrFuncs.h"

#include <strings.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/fen/FenMath.h"

namespace {

bool IsBlank(unsigned char c) { return c <= 0x20; }

unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Narrows [begin, end) to the text between the blanks at either end.
void Trim(const unsigned char*& begin, const unsigned char*& end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
}

}  // namespace

void FenCopyStringIgnoreLeadingAndTrailingBlanks(const char* src, int srcLength, char* dst, int dstSize) {
  if (!dst || dstSize < 1) return;
  dst[0] = 0;
  if (!src || srcLength <= 0) return;
  const auto* begin = reinterpret_cast<const unsigned char*>(src);
  const auto* end = begin + strnlen(src, static_cast<size_t>(srcLength));
  Trim(begin, end);
  size_t n = static_cast<size_t>(end - begin);
  if (n > static_cast<size_t>(dstSize - 1)) n = static_cast<size_t>(dstSize - 1);
  std::memcpy(dst, begin, n);
  dst[n] = 0;
}

int FenCompareStringIgnoreLeadingAndTrailingBlanks(const char* a, const char* b, bool ignoreCase) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  const auto* pa = reinterpret_cast<const unsigned char*>(a);
  const auto* ea = pa + std::strlen(a);
  const auto* pb = reinterpret_cast<const unsigned char*>(b);
  const auto* eb = pb + std::strlen(b);
  Trim(pa, ea);
  Trim(pb, eb);
  // Compared in place: the same order strcmp or strcasecmp gives on trimmed copies,
  // with the end of a trimmed text acting as its terminator.
  for (;; ++pa, ++pb) {
    const int ca = pa < ea ? (ignoreCase ? Lower(*pa) : *pa) : 0;
    const int cb = pb < eb ? (ignoreCase ? Lower(*pb) : *pb) : 0;
    if (ca != cb || ca == 0) return ca - cb;
  }
}

bool FenParseWord(const char* text, int& pos, char* out, int outSize) {
  if (!text || !out || pos < 0 || outSize <= 1) return false;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (s[pos] >= 0x01 && s[pos] <= 0x20) ++pos;
  if (s[pos] == 0) return false;
  int n = 0;
  while (n < outSize - 1) {
    const unsigned char c = s[pos];
    if (c == 0) break;  // the terminator stays unread, so the next call finds it again
    ++pos;
    if (c < 0x21 || c > 0x7F) break;
    out[n++] = static_cast<char>(c);
  }
  out[n] = 0;
  return true;
}

int FenParseInt(const char* text, int& pos) {
  char word[64];
  if (!FenParseWord(text, pos, word, sizeof word)) return 0;
  const long v = std::strtol(word, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

BYTE FenParseUnsignedChar(const char* text, int& pos) {
  return static_cast<BYTE>(CFenMath::Clamp(FenParseInt(text, pos), 0, 255));
}

bool FenParseBool(const char* text, int& pos) {
  char word[5];
  if (!FenParseWord(text, pos, word, sizeof word)) return false;
  return strcasecmp(word, "true") == 0;
}

DWORD FenParseRGB(const char* text, int& pos) {
  const DWORD r = static_cast<DWORD>(FenParseInt(text, pos)) & 0xFF;
  const DWORD g = static_cast<DWORD>(FenParseInt(text, pos)) & 0xFF;
  const DWORD b = static_cast<DWORD>(FenParseInt(text, pos)) & 0xFF;
  return r + g * 256 + b * 65536;
}

bool Fen_WildCompare(const char* pattern, const char* text) {
  if (!pattern || !text) return false;
  const char* p = pattern;
  const char* t = text;
  while (*t && *p != '*') {
    if (*p != *t && *p != '?') return false;
    ++p;
    ++t;
  }
  // After the first star, a mismatch retries the pattern after the last star one text
  // byte further on; a later star moves that resume point forward.
  const char* starP = nullptr;
  const char* starT = nullptr;
  while (*t) {
    if (*p == '*') {
      if (!*++p) return true;
      starP = p;
      starT = t + 1;
    } else if (*p == *t || (*p == '?')) {
      ++p;
      ++t;
    } else {
      p = starP;
      t = starT++;
    }
  }
  while (*p == '*') ++p;
  return !*p;
}
