// The game utilities: number, money and time text, countdowns, percentages, the profile's array
// texts, version numbers, text helpers, identifiers, folders and the trace log.
#include "base/fen/Utils.h"

#include "base/fen/FenLog.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/Clock.h"
#include "base/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

namespace {

// Restores the number and money settings each test may change.
class UtilsSettings : public ::testing::Test {
 protected:
  // GoogleTest runs this even when a fatal ASSERT has left the test body early, so a changed
  // separator or currency setting cannot leak into later tests. It writes fixed values instead of
  // saved ones, so these five are the settings each test on this fixture leaves behind.
  void TearDown() override {
    std::strcpy(g_sThousandsSeparator, ",");
    std::strcpy(g_sCurrencySymbol, "$");
    g_bCurrencySymbolAtEnd = false;
    g_nCurrencyMult = 1;
    g_nCurrencyDiv = 1;
  }
};

}  // namespace

TEST_F(UtilsSettings, NumberGrouping) {
  // 63 characters is the longest separator that is kept whole, so this string serves as the
  // expected result of a longer one as well.
  const std::string sep63(63, '_');
  struct Row {
    LONGLONG value;
    const char* separator;
    std::string text;
  } rows[] = {
      {0, nullptr, "0"},
      {999, nullptr, "999"},
      {1000, nullptr, "1,000"},
      {1234567, nullptr, "1,234,567"},
      {-1234567, nullptr, "-1234567"},  // negative values are never grouped
      {1000000, ".", "1.000.000"},
      {100000, " ", "100 000"},
      {INT_MAX, "", "2147483647"},
      {1000, "--", "1--000"},
      {LLONG_MAX, nullptr, "9,223,372,036,854,775,807"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    char out[256];
    ASSERT_TRUE(Utils_FormatNumberStringWithCommas64(out, sizeof out, r.value, r.separator));
    EXPECT_EQ(r.text, out);
    // The 32-bit form takes an int, so a row such as LLONG_MAX would be narrowed by the cast
    // before the call. Only rows that fit an int are run through both forms, which must give the
    // same text.
    if (r.value >= INT_MIN && r.value <= INT_MAX) {
      ASSERT_TRUE(Utils_FormatNumberStringWithCommas(out, sizeof out, static_cast<int>(r.value), r.separator));
      EXPECT_EQ(r.text, out);
    }
  }

  // A null separator takes the localised default.
  std::strcpy(g_sThousandsSeparator, "'");
  char out[300];
  // The separator was changed just above, so this also shows that the global is read at the time
  // of the call.
  ASSERT_TRUE(Utils_FormatNumberStringWithCommas(out, sizeof out, 1234567, nullptr));
  EXPECT_STREQ("1'234'567", out);

  // Separators are cut to 63 characters and the whole text to 255.
  const std::string sep70(70, '_');
  // The result has 1 + 63 + 3 = 67 characters, well inside both limits on the whole text, so only
  // the cut of the separator is at work here.
  ASSERT_TRUE(Utils_FormatNumberStringWithCommas(out, sizeof out, 1000, sep70.c_str()));
  EXPECT_EQ("1" + sep63 + "000", out);
  // LLONG_MAX has 19 digits and six separators, which makes 19 + 6 * 63 = 397 characters. The
  // buffer has room for 300, so the length of 255 comes from the function's own limit and not from
  // the room. The call still answers true.
  ASSERT_TRUE(Utils_FormatNumberStringWithCommas64(out, sizeof out, LLONG_MAX, sep63.c_str()));
  EXPECT_EQ(255u, std::strlen(out));
  // The first 67 characters are the 9, one whole separator and the next three digits, so the cut
  // takes the end of the text and keeps the leading digits.
  EXPECT_EQ("9" + sep63 + "223", std::string(out, 67));
}

TEST_F(UtilsSettings, TextOutputsRespectTheirRoom) {
  char out[16];
  std::memset(out, 'x', sizeof out);
  EXPECT_TRUE(Utils_FormatNumberStringWithCommas(out, 6, 1000, nullptr));  // "1,000" and terminator
  EXPECT_STREQ("1,000", out);
  std::memset(out, 'x', sizeof out);
  // "1,000" has five characters and needs a sixth for the terminator. When room is short the
  // result is an empty string and false, not a shortened number, so a caller cannot show a wrong
  // amount by mistake.
  EXPECT_FALSE(Utils_FormatNumberStringWithCommas(out, 5, 1000, nullptr));
  EXPECT_STREQ("", out);
  EXPECT_EQ('x', out[1]);  // nothing written past the room
  // "$1,500" is six characters long and would need room for seven.
  EXPECT_FALSE(Utils_FormatMoneyString(out, 6, 1500));
  EXPECT_STREQ("", out);
  EXPECT_FALSE(Utils_FormatTimeFromMS(out, 5, 0));
  EXPECT_STREQ("", out);
  // With no room at all not even the terminator can be stored, so only the return value is
  // checked.
  EXPECT_FALSE(Utils_FormatTimeFromMS(out, 0, 0));

  EXPECT_FALSE(Utils_FormatNumberStringWithCommas(nullptr, 10, 1, nullptr));
  EXPECT_FALSE(Utils_FormatNumberStringWithCommas64(nullptr, 10, 1, nullptr));
  EXPECT_FALSE(Utils_FormatMoneyString(nullptr, 10, 1));
  EXPECT_FALSE(Utils_FormatTimeFromMS(nullptr, 10, 1));
}

// The minus sign is not counted, while each group separator counts as one. INT_MIN has the ten
// digits 2147483648 and three separators, hence 13; -1000 gives 4 + 1 = 5, although the formatting
// functions would not group it.
TEST(Utils, NumberOfDigits) {
  struct Row { int value; bool grouped; int digits; } rows[] = {
      {0, false, 1}, {999, true, 3}, {1234567, false, 7}, {1234567, true, 9},
      {-1000, true, 5},  // the magnitude is grouped
      {INT_MIN, false, 10}, {INT_MIN, true, 13},
  };
  for (const Row& r : rows) EXPECT_EQ(r.digits, Utils_GetNumDigits(r.value, r.grouped)) << r.value;
}

// The amount is multiplied first and divided afterwards: 1001 * 3 / 2 = 3003 / 2, truncated to
// 1501. Dividing first would lose the half and give 1500. In the last row both factors are out of
// range and both count as 1, since a multiplier of 200000 would otherwise show in the result.
TEST_F(UtilsSettings, Money) {
  struct Row {
    int mult, div;
    bool atEnd;
    const char* symbol;
    int amount;
    const char* text;
  } rows[] = {
      {1, 1, false, "$", 1500, "$1,500"},
      {1, 1, true, "$", 1500, "1,500$"},
      {3, 2, false, "$", 1001, "$1,501"},
      {1, 1, false, "$", -1500, "$-1500"},   // the symbol stands before the minus sign
      {1, 3, false, "$", -5, "$-1"},         // division truncates toward zero
      {100000, 1, false, "$", INT_MAX, "$214,748,364,700,000"},  // the product is 64-bit
      {1, 1, true, " EUR", 0, "0 EUR"},
      {1, 0, false, "$", 1500, "$1,500"},    // a divisor outside 1..100000 counts as 1
      {200000, -4, false, "$", 1500, "$1,500"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    g_nCurrencyMult = r.mult;
    g_nCurrencyDiv = r.div;
    g_bCurrencySymbolAtEnd = r.atEnd;
    std::strcpy(g_sCurrencySymbol, r.symbol);
    char out[64];
    ASSERT_TRUE(Utils_FormatMoneyString(out, sizeof out, r.amount));
    EXPECT_STREQ(r.text, out);
  }

  // The grouped amount is cut to 31 characters before the symbol is added.
  g_nCurrencyMult = 1;
  // The last row of the loop left a multiplier of 200000 and a divisor of -4 in the globals. Its
  // "$" symbol is still set and is used in the text expected below.
  g_nCurrencyDiv = 1;
  g_bCurrencySymbolAtEnd = true;
  const std::string sep(10, '_');
  std::strcpy(g_sThousandsSeparator, sep.c_str());
  char out[128];
  // Ungrouped this is ten digits; with three separators of ten characters it becomes 40. The cut
  // at 31 keeps "1", "000" and "000" with two whole separators, 27 characters, plus four
  // characters of the third separator. The symbol then follows as character 32, so it survives the
  // cut.
  ASSERT_TRUE(Utils_FormatMoneyString(out, sizeof out, 1000000000));
  EXPECT_EQ(("1" + sep + "000" + sep + "000" + sep + "000").substr(0, 31) + "$", out);
}

// Milliseconds are dropped, never rounded up, so 59999 stays at 59 seconds. Hours appear only from
// 3600000 ms and are not padded. The largest DWORD is 4294967 whole seconds, which is 1193 hours
// and 167 seconds, or 1193:02:47.
TEST(Utils, TimeText) {
  struct Row { DWORD ms; const char* text; } rows[] = {
      {0, "00:00"},
      {999, "00:00"},
      {59999, "00:59"},
      {61000, "01:01"},
      {3599999, "59:59"},
      {3600000, "1:00:00"},
      {3661000, "1:01:01"},
      {0xFFFFFFFFu, "1193:02:47"},
  };
  for (const Row& r : rows) {
    char out[32];
    ASSERT_TRUE(Utils_FormatTimeFromMS(out, sizeof out, r.ms));
    EXPECT_STREQ(r.text, out) << r.ms;
  }
}

TEST(Utils, TimeSplitting) {
  // No expected value is -1 in the first call, so an output that was not written would show.
  int h = -1, m = -1, s = -1;
  Utils_SplitTimeFromMs(3 * 3600000 + 25 * 60000 + 7999, &h, &m, &s);
  EXPECT_EQ(3, h);
  EXPECT_EQ(25, m);
  EXPECT_EQ(7, s);
  // The overload without an hours pointer folds the hours into the minutes: 3 * 60 + 25 = 205.
  Utils_SplitTimeFromMs(3 * 3600000 + 25 * 60000 + 7999, &m, &s);
  EXPECT_EQ(205, m);  // total minutes
  EXPECT_EQ(7, s);
  m = -1;
  // Callers may pass null for each part they do not need. m was set back to -1 first, because it
  // still held 205.
  Utils_SplitTimeFromMs(61000, nullptr, &m, nullptr);
  EXPECT_EQ(1, m);
  Utils_SplitTimeFromMs(61000, nullptr, nullptr);

  Utils_SplitTimeFromSeconds(125, &m, &s);
  EXPECT_EQ(2, m);
  EXPECT_EQ(5, s);
  // Integer division and remainder both truncate toward zero in C++: -61 / 60 is -1 and -61 % 60
  // is -1.
  Utils_SplitTimeFromSeconds(-61, &m, &s);  // signed: both parts negative
  EXPECT_EQ(-1, m);
  EXPECT_EQ(-1, s);
  Utils_SplitTimeFromSeconds(10, nullptr, nullptr);

  // For 999 ms the answer is 0, where plain scaling would give about 3000 letters a minute.
  EXPECT_EQ(0, Utils_CalcLettersPerMinute(50, 999));
  EXPECT_EQ(65, Utils_CalcLettersPerMinute(60, 60000));  // 60 a minute, plus 5
  // Ten letters in two seconds scale to 300 a minute, and the same 5 is added.
  EXPECT_EQ(305, Utils_CalcLettersPerMinute(10, 2000));
}

TEST(Utils, CountdownTimer) {
  // The frame time is a global shared with other code and this test has no fixture, so it is put
  // back by hand at the end. The checks use EXPECT, which does not leave the function, so that
  // last line is reached even after a failed check.
  const DWORD savedDelta = g_dwDeltaTime;
  DWORD timer = 100;
  g_dwDeltaTime = 30;
  // 100 → 70 → 40 → 10 → fires on the fourth frame and reloads; the 20 ms overshoot is dropped.
  EXPECT_FALSE(Utils_UpdateCountdownTimer(timer, 100));
  EXPECT_FALSE(Utils_UpdateCountdownTimer(timer, 100));
  EXPECT_FALSE(Utils_UpdateCountdownTimer(timer, 100));
  EXPECT_EQ(10u, timer);
  // The timer is unsigned, and 10 - 30 would wrap to a huge value. Firing with a reload to exactly
  // 100 shows that the overshoot is caught and neither wrapped nor carried into the next period.
  EXPECT_TRUE(Utils_UpdateCountdownTimer(timer, 100));
  EXPECT_EQ(100u, timer);

  g_dwDeltaTime = 40;
  timer = 40;  // a frame that exactly reaches the rest fires
  EXPECT_TRUE(Utils_UpdateCountdownTimer(timer, 250));
  EXPECT_EQ(250u, timer);

  g_dwDeltaTime = 0;  // paused: only a spent timer fires
  timer = 5;
  EXPECT_FALSE(Utils_UpdateCountdownTimer(timer, 7));
  EXPECT_EQ(5u, timer);
  timer = 0;
  EXPECT_TRUE(Utils_UpdateCountdownTimer(timer, 7));
  EXPECT_EQ(7u, timer);
  g_dwDeltaTime = savedDelta;
}

TEST(Utils, IgnoringClicks) {
  const DWORD saved = g_dwIgnoreClickTime;
  // One minute is far longer than the test runs, so a slow machine cannot let the period end
  // before the next line.
  Utils_AddIgnoreClickTime(60000);
  EXPECT_TRUE(Utils_IsIgnoringClicks());
  // The global is a point on the GetTickCount scale; moving it one second into the past ends the
  // period without waiting.
  g_dwIgnoreClickTime = GetTickCount() - 1000;
  EXPECT_FALSE(Utils_IsIgnoringClicks());
  g_dwIgnoreClickTime = saved;

  Utils_StartTimedSection();
  EXPECT_LT(Utils_StopTimedSection(), 60000u);
  // Setting the start back by 500 ms stands in for a sleep. The true time can only be longer,
  // hence a lower bound and no exact value.
  g_dwTimedSectionStart = GetTickCount() - 500;
  EXPECT_GE(Utils_StopTimedSectionTrace("unused"), 500u);
}

// The arguments are the source range, the target range and then the value. The overload follows
// from the argument types, so the literals matter: 1 in 0..3 mapped to 0..10 gives 3 with ints and
// 3.33 with doubles.
TEST(Utils, RangeFormsKeepTheirOwnArithmetic) {
  EXPECT_EQ(3, Utils_ScaleToRange(0, 3, 0, 10, 1));  // int: truncated
  EXPECT_DOUBLE_EQ(10.0 / 3.0, Utils_ScaleToRange(0.0, 3.0, 0.0, 10.0, 1.0));
  EXPECT_FLOAT_EQ(5.0f, Utils_ScaleToRangeFloat(0.0f, 2.0f, 0.0f, 10.0f, 1.0f));
  EXPECT_EQ(5000000000LL, Utils_ScaleToRange(LONGLONG{0}, LONGLONG{2}, LONGLONG{0}, LONGLONG{10000000000}, LONGLONG{1}));  // beyond 32 bits
  EXPECT_EQ(3000000000u, Utils_ScaleToRangeDword(0, 4, 0, 4000000000u, 3));  // unsigned
  // Each colour channel is scaled on its own, and may run downwards. Halfway, red goes 0 to 100
  // and gives 50, green 200 to 0 gives 100, and blue 100 to 200 gives 150.
  EXPECT_EQ(RGB(50, 100, 150), Utils_ScaleToRangeCOLORREF(0, 2, RGB(0, 200, 100), RGB(100, 0, 200), 1));
}

// The percentage is taken first and then cut to a multiple of the step: 1234 at 50 % is 617, which
// becomes 610 with a step of 10. A step of zero or less means no rounding. Clamping comes before
// the rounding, so the INT_MIN row ends at -2147483646, the nearest multiple of 7 toward zero.
TEST(Utils, PercentageInMultiple) {
  struct Row { int value, percent, step, result; } rows[] = {
      {1234, 50, 10, 610},
      {1234, 50, 0, 617},
      {1234, 100, 10, 1234},  // 100 % is the value itself, never rounded
      {1234, 50, -5, 617},
      {-1234, 50, 10, -610},  // toward zero
      {999, 0, 10, 0},
      {INT_MAX, 300, 0, INT_MAX},  // clamped, not undefined
      {INT_MIN, 300, 7, INT_MIN / 7 * 7},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.result, Utils_GetPercentageInMultiple(r.value, r.percent, r.step))
        << r.value << " " << r.percent << "% step " << r.step;
  }
  EXPECT_EQ(-4, Utils_Minimum(3, -4, 0));
  EXPECT_EQ(1, Utils_Minimum(1, 1, 2));
}

TEST(Utils, VersionNumbers) {
  struct Row { const char* text; bool ok; int major, minor; } rows[] = {
      {"v1.1", true, 1, 1},
      {"1.12", true, 1, 12},
      {"10.5", true, 10, 5},
      {"V10.25", true, 10, 25},
      {"1.1", true, 1, 1},
      {"v1", false, 0, 0},
      {"v1.", false, 0, 0},  // a leading letter needs more than 3 characters
      {"12", false, 0, 0},
      {"", false, 0, 0},
      {"123", true, 123, 0},  // the minor number starts on the terminator
      {"99999999999999999999.1", true, INT_MAX, INT_MAX},  // clamped rather than overflowing
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    int major = -7, minor = -7;
    ASSERT_EQ(r.ok, Utils_GetVersionNumbersFromString(r.text, &major, &minor));
    // Outputs are compared only for accepted texts; the zeros in the refused rows are mere fillers
    // and promise nothing about what a failed call leaves behind.
    if (r.ok) {
      EXPECT_EQ(r.major, major);
      EXPECT_EQ(r.minor, minor);
    }
  }
  int major, minor;
  EXPECT_FALSE(Utils_GetVersionNumbersFromString(nullptr, &major, &minor));
  EXPECT_FALSE(Utils_GetVersionNumbersFromString("1.1", nullptr, &minor));
  EXPECT_FALSE(Utils_GetVersionNumbersFromString("1.1", &major, nullptr));
}

TEST(Utils, IntArrayText) {
  const int values[] = {3, 45, 7};
  char text[32];
  ASSERT_TRUE(Utils_FillStringWithIntArray(text, sizeof text, values, 3, 2));
  EXPECT_STREQ("034507", text);
  int back[3] = {};
  // The width is not stored in the text, so reading needs the same width as writing.
  EXPECT_EQ(3, Utils_FillArrayWithIntString(text, back, 3, 2));
  EXPECT_EQ(3, back[0]);
  EXPECT_EQ(45, back[1]);
  EXPECT_EQ(7, back[2]);

  const int wide[] = {123, 4, -5};
  // The width is a minimum, so 123 keeps its three digits. Such a text no longer reads back: in
  // fields of two, "12304-5" would give 12, 30 and 4. Values must fit the field width for a round
  // trip.
  ASSERT_TRUE(Utils_FillStringWithIntArray(text, sizeof text, wide, 3, 2));
  EXPECT_STREQ("12304-5", text);  // a value wider than the field takes more characters
  ASSERT_TRUE(Utils_FillStringWithIntArray(text, sizeof text, wide, 3, 1));
  EXPECT_STREQ("1234-5", text);

  // Only whole fields are written when the room runs out.
  EXPECT_FALSE(Utils_FillStringWithIntArray(text, 6, values, 3, 2));
  EXPECT_STREQ("0345", text);
  // An array without elements is a success and gives an empty text.
  EXPECT_TRUE(Utils_FillStringWithIntArray(text, sizeof text, values, 0, 2));
  EXPECT_STREQ("", text);
  EXPECT_FALSE(Utils_FillStringWithIntArray(nullptr, 8, values, 3, 2));
}

TEST(Utils, IntArrayTextReadsNoFurtherThanTheText) {
  struct Row {
    const char* text;
    int width;
    int read;
    int values[4];  // what the array holds afterwards (it starts as -1s)
  } rows[] = {
      {"01020304", 2, 4, {1, 2, 3, 4}},
      {"010203040506", 2, 4, {1, 2, 3, 4}},  // extra text is left alone
      {"0102", 2, 2, {1, 2, -1, -1}},         // a short text stops at its end
      {"01020", 2, 3, {1, 2, 0, -1}},         // a cut field is read as far as it goes
      {"", 2, 0, {-1, -1, -1, -1}},
      {"1x 2-3", 2, 3, {1, 2, -3, -1}},       // each field up to its first non-digit
      {"1234", 1, 4, {1, 2, 3, 4}},
      {"0102", 0, 0, {-1, -1, -1, -1}},       // no such field width
      {"0102", 32, 0, {-1, -1, -1, -1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text) + " width " + std::to_string(r.width));
    // The array starts as -1 so that elements beyond the returned count can be seen to stay
    // untouched; a short text does not clear the rest.
    int values[4] = {-1, -1, -1, -1};
    EXPECT_EQ(r.read, Utils_FillArrayWithIntString(r.text, values, 4, r.width));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.values[i], values[i]) << i;
  }
  int values[2] = {5, 5};
  EXPECT_EQ(0, Utils_FillArrayWithIntString(nullptr, values, 2, 2));
  // A 31-digit field does not overflow the conversion.
  EXPECT_EQ(1, Utils_FillArrayWithIntString(std::string(31, '9').c_str(), values, 1, 31));
  // The field width of 31 is the largest one accepted here, as 32 reads nothing. Its value is
  // clamped to INT_MAX.
  EXPECT_EQ(INT_MAX, values[0]);
}

