// The player's resources, purchases, rent cycle and 292-byte save block.
#include "game/town/Player.h"

#include <algorithm>

#include "base/fen/FenBlock.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/play/PlayState.h"
#include "game/town/GameStats.h"
#include "game/town/HouseData.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/ResData.h"
#include "game/town/TownClock.h"
#include "game/bar/Bar.h"
#include "game/bar/BarSounds.h"
#include "game/talk/TipMgr.h"
#include "game/town/EventMgr.h"
#include "game/app/User.h"

// Runs the player's economy on timed orders. A StartGet method looks up the cost, fills one slot
// of m_Orders and charges the price at once; the goods arrive only when Update finds that slot
// complete and passes it to CompleteDelivery. Rent uses a slot of its own, which CompleteRent pays
// out and starts again. The Add methods cut a gain at the holding's limit and report only the part
// that fitted to the statistics. Save and Load walk the same fields in the same order, so a change
// to one needs the same change in the other.
CPlayer g_Player;

namespace {

constexpr DWORD kRentCycleMs = 15000;
constexpr DWORD kTutorialRentCycleMs = 5000;
constexpr DWORD kMinEventTimerAfterRentMs = 3000;

// Half the price and half the seconds when the player owns a finished building of the model.
void Discount(bool owned, int* price, int* seconds) {
  // Integer division rounds an odd price down, so 75 becomes 37.
  if (!owned) return;
  *price /= 2;
  *seconds = Utils_GetPercentageInMultiple(*seconds, 50, 0);
}

// Works on copies of the product's numbers, so the discount never reaches the shared table.
// Callers pass null for a result they don't need, and on a missing product nothing is written at
// all.
bool Fill(const ResProduct* p, bool discounted, int* price, int* amount, int* seconds) {
  if (!p) return false;
  int pr = p->nPrice, sec = p->nSeconds;
  Discount(discounted, &pr, &sec);
  if (price) *price = pr;
  if (amount) *amount = p->nAmount;
  if (seconds) *seconds = sec;
  return true;
}

// Adds n to value without passing limit; the part actually added.
int AddCut(int& value, int n, int limit) {
  // Testing value against limit first keeps limit - value positive, and comparing n with that gap
  // avoids an overflowing sum. With value 95, n 10 and limit 99, 4 is added and returned.
  if (n <= 0 || value >= limit) return 0;
  const int added = std::min(n, limit - value);
  value += added;
  return added;
}

}  // namespace

// ---- CPlrResGet ----

bool CPlrResGet::Init(int data, DWORD durationMs) {
  // The elapsed time isn't set here, so a new order relies on Term to start from zero.
  Term();
  m_nData = data;
  m_dwDuration = durationMs;
  m_bRunning = true;
  return true;
}

int CPlrResGet::GetPercentComplete() const { return TownClock_PercentComplete(m_dwElapsed, m_dwDuration); }

float CPlrResGet::GetPercentCompleteFloat() const {
  return TownClock_PercentCompleteFloat(m_dwElapsed, m_dwDuration);
}

// Time counts only while g_nPlaySubState is 2; in any other state the order stands still and
// reports false, even if it is complete. A running order that is already complete isn't advanced
// but still returns true, so the caller must end it with Term or it would be delivered again on
// the next call.
bool CPlrResGet::Update() {
  if (!m_bRunning || g_nPlaySubState != 2) return false;
  if (!IsComplete()) m_dwElapsed = TownClock_Advance(m_dwElapsed, g_dwDeltaTime + TownClock_DevSpeedUp());
  return IsComplete();
}

BYTE* CPlrResGet::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Bool(m_bRunning);
  w.Int(m_nData);
  w.Dword(m_dwDuration);
  w.Dword(m_dwElapsed);
  return w.Pos();
}

// Reads into a temporary order and copies it over only when every read succeeded, so a failed load
// leaves this order as it was. The range lo to hi limits m_nData, whose meaning depends on the
// slot.
const BYTE* CPlrResGet::Load(const BYTE* in, const BYTE* end, int lo, int hi) {
  CPlrResGet o;
  CFenBlockReader r(in, end);
  r.Bool(o.m_bRunning);
  r.IntIn(o.m_nData, lo, hi);
  r.Dword(o.m_dwDuration);
  r.Dword(o.m_dwElapsed);
  if (!r.Ok()) return nullptr;
  *this = o;
  return r.Pos();
}

// ---- CPlayer ----

void CPlayer::Clear() {
  m_nMoney = m_nWorkers = m_nMaterials = m_nTechs = 0;
  for (int& flag : m_nBlueprints) flag = 0;
  for (CPlrResGet& order : m_Orders) order.Clear();
}

void CPlayer::Term() {
  for (CPlrResGet& order : m_Orders) order.Term();
  Clear();
}

