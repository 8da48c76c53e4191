// The hint rules of every level and mode, of the career levels and of the endless maps.
#include <cstdio>
#include <iterator>

#include "game/app/User.h"
#include "game/awards/AwardMgr.h"
#include "game/bar/Bar.h"
#include "game/bar/TopBar.h"
#include "game/goals/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/screenkit/WeatherEffects.h"
#include "game/sound/AmbientMgr.h"
#include "game/talk/TipRuleKit.h"
#include "game/town/GameStats.h"
#include "game/town/House.h"
#include "game/town/LevelMgr.h"
#include "game/town/Player.h"

namespace tips {

// Rows earlier in a table win. A row whose test holds but whose speaker refuses is neither counted
// nor followed up; the later rows get their chance and it is tried again at the next update.
bool RunRules(CTipMgr& tips, const SRule* rules, size_t count, const SFrame& frame) {
  for (size_t i = 0; i < count; ++i) {
    const SRule& rule = rules[i];
    if (!rule.test(tips, frame)) continue;
    // A row with a name function still needs a topic that is not null, because this test decides
    // whether anything is spoken at all.
    if (rule.topic) {
      char name[96];
      // Names are built before the counter is raised, so a hint numbered by its own counter starts
      // at 0: "WhyOfferLessFailed0", then 1, then 2.
      if (rule.name) rule.name(tips, name, sizeof name);
      else std::snprintf(name, sizeof name, "%s", rule.topic);
      CPerson& speaker = rule.worker ? g_Worker : g_Person;
      if (!speaker.StartTalking(name, rule.delayMs, rule.hold)) continue;
    }
    // Counted before the follow-up runs, so the follow-up already sees the raised counter.
    Inc(tips, rule.kind, rule.counter);
    if (rule.then) rule.then(tips);
    return true;
  }
  return false;
}

}  // namespace tips

using namespace tips;

