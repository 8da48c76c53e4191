// The plot record: its state machine and per-frame rules, its truck path, its save block, and the
// trade operations (buying, bids, listing, offers) with the potential rent.
#include "game/town/MapPlot.h"

#include <algorithm>

#include "base/fen/FenInfoLoad.h"
#include "game/goals/GoalMgr.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/play/PlayState.h"
#include "game/sound/Sounds.h"
#include "game/town/GameStats.h"
#include "game/town/HouseData.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/Player.h"
#include "game/bar/Bar.h"
#include "game/town/EventMgr.h"
#include "game/talk/TipMgr.h"

// Keeps one lot of the town moving between states. Gameplay and trade change the state through
// SetState, which restarts the state clock; only clearing and loading write the field directly.
// Update advances the clocks by the frame time, applies the timed and service rules, and runs the
// job last. The trade calls move money first, then change the owner, then play the animation. Init
// must place a plot before it is used, and a cleared plot has index -1.
void CMapPlot::Clear() {
  m_nIndex = -1;
  m_nMapX = m_nMapY = 0;
  m_nState = kPlotNormal;
  m_dwStateTime = m_dwDamageTime = m_dwDamageInterval = m_dwNoSellTime = 0;
  m_House.Clear();
  m_Job.Clear();
  m_Sprites.Clear();
  for (SMapPoint& p : m_aPath) p = {};
  m_nNumPathPoints = 0;
  m_bNoSelect = false;
  m_nPrime = 0;
}

// The house, job and sprites are shut down before Clear wipes the fields.
void CMapPlot::Term() {
  m_House.Term();
  m_Job.Term();
  m_Sprites.Term();
  Clear();
}

// Bad arguments are refused before Term, so a failed call leaves the plot as it was. The fields
// are set after Term because Term ends in Clear, which would put the index back to -1.
bool CMapPlot::Init(int index, int x, int y, int prime) {
  if (index < 0 || !MapFiles_IsPlotPosition(x, y)) return false;
  Term();
  m_nIndex = index;
  m_nMapX = x;
  m_nMapY = y;
  m_nPrime = g_LevelMgr.IsPrimeLotsAvailable() ? prime : 0;
  m_Sprites.Init(index);
  return true;
}

const char* CMapPlot::GetStateName() const {
  struct SName {
    int state;
    const char* key;
    const char* fallback;
  };
  static constexpr SName kNames[] = {{kPlotNormal, "FIS_STATENAME_NORMAL", "Normal"},
                                     {kPlotDamaged, "FIS_STATENAME_DAMAGED", "Damaged"},
                                     {kPlotRepairing, "FIS_STATENAME_REPAIRING", "Repairing"},
                                     {kPlotForSale, "FIS_STATENAME_FORSALE", "For sale"},
                                     {kPlotUpgrading, "FIS_STATENAME_UPGRADING", "Upgrading"},
                                     {kPlotDemolishing, "FIS_STATENAME_DEMOLISHING", "Demolishing"},
                                     {kPlotConstructing, "FIS_STATENAME_CONSTRUCTING", "Constructing"},
                                     {kPlotOfferToBuy, "FIS_STATENAME_OFFERTOBUY", "Offer to buy"},
                                     {kPlotSmoking, "FIS_STATENAME_SMOKING", "Smoking"},
                                     {kPlotEmergency, "FIS_STATENAME_EMERGENCY", "Medical emergency"},
                                     {kPlotRowdy, "FIS_STATENAME_ROWDY", "Rowdy tenants"}};
  // The result may point into this one shared buffer, so the next call can overwrite it; copy the
  // text to keep it.
  static char text[64];
  for (const SName& name : kNames) {
    if (name.state != m_nState) continue;
    FenInfoLoadString(name.key, text, sizeof text, name.fallback);
    return text[0] ? text : name.fallback;
  }
  // States absent from the table, such as kPlotRundown or kPlotMailWaiting, have an empty name.
  return "";
}

void CMapPlot::SetState(int state) {
  if (!IsValidState(state)) return;
  // Taking a plot off the market keeps its damage time but grants 10000 back: 25000 becomes 15000,
  // while 10000 or less stays as it is. This must run while m_nState still holds the old state.
  if (m_nState == kPlotForSale && state == kPlotNormal && m_dwDamageTime > 10000) m_dwDamageTime -= 10000;
  const int old = m_nState;
  m_nState = state;
  m_dwStateTime = 0;
  // Returning to normal from anything but a sale starts the damage time afresh, so a repaired
  // house is not due again at once.
  if (state == kPlotNormal && old != kPlotForSale) m_dwDamageTime = 0;
  g_Bar.OnDataChange();
}

