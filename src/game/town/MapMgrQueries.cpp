// The map's counting, summing and picking queries: each one pass over the plots in use.
#include <algorithm>

#include "base/fen/FenRand.h"
#include "game/town/GameStats.h"
#include "game/town/MapMgr.h"
#include "game/town/Player.h"

namespace {

// Answers questions about the town straight from the plot array, caching nothing, so a result
// holds only until some plot changes. Count and PickRandom take each query's test as a lambda and
// apply it in index order, while sums and a few special rules run loops of their own. The damage
// and breakdown pickers walk m_aPlotSequence instead, because there the order settles ties. Their
// forced variants first ask the ordinary picker and loosen the rule only when it finds nothing.
// Pickers return a pointer into the map's own array, or null when no plot fits, so callers must
// test the result.
constexpr int kOwnerGame = 0;
constexpr int kOwnerPlayer = 1;

// A wanted model of 0 is a wildcard: (0, 7) matches, (7, 7) matches and (7, 8) does not. Queries
// that use this helper therefore cannot ask for model 0 alone.
bool ModelMatches(int wanted, int model) { return wanted == 0 || wanted == model; }

}  // namespace

// Runs the filter once on each plot below m_nNumPlots; array slots past that are not looked at,
// and a map with no plots gives 0.
template <class Filter>
int CMapMgr::Count(Filter filter) const {
  int n = 0;
  for (int i = 0; i < m_nNumPlots; ++i)
    if (filter(m_aPlots[i])) ++n;
  return n;
}

// Gathers the matches first and draws once among them, so the random call sees only plots that
// qualify and no retry loop is needed.
template <class Filter>
CMapPlot* CMapMgr::PickRandom(Filter filter) {
  // Sized for the case where the filter accepts the whole map, which relies on m_nNumPlots staying
  // within kMapMaxPlots.
  CMapPlot* found[kMapMaxPlots];
  int n = 0;
  for (int i = 0; i < m_nNumPlots; ++i)
    if (filter(m_aPlots[i])) found[n++] = &m_aPlots[i];
  // The test on n keeps an empty result from asking for a number between 0 and -1.
  return n > 0 ? found[Fen_GetRandom(0, n - 1)] : nullptr;
}

// Walks the plot sequence and keeps the candidate with the greatest key; ties go to the higher
// model, then to the earlier plot in the sequence.
template <class Filter, class Key>
CMapPlot* CMapMgr::PickBestInSequence(Filter filter, Key key) {
  CMapPlot* best = nullptr;
  for (int entry : m_aPlotSequence) {
    // A sequence entry may name no plot; GetPlotAtIndex then gives null and the entry is skipped.
    CMapPlot* plot = GetPlotAtIndex(entry);
    if (!plot || !filter(*plot)) continue;
    // Strict comparisons are what leave a full tie with the earlier plot. With keys 500, 500, 500
    // and models 3, 8, 8, the second plot replaces the first on model and the third changes
    // nothing.
    if (!best || key(*plot) > key(*best) ||
        (key(*plot) == key(*best) && plot->GetHouseModel() > best->GetHouseModel()))
      best = plot;
  }
  return best;
}

// Takes types 1 to 4 only, so type 0 and anything from 5 up stay out. GetNumNonEmptyPlots is wider
// and counts any type but 0.
int CMapMgr::GetNumNonEmptyNonPowerPlots() const {
  return Count([](const CMapPlot& p) { return p.GetHouseType() >= 1 && p.GetHouseType() <= 4; });
}

int CMapMgr::GetNumDarkPlots() const {
  return Count([](const CMapPlot& p) { return p.IsInDarkness(); });
}