// Income and career earnings count the added part, not the amount asked for. Money over the limit
// is lost, and a call that adds nothing leaves both totals alone.
void CPlayer::AddMoney(int amount, bool career) {
  const int added = AddCut(m_nMoney, amount, kPlayerMaxMoney);
  if (!added) return;
  GameStats_Add(kStatMoneyIncome, added);
  if (career) g_User.AddCareerEarnings(added);
}

// All or nothing: a negative amount or one above the holding changes nothing and returns false.
// Zero succeeds.
bool CPlayer::SubMoney(int amount) {
  if (amount < 0 || m_nMoney < amount) return false;
  m_nMoney -= amount;
  GameStats_Add(kStatMoneySpent, amount);
  return true;
}

void CPlayer::AddMaterials(int amount) {
  if (const int added = AddCut(m_nMaterials, amount, kPlayerMaxMaterials)) GameStats_Add(kStatMaterialsAdded, added);
}

bool CPlayer::SubMaterials(int amount) {
  if (amount < 0 || m_nMaterials < amount) return false;
  m_nMaterials -= amount;
  return true;
}

void CPlayer::AddWorkers(int n) {
  if (const int added = AddCut(m_nWorkers, n, kPlayerMaxWorkers)) GameStats_Add(kStatWorkersAdded, added);
}

void CPlayer::AddTechs(int n) {
  if (const int added = AddCut(m_nTechs, n, kPlayerMaxTechs)) GameStats_Add(kStatTechsAdded, added);
}

// Unlike SubMoney, this takes what there is: removing 8 from 5 leaves 0, and a negative n removes
// nothing.
void CPlayer::SubWorkers(int n) { m_nWorkers -= std::clamp(n, 0, m_nWorkers); }
void CPlayer::SubTechs(int n) { m_nTechs -= std::clamp(n, 0, m_nTechs); }

int CPlayer::GetNumWorkersOnJobs() const { return g_MapMgr.GetNumWorkersOnJobs(GetHouseOwnerID()); }
int CPlayer::GetNumTechsOnJobs() const { return g_MapMgr.GetNumTechsOnJobs(GetHouseOwnerID()); }
// Workers can be lost while they are on jobs, so the difference may drop below zero; with 5 held
// and 7 on jobs the result is 0.
int CPlayer::GetNumAvailableWorkers() const { return std::clamp(m_nWorkers - GetNumWorkersOnJobs(), 0, m_nWorkers); }
int CPlayer::GetNumAvailableTechs() const { return std::clamp(m_nTechs - GetNumTechsOnJobs(), 0, m_nTechs); }

bool CPlayer::SetBlueprintOwned(int model) {
  if (model < 0 || model >= kPlayerNumBlueprints) return false;
  m_nBlueprints[model] = 1;
  return true;
}

int CPlayer::GetNumBlueprints() const {
  return int(std::count_if(std::begin(m_nBlueprints), std::end(m_nBlueprints), [](int f) { return f > 0; }));
}

int CPlayer::GetNumHousesOwned(int type) const { return g_MapMgr.GetNumHouseTypeOwnedByPlayer(type); }

bool CPlayer::GetCostForWorkers(int index, int* price, int* amount, int* seconds) const {
  return Fill(RD_GetWorkerProduct(index), g_MapMgr.IsHouseModelOwnedByPlayerEx(kModelWorkshop), price, amount,
              seconds);
}

bool CPlayer::GetCostForMaterials(int index, int* price, int* amount, int* seconds) const {
  // Either building gives the discount, and owning both still halves only once.
  const bool discount =
      g_MapMgr.IsHouseModelOwnedByPlayerEx(kModelSawmill) || g_MapMgr.IsHouseModelOwnedByPlayerEx(kModelRecycling);
  return Fill(RD_GetMaterialProduct(index), discount, price, amount, seconds);
}

bool CPlayer::GetCostForTechs(int index, int* price, int* amount, int* seconds) const {
  return Fill(RD_GetTechProduct(index), g_MapMgr.IsHouseModelOwnedByPlayerEx(kModelTechCenter), price, amount,
              seconds);
}

bool CPlayer::GetCostForBlueprint(int model, int* price, int* seconds) const {
  // Blueprints get no discount. There is no amount to return, since the order carries the model
  // number instead.
  return Fill(RD_GetBlueprintProduct(model), false, price, nullptr, seconds);
}

// The holding plus the amount must stay below the limit + 1 (100 workers, 1,000,000 materials).
bool CPlayer::CanGet(int order, bool valid, int holding, int amount, int limit, int price) const {
  // A slot holds one order at a time, so a second purchase of the same kind waits until the first
  // is delivered. The limit is tested against the full amount, so the player can't order goods
  // that would not fit at that moment.
  return !m_Orders[order].IsValid() && valid && holding + amount <= limit && m_nMoney >= price;
}

