// Text helpers of the info files and readers: blank-trimmed copy and comparison, a word
// parser for numbers, booleans and colours, and the wildcard match of resource names.
#pragma once

#include "base/platform/WinTypes.h"

// A blank is any byte from 0x00 to 0x20. Bytes from 0x80 up are text (the bytes of
// UTF-8 characters), never blanks.

// Copies the first srcLength bytes of src (fewer when a terminator comes first) without
// the blanks at either end into dst, at most dstSize-1 bytes, and terminates dst. A null
// src or a negative srcLength gives the empty text; nothing is written when dst is null
// or dstSize is below 1.
void FenCopyStringIgnoreLeadingAndTrailingBlanks(const char* src, int srcLength, char* dst, int dstSize);

// Compares a and b without their blanks at either end, byte by byte, or ignoring the
// case of ASCII letters. 0 when equal, negative when a sorts first, positive otherwise.
// A null text equals only another null text and sorts before every other text.
int FenCompareStringIgnoreLeadingAndTrailingBlanks(const char* a, const char* b, bool ignoreCase);

// Reads the next word of text from pos into out (at most outSize-1 bytes) and advances
// pos past it and the byte that ended it. Bytes 0x01..0x20 before the word are skipped;
// a word is a run of bytes 0x21..0x7F, so a byte from 0x80 up ends it (and a word that
// starts with one is empty). False when text or out is null, pos is negative, outSize is
// below 2, or only blanks are left. pos never moves past the terminator.
bool FenParseWord(const char* text, int& pos, char* out, int outSize);
// The next word as a decimal integer (saturating at the int limits); 0 when there is none.
int FenParseInt(const char* text, int& pos);
// The next integer limited to 0..255.
BYTE FenParseUnsignedChar(const char* text, int& pos);
// True when the next word, cut to four characters, is "true" in any case.
bool FenParseBool(const char* text, int& pos);
// Three integers red, green, blue, each cut to 8 bits, as red + green*256 + blue*65536.
DWORD FenParseRGB(const char* text, int& pos);

// True when the whole text matches the whole pattern: "*" matches any run of bytes (also
// none), "?" exactly one byte, anything else the identical byte. No escapes. False for null.
bool Fen_WildCompare(const char* pattern, const char* text);
