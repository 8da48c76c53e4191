// The scripted tutorial of the first career track: one step machine per level, its position kept
// in level tips so that it survives saves. Each step explains, points, locks what the step does
// not need and waits for the player; the hand-over gives the level back to the player.
#include <iterator>
#include <optional>

#include "framework/FenGuiCtrl.h"
#include "framework/FenGuiMgr.h"
#include "game/bar/Bar.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/talk/TipRuleKit.h"
#include "game/town/EventMgr.h"
#include "game/town/GameStats.h"
#include "game/town/LevelMgr.h"
#include "game/town/Player.h"

using namespace tips;

namespace {

// Walks the player through the first three levels one step at a time. On each update UpdateTrack1
// picks the level's function, which takes a view of the advisor in an SStep and goes through its
// counters in a fixed order; the first step still open does its work or waits, and normally
// returns. A finished counter matches no case any more, so control falls through to the next one,
// and the helpers shared by the levels return nullopt to say the same. Skipping marks the level's
// step counters as done. Both routes meet in HandOver, after which only late reminders are left.
constexpr int kSkipButton = 45251;

// The step machine's view of one frame.
struct SStep {
  CTipMgr& t;
  // Taken once per update and not refreshed when a talk starts. Two lines tested against it in the
  // same update could both start, so a step that has spoken returns at once.
  bool S;  // the advisor is silent for more than a second