bool CPlayer::CanGetWorkers(int index) const {
  int price = 0, amount = 0;
  const bool valid = GetCostForWorkers(index, &price, &amount, nullptr);
  return CanGet(kOrderWorkers, valid, m_nWorkers, amount, kPlayerMaxWorkers, price);
}

bool CPlayer::CanGetMaterials(int index) const {
  int price = 0, amount = 0;
  const bool valid = GetCostForMaterials(index, &price, &amount, nullptr);
  return CanGet(kOrderMaterials, valid, m_nMaterials, amount, kPlayerMaxMaterials, price);
}

bool CPlayer::CanGetTechs(int index) const {
  int price = 0, amount = 0;
  const bool valid = GetCostForTechs(index, &price, &amount, nullptr);
  return CanGet(kOrderTechs, valid, m_nTechs, amount, kPlayerMaxTechs, price);
}

// Every blueprint is owned, so none is ever bought.
bool CPlayer::CanGetBlueprint(int model) const {
  return !m_Orders[kOrderBlueprint].IsValid() && model <= kLastBlueprintModel && !IsBlueprintOwned(model);
}

// CanGetWorkers has already compared the same discounted price with the money held, so SubMoney
// can follow Init. The order stores the amount now, and a building gained or lost before delivery
// no longer changes it. Seconds become milliseconds, so 30 gives 30000.
bool CPlayer::StartGetWorkers(int index) {
  int price, amount, seconds;
  if (!CanGetWorkers(index) || !GetCostForWorkers(index, &price, &amount, &seconds)) return false;
  m_Orders[kOrderWorkers].Init(amount, DWORD(seconds) * 1000);
  return SubMoney(price);
}

bool CPlayer::StartGetMaterials(int index) {
  int price, amount, seconds;
  if (!CanGetMaterials(index) || !GetCostForMaterials(index, &price, &amount, &seconds)) return false;
  // On the tutorial level this replaces the computed time, discount included: 7 seconds while the
  // tutorial is active and 4 afterwards. The price keeps its discount.
  if (g_LevelMgr.IsTutorialLevel()) seconds = g_TipMgr.IsTutorialActive() ? 7 : 4;
  m_Orders[kOrderMaterials].Init(amount, DWORD(seconds) * 1000);
  return SubMoney(price);
}

bool CPlayer::StartGetTechs(int index) {
  int price, amount, seconds;
  if (!CanGetTechs(index) || !GetCostForTechs(index, &price, &amount, &seconds)) return false;
  m_Orders[kOrderTechs].Init(amount, DWORD(seconds) * 1000);
  return SubMoney(price);
}

// The order carries the model, which CompleteDelivery hands to SetBlueprintOwned.
bool CPlayer::StartGetBlueprint(int model) {
  int price, seconds;
  if (!CanGetBlueprint(model) || !GetCostForBlueprint(model, &price, &seconds)) return false;
  m_Orders[kOrderBlueprint].Init(model, DWORD(seconds) * 1000);
  return SubMoney(price);
}

bool CPlayer::IsTutorialRunning() const { return g_LevelMgr.IsTutorialLevel() && g_TipMgr.IsTutorialActive(); }

// While the tutorial runs, the cycle takes 5 seconds instead of 15 and is refused once a rent has
// been collected. The order carries 0, because the rent is worked out when it falls due.
bool CPlayer::StartGetMoney() {
  if (IsTutorialRunning()) {
    if (g_LevelStats.GetNumRentCollections() > 0) return false;
    return m_Orders[kOrderMoney].Init(0, kTutorialRentCycleMs);
  }
  return m_Orders[kOrderMoney].Init(0, kRentCycleMs);
}

void CPlayer::CompleteDelivery(int order) {
  struct Delivery {
    int tab, menuA, menuB;
    void (*cue)();
  };
  static const Delivery kWorkers{2, 2, 6, BarSounds_WorkerResGetDone};
  static const Delivery kMaterials{3, 3, 7, BarSounds_MaterialResGetDone};
  static const Delivery kTechs{4, 33, 34, BarSounds_TechResGetDone};
  // Read before Term ends the order below. For a blueprint this is the model, not a count.
  const int amount = m_Orders[order].GetData();
  const Delivery* d = nullptr;
  if (order == kOrderWorkers) {
    AddWorkers(amount);
    d = &kWorkers;
  } else if (order == kOrderMaterials) {
    AddMaterials(amount);
    d = &kMaterials;
  } else if (order == kOrderTechs) {
    AddTechs(amount);
    d = &kTechs;
  } else if (order == kOrderBlueprint) {
    SetBlueprintOwned(amount);
  }
  if (d) {
    const int menu = g_Bar.GetCurMenuType();
    // The splash and flash draw attention to the tab only when the bar shows neither of its two
    // menus; for workers, menu 2 or 6 suppresses them. The sound plays either way. A blueprint has
    // no Delivery entry, so it arrives without any of these.
    if (menu != d->menuA && menu != d->menuB) {
      if (CBarTab* tab = g_Bar.GetTab(d->tab)) {
        g_Bar.DoSplashAni(tab->GetHeaderX() - 55, tab->GetHeaderY(), "_WHITE");
        g_Bar.DoTabFlash(tab);
      }
    }
    d->cue();
  }
  m_Orders[order].Term();
}