namespace {

bool IsTutorialLevel() { return g_LevelMgr.IsTutorialLevel(); }

// The menu types in which the two worker hints below may be spoken.
bool WorkerMenu() {
  switch (g_Bar.GetCurMenuType()) {
    case 2: case 3: case 4: case 5: case 10: case 12: case 13: return true;
    default: return false;
  }
}

CMapPlot* s_pPickedPlot = nullptr;  // the plot a rule's test picked, for its follow-up

// Overwrites the stored plot on each call, with null too when none is found. The follow-up still
// gets the right one, since RunRules runs it straight after its own row's test, with no other test
// between.
bool PickPlayerPlotInState(int state) {
  s_pPickedPlot = g_MapMgr.GetRandomPlotEx(state, 1);
  return s_pPickedPlot != nullptr;
}

// The arrow waits 1000 ms, the same delay as the talks it accompanies.
void ArrowAtPicked(CTipMgr& t) { t.AddTipArrowAtPlot(s_pPickedPlot, true, 1000); }

// The level counter of the blackout explained in this level.
constexpr int kLevelBlackoutExplained = 39;

// The main track's first level (what to build) and its third (which houses went dark) say it in
// words of their own, at once.
bool LevelExplainsBlackout() { return g_nPlayMode == 0 && g_nTrack == 2 && (g_nLevel == 1 || g_nLevel == 3); }

// The common rules, in the order they are tried.
const SRule kCommonRules[] = {
    // Every level's first blackout is explained as it begins, with what to do and the power meter
    // pointed at, unless the scripted tutorial holds the advisor or the level explains it in words
    // of its own.
    {kLevelTip, kLevelBlackoutExplained,
     [](CTipMgr& t, const SFrame& f) {
       // Counter 39 is a small step machine: 0 until the explanation, 1 while waiting for the
       // power to return, 2 once that was said. At 2 neither rule fires, so a second blackout in
       // the same level stays without comment. The test asks only that the advisor is not
       // speaking, not for a stretch of silence.
       return t.GetLevelTip(kLevelBlackoutExplained) == 0 && !f.talking && g_MapMgr.IsBlackout() &&
              !t.IsTutorialActive() && !LevelExplainsBlackout();
     },
     "ExplainBlackout", 0, false, false,
     [](CTipMgr& t) {
       t.AddTipArrowSprite(246, 54, 8, true, 500);
       // Raises the user counter from 0 to 1 at most, so it records that the user has had the
       // explanation, not how often.
       if (t.GetUserTip(33) == 0) t.IncUserTip(33);
     }},
    {kLevelTip, kLevelBlackoutExplained,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetLevelTip(kLevelBlackoutExplained) == 1 && !f.talking && !g_MapMgr.IsBlackout();
     },
     "BlackoutCleared", 4000, false, false, nullptr},
    {kUserTip, 9,
     [](CTipMgr& t, const SFrame& f) {
       // The worker speaks this hint, but the silence tested is the advisor's, because the frame
       // holds g_Person's state alone. It keeps the two from talking over each other.
       return t.GetUserTip(9) == 0 && f.Silent(3500) && WorkerMenu() && g_MapMgr.GetNumTotalJobs() == 0 &&
              g_dwLevelTime > 120000 && !IsTutorialLevel();
     },
     "Worker_GeneralButtonHelp", 1000, false, true, nullptr},
    {kUserTip, 9,
     [](CTipMgr& t, const SFrame& f) {
       // Shares counter 9 with the row above, 0 leading to the first hint and 1 to this one. A
       // worker who has started more than one talk in the meantime does not give it.
       return t.GetUserTip(9) == 1 && f.Silent(3500) && WorkerMenu() && g_MapMgr.GetNumTotalJobs() == 0 &&
              g_dwLevelTime > 240000 && !IsTutorialLevel() && g_Worker.GetNumTalksStarted() <= 1;
     },
     "Worker_GeneralButtonHelp2", 1000, false, true, nullptr},
    {kUserTip, 18,
     [](CTipMgr& t, const SFrame& f) {
       // Comes when the player has fewer than 150 materials and less than 10000 money, owns a
       // house in the normal state and has no job of type 3 running.
       return t.GetUserTip(18) == 0 && f.Silent(2200) && PlayerHouses(kPlotNormal) >= 1 && g_MapMgr.GetNumJobs(3) == 0 &&
              g_Player.GetMaterials() <= 149 && g_Player.GetMoney() <= 9999;
     },
     "TrySelling", 500, false, false, nullptr},
    {kLevelTip, 48,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetLevelTip(48) == 0 && f.Silent(2200) && g_MapMgr.IsBlackout() && g_GoalMgr.AreAllGoalsMet();
     },
     "GoalMetWithBlackout", 1000, true, false, [](CTipMgr&) { g_Bar.ClearLastMenuCommandClicked(); }},
    {kLevelTip, 3,
     [](CTipMgr& t, const SFrame& f) {
       // Counter 3 stands at 0 before the hint, 1 while the repair click is awaited and 2 after
       // it. Smoking houses, rowdy ones and emergencies hold the hint back until damage is what
       // remains.
       return t.GetLevelTip(3) == 0 && f.Silent(2200) && g_GoalMgr.AreAllGoalsMet() &&
              PlayerHouses(kPlotDamaged) + PlayerHouses(kPlotRepairing) >= 1 &&
              PlayerHouses(kPlotSmoking) + PlayerHouses(kPlotRowdy) + PlayerHouses(kPlotEmergency) == 0;
     },
     "GoalMetWithDamage", 1000, true, false,
     [](CTipMgr& t) {
       // These arrows do not go away on a click; RepairClicked takes them down.
       t.AddTipArrowsToPlots_StateOwner(kPlotDamaged, 1, false, false, 0);
       // Forgets commands clicked before the hint. Otherwise an earlier repair click would still
       // be the last one, and RepairClicked would end the hint at the next update.
       g_Bar.ClearLastMenuCommandClicked();
     }},
};

// After the damage hint, a click on repair takes the arrows and the talk away; the set goes on.
void RepairClicked(CTipMgr& t) {
  if (t.GetLevelTip(3) != 1 || g_Bar.GetLastMenuCommandClicked() != 3028) return;
  t.RemoveTipArrowSprites();
  g_Person.StopTalking();
  // Moves the counter from 1 to 2, so this runs once per level at most.
  t.IncLevelTip(3);
}

// The same query as PlayerHouses, with building type 5 in place of 1.
int NumPlayerBrokenPlants() { return g_MapMgr.GetNumPlotsEx(kPlotBreakdown, 1, 5); }