TEST(Utils, BoolArrayText) {
  const bool flags[] = {true, false, true, true};
  char text[8];
  ASSERT_TRUE(Utils_FillStringWithBoolArray(text, sizeof text, flags, 4));
  EXPECT_STREQ("1011", text);
  // Four flags need room for five characters. Unlike the int form, which keeps the whole fields
  // that fit, this one leaves an empty text.
  EXPECT_FALSE(Utils_FillStringWithBoolArray(text, 4, flags, 4));
  EXPECT_STREQ("", text);

  bool back[4] = {false, false, false, false};
  EXPECT_EQ(3, Utils_FillArrayWithBoolString("1x0", back, 3));
  EXPECT_TRUE(back[0]);
  EXPECT_TRUE(back[1]);  // every character but "0" is true
  EXPECT_FALSE(back[2]);
  bool shortRead[4] = {false, false, false, false};
  EXPECT_EQ(2, Utils_FillArrayWithBoolString("11", shortRead, 4));  // stops at the end
  EXPECT_FALSE(shortRead[2]);
  EXPECT_EQ(0, Utils_FillArrayWithBoolString(nullptr, back, 4));
}

// A text passes with at least six characters, an at sign, a full stop, and neither blank nor
// comma. This is a coarse filter for typing errors, not a check of the address format.
TEST(Utils, Email) {
  struct Row { const char* text; bool valid; } rows[] = {
      {"a@b.co", true},
      {"a@b.c", false},  // 5 characters
      {"ab@cdef", false},  // no full stop
      {"abc.def", false},  // no at sign
      {"a b@c.de", false},
      {"a,b@c.de", false},
      {".@xxxxx", true},  // the order of the two marks is not checked
      {"", false},
  };
  for (const Row& r : rows) EXPECT_EQ(r.valid, Utils_IsValidEmail(r.text)) << r.text;
  EXPECT_FALSE(Utils_IsValidEmail(nullptr));
}

