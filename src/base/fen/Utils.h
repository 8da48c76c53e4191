// The game's general-purpose free functions: number, money and time text, countdowns, range
// mapping, the profile's array texts, version numbers, identifiers, clipboard and folders.
#pragma once

#include "base/fen/FenMath.h"
#include "base/platform/WinTypes.h"

#include <cstddef>

// Every function that writes text takes the room of its output in bytes, terminator included.
// Unless said otherwise, a result that does not fit leaves an empty text (when room > 0) and
// answers false.

// ---- Number and money text ----

// The value in decimal; from 1000 on with the separator (null: g_sThousandsSeparator; at most 63
// characters of it are used) between every group of three digits counted from the right. Values
// of 999 or less, negative ones included, are written plainly. At most 255 characters are kept.
// False for a null output.
bool Utils_FormatNumberStringWithCommas(LPSTR output, size_t room, int value, LPCSTR separator);
bool Utils_FormatNumberStringWithCommas64(LPSTR output, size_t room, LONGLONG value, LPCSTR separator);
// Length of |value| in decimal, plainly or grouped with the default separator.
int Utils_GetNumDigits(int value, bool withSeparators);
// The amount × g_nCurrencyMult ÷ g_nCurrencyDiv (64-bit, truncated toward zero), grouped with the
// default separator (cut to 31 characters), with g_sCurrencySymbol before it or, with
// g_bCurrencySymbolAtEnd, after it. A negative amount shows the symbol before the minus sign and
// no grouping. False for a null output.
bool Utils_FormatMoneyString(LPSTR output, size_t room, int amount);
// Reverses the text in place; returns it (null stays null).
char* strrev(char* text);

// ---- Time ----

// Whole hours, minutes 0-59 and seconds 0-59 of a duration; null outputs are skipped.
void Utils_SplitTimeFromMs(DWORD ms, int* hours, int* minutes, int* seconds);
// Total minutes (may exceed 59) and seconds 0-59; null outputs are skipped.
void Utils_SplitTimeFromMs(DWORD ms, int* minutes, int* seconds);
// seconds ÷ 60 and seconds mod 60, signed; null outputs are skipped.
void Utils_SplitTimeFromSeconds(int seconds, int* minutes, int* secondsOut);
// "mm:ss" below one hour, "h:mm:ss" from one hour on. False for a null output.
bool Utils_FormatTimeFromMS(LPSTR output, size_t room, DWORD ms);
// letters ÷ seconds × 60 + 5, truncated; 0 for less than one second.
int Utils_CalcLettersPerMinute(int letters, DWORD ms);

// ---- Timers and clocks ----

// Lowers the timer by g_dwDeltaTime and answers false while the frame stays short of it;
// otherwise reloads it with the period (the overshoot is dropped) and answers true. A timer of 0
// fires on the next call even while time is paused.
bool Utils_UpdateCountdownTimer(DWORD& timer, DWORD period);
// The play screen ignores map clicks for the next ms milliseconds.
void Utils_AddIgnoreClickTime(DWORD ms);
// True until the time set by Utils_AddIgnoreClickTime has passed (correct across the wrap of
// the millisecond count).
bool Utils_IsIgnoringClicks();
// The GetTickCount reading of the last Utils_StartTimedSection.
extern DWORD g_dwTimedSectionStart;
void Utils_StartTimedSection();
// Milliseconds since Utils_StartTimedSection; the text is not used.
DWORD Utils_StopTimedSection();
DWORD Utils_StopTimedSectionTrace(LPCSTR text);

// ---- Range mapping and arithmetic (the rules of CFenMath) ----

int Utils_ScaleToRange(int inLo, int inHi, int outLo, int outHi, int value);
DWORD Utils_ScaleToRangeDword(DWORD inLo, DWORD inHi, DWORD outLo, DWORD outHi, DWORD value);
double Utils_ScaleToRange(double inLo, double inHi, double outLo, double outHi, double value);
float Utils_ScaleToRangeFloat(float inLo, float inHi, float outLo, float outHi, float value);
LONGLONG Utils_ScaleToRange(LONGLONG inLo, LONGLONG inHi, LONGLONG outLo, LONGLONG outHi, LONGLONG value);
COLORREF Utils_ScaleToRangeCOLORREF(DWORD inLo, DWORD inHi, COLORREF outLo, COLORREF outHi, DWORD value);
// value × percent ÷ 100 (in float), brought toward zero to a multiple of step when step > 0, else
// truncated; percent 100 gives the value unchanged. Results beyond the int range are clamped.
int Utils_GetPercentageInMultiple(int value, int percent, int step);
int Utils_Minimum(int a, int b, int c);

