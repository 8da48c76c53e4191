// The lot effects on the memory display device with the game clock stepped by hand: the outlines
// by selection, hover, play sub-state and job, the pop-in icons' picture, rise and end, the rising
// particles with and without their picture, and the glow's fade, hold and fade out.
#include "game/play/PlotEffectLogics.h"

#include <gtest/gtest.h>

#include "PlotOverlayFixture.h"
#include "game/play/PlayState.h"
#include "game/town/MapStandIns.h"
#include "vex/VexObj.h"

namespace {

// Drives the plot sprites' logics by name and reads back what they did to their sprite: picture
// set, picture index, position, alpha flag and removal. A test registers the picture sets a logic
// will look for, adds a sprite, fills in the logic's inputs, and only then calls Run, because the
// first frame already picks the picture. Time moves in Run alone, so the waits in a test add up to
// the sprite's age. Selection, hover, play sub-state and time step are globals shared with other
// tests, hence the clean-up in TearDown.
class PlotEffect : public PlotOverlayFixture {
 protected:
  void SetUp() override {
    PlotOverlayFixture::SetUp();
    g_MapStandIn.Reset();
    // The selection outline shows in sub-state 2; the first test switches to 3 to see it hidden.
    g_nPlaySubState = 2;
  }
  void TearDown() override {
    g_MapMgr.SetSelectedPlot(nullptr);
    g_MapMgr.ClearHoverPlot();
    g_nPlaySubState = 1;
    CVexObj::s_timeDelta = 0;
    PlotOverlayFixture::TearDown();
  }
  static CSprite* Add(DWORD id, const char* logic, int x = 300, int y = 400) {
    return g_Vex.GetDynamicMgr()->AddSprite(id, x, y, 50, logic, 0);
  }
  // Frames of 50 ms on the game clock, the engine told of the time so that behaviours' delays run.
  static void Run(DWORD ms) {
    // Run(50) is exactly one frame and Run(600) twelve; a length that is no multiple of 50 rounds
    // up to the next frame.
    for (DWORD t = 0; t < ms; t += 50) {
      g_dwGameTime += 50;
      CVexObj::s_timeDelta = 50;
      g_Vex.UpdateObjects(0);
    }
  }
  // Removed, or already freed by the engine (compared by address only, never read).
  static bool Gone(const CSprite* s) {
    CDynamicMgr* mgr = g_Vex.GetDynamicMgr();
    for (CDynamic* d = mgr->GetFirstSprite(); d; d = mgr->GetNextSprite())
      if (d == s) return d->IsFlagSet(OBJF_REMOVE);
    // Not in the list means the engine has already dropped the sprite, which counts as gone just
    // like a listed one flagged for removal.
    return true;
  }
};

TEST_F(PlotEffect, OutlinesFollowSelectionHoverSubStateAndJob) {
  // Model 0 is what the plots show at first, and model 7 is what the jobs below build.
  for (int m : {0, 7}) {
    char name[64];
    std::snprintf(name, sizeof name, "GAME_HOUSES_MOUSE_SELECTED_HOUSE%i", m);
    AddSet(name, 0);
    std::snprintf(name, sizeof name, "GAME_HOUSES_MOUSE_HOVER_HOUSE%i", m);
    AddSet(name, 0);
  }
  CSprite* sel = Add(5304, "PlotSelectionLogic");
  CSprite* hover = Add(5305, "PlotHoverLogic");
  Run(50);
  EXPECT_FALSE(Shown(sel)) << "nothing selected";
  EXPECT_FALSE(Shown(hover)) << "nothing hovered";

  g_MapMgr.SetSelectedPlot(Plot(1));
  g_MapMgr.SetHoverPlot(Plot(0));
  Run(50);
  EXPECT_TRUE(Shown(sel));
  EXPECT_EQ(sel->GetX(), Plot(1)->GetMapX());
  EXPECT_EQ(sel->GetY(), Plot(1)->GetMapY());
  EXPECT_STREQ(SetName(sel), "GAME_HOUSES_MOUSE_SELECTED_HOUSE0");
  EXPECT_TRUE(Shown(hover));
  EXPECT_EQ(hover->GetX(), Plot(0)->GetMapX());
  EXPECT_STREQ(SetName(hover), "GAME_HOUSES_MOUSE_HOVER_HOUSE0");

  // Another play sub-state hides the selection only.
  g_nPlaySubState = 3;
  Run(50);
  EXPECT_FALSE(Shown(sel));
  EXPECT_TRUE(Shown(hover));
  g_nPlaySubState = 2;

  // Hovering the selected plot hides the hover outline.
  g_MapMgr.SetHoverPlot(Plot(1));
  Run(50);
  EXPECT_FALSE(Shown(hover));

  // A started construction outlines the model being built.
  ASSERT_TRUE(Plot(1)->GetJob()->Init(1, kJobConstruct, 7, 10000, 1, 0, false));
  Plot(1)->GetJob()->StartJob();
  // Hover has to leave plot 1 first, since the outline stays hidden over the selected plot.
  g_MapMgr.SetHoverPlot(Plot(0));
  ASSERT_TRUE(Plot(0)->GetJob()->Init(0, kJobConstruct, 7, 10000, 1, 0, false));
  Plot(0)->GetJob()->StartJob();
  Run(50);
  EXPECT_STREQ(SetName(sel), "GAME_HOUSES_MOUSE_SELECTED_HOUSE7");
  EXPECT_STREQ(SetName(hover), "GAME_HOUSES_MOUSE_HOVER_HOUSE7");

  // The first 4 % of a demolition shows no selection picture; later model 0.
  ASSERT_TRUE(Plot(1)->GetJob()->Init(1, kJobDemolish, 0, 10000, 1, 0, false));
  Plot(1)->GetJob()->StartJob();
  // The job lasts 10000, so 400 is exactly 4 % and still has no picture, while 500 is 5 % and has
  // one.
  Plot(1)->GetJob()->SetTime(400);
  Run(50);
  EXPECT_EQ(sel->GetImageSet(), nullptr);
  Plot(1)->GetJob()->SetTime(500);
  Run(50);
  EXPECT_STREQ(SetName(sel), "GAME_HOUSES_MOUSE_SELECTED_HOUSE0");
}

TEST_F(PlotEffect, PopInIconsRiseFadeAndRemoveThemselves) {
  struct Case {
    const char* logic;
    bool prime;
    const char* image;
    bool clipped;
    std::vector<std::string> cues;
  };
  const Case cases[] = {
      {"PlotCollectRentAniLogic", false, "GAME_HOUSES_ICONS_COLLECTRENT", true,
       {"HouseSounds_CollectRent1", "HouseSounds_CollectRent2"}},
      {"PlotCollectRentAniLogic", true, "GAME_HOUSES_ICONS_COLLECTRENT_GOLD", true,
       {"HouseSounds_CollectRent1", "HouseSounds_CollectRent2"}},
      {"PlotSoldAniLogic", false, "GAME_HOUSES_ICONS_SOLD", true, {"HouseSounds_Sold"}},
      {"PlotRejectOfferAniLogic", false, "GAME_HOUSES_ICONS_REJECTOFFER", false, {"HouseSounds_SoldSorry"}},
      {"PlotCompoundAniLogic", false, "GAME_HOUSES_ICONS_COMPOUND", false, {}},
  };
  // The pop-in climbs to picture 20 before settling, so each set must reach that far.
  for (const char* set : {"GAME_HOUSES_ICONS_COLLECTRENT", "GAME_HOUSES_ICONS_COLLECTRENT_GOLD",
                          "GAME_HOUSES_ICONS_SOLD", "GAME_HOUSES_ICONS_REJECTOFFER", "GAME_HOUSES_ICONS_COMPOUND"})
    AddSet(set, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.logic) + (c.prime ? " prime" : ""));
    g_MapStandIn.Reset();
    Plot(0)->SetPrime(c.prime ? 1 : 0);
    CSprite* icon = AddOverlay(5600, 110, c.logic, 0);
    // The first frame chooses the picture set but leaves the icon hidden.
    Run(50);
    EXPECT_STREQ(SetName(icon), c.image);
    EXPECT_FALSE(Shown(icon));
    Run(600);  // popped in to 20 and settled on 10
    EXPECT_TRUE(Shown(icon));
    EXPECT_EQ(icon->GetImageIndex(), 10);
    EXPECT_EQ(icon->GetY(), Plot(0)->GetMapY());
    Run(700);  // the 500 ms pause, then the rise under way
    EXPECT_LT(icon->GetY(), Plot(0)->GetMapY());
    // The rise is at most 30 pixels above the plot's map position.
    EXPECT_GE(icon->GetY(), Plot(0)->GetMapY() - 30);
    EXPECT_TRUE(icon->IsDrawFlagSet(DRAWF_ALPHA));
    EXPECT_FALSE(Gone(icon));
    // The icon is now 50 + 600 + 700 + 300 = 1650 ms old.
    Run(300);
    EXPECT_TRUE(Gone(icon));
    EXPECT_EQ(g_MapStandIn.cues, c.cues);
    // One more engine pass with the clock unmoved, before the next case adds an icon with the same
    // id.
    g_Vex.UpdateObjects(0);
  }

  // Without a plot nothing happens.
  CSprite* orphan = Add(5600, "PlotSoldAniLogic");
  Run(3000);
  EXPECT_FALSE(Gone(orphan));
  EXPECT_EQ(orphan->GetImageSet(), nullptr);
}