TEST(Utils, LevenshteinDistance) {
  // These strings own the characters that the table rows point to, so they have to outlive the
  // rows.
  const std::string wide(255, 'a'), wider(256, 'a');
  // An empty text gives -1, not the length of the other one, so callers must treat a negative
  // result as no answer and not as a close match. "flaw" becomes "lawn" by dropping the f and
  // adding an n, hence 2.
  struct Row { const char *a, *b; int distance; } rows[] = {
      {"flaw", "lawn", 2},
      {"kitten", "sitting", 3},
      {"same", "same", 0},
      {"a", "b", 1},
      {"abc", "", -1},
      {"", "abc", -1},
      {nullptr, "abc", -1},
      {"abc", nullptr, -1},
      {wide.c_str(), wide.c_str(), 0},    // 256 × 256 cells: the largest table
      {wider.c_str(), wide.c_str(), -1},  // one row more
  };
  for (const Row& r : rows) {
    // The null rows need the guard in the message, because building a std::string from a null
    // pointer is undefined. Eight characters are enough to name a row without printing 256 of
    // them.
    EXPECT_EQ(r.distance, Utils_LevenshteinDistance(r.a, r.b))
        << (r.a ? std::string(r.a).substr(0, 8) : "(null)") << " / "
        << (r.b ? std::string(r.b).substr(0, 8) : "(null)");
  }
}