  int Get(int i) const { return t.GetLevelTip(i); }
  // Returns true so that a step can end with it: the result tells the caller that this update did
  // something.
  bool Advance(int i) const {
    t.IncLevelTip(i);
    return true;
  }
  static bool Say(const char* topic, DWORD delay = 0, bool hold = false) {
    return g_Person.StartTalking(topic, delay, hold);
  }
  // Speaks once the advisor is silent; true when the talk started.
  bool SaySilent(const char* topic, bool hold = false) const { return S && Say(topic, 0, hold); }
  // Puts the arrow again and repeats the held line each time the advisor falls silent.
  template <class Arrow>
  bool Nag(const char* topic, Arrow arrow) const {
    // The repeated line makes the advisor talk again, so more than a second of silence has to
    // build up before the next repeat. Without this test the line would start anew on every
    // update.
    if (!S) return false;
    arrow();
    Say(topic, 0, true);
    return true;
  }
  void Clear() const {
    g_Person.EndTalking();
    t.RemoveTipArrowSprites();
  }
  bool ArrowButton(int id, bool click = false) const { return t.AddTipArrowToButton(id, 3, click, 0); }
  bool ArrowTab(int tab) const { return t.AddTipArrowToTab(tab, 2, false, 0); }
  // Model 0 stands for an empty lot and owner 1 for the player. Steps that have just closed all
  // plots pass unlock, so that these lots can be picked again.
  int ArrowsAtEmptyOwnPlots(bool unlock, bool click = false) const {
    return t.AddTipArrowsToPlots_ModelOwner(0, 1, unlock, click, 0);
  }
};

SStep Begin(CTipMgr& t) {
  const SFrame f = ReadAdvisor();
  return SStep{t, f.Silent(1000)};
}

int MenuType() { return g_Bar.GetCurMenuType(); }

bool SelectedOwnEmpty(const CTipMgr& t) { return t.IsSelectedPlotPlayerOwnedAndEmpty(); }

// The job has to be past 9 percent, so the line about the work does not come in the very update in
// which the job starts. With nothing selected the answer is false and the step waits.
bool SelectedJobUnderway() {
  const CMapPlot* plot = Selected();
  return plot && plot->IsJobStarted() && plot->GetJobCompletionPercent() > 9;
}

// Adds the frame time to an accumulator that is never reset by its condition; true past the sum.
bool AddTime(CTipMgr& t, int counter, int threshold) {
  // Callers put this behind their other conditions with &&, so only updates in which those hold
  // add time. The sum stays past the threshold once it is reached: if the talk then fails to
  // start, the next update tries again without a new wait. The test is strict, so a sum of exactly
  // 6000 against 6000 is still false.
  t.SetLevelTip(counter, t.GetLevelTip(counter) + int(g_dwDeltaTime));
  return t.GetLevelTip(counter) > threshold;
}

// Whether the level has a selling goal still to meet: the sell reminder names it.
constexpr int kSellGoalType = 7;
bool SellGoalOpen() {
  for (int i = 0; i < g_GoalMgr.GetNumGoals(); ++i)
    if (const CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(i); goal && goal->GetType() == kSellGoalType && !goal->IsMet())
      return true;
  return false;
}

// A plot up for sale, owned by the game, of model 1.
bool IsBuyableHouse(const CMapPlot* plot) {
  return plot && plot->GetOwner() == 0 && plot->GetHouseModel() == 1 && plot->IsForSale();
}

// GetNextPlot takes no argument, so the place in the walk is kept outside this function; do not
// start another walk inside the loop. Leaving early does no harm, because each walk begins with
// GetFirstPlot.
CMapPlot* AnyForSaleHouse() {
  for (CMapPlot* plot = g_MapMgr.GetFirstPlot(); plot; plot = g_MapMgr.GetNextPlot())
    if (IsBuyableHouse(plot)) return plot;
  return nullptr;
}

int NumPlotsInState(int state) {
  int n = 0;
  for (CMapPlot* plot = g_MapMgr.GetFirstPlot(); plot; plot = g_MapMgr.GetNextPlot())
    if (plot->GetState() == state) ++n;
  return n;
}

// Waits for the construct-house menu, repeating the request at its button.
bool ConstructButtonStep(const SStep& s, int counter) {
  if (MenuType() != 10) return s.Nag("TutConstructHouseClickConstructButton", [&] { s.ArrowButton(3045); });
  s.Clear();
  // The bar stays closed to the mouse until the next step has started its line and opens it again,
  // so the player cannot run ahead of the advice.
  g_Bar.SetIgnoreMouseEvents();
  return s.Advance(counter);
}

// The house construction levels 1 and 3 share, from the construct button to the finished house:
// `first` is the counter value at which the construct button is asked for; the model and the
// job-under-way lines are the level's own. nullopt when the counter is not one of these steps.
std::optional<bool> ConstructSteps(const SStep& s, int counter, int first, const char* modelLine,
                                   const char* underwayLine) {
  // Level 1 passes 3, so its counter 8 runs these cases at 3 to 7; level 3 passes 15 and runs them
  // at 15 to 19. The last case leaves the counter at 8 or 20, which the level's own switch takes
  // up.
  switch (s.Get(counter) - first) {
    case 0: return ConstructButtonStep(s, counter);
    case 1:
      if (!s.SaySilent(modelLine, true)) return false;
      g_Bar.ClearIgnoreMouseEvents();
      g_Bar.LockAllTabs(0);
      s.ArrowButton(3061);
      return s.Advance(counter);
    case 2: {
      const CMapPlot* plot = Selected();
      // The click is recognised by its effect, the selected plot going into construction. Losing
      // the selection therefore brings the request back as well.
      if (!plot || plot->GetState() != kPlotConstructing)
        return s.Nag("TutConstructHouseClickRamblerButton", [&] { s.ArrowButton(3061); });
      s.Clear();
      g_Bar.SetIgnoreMouseEvents();
      return s.Advance(counter);
    }
    case 3:
      if (!SelectedJobUnderway() || !s.SaySilent(underwayLine)) return false;
      return s.Advance(counter);
    case 4:
      // The finished house is recognised by the number of model 1 houses the player has, not by
      // the selected plot, so the selection may change while the work goes on.
      if (s.t.GetNumPlayerModels(1) < 1) return false;
      g_Bar.TutorialAdjust10();
      g_Person.EndTalking();
      return s.Advance(counter);
    default: return std::nullopt;
  }
}

// The goal review that opens levels 2 and 3: the money tab alone open, then the goals pointed at.
std::optional<bool> ReviewGoalsSteps(CTipMgr& t, const SStep& s, int goalsX, int goalsY) {
  // Counter 31 runs from 0 to 3. At 3 no case matches, and the level goes on to its next counter.
  switch (s.Get(31)) {
    case 0:
      if (!s.SaySilent("TutReviewGoals0", true)) return false;
      g_Bar.UnlockAllTabs();
      g_Bar.LockAllTabs(1);
      s.ArrowTab(1);
      return s.Advance(31);
    case 1:
      if (MenuType() != 1) return s.Nag("TutClickMoney", [&] { s.ArrowTab(1); });
      g_Bar.LockAllTabs(0);
      g_Player.StartGetMoney();
      s.Clear();
      return s.Advance(31);
    case 2:
      if (!s.SaySilent("TutReviewGoals2")) return false;
      t.AddTipArrowSprite(goalsX, goalsY, 4, false, 0);
      return s.Advance(31);
    default: return std::nullopt;
  }
}

// A look at the goals through the money tab (level 3, twice): the line and the tab opened, then the
// tab clicked. nullopt past these two steps.
std::optional<bool> GoalsTabSteps(const SStep& s, int counter, const char* line) {
  switch (s.Get(counter)) {
    case 0:
      if (!s.SaySilent(line)) return false;
      g_Bar.UnlockTab(1);
      s.ArrowTab(1);
      return s.Advance(counter);
    case 1:
      if (MenuType() != 1) return s.Nag("TutClickMoney", [&] { s.ArrowTab(1); });
      s.Clear();
      g_Bar.LockAllTabs(0);
      g_Bar.SetIgnoreMouseEvents();
      return s.Advance(counter);
    default: return std::nullopt;
  }
}

// The last two steps before the hand-over in levels 1 and 3: everything opens and the empty lots
// are pointed at; picking one of them points at the construct button.
std::optional<bool> LastLotSteps(const SStep& s, int counter, int first, const char* line) {
  switch (s.Get(counter) - first) {
    case 0:
      if (!s.SaySilent(line, true)) return false;
      // The next step waits for a free choice of lot, so input has to be open already here.
      // HandOver opens it again for the skip, which does not pass through this step.
      CBar::EnableAllInput();
      s.ArrowsAtEmptyOwnPlots(false);
      return s.Advance(counter);
    case 1:
      // Waits without repeating the line: the player has full input by now and may do other things
      // first.
      if (!s.t.IsSelectedPlotPlayerOwnedAndEmpty()) return false;
      s.Clear();
      s.ArrowButton(3045, true);
      return s.Advance(counter);
    default: return std::nullopt;
  }
}

// The callers turn kWaiting into false and kReminded into true, and move on to the next step only
// at kDone.
enum class EHover { kWaiting, kReminded, kDone };

// The pointer has to rest on the button for restMs in sum (counter 32; counter 33 sums the time off
// it) and, where stepCounter is given, the step has to have lasted more than minStepMs. 20 s off
// the button first bring the held reminder and the arrow again, and start those counts over.
EHover HoverStep(CTipMgr& t, const SStep& s, int button, int restMs, int stepCounter, int minStepMs,
                 const char* reminder) {
  const int dt = int(g_dwDeltaTime);
  // One of the two sums grows per update, and neither is cleared when the pointer moves. With
  // restMs at 3000, two seconds on the button, a trip elsewhere and one more second are enough.
  const int counted = g_Bar.GetMenuMouseID() == button ? 32 : 33;
  t.SetLevelTip(counted, t.GetLevelTip(counted) + dt);
  if (stepCounter) t.SetLevelTip(stepCounter, t.GetLevelTip(stepCounter) + dt);
  // With limits of 2000 and 6000, a pointer that has rested its two seconds by the fourth second
  // of the step still has to wait until the step has lasted more than six.
  if (t.GetLevelTip(32) >= restMs && (!stepCounter || t.GetLevelTip(stepCounter) > minStepMs)) return EHover::kDone;
  if (t.GetLevelTip(33) < 20000) return EHover::kWaiting;
  // Runs on every update past the 20 s until the reminder starts. Ending the talk lets the silence
  // build up that s.S asks for. Counter 33 goes back to 0 only once the reminder is under way, so
  // a failed start is tried again; counter 32 keeps its sum.
  s.Clear();
  if (!s.S || !SStep::Say(reminder, 0, true)) return EHover::kWaiting;
  t.SetLevelTip(33, 0);
  if (stepCounter) t.SetLevelTip(stepCounter, 0);
  s.ArrowButton(button);
  return EHover::kReminded;
}

// "TutSkipTutorial" once the advisor is silent after a skip; true when it started.
bool SaySkipLine(const SStep& s, DWORD delayMs) {
  // A skip sets counter 29 to 1 and the started line moves it to 2, so the line is spoken once. On
  // the normal route it stays 0 and nothing is said.
  if (s.Get(29) != 1 || !s.S || !SStep::Say("TutSkipTutorial", delayMs)) return false;
  g_Person.ClearAlwaysAppear();
  return s.Advance(29);
}

}  // namespace

