// The first level of the main career (the fixture level that stands in for it,
// tests/fixtures/levels) played to its pass by input alone, as a player plays it: a new profile,
// the level begun from the campaign picker, lots bought as they come up for sale and houses built
// on them, the rent collected until the goals are met, and the pass board's Continue, which opens
// the next level.
//
// The level's grid has no power to spare for a new house, so the player first hires a technician
// and fits energy savers until a bungalow fits, and upgrades the houses while the materials last
// (one load bought once every lot is built on) so that the rent reaches the money goal in time.
// The player reads the town only as the screen shows it (money, power, materials, what each lot
// holds and whether it is for sale, which buttons are lit) and acts only by clicks.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "base/fen/GameGlobals.h"
#include "game/bar/Bar.h"
#include "game/bar/BarTab.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/town/House.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapGlobals.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"
#include "game/walk/GameWalk.h"

// Named as well: the walk's files are compiled together, and their constants share names.
namespace pass_walk {
namespace {

constexpr DWORD kPlay = 4, kAwardCeremony = 51, kCampaigns = 52;
// The title's buttons, the profile list's New, the boards', the ceremony's Continue.
constexpr int kPlayCareer = 24201;
constexpr int kIntroContinue = 19501, kPassContinue = 19502, kAwardContinue = 42032;
// The bottom bar's buttons.
constexpr int kUpgrade = 3027, kRepair = 3028, kSaver = 3037, kBuyLot = 3041, kConstructHouse = 3045,
              kBungalow = 3061, kMaterials250 = 3009, kOneTechnician = 4301;
// Play sub-states: playing, goals met, level passed, level failed, a level's intro.
constexpr int kPlaying = 2, kGoalsMet = 5, kPassed = 7, kFailed = 8, kIntro = 9;
// A bungalow's power, and what each energy saver takes off it.
constexpr int kBungalowPower = 1000, kSaverStep = 250;
constexpr int kHousesWanted = 4;

class PassWalk : public SteppedGameWalk {
 protected:
  // The command's button pressed once it is lit.
  bool PressLit(int command) {
    if (!FramesUntil([command] { return Enabled(command); }, 10) || !Press(command)) return false;
    Frames(6);
    return true;
  }
  bool Do(CMapPlot* plot, int command) { return Select(plot) && PressLit(command); }

  // What the player does next, as one action; false when there is nothing to do for now.
  bool PlayerTurn() {
    int houses = 0, lots = 0, building = 0, upgradeMaterials = 0;
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {
      CMapPlot* p = g_MapMgr.GetPlot(i);
      if (p->GetOwner() != 1) continue;
      if (p->GetState() == kPlotConstructing) {
        ++building;
      } else if (p->GetHouseType() == 1) {
        ++houses;
        for (int level = p->GetHouse()->GetUpgradeLevel(); level < 3; ++level) upgradeMaterials += 15 * (level + 1);
      } else if (p->IsEmpty()) {
        ++lots;
      }
    }
    const int toBuy = kHousesWanted - houses - building - lots;
    // Power left once the houses going up stand.
    const int room = g_nPowerGenerated - g_nPowerUsed - kBungalowPower * building;
    auto first = [](const std::function<bool(CMapPlot&)>& wanted, const std::function<bool(CMapPlot*)>& act) {
      for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i)
        if (CMapPlot* p = g_MapMgr.GetPlot(i); wanted(*p) && act(p)) return i;
      return -1;
    };
    auto mine = [](const CMapPlot& p) { return p.GetOwner() == 1; };
    auto house = [&](const CMapPlot& p) { return mine(p) && p.GetHouseType() == 1 && p.GetState() == kPlotNormal; };
    auto did = [&](const char* what, int plot) {
      char line[160];
      std::snprintf(line, sizeof line, "t=%us %s %d: money %d, houses %d, lots %d, power %d/%d, materials %d\n",
                    g_dwLevelTime / 1000, what, plot, g_Player.GetMoney(), houses, lots, g_nPowerUsed,
                    g_nPowerGenerated, g_Player.GetMaterials());
      diary += line;
      return true;
    };

