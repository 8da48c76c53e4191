// The conditions of the award families, their own record fields and the factory by award id.
#include "game/awards/AwardFamilies.h"

#include <vector>

#include "base/fen/FenBlock.h"
#include "base/fen/GameGlobals.h"
#include "game/awards/AwardMgr.h"
#include "game/play/PlayState.h"
#include "game/town/GameStats.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapGlobals.h"
#include "game/town/Player.h"
#include "game/app/User.h"

namespace {

// Models of each master kind, in the order they are tested.
const std::vector<int>& MasterModels(int kind) {
  // Indexed by kind; entry 0 is empty and stands for an unknown kind.
  static const std::vector<int> kModels[] = {
      {}, {1, 2, 3, 4, 5, 6}, {8, 20, 19, 45, 22}, {46, 47, 48, 16}, {41, 42, 43, 44}, {37, 38, 39, 40},
  };
  return kind >= 1 && kind <= 5 ? kModels[kind] : kModels[0];
}

constexpr int kModelWindFarm = 37;
constexpr int kModelNuclearReactor = 40;

}  // namespace

// ---- master ----

bool CAwardMasterBase::Init(int kind, bool fancy) {
  // Clear resets the kind and the fancy flag, so the parameters are stored after it. The other
  // families' Init methods keep the same order.
  Clear();
  CAwardBase::Init();
  m_nKind = kind;
  m_bFancy = fancy;
  return true;
}

void CAwardMasterBase::Term() {
  CAwardBase::Term();
  // Qualified with the class name, so the call does not dispatch to an override in a derived
  // class.
  CAwardMasterBase::Clear();
}

void CAwardMasterBase::Clear() {
  CAwardBase::Clear();
  m_nKind = 0;
  m_bFancy = false;
}

// Being built in this level is not enough: the model must also still be owned. The fancy test
// comes on top of both, it does not replace them.
bool CAwardMasterBase::IsMaster(int model, bool fancy) {
  if (g_LevelStats.GetNumModelConstructs(model) < 1) return false;
  if (g_MapMgr.GetNumHouseModelOwnedByPlayer(&g_Player, model) < 1) return false;
  return !fancy || g_MapMgr.GetNumFancyShopModels(model) >= 1;
}

bool CAwardMasterBase::CheckIfMet() {
  const std::vector<int>& models = MasterModels(m_nKind);
  // Without this test an unknown kind would pass, because the loop below would find nothing
  // missing.
  if (models.empty()) return false;
  for (int model : models)
    if (!IsMaster(model, m_bFancy)) return false;
  return true;
}

void CAwardMasterBase::SaveFields(CFenBlockWriter& w) const {
  // LoadFields reads the fields in this same order; change both together.
  w.Int(m_nKind);
  w.Bool(m_bFancy);
}

void CAwardMasterBase::LoadFields(CFenBlockReader& r) {
  r.Int(m_nKind);
  r.Bool(m_bFancy);
}

// ---- action ----

bool CAwardActionBase::Init(int threshold) {
  Clear();
  CAwardBase::Init();
  m_nThreshold = threshold;
  return true;
}

void CAwardActionBase::Term() {
  CAwardBase::Term();
  CAwardActionBase::Clear();
}

void CAwardActionBase::Clear() {
  CAwardBase::Clear();
  // The neutral threshold is 1, so a counter still at zero does not meet it.
  m_nThreshold = 1;
}

bool CAwardActionBase::CheckIfMet() {
  // The id picks the counter while the concrete class fixes the threshold: 50 for id 8, 75 for id
  // 9, 100 for id 10. The factory has to pair them correctly, and an award without one of these
  // ids is not met.
  switch (GetID()) {
    case 8: return g_AwardStats.GetNumPaints() >= m_nThreshold;
    case 9: return g_AwardStats.GetNumLandscapes() >= m_nThreshold;
    case 10: return g_AwardStats.GetNumDemolishes() >= m_nThreshold;
    default: return false;
  }
}

