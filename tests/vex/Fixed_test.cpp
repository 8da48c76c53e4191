// Stamps: painted beneath the sprites into the work and back pages, dropped after two frames
// (or one without a back page that takes them), ordered by the front flag, kept in the page.
#include <gtest/gtest.h>

#include "VexTestUtil.h"
#include "devices/display/DDrawTestUtil.h"
#include "vex/FixedMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/PageMgr.h"
#include "vex/Sprite.h"
#include "vex/VexDevices.h"

namespace {

// Paints solid-coloured frames and reads single pixels back, so that the red value at a point
// tells which object was painted there last. The tests start the engine, make their frames, add
// the stamps and then call Frame, which updates the objects and draws both layers. FullSwap
// follows where a test needs to see what the work page holds after the present. The count of
// stamps left, read between these steps, shows when they are dropped.
class StampTest : public VexTest {
 protected:
  void Solid(const char* set, int n, uint32_t red) {
    CImage* frame = vex.GetImageMgr()->AddImage(4, 4, set, n, 0);
    ASSERT_NE(frame, nullptr);
    frame->GetSurface()->Fill(RGBA(red, 0, 0, 0xFF));
  }
  CFixedMgr* Stamps() { return vex.GetFixedMgr(); }
  uint32_t Red(CVirtPage* page, int x, int y) { return PagePixel(page, x, y) & 0xFF; }
  // Fixed objects have to be drawn before dynamic ones: the other way round, the stamp at 20,20
  // would cover the sprite and the work page would show 0x11 there. Presenting is left to the
  // caller.
  void Frame() {
    vex.UpdateObjects(0);
    vex.DrawFixedObjects();
    vex.DrawDynamicObjects();
  }
};

TEST_F(StampTest, StampsLieBeneathSpritesAndSurviveThePresent) {
  ASSERT_TRUE(Start());
  Solid("STAMP", 1, 0x11);
  Solid("SPRITE", 1, 0x22);
  CSprite* sprite = Objects()->AddSprite(1, 20, 20, -100, "Script", 0);
  sprite->SetImage("SPRITE", 1);
  ASSERT_NE(Stamps()->AddTile(20, 20, "STAMP", 1, 0), nullptr);
  ASSERT_NE(Stamps()->AddTile(40, 20, "STAMP", 1, 0), nullptr);
  CVirtPage* work = vex.GetPageMgr()->GetWorkPage();
  CVirtPage* back = vex.GetPageMgr()->GetBackPage();
  Frame();
  EXPECT_EQ(Red(work, 20, 20), 0x22u) << "the sprite is drawn over the stamp, whatever its Z";
  EXPECT_EQ(Red(work, 40, 20), 0x11u);
  EXPECT_EQ(Red(back, 40, 20), 0x11u);
  EXPECT_EQ(Stamps()->GetCount(), 2);
  vex.FullSwap();
  EXPECT_EQ(Red(work, 40, 20), 0x11u) << "the back page brings the stamp back";
  Frame();
  EXPECT_EQ(Stamps()->GetCount(), 0) << "dropped after its second frame";
}

TEST_F(StampTest, WithoutABackPageAStampIsDrawnOnce) {
  ASSERT_TRUE(Start(VEXF_WINDOWED | VEXF_NOBACKPAGE));
  EXPECT_TRUE(vex.IsValid()) << "the back page object exists without a surface";
  EXPECT_FALSE(vex.GetPageMgr()->ExistBackPage());
  Solid("STAMP", 1, 0x11);
  Stamps()->AddTile(10, 10, "STAMP", 1, 0);
  Frame();
  EXPECT_EQ(Red(vex.GetPageMgr()->GetWorkPage(), 10, 10), 0x11u);
  EXPECT_EQ(Stamps()->GetCount(), 0);
  vex.FullSwap();
  EXPECT_EQ(Red(vex.GetPageMgr()->GetWorkPage(), 10, 10), 0x11u) << "nothing is copied over the work page";
}

TEST_F(StampTest, TheFrontFlagDrawsATileBeforeEarlierOnes) {
  ASSERT_TRUE(Start());
  Solid("A", 1, 0x11);
  Solid("B", 1, 0x22);
  Stamps()->AddTile(10, 10, "A", 1, 0);
  // Both tiles cover the same pixels, so the picture shows whichever was painted last. Reading
  // 0x11 proves that B, though added second, went first.
  Stamps()->AddTile(10, 10, "B", 1, CFixedMgr::ADDTILE_FRONT);
  Frame();
  EXPECT_EQ(Red(vex.GetPageMgr()->GetWorkPage(), 10, 10), 0x11u) << "A, drawn last, is on top";
  EXPECT_EQ(Stamps()->AddTile(0, 0, "A", 7, 0), nullptr) << "a frame the set does not hold";
  EXPECT_EQ(Stamps()->AddTile(0, 0, "NONE", 1, 0), nullptr);
  EXPECT_EQ(Stamps()->AddTile(0, 0, static_cast<CImage*>(nullptr), 0), nullptr);
  // A and B are still held after their first frame, and the three refused tiles added nothing.
  EXPECT_EQ(Stamps()->GetCount(), 2);
}

TEST_F(StampTest, PixelStampsOutsideThePageWriteNothing) {
  ASSERT_TRUE(Start());
  // Three points lie just past an edge. Without clipping, x = kWidth in row 3 could land on 0,4,
  // which is why the whole picture is counted below.
  for (auto [x, y] : {std::pair{-1, 0}, {kWidth, 3}, {3, kHeight}, {-5000, -5000}}) Stamps()->AddPixel(x, y, 0x44);
  Stamps()->AddPixel(2, 3, 0x44);
  Frame();
  for (CVirtPage* page : {vex.GetPageMgr()->GetWorkPage(), vex.GetPageMgr()->GetBackPage()}) {
    DIRECTDRAWSURFACE3* s = page->GetSurface()->GetSurface();
    int lit = 0;
    for (uint32_t p : Picture(*g_DDraw, s)) lit += (p & 0xFF) != 0;
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(Red(page, 2, 3), 0x44u);
  }
}

}  // namespace
