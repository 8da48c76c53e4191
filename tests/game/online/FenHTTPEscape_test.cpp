// Form-value escaping: both pairs byte for byte, their rooms, and what decoding leaves alone.
#include "game/online/FenHTTPEscape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Fn = bool (*)(const char*, char*, int);

std::string Apply(Fn f, const std::string& in, int room, bool* ok) {
  std::string out(static_cast<size_t>(room) + 8, '\x7f');
  *ok = f(in.c_str(), out.data(), room);
  return *ok ? std::string(out.c_str()) : std::string();
}

TEST(HTTPEscape, EncodesAsTheTable) {
  const struct {
    std::string in, fen, old;
  } rows[] = {
      {"a=b&c", "a\\075b\\046c", "a\\075b\\046c"},
      {"x[0]", "x\\1330\\135", "x\\1330\\135"},
      {"back\\slash", "back\\\\slash", "back\\\\slash"},
      {"\xe9", "\\351", "\xe9"},
      {"\x7f\xff\x80", "\\177\\377\\200", "\x7f\xff\x80"},
      {"tab\tnl\n~", "tab\tnl\n~", "tab\tnl\n~"},  // control characters pass
      {"", "", ""},
  };
  for (const auto& r : rows) {
    bool ok = false;
    EXPECT_EQ(r.fen, Apply(FenEncodeSpecialHTTPChars, r.in, 64, &ok)) << r.in;
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.old, Apply(encodeSpecialHTTPChars, r.in, 64, &ok)) << r.in;
    EXPECT_TRUE(ok);
    bool back = false;
    EXPECT_EQ(r.in, Apply(FenDecodeSpecialHTTPChars, r.fen, 64, &back));
    EXPECT_TRUE(back);
  }
}

TEST(HTTPEscape, DecodesAsTheTable) {
  const struct {
    std::string in, fen, old;
  } rows[] = {
      {"a\\075b\\046c", "a=b&c", "a=b&c"},
      {"\\351", "\xe9", "\\351"},  // the older pair stops at 127
      {"\\177", "\x7f", "\x7f"},
      {"\\000", "\\000", "\\000"},  // zero is never made
      {"\\400", "\\400", "\\400"},  // past a byte
      {"end\\", "end\\", "end\\"},
      {"\\07", "\\07", "\\07"},  // fewer than three digits
      {"\\0758", "=8", "=8"},
      {"\\\\075", "\\075", "\\075"},  // a doubled backslash is taken first
      {"\\x41", "\\x41", "\\x41"},
  };
  for (const auto& r : rows) {
    bool ok = false;
    EXPECT_EQ(r.fen, Apply(FenDecodeSpecialHTTPChars, r.in, 64, &ok)) << r.in;
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.old, Apply(decodeSpecialHTTPChars, r.in, 64, &ok)) << r.in;
    EXPECT_TRUE(ok);
  }
}

TEST(HTTPEscape, Room) {
  const struct {
    Fn f;
    const char* in;
    int fits;  // the smallest room that takes it
  } rows[] = {
      {FenEncodeSpecialHTTPChars, "abc", 4},
      // An escape wants four free places even when it is the last thing written.
      {FenEncodeSpecialHTTPChars, "ab=", 7},
      {FenEncodeSpecialHTTPChars, "\\", 4},
      {encodeSpecialHTTPChars, "a\xe9", 3},
      {FenDecodeSpecialHTTPChars, "a\\075", 3},
      {decodeSpecialHTTPChars, "\\351", 5},
  };
  for (const auto& r : rows) {
    bool ok = false;
    Apply(r.f, r.in, r.fits, &ok);
    EXPECT_TRUE(ok) << r.in;
    Apply(r.f, r.in, r.fits - 1, &ok);
    EXPECT_FALSE(ok) << r.in;
  }
  // Every byte escaped still fits four times the length and one.
  std::string worst;
  for (int c = 1; c < 256; ++c) worst += static_cast<char>(c);
  bool ok = false;
  Apply(FenEncodeSpecialHTTPChars, worst, static_cast<int>(4 * worst.size() + 1), &ok);
  EXPECT_TRUE(ok);
}

TEST(HTTPEscape, AllocatingForms) {
  std::unique_ptr<char[]> enc(FenEncodeSpecialHTTPChars("a=\xe9"));
  ASSERT_TRUE(enc);
  EXPECT_STREQ("a\\075\\351", enc.get());
  std::unique_ptr<char[]> dec(FenDecodeSpecialHTTPChars(enc.get()));
  ASSERT_TRUE(dec);
  EXPECT_STREQ("a=\xe9", dec.get());
  std::unique_ptr<char[]> oldEnc(encodeSpecialHTTPChars("[\xe9]"));
  EXPECT_STREQ("\\133\xe9\\135", oldEnc.get());
  std::unique_ptr<char[]> oldDec(decodeSpecialHTTPChars("\\133\\351"));
  EXPECT_STREQ("[\\351", oldDec.get());
  EXPECT_EQ(nullptr, FenEncodeSpecialHTTPChars(nullptr));
  EXPECT_EQ(nullptr, decodeSpecialHTTPChars(nullptr));
}

}  // namespace
