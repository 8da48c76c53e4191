// Recolouring: the range-map and RGB-select descriptors on 32-bit pixels, the chain of
// alternate surfaces a recolouring blit draws from, and the alternate's key and alpha.
#include <gtest/gtest.h>

#include <numeric>

#include "BlendTestUtil.h"
#include "devices/display/DirectSurfReColor.h"

namespace {

using ReColor = BlendTest;

CDirectSurfReColorRangeMap IdentityMap() {
  CDirectSurfReColorRangeMap map;
  for (int i = 0; i < 256; ++i) {
    map.m_Color.m_byRedMap[i] = BYTE(i);
    map.m_Color.m_byGreenMap[i] = BYTE(i);
    map.m_Color.m_byBlueMap[i] = BYTE(i);
  }
  return map;
}

TEST_F(ReColor, RangeMapChangesPixelsInsideAllThreeRanges) {
  TestSurf* s = Make(3, 2, 32);
  const uint32_t pixels[6] = {RGBA(10, 20, 30, 40),  RGBA(0, 0, 0, 0),     RGBA(255, 255, 255, 255),
                              RGBA(11, 20, 30, 1),   RGBA(10, 21, 30, 2),  RGBA(10, 20, 29, 3)};
  auto paint = [&] {
    for (int i = 0; i < 6; ++i) s->Set(i % 3, i / 3, pixels[i]);
  };
  auto expectUnchanged = [&](const char* what) {
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s->At(i % 3, i / 3), pixels[i]) << what << " pixel " << i;
  };

  CDirectSurfReColorRangeMap identity = IdentityMap();
  paint();
  EXPECT_TRUE(s->ReColor(&identity));
  expectUnchanged("identity over the full ranges");

  CDirectSurfReColorRangeMap none = IdentityMap();
  for (int i = 0; i < 256; ++i) none.m_Color.m_byRedMap[i] = 0;
  none.m_Color.m_byRedLow = 100, none.m_Color.m_byRedHigh = 99;  // an empty range
  EXPECT_TRUE(s->ReColor(&none));
  expectUnchanged("no pixel in range");

  // Bounds are inclusive and all three must hold; the maps give each channel's new value.
  CDirectSurfReColorRangeMap map = IdentityMap();
  auto& c = map.m_Color;
  c.m_byRedLow = 10, c.m_byRedHigh = 11, c.m_byGreenLow = 0, c.m_byGreenHigh = 20, c.m_byBlueLow = 30;
  c.m_byBlueHigh = 255;
  c.m_byRedMap[10] = 110, c.m_byRedMap[11] = 111, c.m_byGreenMap[20] = 120, c.m_byBlueMap[30] = 130;
  EXPECT_TRUE(s->ReColor(&map));
  EXPECT_EQ(s->At(0, 0), RGBA(110, 120, 130, 40)) << "alpha is never touched";
  EXPECT_EQ(s->At(1, 0), RGBA(0, 0, 0, 0)) << "red 0 is below the red range";
  EXPECT_EQ(s->At(0, 1), RGBA(111, 120, 130, 1)) << "the upper bound is inside";
  EXPECT_EQ(s->At(1, 1), pixels[4]) << "green above its range";
  EXPECT_EQ(s->At(2, 1), pixels[5]) << "blue below its range; the last pixel is visited";

  CDirectSurfReColor other(2);
  EXPECT_TRUE(s->ReColor(&other));
  EXPECT_TRUE(s->ReColor(nullptr));
  EXPECT_EQ(s->At(0, 0), RGBA(110, 120, 130, 40));
}

