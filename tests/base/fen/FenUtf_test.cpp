// UTF conversions: round trips, full destinations, and damaged input in both modes.
#include "base/fen/FenUtf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using U16 = std::u16string;
using U32 = std::u32string;

// Sources and destinations are vectors of exactly the needed size, so that any read or
// write past them shows under the address sanitizer.
template <typename T, typename S>
std::vector<T> Terminated(const S& s) {
  std::vector<T> v(s.begin(), s.end());
  v.push_back(0);
  return v;
}

struct Out8 {
  bool ok;
  std::string text;
};
struct Out16 {
  bool ok;
  U16 text;
};
struct Out32 {
  bool ok;
  U32 text;
};

// Runs a conversion into a destination of `count` units filled with junk first, checks
// that every unit past the result is zero, and returns the result up to its terminator.
template <typename D, typename Src, typename Fn>
std::pair<bool, std::vector<D>> Run(Fn fn, const Src& src, int count, int flags) {
  std::vector<D> dst(static_cast<size_t>(count), static_cast<D>(0x5A));
  const bool ok = fn(src.data(), dst.data(), count, flags);
  std::vector<D> text;
  size_t i = 0;
  while (i < dst.size() && dst[i] != 0) text.push_back(dst[i++]);
  for (; i < dst.size(); ++i) EXPECT_EQ(dst[i], 0) << "unit " << i << " not cleared";
  EXPECT_EQ(dst.back(), 0);
  return {ok, text};
}

Out16 From8To16(const std::string& s, int count, int flags) {
  auto [ok, t] = Run<uint16_t>(FenConvertUTF8ToUTF16, Terminated<char>(s), count, flags);
  return {ok, U16(t.begin(), t.end())};
}
Out32 From8To32(const std::string& s, int count, int flags) {
  auto [ok, t] = Run<uint32_t>(FenConvertUTF8ToUTF32, Terminated<char>(s), count, flags);
  return {ok, U32(t.begin(), t.end())};
}
Out8 From16To8(const U16& s, int count, int flags) {
  auto [ok, t] = Run<char>(FenConvertUTF16ToUTF8, Terminated<uint16_t>(s), count, flags);
  return {ok, std::string(t.begin(), t.end())};
}
Out32 From16To32(const U16& s, int count, int flags) {
  auto [ok, t] = Run<uint32_t>(FenConvertUTF16ToUTF32, Terminated<uint16_t>(s), count, flags);
  return {ok, U32(t.begin(), t.end())};
}
Out8 From32To8(const U32& s, int count, int flags) {
  auto [ok, t] = Run<char>(FenConvertUTF32ToUTF8, Terminated<uint32_t>(s), count, flags);
  return {ok, std::string(t.begin(), t.end())};
}
Out16 From32To16(const U32& s, int count, int flags) {
  auto [ok, t] = Run<uint16_t>(FenConvertUTF32ToUTF16, Terminated<uint32_t>(s), count, flags);
  return {ok, U16(t.begin(), t.end())};
}

const int kModes[] = {FEN_UTF_STRICT, FEN_UTF_LENIENT};

}  // namespace

