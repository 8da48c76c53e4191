// The lot effects on the memory display device with the game clock stepped by hand: the outlines
// by selection, hover, play sub-state and job, the pop-in icons' picture, rise and end, the rising
// particles with and without their picture, and the glow's fade, hold and fade out.
#include "game/mapview/PlotEffectLogics.h"

#include <gtest/gtest.h>

#include "../GameEngine.h"
#include "PlotOverlayFixture.h"
#include "../sound/SoundLog.h"
#include "game/screenkit/GenericLogics.h"
#include "framework/FenFuncPointList.h"
#include "game/play/PlayState.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/town/MapGlobals.h"
#include "game/talk/TipMgr.h"
#include "vex/VexObj.h"
#include "game/talk/MailMgr.h"

namespace {

// Runs the lot effects as engine sprites, each driven by a behaviour named when the sprite is
// added, and checks picture, place, draw flags and removal as the clock is stepped. A test sets up
// the plot, its job or the behaviour's own fields first and then calls Run, since a behaviour
// picks its picture in its first frames. Selection, hover, play sub-state and the clock are
// globals that the behaviours read, so TearDown puts them back. The checks are tied to running
// totals of time, so changing one Run shifts those after it.
class PlotEffect : public PlotOverlayFixture {
 protected:
  void SetUp() override {
    PlotOverlayFixture::SetUp();
    g_MailMgr.Term();
    g_MapPostedCommands.clear();
    // The selection outline shows in this sub-state; the outline test switches to 3 to see it
    // hidden.
    g_nPlaySubState = 2;
  }
  void TearDown() override {
    // The manager holds pointers to plots, so they are let go before the base fixture takes its
    // world down.
    g_MapMgr.SetSelectedPlot(nullptr);
    g_MapMgr.ClearHoverPlot();
    g_nPlaySubState = 1;
    CVexObj::s_timeDelta = 0;
    g_dwDeltaTime = 0;
    PlotOverlayFixture::TearDown();
  }
  static CSprite* Add(DWORD id, const char* logic, int x = 300, int y = 400) {
    return g_Vex.GetDynamicMgr()->AddSprite(id, x, y, 50, logic, 0);
  }
  // Frames of 50 ms on the game clock, the engine told of the time so that behaviours' delays run.
  static void Run(DWORD ms) {
    // Time is rounded up to whole frames: 50 gives one, 120 would give three and 0 none.
    for (DWORD t = 0; t < ms; t += 50) {
      // The clock and both time steps are set before the update, so the behaviours see this
      // frame's time and not the last one's.
      g_dwGameTime += 50;
      CVexObj::s_timeDelta = 50;
      g_dwDeltaTime = 50;
      g_Vex.UpdateObjects(0);
    }
  }
  // Removed, or already freed by the engine (compared by address only, never read).
  static bool Gone(const CSprite* s) {
    // A sprite marked for removal can still be in the list, so finding it is not enough and its
    // flag decides. Only the list's own entry is read, as the pointer passed in may already be
    // dead.
    CDynamicMgr* mgr = g_Vex.GetDynamicMgr();
    for (CDynamic* d = mgr->GetFirstSprite(); d; d = mgr->GetNextSprite())
      if (d == s) return d->IsFlagSet(OBJF_REMOVE);
    return true;
  }
};

TEST_F(PlotEffect, OutlinesFollowSelectionHoverSubStateAndJob) {
  // Only two models are needed: 0 for the lots as they stand and 7 for the house under
  // construction.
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
  // The sprites are put on their plot by the behaviours, wherever they were added.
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
  // Starting the job matters: the model comes from the job's data, here 7, while the lot still has
  // its old picture.
  Plot(1)->GetJob()->StartJob();
  g_MapMgr.SetHoverPlot(Plot(0));
  ASSERT_TRUE(Plot(0)->GetJob()->Init(0, kJobConstruct, 7, 10000, 1, 0, false));
  Plot(0)->GetJob()->StartJob();
  Run(50);
  EXPECT_STREQ(SetName(sel), "GAME_HOUSES_MOUSE_SELECTED_HOUSE7");
  EXPECT_STREQ(SetName(hover), "GAME_HOUSES_MOUSE_HOVER_HOUSE7");

  // The first 4 % of a demolition shows no selection picture; later model 0.
  ASSERT_TRUE(Plot(1)->GetJob()->Init(1, kJobDemolish, 0, 10000, 1, 0, false));
  Plot(1)->GetJob()->StartJob();
  // 400 of 10000 is 4 %, still without a picture; 500 is 5 %, past the limit. In the first stretch
  // the sprite has no image set at all, which is why that is tested and not the hidden flag.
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
  // Only the rent icon is tried on a prime lot, where its picture turns gold but its sounds stay
  // the same. The compound icon plays nothing, so its list is empty.
  const Case cases[] = {
      {"PlotCollectRentAniLogic", false, "GAME_HOUSES_ICONS_COLLECTRENT", true,
       {"GAME_HOUSE_COLLECTRENT1", "GAME_HOUSE_COLLECTRENT2"}},
      {"PlotCollectRentAniLogic", true, "GAME_HOUSES_ICONS_COLLECTRENT_GOLD", true,
       {"GAME_HOUSE_COLLECTRENT1", "GAME_HOUSE_COLLECTRENT2"}},
      {"PlotSoldAniLogic", false, "GAME_HOUSES_ICONS_SOLD", true, {"GAME_HOUSE_SOLD"}},
      {"PlotRejectOfferAniLogic", false, "GAME_HOUSES_ICONS_REJECTOFFER", false, {"GAME_HOUSE_SORRY"}},
      {"PlotCompoundAniLogic", false, "GAME_HOUSES_ICONS_COMPOUND", false, {}},
  };
  for (const char* set : {"GAME_HOUSES_ICONS_COLLECTRENT", "GAME_HOUSES_ICONS_COLLECTRENT_GOLD",
                          "GAME_HOUSES_ICONS_SOLD", "GAME_HOUSES_ICONS_REJECTOFFER", "GAME_HOUSES_ICONS_COMPOUND"})
    AddSet(set, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.logic) + (c.prime ? " prime" : ""));
    // A new log for each case, so the sounds compared at its end are that case's alone.
    SoundLog sounds;
    Plot(0)->SetPrime(c.prime ? 1 : 0);
    CSprite* icon = AddOverlay(5600, 110, c.logic, 0);
    // The first frame only picks the picture; the icon is still hidden. The following checks fall
    // at 650, 1350 and 1650 ms.
    Run(50);
    EXPECT_STREQ(SetName(icon), c.image);
    EXPECT_FALSE(Shown(icon));
    Run(600);  // popped in to 20 and settled on 10
    EXPECT_TRUE(Shown(icon));
    EXPECT_EQ(icon->GetImageIndex(), 10);
    EXPECT_EQ(icon->GetY(), Plot(0)->GetMapY());
    Run(700);  // the 500 ms pause, then the rise under way
    EXPECT_LT(icon->GetY(), Plot(0)->GetMapY());
    // The icon climbs at most 30 pixels above its lot, and fades while it does.
    EXPECT_GE(icon->GetY(), Plot(0)->GetMapY() - 30);
    EXPECT_TRUE(icon->IsDrawFlagSet(DRAWF_ALPHA));
    EXPECT_FALSE(Gone(icon));
    Run(300);
    EXPECT_TRUE(Gone(icon));
    EXPECT_EQ(sounds.Plays(), c.cues);
    // One more engine update with the clock held, between the finished icon and the next case.
    g_Vex.UpdateObjects(0);
  }

  // Without a plot nothing happens.
  CSprite* orphan = Add(5600, "PlotSoldAniLogic");
  Run(3000);
  EXPECT_FALSE(Gone(orphan));
  EXPECT_EQ(orphan->GetImageSet(), nullptr);
}

