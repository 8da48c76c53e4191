// Number, money and time text, countdowns, range mapping, text helpers and the profile's array
// texts: the pure part of the game utilities.
#include "base/fen/Utils.h"

#include "base/fen/GameGlobals.h"
#include "base/platform/Clock.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Turns numbers, amounts, durations and arrays into text and back, and does the small arithmetic
// behind timers, ranges and text comparison. Most text writers build the whole result first and
// hand it to CopyOut, so the caller's buffer gets all of it or an empty text; the integer-array
// writer appends in place instead and keeps the fields that fit. Number and money texts share
// Grouped. Separator, currency, frame time and click deadline come from the variables in
// GameGlobals, and a timed section must be started before its stop reading means anything.
DWORD g_dwTimedSectionStart = 0;

namespace {

constexpr size_t kGroupedMax = 255;     // the grouping work buffer holds 256 bytes
constexpr size_t kSeparatorMax = 63;
constexpr size_t kMoneyNumberMax = 31;  // the grouped amount of a money text
constexpr int kFieldMax = 31;           // widest field of an integer-array text
constexpr size_t kLevenshteinCells = 65536;

// Copies the text with its terminator when it fits; otherwise leaves an empty text.
bool CopyOut(LPSTR output, size_t room, const std::string& text) {
  // Strictly less, because the terminator needs a byte too: a text of 5 characters needs a room of
  // 6.
  if (text.size() < room) {
    std::memcpy(output, text.c_str(), text.size() + 1);
    return true;
  }
  if (room > 0) output[0] = '\0';
  return false;
}

std::string Grouped(LONGLONG value, LPCSTR separator) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  // Negative values leave here as well, so the loop below never meets a minus sign.
  if (value <= 999) return digits;
  const char* sepText = separator ? separator : g_sThousandsSeparator;
  // The limit is one less than the size of g_sThousandsSeparator, so the default separator is
  // never read beyond its array.
  const std::string sep(sepText, strnlen(sepText, kSeparatorMax));
  const size_t n = std::strlen(digits);
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    // A separator goes in wherever the digits still to come form whole groups. For 1234567 (n = 7)
    // that is at i = 1 with 6 left and at i = 4 with 3 left, giving 1,234,567.
    if (i > 0 && (n - i) % 3 == 0) text += sep;
    text += digits[i];
  }
  // Reached only with long separators: 19 digits have 6 gaps, and 63 characters in each would make
  // 397.
  if (text.size() > kGroupedMax) text.resize(kGroupedMax);
  return text;
}

// Keeps the divisor from being zero and the factor small enough that any int amount times it stays
// far inside 64 bits.
int CurrencyFactor(int value) { return (value >= 1 && value <= 100000) ? value : 1; }