// The times are unsigned, so the comparison prevents a wrap to a huge value: 50000 against an
// interval of 60000 gives 0, and 70000 gives 10000.
DWORD CMapPlot::GetDamageOverTime() const {
  return m_dwDamageTime >= m_dwDamageInterval ? m_dwDamageTime - m_dwDamageInterval : 0;
}

bool CMapPlot::IsSelected() const { return g_MapMgr.GetSelectedPlot() == this; }

void CMapPlot::IncJobNumDisplayPersons() {
  if (m_Job.IsTechJob())
    m_Job.IncNumDisplayTechs();
  else
    m_Job.IncNumDisplayWorkers();
}

// Points keep the order in which they are added. A full path or a point off the allowed range is
// refused without changing the path.
bool CMapPlot::AddPathPoint(int x, int y) {
  if (m_nNumPathPoints >= kMapMaxPathPoints || !MapFiles_IsPathPoint(x, y)) return false;
  m_aPath[m_nNumPathPoints++] = {x, y};
  return true;
}

SMapPoint CMapPlot::GetPathPoint(int i) const {
  if (i < 0 || i >= m_nNumPathPoints) return {};
  return m_aPath[i];
}

namespace {

// The player owns a building of the model that is neither being built nor torn down.
bool OwnsWorking(int model) { return g_MapMgr.IsHouseModelOwnedByPlayerEx(model); }

// The step depends on how many checks there have been: none waits 30000, two wait 60000 and six
// wait 90000. The result never exceeds 120000.
DWORD RoyaltyWait(int checks) {
  const DWORD step = checks <= 2 ? 15000u : checks <= 6 ? 10000u : 5000u;
  return std::min<DWORD>(30000u + DWORD(checks) * step, 120000u);
}

}  // namespace