int CMapMgr::GetNumEmptyPlots() const { return GetNumPlotsOfType(0); }
int CMapMgr::GetNumNonEmptyPlots() const { return Count([](const CMapPlot& p) { return p.GetHouseType() != 0; }); }
int CMapMgr::GetNumPlotsOfType(int type) const {
  return Count([&](const CMapPlot& p) { return p.GetHouseType() == type; });
}
int CMapMgr::GetNumPlotsInState(int state) const {
  return Count([&](const CMapPlot& p) { return p.GetState() == state; });
}
int CMapMgr::GetNumPlotsInStateAndModel(int state, int model) const {
  return Count([&](const CMapPlot& p) { return p.GetState() == state && p.GetHouseModel() == model; });
}
// All three values must match and none is a wildcard: owner 0 means the game and type 0 means
// empty plots.
int CMapMgr::GetNumPlotsEx(int state, int owner, int type) const {
  return Count(
      [&](const CMapPlot& p) { return p.GetState() == state && p.GetOwner() == owner && p.GetHouseType() == type; });
}
int CMapMgr::GetNumPlotsEx2(int state, int type) const {
  return Count([&](const CMapPlot& p) { return p.GetState() == state && p.GetHouseType() == type; });
}
int CMapMgr::GetNumPlotsStateOwnerModel(int state, int owner, int model) const {
  return Count(
      [&](const CMapPlot& p) { return p.GetState() == state && p.GetOwner() == owner && p.GetHouseModel() == model; });
}
int CMapMgr::GetNumPlotsWithWorkerLightning() const {
  return Count([](const CMapPlot& p) { return p.GetHouse()->IsWorkerLightning(); });
}
int CMapMgr::GetNumPlotsWithTechLightning() const {
  return Count([](const CMapPlot& p) { return p.GetHouse()->IsTechLightning(); });
}
// The limit is strict, so a house with an appeal of exactly 0 is not counted.
int CMapMgr::GetNumHousesWithNegativeAppeal(bool playerOnly) const { return GetNumHousesWithoutMinAppeal(0, playerOnly); }
// Looks at type 1 only. With a minimum of 10, a house at 9 counts and one at 10 does not;
// GetNumHouseModelsWithAppeal takes the other side, 10 and up.
int CMapMgr::GetNumHousesWithoutMinAppeal(int minimum, bool playerOnly) const {
  return Count([&](const CMapPlot& p) {
    return p.GetHouseType() == 1 && p.GetHouseAppeal() < minimum && (!playerOnly || p.GetOwner() == kOwnerPlayer);
  });
}
int CMapMgr::GetNumHouseModelsWithAppeal(int model, int minimum) const {
  return Count([&](const CMapPlot& p) {
    return p.GetHouseType() == 1 && ModelMatches(model, p.GetHouseModel()) && p.GetHouseAppeal() >= minimum;
  });
}
int CMapMgr::GetNumPrimePlots() const { return Count([](const CMapPlot& p) { return p.IsPrime(); }); }
int CMapMgr::GetNumPrimePlotsOwnedByPlayer() const {
  return Count([](const CMapPlot& p) { return p.IsPrime() && p.GetOwner() == kOwnerPlayer; });
}
int CMapMgr::GetNumPrimePlotsOwnedByGame() const {
  return Count([](const CMapPlot& p) { return p.IsPrime() && p.GetOwner() == kOwnerGame; });
}
int CMapMgr::GetNumPlayerHousesWithUpgradeLevel(int level) const {
  return Count([&](const CMapPlot& p) { return p.GetOwner() == kOwnerPlayer && p.GetHouse()->GetUpgradeLevel() == level; });
}
int CMapMgr::GetNumPlayerHouseModelsWithUpgradeLevel(int model, int level) const {
  return Count([&](const CMapPlot& p) {
    return p.GetOwner() == kOwnerPlayer && p.GetHouseModel() == model && p.GetHouse()->GetUpgradeLevel() == level;
  });
}
int CMapMgr::GetNumPlayerHouseModelsWithUpgradeLevelOrBetter(int model, int level) const {
  return Count([&](const CMapPlot& p) {
    return p.GetOwner() == kOwnerPlayer && p.GetHouseModel() == model && p.GetHouse()->GetUpgradeLevel() >= level;
  });
}
// Matches by model without testing the house type; the next query drops the model and requires
// type 1 instead.
int CMapMgr::GetNumPlayerHouseModelsWithSaverLevelOrBetter(int model, int level) const {
  return Count([&](const CMapPlot& p) {
    return p.GetOwner() == kOwnerPlayer && p.GetHouseModel() == model && p.GetHouse()->GetSaverLevel() >= level;
  });
}
int CMapMgr::GetNumPlayerHousesWithSaverLevelOrBetter(int level) const {
  return Count([&](const CMapPlot& p) {
    return p.GetOwner() == kOwnerPlayer && p.GetHouseType() == 1 && p.GetHouse()->GetSaverLevel() >= level;
  });
}
// The player is only checked for null. Ownership is still tested against kOwnerPlayer, not against
// the object passed in.
int CMapMgr::GetNumHouseTypeOwnedByPlayer(const CPlayer* player, int type) const {
  return player ? GetNumHouseTypeOwnedByPlayer(type) : 0;
}
int CMapMgr::GetNumHouseTypeOwnedByPlayer(int type) const {
  return Count([&](const CMapPlot& p) { return p.GetOwner() == kOwnerPlayer && p.GetHouseType() == type; });
}
int CMapMgr::GetNumHouseModelOwnedByPlayer(const CPlayer* player, int model) const {
  if (!player) return 0;
  return Count([&](const CMapPlot& p) { return p.GetOwner() == kOwnerPlayer && p.GetHouseModel() == model; });
}
int CMapMgr::GetNumPrimeHouseModelOwnedByPlayer(int model) const {
  return Count(
      [&](const CMapPlot& p) { return p.GetOwner() == kOwnerPlayer && p.IsPrime() && p.GetHouseModel() == model; });
}
int CMapMgr::GetNumHouseModelOwnedByGame(int model) const {
  return Count([&](const CMapPlot& p) { return p.GetOwner() == kOwnerGame && p.GetHouseModel() == model; });
}
int CMapMgr::GetNumGameHouseModelForSale(int model) const {
  return Count([&](const CMapPlot& p) {
    return p.GetOwner() == kOwnerGame && p.GetHouseModel() == model && p.GetState() == kPlotForSale;
  });
}
// The flag must match exactly, so false means only houses that are not run down. The results for
// true and false add up to the overload without the flag.
int CMapMgr::GetNumGameHouseModelForSale(int model, bool rundown) const {
  return Count([&](const CMapPlot& p) {
    return p.GetOwner() == kOwnerGame && p.GetHouseModel() == model && p.GetState() == kPlotForSale &&
           p.GetHouse()->IsRundown() == rundown;
  });
}
int CMapMgr::GetNumLandscapedModels(int model) const {
  return Count([&](const CMapPlot& p) {
    return p.GetOwner() == kOwnerPlayer && p.GetHouse()->IsLandscaped() && ModelMatches(model, p.GetHouseModel());
  });
}
// Model and colour each accept 0 as "any": (0, 3) counts plots of all models painted in colour 3,
// and (0, 0) counts every painted plot of the player.
int CMapMgr::GetNumPaintedModels(int model, int color) const {
  return Count([&](const CMapPlot& p) {
    return p.GetOwner() == kOwnerPlayer && p.GetHouse()->IsPainted() && ModelMatches(model, p.GetHouseModel()) &&
           (color == 0 || p.GetHouse()->GetPaintColor() == color);
  });
}
int CMapMgr::GetNumFancyShopModels(int model) const {
  return Count([&](const CMapPlot& p) {
    return p.GetOwner() == kOwnerPlayer && p.GetHouse()->IsFancy() && ModelMatches(model, p.GetHouseModel());
  });
}
// Relies on HasTechs, the same flag that keeps a plot out of IsBreakdownCandidate.
int CMapMgr::GetNumExtraPowerModels(int model) const {
  return Count([&](const CMapPlot& p) {
    return p.GetOwner() == kOwnerPlayer && p.GetHouse()->HasTechs() && ModelMatches(model, p.GetHouseModel());
  });
}
int CMapMgr::GetNumDonatingBanks() const {
  return Count([](const CMapPlot& p) { return p.GetHouseModel() == kPlotModelBank && p.GetHouse()->IsDonating(); });
}
int CMapMgr::GetNumRundownHouses() const { return Count([](const CMapPlot& p) { return p.GetHouse()->IsRundown(); }); }
int CMapMgr::GetNumRundownHousesOwnedByGame() const {
  return Count([](const CMapPlot& p) { return p.GetHouse()->IsRundown() && p.GetOwner() == kOwnerGame; });
}
// Job type 0 stands for no job, as GetNumTotalJobs shows, so passing 0 here counts the idle plots.
int CMapMgr::GetNumJobs(int jobType) const {
  return Count([&](const CMapPlot& p) { return p.GetJobType() == jobType; });
}
int CMapMgr::GetNumTotalJobs() const { return Count([](const CMapPlot& p) { return p.GetJobType() != 0; }); }
int CMapMgr::GetNumTotalJobsExceptContinuous() const {
  return Count([](const CMapPlot& p) { return p.GetJobType() != 0 && !p.IsJobTypeContinuous(); });
}
int CMapMgr::GetNumJobsWithTypeAndData(int jobType, int data) const {
  return Count([&](const CMapPlot& p) { return p.GetJobType() == jobType && p.GetJobData() == data; });
}