TEST_F(PlotEffect, RisingParticlesMoveUpAndEndOrGoWithoutTheirPicture) {
  // This must come before the star sets are registered below, as it checks the case where none
  // exist.
  CSprite* bare = Add(1701, "PlotStarLogic");
  Run(50);
  EXPECT_TRUE(Gone(bare)) << "no star pictures";

  for (const char* set : {"GAME_PARTICLES_STARS_STAR01", "GAME_PARTICLES_STARS_STAR02",
                          "GAME_PARTICLES_STARS_SAVERSTAR01", "GAME_PARTICLES_STARS_SAVERSTAR02",
                          "GAME_PARTICLES_FLOWERS_FLOWER1", "GAME_PARTICLES_FLOWERS_FLOWER2",
                          "GAME_PARTICLES_FLOWERS_FLOWER3", "GAME_PARTICLES_FLOWERS_FLOWER4"})
    AddSet(set, 5);
  // dx limits the sideways drift of the end point, dyLo and dyHi its height above the start. A
  // star from (300, 400) must end with x in 275 to 325 and y in 315 to 365.
  struct Case {
    const char* logic;
    int saver;
    const char* prefix;
    int dx, dyLo, dyHi;
  };
  const Case cases[] = {
      {"PlotStarLogic", 0, "GAME_PARTICLES_STARS_STAR0", 25, 35, 85},
      {"PlotStarLogic", 1, "GAME_PARTICLES_STARS_SAVERSTAR0", 25, 35, 85},
      {"PlotFlowerLogic", 0, "GAME_PARTICLES_FLOWERS_FLOWER", 65, 65, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.logic) + (c.saver ? " saver" : ""));
    CSprite* s = Add(1701, c.logic);
    s->GetLogic()->m_nOpt1 = c.saver;
    Run(50);
    // A starts-with test, because the logic may take any of the numbered pictures, such as STAR01
    // or STAR02.
    EXPECT_EQ(std::string(SetName(s)).rfind(c.prefix, 0), 0u) << SetName(s);
    const CLogic* l = s->GetLogic();
    EXPECT_LE(std::abs(l->m_nX2 - 300), c.dx);
    EXPECT_GE(400 - l->m_nY2, c.dyLo);
    EXPECT_LE(400 - l->m_nY2, c.dyHi);
    // At 350 ms the particle is still climbing and its pictures are advancing; by 650 ms it has
    // ended.
    Run(300);
    EXPECT_TRUE(Shown(s));
    EXPECT_LT(s->GetY(), 400);
    EXPECT_GT(s->GetImageIndex(), 0);
    Run(300);
    EXPECT_TRUE(Gone(s));
  }
}