TEST(FenUtf, WellFormedTextsConvertBetweenAllForms) {
  struct Case {
    std::string utf8;
    U16 utf16;
    U32 utf32;
  } cases[] = {
      {"", u"", U""},
      {"Name", u"Name", U"Name"},
      {"caf\xC3\xA9", u"caf\u00E9", U"caf\u00E9"},
      {"\xE2\x82\xAC" "5", u"\u20AC" "5", U"\u20AC" "5"},
      {"\xEF\xBF\xBF", u"\uFFFF", U"\uFFFF"},
      {"\xF0\x9D\x84\x9E!", u"\U0001D11E!", U"\U0001D11E!"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF", U"\U0010FFFF"},
      {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80", u"\u0080\u07FF\u0800\uD7FF\uE000\U00010000",
       U"\u0080\u07FF\u0800\uD7FF\uE000\U00010000"},
  };
  for (int mode : kModes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.utf8 + " mode " + std::to_string(mode));
      // Exactly the room needed, terminator included.
      const int n8 = static_cast<int>(c.utf8.size()) + 1;
      const int n16 = static_cast<int>(c.utf16.size()) + 1;
      const int n32 = static_cast<int>(c.utf32.size()) + 1;
      const auto a = From8To16(c.utf8, n16, mode);
      EXPECT_TRUE(a.ok);
      EXPECT_EQ(a.text, c.utf16);
      const auto b = From8To32(c.utf8, n32, mode);
      EXPECT_TRUE(b.ok);
      EXPECT_EQ(b.text, c.utf32);
      const auto d = From16To8(c.utf16, n8, mode);
      EXPECT_TRUE(d.ok);
      EXPECT_EQ(d.text, c.utf8);
      const auto e = From16To32(c.utf16, n32, mode);
      EXPECT_TRUE(e.ok);
      EXPECT_EQ(e.text, c.utf32);
      const auto f = From32To8(c.utf32, n8, mode);
      EXPECT_TRUE(f.ok);
      EXPECT_EQ(f.text, c.utf8);
      const auto g = From32To16(c.utf32, n16, mode);
      EXPECT_TRUE(g.ok);
      EXPECT_EQ(g.text, c.utf16);
    }
  }
}

TEST(FenUtf, FullDestinationStopsBeforeTheCharacterThatDoesNotFit) {
  // Room for the terminator only.
  EXPECT_FALSE(From8To16("a", 1, FEN_UTF_LENIENT).ok);
  EXPECT_TRUE(From8To16("", 1, FEN_UTF_STRICT).ok);
  EXPECT_FALSE(From32To8(U"a", 1, FEN_UTF_STRICT).ok);

  struct Case {
    int count;
    bool ok;
    std::string want;
  } to8[] = {
      {2, false, "a"},               // the two bytes of é need room for two
      {3, false, "a"},
      {4, false, "a\xC3\xA9"},
      {7, false, "a\xC3\xA9"},       // the four bytes of U+1D11E
      {8, true, "a\xC3\xA9\xF0\x9D\x84\x9E"},
  };
  for (const auto& c : to8) {
    const auto r = From32To8(U"a\u00E9\U0001D11E", c.count, FEN_UTF_STRICT);
    EXPECT_EQ(r.ok, c.ok) << c.count;
    EXPECT_EQ(r.text, c.want) << c.count;
    const auto r16 = From16To8(u"a\u00E9\U0001D11E", c.count, FEN_UTF_LENIENT);
    EXPECT_EQ(r16.ok, c.ok) << c.count;
    EXPECT_EQ(r16.text, c.want) << c.count;
  }
  // A surrogate pair is never split.
  const auto pair = From8To16("x\xF0\x9D\x84\x9E", 3, FEN_UTF_STRICT);
  EXPECT_FALSE(pair.ok);
  EXPECT_EQ(pair.text, u"x");
  EXPECT_FALSE(From32To16(U"\U0001D11E", 2, FEN_UTF_STRICT).ok);
  EXPECT_TRUE(From32To16(U"\U0001D11E", 3, FEN_UTF_STRICT).ok);
}