// Adds up workers rather than plots: two plots of the owner with 2 and 3 workers give 5.
int CMapMgr::GetNumWorkersOnJobs(int owner) const {
  int n = 0;
  for (int i = 0; i < m_nNumPlots; ++i)
    if (m_aPlots[i].GetOwner() == owner) n += m_aPlots[i].GetNumJobWorkers();
  return n;
}
int CMapMgr::GetNumTechsOnJobs(int owner) const {
  int n = 0;
  for (int i = 0; i < m_nNumPlots; ++i)
    if (m_aPlots[i].GetOwner() == owner) n += m_aPlots[i].GetNumJobTechs();
  return n;
}
bool CMapMgr::IsHouseModelOwnedByPlayer(const CPlayer* player, int model) const {
  return player && IsHouseModelOwnedByPlayer(model);
}
bool CMapMgr::IsHouseModelOwnedByPlayer(int model) const {
  if (!CHouse::IsValidModel(model)) return false;
  return Count([&](const CMapPlot& p) { return p.GetOwner() == kOwnerPlayer && p.GetHouseModel() == model; }) > 0;
}
// Leaves out a building under construction or demolition. CMapPlot::Update depends on this through
// OwnsWorking, so a service building clears trouble elsewhere only while it is standing and not
// being torn down.
bool CMapMgr::IsHouseModelOwnedByPlayerEx(int model) const {
  if (!CHouse::IsValidModel(model)) return false;
  return Count([&](const CMapPlot& p) {
           return p.GetOwner() == kOwnerPlayer && p.GetHouseModel() == model && p.GetJobType() != kJobConstruct &&
                  p.GetJobType() != kJobDemolish;
         }) > 0;
}
// Takes in each player plot whatever its type or state and lets GetPotentialRent judge jobs in
// progress. That call is not const, which is why this method is not either.
int CMapMgr::GetPotentialRentForPlayer(const CPlayer* player) {
  if (!player) return 0;
  int sum = 0;
  for (int i = 0; i < m_nNumPlots; ++i)
    if (m_aPlots[i].GetOwner() == kOwnerPlayer) sum += m_aPlots[i].GetPotentialRent();
  return sum;
}
// Counts rent as it stands, passing an appeal change of 0, and only from type 1 houses in the
// normal or mail-waiting state. Damaged or listed houses add nothing.
int CMapMgr::GetCollectableRentForPlayer(const CPlayer* player) const {
  if (!player) return 0;
  int sum = 0;
  for (int i = 0; i < m_nNumPlots; ++i) {
    const CMapPlot& p = m_aPlots[i];
    if (p.GetOwner() == player->GetHouseOwnerID() && p.GetHouseType() == 1 &&
        (p.GetState() == kPlotNormal || p.GetState() == kPlotMailWaiting))
      sum += p.GetHouse()->GetRent(0);
  }
  return sum;
}
// Stricter than GetCollectableRentForPlayer: a plot waiting for mail counts towards that sum but
// gets no animation here. The return value is the number of animations started.
int CMapMgr::DoRentCollectionAnis(const CPlayer* player) {
  if (!player) return 0;
  int n = 0;
  for (int i = 0; i < m_nNumPlots; ++i) {
    CMapPlot& p = m_aPlots[i];
    if (p.GetOwner() == player->GetHouseOwnerID() && p.GetHouseType() == 1 && p.GetState() == kPlotNormal) {
      p.DoCollectRentAni();
      ++n;
    }
  }
  return n;
}
// Starts from the player's money and adds only type 1 houses that are normal or waiting for mail,
// so shops, listed houses and damaged houses are left out.
int CMapMgr::CalculatePotentialPlayerNetWorth() const {
  int worth = g_Player.GetMoney();
  for (int i = 0; i < m_nNumPlots; ++i) {
    const CMapPlot& p = m_aPlots[i];
    if (p.GetOwner() == kOwnerPlayer && p.GetHouseType() == 1 &&
        (p.GetState() == kPlotNormal || p.GetState() == kPlotMailWaiting))
      worth += p.GetValue();
  }
  return worth;
}
// Adds the value of every player plot without looking at type or state, which makes it the wider
// of the two worth sums.
int CMapMgr::CalculateCollectablePlayerNetWorth() const {
  int worth = g_Player.GetMoney();
  for (int i = 0; i < m_nNumPlots; ++i)
    if (m_aPlots[i].GetOwner() == kOwnerPlayer) worth += m_aPlots[i].GetValue();
  return worth;
}
// Measures how much choice the market offers besides this plot: 2 points for another listing of
// the same model, 1 for a different one. One of the same and two others give 2 + 1 + 1 = 4, enough
// for DoPlayerBuy_LowBall, which needs more than 3; DoPlayerBuy_OfferLess needs more than 1.
int CMapMgr::GetOfferLessLowBallSalePoints(const CMapPlot* plot) const {
  if (!plot) return 0;
  int points = 0;
  for (int i = 0; i < m_nNumPlots; ++i) {
    const CMapPlot& p = m_aPlots[i];
    // The plot itself is skipped by address, or its own listing would earn 2 points.
    if (&p == plot || !p.IsForSale()) continue;
    points += p.GetHouseModel() == plot->GetHouseModel() ? 2 : 1;
  }
  return points;
}
// Counts pairs, not plots: each player house of type 1 within kAppealRadius of a model 33 plot
// adds 1, so a house near two such plots adds 2.
int CMapMgr::GetNumParksTouchingPlayerOwnedHouses() {
  int n = 0;
  for (int i = 0; i < m_nNumPlots; ++i) {
    if (m_aPlots[i].GetHouseModel() != 33) continue;
    CMapPlot* touching[kMapMaxPlots];
    const int t = FillArrayWithTouchingPlots(&m_aPlots[i], touching, kAppealRadius);
    for (int k = 0; k < t; ++k)
      if (touching[k]->GetHouseType() == 1 && touching[k]->GetOwner() == kOwnerPlayer) ++n;
  }
  return n;
}
bool CMapMgr::IsUniqueLots() const {
  bool seen[kMapNumModels] = {};
  for (int i = 0; i < m_nNumPlots; ++i) {
    const int model = m_aPlots[i].GetHouseModel();
    // The range tests must come before seen[model], since they keep the index inside the array. A
    // model of 0 or below ends the search with false, just as a repeated model does.
    if (model <= 0 || model >= kMapNumModels || seen[model]) return false;
    seen[model] = true;
  }
  return true;
}
// Returns the lowest-indexed match; type 0 would find the first plot without a job.
CMapPlot* CMapMgr::GetPlotWithJobType(int jobType) {
  for (int i = 0; i < m_nNumPlots; ++i)
    if (m_aPlots[i].GetJobType() == jobType) return &m_aPlots[i];
  return nullptr;
}

