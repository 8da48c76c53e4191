// The random events: their countdowns, pickers and effects, the sell order and the save block.
#include "game/town/EventMgr.h"

#include <algorithm>

#include "base/fen/FenBlock.h"
#include "game/goals/GoalMgr.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenStrnCopy.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/play/PlayState.h"
#include "game/town/GameStats.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/Player.h"
#include "game/town/MapGlobals.h"
#include "game/bar/Bar.h"
#include "game/talk/MailMgr.h"
#include "game/town/EventMgr.h"

// Brings five kinds of random event to the town: damage, sales, offers, mail and breakdowns.
// CEventMgr::Update lets each event count down its own timer through RunCountdown; at the end
// DoEvent looks for a plot and changes its state. A success starts the next interval and holds the
// other events back for a moment, a failure only sets a short retry. The forced variants go round
// the countdown. Sales follow a shuffled order of plots that is drawn from the level's seed and
// saved along with the timers.
CEventMgr g_EventMgr;

namespace {

// Wait in milliseconds after a DoEvent that found nothing to do. The values differ, so events that
// fail in the same update do not all come back together.
constexpr DWORD kDamageRetry = 1067;
constexpr DWORD kSellRetry = 2027;
constexpr DWORD kOfferRetry = 1000;
constexpr DWORD kMailRetry = 203;
constexpr DWORD kBreakdownRetry = 3145;

bool Tutorial() { return g_LevelMgr.IsTutorialLevel(); }

void TellBarIfSelected(CMapPlot* plot) {
  if (plot && g_MapMgr.GetSelectedPlot() == plot) g_Bar.OnDataChange();
}

// The sell order's own generator: a seeded 64-bit mix, independent of the shared one.
class CSellOrderRandom {
 public:
  explicit CSellOrderRandom(uint32_t seed) : m_State(seed) {}
  // A SplitMix64 step that returns the upper half of the mixed word. The unsigned arithmetic wraps
  // by definition, so a seed gives the same numbers everywhere; changing a constant changes the
  // sell order of every seed.
  uint32_t Next() {
    uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t((z ^ (z >> 31)) >> 32);
  }

 private:
  uint64_t m_State;
};

}  // namespace

// Takes the event by its own type, so DoEvent and SetNextTimer are those of the class that passes
// itself in. True means that the event took place, which the manager uses to hold the others back.
template <class Event>
bool CEventBase::RunCountdown(Event& event, DWORD retry) {
  if (!Utils_UpdateCountdownTimer(m_dwTimer, 0)) return false;
  if (event.DoEvent()) {
    m_dwLastTime = g_dwGameTime;
    event.SetNextTimer();
    return true;
  }
  m_dwTimer = retry;
  return false;
}

BYTE* CEventBase::SaveTimes(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Dword(m_dwLastTime);
  w.Dword(m_dwTimer);
  return w.Pos();
}

// Damage.

bool CEventDamage::Init() {
  Clear();
  SetNextTimer();
  return true;
}

void CEventDamage::SetNextTimer() { m_dwTimer = g_LevelMgr.GetDamageGameIntervalMillis(); }

bool CEventDamage::Update() {
  if (Tutorial()) return false;
  return RunCountdown(*this, kDamageRetry);
}

bool CEventDamage::Strike(CMapPlot* plot) {
  if (!plot) return false;
  CHouse* house = plot->GetHouse();
  // SetRandomDamage may refuse. It is asked before the plot changes state, so a refusal leaves
  // state and statistics as they were.
  if (house->IsDamaged() || !house->SetRandomDamage()) return false;
  plot->SetState(kPlotDamaged);
  GameStats_Add(kStatDamages);
  TellBarIfSelected(plot);
  return true;
}

bool CEventDamage::DoEvent() {
  if (Tutorial() || !g_LevelMgr.IsDamageAvailable() || g_MapMgr.IsBlackout()) return false;
  // Before the first allowed time this fails like any other attempt, and the event asks again
  // every 1067 ms.
  if (g_dwLevelTime < g_LevelMgr.GetDamageFirstTimeMillis()) return false;
  return Strike(g_MapMgr.GetDamagePlotForPlayer());
}