TEST(Utils, AlphabetizeAndReverse) {
  char out[16];
  ASSERT_TRUE(Utils_AlphabetizeString("banana", out, sizeof out));
  EXPECT_STREQ("aaabnn", out);
  // The literal is split because a hexadecimal escape takes as many digits as follow, and the
  // letter a would become part of it.
  ASSERT_TRUE(Utils_AlphabetizeString("b\xE9" "a", out, sizeof out));
  EXPECT_STREQ("\xE9" "ab", out);  // signed order: bytes from 128 up come first
  EXPECT_FALSE(Utils_AlphabetizeString("", out, sizeof out));
  EXPECT_FALSE(Utils_AlphabetizeString(nullptr, out, sizeof out));
  EXPECT_FALSE(Utils_AlphabetizeString("banana", out, 6));

  struct Row { const char *text, *reversed; } rows[] = {{"", ""}, {"a", "a"}, {"ab", "ba"}, {"abc", "cba"}};
  for (const Row& r : rows) {
    char buf[8];
    // strrev works in place and returns its argument, so the literal is copied into a writable
    // buffer first. The rows cover even and odd lengths, where the middle character stays put.
    std::strcpy(buf, r.text);
    EXPECT_STREQ(r.reversed, strrev(buf));
  }
  EXPECT_EQ(nullptr, strrev(nullptr));
}

