// The level hints of the first levels of the main career track, each introducing one part of the
// game.
#include <cstdio>
#include <iterator>

#include "base/fen/Utils.h"
#include "game/bar/Bar.h"
#include "game/bar/TopBar.h"
#include "game/talk/TipRuleKit.h"
#include "game/town/EventMgr.h"
#include "game/town/GameStats.h"
#include "game/town/House.h"
#include "game/town/Player.h"

using namespace tips;

namespace {

// Level 3's construction reminder countdown: it lasts the whole run and is not saved.
DWORD s_dwConstructionReminder = 0;

// Written only by the test of level 3's third counter 70 rule, and read by that rule's arrow and
// line-name functions. Both dereference it unchecked, so they may run only after that test has
// returned true.
CMapPlot* s_pPicked = nullptr;  // the plot a rule's test picked, for its follow-up

// Two lengths of pause are asked of the advisor: 2200 here and 3500 in Quiet, which only the level
// 4 tables use. Tests that check just f.talking ask for no pause beyond the current line.
bool Silent(const SFrame& f) { return f.Silent(2200); }
bool Quiet(const SFrame& f) { return f.Silent(3500); }
int Menu() { return g_Bar.GetCurMenuType(); }
int Jobs() { return g_MapMgr.GetNumTotalJobs(); }
int Models(int model) { return g_MapMgr.GetNumHouseModelOwnedByPlayer(&g_Player, model); }
// True only for a selected plot that belongs to the player (owner 1) and has no building (model
// 0). With nothing selected the null check makes it false, so rules can use it without a check of
// their own.
bool SelectedOwnEmpty() {
  const CMapPlot* p = Selected();
  return p && p->GetOwner() == 1 && p->GetHouseModel() == 0;
}
bool SelectedOwnModel(int model) {
  const CMapPlot* p = Selected();
  return p && p->GetOwner() == 1 && p->GetHouseModel() == model;
}
// Reads the level's own statistics, while Models asks the map what the player owns now. Rules pick
// between them according to whether the act of building or the present state matters.
int LevelConstructs(int model) { return g_LevelStats.GetNumModelConstructs(model); }

// Arrows at a random plot of the player's in state 0 with the model and at every plot within
// 170 pixels of it.
void ArrowsAroundModel(CTipMgr& t, int model) {
  // The pick is random, so with several matching plots the arrows may land around a different one
  // each time. Without a match no arrow is added at all.
  CMapPlot* centre = g_MapMgr.GetRandomPlotEx2(kPlotNormal, 1, model);
  if (!centre) return;
  t.AddTipArrowAtPlot(centre, true, 2000);
  // Zeroed so that a slot left unfilled reads as null, which the loop below skips.
  CMapPlot* near[kMapMaxPlots] = {};
  const int n = g_MapMgr.FillArrayWithTouchingPlots(centre, near, 170);
  // Bounded by the array as well as by the returned count, so a larger count cannot read past the
  // end. The centre is skipped because it already has its arrow.
  for (int i = 0; i < n && i < kMapMaxPlots; ++i)
    if (near[i] && near[i] != centre) t.AddTipArrowAtPlot(near[i], true, 2000);
}

// The town is dark, or goes dark at the next frame: the buildings use more power than it makes
// (the map's update starts the blackout only after this frame's power is counted).
bool PastPower() {
  // The comparison is strict: 100 used of 100 generated is not past the limit, 101 is. A blackout
  // already under way gives true without the sums being worked out.
  return g_MapMgr.IsBlackout() ||
         g_MapMgr.CalculateNeighborhoodPowerUsed() > g_MapMgr.CalculateNeighborhoodPowerGenerated();
}

// Counter 9 carries the main thread: an empty plot is selected, then the power menu is open, and
// counter 12 can send it back to the start. Counters 14 and 15 are reminders for a player who has
// not built yet.
const SRule kLevel1[] = {
    {kLevelTip, 19,
     [](CTipMgr& t, const SFrame& f) {
       // Tried first: the first blackout is explained as it begins (what happened and what to
       // do), before any reminder, once the advisor is not in the middle of another line.
       return t.GetLevelTip(19) == 0 && Models(37) == 0 && PastPower() && !f.talking;
     },
     "WindfarmBlackout", 0, false, false, [](CTipMgr& t) { t.AddTipArrowSprite(225, 60, 8, false, 250); }},
    {kLevelTip, 9,
     [](CTipMgr& t, const SFrame& f) {
       // All the checks come before the advisor is asked to speak, because speaking is a side
       // effect that must not happen in a frame where the rule does not apply. The rule itself
       // names no line for the same reason: the test has already started it.
       if (!(t.GetLevelTip(9) == 0 && Silent(f) && SelectedOwnEmpty() && Menu() == 9)) return false;
       g_Person.StartTalking("ClickConstructPower", 500, false);  // counts whether or not it started
       return true;
     },
     nullptr, 0, false, false, [](CTipMgr& t) { t.AddTipArrowToButton(3052, 3, true, 500); }},
    {kLevelTip, 9,
     [](CTipMgr& t, const SFrame&) {
       // Second step of counter 9. The arrow waits until a job for model 37 can really start on
       // the selected plot, so the player is not pointed at a button too early.
       const CMapPlot* p = Selected();
       return t.GetLevelTip(9) == 1 && Menu() == 32 && p && g_MapMgr.GetSelectedPlot()->CanStartConstructJob(37);
     },
     nullptr, 0, false, false, [](CTipMgr& t) { t.AddTipArrowToButton(4201, 3, true, 100); }},
    {kLevelTip, 12,
     [](CTipMgr& t, const SFrame&) {
       // Winds the thread back: the player was shown the way to model 37 but left menu 32 and now
       // owns exactly two of model 1 and no 37. The follow-up sets counter 9 to 0 so that the
       // first step can be given again, and the check on counter 12 keeps this from repeating
       // endlessly.
       return t.GetLevelTip(9) == 1 && Menu() != 32 && Models(37) == 0 && Models(1) == 2 && t.GetLevelTip(12) == 0;
     },
     nullptr, 0, false, false, [](CTipMgr& t) { t.SetLevelTip(9, 0); }},
    {kLevelTip, 11,
     [](CTipMgr& t, const SFrame& f) {
       // Inclusive limit: 999 materials bring the hint, 1000 do not. Owning a model 37 already
       // makes it pointless.
       return t.GetLevelTip(11) == 0 && Menu() == 32 && g_Player.GetMaterials() <= 999 && Models(37) == 0 && Silent(f);
     },
     "NeedMoreMaterialsPower", 1000, false, false, [](CTipMgr& t) { t.AddTipArrowToTab(3, 2, true, 500); }},
    {kLevelTip, 10,
     [](CTipMgr& t, const SFrame& f) {
       // Same pattern as the rule above with a lower limit: 74 materials bring the hint, 75 do
       // not.
       return t.GetLevelTip(10) == 0 && Menu() == 10 && g_Player.GetMaterials() <= 74 && Silent(f);
     },
     "NeedMoreMaterialsHouse", 1000, false, false, [](CTipMgr& t) { t.AddTipArrowToTab(3, 2, true, 500); }},
    {kLevelTip, 13, [](CTipMgr& t, const SFrame& f) { return t.GetLevelTip(13) == 0 && Silent(f) && LevelConstructs(37) >= 1; },
     "ExplainPower", 500, false, false, [](CTipMgr& t) { t.AddTipArrowSprite(225, 60, 8, false, 250); }},
    {kLevelTip, 15,
     [](CTipMgr& t, const SFrame& f) {
       // Only for a player who has built no model 37 after a minute, has no job running and is not
       // already in its menu. PastPower is excluded because the counter 19 rule at the top speaks
       // for a town short of power.
       return t.GetLevelTip(15) == 0 && Silent(f) && LevelConstructs(37) == 0 && g_dwLevelTime > 60000 && Jobs() == 0 &&
              Menu() != 32 && !PastPower();
     },
     "ConstructPowerReminder", 1000, false, false,
     [](CTipMgr& t) { t.AddTipArrowsToPlots_ModelOwner(0, 1, true, false, 0); }},
    {kLevelTip, 14,
     [](CTipMgr& t, const SFrame& f) {
       // Requires a model 37 built in this level, whereas the reminder above requires none, so the
       // two can never hold in the same frame. This one also waits longer, 90000 against 60000.
       return t.GetLevelTip(14) == 0 && Silent(f) && LevelConstructs(1) == 0 && LevelConstructs(37) >= 1 &&
              g_dwLevelTime > 90000 && Jobs() == 0 && Menu() != 10;
     },
     "ConstructHouseReminder", 1000, false, false,
     [](CTipMgr& t) { t.AddTipArrowsToPlots_ModelOwner(0, 1, true, false, 0); }},
    {kLevelTip, 74,
     [](CTipMgr& t, const SFrame& f) {
       // An arrow without a spoken line, for a player who has reached menu 10 on an empty plot but
       // built no model 1 yet.
       return t.GetLevelTip(74) == 0 && Jobs() == 0 && LevelConstructs(1) == 0 && SelectedOwnEmpty() && Menu() == 10 &&
              Silent(f);
     },
     nullptr, 0, false, false, [](CTipMgr& t) { t.AddTipArrowToButton(3061, 3, true, 250); }},
    {kLevelTip, 56,
     [](CTipMgr& t, const SFrame& f) {
       // Not while the town is dark: no house earns rent then, upgraded or not.
       return t.GetLevelTip(56) == 0 && g_dwLevelTime > 125000 && g_GameStats.GetNumUpgrades() == 0 && Jobs() == 0 &&
              Models(1) >= 3 && Silent(f) && !PastPower();
     },
     "UpgradeReminder", 0, false, false, [](CTipMgr& t) { t.AddTipArrowsToPlots_ModelOwner(1, 1, false, true, 0); }},
};

// Reached only in frames where Level2Technicians returned false. Counter 16 follows the first and
// second saver, and counter 74 then leads through two menus to model 2.
const SRule kLevel2[] = {
    {kLevelTip, 16,
     [](CTipMgr& t, const SFrame& f) {
       const CMapPlot* p = Selected();
       // The selected house must be the one with the saver, and the level's count must be exactly
       // 1. If a second saver goes in before this is said, the test stops holding, and the next
       // rule, which needs counter 16 at 1, stays waiting too.
       return t.GetLevelTip(16) == 0 && g_LevelStats.GetNumSavers() == 1 && p && p->GetHouseModel() == 1 &&
              p->GetHouse()->GetSaverLevel() == 1 && p->GetStateTime() > 1000 && Silent(f);
     },
     "AnotherSaver", 500, false, false,
     [](CTipMgr& t) {
       // The line is spoken whatever menu is open, but the button arrow is added only while menu
       // 13 is showing.
       if (Menu() == 13) t.AddTipArrowToButton(3037, 3, true, 250);
     }},
    {kLevelTip, 16,
     [](CTipMgr& t, const SFrame& f) {
       const CMapPlot* p = Selected();
       // Asks for a second level on the same house, not a first saver on another one: two houses
       // at level 1 give a count of 2 but fail the level check.
       return t.GetLevelTip(16) == 1 && g_LevelStats.GetNumSavers() == 2 && p && p->GetHouseModel() == 1 &&
              p->GetHouse()->GetSaverLevel() == 2 && p->GetStateTime() > 1000 && !f.talking;
     },
     "ExplainPowerDecrease", 500, false, false,
     [](CTipMgr& t) {
       t.AddTipArrowSprite(246, 54, 8, true, 500);
       // The delay of 2500 against 500 above brings this arrow in after the one that goes with the
       // explanation.
       if (Menu() == 13) t.AddTipArrowToButton(3037, 3, true, 2500);
     }},
    {kLevelTip, 74,
     [](CTipMgr& t, const SFrame& f) {
       // Start of a three-step chain: arrows at empty plots, then a button in menu 9, then one in
       // menu 10. Each step checks that no model 2 is owned, so the chain ends as soon as the
       // player has one.
       return t.GetLevelTip(74) == 0 && g_LevelStats.GetNumSavers() >= 3 && Models(2) == 0 && Jobs() == 0 && Silent(f);
     },
     "ConstructDuplex", 500, false, false, [](CTipMgr& t) { t.AddTipArrowsToPlots_ModelOwner(0, 1, true, false, 1000); }},
    {kLevelTip, 74, [](CTipMgr& t, const SFrame&) { return t.GetLevelTip(74) == 1 && Models(2) == 0 && Menu() == 9; },
     nullptr, 0, false, false, [](CTipMgr& t) { t.AddTipArrowToButton(3045, 3, true, 250); }},
    {kLevelTip, 74, [](CTipMgr& t, const SFrame&) { return t.GetLevelTip(74) == 2 && Models(2) == 0 && Menu() == 10; },
     nullptr, 0, false, false, [](CTipMgr& t) { t.AddTipArrowToButton(3062, 3, true, 250); }},
};

// The technician steps of level 2 (counter 17), which can move on twice in one frame.
bool Level2Technicians(CTipMgr& t, const SFrame& f) {
  // Each step below that acts returns true, which makes Update_Track2_Level2 skip the rule table
  // for that frame.
  if (t.GetLevelTip(17) == 0 && g_Player.GetTotalTechs() == 0 && g_dwLevelTime > 2000) {
    // The player has already opened tab 4, so the line explaining it is passed over and the
    // counter moves straight on.
    if (g_Bar.GetCurrentTabType() == 4) {
      t.IncLevelTip(17);
      return true;
    }
    // The counter moves only if the line really started. Otherwise it stays at 0 and the step is
    // tried again on a later call.
    if (Silent(f) && g_Person.StartTalking("ExplainTechTab", 0, false)) {
      t.AddTipArrowToTab(4, 2, true, 250);
      t.IncLevelTip(17);
      return true;
    }
  }
  if (t.GetLevelTip(17) == 1) {
    // Deliberately no return here: a player who already has a technician falls through to step 2
    // in the same call. If step 2 cannot speak yet, the counter still stays at 2 and the rule
    // table gets its turn.
    if (g_Player.GetTotalTechs() > 0) {
      t.IncLevelTip(17);
    } else if (Menu() == 33) {
      // The two lines are alternatives, since either one moves the counter to 2. With 49999,
      // nothing sold and no technicians on the way, the first is said; with 50000 the second. With
      // 49999 and one sale neither fits, and the step waits for more money.
      if (g_Player.GetMoney() < 50000 && g_LevelStats.GetNumSells() == 0 && !g_Player.IsGettingTechs()) {
        if (g_Person.StartTalking("CantBuyTech", 0, false)) {
          t.IncLevelTip(17);
          return true;
        }
      } else if (g_Player.GetMoney() >= 50000 && Silent(f) && g_Person.StartTalking("BuyTech", 500, false)) {
        t.AddTipArrowToButton(4301, 3, true, 750);
        t.IncLevelTip(17);
        return true;
      }
    }
  }
  // Needs a technician in hand and no saver fitted yet; once a saver is in, neither this step nor
  // the next has anything left to teach.
  if (t.GetLevelTip(17) == 2 && Silent(f) && g_Player.GetTotalTechs() >= 1 && g_LevelStats.GetNumSavers() == 0 &&
      g_Person.StartTalking("UseNewTech", 1000, false)) {
    t.IncLevelTip(17);
    t.AddTipArrowsToPlots_ModelOwner(1, 1, false, true, 1500);
    return true;
  }
  // The player is already at the right menu, so the step does not wait for silence: it cuts off
  // the current line to make room for its own. If the new line does not start, the counter stays
  // at 3 and the step can run again.
  if (t.GetLevelTip(17) == 3 && SelectedOwnModel(1) && g_LevelStats.GetNumSavers() == 0 && Menu() == 13) {
    g_Person.StopTalking();
    if (g_Person.StartTalking("ClickEnergySaver", 1000, false)) {
      t.IncLevelTip(17);
      t.AddTipArrowToButton(3037, 3, true, 1250);
      return true;
    }
  }
  return false;
}

// Counters 19, 70 and 14 each run through several steps, so their rules test for 0, 1 or 2 in
// turn. The others here are single hints.
const SRule kLevel3[] = {
    {kLevelTip, 18,
     [](CTipMgr& t, const SFrame& f) { return t.GetLevelTip(18) == 0 && g_TopBar.IsDoingBlackoutAlarm() && Silent(f); },
     "ExplainBlackoutWarning", 1000, false, false, [](CTipMgr& t) { t.AddTipArrowSprite(246, 54, 8, true, 1500); }},
    {kLevelTip, 19, [](CTipMgr& t, const SFrame& f) { return t.GetLevelTip(19) == 0 && !f.talking && g_MapMgr.IsBlackout(); },
     "ExplainBlackout", 4000, false, false,
     [](CTipMgr& t) {
       // Two calls because each takes one model; together they mark the player's houses of models
       // 1 and 2 that are in the normal state.
       t.AddTipArrowsToPlots_ModelStateOwner(1, kPlotNormal, 1, false, true, 4500);
       t.AddTipArrowsToPlots_ModelStateOwner(2, kPlotNormal, 1, false, true, 4500);
     }},
    {kLevelTip, 19, [](CTipMgr& t, const SFrame& f) { return t.GetLevelTip(19) == 1 && !f.talking && !g_MapMgr.IsBlackout(); },
     "BlackoutCleared", 4000, false, false, nullptr},
    {kLevelTip, 93, [](CTipMgr& t, const SFrame& f) { return t.GetLevelTip(93) == 0 && Silent(f); }, "ExplainHoodAppeal",
     500, false, false, [](CTipMgr& t) { t.AddTipArrowSprite(400, 50, 9, false, 750); }},
    {kLevelTip, 70,
     [](CTipMgr& t, const SFrame& f) {
       // Held back during a blackout, and once anything has been painted in this level the hint is
       // no longer needed.
       const CMapPlot* p = Selected();
       return t.GetLevelTip(70) == 0 && !f.talking && g_LevelStats.GetNumPaints() == 0 && p && p->GetOwner() == 1 &&
              p->GetState() == kPlotNormal && Menu() == 13 && !g_MapMgr.IsBlackout();
     },
     "ClickPaintButton", 500, false, false, [](CTipMgr& t) { t.AddTipArrowToButton(3034, 3, true, 0); }},
    {kLevelTip, 70,
     [](CTipMgr& t, const SFrame&) {
       // The checks come first so that the advisor is cut off only when this rule is going to
       // speak. Stopping the old line lets the colour hint come at once when menu 20 opens.
       if (t.GetLevelTip(70) != 1 || Menu() != 20) return false;
       g_Person.StopTalking();
       return true;
     },
     "ClickColorButton", 500, false, false,
     [](CTipMgr& t) {
       for (int id = 3411; id <= 3416; ++id) t.AddTipArrowToButton(id, 2, true, 0);
     }},
    {kLevelTip, 70,
     [](CTipMgr& t, const SFrame& f) {
       // The plot is chosen in the test and kept in s_pPicked because the choice is random: asking
       // again in the follow-up could put the arrow on another house than the one the line is
       // about.
       if (t.GetLevelTip(70) != 2 || f.talking) return false;
       // Model 1 is tried first and model 2 only when no painted model 1 was found.
       s_pPicked = g_MapMgr.GetRandomPaintedPlot(1, 1);
       if (!s_pPicked) s_pPicked = g_MapMgr.GetRandomPaintedPlot(2, 1);
       // An appeal of 0 is refused, since the rule has only a happy and a sad line to offer. A
       // later call picks afresh.
       return s_pPicked && s_pPicked->GetHouseAppeal() != 0;
     },
     "ExplainHappyHouseAppealIcon", 700, false, false,
     [](CTipMgr& t) { t.AddTipArrowSprite(s_pPicked->GetMapX() - 70, s_pPicked->GetMapY() + 40, 3, false, 700); },
     [](const CTipMgr&, char* out, size_t room) {
       // Chooses the line by sign: an appeal of 3 gives the happy one, -3 the sad one. Zero would
       // fall to the sad one, but the test has already ruled it out. The copy is cut to the room
       // given.
       std::snprintf(out, room, "%s",
                     s_pPicked->GetHouseAppeal() > 0 ? "ExplainHappyHouseAppealIcon" : "ExplainSadHouseAppealIcon");
     }},
    {kLevelTip, 37,
     [](CTipMgr& t, const SFrame& f) {
       // Both values are exact: a third paint, or an appeal that steps over 10, means the hint is
       // not given.
       return t.GetLevelTip(37) == 0 && g_LevelStats.GetNumPaints() == 2 && g_nAppeal == 10 && Silent(f);
     },
     "IncreasedHoodAppeal", 1500, false, false, [](CTipMgr& t) { t.AddTipArrowSprite(400, 50, 9, false, 1750); }},
    {kLevelTip, 76,
     [](CTipMgr& t, const SFrame& f) {
       // Speaks to a player who has upgraded at least one house but painted none, so it needs no
       // silence beyond the end of the current line.
       return t.GetLevelTip(76) == 0 && !f.talking && g_MapMgr.GetNumPaintedModels(0, 0) == 0 &&
              g_MapMgr.GetNumPlayerHousesWithUpgradeLevel(1) >= 1;
     },
     "PaintNotUpgrade", 500, false, false, nullptr},
    {kLevelTip, 49,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetLevelTip(49) == 0 && g_nAppeal <= 5 && g_LevelStats.GetNumUpgrades() >= 4 && Silent(f);
     },
     "UpgradesAndAppeal", 0, false, false, nullptr},
    {kLevelTip, 14,
     [](CTipMgr& t, const SFrame& f) {
       // A step with no line and no arrow: it only arms the countdown for the next rule, after the
       // second paint and while nothing has been built.
       if (!(t.GetLevelTip(14) == 0 && Silent(f) && !g_MapMgr.IsBlackout() && g_LevelStats.GetNumPaints() == 2 &&
             g_LevelStats.GetNumConstructs() == 0))
         return false;
       s_dwConstructionReminder = 20000;
       return true;
     },
     nullptr, 0, false, false, nullptr},
    {kLevelTip, 14,
     [](CTipMgr& t, const SFrame& f) {
       // The countdown sits behind these checks, so it is updated only in calls where they all
       // hold. While the advisor talks or a job runs it stands still instead of running out
       // unseen.
       if (!(t.GetLevelTip(14) == 1 && Silent(f) && g_LevelStats.GetNumPaints() == 2 &&
             g_LevelStats.GetNumConstructs() == 0 && Jobs() == 0))
         return false;
       return Utils_UpdateCountdownTimer(s_dwConstructionReminder, 0);
     },
     "ConstructionReminder", 0, false, false, [](CTipMgr& t) { t.AddTipArrowsToPlots_ModelOwner(0, 1, false, true, 500); }},
};

