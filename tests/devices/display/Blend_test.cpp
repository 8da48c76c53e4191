// Constant-transparency, additive and darkening blits on memory surfaces of every depth:
// exact pixels at the ends and the middle of the transparency range, the colour key, the
// rectangle checks at every border and rows wider than the row buffers.
#include <gtest/gtest.h>

#include "BlendTestUtil.h"

namespace {

using Blend = BlendTest;

TEST_F(Blend, ConstantTransparencyOn32Bits) {
  struct Case {
    int t;
    uint32_t dst, src, expected;
    BOOL result;
  } cases[] = {
      // t = 0 is the device's copy, which blends by the source's own alpha: opaque copies exactly.
      {0, RGBA(200, 0, 255, 255), RGBA(100, 255, 0, 255), RGBA(100, 255, 0, 255), TRUE},
      {1, RGBA(200, 0, 255, 255), RGBA(100, 255, 0, 255), RGBA(100, 253, 1, 255), TRUE},
      {127, RGBA(200, 0, 255, 255), RGBA(100, 255, 0, 255), RGBA(150, 127, 127, 255), TRUE},
      {128, RGBA(200, 0, 255, 255), RGBA(100, 255, 0, 255), RGBA(150, 126, 128, 255), TRUE},
      {254, RGBA(200, 0, 255, 255), RGBA(100, 255, 0, 255), RGBA(199, 0, 254, 255), TRUE},
      {255, RGBA(200, 0, 255, 255), RGBA(100, 255, 0, 255), RGBA(200, 0, 255, 255), TRUE},
      // A destination whose alpha is 0 counts as 0 in all four bytes: source × 127 >> 8.
      {128, RGBA(200, 200, 200, 0), RGBA(100, 255, 0, 100), RGBA(49, 126, 0, 49), TRUE},
      // The alpha byte blends like the others.
      {128, RGBA(0, 0, 0, 255), RGBA(0, 0, 0, 1), RGBA(0, 0, 0, 128), TRUE},
  };
  for (const Case& c : cases) {
    TestSurf* dst = Make(3, 2, 32, c.dst);
    TestSurf* src = Make(2, 1, 32, c.src);
    RECT d{1, 1, 3, 2}, s{0, 0, 2, 1};
    EXPECT_EQ(dst->BltAlpha(&d, src, &s, BYTE(c.t), nullptr), c.result) << "t " << c.t;
    EXPECT_EQ(dst->At(1, 1), c.expected) << std::hex << "t " << std::dec << c.t;
    EXPECT_EQ(dst->At(2, 1), c.expected) << "t " << c.t;
    EXPECT_EQ(dst->At(0, 1), c.dst) << "left of the rectangle";
    EXPECT_EQ(dst->At(2, 0), c.dst) << "above the rectangle";
  }
}

TEST_F(Blend, ThirtyTwoBitKeyNamesTheColourBytesInItsTopBits) {
  TestSurf* dst = Make(4, 1, 32, RGBA(0, 0, 0, 255));
  TestSurf* src = Make(4, 1, 32);
  src->SetSrcColorKey(0xFF00FF00);  // red 255, green 0, blue 255; bits 7-0 play no part
  src->Set(0, 0, RGBA(255, 0, 255, 255));
  src->Set(1, 0, RGBA(255, 0, 255, 3));  // the pixel's alpha plays no part either
  src->Set(2, 0, RGBA(255, 0, 254, 255));
  src->Set(3, 0, RGBA(0, 255, 0, 255));
  RECT r{0, 0, 4, 1};
  ASSERT_TRUE(dst->BltAlpha(&r, src, &r, 128, nullptr));
  EXPECT_EQ(dst->At(0, 0), RGBA(0, 0, 0, 255));
  EXPECT_EQ(dst->At(1, 0), RGBA(0, 0, 0, 255));
  EXPECT_EQ(dst->At(2, 0), RGBA(126, 0, 126, 255));
  EXPECT_EQ(dst->At(3, 0), RGBA(0, 126, 0, 255));
}

TEST_F(Blend, ConstantTransparencyOn24Bits) {
  TestSurf* dst = Make(3, 1, 24, RGB24(200, 0, 255));
  TestSurf* src = Make(3, 1, 24, RGB24(100, 255, 0));
  src->SetSrcColorKey(RGB24(1, 2, 3));  // here the key's bytes 0-2 are the colour's
  src->Set(2, 0, RGB24(1, 2, 3));
  RECT r{0, 0, 3, 1};
  ASSERT_TRUE(dst->BltAlpha(&r, src, &r, 128, nullptr));
  EXPECT_EQ(dst->At(0, 0), RGB24(150, 126, 128));
  EXPECT_EQ(dst->At(2, 0), RGB24(200, 0, 255)) << "keyed";
  ASSERT_TRUE(dst->BltAlpha(&r, src, &r, 255, nullptr));
  EXPECT_EQ(dst->At(0, 0), RGB24(150, 126, 128));
}

TEST_F(Blend, ConstantTransparencyOn16BitsUsesTheTables) {
  struct Case {
    Rgb16 format;
    int t;
    uint32_t dst, src, expected;
  } cases[] = {
      // t = 127: level (128 >> 3) = 16, so 31 over 0 gives (16 × 0 + 16 × 31) / 32 = 15.
      {Rgb16::FiveSixFive, 127, W565(0, 0, 31), W565(31, 63, 0), W565(15, 30, 15)},
      {Rgb16::FiveFiveFive, 127, W555(0, 0, 31), W555(31, 31, 0), W555(15, 15, 15)},
      // t = 8: level 1, nearly all source.
      {Rgb16::FiveSixFive, 8, W565(31, 0, 0), W565(0, 63, 31), W565(0, 60, 30)},
      // t = 247: level 31, nearly all destination.
      {Rgb16::FiveFiveFive, 247, W555(31, 0, 0), W555(0, 31, 31), W555(30, 0, 0)},
      // t = 248..255 draw nothing.
      {Rgb16::FiveSixFive, 248, W565(1, 2, 3), W565(31, 63, 31), W565(1, 2, 3)},
      {Rgb16::FiveSixFive, 254, W565(1, 2, 3), W565(31, 63, 31), W565(1, 2, 3)},
  };
  for (const Case& c : cases) {
    UseRgb16(c.format);
    TestSurf* dst = Make(2, 2, 16, c.dst);
    TestSurf* src = Make(2, 2, 16, c.src);
    RECT r{0, 0, 2, 2};
    EXPECT_TRUE(dst->BltAlpha(&r, src, &r, BYTE(c.t), nullptr));
    EXPECT_EQ(dst->At(1, 1), c.expected) << std::hex << "t " << std::dec << c.t;
  }
  // A keyed source pixel equal to the key's low 16 bits is left out.
  UseRgb16(Rgb16::FiveSixFive);
  TestSurf* dst = Make(2, 1, 16, W565(0, 0, 0));
  TestSurf* src = Make(2, 1, 16, W565(31, 63, 31));
  src->SetSrcColorKey(0xABCD0000 | W565(31, 63, 31));
  src->Set(1, 0, W565(31, 0, 0));
  RECT r{0, 0, 2, 1};
  ASSERT_TRUE(dst->BltAlpha(&r, src, &r, 127, nullptr));
  EXPECT_EQ(dst->At(0, 0), W565(0, 0, 0));
  EXPECT_EQ(dst->At(1, 0), W565(15, 0, 0));
  // A stray top bit of a 5-5-5 pixel does not lead outside the tables.
  UseRgb16(Rgb16::FiveFiveFive);
  TestSurf* high = Make(1, 1, 16, 0x8000 | W555(0, 0, 31));
  TestSurf* red = Make(1, 1, 16, 0x8000 | W555(31, 0, 0));
  RECT one{0, 0, 1, 1};
  ASSERT_TRUE(high->BltAlpha(&one, red, &one, 127, nullptr));
  EXPECT_EQ(high->At(0, 0), W555(15, 0, 15));
}

TEST_F(Blend, SixteenBitsCopyForSmallTransparencies) {
  UseRgb16(Rgb16::FiveSixFive);
  // t = 1..7 take the same fast copy as t = 0.
  TestSurf* viaZero = Make(2, 2, 16, W565(1, 2, 3));
  TestSurf* viaFive = Make(2, 2, 16, W565(1, 2, 3));
  TestSurf* src = Make(2, 2, 16, W565(31, 0, 31));
  RECT r{0, 0, 2, 2};
  viaZero->BltAlpha(&r, src, &r, 0, nullptr);
  viaFive->BltAlpha(&r, src, &r, 5, nullptr);
  EXPECT_EQ(viaFive->At(1, 1), viaZero->At(1, 1));
  // Only 5-5-5 and 5-6-5 are blended.
  CDirectSurf::s_dwRedLeftShift = 12;
  EXPECT_FALSE(viaFive->BltAlpha(&r, src, &r, 100, nullptr));
  EXPECT_FALSE(viaFive->BltAdd(&r, src, &r, nullptr));
  EXPECT_FALSE(viaFive->SetBrightness(50, nullptr));
}

TEST_F(Blend, AdditiveSaturatesEachChannel) {
  TestSurf* dst = Make(3, 1, 32, RGBA(200, 10, 255, 77));
  TestSurf* src = Make(3, 1, 32, RGBA(100, 20, 1, 200));
  src->SetSrcColorKey(0x640A0100);  // no key is applied
  RECT d{1, 0, 3, 1}, s{0, 0, 2, 1};
  ASSERT_TRUE(dst->BltAdd(&d, src, &s, nullptr));
  EXPECT_EQ(dst->At(1, 0), RGBA(255, 30, 255, 77)) << "alpha kept";
  EXPECT_EQ(dst->At(2, 0), RGBA(255, 30, 255, 77));
  EXPECT_EQ(dst->At(0, 0), RGBA(200, 10, 255, 77));
  // Every pair of byte values: the sum, saturated at 255.
  TestSurf* row = Make(256, 1, 32);
  TestSurf* add = Make(256, 1, 32);
  RECT all{0, 0, 256, 1};
  for (int a = 0; a < 256; a += 5) {
    for (int x = 0; x < 256; ++x) {
      row->Set(x, 0, RGBA(a, x, 255 - x, 9));
      add->Set(x, 0, RGBA(x, a, x, 200));
    }
    ASSERT_TRUE(row->BltAdd(&all, add, &all, nullptr));
    for (int x = 0; x < 256; ++x)
      ASSERT_EQ(row->At(x, 0), RGBA(std::min(a + x, 255), std::min(a + x, 255), 255, 9)) << a << "+" << x;
  }

  TestSurf* d24 = Make(1, 1, 24, RGB24(200, 3, 0));
  TestSurf* s24 = Make(1, 1, 24, RGB24(100, 4, 255));
  RECT one{0, 0, 1, 1};
  ASSERT_TRUE(d24->BltAdd(&one, s24, &one, nullptr));
  EXPECT_EQ(d24->At(0, 0), RGB24(255, 7, 255));

  struct Case {
    Rgb16 format;
    uint32_t dst, src, expected;
  } cases[] = {
      {Rgb16::FiveSixFive, W565(20, 40, 1), W565(20, 40, 2), W565(31, 63, 3)},
      {Rgb16::FiveFiveFive, W555(20, 20, 1), W555(2, 20, 30), W555(22, 31, 31)},
  };
  for (const Case& c : cases) {
    UseRgb16(c.format);
    TestSurf* dst16 = Make(1, 1, 16, c.dst);
    TestSurf* src16 = Make(1, 1, 16, c.src);
    ASSERT_TRUE(dst16->BltAdd(&one, src16, &one, nullptr));
    EXPECT_EQ(dst16->At(0, 0), c.expected) << std::hex << c.expected;
  }
}

// Every blend refuses rectangles of different sizes or reaching past any border of either
// surface, and leaves the destination as it was.
TEST_F(Blend, RectanglesMustFitBothSurfaces) {
  TestSurf* dst = Make(4, 3, 32, RGBA(1, 2, 3, 255));
  TestSurf* src = Make(5, 2, 32, RGBA(200, 200, 200, 255));
  src->GiveMask(std::vector<BYTE>(10, 128));
  struct Case {
    RECT d, s;
    const char* what;
  } cases[] = {
      {{-1, 0, 1, 2}, {0, 0, 2, 2}, "destination left"},
      {{0, -1, 2, 1}, {0, 0, 2, 2}, "destination top"},
      {{3, 0, 5, 2}, {0, 0, 2, 2}, "destination right"},
      {{0, 2, 2, 4}, {0, 0, 2, 2}, "destination bottom"},
      {{0, 0, 2, 2}, {-1, 0, 1, 2}, "source left"},
      {{0, 0, 2, 1}, {0, -1, 2, 0}, "source top"},
      {{0, 0, 2, 2}, {4, 0, 6, 2}, "source right"},
      {{0, 0, 2, 2}, {0, 1, 2, 3}, "source bottom"},
      {{0, 0, 2, 2}, {0, 0, 3, 2}, "widths differ"},
      {{0, 0, 2, 2}, {0, 0, 2, 1}, "heights differ"},
      {{2, 0, 0, 2}, {2, 0, 0, 2}, "reversed"},
  };
  for (Case c : cases) {
    EXPECT_FALSE(dst->BltAlpha(&c.d, src, &c.s, 100, nullptr)) << c.what;
    EXPECT_FALSE(dst->BltAdd(&c.d, src, &c.s, nullptr)) << c.what;
    EXPECT_FALSE(dst->BltAlphaMask(&c.d, src, &c.s, 0, nullptr)) << c.what;
    EXPECT_FALSE(dst->BltCopyAlphaMask(&c.d, src, &c.s)) << c.what;
  }
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst->At(x, y), RGBA(1, 2, 3, 255));
  // Touching every border at once is fine.
  RECT whole{0, 0, 4, 2}, from{1, 0, 5, 2};
  EXPECT_TRUE(dst->BltAlpha(&whole, src, &from, 100, nullptr));
  EXPECT_TRUE(dst->BltAdd(&whole, src, &from, nullptr));
  EXPECT_TRUE(dst->BltAlphaMask(&whole, src, &from, 0, nullptr));
  EXPECT_FALSE(dst->BltAlpha(nullptr, src, &from, 100, nullptr)) << "both rectangles are required";
  EXPECT_FALSE(dst->BltAdd(&whole, nullptr, &from, nullptr));
}