void CTipMgr::HandOver(int handOverCounter) {
  m_bTutorialActive = false;
  CBar::EnableAllInput();
  // After a skip the advisor still has a line to speak, so SaySkipLine clears this once that line
  // has started.
  if (GetLevelTip(29) == 0) g_Person.ClearAlwaysAppear();
  if (g_pPlayState) g_pPlayState->RemoveSkipTutorialButton();
  // Moves the last step counter on and raises 28, which opens the code behind the hand-over. A
  // skip has already set 28 to 1, so there it ends at 2 and no longer asks for a hand-over.
  IncLevelTip(handOverCounter);
  IncLevelTip(28);
}

// m_bTutorialActive is not tested here, because the reminders of each level go on after HandOver
// has cleared it.
bool CTipMgr::UpdateTrack1() {
  switch (m_nLevel) {
    case 1: return Update_Track1_Level1();
    case 2: return Update_Track1_Level2();
    case 3: return Update_Track1_Level3();
    default: return false;
  }
}

// Ends the level's step counters in one go and asks for the hand-over through counter 28; the
// level's next update performs it. Returns false and changes nothing for a level without a list or
// once the tutorial is no longer active.
bool CTipMgr::SkipTutorialInstructions_Level(int level) {
  // Each list has to name every step counter that the level's function passes before its
  // hand-over. With one left out, the level would stop at that step after a skip, since an open
  // step returns before the hand-over is reached.
  static const int kLevel1[] = {4, 5, 6, 8, 26};
  static const int kLevel2[] = {31, 22, 20, 26};
  static const int kLevel3[] = {31, 8, 21, 26, 36};
  const int* counters = nullptr;
  size_t count = 0;
  switch (level) {
    case 1: counters = kLevel1; count = std::size(kLevel1); break;
    case 2: counters = kLevel2; count = std::size(kLevel2); break;
    case 3: counters = kLevel3; count = std::size(kLevel3); break;
    default: return false;
  }
  if (!m_bTutorialActive) return false;
  // kSkipped must match no case of these counters, and must not be 0 for counter 26, which levels
  // 1 and 2 would move to 3. HandOver then adds one to the last counter, so the value after
  // kSkipped has to fall through as well.
  for (size_t i = 0; i < count; ++i) SetLevelTip(counters[i], kSkipped);
  g_Person.StopTalking();
  SetLevelTip(29, 1);
  SetLevelTip(28, 1);
  return true;
}