CMapPlot* CMapMgr::GetRandomEmptyPlot() { return PickRandom([](const CMapPlot& p) { return p.GetHouseType() == 0; }); }
CMapPlot* CMapMgr::GetRandomUnownedPlot(bool excludeEmpty) {
  return PickRandom([&](const CMapPlot& p) { return !p.IsOwned() && (!excludeEmpty || !p.IsEmpty()); });
}
CMapPlot* CMapMgr::GetRandomPlotEx(int state, int owner) {
  return PickRandom([&](const CMapPlot& p) { return p.GetState() == state && p.GetOwner() == owner; });
}
CMapPlot* CMapMgr::GetRandomPlotEx(int state, int owner, int type) {
  return PickRandom(
      [&](const CMapPlot& p) { return p.GetState() == state && p.GetOwner() == owner && p.GetHouseType() == type; });
}
CMapPlot* CMapMgr::GetRandomPlotEx2(int state, int owner, int model) {
  return PickRandom(
      [&](const CMapPlot& p) { return p.GetState() == state && p.GetOwner() == owner && p.GetHouseModel() == model; });
}
CMapPlot* CMapMgr::GetRandomPaintedPlot(int model, int owner) {
  return PickRandom([&](const CMapPlot& p) {
    return p.GetOwner() == owner && p.GetHouseModel() == model && p.GetHouse()->IsPainted();
  });
}
CMapPlot* CMapMgr::GetRandomPlotEx3(int state, int owner, int type, DWORD minStateTime) {
  return PickRandom([&](const CMapPlot& p) {
    return p.GetHouseType() == type && p.GetState() == state && p.GetOwner() == owner &&
           p.GetStateTime() >= minStateTime;
  });
}
// Two clocks apply: the state time restarts whenever SetState accepts a state, while the age comes
// from the house. A long-standing house that has just changed state fails the first test.
CMapPlot* CMapMgr::GetRandomPlotEx4(int state, int owner, int type, DWORD minStateTime, DWORD minAge) {
  return PickRandom([&](const CMapPlot& p) {
    return p.GetHouseType() == type && p.GetState() == state && p.GetOwner() == owner &&
           p.GetStateTime() >= minStateTime && p.GetHouse()->GetExistTime() >= minAge;
  });
}
// Passes over the plot the player has selected. With nothing selected the pointer is null and
// excludes no plot.
CMapPlot* CMapMgr::GetPlotToMail(DWORD minStateTime) {
  const CMapPlot* selected = GetSelectedPlot();
  return PickRandom([&](const CMapPlot& p) {
    return p.GetOwner() == kOwnerPlayer && p.GetHouseType() == 1 && p.GetState() == kPlotNormal &&
           p.GetStateTime() >= minStateTime && &p != selected;
  });
}