// ---- Text ----

// Longer than 5 characters, holds "@" and "." somewhere, and no "," and no space.
bool Utils_IsValidEmail(LPCSTR text);
// Edit distance with cost 1 per insertion, deletion and substitution; -1 when a text is null or
// empty, or when (length of a + 1) × (length of b + 1) exceeds 65,536.
int Utils_LevenshteinDistance(LPCSTR a, LPCSTR b);
// The text's characters sorted by their signed byte values (so bytes 128-255 come first). False
// for a null or empty text.
bool Utils_AlphabetizeString(LPCSTR source, LPSTR output, size_t room);
// Reads "1.1", "1.12", "10.5" or the same behind one leading non-digit ("v1.1"): major is the
// number at the start, minor the number 2 characters later when major < 10, 3 when major ≥ 10.
// False for a null argument, a text of 2 characters or fewer, or 3 or fewer with a leading
// non-digit.
bool Utils_GetVersionNumbersFromString(LPCSTR text, int* major, int* minor);

// ---- The profile's array texts ----

// Each value zero-padded to the width ("%0<width>i"), no separators; a value wider than the width
// takes more characters. Writes as many whole values as fit and answers whether all did; nothing
// for a null output.
bool Utils_FillStringWithIntArray(LPSTR output, size_t room, const int* values, int count, int width);
// Reads count fields of exactly width characters (width 1..31), each up to its first non-digit
// after an optional sign. Stops at the end of a short text (a cut last field is read as far as it
// goes); values not reached are left as they were. Returns how many values were read; 0 for a
// null text or a width outside 1..31.
int Utils_FillArrayWithIntString(LPCSTR text, int* values, int count, int width);
// "1" or "0" per value, then the terminator. Answers false, with an empty text, when it does not
// fit; nothing for a null output.
bool Utils_FillStringWithBoolArray(LPSTR output, size_t room, const bool* values, int count);
// "0" gives false, every other character true; stops at the end of a short text (values not
// reached are left as they were). Returns how many values were read.
int Utils_FillArrayWithBoolString(LPCSTR text, bool* values, int count);

// ---- System services ----

// A new random identifier: eleven upper-case hexadecimal numbers without leading zeros joined by
// "-" (bytes 0-3 as a little-endian 32-bit number, bytes 4-5 and 6-7 as little-endian 16-bit
// numbers, then bytes 8 to 15 one by one), in braces unless withoutBraces. At most 44 characters.
bool Utils_CreateGuid(LPSTR output, size_t room, bool withoutBraces);
// Copies at most room bytes of the clipboard's plain text into the output without adding a
// terminator (callers clear the buffer first). False for a null output or room < 1, or when the
// clipboard cannot be read or holds no text.
bool Utils_GetClipboardText(LPSTR output, size_t room);
// Replaces the clipboard's content with the text; false for null or when the clipboard cannot be
// written.
bool Utils_SetClipboardText(LPCSTR text);
// The folder id served: the user's Application Support folder.
inline constexpr int kUtilsFolderAppData = 35;
// For kUtilsFolderAppData, the Application Support folder (without a trailing "/"), created when
// missing; any other id answers false. The create flag is not used.
bool Utils_GetFolderPath(LPSTR output, size_t room, int folderId, bool create);
// True when the file can be opened for reading; false for null.
bool Utils_ExistFile(LPCSTR path);
// Resources are never extracted on this platform: the first answers true, the second does nothing.
bool Utils_ExtractResourceToFile(LPCSTR resourceName, LPCSTR path);
void Utils_ExtractResourceToBuffer(LPCSTR resourceName, LPBYTE buffer, DWORD size);
// Memory diagnostics that do nothing here.
void Utils_HeapDump(bool detailed);
DWORD Utils_HeapSize(bool detailed, LPCSTR text);
// With g_bUseAppLog set, appends the formatted text (cut to 511 characters) to g_Log as it is;
// the caller supplies the line end.
void Utils_LogTrace(LPCSTR format, ...) __attribute__((format(printf, 1, 2)));

// ---- Game state ----

// The local score table's index for a level: level - 1 (the mode is not used).
int Utils_GetScoresIndexForMode(int mode, int level);
// True while no game is in progress.
bool Utils_IsDemoPlay();