TEST(Utils, GuidForm) {
  // Eleven upper-case hexadecimal fields without leading zeros: 32, 16, 16 bits, then 8 bytes.
  const std::regex plain("^([0-9A-F]{1,8})-([0-9A-F]{1,4})-([0-9A-F]{1,4})-([0-9A-F]{1,2})(-[0-9A-F]{1,2}){7}$");
  char a[64], b[64];
  ASSERT_TRUE(Utils_CreateGuid(a, sizeof a, true));
  ASSERT_TRUE(Utils_CreateGuid(b, sizeof b, true));
  EXPECT_STRNE(a, b);
  // The match keeps pointers into the buffer a, so a must not change until the field checks are
  // done; the next identifier overwrites it. The version is read from bits 4 to 7 of the third
  // field because byte 6 is the low byte there.
  std::cmatch m;
  ASSERT_TRUE(std::regex_match(a, m, plain)) << a;
  // A field of value zero is written as a single "0", the one case where a leading zero is
  // allowed.
  for (const std::string& part : {m[1].str(), m[2].str(), m[3].str()})
    EXPECT_TRUE(part == "0" || part[0] != '0') << a;
  // A random identifier: version 4 in the high nibble of byte 6, variant bits 10 in byte 8.
  EXPECT_EQ(4u, (std::stoul(m[3].str(), nullptr, 16) >> 4) & 0xF) << a;
  EXPECT_EQ(2u, std::stoul(m[4].str(), nullptr, 16) >> 6) << a;

  ASSERT_TRUE(Utils_CreateGuid(a, sizeof a, false));
  EXPECT_EQ('{', a[0]);
  EXPECT_EQ('}', a[std::strlen(a) - 1]);
  // The braces are stripped so that the same pattern serves both forms.
  EXPECT_TRUE(std::regex_match(std::string(a + 1, std::strlen(a) - 2), plain)) << a;

  // Eleven fields and ten hyphens take at least 21 characters, so no identifier can fit here,
  // whatever its random value.
  char small[8] = "xxxxxxx";
  EXPECT_FALSE(Utils_CreateGuid(small, sizeof small, true));
  EXPECT_STREQ("", small);
  EXPECT_FALSE(Utils_CreateGuid(nullptr, 64, true));
}