// Finds the player's listing that has been for sale longest. Because of >=, equal times go to the
// later plot, unlike the pickers that walk the sequence.
CMapPlot* CMapMgr::GetOfferPlotForPlayer() {
  CMapPlot* best = nullptr;
  for (int i = 0; i < m_nNumPlots; ++i) {
    CMapPlot& p = m_aPlots[i];
    if (p.GetState() != kPlotForSale || p.GetOwner() != kOwnerPlayer) continue;
    if (!best || p.GetStateTime() >= best->GetStateTime()) best = &p;
  }
  return best;
}

namespace {

// Shared by the ordinary and forced damage pickers, so even a forced pick spares inspected houses
// and plots that are not in the normal state.
bool IsDamageCandidate(const CMapPlot& p) {
  return p.GetState() == kPlotNormal && p.GetOwner() == kOwnerPlayer && p.GetHouseType() == 1 &&
         !p.GetHouse()->IsInspected();
}

bool IsBreakdownCandidate(const CMapPlot& p) {
  return p.GetState() == kPlotNormal && p.GetOwner() == kOwnerPlayer && p.GetHouseType() == 5 &&
         !p.GetHouse()->HasTechs();
}

}  // namespace

// Picks the house furthest past its damage interval; one that has only just reached it has an
// overtime of 0 and does not qualify yet.
CMapPlot* CMapMgr::GetDamagePlotForPlayer() {
  return PickBestInSequence([](const CMapPlot& p) { return IsDamageCandidate(p) && p.GetDamageOverTime() > 0; },
                            [](const CMapPlot& p) { return p.GetDamageOverTime(); });
}
// When no house is overdue, falls back to the one longest in its state. A state time of 0 is
// refused, so a plot that changed state this instant is not hit.
CMapPlot* CMapMgr::GetDamagePlotForPlayer_Force() {
  if (CMapPlot* plot = GetDamagePlotForPlayer()) return plot;
  return PickBestInSequence([](const CMapPlot& p) { return IsDamageCandidate(p) && p.GetStateTime() > 0; },
                            [](const CMapPlot& p) { return p.GetStateTime(); });
}
// The minimum is inclusive, so 0 admits a plot whose state has just begun, which
// GetDamagePlotForPlayer_Force refuses.
CMapPlot* CMapMgr::GetDamagePlotForPlayer_ForceEx(DWORD minimum) {
  if (CMapPlot* plot = GetDamagePlotForPlayer()) return plot;
  return PickBestInSequence([&](const CMapPlot& p) { return IsDamageCandidate(p) && p.GetStateTime() >= minimum; },
                            [](const CMapPlot& p) { return p.GetStateTime(); });
}

