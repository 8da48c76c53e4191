// What a plot puts on the map for its jobs and trades, on the memory display device: the trucks
// one after another with only the first leading, the pop-in icons of the right lots, the
// celebrations' particles, glows and cues, the job's splash, and nothing (but the cue) without an
// engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../GameEngine.h"
#include "../mapview/PlotOverlayFixture.h"
#include "../sound/SoundLog.h"
#include "base/fen/FenRand.h"
#include "base/fen/Utils.h"
#include "game/screenkit/GenericLogics.h"
#include "game/play/PlayState.h"
#include "game/mapview/PlotEffectLogics.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/town/HouseData.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapGlobals.h"
#include "game/app/User.h"

namespace {

// Tests here share the same globals, so SetUp puts them in one known state after the base fixture
// has made its own set-up, and TearDown resets them before the base goes down. Track 2 and play
// substate 2 are the starting point that a later test varies to get fewer fireworks.
class PlotAnis : public PlotOverlayFixture {
 protected:
  void SetUp() override {
    PlotOverlayFixture::SetUp();
    g_User.Clear();
    g_LevelMgr.Clear();
    g_nTrack = 2;
    g_nPlaySubState = 2;
    // A fixed seed makes the random positions and delays repeat from run to run. The checks still
    // test ranges, not exact draws, so they do not depend on this seed.
    Fen_Randomize(5);
  }
  void TearDown() override {
    g_User.Clear();
    g_LevelMgr.Clear();
    g_nTrack = 2;
    g_nPlaySubState = 1;
    PlotOverlayFixture::TearDown();
  }
  // The live sprites the behaviour runs.
  static std::vector<CSprite*> Running(LOGICFUNC behaviour) {
    // Sprites are told apart by the function their logic runs, not by ID, because icons and
    // particles share ID 1701. Sprites already flagged for removal or without logic are skipped.
    // The cast is made only after the behaviour has matched, so pass behaviours that run on
    // CSprite objects.
    std::vector<CSprite*> found;
    CDynamicMgr* mgr = g_Vex.GetDynamicMgr();
    for (CDynamic* d = mgr->GetFirstSprite(); d; d = mgr->GetNextSprite())
      if (!d->IsFlagSet(OBJF_REMOVE) && d->GetLogic() && d->GetLogic()->GetFunction() == behaviour)
        found.push_back(static_cast<CSprite*>(d));
    return found;
  }
  // Sorting lets the tests compare neighbouring start times without relying on the order in which
  // the manager lists its sprites.
  static std::vector<DWORD> SortedDelays(const std::vector<CSprite*>& sprites) {
    std::vector<DWORD> delays;
    for (CSprite* s : sprites) delays.push_back(s->GetLogic()->GetTimeDelay());
    std::sort(delays.begin(), delays.end());
    return delays;
  }
  // The tables count sprites exactly, so each case has to start from an empty map. The sprites are
  // removed first, and one update with no elapsed time then follows, so no animation is moved on
  // by the clean-up.
  static void ClearSprites() {
    CDynamicMgr* mgr = g_Vex.GetDynamicMgr();
    for (CDynamic* d = mgr->GetFirstSprite(); d; d = mgr->GetNextSprite()) d->Remove();
    g_Vex.UpdateObjects(0);
  }
};

// Construction and saver jobs send one truck for each worker or tech, while fire, police and medic
// jobs send a single truck whatever the crew: four workers on a fire job still give one.
TEST_F(PlotAnis, TrucksLeaveOneAfterAnotherAndOnlyTheFirstLeads) {
  struct Case {
    int type, workers, techs;
    int trucks;
    const char* sound;
  };
  // Three workers: 400 ms between trucks at one, 200 at ten or more, so 355 at three.
  const Case cases[] = {
      {kJobConstruct, 3, 0, 3, "GAME_JOBDRIVESTART"},    {kJobSaver, 0, 2, 2, "GAME_JOBDRIVESTART"},
      {kJobFire, 4, 0, 1, "GAME_JOBFIREDRIVESTART"},     {kJobPolice, 2, 0, 1, "GAME_JOBPOLICEDRIVESTART"},
      {kJobMedic, 2, 0, 1, "GAME_JOBMEDICDRIVESTART"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // A new log for each case keeps the cue of the previous job out of the comparison below.
    SoundLog sounds;
    Plot(0)->GetJob()->Clear();
    ASSERT_TRUE(Plot(0)->GetJob()->Init(0, c.type, 1, 10000, c.workers, c.techs, false));
    Plot(0)->DoHardhatDriveAniForJob();
    const std::vector<CSprite*> trucks = Running(PlotHardhatDriveLogic);
    ASSERT_EQ(int(trucks.size()), c.trucks);
    // The gap shrinks as the convoy grows. Three trucks give 355 ms, so their delays are 250, 605
    // and 960. A lone truck gets a step of 400, but the check on the last delay still holds it to
    // 250.
    const DWORD step = DWORD(Utils_ScaleToRange(1, 10, 400, 200, c.trucks));
    int leads = 0;
    for (CSprite* t : trucks) {
      EXPECT_EQ(t->GetID(), 5306u);
      EXPECT_EQ(t->GetZ(), 1);
      EXPECT_EQ(t->GetLogic()->m_pData2, Plot(0));
      const DWORD delay = t->GetLogic()->GetTimeDelay();
      // This has to be an ASSERT: the delay is unsigned, and a value below 250 would wrap to a
      // huge number in the subtraction that follows.
      ASSERT_GE(delay, 250u);
      EXPECT_EQ((delay - 250) % step, 0u);
      // A value of 1 in m_nParam1 marks the leading truck, and only the truck with the shortest
      // delay may carry it.
      if (t->GetLogic()->m_nParam1 == 1) {
        ++leads;
        EXPECT_EQ(delay, 250u) << "the first truck leads";
      }
    }
    EXPECT_EQ(leads, 1);
    // Together with the truck count and the multiple-of-step check, this fixes the end of the
    // convoy: n trucks span n - 1 gaps, not n.
    EXPECT_EQ(SortedDelays(trucks).back(), 250 + step * DWORD(c.trucks - 1));
    // The whole list of plays is compared, so a cue repeated for each truck would fail as surely
    // as a wrong one.
    EXPECT_EQ(sounds.Plays(), std::vector<std::string>{c.sound});
    ClearSprites();
  }

  // No job: no truck and no sound. The developer's test truck leads at once.
  SoundLog sounds;
  Plot(0)->GetJob()->Clear();
  Plot(0)->DoHardhatDriveAniForJob();
  EXPECT_TRUE(Running(PlotHardhatDriveLogic).empty());
  EXPECT_TRUE(sounds.events.empty());
  // The test truck needs no job, which was cleared above, and it skips the 250 ms wait that job
  // trucks have.
  Plot(0)->DoHardhatDriveAniTest();
  const std::vector<CSprite*> test = Running(PlotHardhatDriveLogic);
  ASSERT_EQ(test.size(), 1u);
  EXPECT_EQ(test[0]->GetLogic()->m_nParam1, 1);
  EXPECT_EQ(test[0]->GetLogic()->GetTimeDelay(), 0u);
}

// Rent, interest and profit all run PlotCollectRentAniLogic, so the icon alone does not tell which
// call made it. The refused rows therefore matter as much as the shown ones: rent wants a house,
// interest a bank or Zori-Ruzu, profit a shop.
TEST_F(PlotAnis, PopInIconsAppearOnlyOverTheirKindOfLot) {
  struct Case {
    const char* what;
    int model;
    // A pointer to member lets one loop call a different animation for each row.
    void (CMapPlot::*ani)();
    LOGICFUNC behaviour;
    bool shown;
    // Read only for rows that show an icon; the 0 in the refused rows has no meaning.
    DWORD delay;
  };
  const Case cases[] = {
      {"sold", 1, &CMapPlot::DoSoldAni, PlotSoldAniLogic, true, 700},
      {"offer rejected", 1, &CMapPlot::DoOfferRejectAni, PlotRejectOfferAniLogic, true, 700},
      {"rent of a house", 1, &CMapPlot::DoCollectRentAni, PlotCollectRentAniLogic, true, 0},
      {"no rent for a lot", 0, &CMapPlot::DoCollectRentAni, PlotCollectRentAniLogic, false, 0},
      {"interest of a bank", kPlotModelBank, &CMapPlot::DoCollectInterestAni, PlotCollectRentAniLogic, true, 0},
      {"interest of a Zori-Ruzu", kPlotModelZoriRuzu, &CMapPlot::DoCollectInterestAni, PlotCollectRentAniLogic,
       true, 0},
      {"no interest for a house", 1, &CMapPlot::DoCollectInterestAni, PlotCollectRentAniLogic, false, 0},
      {"profit of a shop", kPlotModelBakery, &CMapPlot::DoCollectProfitAni, PlotCollectRentAniLogic, true, 0},
      {"no profit for a bank", kPlotModelBank, &CMapPlot::DoCollectProfitAni, PlotCollectRentAniLogic, false, 0},
      {"compound damage", 1, &CMapPlot::DoCompoundAni, PlotCompoundAniLogic, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The model is set before the call because the animation decides by it whether to show
    // anything. Model 0 is the empty lot.
    ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, c.model, 1));
    (Plot(0)->*c.ani)();
    const std::vector<CSprite*> icons = Running(c.behaviour);
    // An ASSERT, since the checks below index the first icon. For refused rows it proves that
    // nothing at all was added.
    ASSERT_EQ(icons.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(icons[0]->GetID(), 1701u);
      EXPECT_EQ(icons[0]->GetZ(), 1890);
      // Icons keep their plot in m_pData1, whereas the trucks above keep it in m_pData2.
      EXPECT_EQ(icons[0]->GetLogic()->m_pData1, Plot(0));
      EXPECT_EQ(icons[0]->GetLogic()->GetTimeDelay(), c.delay);
    }
    ClearSprites();
  }
}

// One table drives five celebrations through the same checks: how many particles, where they may
// lie, how their starts are spaced, which glow goes with them and which cue sounds. Random
// placement is tested by bounds, so any draw inside the area passes.
TEST_F(PlotAnis, CelebrationsScatterTheirParticlesAroundTheHouseWithAGlowAndACue) {
  struct Case {
    const char* what;
    void (*run)(CMapPlot*);
    LOGICFUNC particle;
    int count;
    // The smallest start delay among the particles, in ms. It must match exactly, unlike the later
    // ones, which only have to keep their gaps within stepLo and stepHi.
    DWORD first;
    int stepLo, stepHi;
    // The particles' area as fractions of the model's rectangle around (x, c).
    int xDiv, yTopDiv, yBottomDiv;  // x +- w/xDiv; y from c - h/yTopDiv (0: c) to c + h/yBottomDiv (0: c)
    LOGICFUNC glow;                 // null: none
    int glowZ;
    int opt1;  // the saver flag on particles and glow
    const char* sound;
  };
  const Case cases[] = {
      {"construction", [](CMapPlot* p) { p->DoModelConstructAni(2); }, PlotFireworkLogic, 20, 500, 100, 500, 2, 2,
       0, nullptr, 0, 0, "GAME_HOUSE_FIREWORKLAUNCH"},
      {"upgrade", [](CMapPlot* p) { p->DoUpgradeAni(false); }, PlotStarLogic, 20, 0, 50, 250, 2, 4, 0, PlotGlowLogic,
       10, 0, "GAME_HOUSE_UPGRADESTARLAUNCH"},
      {"energy saver", [](CMapPlot* p) { p->DoUpgradeAni(true); }, PlotStarLogic, 20, 0, 50, 250, 2, 4, 0,
       PlotGlowLogic, 10, 1, "GAME_HOUSE_UPGRADESTARLAUNCH"},
      {"paint", [](CMapPlot* p) { p->DoPaintAni(); }, AniCycleRemove, 12, 0, 150, 250, 2, 2, 2, PlotPaintGlowLogic, 0,
       0, "GAME_HOUSE_PAINTGLOWLAUNCH"},
      {"landscape", [](CMapPlot* p) { p->DoLandscapeAni(); }, PlotFlowerLogic, 17, 0, 80, 175, 4, 0, 3,
       PlotLandscapeGlowLogic, 0, 0, "GAME_HOUSE_LANDSCAPEFLOWERLAUNCH"},
  };
  // All rows use model 2, so its rectangle is read once, outside the loop.
  int w = 0, h = 0, o = 0;
  HD_GetModelRectInfo(2, &w, &h, &o);
  // Particles are spread around c, half the model's offset below the plot's own y. The glow is
  // checked against plain y further down, so the two must not be mixed up.
  const int x = Plot(0)->GetMapX(), y = Plot(0)->GetMapY(), c = y + o / 2;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, 2, 1));
    // The colour is set before the celebration runs because the paint glow is expected to carry it
    // in m_nData2.
    Plot(0)->GetHouse()->SetPaintColor(3);
    SoundLog sounds;
    k.run(Plot(0));
    const std::vector<CSprite*> particles = Running(k.particle);
    ASSERT_EQ(int(particles.size()), k.count);
    for (CSprite* s : particles) {
      EXPECT_EQ(s->GetID(), 1701u);
      EXPECT_EQ(s->GetZ(), 1890);
      // With a width of 100, a divisor of 2 allows x - 50 to x + 50 and the landscape's 4 allows x
      // - 25 to x + 25.
      EXPECT_GE(s->GetX(), x - w / k.xDiv);
      EXPECT_LE(s->GetX(), x + w / k.xDiv);
      // A divisor of 0 means that the area ends at c itself, and testing for it first also avoids
      // a division by zero. Stars use 4 and 0, so they lie from c - h/4 to c; flowers use 0 and 3,
      // from c to c + h/3.
      EXPECT_GE(s->GetY(), k.yTopDiv ? c - h / k.yTopDiv : c);
      EXPECT_LE(s->GetY(), k.yBottomDiv ? c + h / k.yBottomDiv : c);
      if (k.particle == PlotStarLogic) {
        EXPECT_EQ(s->GetLogic()->m_nOpt1, k.opt1);
      }
    }
    const std::vector<DWORD> delays = SortedDelays(particles);
    EXPECT_EQ(delays.front(), k.first);
    // Neighbours in sorted order are compared, so the unsigned difference cannot wrap. For the 20
    // fireworks there are 19 gaps of 100 to 500 ms after a start at 500, which puts the last one
    // between 2400 and 10000 ms.
    for (size_t i = 1; i < delays.size(); ++i) {
      EXPECT_GE(delays[i] - delays[i - 1], DWORD(k.stepLo));
      EXPECT_LE(delays[i] - delays[i - 1], DWORD(k.stepHi));
    }
    // Construction has no glow, and its row leaves the pointer null to skip this block.
    if (k.glow) {
      const std::vector<CSprite*> glows = Running(k.glow);
      ASSERT_EQ(glows.size(), 1u);
      EXPECT_EQ(glows[0]->GetX(), x);
      EXPECT_EQ(glows[0]->GetY(), y);
      EXPECT_EQ(glows[0]->GetZ(), k.glowZ);
      EXPECT_EQ(glows[0]->GetLogic()->m_nData1, 2) << "the house's model";
      if (k.glow == PlotGlowLogic) {
        EXPECT_EQ(glows[0]->GetLogic()->m_nOpt1, k.opt1);
      }
      if (k.glow == PlotPaintGlowLogic) {
        EXPECT_EQ(glows[0]->GetLogic()->m_nData2, 3) << "the paint colour";
      }
    }
    // Only the number of this one cue is checked, so other sounds in the log would not fail the
    // test.
    EXPECT_EQ(sounds.Count(k.sound), 1);
    ClearSprites();
  }
}