bool CEventDamage::ForceEvent() {
  if (g_GoalMgr.AreAllGoalsMet()) return false;
  return Strike(g_MapMgr.GetDamagePlotForPlayer_Force());
}

bool CEventDamage::ForceEventEx(DWORD ms) {
  if (g_GoalMgr.AreAllGoalsMet()) return false;
  return Strike(g_MapMgr.GetDamagePlotForPlayer_ForceEx(ms));
}

// Sell.

void CEventSell::Clear() {
  CEventBase::Clear();
  m_nOrderPos = 0;
  std::fill(m_aOrder, m_aOrder + kOrderSize, 0);
}

bool CEventSell::Init() {
  Clear();
  SetNextTimer();
  BuildRandomSequence();
  return true;
}

// Fisher-Yates shuffle of the numbers 0 to n - 1. With three plots, entry 2 is swapped with one of
// 0 to 2, then entry 1 with one of 0 to 1. It reads the number of plots and the level seed, so
// both must be set before Init.
void CEventSell::BuildRandomSequence() {
  const int n = std::clamp(g_MapMgr.GetNumPlots(), 0, kOrderSize);
  CSellOrderRandom random(uint32_t(g_LevelMgr.GetLevelSeed()));
  for (int i = 0; i < n; ++i) m_aOrder[i] = i;
  for (int i = n - 1; i > 0; --i) std::swap(m_aOrder[i], m_aOrder[random.Next() % uint32_t(i + 1)]);
  m_nOrderPos = 0;
}

CMapPlot* CEventSell::GetNextSellIndex() {
  const int n = std::clamp(g_MapMgr.GetNumPlots(), 0, kOrderSize);
  if (n == 0) return nullptr;
  if (m_nOrderPos < 0 || m_nOrderPos >= n) m_nOrderPos = 0;
  // An entry is a place in the map's sequence array, which in turn gives the plot index. The
  // position moves on whether or not the caller takes the plot, so a rejected plot comes up again
  // only after a full round.
  const int entry = m_aOrder[m_nOrderPos];
  if (++m_nOrderPos >= n) m_nOrderPos = 0;
  // Load accepts entries up to kOrderSize - 1, so the entry is checked here before it indexes the
  // sequence array.
  if (entry < 0 || entry >= kMapMaxPlots) return nullptr;
  return g_MapMgr.GetPlotAtIndex(g_MapMgr.GetSequenceArray()[entry]);
}

bool CEventSell::IsPlotOkToSell(CMapPlot* plot, DWORD ms) const {
  if (!plot || plot->GetOwner() != 0 || plot->IsForSale()) return false;
  if (plot->GetState() != kPlotNormal && plot->GetState() != kPlotRundown) return false;
  if (plot->GetNoSellTime() != 0) return false;
  // Apart from prime plots, the game offers one house per model and condition at a time, counting
  // rundown houses separately.
  if (!plot->IsPrime() &&
      g_MapMgr.GetNumGameHouseModelForSale(plot->GetHouseModel(), plot->GetHouse()->IsRundown()) > 0)
    return false;
  if (plot->GetStateTime() < ms) return false;
  if (plot->IsPrime()) return true;
  const int value = plot->GetValue();
  if (value < Utils_GetPercentageInMultiple(g_MapMgr.CalculatePotentialPlayerNetWorth(), 33, 0)) return true;
  // A house that is not cheap against the player's potential net worth is offered only if the
  // player has most of the money. At a value of 100000 that is about 65000, or about 45000 for a
  // rundown house.
  const float share = plot->GetState() == kPlotRundown ? 0.45f : 0.65f;
  return g_Player.GetMoney() >= int(float(value) * share);
}

CMapPlot* CEventSell::GetPlotToSell(DWORD ms) {
  if (Tutorial()) return g_MapMgr.GetRandomPlotEx2(kPlotNormal, 0, kPlotModelBungalow);
  CMapPlot* plot = GetNextSellIndex();
  return IsPlotOkToSell(plot, ms) ? plot : nullptr;
}

