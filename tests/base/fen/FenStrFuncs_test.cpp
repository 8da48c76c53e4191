// Blank-trimmed copy and comparison, the word parser and the wildcard match.
#include "base/fen/FenStrFuncs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The length is only an upper bound: reading ends at the terminator or after srcLength bytes,
// whichever comes first. A negative length or a null source gives an empty text.
TEST(FenStrFuncs, TrimmedCopy) {
  struct Case {
    const char* src;
    int srcLength;
    int dstSize;
    const char* want;
  } cases[] = {
      {"  Name\t", 7, 32, "Name"},
      {"  Name\t", 4, 32, "Na"},  // only the first srcLength bytes count
      {"  Name\t", 7, 3, "Na"},   // cut to dstSize-1
      {" \t\r\n ", 5, 32, ""},
      {"", 0, 32, ""},
      {"ab", 50, 32, "ab"},       // stops at the terminator, not at srcLength
      {"ab", -1, 32, ""},
      {nullptr, 5, 32, ""},
      {" caf\xC3\xA9 ", 8, 32, "caf\xC3\xA9"},  // UTF-8 bytes are text, not blanks
      {"\xC3\xA9t\xC3\xA9", 6, 32, "\xC3\xA9t\xC3\xA9"},
  };
  for (const auto& c : cases) {
    char dst[32];
    // The fill leaves no terminator in the buffer, so a row that expects an empty text passes only
    // if the function writes the zero byte itself.
    std::memset(dst, 'x', sizeof dst);
    FenCopyStringIgnoreLeadingAndTrailingBlanks(c.src, c.srcLength, dst, c.dstSize);
    EXPECT_STREQ(dst, c.want) << (c.src ? c.src : "(null)") << " length " << c.srcLength;
  }
  char one[1] = {'x'};
  // Size 1 has room for the terminator alone; size 0 below has not even that, so the byte must
  // stay as it was.
  FenCopyStringIgnoreLeadingAndTrailingBlanks("abc", 3, one, 1);
  EXPECT_EQ(one[0], 0);
  char untouched[2] = {'x', 'y'};
  FenCopyStringIgnoreLeadingAndTrailingBlanks("abc", 3, untouched, 0);
  EXPECT_EQ(untouched[0], 'x');
  FenCopyStringIgnoreLeadingAndTrailingBlanks("abc", 3, nullptr, 5);
}

TEST(FenStrFuncs, TrimmedCompare) {
  // Only the sign of the comparison is checked, so a result such as 32 is reduced to 1 - 0 = 1.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  // The bracket row tells lowering from raising: '[' is 91, below 'a' at 97 but above 'A' at 65,
  // so only lowering gives -1. The accented letter against an empty text must come out greater,
  // though 0xC3 read as a signed char would be negative.
  struct Case {
    const char* a;
    const char* b;
    bool ignoreCase;
    int want;  // sign of the result
  } cases[] = {
      {"  Name\t", "name", true, 0},
      {"  Name\t", "name", false, -1},
      {"name", "name  ", false, 0},
      {"na me", "name", false, -1},  // inner blanks count
      {"", "   ", false, 0},
      {"abc", "abd", true, -1},
      {"ABD", "abc", true, 1},
      {"ab", "abc", false, -1},
      {"[", "a", true, -1},  // ignoring case lowers letters, as strcasecmp does
      // A null text is no longer equal to everything.
      {nullptr, "name", true, -1},
      {"name", nullptr, true, 1},
      {nullptr, "", false, -1},
      {nullptr, nullptr, false, 0},
      // Bytes of UTF-8 characters are not blanks, so an accented ending is kept.
      {"caf\xC3\xA9", "caf", true, 1},
      {"caf\xC3\xA9", "caf\xC3\xA9 ", true, 0},
      {"\xC3\xA9", "", false, 1},
      {"caf\xC3\xA9", "CAF\xC3\xA9", true, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sign(FenCompareStringIgnoreLeadingAndTrailingBlanks(c.a, c.b, c.ignoreCase)), c.want)
        << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)") << " ignoreCase " << c.ignoreCase;

  // Texts longer than any fixed work buffer compare whole.
  const std::string longA = "  " + std::string(5000, 'q') + "a ";
  const std::string longB = std::string(5000, 'Q').append("B");
  // Ignoring case, the first 5000 letters tie and 'a' against 'b' decides. With case, 'q' (113)
  // against 'Q' (81) decides at the first letter, so the sign flips.
  EXPECT_LT(FenCompareStringIgnoreLeadingAndTrailingBlanks(longA.c_str(), longB.c_str(), true), 0);
  EXPECT_GT(FenCompareStringIgnoreLeadingAndTrailingBlanks(longA.c_str(), longB.c_str(), false), 0);
}

