// Clamping and range mapping in every numeric form.
#include "base/fen/FenMath.h"

#include <gtest/gtest.h>

#include <climits>

TEST(FenMath, Clamp) {
  EXPECT_EQ(CFenMath::Clamp(5, 10, 20), 10);
  EXPECT_EQ(CFenMath::Clamp(25, 10, 20), 20);
  EXPECT_EQ(CFenMath::Clamp(15, 10, 20), 15);
  EXPECT_EQ(CFenMath::Clamp(10, 10, 20), 10);
}

TEST(FenMath, ScaleToRangeInt) {
  struct Case {
    int inLo, inHi, outLo, outHi, v, want;
  } cases[] = {
      {0, 10, 0, 100, 5, 50},
      {0, 3, 0, 10, 1, 3},  // truncated
      {0, 3, 0, 10, 2, 6},
      {0, 10, 100, 0, 3, 70},
      {0, 3, 10, 0, 1, 7},  // truncated toward the output low
      {0, 10, 0, 100, -5, 0},
      {0, 10, 0, 100, 15, 100},
      {0, 10, 0, 100, 0, 0},
      {0, 10, 0, 100, 10, 100},
      {-10, 10, -100, 100, 0, 0},
      {100, 200, -50, 50, 150, 0},
      // A falling input range only ever maps onto its ends.
      {10, 0, 0, 100, 5, 0},
      {10, 0, 0, 100, 10, 0},
      {10, 0, 0, 100, 11, 100},
      // Wide ranges whose product does not fit 32 bits.
      {0, 1000000, 0, 1000000, 500000, 500000},
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX, 0, 0},
      {0, INT_MAX, INT_MAX, 0, INT_MAX / 2, INT_MAX - INT_MAX / 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CFenMath::ScaleToRangeInt(c.inLo, c.inHi, c.outLo, c.outHi, c.v), c.want)
        << c.inLo << ".." << c.inHi << " -> " << c.outLo << ".." << c.outHi << " at " << c.v;
    EXPECT_EQ(CFenMath::ScaleToRange(c.inLo, c.inHi, c.outLo, c.outHi, c.v), c.want);
    EXPECT_EQ(CFenMath::ScaleToRangeInt64(c.inLo, c.inHi, c.outLo, c.outHi, c.v), c.want);
  }
}

TEST(FenMath, ScaleToRangeOtherTypes) {
  EXPECT_EQ(CFenMath::ScaleToRangeDWORD(0, 3, 0, 10, 1), 3u);
  EXPECT_EQ(CFenMath::ScaleToRangeDWORD(0, 3, 10, 0, 1), 7u);
  EXPECT_EQ(CFenMath::ScaleToRangeDWORD(0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0x80000000u), 0x80000000u);
  EXPECT_EQ(CFenMath::ScaleToRangeDWORD(10, 20, 5, 6, 25), 6u);
  const int64_t big = int64_t{1} << 40;
  EXPECT_EQ(CFenMath::ScaleToRangeInt64(0, big, 0, big, big / 4), big / 4);
  EXPECT_EQ(CFenMath::ScaleToRangeInt64(0, INT64_MAX, 0, INT64_MAX, INT64_MAX / 2), INT64_MAX / 2);
  EXPECT_DOUBLE_EQ(CFenMath::ScaleToRangeDouble(0, 3, 0, 10, 1), 10.0 / 3);
  EXPECT_DOUBLE_EQ(CFenMath::ScaleToRangeDouble(0, 4, 10, 0, 1), 7.5);
  EXPECT_DOUBLE_EQ(CFenMath::ScaleToRangeDouble(0, 4, 10, 0, -1), 10.0);
  EXPECT_FLOAT_EQ(CFenMath::ScaleToRangeFloat(0, 4, 0, 1, 1), 0.25f);
  EXPECT_FLOAT_EQ(CFenMath::ScaleToRangeFloat(0, 4, 0, 1, 9), 1.0f);
}

TEST(FenMath, ScaleToRangeCOLORREF) {
  const COLORREF lo = 0xAA000000 | RGB(0, 200, 100);
  const COLORREF hi = 0x55000000 | RGB(100, 0, 100);
  // At the ends the whole colour comes back unchanged, top byte included.
  EXPECT_EQ(CFenMath::ScaleToRangeCOLORREF(0, 4, lo, hi, 0), lo);
  EXPECT_EQ(CFenMath::ScaleToRangeCOLORREF(0, 4, lo, hi, 4), hi);
  // Between them each channel moves on its own (red up, green down, blue still); top byte 0.
  EXPECT_EQ(CFenMath::ScaleToRangeCOLORREF(0, 4, lo, hi, 1), RGB(25, 150, 100));
  EXPECT_EQ(CFenMath::ScaleToRangeCOLORREF(0, 3, RGB(0, 0, 0), RGB(10, 10, 10), 1), RGB(3, 3, 3));
}