bool CEventSell::Update() {
  if (Tutorial()) return false;
  return RunCountdown(*this, kSellRetry);
}

bool CEventSell::DoEvent() {
  if (g_dwLevelTime < g_LevelMgr.GetSellFirstTimeMillis()) return false;
  CMapPlot* plot = GetPlotToSell(15000);
  if (!plot) {
    if (g_MapMgr.GetNumPrimePlotsOwnedByGame() == 0 && g_MapMgr.GetNumRundownHousesOwnedByGame() == 0) return false;
    // The second try looks at the next entry of the order and asks for 25 s in the present state
    // instead of 15. One call can therefore move the order on by two places.
    plot = GetPlotToSell(25000);
    if (!plot) return false;
  }
  plot->SetState(kPlotForSale);
  TellBarIfSelected(plot);
  return true;
}

bool CEventSell::ForceEvent() {
  // Each try outside a tutorial takes the next entry. The order holds at most kOrderSize plots, so
  // the loop covers at least one full round before it gives up.
  for (int i = 0; i < kOrderSize; ++i) {
    if (CMapPlot* plot = GetPlotToSell(0)) {
      plot->SetState(kPlotForSale);
      TellBarIfSelected(plot);
      return true;
    }
  }
  return false;
}

BYTE* CEventSell::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(SaveTimes(out, end), end);
  w.Int(m_nOrderPos);
  for (int entry : m_aOrder) w.Int(entry);
  return w.Pos();
}

// Offer.

bool CEventOffer::Init() {
  Clear();
  SetNextTimer();
  return true;
}

bool CEventOffer::Update() { return RunCountdown(*this, kOfferRetry); }

int CEventOffer::GetOfferPrice(const CMapPlot* plot) {
  if (!plot) return 0;
  int same = g_MapMgr.GetNumPlotsInStateAndModel(kPlotForSale, plot->GetHouseModel());
  // The plot itself is still for sale and is counted, so one is taken off here and from the total
  // below.
  if (same > 0) --same;
  int all = g_MapMgr.GetNumPlotsInState(kPlotForSale);
  if (all > 0) --all;
  const int others = std::max(0, all - same);
  // With three plots for sale, two of them of this model, same is 1 and others is 1, which gives
  // 100 - 10 - 5 = 85 percent. Four rivals of the same model reach the floor of 60.
  const int percent = std::max(60, 100 - 10 * same - 5 * others);
  return Utils_GetPercentageInMultiple(plot->GetValue(), percent, 500);
}

bool CEventOffer::FormatOfferOwnerString(char* buffer, int owner) {
  if (!buffer || owner != 0) return false;
  char text[64];
  FenInfoLoadString("FIS_FORMAT_OFFER_OWNER_PRIVATE_PARTY", text, sizeof text, "");
  // The buffer has to hold 64 characters. If the string cannot be loaded, the built-in text stands
  // in.
  fen_strncpy(buffer, text[0] ? text : "A private party", 64);
  return true;
}

bool CEventOffer::Offer(CMapPlot* plot) {
  // The price comes before the change of state, because GetOfferPrice expects the plot to be among
  // those for sale.
  plot->GetHouse()->SetOfferInfo(GetOfferPrice(plot), 0);
  plot->SetState(kPlotOfferToBuy);
  if (g_MapMgr.GetSelectedPlot() == plot) {
    g_Bar.OnDataChange();
    g_Bar.SetMenu(kMenuOffer, false);
  }
  return true;
}

bool CEventOffer::DoEvent() {
  CMapPlot* plot = g_MapMgr.GetOfferPlotForPlayer();
  if (!plot) return false;
  DWORD wait = 5000;
  // How long the house has to have been for sale: 25 s on tutorial level 2, 6 s on tutorial level
  // 3 and 5 s otherwise.
  if (Tutorial() && g_LevelMgr.GetLevel() == 2) wait = 25000;
  if (Tutorial() && g_LevelMgr.GetLevel() == 3) wait = 6000;
  if (plot->GetStateTime() < wait) return false;
  return Offer(plot);
}