// Breakdown ties go to the earlier plot in the sequence, whatever the model.
CMapPlot* CMapMgr::GetBreakdownPlot() {
  // The wait grows with each breakdown counted in the level: 60000 with none, 150000 after one,
  // 240000 after two. The clamp matters because a negative count turned into a DWORD would become
  // a huge factor.
  const DWORD wait = 60000u + 90000u * DWORD(std::max(0, g_LevelStats.GetNumBreakdowns()));
  CMapPlot* best = nullptr;
  for (int entry : m_aPlotSequence) {
    CMapPlot* p = GetPlotAtIndex(entry);
    if (p && IsBreakdownCandidate(*p) && p->GetStateTime() > wait && (!best || p->GetStateTime() > best->GetStateTime()))
      best = p;
  }
  return best;
}
// Drops the growing wait but keeps the candidate rules. The minimum is exclusive, so
// GetBreakdownPlot_Force, passing 0, still needs a state time of at least 1.
CMapPlot* CMapMgr::GetBreakdownPlot_ForceEx(DWORD minimum) {
  if (CMapPlot* plot = GetBreakdownPlot()) return plot;
  CMapPlot* best = nullptr;
  for (int entry : m_aPlotSequence) {
    CMapPlot* p = GetPlotAtIndex(entry);
    if (p && IsBreakdownCandidate(*p) && p->GetStateTime() > minimum &&
        (!best || p->GetStateTime() > best->GetStateTime()))
      best = p;
  }
  return best;
}
CMapPlot* CMapMgr::GetBreakdownPlot_Force() { return GetBreakdownPlot_ForceEx(0); }