// These rules run before the parks table, and any of them that fires keeps the parks table from
// running in that frame.
const SRule kLevel4Workers[] = {
    {kLevelTip, 62,
     [](CTipMgr& t, const SFrame& f) {
       // Tests for exactly three workers, so hiring a fourth ends both this hint and the next.
       // With tab 2 already open the player skips this one and needs only the button.
       return t.GetLevelTip(62) == 0 && g_Player.GetTotalWorkers() == 3 && g_Bar.GetCurrentTabType() != 2 && Quiet(f) &&
              g_dwLevelTime > 2000;
     },
     "BuyWorker", 0, false, false, [](CTipMgr& t) { t.AddTipArrowToTab(2, 2, true, 500); }},
    {kLevelTip, 62,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetLevelTip(62) == 1 && !f.talking && g_Player.GetTotalWorkers() == 3 && g_Bar.GetCurrentTabType() == 2;
     },
     "ClickBuyWorkerButton", 0, false, false, [](CTipMgr& t) { t.AddTipArrowToButton(3004, 3, true, 500); }},
    {kLevelTip, 51, [](CTipMgr& t, const SFrame& f) { return t.GetLevelTip(51) == 0 && g_dwLevelTime > 60000 && Quiet(f); },
     "DeadlineMeter", 0, false, false, [](CTipMgr& t) { t.AddTipArrowSprite(75, 44, 8, false, 0); }},
    {kLevelTip, 51, [](CTipMgr& t, const SFrame& f) { return t.GetLevelTip(51) == 1 && g_dwLevelTime > 120000 && Quiet(f); },
     "DeadlineMeterPerfect", 0, false, false, [](CTipMgr& t) { t.AddTipArrowSprite(85, 44, 8, false, 0); }},
    {kLevelTip, 19,
     [](CTipMgr& t, const SFrame& f) {
       // The blackout must have lasted more than 4000, so a brief one passes without comment, and
       // a job under way suggests the player is already acting.
       return t.GetLevelTip(19) == 0 && Quiet(f) && g_MapMgr.IsBlackout() && g_MapMgr.GetBlackoutTime() > 4000 &&
              Jobs() == 0;
     },
     "ConstructWindfarm", 0, false, false, nullptr},
    {kLevelTip, 19,
     [](CTipMgr& t, const SFrame& f) {
       // Follows only when counter 19 is at 1, and again waits 4000 so that the power has stayed
       // on. The money limit is inclusive, and one sale or one house already on the market makes
       // the advice needless.
       return t.GetLevelTip(19) == 1 && Quiet(f) && !g_MapMgr.IsBlackout() && g_MapMgr.GetNoBlackoutTime() > 4000 &&
              g_Player.GetMoney() <= 50000 && g_LevelStats.GetNumSells() == 0 && PlayerHouses(kPlotForSale) == 0 &&
              Models(41) >= 1;
     },
     "SellAHouse", 0, false, false, nullptr},
};