    if (int at = first([&](CMapPlot& p) { return mine(p) && p.GetState() == kPlotDamaged && p.CanStartRepairJob(); },
                       [&](CMapPlot* p) { return Do(p, kRepair); });
        at >= 0)
      return did("repaired", at);
    if (g_Player.GetTotalTechs() == 0 && !g_Player.IsGettingTechs() && g_Player.CanGetTechs(0) &&
        OpenTab(kBarTabTechs) && PressLit(kOneTechnician))
      return did("hired a technician", -1);
    if (toBuy > 0) {
      const int at = first([](CMapPlot& p) { return p.GetOwner() != 1 && p.IsEmpty() && p.CanPlayerBuyPlot(); },
                           [&](CMapPlot* p) { return Do(p, kBuyLot); });
      if (at >= 0) {
        bought.insert(at);
        return did("bought", at);
      }
    }
    if (room >= kBungalowPower) {
      const int at =
          first([&](CMapPlot& p) { return mine(p) && p.IsEmpty() && p.GetState() == kPlotNormal && p.CanStartConstructJob(1); },
                [&](CMapPlot* p) { return Do(p, kConstructHouse) && PressLit(kBungalow); });
      if (at >= 0) {
        built.insert(at);
        return did("began a bungalow on", at);
      }
    }
    if (toBuy + lots > 0 ? room < kBungalowPower : room < 0) {
      if (int at = first([&](CMapPlot& p) { return house(p) && p.CanStartSaverJob(); },
                         [&](CMapPlot* p) { return Do(p, kSaver); });
          at >= 0)
        return did("fitted a saver to", at);
    }
    // Materials kept for the houses still to build, the savers that make room for them and a repair.
    const int savers = (std::max(0, kBungalowPower * (toBuy + lots) - std::max(room, 0)) + kSaverStep - 1) / kSaverStep;
    const int reserve = 75 * (toBuy + lots) + 15 * savers + 30;
    if (toBuy + lots == 0 && g_Player.GetMaterials() + 50 < upgradeMaterials && g_dwLevelTime < 300000 &&
        g_Player.GetMoney() >= 24000 && !g_Player.IsGettingMaterials() && OpenTab(kBarTabMaterials) &&
        PressLit(kMaterials250))
      return did("bought materials", -1);
    if (int at = first(
            [&](CMapPlot& p) {
              return house(p) && p.CanStartUpgradeJob() &&
                     g_Player.GetMaterials() >= reserve + 15 * (p.GetHouse()->GetUpgradeLevel() + 1);
            },
            [&](CMapPlot* p) { return Do(p, kUpgrade); });
        at >= 0)
      return did("upgraded", at);
    return false;
  }