// The rows show which rule wins when several apply. The level's end gives 5 even in a tutorial
// with the model built before; built before gives 7 even in a tutorial; the tutorial alone halves
// the usual 20 to 10.
TEST_F(PlotAnis, FewerFireworksForATutorialAModelBuiltBeforeAndTheLevelsEnd) {
  struct Case {
    const char* what;
    int track, subState;
    bool builtBefore;
    int fireworks;
  };
  const Case cases[] = {
      {"first time", 2, 2, false, 20},
      {"tutorial level", 1, 2, false, 10},
      {"built before", 2, 2, true, 7},
      {"built before in a tutorial", 1, 2, true, 7},
      {"the level is ending", 1, 5, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the user forgets houses marked as built by an earlier row, so model 3 is new again
    // unless this row marks it.
    g_User.Clear();
    g_nTrack = c.track;
    // The track is set both in the global and in the level manager, so the two agree on whether
    // this is a tutorial.
    g_LevelMgr.SetLevel(5, 0, c.track);
    g_nPlaySubState = c.subState;
    if (c.builtBefore) g_User.SetHouseConstructed(3);
    ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, 3, 1));
    Plot(0)->DoModelConstructAni(3);
    EXPECT_EQ(int(Running(PlotFireworkLogic).size()), c.fireworks);
    // A career game counts the Surf Shop as built.
    EXPECT_FALSE(g_User.IsFirstTimeHouseConstruction(kPlotModelSurfShop));
    ClearSprites();
  }
}