bool OfferLessReady(const CTipMgr& t, const SFrame& f) {
  if (t.GetUserTip(21) != 0) return false;
  // In the career this hint waits until level 4; other modes have no such limit.
  if (g_nPlayMode == 0 && g_nLevel <= 3) return false;
  if (!f.Silent(2200) || t.IsTutorialActive()) return false;
  const CMapPlot* plot = Selected();
  // The plot must be for sale, have owner 0 and carry a reduced price that the player can pay now,
  // so the advice can be followed at once.
  return plot && plot->IsForSale() && plot->GetOwner() == 0 &&
         g_Player.GetMoney() >= plot->GetHouse()->GetOfferLessPrice();
}

const SRule kCommonRulesAfterRepair[] = {
    {kLevelTip, 97,
     [](CTipMgr& t, const SFrame& f) {
       // Requires that there is no blackout, because goals met during one have their own hint,
       // counter 48.
       return t.GetLevelTip(97) == 0 && f.Silent(2200) && g_GoalMgr.AreAllGoalsMet() && !g_MapMgr.IsBlackout() &&
              NumPlayerBrokenPlants() >= 1;
     },
     "GoalMetWithBreakdown", 1000, true, false,
     [](CTipMgr& t) {
       t.AddTipArrowsToPlots_StateOwner(kPlotBreakdown, 1, false, true, 0);
       g_Bar.ClearLastMenuCommandClicked();
     },
     [](const CTipMgr&, char* out, size_t room) {
       // With one broken plant the name is "GoalMetWithBreakdown", with two or more
       // "GoalMetWithBreakdown2".
       std::snprintf(out, room, "GoalMetWithBreakdown%s", NumPlayerBrokenPlants() > 1 ? "2" : "");
     }},
    {kGameTip, 2,
     [](CTipMgr& t, const SFrame& f) {
       if (t.GetGameTip(2) != 0 || t.IsTutorialActive() || !f.Silent(2200)) return false;
       // One offer is drawn at random per update. With several open, a fresh or selected one may
       // be drawn first and the hint then waits for a later update.
       const CMapPlot* plot = g_MapMgr.GetRandomPlotEx(kPlotOfferToBuy, 1);
       return plot && plot->GetStateTime() > 15000 && plot != Selected();
     },
     "CellPhoneClickReminder", 0, false, false, nullptr},
    {kUserTip, 19,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetUserTip(19) == 0 && !f.talking && g_GameStats.GetNumInspections() > 0;
     },
     "FirstInspection", 500, false, false, nullptr},
    {kUserTip, 7,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetUserTip(7) == 0 && g_nLevel >= 2 && f.Silent(10000) && !t.IsTutorialActive() &&
              g_MapMgr.GetNumTotalJobs() == 1;
     },
     "HowToMultiTask", 500, false, false, nullptr},
    {kUserTip, 21, [](CTipMgr& t, const SFrame& f) { return OfferLessReady(t, f); }, "OfferLessButton", 500, false,
     false,
     [](CTipMgr& t) {
       // An empty lot and a house have different button pairs, so the selected plot decides which
       // ids get the arrows. A button that is not found simply gets none.
       const bool lot = Selected() && Selected()->GetHouseType() == 0;
       t.AddTipArrowToButton(lot ? 3047 : 3032, 2, true, 0);
       t.AddTipArrowToButton(lot ? 3048 : 3033, 2, true, 0);
     }},
    {kUserTip, 27,
     [](CTipMgr& t, const SFrame& f) { return t.GetUserTip(27) <= 2 && g_bDoOfferLessSorryTip && f.Silent(2200); },
     "WhyOfferLessFailed", 1750, false, false, nullptr,
     [](const CTipMgr& t, char* out, size_t room) { std::snprintf(out, room, "WhyOfferLessFailed%i", t.GetUserTip(27)); }},
    {kUserTip, 28,
     [](CTipMgr& t, const SFrame& f) { return t.GetUserTip(28) <= 2 && g_bDoLowBallSorryTip && f.Silent(2200); },
     "WhyLowBallFailed", 1750, false, false, nullptr,
     [](const CTipMgr& t, char* out, size_t room) { std::snprintf(out, room, "WhyLowBallFailed%i", t.GetUserTip(28)); }},
    {kUserTip, 23,
     [](CTipMgr& t, const SFrame& f) {
       if (t.GetUserTip(23) != 0 || !f.Silent(2200)) return false;
       const CMapPlot* plot = g_MapMgr.GetPlotWithJobType(7);
       // A job of type 7 alone is not enough; the house must also have a paint colour other than
       // 0.
       return plot && plot->GetHouse()->GetPaintColor() != 0;
     },
     "FirstRepaint", 1000, false, false, nullptr},
    {kUserTip, 24,
     [](CTipMgr& t, const SFrame& f) {
       // The plot is picked before the silence is tested, so the stored plot can change from one
       // update to the next while the advisor is talking. The two rows below work the same way.
       return t.GetUserTip(24) == 0 && PickPlayerPlotInState(kPlotParkDirty) && f.Silent(2200);
     },
     "FirstDirtyPark", 1000, false, false, ArrowAtPicked},
    {kUserTip, 25,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetUserTip(25) == 0 && PickPlayerPlotInState(kPlotHelpWanted) && f.Silent(2200);
     },
     "FirstHelpWanted", 1000, false, false, ArrowAtPicked},
    {kUserTip, 29,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetUserTip(29) == 0 && PickPlayerPlotInState(kPlotBreakdown) && f.Silent(2200);
     },
     "FirstPowerBreakdown", 1000, false, false, ArrowAtPicked},
    {kUserTip, 26,
     [](CTipMgr& t, const SFrame& f) {
       // Asks for a level with rain and for rain that is actually falling, and not before level
       // time 15000.
       return t.GetUserTip(26) == 0 && g_AmbientMgr.IsRainLevel() && Effects_ExistRain() && g_dwLevelTime > 15000 &&
              f.Silent(2200);
     },
     "FirstRain", 500, false, false, nullptr},
    {kUserTip, 32,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetUserTip(32) == 0 && g_TopBar.IsDoingBlackoutAlarm() && f.Silent(2200);
     },
     "ExplainBlackoutWarning", 1000, false, false,
     [](CTipMgr& t) {
       // The same spot as the blackout explanation's arrow, but with 1500 ms of delay to follow a
       // talk that itself starts after 1000.
       t.AddTipArrowSprite(246, 54, 8, true, 1500);
       t.IncLevelTip(18);
     }},
    {kUserTip, 30,
     [](CTipMgr& t, const SFrame& f) {
       // Meant for a player who is stuck: the blackout has passed 75000 and no job is running that
       // could end it.
       return t.GetUserTip(30) == 0 && !f.talking && g_MapMgr.GetBlackoutTime() > 75000 &&
              g_MapMgr.GetNumTotalJobs() == 0;
     },
     "HelpEndBlackout", 500, false, false, nullptr},
    {kUserTip, 31,
     [](CTipMgr& t, const SFrame& f) {
       // Needs at least one award already given, so that the button has something to show.
       return t.GetUserTip(31) == 0 && g_nPlayMode == 0 && f.Silent(10000) && g_MapMgr.GetNumTotalJobs() == 0 &&
              g_dwLevelTime > 60000 && !IsTutorialLevel() && g_AwardMgr.GetNumAwardsAwarded() >= 1;
     },
     "ExplainAwardButton", 500, false, false, [](CTipMgr& t) { t.AddTipArrowSprite(493, 50, 8, true, 900); }},
};

