// Sprites, multi-sprites and dots: frame selection in an image set, where frames land on the
// page, hiding and blinking, children drawn in list order, and dots kept inside their page.
#include <gtest/gtest.h>

#include "VexTestUtil.h"
#include "devices/display/DDrawTestUtil.h"
#include "vex/Dot.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/MultiSprite.h"
#include "vex/PageMgr.h"
#include "vex/VexDevices.h"

namespace {

// Starts an engine with three sets that the tests share: SET with frames 1 to 9, GAP with only 1
// and 5, and EMPTY with none. Tests that look at pixels or positions add their own frames through
// Solid.
class SpriteTest : public VexTest {
 protected:
  void SetUp() override {
    VexTest::SetUp();
    ASSERT_TRUE(Start());
    for (int n = 1; n <= 9; ++n) ASSERT_NE(vex.GetImageMgr()->AddImage(1, 1, "SET", n, 0), nullptr);
    for (int n : {1, 5}) ASSERT_NE(vex.GetImageMgr()->AddImage(1, 1, "GAP", n, 0), nullptr);
    // A set whose only frame failed stays registered, empty.
    EXPECT_EQ(vex.GetImageMgr()->AddImage(0, 0, "EMPTY", 1, 0), nullptr);
  }
  CImage* Frame(const char* set, int n) { return vex.GetImageMgr()->GetImage(set, n); }
  // Adds a w x h frame filled with one colour. The result is used without a null check, so both
  // sizes must be above zero; a 0 x 0 frame is refused, as SetUp shows with EMPTY.
  CImage* Solid(const char* set, int n, int w, int h, uint32_t colour) {
    CImage* frame = vex.GetImageMgr()->AddImage(w, h, set, n, 0);
    frame->GetSurface()->Fill(colour);
    return frame;
  }
  CVirtPage* Work() { return vex.GetPageMgr()->GetWorkPage(); }
};

// All rows act on the same sprite, but each begins by setting its own image, so none depends on
// the row before. Single steps wrap round the ends of the set (9 to 1, 1 to 9), while larger steps
// stop there: 8 + 3 gives 9, and 2 - 3 gives 1.
TEST_F(SpriteTest, FrameOperationsWalkTheSet) {
  CSprite* s = Objects()->AddSprite(1, 0, 0, 0, "Script", 0);
  struct Row {
    const char* what;
    std::function<void(CSprite*)> act;
    int index;
    const char* set;
    int frame;  // -1: no frame
  } rows[] = {
      {"empty set", [](CSprite* p) { p->SetImage("EMPTY"); }, 99999, "EMPTY", -1},
      {"inc wraps", [](CSprite* p) { p->SetImage("SET", 9); p->IncImage(); }, 1, "SET", 1},
      {"dec wraps", [](CSprite* p) { p->SetImage("SET", 1); p->DecImage(); }, 9, "SET", 9},
      {"add stops at last", [](CSprite* p) { p->SetImage("SET", 8); p->AddImage(3); }, 9, "SET", 9},
      {"sub stops at first", [](CSprite* p) { p->SetImage("SET", 2); p->SubImage(3); }, 1, "SET", 1},
      {"dec into a gap", [](CSprite* p) { p->SetImage("GAP", 5); p->DecImage(); }, 4, "GAP", -1},
      {"first of a set", [](CSprite* p) { p->SetImage("GAP"); }, 1, "GAP", 1},
      {"unknown name keeps the frame",
       [](CSprite* p) { p->SetImage("SET", 4); p->SetImage("MISSING", 2); p->IncImage(); },
       4, nullptr, 4},
      {"clear", [](CSprite* p) { p->SetImage("SET", 4); p->ClearImage(); }, -1, nullptr, -1},
  };
  for (auto& r : rows) {
    r.act(s);
    EXPECT_EQ(s->GetImageIndex(), r.index) << r.what;
    EXPECT_EQ(s->GetImageSet(), r.set ? vex.GetImageMgr()->GetImageSet(r.set) : nullptr) << r.what;
    // A row with a frame but no set takes its frame from SET. That is the unknown name case: the
    // sprite loses its set but keeps showing frame 4, and the step that follows changes nothing.
    EXPECT_EQ(s->GetImage(), r.frame < 0 ? nullptr : Frame(r.set ? r.set : "SET", r.frame)) << r.what;
  }
}

TEST_F(SpriteTest, RemovingFramesNarrowsTheSet) {
  CImageSet* gap = vex.GetImageMgr()->GetImageSet("GAP");
  // Six for two frames: the count runs over the numbers 0 to 5, gaps included.
  EXPECT_EQ(gap->GetNumImages(), 6);
  EXPECT_EQ(gap->GetImage(3), nullptr);
  EXPECT_EQ(gap->RemoveImage(5), 1);
  EXPECT_EQ(gap->GetLastImageIndex(), 4) << "no search for the next frame present";
  EXPECT_EQ(gap->RemoveImage(1), 1);
  // The first index moves by one as well, to 2, although GAP has no frame 2.
  EXPECT_EQ(gap->GetFirstImageIndex(), 2);
  CImageSet* set = vex.GetImageMgr()->GetImageSet("EMPTY");
  // The index an empty set reports as its first, which is also what a sprite shows after
  // SetImage("EMPTY").
  EXPECT_EQ(set->GetFirstImageIndex(), 99999);
  EXPECT_EQ(set->GetFirstImage(), nullptr);
}

TEST_F(SpriteTest, FramesLandCentredAndClipped) {
  Solid("BOX", 1, 5, 3, RGBA(0x20, 0, 0, 0xFF));
  CSprite* s = Objects()->AddSprite(1, 10, 10, 0, "Script", 0);
  s->SetImage("BOX", 1);
  // Places the sprite, draws it once and answers the rectangle it covered, or four times -1 if the
  // drawing left it invisible. The location is read only after Draw, which works it out.
  auto drawnAt = [&](int x, int y, DWORD drawFlags, RECT clip) {
    s->SetX(x);
    s->SetY(y);
    s->SetDrawFlags(drawFlags);
    s->SetClipRect(clip);
    s->Draw(Work());
    const RECT r = s->IsVisible() ? RECT(s->GetLocation().m_rect) : RECT{-1, -1, -1, -1};
    return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
  };
  using R = std::vector<LONG>;
  // VEX_NOPOS as the left edge means no clip rectangle.
  const RECT none = {VEX_NOPOS, 0, 0, 0};
  // Right and bottom are inclusive. A 5 x 3 frame centred on (10, 10) starts at 10 - 5 / 2 = 8 and
  // 10 - 3 / 2 = 9, and ends at 12 and 11.
  EXPECT_EQ(drawnAt(10, 10, 0, none), (R{8, 9, 12, 11}));
  EXPECT_EQ(drawnAt(0, 10, 0, none), (R{0, 9, 2, 11})) << "half off the left edge";
  EXPECT_EQ(drawnAt(-10, 10, 0, none), (R{-1, -1, -1, -1})) << "wholly off the page";
  EXPECT_EQ(drawnAt(10, 10, DRAWF_HIDDEN, none), (R{-1, -1, -1, -1}));
  EXPECT_EQ(drawnAt(10, 10, 0, RECT{9, 0, 11, 100}), (R{9, 9, 11, 11}));
  // Unclipped, the frame would span columns 60 to 64; the page is 64 wide, so its last column is
  // 63.
  EXPECT_EQ(drawnAt(62, 46, 0, RECT{0, 0, 200, 200}), (R{60, 45, 63, 47}))
      << "a clip rectangle reaching past the page still stops at the page";
  Frame("BOX", 1)->SetAdjX(3);
  const int plain = drawnAt(20, 10, 0, none)[0];
  const int mirrored = drawnAt(20, 10, DRAWF_MIRROR, none)[0];
  // An adjustment of 3 moves the frame 3 one way when plain and 3 the other way when mirrored, so
  // the left edges lie 6 apart.
  EXPECT_EQ(plain - mirrored, 6) << "mirroring also mirrors the hot spot";
}

TEST_F(SpriteTest, AHiddenSpriteKeepsRunning) {
  Solid("BOX", 1, 2, 2, RGBA(0x20, 0, 0, 0xFF));
  CSprite* s = Objects()->AddSprite(1, 10, 10, 0, "Script", 0);
  s->SetImage("BOX", 1);
  EXPECT_FALSE(s->IsVisible()) << "not visible before its first drawing";
  vex.DrawDynamicObjects();
  EXPECT_TRUE(s->IsVisible());
  s->SetDrawFlag(DRAWF_HIDDEN);
  Step();
  vex.DrawDynamicObjects();
  EXPECT_FALSE(s->IsVisible());
  // The one call comes from Step, so hiding stopped the drawing but not the script.
  EXPECT_EQ(Script::CallsOf(1), 1);
}

TEST_F(SpriteTest, BlinkingAlternatesLitAndDarkPhases) {
  Solid("BOX", 1, 2, 2, RGBA(0x20, 0, 0, 0xFF));
  CSprite* s = Objects()->AddSprite(1, 10, 10, 0, "Script", 0);
  s->SetImage("BOX", 1);
  // Draws 13 times, 10 ms apart, and writes L or D for each. Setting the timer back to 0 makes
  // each pattern start at the beginning of its lit phase.
  auto pattern = [&](DWORD flags) {
    s->SetDrawFlags(flags);
    s->SetBlinkTimer(0);
    std::string seen;
    CVexObj::s_timeDelta = 10;
    for (int i = 0; i < 13; ++i) {
      s->Draw(Work());
      seen += s->IsVisible() ? 'L' : 'D';
    }
    return seen;
  };
  EXPECT_EQ(pattern(DRAWF_BLINK), "LLLLLDDDDDLLL") << "50 ms lit, 50 ms dark, starting lit";
  // Half of 50 ms is 25 ms, which at 10 ms a draw comes out as three dark draws.
  EXPECT_EQ(pattern(DRAWF_BLINK | DRAWF_SHORTDARK), "LLLLLDDDLLLLL") << "dark phases last half a period";
}

TEST_F(SpriteTest, AMultiSpriteDrawsItsChildrenInListOrder) {
  Solid("C", 1, 2, 2, RGBA(0x10, 0, 0, 0xFF));
  Solid("C", 2, 2, 2, RGBA(0x20, 0, 0, 0xFF));
  Solid("C", 3, 2, 2, RGBA(0x30, 0, 0, 0xFF));
  CMultiSprite* multi = Objects()->AddMultiSprite(1, 0, 0, 0, "Script", 0);
  ASSERT_NE(multi, nullptr);
  for (int n = 1; n <= 3; ++n) {
    // Z falls from 9 to 7 as the children are added, so the colour test below can tell list order
    // from Z order. Only the second child asks to run when added.
    CSprite* child = multi->AddSprite(DWORD(10 + n), 20, 20, 10 - n, "Script", n == 2 ? OBJF_RUNONADD : 0);
    ASSERT_NE(child, nullptr);
    child->SetImage("C", DWORD(n));
  }
  EXPECT_EQ(Script::calls, (std::vector<std::pair<DWORD, DWORD>>{{12, 0}})) << "run once on add";
  EXPECT_EQ(multi->AddSprite(20, 0, 0, 0, "Missing", 0), nullptr);
  EXPECT_EQ(multi->GetNumSprites(), 3);
  vex.DrawDynamicObjects();
  EXPECT_EQ(PagePixel(Work(), 20, 20) & 0xFF, 0x30u) << "the last child is on top whatever its Z";
  Step();
  EXPECT_EQ(Script::CallsOf(11), 0) << "children run only when their parent asks";
  // Answers the number of children it ran.
  EXPECT_EQ(multi->UpdateSpriteLogics(), 3);
  EXPECT_EQ(Script::CallsOf(11), 1);
  CSprite* taken = multi->GetFirstSprite();
  EXPECT_EQ(multi->RemoveSprite(taken), 1);
  EXPECT_EQ(multi->RemoveSprite(taken), 0);
  // RemoveSprite only unlinks the child, as the second call answering 0 shows, so the test has to
  // delete it.
  delete taken;
  multi->Remove();
  Step();
  EXPECT_EQ(Objects()->GetCount(), 0);
}

// The page is 64 x 48, and a dot must pass both the page and its clip rectangle.
TEST_F(SpriteTest, DotsDrawOnlyInsideTheirPage) {
  struct Row {
    int x, y;
    RECT clip;
    bool drawn;
  } rows[] = {
      {5, 6, {VEX_NOPOS, 0, 0, 0}, true},
      {64, 6, {VEX_NOPOS, 0, 0, 0}, false},
      {-1, 6, {VEX_NOPOS, 0, 0, 0}, false},
      {5, 6, {0, 0, 4, 40}, false},
      {70, 5, {0, 0, 100, 100}, false},  // inside the clip, outside the page
      {-3, 47, {-10, -10, 100, 100}, false},
  };
  for (auto& r : rows) {
    CDot* dot = Objects()->AddDot(1, r.x, r.y, 0, "Script", 0x50, 0);
    ASSERT_NE(dot, nullptr);
    dot->SetClipRect(r.clip);
    vex.DrawDynamicObjects();
    EXPECT_EQ(dot->IsVisible(), r.drawn) << r.x << "," << r.y;
    DIRECTDRAWSURFACE3* s = Work()->GetSurface()->GetSurface();
    const std::vector<uint32_t> picture = Picture(*g_DDraw, s);
    int lit = 0;
    // Counts lit pixels over the whole page, so a dot that lands in the wrong place is noticed as
    // well as one that is not drawn.
    for (uint32_t p : picture) lit += (p & 0xFF) != 0;
    EXPECT_EQ(lit, r.drawn ? 1 : 0) << r.x << "," << r.y;
    if (r.drawn) {
      EXPECT_EQ(PagePixel(Work(), r.x, r.y) & 0xFF, 0x50u);
    }
    // Takes the dot away and then restores the work page, so the next row counts only its own
    // pixel.
    Objects()->RemoveAll();
    vex.GetPageMgr()->CopyBackPageToWorkPage();
  }
}

}  // namespace