bool CTipMgr::Update_Track1_Level1() {
  const SStep s = Begin(*this);
  // Stands outside the step order: the steps below go on in the same update. Counter 25 moves only
  // when the control was found, so until then each update looks for it again.
  if (s.Get(25) == 0 && s.Get(2) != 0 && g_Person.GetTalkCurTime() > 1500 && g_pPlayState) {
    CFenGuiMgr* controls = CPlayState::GetFenGui();
    if (CFenGuiCtrl* skip = controls ? controls->GetControlFromID(kSkipButton) : nullptr) {
      skip->SetFlashing(9500, 300);
      AddTipArrowSprite(173, 91, 7, false, 3000);
      IncLevelTip(25);
    }
  }
  if (s.Get(4) == 0) {
    if (!s.SaySilent("TutYouOwnHouses")) return false;
    AddTipArrowsToPlots_StateOwner(kPlotNormal, 1, false, false, 0);
    return s.Advance(4);
  }
  switch (s.Get(5)) {
    case 0:
      if (!s.SaySilent("TutYouCollectRent", true)) return false;
      s.ArrowTab(1);
      g_Bar.ClearIgnoreMouseEvents();
      g_Bar.LockAllTabs(1);
      return s.Advance(5);
    case 1:
      if (MenuType() != 1) return s.Nag("TutClickMoney", [&] { s.ArrowTab(1); });
      g_Player.StartGetMoney();
      s.Clear();
      g_Bar.SetIgnoreMouseEvents();
      return s.Advance(5);
    default: break;
  }
  switch (s.Get(6)) {
    case 0:
      if (!s.SaySilent("TutMoneyMenu")) return false;
      AddTipArrowSprite(471, 665, 1, false, 0);
      return s.Advance(6);
    case 1:
      if (!s.SaySilent("TutMoneyMenuGoals")) return false;
      AddTipArrowSprite(810, 690, 4, false, 0);
      return s.Advance(6);
    default: break;
  }
  switch (s.Get(8)) {
    case 0:
      // Asks for a longer pause than s.S alone, which is content with one second, before the
      // lesson turns from money to building.
      if (!s.S || g_Person.GetSilentTime() <= 1500 || !SStep::Say("TutConstructHouse0", 0, true)) return false;
      g_MapMgr.ClearIgnoreMouseEvents();
      s.ArrowsAtEmptyOwnPlots(true);
      return s.Advance(8);
    case 1:
      if (!SelectedOwnEmpty(*this)) {
        if (!s.S || g_Person.IsTalking()) return false;
        s.ArrowsAtEmptyOwnPlots(false);
        SStep::Say("TutConstructHouseClickLot", 0, true);
        return true;
      }
      g_Person.EndTalking();
      // Closes the map once the lot is chosen. The construction steps that follow read the
      // selected plot, so picking another one now would pull it away from them.
      g_MapMgr.SetIgnoreMouseEvents();
      g_MapMgr.SetNoSelectOnAllPlots();
      g_Bar.TutorialAdjust3(true);
      return s.Advance(8);
    case 2:
      if (!s.SaySilent("TutConstructHouse2", true)) return false;
      g_Bar.TutorialAdjust3a();
      g_Bar.ClearIgnoreMouseEvents();
      g_Bar.LockAllTabs(0);
      s.ArrowButton(3045);
      return s.Advance(8);
    case 8:
      // Repeated on each update until the line starts. The step before has made the same call, but
      // a level resumed from a save at this step has not passed through it.
      g_Bar.TutorialAdjust10();
      if (!s.SaySilent("TutConstructHouse8")) return false;
      AddTipArrowSprite(332, 677, 4, false, 0);
      return s.Advance(8);
    default:
      if (const auto acted = ConstructSteps(s, 8, 3, "TutConstructHouse4", "TutConstructHouse6")) return *acted;
      break;
  }
  // Counter 26 has no steps 0 to 2 in this level. It jumps from 0 to 3, LastLotSteps takes it
  // through 4 to 5, and 5 brings the hand-over.
  if (s.Get(26) == 0) SetLevelTip(26, 3);
  if (const auto acted = LastLotSteps(s, 26, 3, "TutUpdatedGoals3")) return *acted;
  if (s.Get(26) == 5 || s.Get(28) == 1) HandOver(26);
  if (s.Get(28) >= 1) {
    if (SaySkipLine(s, 750)) return true;
    if (s.Get(27) == 0) {
      bool emptyLotForSale = false;
      for (CMapPlot* plot = g_MapMgr.GetFirstPlot(); plot; plot = g_MapMgr.GetNextPlot())
        if (plot->GetState() == kPlotForSale && plot->GetHouseModel() == 0) emptyLotForSale = true;
      if (emptyLotForSale && s.S && SStep::Say("TutDontSellEmptyLot", 1500)) return s.Advance(27);
    }
  }
  return false;
}