// Adds the frame time to the accumulator while the condition holds, else starts it again; true
// once the sum passes the threshold.
bool Accumulate(CTipMgr& t, int counter, bool holds, int threshold) {
  // The sum lives in a level counter, so it is saved with the level and starts at 0 in a new one.
  // With a threshold of 3500 and frames of 16 ms, 218 frames give 3488 and are not enough; the
  // 219th reaches 3504 and passes.
  if (!holds) {
    t.SetLevelTip(counter, 0);
    return false;
  }
  t.SetLevelTip(counter, t.GetLevelTip(counter) + int(g_dwDeltaTime));
  return t.GetLevelTip(counter) > threshold;
}

// Tried in career mode after the common rules. The first three rows count per level and can come
// again in the next one; the last counts per user.
const SRule kCareerRules[] = {
    {kLevelTip, 2, [](CTipMgr& t, const SFrame& f) { return t.GetLevelTip(2) == 0 && f.Silent(2200); }, "Intro2", 1500,
     false, false, nullptr},
    {kLevelTip, 24,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetLevelTip(24) == 0 && g_dwLevelTimer <= 119999 && !IsTutorialLevel() && f.Silent(2200);
     },
     "DeadlineApproaching", 0, false, false, nullptr},
    {kLevelTip, 50,
     [](CTipMgr& t, const SFrame& f) {
       // Returning here leaves the sum in counter 81 as it is, so a talk in between pauses the
       // wait. A goal lost or a house damaged makes the condition below false and starts it from
       // 0.
       if (t.GetLevelTip(50) != 0 || IsTutorialLevel() || !f.Silent(2200)) return false;
       const bool holds = PlayerHouses(kPlotDamaged) + PlayerHouses(kPlotRepairing) == 0 && g_GoalMgr.ExistGoal(9) &&
                          g_GoalMgr.AreAllGoalsMetExceptRent();
       // Counter 81 holds a time, not a number of hints, so no rule may use it as its own counter.
       // The same goes for 82 in the endless rules.
       return Accumulate(t, 81, holds, 3500);
     },
     "GoalMetExceptRent", 0, false, false, nullptr},
    {kUserTip, 5,
     [](CTipMgr& t, const SFrame& f) {
       // Follows the hint counted in 50, so it can come only in a level where that one was given.
       return t.GetUserTip(5) == 0 && f.Silent(2200) && t.GetLevelTip(50) > 0 && g_MapMgr.GetNumWorkersOnJobs(1) == 0;
     },
     "HowToIncreaseRent", 0, false, false, nullptr},
};