void CAwardActionBase::SaveFields(CFenBlockWriter& w) const { w.Int(m_nThreshold); }
void CAwardActionBase::LoadFields(CFenBlockReader& r) { r.Int(m_nThreshold); }

// ---- counts ----

bool CAwardCountBase::Init(int model, int count) {
  Clear();
  CAwardBase::Init();
  m_nModel = model;
  m_nCount = count;
  return true;
}

void CAwardCountBase::Term() {
  CAwardBase::Term();
  CAwardCountBase::Clear();
}

void CAwardCountBase::Clear() {
  CAwardBase::Clear();
  m_nModel = 0;
  m_nCount = 0;
}

void CAwardCountBase::SaveFields(CFenBlockWriter& w) const {
  w.Int(m_nModel);
  w.Int(m_nCount);
}

void CAwardCountBase::LoadFields(CFenBlockReader& r) {
  r.Int(m_nModel);
  r.Int(m_nCount);
}

// Counts from the award statistics, for example 13 constructions of model 46. The level variant
// below reads the current level's statistics instead, as with 6 of model 16.
bool CAwardAnyCountBase::CheckIfMet() { return g_AwardStats.GetNumModelConstructs(m_nModel) >= m_nCount; }
bool CAwardLevelCountBase::CheckIfMet() { return g_LevelStats.GetNumModelConstructs(m_nModel) >= m_nCount; }

// ---- perfect track ----

bool CAwardPerfectTrackBase::Init(int track) {
  Clear();
  CAwardBase::Init();
  m_nTrack = track;
  return true;
}

void CAwardPerfectTrackBase::Term() {
  CAwardBase::Term();
  CAwardPerfectTrackBase::Clear();
}

void CAwardPerfectTrackBase::Clear() {
  CAwardBase::Clear();
  m_nTrack = 0;
}

bool CAwardPerfectTrackBase::CheckIfMet() {
  // The sub-state is tested first, so the track's levels are looked at only during the earnings.
  return g_nPlaySubState == kAwardSubStateEarnings && g_User.AreAllTrackLevelsPerfect(m_nTrack);
}

void CAwardPerfectTrackBase::SaveFields(CFenBlockWriter& w) const { w.Int(m_nTrack); }
void CAwardPerfectTrackBase::LoadFields(CFenBlockReader& r) { r.Int(m_nTrack); }

// ---- milestones, everything, no damage ----

bool CAwardMilestoneBase::CheckIfMet() {
  // Ids 16 and 20 are absent because they have classes of their own. The limits are strict
  // comparisons: > 499 is met from 500, > 49999999 from 50000000, and > 6 from the seventh wind
  // farm.
  switch (GetID()) {
    case 17: return g_nAppeal > 499;
    case 18: return g_nAppeal > 400 && g_MapMgr.GetNumHouseModelOwnedByPlayer(&g_Player, kModelNuclearReactor) > 2;
    case 19: return g_MapMgr.IsUniqueLots();
    case 21: return g_Player.GetMoney() > 49999999;
    case 22: return g_MapMgr.GetNumPlayerHousesWithSaverLevelOrBetter(3) != 0;
    case 23:
      return g_nPlaySubState == kAwardSubStateEarnings &&
             g_MapMgr.GetNumHouseModelOwnedByPlayer(&g_Player, kModelWindFarm) > 6;
    case 24: return g_Player.GetTotalTechs() > 49;
    default: return false;
  }
}

// Its own id is left out, otherwise it would wait for itself and could not be met.
bool CAwardEverything::CheckIfMet() { return g_AwardMgr.AreAllAwardsAwardedExcept(GetID()); }

bool CAwardNoDamage::CheckIfMet() {
  // A level in which damage is not available does not count, though its damage count is zero too.
  return g_nPlaySubState == kAwardSubStateEarnings && g_LevelMgr.IsDamageAvailable() &&
         g_LevelStats.GetNumDamages() == 0;
}

// ---- no blackouts ----

void CAwardNoBlackouts::Term() {
  CAwardBase::Term();
  CAwardNoBlackouts::Clear();
}