void CMapPlot::Update() {
  if (!IsValid()) return;
  const DWORD dt = g_dwDeltaTime;
  m_House.Update();
  m_dwStateTime += dt;
  // Damage time runs only in these two states, so a plot under repair or being built does not come
  // closer to its next damage.
  if (m_nState == kPlotNormal || m_nState == kPlotForSale) m_dwDamageTime += dt;
  m_dwDamageInterval = g_LevelMgr.GetDamageHouseIntervalMillis();
  // Raises the limit by 30000, so the next damage falls due later once only the rent goal is left.
  // The interval is set anew each frame, so this does not add up.
  if (g_nPlayMode == 0 && g_GoalMgr.AreAllGoalsMetExceptRent()) m_dwDamageInterval += 30000;
  // Counts down and stops at 0; a plain unsigned subtraction could wrap round to a very long ban.
  m_dwNoSellTime = m_dwNoSellTime > dt ? m_dwNoSellTime - dt : 0;

  const bool tutorial = g_LevelMgr.IsTutorialLevel();
  const bool selected = IsSelected();
  const int type = GetHouseType();
  const int model = GetHouseModel();

  // An unanswered offer lapses after 25000, but not while the player has the plot selected.
  // SetState zeroes the state time, so the sale rule below cannot fire in the same pass.
  if (m_nState == kPlotOfferToBuy && !tutorial && !selected && m_dwStateTime > 25000) SetState(kPlotForSale);
  // Only the game's own listings expire, prime plots later than others. A player's listing stays
  // up until it is sold or unlisted.
  if (m_nState == kPlotForSale && GetOwner() == 0 && !tutorial && !selected &&
      m_dwStateTime > (IsPrime() ? 60000u : 40000u)) {
    SetState(m_House.IsRundown() ? kPlotRundown : kPlotNormal);
    g_EventMgr.SetMinTimers(1000);
  }
  if (m_nState == kPlotDamaged && g_LevelMgr.IsCompoundDamageAvailable()) m_House.UpdateCompoundDamage(m_dwStateTime);
  if (m_nState == kPlotMailWaiting) {
    CPlrResGet* rent = g_Player.GetMoneyResGet();
    if (rent && rent->IsValid() && rent->GetDeltaCompletionTime() <= 499) {
      SetState(kPlotNormal);
      g_EventMgr.SetMinTimers(1000);
    }
  }
  if (type == kHouseTypePark && m_nState == kPlotNormal && !g_MapMgr.IsBlackout() && g_LevelMgr.IsDirtyParksAvailable())
    m_House.UpdateDirtyPark(this, m_dwStateTime);
  if (m_nState == kPlotParkDirty && OwnsWorking(kPlotModelGardenCenter)) {
    g_nAppeal = g_MapMgr.CalculateNeighborhoodAppeal();
    SetState(kPlotNormal);
  }
  if (type == kHouseTypeShop && m_nState == kPlotNormal && !g_MapMgr.IsBlackout() &&
      g_LevelMgr.IsHelpWantedAvailable())
    m_House.UpdateHelpWanted(this, m_dwStateTime);
  if (m_nState == kPlotHelpWanted && OwnsWorking(kPlotModelBusinessCenter)) {
    g_nAppeal = g_MapMgr.CalculateNeighborhoodAppeal();
    SetState(kPlotNormal);
    // The saved time has to be read before ClearJobSaveTime, so that the shop's profit job resumes
    // where it stopped.
    if (GetOwner() == 1 && type == kHouseTypeShop) RestartProfitJob(m_House.GetJobSaveTime());
    m_House.ClearJobSaveTime();
    if (selected) g_MapMgr.SetBarMenuForPlot(this, true);
  }
  if (model == kPlotModelRefinery && m_nState == kPlotNormal && !selected &&
      m_dwStateTime >= RoyaltyWait(g_LevelStats.GetNumRoyaltyChecks()))
    SetState(kPlotRoyaltyCheck);
  // The check stays on offer for 30000. Having just entered the state, the plot has a state time
  // of 0 and cannot leave it in the same frame.
  if (m_nState == kPlotRoyaltyCheck && m_dwStateTime > 29999) SetState(kPlotNormal);
  if (model == kPlotModelWorkshop && m_Job.GetType() == kJobDemolish && m_Job.IsJobStarted() &&
      m_House.IsWorkerLightning()) {
    m_House.ClearWorkerLightning();
    g_Bar.OnDataChange();
  }
  if (model == kPlotModelTechCenter && m_Job.GetType() == kJobDemolish && m_Job.IsJobStarted() &&
      m_House.IsTechLightning()) {
    m_House.ClearTechLightning();
    g_Bar.OnDataChange();
  }
  // Pairs each trouble state with the model whose working building ends it. The first match sets
  // the plot to normal, so the remaining entries no longer apply.
  static constexpr struct {
    int state;
    int service;
  } kServices[] = {{kPlotRowdy, kPlotModelPoliceStation},
                   {kPlotSmoking, kPlotModelFireStation},
                   {kPlotEmergency, kPlotModelHospital}};
  for (const auto& s : kServices) {
    if (m_nState == s.state && OwnsWorking(s.service)) {
      g_nAppeal = g_MapMgr.CalculateNeighborhoodAppeal();
      SetState(kPlotNormal);
    }
  }
  // The job runs after the state rules, so they see it as the last frame left it, and a completion
  // acts on the state they settled.
  if (m_Job.Update()) OnJobCompleted();
}

// Category 0 means no damage: neither the state nor the damage statistic changes.
void CMapPlot::SetHouseDamage(int category, int type) {
  if (category == 0) return;
  m_House.SetDamage(category, type);
  SetState(kPlotDamaged);
  GameStats_Add(kStatDamages);
}

const char* CMapPlot::GetOwnerName() const {
  if (!m_House.IsValid()) return "";
  return GetOwner() == 1 ? "You" : "Privately owned";
}

// Trade.

bool CMapPlot::CanPlayerBuyPlot() const { return GetOwner() != 1 && IsForSale() && g_Player.GetMoney() >= GetValue(); }
bool CMapPlot::CanPlayerBuyPlot_OfferLess() const {
  return GetOwner() != 1 && IsForSale() && g_Player.GetMoney() >= GetOfferLessPrice();
}
bool CMapPlot::CanPlayerBuyPlot_LowBall() const {
  return GetOwner() != 1 && IsForSale() && g_Player.GetMoney() >= GetLowBallPrice();
}

// SubMoney decides: if it refuses, the owner, statistics and animation stay untouched.
bool CMapPlot::PlayerBuyAt(int price) {
  if (!g_Player.SubMoney(price)) return false;
  ChangeOwner(1);
  GameStats_Add(kStatBuys);
  DoSoldAni();
  return true;
}