// Tried only once the player has more than three workers; Update_Track2_Level4 returns before this
// table otherwise.
const SRule kLevel4Parks[] = {
    {kLevelTip, 74,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetLevelTip(74) == 0 && !f.talking && Jobs() == 0 && g_LevelStats.GetNumConstructs() == 0 &&
              SelectedOwnEmpty();
     },
     nullptr, 0, false, false, [](CTipMgr& t) { t.AddTipArrowToButton(3050, 3, true, 500); }},
    {kLevelTip, 72,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetLevelTip(72) == 0 && !f.talking && Menu() == 21 && g_Player.GetTotalWorkers() > 3 && SelectedOwnEmpty();
     },
     "HoverOverParkButton", 500, false, false, nullptr},
    {kLevelTip, 73, [](CTipMgr& t, const SFrame& f) { return t.GetLevelTip(73) == 0 && !f.talking && Models(41) >= 1; },
     "ParkConstructed", 1500, false, false, [](CTipMgr& t) { ArrowsAroundModel(t, 41); }},
    {kLevelTip, 66,
     [](CTipMgr& t, const SFrame& f) {
       // Looks for plots on sale that are not the player's: the arrows below use owner 0 and model
       // 0, an empty lot.
       return t.GetLevelTip(66) == 0 && g_MapMgr.GetNumPlotsEx(kPlotForSale, 0, 0) > 0 && Quiet(f);
     },
     "TryBuyingEmptyLot", 1000, false, false,
     [](CTipMgr& t) { t.AddTipArrowsToPlots_ModelStateOwner(0, kPlotForSale, 0, false, true, 1500); }},
};

