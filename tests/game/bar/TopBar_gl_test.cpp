// Snapshots of the top strip drawn by the engine on the OpenGL display in a real window (the
// composed bar stamped, then the bar's sprites), compared with golden pictures under
// tests/fixtures/golden: career with hidden goals, endless, the tutorial track and a goal label
// holding "#". The art is plain fills made here, one hue per set, so the goldens follow the
// bar's placement, not the sample art.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TopBarFixture.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "../GoldenPicture.h"

namespace {

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u; }

// A frame with a dark rim, so where each sprite lands shows.
auto Ring(uint32_t fill) {
  return [fill](int x, int y) { return (x == 0 || y == 0) ? Rgb(10, 10, 10) : fill; };
}

// The bar test fixture drawn for real: an OpenGL window and engine in place of the headless one.
class TopBarGl : public TopBarTest {
 protected:
  void SetUp() override {
    TopBarTest::SetUp();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("topbar", 0, 0, 1024, 768, SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // The headless engine goes; this one takes its place.
    engine.vex.Term();
    DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
    DDrawGL_SetWindow(window);
    ASSERT_TRUE(engine.vex.Init(reinterpret_cast<HWND>(window), 1024, 768, 32, VEXF_WINDOWED));
    AddLogics(&engine.vex);
    g_pTownEngine = &engine.vex;
    AddArt();
    Paint("GAME_TOPBAR_MAIN", 0, [](int x, int y) { return Rgb(40 + x / 16, 60, 90 + y); });
    Paint("GAME_TOPBAR_MAIN", 1, [](int, int) { return Rgb(255, 0, 255); });  // overwritten by the clean frame
    for (int frame : {2, 3, 4, 7, 9, 10}) Paint("GAME_TOPBAR_ICONS", frame, Ring(Rgb(30 * frame, 200, 40)));
    Paint("GAME_TOPBAR_ICONS", 5, Ring(Rgb(220, 220, 220)));
    Paint("GAME_TOPBAR_ICONS", 6, Ring(Rgb(40, 220, 40)));
    for (int frame = 1; frame <= 5; ++frame) Paint("GAME_TOPBAR_METERS_DEADLINE", frame, Ring(Rgb(200, 40 * frame, 0)));
    for (int frame = 1; frame <= 3; ++frame) Paint("GAME_TOPBAR_METERS_POWER", frame, Ring(Rgb(0, 60 * frame, 200)));
    for (int frame : {1, 2, 4}) Paint("GAME_TOPBAR_BUTTONS_AWARDS", frame, Ring(Rgb(230, 190, 20 * frame)));
    // Each digit glyph a bar as tall as its value, so the numbers read in the picture.
    for (int frame = 0; frame <= 15; ++frame)
      Paint("GAME_TOPBAR_NUMBERS", frame,
            [frame](int x, int y) { return (x > 1 && x < 8 && y >= 13 - frame) ? Rgb(255, 255, 255) : Rgb(0, 0, 0); });
    LevelDesc& d = *g_LevelMgr.GetLevelDesc();
    d.nLevelTimeSecs = 600;
    d.nLevelExpertTimeSecs = 450;
    d.nPowerMax = 1000;
    g_dwLevelTimer = 400000;
    g_nPowerUsed = 300;
    g_nPowerGenerated = 700;
    g_nAppeal = -3;
    SetAwardsAwarded(4);
    g_dwLevelTime = 125000;
  }
  void TearDown() override {
    TopBarTest::TearDown();
    engine.vex.Term();
    DDrawGL_SetWindow(nullptr);
    if (window) SDL_DestroyWindow(window);
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
  }

  template <class F>
  void Paint(const char* set, int frame, F colourAt) {
    CImage* image = engine.vex.GetImageMgr()->GetImage(set, frame);
    ASSERT_NE(image, nullptr) << set << " " << frame;
    ::Paint(image->GetSurface()->GetSurface(), colourAt);
  }

  // The bar's first frames: the meters build their parts, the bar updates and composes its image,
  // every sprite and number takes its frame; then the strip's 42 rows of the work page.
  ImageRgba Snapshot(int mode) {
    EXPECT_TRUE(g_TopBar.Init(mode));
    Frame();
    g_TopBar.SetDirty();
    g_TopBar.Update();
    Frame(25);
    Frame(25);
    engine.vex.DrawFixedObjects();
    engine.vex.DrawDynamicObjects();
    CDirectSurf* work = engine.vex.GetPageMgr()->GetWorkPage()->GetSurface();
    const std::vector<uint32_t> page = Picture(*g_DDraw, work->GetSurface());
    ImageRgba out{1024, 42};
    for (DWORD y = 0; y < 42; ++y)
      for (DWORD x = 0; x < 1024; ++x) GoldenPicture_Put(out, x, y, page[size_t(y) * 1024 + x]);
    return out;
  }

  SDL_Window* window = nullptr;
};

TEST_F(TopBarGl, CareerWithTwoHiddenGoals) {
  AddGoals(4, {1, 2});
  ExpectMatchesGolden(Snapshot(0), "topbar_career.png");
  for (int slot : {1, 2}) {
    EXPECT_EQ(Box(slot)->GetX(), kTopBarParkedXY);
    EXPECT_EQ(Box(slot)->GetY(), kTopBarParkedXY);
  }
  // A redraw measures without drawing, then uploads the composed image once as it is stamped.
  const unsigned uploads = DDraw_Stats().textureUploads;
  g_TopBar.SetDirty();
  g_TopBar.Update();
  EXPECT_EQ(DDraw_Stats().textureUploads, uploads);
  engine.vex.DrawFixedObjects();
  EXPECT_EQ(DDraw_Stats().textureUploads, uploads + 1);
}

TEST_F(TopBarGl, Endless) {
  g_nPlayMode = 1;
  g_nTrack = 5;
  AddGoals(2);
  ExpectMatchesGolden(Snapshot(1), "topbar_endless.png");
}

TEST_F(TopBarGl, TutorialTrackShowsOnlyTheGoals) {
  g_nTrack = 1;
  AddGoals(1);
  ExpectMatchesGolden(Snapshot(0), "topbar_tutorial.png");
}

TEST_F(TopBarGl, HashInAGoalLabel) {
  // The first entry of a key wins: this label comes before the English file.
  UseLanguage("[string]\nID=FIS_GOAL_BUY_4\nval=Buy lot \\#%i\n\n" +
              GoalTest_ReadSource("content/archive/INFO/LANG-ENGLISH.FIF"));
  AddGoals(2);
  ExpectMatchesGolden(Snapshot(0), "topbar_hash_label.png");
}

}  // namespace
