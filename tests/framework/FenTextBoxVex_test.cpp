// CMessageBoxDrawFenFontVex32 over a running headless engine: frames of the engine's image
// sets land on its back page, display updates carry the back page through the work page,
// and darkening reaches the pixels.
#include "framework/FenTextBox.h"

#include <gtest/gtest.h>

#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "framework/HeadlessVex.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/PageMgr.h"

namespace {

constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kInk = 0xFF2040C0u;
constexpr uint32_t kBlack = 0xFF000000u;

class BoxOnEngineTest : public HeadlessVexTest {
 protected:
  void TearDown() override {
    CMessageBoxDrawFenFontVex32::TermStatics(&vex);
    HeadlessVexTest::TearDown();
  }
  CDirectSurf* Back() { return vex.GetPageMgr()->GetBackPage()->GetSurface(); }
  CDirectSurf* Work() { return vex.GetPageMgr()->GetWorkPage()->GetSurface(); }
  // Pages are drawing targets: read what was drawn, not the surface memory.
  static uint32_t At(CDirectSurf* s, int x, int y) {
    return Picture(*g_DDraw, s->GetSurface())[size_t(y) * s->GetWidth() + x];
  }
  static void Fill(CDirectSurf* s, uint32_t colour) { ASSERT_TRUE(s->Fill(colour)); }
  // A frame of the engine's image set "BOX" at number n, painted in one colour.
  CImage* Frame(int n, int w, int h, uint32_t colour) {
    CImage* image = vex.GetImageMgr()->AddImage(w, h, "BOX", n, 0);
    EXPECT_NE(image, nullptr);
    if (image) Fill(image->GetSurface(), colour);
    return image;
  }
};

TEST_F(BoxOnEngineTest, InitNeedsARunningEngine) {
  CMessageBoxDrawFenFontVex32 box;
  EXPECT_FALSE(box.Init(static_cast<CVex*>(nullptr), true, false, true));
  CVex stopped;
  EXPECT_FALSE(box.Init(&stopped, true, false, true));
  EXPECT_FALSE(box.Draw(0, 0, Back(), false));
  ASSERT_TRUE(box.Init(&vex, true, true, true));
  CDirectSurf* scratch = CMessageBoxDrawFenFontVex32::GetScratchSurf();
  ASSERT_NE(scratch, nullptr);
  EXPECT_EQ(scratch->GetWidth(), kWidth);
  EXPECT_EQ(scratch->GetHeight(), kHeight);
  EXPECT_FALSE(scratch->IsTransparent()) << "the engine's key 0 is no key";
}

TEST_F(BoxOnEngineTest, FramesOfTheEnginesSetsLandOnTheBackPage) {
  Frame(2, 11, 5, kInk);
  CMessageBoxDrawFenFontVex32 box;
  ASSERT_TRUE(box.Init(&vex, false, false, false));
  Fill(Back(), kBlack);
  ASSERT_TRUE(box.Draw(20, 30, "BOX", 2));
  EXPECT_EQ(At(Back(), 20, 30), kInk);
  EXPECT_EQ(At(Back(), 30, 34), kInk);
  EXPECT_EQ(At(Back(), 31, 34), kBlack);
  EXPECT_EQ(At(Back(), 30, 35), kBlack);
  // By centre: 11 wide, 5 high at (50, 50) covers 45..55 x 48..52.
  Fill(Back(), kBlack);
  ASSERT_TRUE(box.DrawByCenter(50, 50, vex.GetImageMgr()->GetImageSet("BOX"), 2));
  EXPECT_EQ(At(Back(), 45, 48), kInk);
  EXPECT_EQ(At(Back(), 44, 48), kBlack);
  EXPECT_EQ(At(Back(), 55, 52), kInk);
  EXPECT_FALSE(box.Draw(0, 0, "BOX", 3)) << "no such frame";
  EXPECT_FALSE(box.Draw(0, 0, "NONE", 2)) << "no such set";

  // Through the display update the back page reaches the work page.
  Fill(Work(), kBlack);
  ASSERT_TRUE(box.UpdateDisplay(false));
  EXPECT_EQ(At(Work(), 50, 50), kInk);
}

TEST_F(BoxOnEngineTest, BlendedBlitsGoThroughTheSurfaces) {
  CImage* frame = Frame(0, 4, 4, 0xFFFFFFFFu);
  CMessageBoxDrawFenFontVex32 box;
  ASSERT_TRUE(box.Init(&vex, false, false, false));
  Fill(Back(), 0xFF000000u);
  box.SetAlpha(true, 128);
  ASSERT_TRUE(box.Draw(0, 0, frame->GetSurface(), false));
  const uint32_t half = At(Back(), 1, 1) & 0xFF;
  EXPECT_GT(half, 0x60u);
  EXPECT_LT(half, 0xA0u);
  EXPECT_EQ(At(Back(), 5, 5), 0xFF000000u);
}

TEST_F(BoxOnEngineTest, DarkeningReachesThePixels) {
  CMessageBoxDrawFenFontVex32 box;
  CDirectSurf* surf = Back();
  RECT part{10, 10, 20, 20};
  EXPECT_FALSE(box.Darken(surf, 50)) << "not initialised";
  EXPECT_FALSE(box.DarkenRect(surf, &part, 50)) << "not initialised";
  ASSERT_TRUE(box.Init(&vex, true, false, true));
  EXPECT_FALSE(box.Darken(nullptr, 50));
  EXPECT_FALSE(box.DarkenRect(nullptr, &part, 50));
  EXPECT_FALSE(box.DarkenRect(surf, nullptr, 50));

  struct {
    const char* what;
    int level;
    uint32_t low, high;  // range of the red channel afterwards (grey 0x80 before)
  } rows[] = {
      {"unchanged at 100", 100, 0x80, 0x80},
      {"half", 50, 0x30, 0x50},
      {"black at 0", 0, 0, 0},
  };
  for (auto& r : rows) {
    Fill(surf, kGrey);
    ASSERT_TRUE(box.Darken(surf, r.level)) << r.what;
    EXPECT_GE(At(surf, 0, 0) & 0xFF, r.low) << r.what;
    EXPECT_LE(At(surf, 0, 0) & 0xFF, r.high) << r.what;
    EXPECT_EQ(At(surf, 0, 0) & 0xFF, At(surf, kWidth - 1, kHeight - 1) & 0xFF) << r.what << ": everywhere";
  }

  Fill(surf, kGrey);
  ASSERT_TRUE(box.DarkenRect(surf, &part, 0));
  EXPECT_EQ(At(surf, 10, 10) & 0xFFFFFF, 0u);
  EXPECT_EQ(At(surf, 19, 19) & 0xFFFFFF, 0u);
  EXPECT_EQ(At(surf, 20, 19), kGrey);
  EXPECT_EQ(At(surf, 9, 10), kGrey);

  // What the surface refuses is reported, and changes nothing.
  Fill(surf, kGrey);
  RECT outside{kWidth - 5, 0, kWidth + 5, 10};
  EXPECT_FALSE(box.DarkenRect(surf, &outside, 0));
  EXPECT_FALSE(box.Darken(surf, 101));
  EXPECT_EQ(At(surf, kWidth - 1, 0), kGrey);
}

TEST_F(BoxOnEngineTest, ClassWideSurfacesFollowTheEngine) {
  CMessageBoxDrawFenFontVex32::InitStatics(static_cast<CVex*>(nullptr));
  EXPECT_EQ(CMessageBoxDrawFenFontVex32::GetScratchSurf(), nullptr);
  CMessageBoxDrawFenFontVex32::InitStatics(&vex);
  ASSERT_NE(CMessageBoxDrawFenFontVex32::GetScratchSurf(), nullptr);
  ASSERT_NE(CMessageBoxDrawFenFontVex32::GetBackPageCopySurf(), nullptr);

  // With a back-page copy the box's start copies the work page; a repaint copies the back page.
  Fill(Work(), kInk);
  CMessageBoxDrawFenFontVex32 box;
  ASSERT_TRUE(box.Init(&vex, true, true, true));
  EXPECT_EQ(At(CMessageBoxDrawFenFontVex32::GetBackPageCopySurf(), 3, 3), kInk);
  Fill(Back(), kGrey);
  EXPECT_TRUE(box.OnRePaint(false, &vex));
  EXPECT_EQ(At(CMessageBoxDrawFenFontVex32::GetScratchSurf(), 3, 3), kGrey);

  CMessageBoxDrawFenFontVex32::TermStatics(&vex);
  EXPECT_EQ(CMessageBoxDrawFenFontVex32::GetScratchSurf(), nullptr);
  EXPECT_EQ(CMessageBoxDrawFenFontVex32::GetBackPageCopySurf(), nullptr);
}

}  // namespace