void CPlayer::CompleteRent() {
  // A blackout costs the player this rent: nothing is paid or counted. The order is only ended
  // here, and outside the tutorial the next Update starts a new cycle.
  if (g_MapMgr.IsBlackout()) {
    m_Orders[kOrderMoney].Term();
    return;
  }
  AddMoney(g_MapMgr.GetCollectableRentForPlayer(this), true);
  g_MapMgr.DoRentCollectionAnis(this);
  g_EventMgr.SetMinTimers(kMinEventTimerAfterRentMs);
  // Ending the order matters when StartGetMoney refuses a new one in the tutorial: the finished
  // order would otherwise stay in its slot and pay again on each Update. The collection is also
  // counted before that call, which checks the number of collections.
  m_Orders[kOrderMoney].Term();
  GameStats_Add(kStatRentCollections);
  StartGetMoney();
}

bool CPlayer::Update() {
  // Starts the first rent cycle and picks it up again after a blackout. The running tutorial is
  // left out, so there a cycle has to be started by a direct call to StartGetMoney.
  if (!IsTutorialRunning() && g_nPlaySubState == 2 && !m_Orders[kOrderMoney].IsValid()) StartGetMoney();
  bool any = false;
  for (int order = 0; order < kNumOrders; ++order) {
    if (!m_Orders[order].Update()) continue;
    any = true;
    if (order == kOrderMoney)
      CompleteRent();
    else
      CompleteDelivery(order);
  }
  // One refresh after the loop covers all orders that finished in the same call.
  if (any) g_Bar.OnDataChange();
  return true;
}

bool CPlayer::CanConstructHouseModel(CMapPlot* plot, int model) const {
  const HouseData_struct* row = HD_GetDataStructFromModel(model);
  // The null tests come first because the later ones use plot and row. Building is possible only
  // on a plot whose house is still kModelLot.
  if (!row || !plot || !IsBlueprintOwned(model) || plot->GetHouse()->GetModel() != kModelLot) return false;
  // Workers busy on other jobs don't count, so 10 held with 7 on jobs can't meet a need of 4. The
  // materials needed stand two columns after the workers.
  return GetNumAvailableWorkers() >= row->i[kHDConstruct] && m_nMaterials >= row->i[kHDConstruct + 2];
}

BYTE* CPlayer::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nMoney);
  w.Int(m_nWorkers);
  w.Int(m_nMaterials);
  w.Int(m_nTechs);
  for (int flag : m_nBlueprints) w.Int(flag);
  BYTE* p = w.Pos();
  // A null position from one order stops the loop and is returned, so the caller learns that the
  // save failed.
  for (int i = 0; i < kNumOrders && p; ++i) p = m_Orders[i].Save(p, end);
  return p;
}

// Everything is read into a temporary player and copied over at the end, so a null return leaves
// the current player unchanged. Each order's data is checked against its slot's own maximum, which
// ties kDataMax to the order of the slots: a new slot needs its entry at the matching place.
const BYTE* CPlayer::Load(const BYTE* in, const BYTE* end) {
  CPlayer pl;
  CFenBlockReader r(in, end);
  r.IntIn(pl.m_nMoney, 0, kPlayerMaxMoney);
  r.IntIn(pl.m_nWorkers, 0, kPlayerMaxWorkers);
  r.IntIn(pl.m_nMaterials, 0, kPlayerMaxMaterials);
  r.IntIn(pl.m_nTechs, 0, kPlayerMaxTechs);
  for (int& flag : pl.m_nBlueprints) r.IntIn(flag, 0, 1);
  const BYTE* p = r.Pos();
  // What each order may carry: nothing, a count of its resource, a model.
  static constexpr int kDataMax[kNumOrders] = {0, kPlayerMaxWorkers, kPlayerMaxMaterials, kPlayerNumBlueprints - 1,
                                               kPlayerMaxTechs};
  for (int i = 0; i < kNumOrders && p; ++i) p = pl.m_Orders[i].Load(p, end, 0, kDataMax[i]);
  if (!p) return nullptr;
  *this = pl;
  return p;
}