TEST_F(ReColor, RgbSelect) {
  struct Case {
    BYTE weights[3];
    uint16_t divisor;
    BYTE colour[3];
    int16_t adds[3];
    uint32_t pixel, expected;
    const char* what;
  } cases[] = {
      // g = (30 + 60 + 90) / 3 = 60; channels colour × clamp(add + g) / 255.
      {{1, 1, 1}, 3, {255, 128, 0}, {0, 10, -255}, RGBA(30, 60, 90, 7), RGBA(60, 35, 0, 7), "grey level"},
      {{2, 0, 0}, 1, {255, 255, 255}, {0, 0, 0}, RGBA(100, 0, 0, 7), RGBA(200, 200, 200, 7), "one channel"},
      {{2, 0, 0}, 1, {255, 255, 255}, {0, 0, 0}, RGBA(100, 1, 0, 7), RGBA(100, 1, 0, 7),
       "a nonzero channel of weight 0 keeps the pixel"},
      // Black always takes part: g = 0, so each channel is colour × clamp(add) / 255.
      {{0, 0, 0}, 1, {200, 100, 50}, {255, -10, 128}, RGBA(0, 0, 0, 9), RGBA(200, 0, 25, 9), "black"},
      {{63, 63, 63}, 1, {255, 255, 255}, {0, 0, 0}, RGBA(255, 255, 255, 9), RGBA(255, 255, 255, 9), "clamped"},
      // A divisor of 0 (all weights 0 by default) counts as 1.
      {{0, 0, 0}, 0, {255, 255, 255}, {5, 6, 7}, RGBA(0, 0, 0, 1), RGBA(5, 6, 7, 1), "divisor 0, black"},
      {{3, 0, 0}, 0, {255, 255, 255}, {0, 0, 0}, RGBA(10, 0, 0, 1), RGBA(30, 30, 30, 1), "divisor 0"},
  };
  for (const Case& c : cases) {
    CDirectSurfReColorRGBSelect select;
    select.m_bySelectRed = c.weights[0], select.m_bySelectGreen = c.weights[1], select.m_bySelectBlue = c.weights[2];
    select.m_wDivisor = c.divisor;
    select.m_byRed = c.colour[0], select.m_byGreen = c.colour[1], select.m_byBlue = c.colour[2];
    select.m_nAddRed = c.adds[0], select.m_nAddGreen = c.adds[1], select.m_nAddBlue = c.adds[2];
    TestSurf* s = Make(2, 2, 32, c.pixel);
    EXPECT_TRUE(s->ReColor(&select)) << c.what;
    EXPECT_EQ(s->At(1, 1), c.expected) << std::hex << c.what;
  }
  // Only 32-bit surfaces are recoloured.
  CDirectSurfReColorRGBSelect select;
  TestSurf* s16 = Make(2, 1, 16, 0x1234);
  EXPECT_TRUE(s16->ReColor(&select));
  EXPECT_EQ(s16->At(1, 0), 0x1234u);
}

// A chain of n descriptors draws from the n-th alternate: the source's alternate, that
// alternate's alternate, and so on, each recoloured from the one before.
TEST_F(ReColor, ChainsDrawFromNestedAlternates) {
  TestSurf* src = Make(2, 1, 32, RGBA(10, 20, 30, 255));
  src->SetSrcColorKey(0x01020300);
  CDirectSurfReColorRangeMap first = IdentityMap(), second = IdentityMap();
  first.m_Color.m_byRedMap[10] = 50;
  second.m_Color.m_byRedMap[50] = 90;  // sees the first's result
  second.m_Color.m_byGreenMap[20] = 25;
  first.m_pNext = &second;
  TestSurf* dst = Make(2, 1, 32, RGBA(0, 0, 0, 200));
  RECT r{0, 0, 2, 1};
  ASSERT_TRUE(dst->BltAdd(&r, src, &r, &first));
  EXPECT_EQ(dst->At(0, 0), RGBA(90, 25, 30, 200));
  EXPECT_EQ(src->At(0, 0), RGBA(10, 20, 30, 255)) << "the source itself is not recoloured";
  CDirectSurf* alternate = src->GetAlternateSurf();
  ASSERT_NE(alternate, nullptr);
  ASSERT_NE(alternate->GetAlternateSurf(), nullptr);
  EXPECT_EQ(alternate->GetAlternateSurf()->GetAlternateSurf(), nullptr);
  EXPECT_TRUE(alternate->IsTransparent()) << "the alternate takes the source's key";
  EXPECT_EQ(alternate->GetSrcColorKey(), 0x01020300u);

  // The alternates are kept, and rewritten from the source on every call: a pixel the
  // source has made fully transparent since still arrives recoloured, not as it was.
  src->Set(1, 0, RGBA(10, 0, 0, 0));
  dst->SetAll(RGBA(0, 0, 0, 200));
  ASSERT_TRUE(dst->BltAdd(&r, src, &r, &first));
  EXPECT_EQ(src->GetAlternateSurf(), alternate);
  EXPECT_EQ(dst->At(1, 0), RGBA(90, 0, 0, 200));

  // A chain on BltAlpha recolours before the transparency is applied.
  dst->SetAll(RGBA(0, 0, 0, 255));
  ASSERT_TRUE(dst->BltAlpha(&r, src, &r, 128, &first));
  EXPECT_EQ(dst->At(0, 0), RGBA(44, 12, 14, 255));
}

TEST_F(ReColor, AlternateOfAMaskedSourceIsOpaque) {
  TestSurf* src = Make(2, 2, 32, RGBA(1, 2, 3, 4));
  src->GiveMask({0, 1, 2, 3});
  ASSERT_TRUE(src->CreateAlternateSurface());
  CDirectSurf* alternate = src->GetAlternateSurf();
  ASSERT_NE(alternate, nullptr);
  EXPECT_FALSE(alternate->IsTransparent());
  EXPECT_EQ(PixelAt(alternate->GetSurface(), 1, 1) >> 24, 255u);
  ASSERT_TRUE(src->CreateAlternateSurface());
  EXPECT_EQ(src->GetAlternateSurf(), alternate) << "made once";
}

}  // namespace