TEST_F(PlotEffect, GlowsFadeInHoldAndFadeOut) {
  // The landscape glow takes its set from the themed house pictures, the other glows from the
  // common ones.
  const std::string common = g_MapMgr.GetMapDisplay()->GetCommonHouseImageSet();
  const std::string themed = g_MapMgr.GetMapDisplay()->GetHouseImageSet();
  struct Case {
    const char* logic;
    int saver, frame;
    std::string set;
  };
  // A frame of -1 means the picture index is not checked; only the paint glow is held to a given
  // one.
  const Case cases[] = {
      {"PlotGlowLogic", 0, -1, common + "_HOUSE3_UPGRADE"},
      {"PlotGlowLogic", 1, -1, common + "_HOUSE3_SAVER"},
      {"PlotPaintGlowLogic", 0, 4, common + "_HOUSE3_PAINTGLOW"},
      {"PlotLandscapeGlowLogic", 0, -1, themed + "_HOUSE3_LANDSCAPEGLOW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    AddSet(c.set.c_str(), 6);
    CSprite* s = Add(1701, c.logic);
    // The 3 becomes HOUSE3 in the expected set name.
    s->GetLogic()->m_nData1 = 3;
    s->GetLogic()->m_nData2 = c.frame;
    s->GetLogic()->m_nOpt1 = c.saver;
    Run(50);
    EXPECT_EQ(SetName(s), c.set);
    if (c.frame >= 0) {
      EXPECT_EQ(s->GetImageIndex(), DWORD(c.frame));
    }
    // The checks fall at ages 350 (fading in), 650 and 2050 (held), 2450 (fading out) and 2750 ms
    // (gone). The alpha flag tells a fade from the hold, so it must be clear at both ends of the
    // hold.
    Run(300);
    EXPECT_TRUE(Shown(s));
    EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_ALPHA)) << "fading in";
    Run(300);
    EXPECT_FALSE(s->IsDrawFlagSet(DRAWF_ALPHA)) << "held fully shown";
    Run(1400);
    EXPECT_FALSE(s->IsDrawFlagSet(DRAWF_ALPHA));
    Run(400);
    EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_ALPHA)) << "fading out";
    EXPECT_FALSE(Gone(s));
    Run(300);
    EXPECT_TRUE(Gone(s));
  }
}

}  // namespace