bool CEventOffer::ForceEvent() {
  CMapPlot* plot = g_MapMgr.GetOfferPlotForPlayer();
  return plot && Offer(plot);
}

// Mail: letters come only through the forced event while mail is not available.

bool CEventMail::Init() {
  Clear();
  // The first letter may come after a minute; SetNextTimer uses 90 or 120 seconds for the later
  // ones.
  m_dwTimer = 60000;
  return true;
}

void CEventMail::SetNextTimer() { m_dwTimer = g_nPlayMode == 1 ? 90000 : 120000; }

bool CEventMail::Update() {
  if (!g_LevelMgr.IsMailAvailable()) return false;
  // A triggered letter shortens a long wait to 20 s unless mail is already waiting. Shorter waits
  // are left alone, so the timer is not put back on every update.
  if (g_MailMgr.GetTriggeredItemForLevel(g_nLevel) && m_dwTimer > 20000 && g_MapMgr.GetNumPlotsEx(kPlotMailWaiting, 1, 1) == 0)
    m_dwTimer = 20000;
  return RunCountdown(*this, kMailRetry);
}

bool CEventMail::DoEvent() {
  if (!g_LevelMgr.IsMailAvailable() || !g_MailMgr.GetRandomUnusedItemForLevel(g_nLevel) ||
      !g_MapMgr.IsHouseModelOwnedByPlayer(kPlotModelPostOffice))
    return false;
  const CPlrResGet* rent = g_Player.GetMoneyResGet();
  if (rent && rent->IsValid() && rent->GetTime() > 3500) return false;
  CMapPlot* plot = g_MapMgr.GetPlotToMail(g_MailMgr.GetTriggeredItemForLevel(g_nLevel) ? 6000 : 10000);
  if (!plot) return false;
  plot->SetState(kPlotMailWaiting);
  return true;
}

bool CEventMail::ForceEvent() {
  // The forced letter needs neither available mail nor the post office, only an unused item and a
  // goal still open.
  if (!g_MailMgr.GetRandomUnusedItemForLevel(g_nLevel) || g_GoalMgr.AreAllGoalsMet()) return false;
  CMapPlot* plot = g_MapMgr.GetPlotToMail(0);
  if (!plot) return false;
  plot->SetState(kPlotMailWaiting);
  return true;
}

// Breakdown.

bool CEventBreakdown::Init() {
  Clear();
  SetNextTimer();
  return true;
}

void CEventBreakdown::SetNextTimer() {
  // Every breakdown so far adds 90 s to the level's interval, so two of them make the next wait
  // three minutes longer. The lower bound of 0 keeps a negative count from turning into a huge
  // unsigned number.
  m_dwTimer = g_LevelMgr.GetBreakdownGameIntervalMillis() + 90000u * DWORD(std::max(0, g_LevelStats.GetNumBreakdowns()));
}

bool CEventBreakdown::Update() {
  if (Tutorial()) return false;
  return RunCountdown(*this, kBreakdownRetry);
}

bool CEventBreakdown::Break(CMapPlot* plot, bool count) {
  if (!plot) return false;
  plot->SetState(kPlotBreakdown);
  // Forced breakdowns pass false and stay out of the statistics.
  if (count) GameStats_Add(kStatBreakdowns);
  TellBarIfSelected(plot);
  return true;
}

bool CEventBreakdown::DoEvent() {
  if (Tutorial() || !g_LevelMgr.IsBreakdownAvailable() || g_MapMgr.IsBlackout()) return false;
  if (g_dwLevelTime < g_LevelMgr.GetBreakdownFirstTimeMillis()) return false;
  return Break(g_MapMgr.GetBreakdownPlot(), true);
}

bool CEventBreakdown::ForceEvent() {
  if (g_MapMgr.IsBlackout() || g_GoalMgr.AreAllGoalsMet()) return false;
  return Break(g_MapMgr.GetBreakdownPlot_Force(), false);
}

bool CEventBreakdown::ForceEventEx(DWORD ms) {
  if (g_MapMgr.IsBlackout() || g_GoalMgr.AreAllGoalsMet()) return false;
  return Break(g_MapMgr.GetBreakdownPlot_ForceEx(ms), false);
}