// Level 5's forced damage: once the player has houses, none damaged, for ten seconds, a damage
// event is forced; any damaged plot ends the forcing for the level.
bool AnyPlotInState(int state) {
  // Walks the whole map whoever owns the plots, so a neighbour's plot counts too.
  for (CMapPlot* p = g_MapMgr.GetFirstPlot(); p; p = g_MapMgr.GetNextPlot())
    if (p->GetState() == state) return true;
  return false;
}

bool PlayerOwnsHouse() {
  // Only house type 1 counts, so other buildings of the player's do not make this true.
  for (CMapPlot* p = g_MapMgr.GetFirstPlot(); p; p = g_MapMgr.GetNextPlot())
    if (p->GetOwner() == 1 && p->GetHouseType() == 1) return true;
  return false;
}

// Counter 77 marks the forcing as finished and counter 88 holds the time gathered so far. While 77
// is 0 this returns true even when nothing happened, and that holds back all of level 5's hints
// until damage has been seen or forced.
bool Level5ForceDamage(CTipMgr& t) {
  if (t.GetLevelTip(77) != 0) return false;
  // Damage on any plot is enough, including one the player does not own, and it ends the forcing
  // before the timer is looked at.
  if (AnyPlotInState(kPlotDamaged)) {
    t.IncLevelTip(77);
    return true;
  }
  if (g_LevelStats.GetNumRepairs() == 0 && g_dwLevelTime > 20000 && PlayerOwnsHouse() &&
      PlayerHouses(kPlotDamaged) + PlayerHouses(kPlotRepairing) == 0) {
    // The time is only added to, never cleared, so a break in the conditions pauses it. With
    // frames of 16 the sum is 10000 after 625 frames, which is not yet enough, and 10016 after the
    // next.
    t.SetLevelTip(88, t.GetLevelTip(88) + int(g_dwDeltaTime));
    // If the event cannot be forced, counter 77 stays at 0 and the time stays above the limit, so
    // it is tried again on the next call that meets the conditions.
    if (t.GetLevelTip(88) > 10000 && g_EventMgr.ForceDamageEventEx(2000)) t.IncLevelTip(77);
  }
  return true;
}

