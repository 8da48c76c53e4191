// The alpha-mask blend: the masked loops of every depth with and without a constant
// transparency, where the mask is read from, the early exits, the table of loops, and the
// operations that create and copy alpha values.
#include <gtest/gtest.h>

#include "BlendTestUtil.h"
#include "devices/display/DirectSurfLowFuncs.h"
#include "devices/display/DirectSurfReColor.h"

namespace {

using AlphaMask = BlendTest;

// The weight is w = mask × (255 - t) / 255, rounded down, and each colour becomes (d × (256 - w) +
// s × w) >> 8. Dividing by 256 means that even w = 255 does not quite reach the source: 255
// becomes 254. Weights 0 and 1 leave the pixel alone, its alpha included.
TEST_F(AlphaMask, ThirtyTwoBitWeights) {
  struct Case {
    BYTE mask;
    int t;
    uint32_t expected;
  } cases[] = {
      // Destination (200, 0, 255, 7), source (100, 255, 0, 30).
      {0, 0, RGBA(200, 0, 255, 7)},       // mask 0 and 1 leave the pixel
      {1, 0, RGBA(200, 0, 255, 7)},
      {2, 0, RGBA(199, 1, 253, 255)},     // any blended pixel gets alpha 255
      {128, 0, RGBA(150, 127, 127, 255)},
      {255, 0, RGBA(100, 254, 0, 255)},   // (d + 255 s) >> 8
      {255, 128, RGBA(150, 126, 128, 255)},  // w = 255 × 127 / 255 = 127
      {200, 100, RGBA(152, 120, 134, 255)},  // w = 200 × 155 / 255 = 121
      {2, 100, RGBA(200, 0, 255, 7)},     // w = 2 × 155 / 255 = 1
      {255, 254, RGBA(200, 0, 255, 7)},   // w = 1
  };
  for (const Case& c : cases) {
    TestSurf* dst = Make(2, 1, 32, RGBA(200, 0, 255, 7));
    TestSurf* src = Make(2, 1, 32, RGBA(100, 255, 0, 30));
    // Column 0 has a mask of 9, which would visibly blend. The rectangles start at column 1, so
    // the case fails if the mask is read from the start of the row or if column 0 is drawn.
    src->GiveMask({9, c.mask});
    RECT d{1, 0, 2, 1}, s{1, 0, 2, 1};
    ASSERT_TRUE(dst->BltAlphaMask(&d, src, &s, BYTE(c.t), nullptr));
    EXPECT_EQ(dst->At(1, 0), c.expected) << std::hex << "mask " << std::dec << int(c.mask) << " t " << c.t;
    EXPECT_EQ(dst->At(0, 0), RGBA(200, 0, 255, 7));
  }
}

// Unlike the 32-bit loop this one divides by 255, so full weight gives the exact source colour.
// The weight again rounds down: mask 1 with t = 128 gives 1 × 127 / 255 = 0 and the destination
// stays.
TEST_F(AlphaMask, TwentyFourBitWeights) {
  struct Case {
    BYTE mask;
    int t;
    uint32_t dst, src, expected;
  } cases[] = {
      {0, 0, RGB24(9, 9, 9), RGB24(200, 100, 0), RGB24(9, 9, 9)},
      {255, 0, RGB24(9, 9, 9), RGB24(200, 100, 0), RGB24(200, 100, 0)},  // copied
      {128, 0, RGB24(0, 255, 0), RGB24(255, 0, 255), RGB24(128, 127, 128)},  // (0 × 127 + 255 × 128) / 255
      {255, 128, RGB24(0, 255, 0), RGB24(255, 0, 255), RGB24(127, 128, 127)},  // w = 127
      {1, 128, RGB24(0, 255, 0), RGB24(255, 0, 255), RGB24(0, 255, 0)},       // w = 0
  };
  for (const Case& c : cases) {
    TestSurf* dst = Make(1, 1, 24, c.dst);
    TestSurf* src = Make(1, 1, 24, c.src);
    src->GiveMask({c.mask});
    RECT r{0, 0, 1, 1};
    ASSERT_TRUE(dst->BltAlphaMask(&r, src, &r, BYTE(c.t), nullptr));
    EXPECT_EQ(dst->At(0, 0), c.expected) << "mask " << int(c.mask) << " t " << c.t;
  }
}

// Here k = 255 - weight, and k >> 3 picks one of 32 levels, 0 being nearly pure source. Mask 128
// gives k = 127 and level 15, so full red comes out as 31 - 15 = 16. A plain copy keeps green at
// 63, while level 0 through the tables gives 62.
TEST_F(AlphaMask, SixteenBitWeightsThroughTheTables) {
  struct Case {
    Rgb16 format;
    BYTE mask;
    int t;
    uint32_t expected;  // destination 0, source all ones
  } cases[] = {
      {Rgb16::FiveSixFive, 0, 0, W565(0, 0, 0)},
      {Rgb16::FiveSixFive, 255, 0, W565(31, 63, 31)},   // the source pixel itself
      {Rgb16::FiveSixFive, 128, 0, W565(16, 32, 16)},   // level (255 - 128) >> 3 = 15
      {Rgb16::FiveFiveFive, 128, 0, W555(16, 16, 16)},
      // With a constant the weight uses f - 1: t = 1, mask 255 give k = 2, level 0.
      {Rgb16::FiveSixFive, 255, 1, W565(31, 62, 31)},
      {Rgb16::FiveFiveFive, 255, 1, W555(31, 31, 31)},
      // t = 7 is blended, not copied: k = 255 - 247 = 8, level 1.
      {Rgb16::FiveFiveFive, 255, 7, W555(30, 30, 30)},
      {Rgb16::FiveSixFive, 255, 248, W565(0, 0, 0)},  // t > 247 draws nothing
      {Rgb16::FiveSixFive, 0, 100, W565(0, 0, 0)},     // k = 255
  };
  for (const Case& c : cases) {
    // The pixel format has to be set before the surfaces are made and drawn, because the same 16
    // bits mean different colours in 5-6-5 and 5-5-5.
    UseRgb16(c.format);
    const uint32_t ones = c.format == Rgb16::FiveSixFive ? W565(31, 63, 31) : W555(31, 31, 31);
    TestSurf* dst = Make(1, 1, 16, 0);
    TestSurf* src = Make(1, 1, 16, ones);
    src->GiveMask({c.mask});
    RECT r{0, 0, 1, 1};
    ASSERT_TRUE(dst->BltAlphaMask(&r, src, &r, BYTE(c.t), nullptr));
    EXPECT_EQ(dst->At(0, 0), c.expected) << std::hex << c.expected << std::dec << " mask " << int(c.mask) << " t "
                                         << c.t;
  }
  // A stray top bit of a 5-5-5 pixel does not lead outside the tables.
  UseRgb16(Rgb16::FiveFiveFive);
  // Both pixels carry the stray bit, so source and destination lookups are each put to the test.
  // The result equals the clean 5-5-5 case with mask 128, top bit clear.
  TestSurf* dst = Make(1, 1, 16, 0x8000);
  TestSurf* src = Make(1, 1, 16, 0x8000 | W555(31, 31, 31));
  src->GiveMask({128});
  RECT r{0, 0, 1, 1};
  ASSERT_TRUE(dst->BltAlphaMask(&r, src, &r, 0, nullptr));
  EXPECT_EQ(dst->At(0, 0), W555(16, 16, 16));
}

// The mask is read from the source rectangle's own place, row by row of the source width.
TEST_F(AlphaMask, MaskFollowsTheSourceRectangle) {
  TestSurf* src = Make(4, 3, 32, RGBA(255, 255, 255, 255));
  std::vector<BYTE> mask(12, 0);
  // The index uses the source width of 4, not the rectangle width of 2. Rows of two would pick
  // other bytes and blend the wrong pixels.
  mask[1 * 4 + 2] = 255;  // (2, 1)
  mask[2 * 4 + 3] = 128;  // (3, 2)
  src->GiveMask(mask);
  TestSurf* dst = Make(3, 3, 32, RGBA(0, 0, 0, 0));
  // Source (2, 1) lands on destination (0, 1) and source (3, 2) on (1, 2). The other two pixels
  // have mask 0 and must stay as they were.
  RECT d{0, 1, 2, 3}, s{2, 1, 4, 3};
  ASSERT_TRUE(dst->BltAlphaMask(&d, src, &s, 0, nullptr));
  EXPECT_EQ(dst->At(0, 1), RGBA(254, 254, 254, 255));
  EXPECT_EQ(dst->At(1, 1), RGBA(0, 0, 0, 0));
  EXPECT_EQ(dst->At(0, 2), RGBA(0, 0, 0, 0));
  EXPECT_EQ(dst->At(1, 2), RGBA(127, 127, 127, 255));
}

TEST_F(AlphaMask, SourceWithoutMaskIsAConstantBlend) {
  TestSurf* viaMask = Make(2, 2, 32, RGBA(200, 0, 255, 255));
  TestSurf* viaAlpha = Make(2, 2, 32, RGBA(200, 0, 255, 255));
  TestSurf* src = Make(2, 2, 32, RGBA(100, 255, 0, 255));
  CDirectSurfReColorRangeMap chain;  // would turn everything black
  RECT r{0, 0, 2, 2};
  // The counters are global and keep running across tests, so the checks compare with a value
  // taken here instead of with a fixed number.
  const int32_t counted = g_nBltAlphaMaskCallCount;
  // Without a mask the call must act like BltAlpha with no chain: no alternate surface is made,
  // the chain is ignored and the masked counter does not move.
  ASSERT_TRUE(viaMask->BltAlphaMask(&r, src, &r, 128, &chain));
  ASSERT_TRUE(viaAlpha->BltAlpha(&r, src, &r, 128, nullptr));
  EXPECT_EQ(viaMask->At(1, 1), viaAlpha->At(1, 1));
  EXPECT_EQ(viaMask->At(1, 1), RGBA(150, 126, 128, 255));
  EXPECT_EQ(src->GetAlternateSurf(), nullptr) << "no recolouring";
  EXPECT_EQ(g_nBltAlphaMaskCallCount, counted);

  src->GiveMask({255, 255, 255, 255});
  EXPECT_TRUE(viaMask->BltAlphaMask(&r, src, &r, 255, nullptr));
  EXPECT_EQ(g_nBltAlphaMaskCallCount, counted) << "t = 255 ends before counting";
  EXPECT_EQ(viaMask->At(0, 0), RGBA(150, 126, 128, 255));
  // With the source recoloured to black and w = 255, what remains of the destination is d >> 8,
  // which is 0 for 150, 126 and 128.
  EXPECT_TRUE(viaMask->BltAlphaMask(&r, src, &r, 0, &chain));
  EXPECT_EQ(g_nBltAlphaMaskCallCount, counted + 1);
  EXPECT_EQ(viaMask->At(0, 0), RGBA(0, 0, 0, 255)) << "the chain recoloured the drawn pixels, the mask stayed";
}

TEST_F(AlphaMask, InternalBlendTakesTheGivenSurfaces) {
  TestSurf* dst = Make(2, 2, 32, RGBA(0, 0, 0, 0));
  TestSurf* src = Make(2, 2, 32, RGBA(255, 255, 255, 255));
  // The null rectangles stand for the whole surfaces. The first call comes before GiveMask, so the
  // missing mask is what makes it fail.
  EXPECT_FALSE(dst->Internal_BltAlphaMask(nullptr, dst->GetSurface(), src, src->GetSurface(), nullptr, 0))
      << "a mask is required";
  src->GiveMask({255, 0, 0, 128});
  const int32_t counted = g_nInternal_BltAlphaMaskCallCount;
  ASSERT_TRUE(dst->Internal_BltAlphaMask(nullptr, dst->GetSurface(), src, src->GetSurface(), nullptr, 0));
  EXPECT_EQ(g_nInternal_BltAlphaMaskCallCount, counted + 1);
  EXPECT_EQ(dst->At(0, 0), RGBA(254, 254, 254, 255));
  EXPECT_EQ(dst->At(1, 0), RGBA(0, 0, 0, 0));
  EXPECT_EQ(dst->At(1, 1), RGBA(127, 127, 127, 255));
  // A smaller device surface than the rectangle is refused, not overrun.
  TestSurf* small = Make(1, 1, 32);
  EXPECT_FALSE(dst->Internal_BltAlphaMask(nullptr, small->GetSurface(), src, src->GetSurface(), nullptr, 0));
  // A constant transparency of 255 draws nothing, so the call succeeds before it needs either
  // device surface, and null is accepted for both.
  EXPECT_TRUE(dst->Internal_BltAlphaMask(nullptr, nullptr, src, nullptr, nullptr, 255));
}

// A table that counts the loops it runs and reports its end.
struct CountingLowFuncs : CDirectSurfLowFuncs {
  // Both pointers refer to locals of the test, so this table has to be destroyed before they go
  // out of scope.
  int* calls;
  bool* ended;
  CountingLowFuncs(int* c, bool* e) : calls(c), ended(e) {}
  ~CountingLowFuncs() override { *ended = true; }
  // Replaces the 32-bit loop without a constant transparency and draws nothing. The mask blends
  // below must therefore use 32-bit surfaces and t = 0 to be counted.
  void BltAlphaMask_DoBlit_32_No_Alpha(int, int, int, int, int, int, int, BYTE*, const BYTE*, BYTE*, BYTE*, int,
                                       const BYTE*, int, int, int) override {
    ++*calls;
  }
};

TEST_F(AlphaMask, LoopTableIsChosenOnce) {
  Make(1, 1, 32);
  ASSERT_NE(CDirectSurf::s_pLowFuncs, nullptr) << "made by the first surface";
  EXPECT_EQ(CDirectSurf::s_nCurForceInstructionSet, 0);
  EXPECT_FALSE(CDirectSurf::s_bUseMMXToVideoFor32Bit);
  EXPECT_FALSE(CDirectSurf::s_pLowFuncs->UseMMXToVideoForBitDepth(32));

  int calls = 0;
  bool ended = false;
  CDirectSurfLowFuncs* plain = CDirectSurf::s_pLowFuncs;
  // The static pointer owns its table, so the one it held is deleted by hand once the new one is
  // in place.
  CDirectSurf::s_pLowFuncs = new CountingLowFuncs(&calls, &ended);
  delete plain;
  TestSurf* dst = Make(1, 1, 32);  // a new surface keeps the table
  TestSurf* src = Make(1, 1, 32);
  src->GiveMask({255});
  // Neither request may replace the table; ended would be true if one did, since the counting
  // table reports its own destruction.
  CDirectSurf::SetLowFuncs(-2);
  CDirectSurf::SetLowFuncs(0);  // the current code
  RECT r{0, 0, 1, 1};
  ASSERT_TRUE(dst->BltAlphaMask(&r, src, &r, 0, nullptr));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ended);
  // This also deletes the counting table while calls and ended are still alive. The recorded code
  // stays 0 although 1 was asked for.
  CDirectSurf::SetLowFuncs(1);  // another request: a new plain table
  EXPECT_TRUE(ended);
  EXPECT_EQ(CDirectSurf::s_nCurForceInstructionSet, 0);
  // The same blit now runs the plain loop, so the count stays at 1.
  ASSERT_TRUE(dst->BltAlphaMask(&r, src, &r, 0, nullptr));
  EXPECT_EQ(calls, 1);
}