bool CTipMgr::Update_Track1_Level2() {
  const SStep s = Begin(*this);
  if (const auto acted = ReviewGoalsSteps(*this, s, 815, 690)) return *acted;
  switch (s.Get(22)) {
    case 0:
      if (!s.SaySilent("TutBuyHouse0", true)) return false;
      return s.Advance(22);
    case 1:
      // Goes on after five seconds of talk, or sooner if the advisor is silent.
      if (!s.S && g_Person.GetTalkCurTime() <= 5000) return false;
      // CEventSell::Update returns at once on tutorial levels, so no countdown brings a house up
      // for sale and the step has to force one.
      g_EventMgr.ForceSellEvent();
      g_Person.EndTalkingDelay(1100);
      return s.Advance(22);
    case 2: {
      if (!s.S) return false;
      CMapPlot* plot = g_MapMgr.GetRandomPlotEx2(kPlotForSale, 0, 1);
      // The house has to have been for sale for more than half a second before it is shown. A
      // failed test leaves the counter at 2, and the next update draws a plot afresh.
      if (!plot || !plot->IsForSale() || plot->GetStateTime() <= 500) return false;
      if (!SStep::Say("TutBuyHouse2", 500, true)) return false;
      AddTipArrowAtPlot(plot, false, 1000);
      g_MapMgr.ClearIgnoreMouseEvents();
      // The map takes the mouse again, but this step opens just the plot under the arrow for
      // picking.
      plot->ClearNoSelect();
      return s.Advance(22);
    }
    case 3: {
      const CMapPlot* sel = Selected();
      if (!(sel && sel->GetHouseModel() == 1 && sel->IsForSale())) {
        CMapPlot* plot = AnyForSaleHouse();
        if (!s.S || !plot) return false;
        AddTipArrowAtPlot(plot, false, 0);
        SStep::Say("TutBuyHouseClickHouse", 0, true);
        return true;
      }
      s.Clear();
      g_MapMgr.SetIgnoreMouseEvents();
      g_Bar.TutorialAdjust11();
      return s.Advance(22);
    }
    case 4:
      if (!s.SaySilent("TutBuyHouse4", true)) return false;
      s.ArrowButton(3024);
      g_Bar.TutorialAdjust12();
      return s.Advance(22);
    case 5:
      // The purchase is recognised by no plot being for sale any more. All plots count, whoever
      // owns them, so a second one put up meanwhile would keep this step waiting.
      if (NumPlotsInState(kPlotForSale) != 0) return s.Nag("TutBuyHouseClickBuyButton", [&] { s.ArrowButton(3024); });
      s.Clear();
      g_Bar.TutorialAdjust13();
      return s.Advance(22);
    case 6:
      g_Bar.TutorialAdjust13();
      if (!s.S || !SStep::Say("TutBuyHouse6", 1000)) return false;
      AddTipArrowSprite(332, 677, 4, false, 0);
      return s.Advance(22);
    default: break;
  }
  switch (s.Get(20)) {
    case 0:
      if (!s.SaySilent("TutUpgradeHouse0")) return false;
      return s.Advance(20);
    case 1:
      if (!s.SaySilent("TutUpgradeHouse1", true)) return false;
      g_Bar.TutorialAdjust5();
      s.ArrowButton(3027);
      return s.Advance(20);
    case 2:
      switch (HoverStep(*this, s, 3027, 3000, 0, 0, "TutUpgradeHouse_HoverOverUpgrade")) {
        case EHover::kWaiting: return false;
        case EHover::kReminded: return true;
        case EHover::kDone: break;
      }
      s.Clear();
      g_Bar.TutorialAdjust5a();
      return s.Advance(20);
    case 3:
      if (!s.SaySilent("TutUpgradeHouse3", true)) return false;
      s.ArrowButton(3027);
      return s.Advance(20);
    case 4:
      if (g_MapMgr.GetNumJobs(2) < 1) {
        if (!s.S || g_Person.IsTalking()) return false;
        s.ArrowButton(3027);
        SStep::Say("TutUpgradeHouseClickUpgrade", 0, true);
        return true;
      }
      s.Clear();
      g_Bar.TutorialAdjust6();
      return s.Advance(20);
    case 5:
      if (!SelectedJobUnderway() || !s.SaySilent("TutUpgradeHouse5", true)) return false;
      return s.Advance(20);
    case 6:
      // Unlike the other waits this one returns true, so the update reports action for as long as
      // the job runs.
      if (g_MapMgr.GetNumJobs(2) >= 1) return true;
      g_Person.EndTalking();
      return s.Advance(20);
    case 7:
      g_Bar.TutorialAdjust13();
      if (!s.SaySilent("TutUpgradeHouse7")) return false;
      AddTipArrowSprite(342, 677, 4, false, 0);
      return s.Advance(20);
    default: break;
  }
  if (s.Get(26) == 0) SetLevelTip(26, 3);
  switch (s.Get(26)) {
    case 3:
      // Silence is tested before the sale is forced; the other way round, each update spent
      // waiting would force another one.
      if (!s.S) return false;
      g_EventMgr.ForceSellEvent();
      if (!SStep::Say("TutUpdatedGoals3", 1500, true)) return false;
      CBar::EnableAllInput();
      AddTipArrowsToPlots_StateOwner(kPlotForSale, 0, false, false, 1000);
      return s.Advance(26);
    case 4:
      if (!IsBuyableHouse(Selected())) return false;
      s.Clear();
      s.ArrowButton(3024, true);
      return s.Advance(26);
    default: break;
  }
  if (s.Get(26) == 5 || s.Get(28) == 1) HandOver(26);
  if (s.Get(28) < 1) return false;
  if (SaySkipLine(s, 1000)) {
    // The skipped steps would have forced a sale for the player to buy from, so the skip makes up
    // for it here.
    g_EventMgr.ForceSellEvent();
    return true;
  }
  if (s.Get(34) == 0) {
    bool gameHouse = false;
    for (CMapPlot* plot = g_MapMgr.GetFirstPlot(); plot; plot = g_MapMgr.GetNextPlot())
      if (plot->GetOwner() == 0 && plot->GetHouseModel() == 1) gameHouse = true;
    // Counts only while the game still owns a model 1 house. After more than six seconds in sum
    // one more sale is forced, and counter 34 keeps that from happening twice.
    if (gameHouse && AddTime(*this, 81, 6000)) {
      g_EventMgr.ForceSellEvent();
      SetLevelTip(34, 1);
    }
  }
  // Both reminders want exactly three houses and no upgrade running, so time spent upgrading does
  // not count. The first is for a player without any upgrade after more than 15 s, the second for
  // one who has stayed at a single upgrade for more than 7 s.
  const bool threeHouses = GetNumPlayerModels(1) == 3 && g_MapMgr.GetNumJobs(2) == 0;
  if (s.Get(40) == 0 && threeHouses && g_LevelStats.GetNumUpgrades() == 0 && AddTime(*this, 83, 15000) &&
      SStep::Say("TutUpgradeReminder"))
    return s.Advance(40);
  if (s.Get(41) == 0 && threeHouses && g_LevelStats.GetNumUpgrades() == 1 && AddTime(*this, 84, 7000) &&
      SStep::Say("TutUpgradeOneMore"))
    return s.Advance(41);
  return false;
}