// Runs only after Level5ForceDamage has finished. The damage hints come first, ahead of the
// building ones.
const SRule kLevel5[] = {
    {kLevelTip, 53,
     [](CTipMgr& t, const SFrame& f) {
       // Counter 82 serves as a stopwatch for this rule, so it is left alone once the intro has
       // been given.
       if (t.GetLevelTip(53) != 0) return false;
       const bool holds = Silent(f) && PlayerHouses(kPlotDamaged) >= 1 && PlayerHouses(kPlotRepairing) == 0;
       // Unlike the time in counter 88, this one must be unbroken: 1900 gathered and then one
       // frame of talking starts it again from 0. The intro so comes only after damage has stood
       // for more than 2000 with the advisor silent.
       if (!holds) {
         t.SetLevelTip(82, 0);
         return false;
       }
       t.SetLevelTip(82, t.GetLevelTip(82) + int(g_dwDeltaTime));
       return t.GetLevelTip(82) > 2000;
     },
     "DamageIntro", 0, false, false, [](CTipMgr& t) { t.AddTipArrowsToPlots_StateOwner(kPlotDamaged, 1, false, true, 0); }},
    {kLevelTip, 53,
     [](CTipMgr& t, const SFrame&) {
       const CMapPlot* p = Selected();
       // The selection is tested for null before its owner and state are read, as nothing need be
       // selected here.
       return t.GetLevelTip(53) == 1 && p && Menu() == 13 && p->GetOwner() == 1 && p->GetState() == kPlotDamaged;
     },
     nullptr, 0, false, false, [](CTipMgr& t) { t.AddTipArrowToButton(3028, 3, true, 0); }},
    {kLevelTip, 74,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetLevelTip(74) == 0 && !f.talking && Jobs() == 0 && g_LevelStats.GetNumConstructs() == 0 &&
              SelectedOwnEmpty();
     },
     nullptr, 0, false, false, [](CTipMgr& t) { t.AddTipArrowToButton(3046, 3, true, 500); }},
    {kLevelTip, 17,
     [](CTipMgr& t, const SFrame& f) {
       // Exactly four workers with tab 2 open: the player is about to hire more without owning a
       // model 8, which the later counter 73 rules then build on.
       return t.GetLevelTip(17) == 0 && Silent(f) && g_Player.GetTotalWorkers() == 4 && g_Bar.GetCurrentTabType() == 2 &&
              Models(8) == 0;
     },
     "ConstructWorkshopFirst", 300, false, false, nullptr},
    {kLevelTip, 72,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetLevelTip(72) == 0 && !f.talking && Menu() == 12 && SelectedOwnEmpty();
     },
     "HoverOverBuildingButton", 500, false, false, nullptr},
    {kLevelTip, 73, [](CTipMgr& t, const SFrame& f) { return t.GetLevelTip(73) == 0 && !f.talking && Models(8) >= 1; },
     "BuildingConstructed", 1500, false, false, [](CTipMgr& t) { ArrowsAroundModel(t, 8); }},
    {kLevelTip, 73, [](CTipMgr& t, const SFrame& f) { return t.GetLevelTip(73) == 1 && Silent(f) && Menu() == 2; },
     "CheaperWorkers", 1000, false, false, nullptr},
};