TEST(FenStrFuncs, ParseWord) {
  const char* text = "  alpha\tbe ta\xC3\xA9x";
  int pos = 0;
  char out[16];
  // The two bytes of the accented letter belong to no word: they end "ta" and yield one empty word
  // before "x". The parser still returns true for it, so an empty word does not mean the end of
  // the text.
  const char* want[] = {"alpha", "be", "ta", "", "x"};
  for (const char* w : want) {
    ASSERT_TRUE(FenParseWord(text, pos, out, sizeof out)) << w;
    EXPECT_STREQ(out, w);
  }
  // At the end pos stays on the terminator, however often the parser is asked again.
  const int end = static_cast<int>(std::strlen(text));
  EXPECT_EQ(pos, end);
  EXPECT_FALSE(FenParseWord(text, pos, out, sizeof out));
  EXPECT_FALSE(FenParseWord(text, pos, out, sizeof out));
  EXPECT_EQ(pos, end);

  // A word longer than the buffer is cut; the rest is the next word.
  pos = 0;
  char small[4];
  ASSERT_TRUE(FenParseWord("abcdef", pos, small, sizeof small));
  // Four bytes hold three letters and the terminator. The next call goes on from 'd', so nothing
  // is lost at the cut.
  EXPECT_STREQ(small, "abc");
  ASSERT_TRUE(FenParseWord("abcdef", pos, small, sizeof small));
  EXPECT_STREQ(small, "def");

  pos = 0;
  EXPECT_FALSE(FenParseWord(nullptr, pos, out, sizeof out));
  EXPECT_FALSE(FenParseWord("a", pos, nullptr, 4));
  EXPECT_FALSE(FenParseWord("a", pos, out, 1));
  pos = -1;
  EXPECT_FALSE(FenParseWord("a", pos, out, sizeof out));
  pos = 0;
  EXPECT_FALSE(FenParseWord(" \t\r\n", pos, out, sizeof out));
}

TEST(FenStrFuncs, ParseNumbersBoolsAndColours) {
  // Text after the digits is ignored, no digits give 0, and values beyond int stop at its limits.
  // The lowest int is written as a difference because 2147483648 does not fit an int.
  struct IntCase {
    const char* text;
    int want;
  } ints[] = {{" 42 ", 42}, {"-17", -17}, {"12abc", 12}, {"abc", 0}, {"", 0},
              {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (const auto& c : ints) {
    int pos = 0;
    EXPECT_EQ(FenParseInt(c.text, pos), c.want) << c.text;
  }
  int pos = 0;
  EXPECT_EQ(FenParseInt(nullptr, pos), 0);

  struct ByteCase {
    const char* text;
    int want;
  } bytes[] = {{"300", 255}, {"-5", 0}, {"128", 128}};
  for (const auto& c : bytes) {
    pos = 0;
    EXPECT_EQ(FenParseUnsignedChar(c.text, pos), c.want) << c.text;
  }

  struct BoolCase {
    const char* text;
    bool want;
  } bools[] = {{"true", true}, {" TRUE", true}, {"True1", true} /* cut to four */, {"false", false},
               {"yes", false}, {"1", false}, {"", false}};
  for (const auto& c : bools) {
    pos = 0;
    EXPECT_EQ(FenParseBool(c.text, pos), c.want) << c.text;
  }

  // Red sits in the low byte, then green, then blue: 255 + 128 * 256 = 33023. Channels keep their
  // low eight bits instead of stopping at 255 as the byte parser does, so 300 becomes 300 - 256 =
  // 44 and -1 becomes 255. Missing channels count as 0.
  struct RgbCase {
    const char* text;
    DWORD want;
  } rgbs[] = {{" 255 128 0", 33023}, {"300 0 0", 44}, {"0 0 1", 65536}, {"-1 0 0", 255}, {"7", 7}};
  for (const auto& c : rgbs) {
    pos = 0;
    EXPECT_EQ(FenParseRGB(c.text, pos), c.want) << c.text;
  }

  // Successive numbers from one text.
  pos = 0;
  const char* list = "1 2\t3";
  EXPECT_EQ(FenParseInt(list, pos) + 10 * FenParseInt(list, pos) + 100 * FenParseInt(list, pos), 321);
  EXPECT_EQ(FenParseInt(list, pos), 0);
}

// The pattern must cover the whole text. "*aab" against "aaab" needs a retry: with the star empty,
// the third letter fails against 'b', so the star has to take one 'a' and matching starts again
// from the second letter.
TEST(FenStrFuncs, WildCompare) {
  struct Case {
    const char* pattern;
    const char* text;
    bool want;
  } cases[] = {
      {"*.fif", "game.fif", true},
      {"g?me*", "game", true},
      {"*a", "", false},
      {"**", "", true},
      {"", "", true},
      {"", "a", false},
      {"a*b", "ab", true},
      {"A*", "abc", false},  // case matters
      {"*.FIF", "LANGUAGE.FIF", true},
      {"*.FIF", "LANGUAGE.FIFX", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"*ab", "aab", true},
      {"*aab", "aaab", true},
      {"?", "", false},
      {"?", "x", true},
      {"??", "x", false},
      {"x*", "x", true},
      {"*x*", "abc", false},
      {"*?*", "a", true},
      {"a?c", "abc", true},
      {"abc", "ab", false},
      {"ab", "abc", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Fen_WildCompare(c.pattern, c.text), c.want) << c.pattern << " vs " << c.text;
  EXPECT_FALSE(Fen_WildCompare(nullptr, "a"));
  EXPECT_FALSE(Fen_WildCompare("*", nullptr));
}