bool CTipMgr::Update_Track1_Level3() {
  const SStep s = Begin(*this);
  if (const auto acted = ReviewGoalsSteps(*this, s, 820, 700)) return *acted;
  const int c8 = s.Get(8);
  // Steps 0 to 5 lead from picking a lot to resting the pointer on button 3061, 6 to 12 fetch
  // materials, 13 and 14 pick a lot again, 15 to 19 run in ConstructSteps and 20 closes the
  // lesson. The pairs 1 and 13, and 2 and 14, share code and are told apart by c8, read before
  // anything advances the counter.
  switch (c8) {
    case 0:
      if (!s.S || g_Person.GetSilentTime() <= 1500 || !SStep::Say("TutConstructHouse0", 0, true)) return false;
      g_MapMgr.ClearIgnoreMouseEvents();
      g_MapMgr.SetNoSelectOnAllPlots();
      s.ArrowsAtEmptyOwnPlots(true);
      return s.Advance(8);
    case 1:
    case 13:
      // At 13 any selection will do, since step 12 closed all plots and then opened only the
      // player's empty lots.
      if (c8 == 1 ? !SelectedOwnEmpty(*this) : !Selected()) {
        if (!s.S || g_Person.IsTalking()) return false;
        s.ArrowsAtEmptyOwnPlots(c8 == 13);
        SStep::Say("TutConstructHouseClickLot", 0, true);
        return true;
      }
      if (c8 == 1) g_Person.EndTalking();
      else s.Clear();
      g_MapMgr.SetIgnoreMouseEvents();
      g_MapMgr.SetNoSelectOnAllPlots();
      if (c8 == 1) g_Bar.TutorialAdjust3(true);
      else g_Bar.TutorialAdjust17();
      return s.Advance(8);
    case 2:
    case 14:
      if (c8 == 14) g_Bar.TutorialAdjust17();
      if (!s.SaySilent(c8 == 2 ? "TutConstructHouse2" : "TutConstructHouse14", true)) return false;
      if (c8 == 2) g_Bar.TutorialAdjust3a();
      else g_Bar.TutorialAdjust17a();
      g_Bar.ClearIgnoreMouseEvents();
      g_Bar.LockAllTabs(0);
      s.ArrowButton(3045);
      return s.Advance(8);
    case 3: return ConstructButtonStep(s, 8);
    case 4:
      if (!s.SaySilent("TutConstructHouse4", true)) return false;
      g_Bar.TutorialAdjust16();
      s.ArrowButton(3061);
      return s.Advance(8);
    case 5:
      switch (HoverStep(*this, s, 3061, 2000, 46, 6000, "TutConstructHouse_HoverOverRambler")) {
        case EHover::kWaiting: return false;
        case EHover::kReminded: return true;
        case EHover::kDone: break;
      }
      s.Clear();
      return s.Advance(8);
    case 6:
      if (!s.SaySilent("TutConstructHouse6", true)) return false;
      g_Bar.UnlockAllTabs();
      g_Bar.LockAllTabs(3);
      s.ArrowTab(3);
      return s.Advance(8);
    case 7:
      if (g_Bar.GetCurrentTabType() != 3) return s.Nag("TutClickMaterialsTab", [&] { s.ArrowTab(3); });
      g_Person.EndTalking();
      g_Bar.ClearUpgradeHover();
      RemoveTipArrowSprites();
      g_Bar.TutorialAdjust15();
      return s.Advance(8);
    case 8:
      g_Bar.TutorialAdjust14();
      if (!s.SaySilent("TutConstructHouse8", true)) return false;
      s.ArrowButton(3008);
      return s.Advance(8);
    case 9:
      if (!g_Player.IsGettingMaterials()) return s.Nag("TutClickMaterialsButton", [&] { s.ArrowButton(3008); });
      g_Person.EndTalking();
      g_Bar.LockAllTabs(0);
      RemoveTipArrowSprites();
      return s.Advance(8);
    case 10:
      if (!s.SaySilent("TutConstructHouse10", true)) return false;
      return s.Advance(8);
    case 11:
      if (g_Player.IsGettingMaterials()) return false;
      g_Person.EndTalking();
      return s.Advance(8);
    case 12:
      g_Bar.TutorialAdjust15();
      if (!s.SaySilent("TutConstructHouse12", true)) return false;
      g_MapMgr.ClearIgnoreMouseEvents();
      g_MapMgr.SetNoSelectOnAllPlots();
      s.ArrowsAtEmptyOwnPlots(true);
      return s.Advance(8);
    case 20:
      g_Bar.TutorialAdjust10();
      // Nothing is said here, so the update does not end: it breaks out of the switch and goes
      // straight on to the goals.
      IncLevelTip(8);
      break;
    default:
      if (const auto acted = ConstructSteps(s, 8, 15, "TutConstructHouse16", "TutConstructHouse18")) return *acted;
      break;
  }
  // Here counter 26 does start at 0: this helper handles 0 and 1, the switch below handles 2, and
  // at 3 the selling lesson begins.
  if (const auto acted = GoalsTabSteps(s, 26, "TutUpdatedGoals0")) return *acted;
  switch (s.Get(26)) {
    case 2:
      if (!s.SaySilent("TutUpdatedGoals2")) return false;
      AddTipArrowSprite(870, 691, 4, false, 0);
      return s.Advance(26);
    default: break;
  }
  switch (s.Get(21)) {
    case 0: {
      if (!s.S) return false;
      CMapPlot* plot = g_MapMgr.GetRandomPlotEx2(kPlotNormal, 1, 1);
      if (!plot || !SStep::Say("TutSellHouse0", 0, true)) return false;
      SetLevelTip(21, 1);
      g_MapMgr.ClearIgnoreMouseEvents();
      plot->ClearNoSelect();
      AddTipArrowAtPlot(plot, false, 0);
      return true;
    }
    case 1: {
      const CMapPlot* sel = Selected();
      if (!sel || sel->GetHouseModel() != 1) {
        CMapPlot* plot = g_MapMgr.GetRandomPlotEx2(kPlotNormal, 1, 1);
        if (!s.S || !plot) return false;
        // The plot is drawn at random again and may differ from the one opened before, so it has
        // to be opened too.
        plot->ClearNoSelect();
        AddTipArrowAtPlot(plot, false, 0);
        SStep::Say("TutSellHouseClickHouse", 0, true);
        return true;
      }
      s.Clear();
      g_MapMgr.SetIgnoreMouseEvents();
      g_Bar.TutorialAdjust7();
      return s.Advance(21);
    }
    case 2:
      if (!s.SaySilent("TutSellHouse2", true)) return false;
      g_Bar.TutorialAdjust7a();
      s.ArrowButton(3025);
      return s.Advance(21);
    case 3:
      // Expects the player's house to be the only plot for sale on the whole map; none or two
      // would both bring the request again.
      if (NumPlotsInState(kPlotForSale) != 1)
        return s.Nag("TutSellHouseClickSellButton", [&] { s.ArrowButton(3025); });
      s.Clear();
      g_Bar.TutorialAdjust8();
      return s.Advance(21);
    case 4:
      if (!s.SaySilent("TutSellHouse4", true)) return false;
      return s.Advance(21);
    case 5:
      // The offer comes from CEventOffer, which keeps running on tutorial levels and on level 3
      // waits until the house has been for sale for six seconds.
      if (NumPlotsInState(kPlotOfferToBuy) == 0) return false;
      g_Person.EndTalking();
      g_Bar.TutorialAdjust9();
      return s.Advance(21);
    case 6:
      g_Bar.TutorialAdjust9();
      if (!s.S || !SStep::Say("TutSellHouse6", 1000, true)) return false;
      s.ArrowButton(3351);
      return s.Advance(21);
    case 7:
      if (NumPlotsInState(kPlotOfferToBuy) != 0)
        return s.Nag("TutSellHouseClickAcceptlButton", [&] { s.ArrowButton(3351); });
      s.Clear();
      g_Bar.TutorialAdjust10();
      return s.Advance(21);
    default: break;
  }
  if (const auto acted = GoalsTabSteps(s, 36, "TutFinalGoals0")) return *acted;
  switch (s.Get(36)) {
    case 2:
      if (!s.SaySilent("TutFinalGoals2")) return false;
      g_Bar.UnlockTab(1);
      return s.Advance(36);
    default:
      if (const auto acted = LastLotSteps(s, 36, 3, "TutFinalGoals3")) return *acted;
      break;
  }
  if (s.Get(36) == 5 || s.Get(28) == 1) {
    HandOver(36);
    // The sell reminder below compares with this number, so it comes only if the player has sold
    // nothing since the hand-over.
    SetLevelTip(43, g_LevelStats.GetNumSells());
  }
  if (s.Get(28) < 1) return false;
  if (SaySkipLine(s, 750)) return true;
  if (s.Get(42) == 0 && s.S) {
    // Counter 85 first collects more than 3.5 s of silence. Only then does counter 86 start to add
    // the time spent in the construct menu with 74 materials or fewer, which has to pass one
    // second.
    if (AddTime(*this, 85, 3500) && MenuType() == 10 && g_Player.GetMaterials() <= 74 && AddTime(*this, 86, 1000) &&
        SStep::Say("TutMaterialsReminder")) {
      AddTipArrowToTab(3, 2, true, 0);
      return s.Advance(42);
    }
  }
  if (s.Get(45) == 0 && s.S && g_LevelStats.GetNumConstructs() <= 1 && g_Player.GetMaterials() > 100 &&
      (!Selected() || Selected()->GetHouseType() != 0) && AddTime(*this, 87, 10000) &&
      SStep::Say("TutConstructReminder")) {
    s.ArrowsAtEmptyOwnPlots(false, true);
    return s.Advance(45);
  }
  if (s.Get(44) == 0 && s.S && g_LevelStats.GetNumConstructs() > 1 && g_LevelStats.GetNumSells() == s.Get(43) &&
      PlayerHouses(kPlotForSale) == 0 && SellGoalOpen() && AddTime(*this, 86, 2000) && SStep::Say("TutSellReminder"))
    return s.Advance(44);
  // Value 1 means that the sell reminder has been spoken. The arrow waits until the player selects
  // a normal plot of their own with menu 13 open, and value 2 ends the matter.
  if (s.Get(44) == 1) {
    const CMapPlot* sel = Selected();
    if (sel && sel->GetOwner() == 1 && sel->GetState() == kPlotNormal && MenuType() == 13) {
      s.ArrowButton(3025, true);
      SetLevelTip(44, 2);
    }
  }
  return false;
}