void CAwardNoBlackouts::Clear() {
  CAwardBase::Clear();
  m_bInLevel = false;
  m_nLevel = 0;
  m_nTrack = 0;
  m_nStreak = 0;
}

// This check keeps state between calls, so it must run both while a level is played and at its
// earnings. The first playing call records the level and sets m_bInLevel; the first earnings call
// uses the flag up and counts the level. Earnings without a playing call before them count
// nothing.
bool CAwardNoBlackouts::CheckIfMet() {
  if (g_nPlaySubState == kAwardSubStatePlaying) {
    if (g_LevelStats.GetNumBlackouts() > 0) m_nStreak = 0;
    if (!m_bInLevel) {
      // With a streak of 3 after level 5, entering level 5 of the same track again drops it to 0,
      // while entering level 6 keeps it at 3.
      if (m_nLevel == g_nLevel && m_nTrack == g_nTrack) m_nStreak = 0;
      m_nLevel = g_nLevel;
      m_nTrack = g_nTrack;
      m_bInLevel = true;
    }
    return false;
  }
  if (g_nPlaySubState == kAwardSubStateEarnings && m_bInLevel) {
    // Cleared at once, so repeated checks during the same earnings count the level a single time.
    m_bInLevel = false;
    // Incremented before the comparison: a streak of 6 becomes 7 and the award is met at the
    // seventh clean level.
    if (g_LevelStats.GetNumBlackouts() == 0) return ++m_nStreak > 6;
    m_nStreak = 0;
  }
  return false;
}

void CAwardNoBlackouts::SaveFields(CFenBlockWriter& w) const {
  // Saved as well, because a game loaded in mid-level would otherwise look like a new entry into
  // the same level and lose its streak.
  w.Bool(m_bInLevel);
  w.Int(m_nLevel);
  w.Int(m_nTrack);
  w.Int(m_nStreak);
}

void CAwardNoBlackouts::LoadFields(CFenBlockReader& r) {
  r.Bool(m_bInLevel);
  r.Int(m_nLevel);
  r.Int(m_nTrack);
  r.Int(m_nStreak);
}

// ---- factory ----

namespace {
// Gives every class a creator of the same function type, so that they fit in one table.
template <class T>
CAwardBase* Make() {
  return new T();
}
}  // namespace

CAwardBase* Award_CreateFromID(int id) {
  using Maker = CAwardBase* (*)();
  // Position is the id minus one, so the order is part of the rules: CheckIfMet of the action and
  // milestone families switches on the id. Swapping two entries would test the wrong condition,
  // and a missing last entry would leave a null pointer to be called.
  static constexpr Maker kMakers[kNumAwards] = {
      Make<CAwardHouseMaster>,         Make<CAwardBuildingMaster>,      Make<CAwardPowerMaster>,
      Make<CAwardShopMaster>,          Make<CAwardParkMaster>,          Make<CAwardFancyShopMaster>,
      Make<CAwardNoDamage>,            Make<CAwardPaintHouses>,         Make<CAwardLandscapeHouses>,
      Make<CAwardDemolishHouses>,      Make<CAwardAnyCountBakery>,      Make<CAwardLevelCountCinema>,
      Make<CAwardPerfectTrackMain>,    Make<CAwardPerfectTrackChallenge>, Make<CAwardPerfectTrackExpert>,
      Make<CAwardEverything>,          Make<CAwardMilestoneAppeal>,     Make<CAwardMilestoneNukeAppeal>,
      Make<CAwardMilestoneUniqueLots>, Make<CAwardNoBlackouts>,         Make<CAwardMilestoneMoney>,
      Make<CAwardMilestoneSaver>,      Make<CAwardMilestoneWindFarms>,  Make<CAwardMilestoneTechs>,
  };
  if (id < 1 || id > kNumAwards) return nullptr;
  CAwardBase* award = kMakers[id - 1]();
  // The virtual Init sets the parameters of the concrete class. The id follows separately, since
  // no Init here receives it. The caller takes over the new object; nothing here keeps a pointer
  // to it.
  award->Init();
  award->SetID(id);
  return award;
}
