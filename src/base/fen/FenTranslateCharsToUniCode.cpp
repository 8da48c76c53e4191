// Code-page table: identity by default, entries read from a forgiving "0xKKKK,0xVVVV" text.
#include "base/fen/FenTranslateCharsToUniCode.h"

#include "base/fen/FenRez.h"

namespace {

// The shape of one entry, position by position: a byte fits a position when it lies
// between the digit bounds or between the letter bounds of that position.
constexpr int kEntryLength = 13;
// At a fixed character such as 'x' or ',' all four strings agree, so only that byte fits; at a hex
// position the bounds admit 0-9 or a-f.
constexpr char kDigitLow[] = "0x0000,0x0000";
constexpr char kDigitHigh[] = "0x9999,0x9999";
constexpr char kLetterLow[] = "0xaaaa,0xaaaa";
constexpr char kLetterHigh[] = "0xffff,0xffff";

bool Fits(unsigned char c, int position) {
  return (c >= static_cast<unsigned char>(kDigitLow[position]) &&
          c <= static_cast<unsigned char>(kDigitHigh[position])) ||
         (c >= static_cast<unsigned char>(kLetterLow[position]) &&
          c <= static_cast<unsigned char>(kLetterHigh[position]));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

CFenTranslateCharsToUniCode::CFenTranslateCharsToUniCode() {
  // The counter is wider than WORD because a 16-bit one would wrap to 0 after 65535 and never end
  // the loop.
  for (DWORD i = 0; i < 65536; ++i) m_Table[i] = static_cast<WORD>(i);
}

bool CFenTranslateCharsToUniCode::LoadTable(CFenRez* rez, const char* name) {
  if (!rez || !name) return false;
  void* data = nullptr;
  // A negative size sets no limit, and the null data pointer asks for a new[] buffer, which is why
  // delete[] releases it below.
  LONG size = -1;
  if (!rez->Get(name, &data, &size, nullptr, nullptr)) return false;
  auto* bytes = static_cast<unsigned char*>(data);
  if (bytes && size > 0) Parse(bytes, size);
  delete[] bytes;
  return bytes && size > 0;
}

void CFenTranslateCharsToUniCode::Parse(const unsigned char* text, LONG size) {
  char entry[kEntryLength];
  int position = 0;
  bool lineDone = false;
  for (LONG i = 0; i < size; ++i) {
    unsigned char c = text[i];
    if (c == ' ' || c == '\t') continue;
    if (c == '\r' || c == '\n') {
      position = 0;
      lineDone = false;
      continue;
    }
    if (lineDone) continue;
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    // A misfit is dropped without resetting position, so "0x00-41,0x0100" still maps 0x0041 to
    // 0x0100.
    if (!Fits(c, position)) continue;
    entry[position++] = static_cast<char>(c);
    if (position == kEntryLength) {
      // Indexes 2-5 and 9-12 step over "0x" and ",0x". When a code occurs on several lines, the
      // last one wins.
      const WORD code = CalcVal(entry[2], entry[3], entry[4], entry[5]);
      m_Table[code] = CalcVal(entry[9], entry[10], entry[11], entry[12]);
      position = 0;
      lineDone = true;
    }
  }
}

WORD CFenTranslateCharsToUniCode::FromUniCode(WORD value) const {
  for (DWORD i = 0; i < 65536; ++i)
    if (m_Table[i] == value) return static_cast<WORD>(i);
  // 0xFFFF is also a valid code, so this result alone does not prove that the value is unmapped.
  return 0xFFFF;
}

WORD CFenTranslateCharsToUniCode::CalcVal(char d1, char d2, char d3, char d4) {
  // '0','0','e','9' gives 0x00E0 | 0x0009 = 0x00E9; a character that is no hex digit counts as 0.
  return static_cast<WORD>((HexDigit(d1) << 12) | (HexDigit(d2) << 8) | (HexDigit(d3) << 4) | HexDigit(d4));
}