bool CMapPlot::DoPlayerBuy() { return CanPlayerBuyPlot() && PlayerBuyAt(GetValue()); }

bool CMapPlot::DoPlayerBuy_OfferLess() {
  if (!CanPlayerBuyPlot_OfferLess()) return false;
  // With little else for sale the seller refuses, and the refusal also takes the plot off the
  // market, so the player cannot simply ask again. One other listing of a different model gives 1
  // point and fails; one of the same model gives 2 and passes.
  if (g_MapMgr.GetOfferLessLowBallSalePoints(this) <= 1) {
    SetState(kPlotNormal);
    DoOfferRejectAni();
    g_bDoOfferLessSorryTip = true;
    return false;
  }
  return PlayerBuyAt(GetOfferLessPrice());
}

bool CMapPlot::DoPlayerBuy_LowBall() {
  if (!CanPlayerBuyPlot_LowBall()) return false;
  // The lower price needs a fuller market: two other listings of the same model give 4 points and
  // pass, one gives 2 and fails.
  if (g_MapMgr.GetOfferLessLowBallSalePoints(this) <= 3) {
    SetState(kPlotNormal);
    DoOfferRejectAni();
    g_bDoLowBallSorryTip = true;
    return false;
  }
  return PlayerBuyAt(GetLowBallPrice());
}

void CMapPlot::ChangeOwner(int owner) {
  m_House.SetOwner(owner);
  SetState(m_House.IsRundown() ? kPlotRundown : kPlotNormal);
  // SetState keeps the damage time when a listed plot becomes normal, so a new owner needs this
  // explicit reset.
  m_dwDamageTime = 0;
  g_MapMgr.DrawPlotToScreen(this);
  // A plot passing to anyone but the player starts a no-sell time of 120000, which Update counts
  // down.
  m_dwNoSellTime = owner == 1 ? 0 : 120000;
}

bool CMapPlot::DoSell() {
  if (GetOwner() != 1) return false;
  SetState(kPlotForSale);
  return true;
}

bool CMapPlot::DoUnlist() {
  if (GetOwner() != 1) return false;
  SetState(m_House.IsRundown() ? kPlotRundown : kPlotNormal);
  HouseSounds_ForSaleUnlist();
  return true;
}

bool CMapPlot::DoRejectOffer() {
  if (GetOwner() != 1) return false;
  SetState(kPlotForSale);
  return true;
}

bool CMapPlot::DoAcceptOffer(int price, int buyer) {
  // All checks come before the payment, so a refused offer changes neither money nor owner.
  if (GetOwner() != 1 || price < 1 || !CHouse::IsValidOwner(buyer)) return false;
  g_Player.AddMoney(price, true);
  ChangeOwner(buyer);
  DoSoldAni();
  GameStats_Add(kStatSells);
  return true;
}

// Estimates the rent once running jobs are done. The variable a gathers the change in appeal from
// the neighbours and is then applied according to this plot's own job. A neighbour building a
// model worth 10 while another demolishes one worth 4 gives 6, and painting here makes it 11.
int CMapPlot::GetPotentialRent() {
  const int type = GetHouseType();
  if (type >= kHouseTypeBuilding && type <= kHouseTypePark) return m_House.GetRent(0);
  int a = 0;
  // Without a job anywhere on the map no neighbour can change, so the search is skipped and a
  // stays 0.
  if (g_MapMgr.GetNumTotalJobs() > 0) {
    CMapPlot* touching[kMapMaxPlots];
    const int n = g_MapMgr.FillArrayWithTouchingPlots(this, touching, kAppealRadius);
    for (int i = 0; i < n; ++i) {
      const CMapPlot* p = touching[i];
      switch (p->GetJobType()) {
        case kJobConstruct: a += CMapMgr::GetAppealForModel(p->GetJobData()); break;
        case kJobDemolish: a -= CMapMgr::GetAppealForModel(p->GetHouseModel()); break;
        // Taking away the shop's present appeal cancels its effect, whether that is positive or
        // negative.
        case kJobStaffShop: a -= p->GetHouseAppeal(); break;
        default: break;
      }
    }
  }
  switch (m_Job.GetType()) {
    case kJobUpgrade: return m_House.GetNextUpgradeRent(a);
    // A new building has no rent of its own yet, so the rent comes from the model held in the job
    // data and the appeal of the lot.
    case kJobConstruct: return HD_GetRentForModel(this, m_Job.GetData(), a + m_House.GetLotAppeal());
    case kJobDemolish: return 0;
    case kJobRestore: return HD_GetRentForModel(this, GetHouseModel(), a + m_House.GetLotAppeal());
    case kJobPaint:
    case kJobLandscape: a += 5; break;
    default: break;
  }
  return m_House.GetRent(a);
}