TEST_F(PlotAnis, TheSplashFadesOverTheHouseForHalfASecond) {
  // The splash's image set is added before the animation is asked for, as the sprite is expected
  // to show it.
  AddSet("GAME_HOUSES_SPLASH", 5);
  ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, 1, 1));
  int w = 0, h = 0, o = 0;
  HD_GetModelRectInfo(1, &w, &h, &o);
  Plot(0)->DoSplashAni();
  const std::vector<CSprite*> splash = Running(AniAlphaForwardCustomLogic);
  ASSERT_EQ(splash.size(), 1u);
  EXPECT_EQ(splash[0]->GetX(), Plot(0)->GetMapX());
  // The splash uses the model's full offset, not the half that the celebrations use for their
  // particles.
  EXPECT_EQ(splash[0]->GetY(), Plot(0)->GetMapY() + o);
  EXPECT_EQ(splash[0]->GetZ(), 1890);
  EXPECT_STREQ(SetName(splash[0]), "GAME_HOUSES_SPLASH");
  // The two runs bracket the half second: at 450 ms the sprite must still live, at 550 ms it must
  // be gone.
  Run(450);
  EXPECT_FALSE(splash[0]->IsFlagSet(OBJF_REMOVE));
  Run(100);
  // The sprites are searched for again here instead of using splash[0], whose object may no longer
  // exist once the animation has ended.
  EXPECT_TRUE(Running(AniAlphaForwardCustomLogic).empty());
}