  std::string diary;  // what the player did, for a failure's message
  std::set<int> bought, built;
};

TEST_F(PassWalk, TheFirstCareerLevelIsPassedOnItsGoalsAndContinueOpensTheNextLevel) {
  ASSERT_NO_FATAL_FAILURE(NewProfileFromTheTitle("Kim"));
  EXPECT_STREQ("Kim", g_User.GetName());

  // The main career is the campaign picker's second column.
  ASSERT_TRUE(Press(kPlayCareer));
  ASSERT_TRUE(Reach(kCampaigns));
  Frames(40);
  ASSERT_NO_FATAL_FAILURE(ClickPlayOnTrackColumn(1));
  ASSERT_TRUE(Reach(kPlay, 1500));
  ASSERT_EQ(2, g_nTrack);
  ASSERT_EQ(1, g_nLevel);
  ASSERT_TRUE(FramesUntil([] { return ButtonFor(kIntroContinue) != nullptr; }, 600));
  Frames(60);
  // Return presses the board's Continue, as it presses a message box's default button.
  Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
  ASSERT_TRUE(FramesUntil([] { return SubState() == kPlaying; }, 600)) << "sub-state " << SubState();

  clock.msPerFrame = 100;
  const DWORD deadline = DWORD(g_LevelMgr.GetLevelTimeSecs()) * 1000;
  bool townShot = false;
  // Bounded by the game time the frames can give: the deadline and a little more.
  for (const DWORD begun = clock.now; clock.now - begun < deadline + 60000 && SubState() == kPlaying;) {
    if (Current() == kAwardCeremony) {
      // An award earned along the way is handed out on the spot; its Continue goes back to play.
      ASSERT_TRUE(FramesUntil([] { return ButtonFor(kAwardContinue) != nullptr; }, 1200)) << diary;
      Frames(10);
      ASSERT_TRUE(Press(kAwardContinue));
      ASSERT_TRUE(Reach(kPlay, 600)) << diary;
      continue;
    }
    ASSERT_EQ(kPlay, Current()) << diary;
    if (!townShot && g_Player.GetNumHousesOwned(1) == kHousesWanted) {
      townShot = true;
      Frames(20);
      ASSERT_NO_FATAL_FAILURE(Shot("pass_town_built"));
    }
    if (!PlayerTurn()) Frames(10);
  }
  ASSERT_TRUE(FramesUntil([] { return SubState() == kGoalsMet || SubState() >= kPassed; }, 100)) << diary;
  ASSERT_NE(kFailed, SubState()) << "the deadline passed first:\n" << diary;

  // Passed on its goals, in time, by what the player did: the goals all met, lots bought and built
  // on, and the money the goal asks for gathered from rent (nothing was sold).
  EXPECT_LE(g_dwLevelTime, deadline);
  RecordProperty("passed_after_seconds", int(g_dwLevelTime / 1000));
  RecordProperty("deadline_seconds", int(deadline / 1000));
  ASSERT_GT(g_GoalMgr.GetNumGoals(), 0);
  for (int i = 0; i < g_GoalMgr.GetNumGoals(); ++i) EXPECT_TRUE(g_GoalMgr.GetGoalAtIndex(i)->IsMet()) << "goal " << i;
  EXPECT_EQ(kHousesWanted, g_Player.GetNumHousesOwned(1));
  ASSERT_FALSE(built.empty()) << diary;
  for (int plot : built) {
    EXPECT_TRUE(bought.count(plot)) << "plot " << plot;
    EXPECT_EQ(1, g_MapMgr.GetPlot(plot)->GetOwner()) << "plot " << plot;
    EXPECT_EQ(kPlotModelBungalow, g_MapMgr.GetPlot(plot)->GetHouseModel()) << "plot " << plot;
  }

  // The pass board, whose Continue opens the next level at its intro board.
  ASSERT_TRUE(FramesUntil([] { return SubState() == kPassed && ButtonFor(kPassContinue) != nullptr; }, 600))
      << "sub-state " << SubState();
  Frames(60);
  ASSERT_NO_FATAL_FAILURE(Shot("pass_board"));
  EXPECT_TRUE(g_User.IsLevelPassed(2, 1));
  // So does Space.
  Key(SDLK_SPACE, SDL_SCANCODE_SPACE);
  ASSERT_TRUE(FramesUntil([] { return SubState() == kIntro && ButtonFor(kIntroContinue) != nullptr; }, 1200))
      << "sub-state " << SubState() << " on screen " << Current();
  EXPECT_EQ(kPlay, Current());
  EXPECT_EQ(2, g_nTrack);
  EXPECT_EQ(2, g_nLevel);
  EXPECT_GE(g_User.GetHighestUnlockedLevel(2), 2);
  Frames(60);
  ASSERT_NO_FATAL_FAILURE(Shot("next_level_board"));
  EXPECT_TRUE(alerts.shown.empty()) << alerts.shown.front().text;
}

}  // namespace
}  // namespace pass_walk