// Save block.

BYTE* CMapPlot::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nIndex);
  w.Int(m_nMapX);
  w.Int(m_nMapY);
  w.Int(m_nState);
  w.Dword(m_dwStateTime);
  w.Dword(m_dwDamageTime);
  w.Dword(m_dwDamageInterval);
  w.Dword(m_dwNoSellTime);
  w.Bool(m_bNoSelect);
  w.Int(m_nPrime);
  w.Int(m_nNumPathPoints);
  // Writes every slot, used or not, so the path part always has the same length; Load reads as
  // many.
  for (const SMapPoint& p : m_aPath) {
    w.Int(p.x);
    w.Int(p.y);
  }
  BYTE* p = w.Pos();
  if (p) p = m_House.Save(p, end);
  if (p) p = m_Job.Save(p, end);
  if (p) p = m_Sprites.Save(p, end);
  return p;
}

// Reads into locals and checks them before touching the members. Returns the position after the
// block, or null when it is refused.
const BYTE* CMapPlot::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  int index = -1, x = 0, y = 0, state = 0, prime = 0, numPath = 0;
  DWORD stateTime = 0, damage = 0, interval = 0, noSell = 0;
  bool noSelect = false;
  SMapPoint path[kMapMaxPathPoints];
  r.IntIn(index, -1, kMapMaxPlots - 1);
  r.Int(x);
  r.Int(y);
  r.IntIn(state, 0, kPlotLastState);
  r.Dword(stateTime);
  r.Dword(damage);
  r.Dword(interval);
  r.Dword(noSell);
  r.Bool(noSelect);
  r.Int(prime);
  r.IntIn(numPath, 0, kMapMaxPathPoints);
  for (SMapPoint& p : path) {
    r.Int(p.x);
    r.Int(p.y);
  }
  // A plot in use stands on the map; a free slot has no position. Route points stay in range.
  if (index >= 0 ? !MapFiles_IsPlotPosition(x, y) : (x != 0 || y != 0)) r.Fail();
  for (int i = 0; i < numPath && r.Ok(); ++i)
    if (!MapFiles_IsPathPoint(path[i].x, path[i].y)) r.Fail();
  const BYTE* p = r.Pos();
  // House and job are loaded into copies so a refused block leaves this plot as it was.
  static CHouse house;
  static CHouseJob job;
  // The copies are static and still hold the previous plot's data, so they are emptied before each
  // load.
  house.Clear();
  job.Clear();
  if (p) p = house.Load(p, end);
  if (p) p = job.Load(p, end);
  const BYTE* spritesRecord = p;
  // Called with a null target, this steps over the sprite record to find its end and catch a bad
  // one early; the start is kept for the real load below.
  if (p) p = CHouseSprites::ReadRecord(p, end, nullptr);
  if (!p) return nullptr;
  BYTE buffer[512];
  // The checked copy reaches the member by being saved to memory and loaded again. A result too
  // big for the buffer ends the load with null.
  BYTE* e = house.Save(buffer, buffer + sizeof buffer);
  if (!e || !m_House.Load(buffer, e)) return nullptr;
  e = job.Save(buffer, buffer + sizeof buffer);
  if (!e || !m_Job.Load(buffer, e)) return nullptr;
  m_nIndex = index;
  m_nMapX = x;
  m_nMapY = y;
  m_nState = state;
  m_dwStateTime = stateTime;
  m_dwDamageTime = damage;
  m_dwDamageInterval = interval;
  m_dwNoSellTime = noSell;
  m_bNoSelect = noSelect;
  m_nPrime = prime;
  m_nNumPathPoints = numPath;
  std::copy(path, path + kMapMaxPathPoints, m_aPath);
  // The overlays are made last, at the loaded position.
  m_Sprites.Load(spritesRecord, end);
  PlayJobSoundLoop(40);
  return p;
}