TEST_F(PlotEffect, RisingParticlesMoveUpAndEndOrGoWithoutTheirPicture) {
  CSprite* bare = Add(1701, "PlotStarLogic");
  Run(50);
  EXPECT_TRUE(Gone(bare)) << "no star pictures";

  for (const char* set : {"GAME_PARTICLES_STARS_STAR01", "GAME_PARTICLES_STARS_STAR02",
                          "GAME_PARTICLES_STARS_SAVERSTAR01", "GAME_PARTICLES_STARS_SAVERSTAR02",
                          "GAME_PARTICLES_FLOWERS_FLOWER1", "GAME_PARTICLES_FLOWERS_FLOWER2",
                          "GAME_PARTICLES_FLOWERS_FLOWER3", "GAME_PARTICLES_FLOWERS_FLOWER4"})
    AddSet(set, 5);
  // dx is the furthest the target may lie to either side of the start; dyLo and dyHi bound how far
  // above it. A star from (300, 400) heads for x 275 to 325 and y 315 to 365.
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
    // Has to be set before the first frame, when the picture set is chosen from it.
    s->GetLogic()->m_nOpt1 = c.saver;
    Run(50);
    // True only if the name begins with the prefix. The last digit is left open because the
    // behaviour may take any of the numbered variants.
    EXPECT_EQ(std::string(SetName(s)).rfind(c.prefix, 0), 0u) << SetName(s);
    const CLogic* l = s->GetLogic();
    EXPECT_LE(std::abs(l->m_nX2 - 300), c.dx);
    EXPECT_GE(400 - l->m_nY2, c.dyLo);
    EXPECT_LE(400 - l->m_nY2, c.dyHi);
    Run(300);
    EXPECT_TRUE(Shown(s));
    EXPECT_LT(s->GetY(), 400);
    EXPECT_GT(s->GetImageIndex(), 0);
    // At 650 ms in all the particle has ended and removed itself.
    Run(300);
    EXPECT_TRUE(Gone(s));
  }
}