// The manager.

void CEventMgr::Clear() {
  m_Damage.Clear();
  m_Sell.Clear();
  m_Offer.Clear();
  m_Mail.Clear();
  m_Breakdown.Clear();
}

bool CEventMgr::Init() {
  Term();
  return m_Damage.Init() && m_Sell.Init() && m_Offer.Init() && m_Mail.Init() && m_Breakdown.Init();
}

void CEventMgr::SetMinTimers(DWORD ms) {
  m_Damage.RaiseTimer(ms);
  m_Sell.RaiseTimer(ms);
  m_Offer.RaiseTimer(ms);
  // Mail is held back by 1400 ms at most, even when the others get 3000.
  m_Mail.RaiseTimer(std::min<DWORD>(ms, 1400));
  m_Breakdown.RaiseTimer(ms);
}

void CEventMgr::AddTimers(DWORD ms) {
  for (CEventBase* e : {static_cast<CEventBase*>(&m_Damage), static_cast<CEventBase*>(&m_Sell),
                        static_cast<CEventBase*>(&m_Offer), static_cast<CEventBase*>(&m_Mail),
                        static_cast<CEventBase*>(&m_Breakdown)})
    e->SetTimer(e->GetTimer() + ms);
}

void CEventMgr::Update() {
  if (g_nPlaySubState != 2) return;
  if (g_nPlayMode == 0 && g_GoalMgr.AreAllGoalsMet()) return;
  if (!g_LevelMgr.IsTutorialLevel() && !g_MapMgr.IsBlackout()) {
    const CPlrResGet* rent = g_Player.GetMoneyResGet();
    // While rent is within four seconds of completion the whole update is left out, so the
    // countdowns stand still as well.
    if (rent && rent->IsValid() && rent->GetDeltaCompletionTime() <= 3999) return;
  }
  // The timers are raised before the next event is updated, which keeps a second event from
  // following in the same update.
  if (m_Damage.Update()) SetMinTimers(3000);
  if (m_Sell.Update()) SetMinTimers(3000);
  if (m_Offer.Update()) SetMinTimers(3000);
  if (m_Mail.Update()) SetMinTimers(3000);
  if (m_Breakdown.Update()) SetMinTimers(3000);
}

// Load reads the blocks in this same order. A null from one event ends the chain and is passed on
// to the caller.
BYTE* CEventMgr::Save(BYTE* out, const BYTE* end) const {
  BYTE* p = m_Damage.Save(out, end);
  if (p) p = m_Sell.Save(p, end);
  if (p) p = m_Offer.Save(p, end);
  if (p) p = m_Mail.Save(p, end);
  if (p) p = m_Breakdown.Save(p, end);
  return p;
}

const BYTE* CEventMgr::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  // Two values per event, last time and timer: 0 and 1 belong to damage, 2 and 3 to sales. The
  // sell order follows in the block, then 4 to 9 for offers, mail and breakdowns.
  DWORD times[10] = {};
  int pos = 0;
  int order[CEventSell::kOrderSize];
  r.Dword(times[0]);
  r.Dword(times[1]);
  r.Dword(times[2]);
  r.Dword(times[3]);
  r.IntIn(pos, 0, CEventSell::kOrderSize - 1);
  for (int& entry : order) r.IntIn(entry, 0, CEventSell::kOrderSize - 1);
  for (int i = 4; i < 10; ++i) r.Dword(times[i]);
  // Everything is read into locals first, so a short or out-of-range block leaves the events as
  // they were.
  if (!r.Ok()) return nullptr;
  CEventBase* events[5] = {&m_Damage, &m_Sell, &m_Offer, &m_Mail, &m_Breakdown};
  for (int i = 0; i < 5; ++i) events[i]->SetTimes(times[2 * i], times[2 * i + 1]);
  m_Sell.m_nOrderPos = pos;
  std::copy(order, order + CEventSell::kOrderSize, m_Sell.m_aOrder);
  return r.Pos();
}