// Rows longer than the 12,800-byte row buffers are blended whole, also when the source
// is the destination itself and has to be buffered.
TEST_F(Blend, RowsWiderThanTheRowBuffers) {
  constexpr int kWide = 4000;  // 16,000 bytes at 32 bits
  TestSurf* dst = Make(kWide, 2, 32, RGBA(200, 200, 200, 255));
  TestSurf* src = Make(kWide, 2, 32, RGBA(100, 100, 100, 255));
  RECT r{0, 0, kWide, 2};
  ASSERT_TRUE(dst->BltAlpha(&r, src, &r, 128, nullptr));
  EXPECT_EQ(dst->At(0, 0), RGBA(150, 150, 150, 255));
  EXPECT_EQ(dst->At(kWide - 1, 1), RGBA(150, 150, 150, 255));
  ASSERT_TRUE(dst->BltAdd(&r, src, &r, nullptr));
  EXPECT_EQ(dst->At(kWide - 1, 1), RGBA(250, 250, 250, 255));

  // The source one pixel beside the destination in the same surface: every pixel must be
  // read as it was before the row was written, across the pieces of the row too.
  for (int shift : {1, -1}) {
    TestSurf* self = Make(kWide + 1, 1, 32);
    for (int x = 0; x <= kWide; ++x) self->Set(x, 0, RGBA(x % 100, 0, 0, 255));  // sums stay below 255
    RECT lower{0, 0, kWide, 1}, upper{1, 0, kWide + 1, 1};
    ASSERT_TRUE(self->BltAdd(shift > 0 ? &upper : &lower, self, shift > 0 ? &lower : &upper, nullptr));
    const int first = shift > 0 ? 1 : 0;
    for (int x : {first, 3199, 3200, 3201, 3202, first + kWide - 1})
      EXPECT_EQ(self->At(x, 0), RGBA(x % 100 + (x - shift) % 100, 0, 0, 255)) << shift << " at " << x;
  }

  TestSurf* d24 = Make(kWide + 500, 1, 24, RGB24(0, 0, 0));  // 13,500 bytes
  TestSurf* s24 = Make(kWide + 500, 1, 24, RGB24(255, 255, 255));
  s24->GiveMask(std::vector<BYTE>(kWide + 500, 128));
  RECT r24{0, 0, kWide + 500, 1};
  ASSERT_TRUE(d24->BltAlphaMask(&r24, s24, &r24, 0, nullptr));
  EXPECT_EQ(d24->At(kWide + 499, 0), RGB24(128, 128, 128));

  UseRgb16(Rgb16::FiveSixFive);
  constexpr int kWide16 = 7000;  // 14,000 bytes
  TestSurf* d16 = Make(kWide16, 1, 16, W565(0, 0, 0));
  TestSurf* s16 = Make(kWide16, 1, 16, W565(31, 63, 31));
  s16->GiveMask(std::vector<BYTE>(kWide16, 128));
  RECT r16{0, 0, kWide16, 1};
  ASSERT_TRUE(d16->BltAlphaMask(&r16, s16, &r16, 0, nullptr));
  EXPECT_EQ(d16->At(kWide16 - 1, 0), W565(16, 32, 16));
  ASSERT_TRUE(d16->BltAlpha(&r16, d16, &r16, 127, nullptr));
  EXPECT_EQ(d16->At(kWide16 - 1, 0), W565(16, 32, 16));
}