const SRule kLevel7[] = {
    {kLevelTip, 67,
     [](CTipMgr& t, const SFrame& f) {
       // Needs a model 1 to demolish, and waits for running jobs to end. One demolition in the
       // level shows that the player knows how, and the hint is dropped.
       return t.GetLevelTip(67) == 0 && !f.talking && g_LevelStats.GetNumDemolishes() == 0 && g_dwLevelTime > 20000 &&
              Models(1) >= 1 && Jobs() == 0;
     },
     "DemolishHouses", 0, false, false,
     [](CTipMgr& t) { t.AddTipArrowsToPlots_ModelStateOwner(1, kPlotNormal, 1, false, true, 500); }},
    {kLevelTip, 67,
     [](CTipMgr& t, const SFrame& f) { return t.GetLevelTip(67) == 1 && !f.talking && Menu() == 13 && SelectedOwnModel(1); },
     nullptr, 0, false, false, [](CTipMgr& t) { t.AddTipArrowToButton(3029, 3, true, 0); }},
};

const SRule kLevel8[] = {
    {kLevelTip, 74,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetLevelTip(74) == 0 && !f.talking && Jobs() == 0 && g_LevelStats.GetNumConstructs() == 0 &&
              SelectedOwnEmpty();
     },
     nullptr, 0, false, false, [](CTipMgr& t) { t.AddTipArrowToButton(3049, 3, true, 500); }},
};

}  // namespace

