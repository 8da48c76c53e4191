// Bounded save-block cursors: byte layout, zero-filled texts, and refusal of short or bad blocks.
#include "base/fen/FenBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// With 24 bytes of room, the number and flag fields take four bytes each and the text takes its
// given width of 6: offsets 0, 4, 8, 12 and 18, ending at 22 with 2 bytes left.
TEST(FenBlock, FieldsAreLittleEndianAndTextsZeroFilled) {
  BYTE buf[24];
  // Filling with 0xAA first makes a byte the writer skips show up in the comparison; a zeroed
  // buffer would hide it.
  std::memset(buf, 0xAA, sizeof buf);
  CFenBlockWriter w(buf, buf + sizeof buf);
  EXPECT_TRUE(w.Dword(0x11223344));
  EXPECT_TRUE(w.Int(-2));
  EXPECT_TRUE(w.Bool(true));
  EXPECT_TRUE(w.Text("abcdefgh", 6));  // cut to 5 characters and its terminator
  EXPECT_TRUE(w.Float(1.0f));
  EXPECT_EQ(w.Pos(), buf + 22);
  EXPECT_EQ(w.Left(), 2u);
  // The flag fills a whole word, 1 0 0 0, and 1.0f is 0x3F800000, so its bytes end in 0x80, 0x3F.
  const BYTE want[22] = {0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0,
                         0,    'a',  'b',  'c',  'd',  'e',  0,    0,    0, 0x80, 0x3F};
  EXPECT_EQ(0, std::memcmp(buf, want, sizeof want));

  BYTE text[8];
  std::memset(text, 0xAA, sizeof text);
  CFenBlockWriter t(text, text + sizeof text);
  EXPECT_TRUE(t.Text("hi", 8));
  const BYTE filled[8] = {'h', 'i', 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(text, filled, 8)) << "no stale bytes after the text";
}

TEST(FenBlock, RoundTripReadsWhatWasWritten) {
  std::vector<BYTE> buf(32);
  CFenBlockWriter w(buf.data(), buf.data() + buf.size());
  w.Dword(0xFFFFFFFFu);
  w.Int(-123456);
  w.Bool(false);
  w.Float(-2.5f);
  w.Text("town", 8);
  // Since a failure sticks, this one check covers the five unchecked writes above.
  ASSERT_TRUE(w.Ok());

  CFenBlockReader r(buf.data(), buf.data() + buf.size());
  DWORD d = 0;
  int i = 0;
  // Starts as the opposite of the stored value, so the read has to store false for the test to
  // pass.
  bool b = true;
  float f = 0;
  char s[8];
  EXPECT_TRUE(r.Dword(d) && r.Int(i) && r.Bool(b) && r.Float(f) && r.Text(s, 8));
  EXPECT_EQ(d, 0xFFFFFFFFu);
  EXPECT_EQ(i, -123456);
  EXPECT_FALSE(b);
  EXPECT_EQ(f, -2.5f);
  EXPECT_STREQ(s, "town");
  EXPECT_EQ(r.Pos(), buf.data() + 24);
}

TEST(FenBlock, AnyNonZeroWordReadsAsTrue) {
  // Little-endian 0x80000000: the low byte is zero and the signed value is negative, so neither a
  // test of the first byte nor a "greater than zero" test would read it as true.
  const BYTE in[4] = {0, 0, 0, 0x80};
  bool b = false;
  CFenBlockReader r(in, in + 4);
  EXPECT_TRUE(r.Bool(b));
  EXPECT_TRUE(b);
}

// Every failure is sticky: a reader or writer that once failed answers null and touches nothing.
TEST(FenBlock, FailuresAreStickyAndTouchNothing) {
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    int lo, hi;
  };
  // The two range cases hold -1 and 11 against 0..10, each followed by a good word. The later read
  // is thus refused because of the earlier failure and not for lack of bytes.
  const Case cases[] = {
      {"short word", {1, 2, 3}, 0, 10},
      {"value below range", {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}, 0, 10},
      {"value above range", {11, 0, 0, 0, 1, 0, 0, 0}, 0, 10},
  };
  for (const Case& c : cases) {
    CFenBlockReader r(c.bytes.data(), c.bytes.data() + c.bytes.size());
    int v = 77, next = 77;
    EXPECT_FALSE(r.IntIn(v, c.lo, c.hi)) << c.what;
    EXPECT_EQ(v, 77) << c.what;
    EXPECT_FALSE(r.Int(next)) << c.what << ": a later field is refused too";
    EXPECT_EQ(next, 77) << c.what;
    EXPECT_EQ(r.Pos(), nullptr) << c.what;
  }

  // The first word takes bytes 0 to 3. The second needs four and finds two, and must not write
  // part of itself. One zero byte would still fit, so its refusal comes from the earlier failure
  // alone.
  BYTE out[6] = {9, 9, 9, 9, 9, 9};
  CFenBlockWriter w(out, out + sizeof out);
  EXPECT_TRUE(w.Dword(0));
  EXPECT_FALSE(w.Dword(1)) << "only two bytes left";
  EXPECT_FALSE(w.Zeros(1)) << "sticky";
  EXPECT_EQ(w.Pos(), nullptr);
  EXPECT_EQ(out[4], 9);
  EXPECT_EQ(out[5], 9);
}

TEST(FenBlock, TextWithoutTerminatorInItsFieldIsRefused) {
  const BYTE unterminated[4] = {'a', 'b', 'c', 'd'};
  char s[4] = {'x', 0, 0, 0};
  CFenBlockReader r(unterminated, unterminated + 4);
  EXPECT_FALSE(r.Text(s, 4));
  EXPECT_STREQ(s, "x");
  EXPECT_EQ(r.Pos(), nullptr);

  // The text itself ends in time, but a field is read at its full width: 4 bytes wanted, 3 there.
  const BYTE shortText[3] = {'a', 0, 0};
  CFenBlockReader r2(shortText, shortText + 3);
  EXPECT_FALSE(r2.Text(s, 4)) << "field runs past the buffer";
}

TEST(FenBlock, NullOrReversedBuffersFailAtOnce) {
  BYTE buf[4] = {};
  EXPECT_EQ(CFenBlockWriter(nullptr, buf).Pos(), nullptr);
  EXPECT_EQ(CFenBlockWriter(buf + 4, buf).Pos(), nullptr);
  EXPECT_EQ(CFenBlockReader(nullptr, buf).Pos(), nullptr);
  DWORD d;
  EXPECT_FALSE(CFenBlockReader(buf + 4, buf).Dword(d));
  // An empty block at the very end is fine.
  EXPECT_EQ(CFenBlockReader(buf + 4, buf + 4).Pos(), buf + 4);
}