TEST(FenUtf, DamagedUtf8) {
  const U32 R = U"\uFFFD";
  struct Case {
    const char* name;
    std::string in;
    bool strictOk;
    U32 strictOut;
    bool lenientOk;
    U32 lenientOut;
  } cases[] = {
      // A text that ends inside a sequence fails in both modes.
      {"truncated 2", "a\xC3", false, U"a", false, U"a"},
      {"truncated 3", "a\xE2\x82", false, U"a", false, U"a"},
      {"truncated 4", "\xF0\x9D\x84", false, U"", false, U""},
      // Ill-formed sequences stop a strict conversion and become U+FFFD otherwise.
      {"bad continuation", "\xC3" "A", false, U"", true, R + U"A"},
      {"cut 3-byte", "\xE2\x82" "A", false, U"", true, R + U"A"},
      {"lone continuation", "a\x80" "b", false, U"a", true, U"a" + R + U"b"},
      {"overlong", "\xC0\xAF", false, U"", true, R + R},
      {"overlong 3", "\xE0\x80\xAF", false, U"", true, R + R + R},
      {"encoded surrogate", "\xED\xA0\x80", false, U"", true, R + R + R},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, U"", true, R + R + R + R},
      {"invalid lead", "\xFF\xFE", false, U"", true, R + R},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", false, U"", true, R + R + R + R + R},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = From8To32(c.in, 16, FEN_UTF_STRICT);
    EXPECT_EQ(s.ok, c.strictOk);
    EXPECT_EQ(s.text, c.strictOut);
    const auto l = From8To32(c.in, 16, FEN_UTF_LENIENT);
    EXPECT_EQ(l.ok, c.lenientOk);
    EXPECT_EQ(l.text, c.lenientOut);
    // The same through UTF-16.
    const auto l16 = From8To16(c.in, 16, FEN_UTF_LENIENT);
    EXPECT_EQ(l16.ok, c.lenientOk);
  }
}

TEST(FenUtf, LoneSurrogates) {
  const U16 hi = u"\xD834";
  const U16 lo = u"\xDD1E";
  // A high half as the last unit is an incomplete character: the name entry waits for
  // the low half, so both modes answer false.
  for (int mode : kModes) {
    const auto r = From16To32(u"ab" + hi, 8, mode);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, U"ab");
    EXPECT_FALSE(From16To8(hi, 8, mode).ok);
  }
  struct Case {
    U16 in;
    U32 lenientOut;
  } cases[] = {
      {hi + u"A", U"\uFFFDA"},
      {lo, U"\uFFFD"},
      {u"A" + lo + hi + lo, U"A\uFFFD\U0001D11E"},
      {hi + hi + lo, U"\uFFFD\U0001D11E"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(From16To32(c.in, 8, FEN_UTF_STRICT).ok);
    const auto l = From16To32(c.in, 8, FEN_UTF_LENIENT);
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.text, c.lenientOut);
  }
  // Surrogate values and values beyond U+10FFFF in UTF-32.
  for (const U32& bad : {U32(1, 0xD800), U32(1, 0xDFFF), U32(1, 0x110000), U32(1, 0xFFFFFFFF)}) {
    const auto s8 = From32To8(U"x" + bad, 8, FEN_UTF_STRICT);
    EXPECT_FALSE(s8.ok);
    EXPECT_EQ(s8.text, "x");
    const auto l8 = From32To8(U"x" + bad, 8, FEN_UTF_LENIENT);
    EXPECT_TRUE(l8.ok);
    EXPECT_EQ(l8.text, "x\xEF\xBF\xBD");
    const auto l16 = From32To16(bad + U"y", 8, FEN_UTF_LENIENT);
    EXPECT_TRUE(l16.ok);
    EXPECT_EQ(l16.text, u"\uFFFDy");
  }
}

TEST(FenUtf, BadArguments) {
  uint16_t d16[4] = {7, 7, 7, 7};
  EXPECT_FALSE(FenConvertUTF8ToUTF16(nullptr, d16, 4, FEN_UTF_STRICT));
  EXPECT_FALSE(FenConvertUTF8ToUTF16("a", nullptr, 4, FEN_UTF_STRICT));
  EXPECT_FALSE(FenConvertUTF8ToUTF16("a", d16, 0, FEN_UTF_STRICT));
  EXPECT_FALSE(FenConvertUTF8ToUTF16("a", d16, -3, FEN_UTF_STRICT));
  EXPECT_EQ(d16[0], 7);  // nothing written without room
}