TEST(Utils, AppSupportFolderAndFiles) {
  TempFolder tmp;
  const char* old = std::getenv("XDG_DATA_HOME");
  // The text is copied because setenv may invalidate the pointer that getenv returned. After that,
  // old is used only to tell an unset variable from an empty one.
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", (tmp / "share").c_str(), 1);
  char out[512];
  // The results are kept in variables and checked after the environment is restored. An ASSERT at
  // this point could leave the test with XDG_DATA_HOME still pointing into the temporary folder.
  const bool made = Utils_GetFolderPath(out, sizeof out, kUtilsFolderAppData, false);
  char tiny[4];
  const bool madeTiny = Utils_GetFolderPath(tiny, sizeof tiny, kUtilsFolderAppData, true);
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  ASSERT_TRUE(made);
  EXPECT_EQ(tmp / "share", out);
  EXPECT_TRUE(std::filesystem::is_directory(out));
  EXPECT_FALSE(madeTiny);
  EXPECT_FALSE(Utils_GetFolderPath(out, sizeof out, 26, true));  // only the one folder id
  EXPECT_FALSE(Utils_GetFolderPath(nullptr, 512, kUtilsFolderAppData, true));

  tmp.Put("there.dat", "x");
  EXPECT_TRUE(Utils_ExistFile((tmp / "there.dat").c_str()));
  EXPECT_FALSE(Utils_ExistFile((tmp / "missing.dat").c_str()));
  EXPECT_FALSE(Utils_ExistFile(nullptr));
}

