// CFenTranslateCharsToUniCode: a code-page table that turns typed 16-bit character codes
// into Unicode values, loaded from a text resource; the identity until one is loaded.
#pragma once

#include "base/platform/WinTypes.h"

class CFenRez;

class CFenTranslateCharsToUniCode {
 public:
  CFenTranslateCharsToUniCode();

  // Reads the whole resource name through rez and applies every line of the form
  // 0xKKKK,0xVVVV (four hex digits each, either case, blanks allowed): code KKKK maps to
  // VVVV. Other text is skipped; only the first entry of a line counts; a line broken off
  // before its entry is complete changes nothing. False when rez or name is null or the
  // resource cannot be read or is empty; true otherwise, also when it held no entry.
  bool LoadTable(CFenRez* rez, const char* name);

  WORD ToUniCode(WORD code) const { return m_Table[code]; }
  // The lowest code that maps to value, or 0xFFFF when none does. Searches the whole table.
  WORD FromUniCode(WORD value) const;
  // The value of four hexadecimal digit characters, most significant first.
  static WORD CalcVal(char d1, char d2, char d3, char d4);

 private:
  void Parse(const unsigned char* text, LONG size);

  WORD m_Table[65536];
};