TEST_F(PlotEffect, GlowsFadeInHoldAndFadeOut) {
  // The set names are built from the map display's own, so the test follows whatever theme it was
  // given. Only the landscaping glow uses the themed set.
  const std::string common = g_MapMgr.GetMapDisplay()->GetCommonHouseImageSet();
  const std::string themed = g_MapMgr.GetMapDisplay()->GetHouseImageSet();
  // A frame of -1 means the picture number is not checked; only the paint glow is held to a given
  // frame.
  struct Case {
    const char* logic;
    int saver, frame;
    std::string set;
  };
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
    // m_nData1 is the model, which gives HOUSE3 in the set name. m_nData2 is the paint glow's
    // frame, and m_nOpt1 switches the upgrade glow to the saver set.
    s->GetLogic()->m_nData1 = 3;
    s->GetLogic()->m_nData2 = c.frame;
    s->GetLogic()->m_nOpt1 = c.saver;
    Run(50);
    EXPECT_EQ(SetName(s), c.set);
    if (c.frame >= 0) {
      EXPECT_EQ(s->GetImageIndex(), DWORD(c.frame));
    }
    // The checks fall at 350 ms fading in, 650 and 2050 held, 2450 fading out and 2750 gone.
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

TEST_F(PlotEffect, TrucksDriveThePathAndOnlyTheFirstStartsTheJob) {
  SoundLog sounds;
  AddSet("GAME_HOUSES_ICONS_DRIVE", 7);
  // The loaded route is the lot's own point (300, 440); two more make 276 px to drive.
  ASSERT_EQ(Plot(0)->GetNumPathPoints(), 1);
  ASSERT_TRUE(Plot(0)->AddPathPoint(300, 616));
  ASSERT_TRUE(Plot(0)->AddPathPoint(400, 616));
  ASSERT_TRUE(Plot(0)->GetJob()->Init(0, kJobConstruct, 2, 10000, 2, 0, false));
  CSprite* trucks[2];
  for (int i = 0; i < 2; ++i) {
    trucks[i] = Add(5306, "PlotHardhatDriveLogic", 0, 0);
    trucks[i]->GetLogic()->m_pData2 = Plot(0);
    // The first truck gets 1 and the second 0. Only the one with 1 starts the job on arrival, so
    // the job is not started twice.
    trucks[i]->GetLogic()->m_nParam1 = 1 - i;
  }
  Run(100);
  EXPECT_STREQ(SetName(trucks[0]), "GAME_HOUSES_ICONS_DRIVE");
  EXPECT_EQ(trucks[0]->GetImageIndex(), 1u);
  Run(300);  // about 105 px down the first leg at 0.35 px/ms
  EXPECT_EQ(trucks[0]->GetX(), 300);
  EXPECT_NEAR(trucks[0]->GetY(), 545, 20);
  EXPECT_GT(Utils_GetNumSpritesWithID(1701), 0) << "trail copies";
  // The job waits for the truck: it has been ordered but does not run while the drive is under
  // way.
  EXPECT_FALSE(Plot(0)->IsJobStarted());
  Run(700);  // there after about 789 ms
  EXPECT_TRUE(Gone(trucks[0]));
  EXPECT_TRUE(Gone(trucks[1]));
  EXPECT_TRUE(Plot(0)->IsJobStarted());
  // Both trucks sound their arrival, but the start sound and the splash come once.
  EXPECT_EQ(sounds.Count("GAME_JOBWORKERARRIVE"), 2);
  EXPECT_EQ(GameEngine_CountRunning(AniAlphaForwardCustomLogic), 1) << "one splash: only the truck that starts the job";
  EXPECT_EQ(sounds.Count("GAME_HOUSE_JOBSTART"), 1);
  EXPECT_EQ(Plot(0)->GetNumDisplayJobWorkers(), 2);
}

TEST_F(PlotEffect, TruckWithoutPlotOrPathNeverStartsAJob) {
  CSprite* orphan = Add(5306, "PlotHardhatDriveLogic");
  // With no plot the truck removes itself at once, unlike the one below, which has a plot without
  // a route and waits.
  Run(50);
  EXPECT_TRUE(Gone(orphan));

  // A plot that never had a route.
  CMapPlot lone;
  ASSERT_TRUE(lone.Init(5, 600, 300, 0));
  ASSERT_EQ(lone.GetNumPathPoints(), 0);
  ASSERT_TRUE(lone.GetJob()->Init(5, kJobConstruct, 2, 10000, 1, 0, false));
  CSprite* waiting = Add(5306, "PlotHardhatDriveLogic");
  // The truck keeps a bare pointer to this local plot, so it has to be gone before the test
  // returns.
  waiting->GetLogic()->m_pData2 = &lone;
  waiting->GetLogic()->m_nParam1 = 1;
  Run(2000);
  EXPECT_FALSE(Gone(waiting));
  // The state stays at 12057 while there is no route and becomes 12058 once the truck drives.
  EXPECT_EQ(waiting->GetLogic()->GetState(), 12057u);
  EXPECT_FALSE(lone.IsJobStarted());

  // Given its path later it drives; removed on the way, it frees its path (the sanitiser
  // would report the leak).
  ASSERT_TRUE(lone.AddPathPoint(191, 616));
  ASSERT_TRUE(lone.AddPathPoint(600, 340));
  Run(100);
  EXPECT_EQ(waiting->GetLogic()->GetState(), 12058u);
  // The path being driven hangs on the sprite's behaviour from here on, so removing the sprite
  // must free it.
  EXPECT_NE(waiting->GetLogic()->m_pData1, nullptr);
  waiting->Remove();
  Run(50);
  EXPECT_TRUE(Gone(waiting));
  // A truck taken away before it arrives leaves the job unstarted.
  EXPECT_FALSE(lone.IsJobStarted());
}

TEST_F(PlotEffect, TruckPicturesAndLightningSpeedUp) {
  // Any techs outrank the job's type: they give frame 6, or 7 with lightning. Without them
  // construction gives 1, or 2 with lightning, and types 13, 14 and 15 give 3, 4 and 5.
  struct Frame {
    int type, techs;
    bool lightning;
    int frame;
  };
  const Frame frames[] = {{kJobConstruct, 0, false, 1}, {kJobConstruct, 0, true, 2}, {13, 0, false, 3},
                          {14, 0, false, 4},          {15, 0, false, 5},          {kJobConstruct, 1, false, 6},
                          {kJobConstruct, 1, true, 7}};
  AddSet("GAME_HOUSES_ICONS_DRIVE", 7);
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.frame);
    ASSERT_TRUE(Plot(0)->GetJob()->Init(0, f.type, 0, 10000, 1, f.techs, f.lightning));
    CSprite* truck = Add(5306, "PlotHardhatDriveLogic");
    truck->GetLogic()->m_pData2 = Plot(0);
    Run(100);
    EXPECT_EQ(truck->GetImageIndex(), DWORD(f.frame));
    // Taken out before the next case gives the same plot another job.
    truck->Remove();
    Run(50);
  }

  // Three points 70 px apart from the lot's (300, 440): 0.35 px/ms throughout; a lightning job
  // 0.4, then 0.4 plus the step for three points (0.05 - 0.04 * 2 / 15).
  ASSERT_TRUE(Plot(0)->AddPathPoint(370, 440));
  ASSERT_TRUE(Plot(0)->AddPathPoint(440, 440));
  struct Speed {
    bool lightning;
    double t, x;
  };
  // At 0.35, 100 ms cover 35 px, so x is 335. With lightning the first 70 px at 0.4 take 175 ms;
  // the 75 ms left of 250 run at 0.444667 and add 33.35 px, giving about 403.35.
  const Speed speeds[] = {{false, 100, 335}, {false, 300, 405}, {true, 100, 340}, {true, 250, 370 + 75 * (0.4 + 0.044667)}};
  for (const Speed& c : speeds) {
    // The job comes first because the path takes its speed from the plot's job.
    ASSERT_TRUE(Plot(0)->GetJob()->Init(0, kJobConstruct, 0, 10000, 1, 0, c.lightning));
    CFenFuncPointList* path = CreateHardhatDriveProjectile(0, Plot(0));
    ASSERT_NE(path, nullptr);
    double x = 0, y = 0;
    EXPECT_TRUE(path->GetPos(c.t, x, y));
    EXPECT_NEAR(x, c.x, 0.1) << c.t << (c.lightning ? " lightning" : "");
    // The path belongs to the caller, who has to delete it.
    delete path;
  }
  EXPECT_EQ(CreateHardhatDriveProjectile(0, nullptr), nullptr);
  CMapPlot lone;
  EXPECT_EQ(CreateHardhatDriveProjectile(0, &lone), nullptr) << "no path points";
}

}  // namespace