TEST_F(Blend, BrightnessDarkensSixteenBitPixels) {
  UseRgb16(Rgb16::FiveSixFive);
  struct Case {
    int level;
    uint32_t expected;
  } cases[] = {
      {50, W565(15, 30, 10)},   // L = 16: each 5-bit channel × 16 / 32
      {100, W565(31, 63, 20)},  // full brightness (L would be 33, past the tables)
      {97, W565(31, 63, 20)},   // L = 32: unchanged, green's lowest bit too
      {96, W565(30, 60, 19)},   // L = 31
      {3, W565(0, 0, 0)},       // L = 0
      {-7, W565(0, 0, 0)},      // below 0 is black
  };
  for (const Case& c : cases) {
    TestSurf* s = Make(3, 2, 16, W565(31, 63, 20));
    RECT r{1, 1, 3, 2};
    ASSERT_TRUE(s->SetBrightness(c.level, &r)) << c.level;
    EXPECT_EQ(s->At(2, 1), c.expected) << std::hex << "level " << std::dec << c.level;
    EXPECT_EQ(s->At(0, 1), W565(31, 63, 20)) << "outside the rectangle";
  }
  TestSurf* s = Make(2, 2, 16, W565(31, 63, 20));
  RECT outside{0, 0, 3, 2};
  EXPECT_FALSE(s->SetBrightness(50, &outside));
  EXPECT_FALSE(s->SetBrightness(101, nullptr));
  EXPECT_EQ(s->At(0, 0), W565(31, 63, 20));
  UseRgb16(Rgb16::FiveFiveFive);
  s->Set(1, 1, W555(0, 16, 0));
  ASSERT_TRUE(s->SetBrightness(50, nullptr));
  EXPECT_EQ(s->At(1, 1), W555(0, 8, 0)) << "5-5-5 reads green from bits 5-9";
  TestSurf* eight = Make(2, 2, 8);
  EXPECT_FALSE(eight->SetBrightness(50, nullptr));
}

TEST_F(Blend, BrightnessOn32BitsIsADeviceFill) {
  // On a memory surface the device's fill stores black with the brightness alpha.
  struct Case {
    int level;
    uint32_t expected;
  } cases[] = {
      {50, RGBA(0, 0, 0, 128)},  // L = 16: alpha 256 - 128
      {4, RGBA(0, 0, 0, 248)},   // L = 1
      {0, RGBA(0, 0, 0, 0)},     // L = 0: alpha wraps to 0
      {100, RGBA(9, 9, 9, 9)},   // nothing to darken
      {98, RGBA(9, 9, 9, 9)},
  };
  for (const Case& c : cases) {
    TestSurf* s = Make(2, 2, 32, RGBA(9, 9, 9, 9));
    RECT r{1, 0, 2, 2};
    ASSERT_TRUE(s->SetBrightness(c.level, &r));
    EXPECT_EQ(s->At(1, 1), c.expected) << "level " << c.level;
    EXPECT_EQ(s->At(0, 1), RGBA(9, 9, 9, 9));
  }
}

}  // namespace