// Converting a double outside the int range is undefined in C++, so both ends are tested before
// the cast.
int ClampToInt(double value) {
  if (!(value >= static_cast<double>(INT_MIN))) return INT_MIN;  // NaN lands here too
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

// The number at the start of the text as atoi reads it (blanks, sign, digits), clamped to int
// instead of overflowing.
int ReadInt(const char* text) {
  const long long v = std::strtoll(text, nullptr, 10);
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

}  // namespace

bool Utils_FormatNumberStringWithCommas(LPSTR output, size_t room, int value, LPCSTR separator) {
  return Utils_FormatNumberStringWithCommas64(output, room, value, separator);
}

bool Utils_FormatNumberStringWithCommas64(LPSTR output, size_t room, LONGLONG value, LPCSTR separator) {
  if (!output) return false;
  return CopyOut(output, room, Grouped(value, separator));
}

int Utils_GetNumDigits(int value, bool withSeparators) {
  // Widened before negating, since the magnitude of INT_MIN does not fit in an int.
  const LONGLONG magnitude = value < 0 ? -static_cast<LONGLONG>(value) : value;
  if (!withSeparators) return static_cast<int>(std::to_string(magnitude).size());
  return static_cast<int>(Grouped(magnitude, nullptr).size());
}

bool Utils_FormatMoneyString(LPSTR output, size_t room, int amount) {
  if (!output) return false;
  // Multiplying before dividing keeps the fraction until the end: 5 with multiplier 3 and divisor
  // 2 gives 15 / 2 = 7, while dividing first would give 6.
  const LONGLONG scaled = static_cast<LONGLONG>(amount) * CurrencyFactor(g_nCurrencyMult) /
                          CurrencyFactor(g_nCurrencyDiv);
  std::string number = Grouped(scaled, nullptr);
  if (number.size() > kMoneyNumberMax) number.resize(kMoneyNumberMax);
  const std::string symbol(g_sCurrencySymbol, strnlen(g_sCurrencySymbol, sizeof g_sCurrencySymbol));
  return CopyOut(output, room, g_bCurrencySymbolAtEnd ? number + symbol : symbol + number);
}

char* strrev(char* text) {
  if (text) std::reverse(text, text + std::strlen(text));
  return text;
}

void Utils_SplitTimeFromMs(DWORD ms, int* hours, int* minutes, int* seconds) {
  const DWORD total = ms / 1000;
  if (hours) *hours = static_cast<int>(total / 3600);
  // For 3,725,000 ms the total is 3725 s: 1 hour, 62 % 60 = 2 minutes and 5 seconds.
  if (minutes) *minutes = static_cast<int>(total / 60 % 60);
  if (seconds) *seconds = static_cast<int>(total % 60);
}

void Utils_SplitTimeFromMs(DWORD ms, int* minutes, int* seconds) {
  const DWORD total = ms / 1000;
  if (minutes) *minutes = static_cast<int>(total / 60);
  if (seconds) *seconds = static_cast<int>(total % 60);
}

void Utils_SplitTimeFromSeconds(int seconds, int* minutes, int* secondsOut) {
  if (minutes) *minutes = seconds / 60;
  if (secondsOut) *secondsOut = seconds % 60;
}

bool Utils_FormatTimeFromMS(LPSTR output, size_t room, DWORD ms) {
  if (!output) return false;
  int minutes = 0, seconds = 0;
  // Two outputs select the overload with total minutes, so the hours are split off below:
  // 3,599,999 ms gives 59:59 and 3,600,000 ms gives 1:00:00.
  Utils_SplitTimeFromMs(ms, &minutes, &seconds);
  char text[32];
  if (minutes < 60)
    std::snprintf(text, sizeof text, "%02i:%02i", minutes, seconds);
  else
    std::snprintf(text, sizeof text, "%i:%02i:%02i", minutes / 60, minutes % 60, seconds);
  return CopyOut(output, room, text);
}

int Utils_CalcLettersPerMinute(int letters, DWORD ms) {
  const float seconds = static_cast<float>(ms) / 1000.0f;
  // Also keeps the division below away from zero. 60 letters in 30,000 ms give 60 / 30 * 60 + 5 =
  // 125.
  if (seconds < 1.0f) return 0;
  return ClampToInt(static_cast<float>(letters) / seconds * 60.0f + 5.0f);
}

bool Utils_UpdateCountdownTimer(DWORD& timer, DWORD period) {
  // The strict comparison means the subtraction cannot wrap below zero and a frame exactly as long
  // as the timer fires. With 30 left and frames of 16 ms, the first call leaves 14 and the second
  // fires.
  if (g_dwDeltaTime < timer) {
    timer -= g_dwDeltaTime;
    return false;
  }
  timer = period;
  return true;
}

// A new call replaces the deadline, even when that brings it forward. The sum may wrap past 32
// bits, which is why the check works on a tick difference.
void Utils_AddIgnoreClickTime(DWORD ms) { g_dwIgnoreClickTime = GetTickCount() + ms; }

bool Utils_IsIgnoringClicks() {
  // Ignoring lasts through the tick equal to the stored one.
  return TickDiff(g_dwIgnoreClickTime, GetTickCount()) >= 0;
}

void Utils_StartTimedSection() { g_dwTimedSectionStart = GetTickCount(); }

// Unsigned subtraction stays right across one wrap of the tick count. The start is kept, so
// several readings can be taken from it.
DWORD Utils_StopTimedSection() { return GetTickCount() - g_dwTimedSectionStart; }

DWORD Utils_StopTimedSectionTrace(LPCSTR) { return Utils_StopTimedSection(); }

// The int, double and LONGLONG versions share one name, so the argument types pick the rule;
// mixing int and double arguments in one call is ambiguous and does not compile.
int Utils_ScaleToRange(int inLo, int inHi, int outLo, int outHi, int value) {
  return CFenMath::ScaleToRange(inLo, inHi, outLo, outHi, value);
}

DWORD Utils_ScaleToRangeDword(DWORD inLo, DWORD inHi, DWORD outLo, DWORD outHi, DWORD value) {
  return CFenMath::ScaleToRangeDWORD(inLo, inHi, outLo, outHi, value);
}

double Utils_ScaleToRange(double inLo, double inHi, double outLo, double outHi, double value) {
  return CFenMath::ScaleToRangeDouble(inLo, inHi, outLo, outHi, value);
}

float Utils_ScaleToRangeFloat(float inLo, float inHi, float outLo, float outHi, float value) {
  return CFenMath::ScaleToRangeFloat(inLo, inHi, outLo, outHi, value);
}

LONGLONG Utils_ScaleToRange(LONGLONG inLo, LONGLONG inHi, LONGLONG outLo, LONGLONG outHi, LONGLONG value) {
  return CFenMath::ScaleToRangeInt64(inLo, inHi, outLo, outHi, value);
}

COLORREF Utils_ScaleToRangeCOLORREF(DWORD inLo, DWORD inHi, COLORREF outLo, COLORREF outHi, DWORD value) {
  return CFenMath::ScaleToRangeCOLORREF(inLo, inHi, outLo, outHi, value);
}

int Utils_GetPercentageInMultiple(int value, int percent, int step) {
  // Skips both the float, which cannot hold every int above 16,777,216, and the rounding to a
  // step: 57 at 100 percent with step 10 stays 57.
  if (percent == 100) return value;
  const float r = static_cast<float>(value) * static_cast<float>(percent) / 100.0f;
  const int whole = ClampToInt(r);
  // 95 at 50 percent is 47.5, cut to 47; with step 5 that becomes 5 * 9 = 45.
  return step > 0 ? step * (whole / step) : whole;
}

int Utils_Minimum(int a, int b, int c) { return std::min({a, b, c}); }

bool Utils_IsValidEmail(LPCSTR text) {
  if (!text || std::strlen(text) <= 5) return false;
  return std::strchr(text, '@') && std::strchr(text, '.') && !std::strchr(text, ',') &&
         !std::strchr(text, ' ');
}

int Utils_LevenshteinDistance(LPCSTR a, LPCSTR b) {
  if (!a || !b || !a[0] || !b[0]) return -1;
  const size_t n = std::strlen(a), m = std::strlen(b);
  // Dividing the limit instead of multiplying the lengths tests the same bound without a product
  // that could overflow.
  if ((n + 1) > kLevenshteinCells / (m + 1)) return -1;
  // Two rows of the (n + 1) × (m + 1) table are enough.
  std::vector<int> above(m + 1), row(m + 1);
  // Turning an empty prefix of a into the first j characters of b takes j insertions.
  for (size_t j = 0; j <= m; ++j) above[j] = static_cast<int>(j);
  for (size_t i = 1; i <= n; ++i) {
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= m; ++j) {
      // The diagonal cell covers both texts without their last characters, so equal characters
      // cost nothing more.
      const int substitution = above[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({above[j] + 1, row[j - 1] + 1, substitution});
    }
    // The finished row becomes the one above, so the answer is read from above after the loop.
    std::swap(above, row);
  }
  return above[m];
}

bool Utils_AlphabetizeString(LPCSTR source, LPSTR output, size_t room) {
  if (!source || !source[0] || !output) return false;
  std::string text(source);
  // Whether plain char is signed depends on the platform; the casts make the order the same
  // everywhere.
  std::sort(text.begin(), text.end(),
            [](char x, char y) { return static_cast<signed char>(x) < static_cast<signed char>(y); });
  return CopyOut(output, room, text);
}

// In "v1.12" the v is skipped, major reads 1 and stops at the dot, and minor starts 2 characters
// on and reads 12. In "10.5" major is 10, so minor starts 3 characters on and reads 5.
bool Utils_GetVersionNumbersFromString(LPCSTR text, int* major, int* minor) {
  if (!text || !major || !minor) return false;
  const size_t length = std::strlen(text);
  if (length <= 2) return false;
  if (text[0] < '0' || text[0] > '9') {
    if (length <= 3) return false;
    ++text;
  }
  // At least three characters remain, so the minor number's start lies inside the text or on
  // its terminator.
  *major = ReadInt(text);
  *minor = ReadInt(text + (*major < 10 ? 2 : 3));
  return true;
}

bool Utils_FillStringWithIntArray(LPSTR output, size_t room, const int* values, int count, int width) {
  if (!output || room == 0) return false;
  output[0] = '\0';
  size_t used = 0;
  for (int i = 0; i < count && values; ++i) {
    // Measured before it is written, so a field that does not fit is left out whole and the text
    // stays terminated after the previous one. With width 3 and room 7, two fields use 6 bytes and
    // a third is refused.
    const int n = std::snprintf(nullptr, 0, "%0*i", width, values[i]);
    if (n < 0 || used + static_cast<size_t>(n) >= room) return false;
    std::snprintf(output + used, room - used, "%0*i", width, values[i]);
    used += static_cast<size_t>(n);
  }
  return true;
}

// The text has no separators, so the width must match the writer's and every value must fit it,
// sign included. Values 5, 123, 7 written with width 2 give "0512307", which reads back as 5, 12,
// 30, 7.
int Utils_FillArrayWithIntString(LPCSTR text, int* values, int count, int width) {
  if (!text || !values || width < 1 || width > kFieldMax) return 0;
  int read = 0;
  for (; read < count && *text; ++read) {
    char field[kFieldMax + 1];
    const size_t n = strnlen(text, static_cast<size_t>(width));
    // The field is copied out because the number reader would otherwise run on into the next
    // field's digits.
    std::memcpy(field, text, n);
    field[n] = '\0';
    values[read] = ReadInt(field);
    text += n;
  }
  return read;
}

bool Utils_FillStringWithBoolArray(LPSTR output, size_t room, const bool* values, int count) {
  if (!output) return false;
  std::string text;
  // Null values or a count of zero or less add nothing, so the result is an empty text and true if
  // there is room for the terminator.
  for (int i = 0; i < count && values; ++i) text += values[i] ? '1' : '0';
  return CopyOut(output, room, text);
}

int Utils_FillArrayWithBoolString(LPCSTR text, bool* values, int count) {
  if (!text || !values) return 0;
  int read = 0;
  for (; read < count && text[read]; ++read) values[read] = text[read] != '0';
  return read;
}

int Utils_GetScoresIndexForMode(int, int level) { return level - 1; }

bool Utils_IsDemoPlay() { return !g_bGameActive; }