// The endless hints ask for a longer silence than the 2200 common elsewhere, and keep quiet up to
// level time 10000.
bool Calm(const SFrame& f) { return f.Silent(6000) && g_dwLevelTime > 10000; }
int HighestEndlessMap() { return g_User.GetHighestUnlockedLevel(5); }

const SRule kEndlessRules[] = {
    {kUserTip, 15,
     [](CTipMgr& t, const SFrame& f) {
       // A user whose highest endless map is beyond 5 no longer hears this introduction. Other
       // rows set the same kind of limit at 17 and 25.
       if (t.GetUserTip(15) != 0 || HighestEndlessMap() > 5) return false;
       // Calm is part of the condition here, so a talk sets the sum back to 0 instead of pausing
       // it as in the career rule.
       const bool holds = Calm(f) && PlayerHouses(kPlotDamaged) >= 1 && PlayerHouses(kPlotRepairing) == 0;
       return Accumulate(t, 82, holds, 2000);
     },
     "EndlessIntro_FirstDamage", 0, false, false,
     [](CTipMgr& t) { t.AddTipArrowsToPlots_StateOwner(kPlotDamaged, 1, false, true, 0); }},
    {kUserTip, 13,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetUserTip(13) == 0 && Calm(f) && g_LevelMgr.IsPrimeLotsAvailable() && g_MapMgr.GetNumPrimePlots() > 0;
     },
     "EndlessIntro_PremierLots", 0, false, false, nullptr},
    {kUserTip, 11,
     [](CTipMgr& t, const SFrame& f) {
       return t.GetUserTip(11) == 0 && HighestEndlessMap() <= 17 && Calm(f) && g_LevelMgr.IsInspectionAvailable();
     },
     "EndlessIntro_Inspections", 0, false, false, nullptr},
    {kUserTip, 16,
     [](CTipMgr& t, const SFrame& f) {
       // Builds on the first damage hint, so a user who never got that one does not get this one
       // either.
       return t.GetUserTip(15) >= 1 && t.GetUserTip(16) == 0 && HighestEndlessMap() <= 25 && Calm(f) &&
              g_LevelMgr.IsCompoundDamageAvailable() && PlayerHouses(kPlotDamaged) >= 1;
     },
     "EndlessIntro_CompoundDamage", 0, false, false, nullptr},
};

}  // namespace

bool CTipMgr::UpdateCommon() {
  // Both tables work from this one reading. If RepairClicked stops the advisor in between, the
  // second table still sees the talk as running and its rules wait for the next update.
  const SFrame frame = ReadAdvisor();
  if (RunRules(*this, kCommonRules, std::size(kCommonRules), frame)) return true;
  // Reached only when no rule of the first table acted, so the update that gives the damage hint
  // never takes it away again.
  RepairClicked(*this);
  return RunRules(*this, kCommonRulesAfterRepair, std::size(kCommonRulesAfterRepair), frame);
}

bool CTipMgr::UpdateGeneral() {
  // Update sends every mode but 1 here, so this test keeps the career hints out of the remaining
  // ones.
  if (g_nPlayMode != 0) return false;
  return RunRules(*this, kCareerRules, std::size(kCareerRules), ReadAdvisor());
}

bool CTipMgr::UpdateEndless() {
  if (g_nPlayMode != 1) return false;
  return RunRules(*this, kEndlessRules, std::size(kEndlessRules), ReadAdvisor());
}