// The two fills work on opposite cases: CreateAlphaMask sets the pixels' alpha on a surface
// without a mask buffer, FillAlphaMask on one that has a buffer. Both write the alpha byte of the
// pixels and keep the colours.
TEST_F(AlphaMask, CreatingAndCopyingAlphaValues) {
  TestSurf* s = Make(3, 2, 32, RGBA(1, 2, 3, 4));
  s->FillAlphaMask(9);
  EXPECT_EQ(s->At(2, 1), RGBA(1, 2, 3, 4)) << "without a mask buffer nothing is filled";
  s->CreateAlphaMask(77);
  EXPECT_EQ(s->At(2, 1), RGBA(1, 2, 3, 77));
  EXPECT_EQ(s->At(0, 0), RGBA(1, 2, 3, 77));

  TestSurf* masked = Make(2, 1, 32, RGBA(1, 2, 3, 4));
  masked->GiveMask({5, 6});
  masked->CreateAlphaMask(77);
  EXPECT_EQ(masked->At(1, 0), RGBA(1, 2, 3, 4)) << "a surface with a mask buffer is left alone";
  masked->FillAlphaMask(99);
  EXPECT_EQ(masked->At(1, 0), RGBA(1, 2, 3, 99));
  EXPECT_EQ(masked->GetAlphaMask()[1], 6) << "the buffer itself is not written";

  // On memory surfaces the copy replaces whole pixels, alpha included.
  TestSurf* to = Make(3, 2, 32, RGBA(9, 9, 9, 9));
  // Both rectangles are 2 × 1, so masked (1, 0) lands on (2, 1). Pixel (0, 1) lies just left of
  // the target and must keep its old value.
  RECT d{1, 1, 3, 2}, from{0, 0, 2, 1};
  ASSERT_TRUE(to->BltCopyAlphaMask(&d, masked, &from));
  EXPECT_EQ(to->At(2, 1), RGBA(1, 2, 3, 99));
  EXPECT_EQ(to->At(0, 1), RGBA(9, 9, 9, 9));
  // Three columns do not fit the source, which is 2 wide, so the copy is refused instead of
  // clipped.
  RECT tooWide{0, 0, 3, 1};
  EXPECT_FALSE(to->BltCopyAlphaMask(&tooWide, masked, &tooWide));
  EXPECT_FALSE(to->BltCopyAlphaMask(nullptr, masked, nullptr)) << "whole surfaces of different sizes";
  // Null rectangles copy whole surfaces and work here because both are 3 × 2; the call above fails
  // since masked is 2 × 1.
  EXPECT_TRUE(s->BltCopyAlphaMask(nullptr, to, nullptr));
  EXPECT_EQ(s->At(2, 1), RGBA(1, 2, 3, 99));
  EXPECT_TRUE(s->CombineMask(nullptr, 0, nullptr, 0, 0));
}

}  // namespace