// Clears the one timer kept outside the level counters; level 3's arming rule sets it to 20000
// again. Level 5's timers live in counters 82 and 88 and are not touched here.
void CTipMgr::ResetRunTimers() { s_dwConstructionReminder = 0; }

// A level added to this track needs a case here as well as its table, or its rules are never run.
// The result is passed on unchanged from the level's own function.
bool CTipMgr::UpdateTrack2() {
  switch (m_nLevel) {
    case 1: return Update_Track2_Level1();
    case 2: return Update_Track2_Level2();
    case 3: return Update_Track2_Level3();
    case 4: return Update_Track2_Level4();
    case 5: return Update_Track2_Level5();
    case 7: return Update_Track2_Level7();
    case 8: return Update_Track2_Level8();
    default: return false;  // levels 6, 9 and beyond have no hints of their own
  }
}

bool CTipMgr::Update_Track2_Level1() { return RunRules(*this, kLevel1, std::size(kLevel1), ReadAdvisor()); }

bool CTipMgr::Update_Track2_Level2() {
  // Read once and shared, so the technician steps and the table judge the same state of the
  // advisor.
  const SFrame f = ReadAdvisor();
  return Level2Technicians(*this, f) || RunRules(*this, kLevel2, std::size(kLevel2), f);
}

bool CTipMgr::Update_Track2_Level3() { return RunRules(*this, kLevel3, std::size(kLevel3), ReadAdvisor()); }

bool CTipMgr::Update_Track2_Level4() {
  const SFrame f = ReadAdvisor();
  if (RunRules(*this, kLevel4Workers, std::size(kLevel4Workers), f)) return true;
  // With three workers or fewer the lesson is still about hiring, so the park hints wait. The
  // fourth worker opens them.
  if (g_Player.GetTotalWorkers() <= 3) return false;
  return RunRules(*this, kLevel4Parks, std::size(kLevel4Parks), f);
}

bool CTipMgr::Update_Track2_Level5() {
  const SFrame f = ReadAdvisor();
  // The order matters: the forcing has to run first, and its true result stops the table from
  // being tried in that frame.
  return Level5ForceDamage(*this) || RunRules(*this, kLevel5, std::size(kLevel5), f);
}

bool CTipMgr::Update_Track2_Level7() { return RunRules(*this, kLevel7, std::size(kLevel7), ReadAdvisor()); }

bool CTipMgr::Update_Track2_Level8() { return RunRules(*this, kLevel8, std::size(kLevel8), ReadAdvisor()); }