TEST_F(PlotAnis, WithoutAnEngineTheCuesStillSoundAndNothingBreaks) {
  // The pointer is kept so that the engine can be put back before the sprite counts and the
  // fixture's TearDown, which run after the calls.
  CVex* engine = g_pTownEngine;
  g_pTownEngine = nullptr;
  SoundLog sounds;
  ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, 1, 1));
  ASSERT_TRUE(Plot(0)->GetJob()->Init(0, kJobConstruct, 1, 10000, 2, 0, false));
  Plot(0)->DoHardhatDriveAniForJob();
  Plot(0)->DoModelConstructAni(1);
  Plot(0)->DoUpgradeAni(false);
  Plot(0)->DoPaintAni();
  Plot(0)->DoLandscapeAni();
  Plot(0)->DoSplashAni();
  Plot(0)->DoSoldAni();
  Plot(0)->DoCollectRentAni();
  g_pTownEngine = engine;
  // Both counts must be zero for the sum to be zero: 1701 covers icons and particles, 5306 the
  // trucks.
  EXPECT_EQ(Utils_GetNumSpritesWithID(1701) + Utils_GetNumSpritesWithID(5306), 0);
  // Eight animations were asked for but only five cues are expected, in call order: the splash,
  // the sold icon and the rent icon bring no sound of their own.
  EXPECT_EQ(sounds.Plays(), (std::vector<std::string>{"GAME_JOBDRIVESTART", "GAME_HOUSE_FIREWORKLAUNCH",
                                                      "GAME_HOUSE_UPGRADESTARLAUNCH", "GAME_HOUSE_PAINTGLOWLAUNCH",
                                                      "GAME_HOUSE_LANDSCAPEFLOWERLAUNCH"}));
}

}  // namespace