TEST(Utils, LogTraceWritesOnlyWhenLoggingIsOn) {
  TempFolder tmp;
  // The log is one global object, so the test insists on finding it closed before it opens a file
  // of its own.
  ASSERT_FALSE(g_Log.IsOpen());
  ASSERT_TRUE(g_Log.Init((tmp / "trace.log").c_str(), false, false));
  const bool saved = g_bUseAppLog;
  g_bUseAppLog = false;
  Utils_LogTrace("hidden %d\n", 1);
  g_bUseAppLog = true;
  Utils_LogTrace("shown %d", 2);
  Utils_LogTrace("%s", std::string(600, 'z').c_str());  // cut to 511 characters
  g_bUseAppLog = saved;
  // The log is ended before its file is read back.
  g_Log.Term();
  // The two texts stand directly side by side: with these Init arguments neither a prefix nor a
  // line end is added, so callers supply their own "\n". The hidden line leaves no trace.
  EXPECT_EQ("shown 2" + std::string(511, 'z'), tmp.Read("trace.log"));
}

TEST(Utils, GameState) {
  // In both calls the index is the second argument less one.
  EXPECT_EQ(0, Utils_GetScoresIndexForMode(1, 1));
  EXPECT_EQ(5, Utils_GetScoresIndexForMode(0, 6));
  // Demo play is the reverse of this global flag, which other code shares, so the old value is put
  // back at the end.
  const bool saved = g_bGameActive;
  g_bGameActive = true;
  EXPECT_FALSE(Utils_IsDemoPlay());
  g_bGameActive = false;
  EXPECT_TRUE(Utils_IsDemoPlay());
  g_bGameActive = saved;
}
