// The goal manager: factory, name table, level and trigger readers, evaluation and reveal, the
// editor's operations and the snapshot record.
#include "game/goals/GoalMgr.h"

#include <strings.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/fen/FenBlock.h"
#include "base/fen/FenInfo.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/rez/RezMgr.h"
#include "game/bar/Bar.h"
#include "game/bar/TopBar.h"
#include "game/goals/ConditionGoals.h"
#include "game/goals/CounterGoals.h"
#include "game/goals/GoalSounds.h"
#include "game/goals/GoalMini.h"
#include "game/goals/GoalReach.h"
#include "game/goals/ModelGoals.h"
#include "game/app/DevMode.h"
#include "game/play/PlayState.h"
#include "game/app/DeveloperData.h"

// Builds goals from a type number and data words, owns them in a five-slot array, and drives their
// evaluation, reveal and saving. Creation takes two steps: the factory picks the class, then
// InitFromWords checks that class and passes the words on. Trigger goals are attached to goals
// already in the array, so the level's goals must be added before the hidden-goal readers run.
// Update evaluates the goals first and then decides which hidden ones the advisor may announce.
CGoalMgr g_GoalMgr;
bool g_bLoadGoalsFromFile = false;

namespace {

// A text within this limit also fits the int32_t length that LoadFromBuf takes.
constexpr size_t kMaxLevelFileBytes = 1 << 20;

// The paint colour of types 201..209; 0 where the type's initialisation fails.
constexpr int kPaintColors[9] = {1, 3, 4, 0, 6, 0, 5, 0, 2};

// The type number the class of a goal type answers (101-104 are upgrade goals, and so on).
int ClassTypeOf(int type) {
  if (type >= 101 && type <= 104) return 15;
  if (type >= 201 && type <= 209) return 23;
  if (type >= 301 && type <= 306) return 26;
  return type;
}

// Calls the type's Init with the words of the goal table; trigger order only changes type 26. A
// goal of another class than the type's is refused.
bool InitFromWords(CGoalBase* goal, int type, int d1, int d2, int d3, bool triggerOrder) {
  // This test makes the static_casts below valid: type 103, for instance, needs an object that
  // answers 15.
  if (!goal || goal->GetType() != ClassTypeOf(type)) return false;
  // The type number supplies the third argument and d3 is ignored: 103 with words 2 and 7 calls
  // Init(2, 7, 3).
  if (type >= 101 && type <= 104) return static_cast<CGoalStars*>(goal)->Init(d1, d2, type - 100);
  if (type >= 201 && type <= 209) {
    // Type 203 reads entry 2 and gets colour 4; type 204 reads entry 3, gets 0 and is refused.
    const int color = kPaintColors[type - 201];
    return color != 0 && static_cast<CGoalPaint*>(goal)->Init(d1, d2, color);
  }
  // Here the type number fills the middle argument, so d2 moves to the last one: 304 with words 5
  // and 80 calls Init(5, 4, 80).
  if (type >= 301 && type <= 306) return static_cast<CGoalHouseAppeal*>(goal)->Init(d1, type - 300, d2);
  switch (type) {
    case 0: return static_cast<CGoalNone*>(goal)->Init();
    case 1: case 3: case 4: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 14: case 16:
    case 18: case 19: case 20: case 21: case 22: case 29: case 31:
      return static_cast<CGoalCounter*>(goal)->Init(d1);
    case 2: case 13: return static_cast<CGoalHouse*>(goal)->Init(d1, d2);
    case 15: case 32: return static_cast<CGoalStars*>(goal)->Init(d1, d2, d3);
    case 17: return static_cast<CGoalFull*>(goal)->Init();
    case 23: return static_cast<CGoalPaint*>(goal)->Init(d1, d2, d3);
    case 24: case 33: case 34: return static_cast<CGoalKindModel*>(goal)->Init(d1, d2);
    case 25: return static_cast<CGoalNonNegAppeal*>(goal)->Init();
    case 26:
      // Trigger words 5, 80, 3 and level words 5, 3, 80 both end up as Init(5, 3, 80).
      return triggerOrder ? static_cast<CGoalHouseAppeal*>(goal)->Init(d1, d3, d2)
                          : static_cast<CGoalHouseAppeal*>(goal)->Init(d1, d2, d3);
    case 27: return static_cast<CGoalMinAppeal*>(goal)->Init(d1);
    case 28: return static_cast<CGoalOwnType*>(goal)->Init(d1, d2);
    case 30: return static_cast<CGoalNoRundown*>(goal)->Init();
    default: return false;
  }
}

}  // namespace

// The caller owns the result until AddGoal or SetTrigger takes it over. The ranges 101-104,
// 201-209 and 301-306 share the classes of 15, 23 and 26, and must stay in step with ClassTypeOf.
CGoalBase* CGoalMgr::CreateGoalObjectFromType(int type) {
  if (type >= 101 && type <= 104) return new CGoalUpgrade;
  if (type >= 201 && type <= 209) return new CGoalPaint;
  if (type >= 301 && type <= 306) return new CGoalHouseAppeal;
  switch (type) {
    case 0: return new CGoalNone;
    case 1: return new CGoalMoney;
    case 2: return new CGoalHouse;
    case 3: return new CGoalCount;
    case 4: return new CGoalBlueprint;
    case 6: return new CGoalBuy;
    case 7: return new CGoalSell;
    case 8: return new CGoalConstruct;
    case 9: return new CGoalRent;
    case 10: return new CGoalPrime;
    case 11: return new CGoalInspect;
    case 12: return new CGoalPermit;
    case 13: return new CGoalPremier;
    case 14: return new CGoalDonate;
    case 15: return new CGoalUpgrade;
    case 16: return new CGoalFourStar;
    case 17: return new CGoalFull;
    case 18: return new CGoalEmpty;
    case 19: return new CGoalWorkers;
    case 20: return new CGoalDemolish;
    case 21: return new CGoalRepair;
    case 22: return new CGoalAppeal;
    case 23: return new CGoalPaint;
    case 24: return new CGoalLandscape;
    case 25: return new CGoalNonNegAppeal;
    case 26: return new CGoalHouseAppeal;
    case 27: return new CGoalMinAppeal;
    case 28: return new CGoalOwnType;
    case 29: return new CGoalRestore;
    case 30: return new CGoalNoRundown;
    case 31: return new CGoalTechs;
    case 32: return new CGoalSaver;
    case 33: return new CGoalFancyShop;
    case 34: return new CGoalExtraPower;
    default: return nullptr;
  }
}

bool CGoalMgr::InitGoalObjectFromRawData(CGoalBase* goal, int type, int d1, int d2, int d3, int /*d4*/) {
  return InitFromWords(goal, type, d1, d2, d3, true);
}

bool CGoalMgr::Init() {
  Term();
  GoalMini_AddMarkerSprite();
  return true;
}

// Clear comes last because the loop needs the count and pointers; once they are reset, a second
// Term, or the destructor after it, deletes nothing.
void CGoalMgr::Term() {
  for (int i = 0; i < m_nNumGoals; ++i) delete m_pGoals[i];
  GoalMini_RemoveSprites();
  Clear();
}

// Drops the pointers without deleting them, which lets the constructor call it on members that
// hold no values yet. Anywhere else, goals still held would leak, so use Term there.
void CGoalMgr::Clear() {
  for (CGoalBase*& goal : m_pGoals) goal = nullptr;
  m_nNumGoals = 0;
  m_nCursor = 0;
}

// Takes ownership only when it answers true; after false the goal still belongs to the caller.
bool CGoalMgr::AddGoal(CGoalBase* goal) {
  if (!goal || m_nNumGoals >= kGoalMaxGoals) return false;
  m_pGoals[m_nNumGoals++] = goal;
  return true;
}

bool CGoalMgr::AddGoalFromRawData(int type, int d1, int d2, int d3, int /*d4*/) {
  if (type == 0) return true;
  std::unique_ptr<CGoalBase> goal(CreateGoalObjectFromType(type));
  // The unique_ptr lets go only after AddGoal has accepted the goal, so a refusal at any of these
  // steps frees it.
  if (!goal || !InitFromWords(goal.get(), type, d1, d2, d3, false) || !AddGoal(goal.get())) return false;
  goal.release();
  return true;
}

bool CGoalMgr::ReadHiddenGoals() {
  if (g_nPlayMode != 0) return false;
  if (g_bDevMode && g_bLoadGoalsFromFile) {
    // Cleared before the read, so the request counts once even if the file cannot be loaded.
    g_bLoadGoalsFromFile = false;
    return ReadHiddenGoals_FromFile();
  }
  char path[64];
  // Track 2, level 5 gives MAPS_TRACKS_TRACK2_LEVELS_LEVEL05.
  std::snprintf(path, sizeof path, "MAPS_TRACKS_TRACK%i_LEVELS_LEVEL%02i", g_nTrack, g_nLevel);
  CRezItm* item = g_RezMgr.GetRezFromPath(path, CRezMgr::StrToType("FIF"));
  if (!item || item->GetSize() == 0) return false;
  std::vector<char> data(item->GetSize());
  CFenInfo info;
  if (!item->Get(data.data()) || !info.LoadFromBuf(data.data(), int32_t(data.size()))) return false;
  return ReadHiddenGoals_FromFenInfo(info);
}

bool CGoalMgr::ReadHiddenGoals_FromFile() {
  // Only the developer data folder, resolved and confined by the developer-file reader.
  char name[64];
  std::snprintf(name, sizeof name, "MAPS/TRACKS/TRACK%i/LEVELS/LEVEL%02i.FIF", g_nTrack, g_nLevel);
  std::string text;
  if (!ReadDeveloperDataFile(name, text, kMaxLevelFileBytes) || text.empty()) return false;
  CFenInfo info;
  if (!info.LoadFromBuf(text.data(), int32_t(text.size()))) return false;
  return ReadHiddenGoals_FromFenInfo(info);
}

// The single results are ignored because a goal without a trigger is normal; the answer is true
// even with no goals.
bool CGoalMgr::ReadHiddenGoals_FromFenInfo(CFenInfo& info) {
  for (int i = 0; i < m_nNumGoals; ++i) ReadTriggerGoal(info, i);
  return true;
}

// Keys count from 1, so index 0 reads TriggerGoal1_Type. A missing type reads as 0 and leaves the
// goal as it was. The new trigger is fully built before the old one is deleted, so refused data
// changes nothing either.
bool CGoalMgr::ReadTriggerGoal(CFenInfo& info, int index) {
  CGoalBase* goal = GetGoalAtIndex(index);
  if (!goal) return false;
  char key[48];
  const auto read = [&](const char* suffix) {
    std::snprintf(key, sizeof key, "TriggerGoal%i_%s", index + 1, suffix);
    return info.GetValInt("Triggers", nullptr, nullptr, key, 0);
  };
  const int type = read("Type");
  if (type < 1) return false;
  const int d1 = read("Data1"), d2 = read("Data2"), d3 = read("Data3"), d4 = read("Data4");
  const int timer = read("RevealTimer");
  std::unique_ptr<CGoalBase> trigger(CreateGoalObjectFromType(type));
  if (!trigger || !InitGoalObjectFromRawData(trigger.get(), type, d1, d2, d3, d4)) return false;
  goal->DeleteTrigger();
  goal->SetTrigger(trigger.release());
  goal->SetHidden();
  // The test also keeps a negative number from becoming a huge DWORD.
  if (timer > 0) {
    goal->SetRevealTimer(DWORD(timer));
    goal->SetRevealTime(DWORD(timer));
  }
  return true;
}

bool CGoalMgr::Update() {
  if (g_bLevelDone || g_nPlaySubState != 2) return true;
  int changed = 0;
  // All goals are evaluated before the reveal loop, so its questions see this update's results for
  // later goals too.
  for (int i = 0; i < m_nNumGoals; ++i)
    if (m_pGoals[i]->Update(true)) ++changed;
  if (changed) {
    UpdateMiniGoalSpriteText();
    if (g_Bar.GetCurMenuType() == 1) g_Bar.OnDataChange();
  }
  for (int j = 0; j < m_nNumGoals; ++j) {
    CGoalBase* goal = m_pGoals[j];
    // Either the goal's own trigger or the completion of all visible goals is enough. When every
    // goal is hidden, the second condition holds at once.
    if (!goal->IsHidden() || !(goal->IsTriggerMet() || AreAllVisibleGoalsMet())) continue;
    // The timer only runs while the advisor is silent.
    if (!g_Person.IsTalking()) goal->UpdateRevealTimer();
    if (!goal->IsRevealTimerAtZero()) continue;
    char topic[32];
    std::snprintf(topic, sizeof topic, "NewGoal%i", j + 1);
    // If the advisor does not start, the goal stays hidden and is tried again on a later update.
    if (g_Person.StartTalking(topic, 1000, false)) {
      goal->Reveal();
      Sounds_GoalRevealed();
      g_TopBar.SetDirty();
    }
  }
  return true;
}

// Hidden goals count here, and a level without goals is not complete.
bool CGoalMgr::AreAllGoalsMet() const { return m_nNumGoals >= 1 && GetNumGoalsMet() == m_nNumGoals; }

bool CGoalMgr::AreAllVisibleGoalsMet() const {
  if (m_nNumGoals < 1) return false;
  for (int i = 0; i < m_nNumGoals; ++i)
    if (!m_pGoals[i]->IsHidden() && !m_pGoals[i]->IsMet()) return false;
  return true;
}

// Type 9 is passed over, so a level with nothing but type 9 goals answers true.
bool CGoalMgr::AreAllGoalsMetExceptRent() const {
  if (m_nNumGoals < 1) return false;
  for (int i = 0; i < m_nNumGoals; ++i)
    if (m_pGoals[i]->GetType() != 9 && !m_pGoals[i]->IsMet()) return false;
  return true;
}

int CGoalMgr::GetNumGoalsMet() const {
  int n = 0;
  for (int i = 0; i < m_nNumGoals; ++i) n += m_pGoals[i]->IsMet() ? 1 : 0;
  return n;
}

int CGoalMgr::GetNumVisibleGoals() const {
  int n = 0;
  for (int i = 0; i < m_nNumGoals; ++i) n += m_pGoals[i]->IsHidden() ? 0 : 1;
  return n;
}

bool CGoalMgr::ExistGoal(int type) const {
  for (int i = 0; i < m_nNumGoals; ++i)
    if (m_pGoals[i]->GetType() == type) return true;
  return false;
}

int CGoalMgr::GetGoalIndex(const CGoalBase* goal) const {
  for (int i = 0; goal && i < m_nNumGoals; ++i)
    if (m_pGoals[i] == goal) return i;
  return -1;
}

// The bound is the capacity, not the count; unused slots answer null because Clear empties them.
CGoalBase* CGoalMgr::GetGoalAtIndex(int index) const {
  return index >= 0 && index < kGoalMaxGoals ? m_pGoals[index] : nullptr;
}

CGoalBase* CGoalMgr::GetFirstGoal() {
  m_nCursor = 0;
  return m_nNumGoals > 0 ? m_pGoals[0] : nullptr;
}

// Stops on the last goal: with three goals the cursor goes 0, 1, 2 and then stays at 2 while null
// is returned. The cursor is shared, so a walk started inside another one disturbs it.
CGoalBase* CGoalMgr::GetNextGoal() {
  if (m_nCursor + 1 >= m_nNumGoals) return nullptr;
  return m_pGoals[++m_nCursor];
}

bool CGoalMgr::ChangeGoal(int index, int type) {
  if (index < 0 || index >= kGoalMaxGoals || index > m_nNumGoals) return false;
  if (type == 0) {
    delete m_pGoals[index];
    m_pGoals[index] = nullptr;
    if (m_nNumGoals > 0) --m_nNumGoals;
    return true;
  }
  const int count = m_nNumGoals;
  CGoalBase* old = m_pGoals[index];
  // Lowering the count makes AddGoal write into this slot: for index 1 of 3 it becomes 1, slot 1
  // is filled, and the count is put back to 3. The old goal is kept aside so that a refused type
  // can restore it.
  m_nNumGoals = index;
  m_pGoals[index] = nullptr;
  const bool built = AddGoalFromRawData(type, 0, 0, 0, 0);
  m_nNumGoals = count;
  if (!built) {
    m_pGoals[index] = old;
    return false;
  }
  if (old) {
    // The trigger moves to the replacement and is detached from the old goal before the delete, so
    // that the two never share it afterwards.
    m_pGoals[index]->SetTrigger(old->GetTriggerGoal());
    old->SetTrigger(nullptr);
    delete old;
  } else {
    // Reached when the slot was empty, as when index equals the count and the goal is appended.
    ++m_nNumGoals;
  }
  return true;
}

// Builds the new trigger before deleting the present one, so a refused type leaves the goal and
// its visibility alone.
bool CGoalMgr::ChangeTriggerGoal(int index, int type) {
  CGoalBase* goal = GetGoalAtIndex(index);
  if (!goal) return false;
  std::unique_ptr<CGoalBase> trigger(CreateGoalObjectFromType(type));
  if (!trigger || !InitGoalObjectFromRawData(trigger.get(), type, 0, 0, 0, 0)) return false;
  goal->DeleteTrigger();
  goal->SetTrigger(trigger.release());
  goal->SetHidden();
  return true;
}

bool CGoalMgr::RemoveGoalAtIndex(int index) {
  CGoalBase* goal = GetGoalAtIndex(index);
  if (!goal || index >= m_nNumGoals) return false;
  delete goal;
  for (int i = index; i + 1 < m_nNumGoals; ++i) m_pGoals[i] = m_pGoals[i + 1];
  m_pGoals[--m_nNumGoals] = nullptr;
  // With three goals and the cursor at 2, a removal leaves two goals and moves the cursor to 1.
  if (m_nCursor >= m_nNumGoals) m_nCursor = m_nNumGoals > 0 ? m_nNumGoals - 1 : 0;
  return true;
}

BYTE* CGoalMgr::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nNumGoals);
  w.Int(m_nCursor);
  w.Int(0);
  w.Int(0);
  BYTE* pos = w.Pos();
  for (int i = 0; pos && i < m_nNumGoals; ++i) {
    CFenBlockWriter t(pos, end);
    // The class's type is stored, not the number the goal was created with: 103 is saved as 15,
    // for which the factory makes the same class.
    if (!t.Int(m_pGoals[i]->GetType())) return nullptr;
    pos = m_pGoals[i]->Save(t.Pos(), end);
  }
  return pos;
}

// Goals are collected in unique_ptrs and Term runs only after the last one has loaded, so bad data
// frees the partial set and leaves the manager unchanged.
const BYTE* CGoalMgr::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  int count = 0, cursor = 0;
  r.IntIn(count, 0, kGoalMaxGoals);
  // Three goals allow a cursor of 0 to 2; no goals allow only 0.
  r.IntIn(cursor, 0, count > 0 ? count - 1 : 0);
  r.Skip(8);
  if (!r.Ok()) return nullptr;
  std::vector<std::unique_ptr<CGoalBase>> goals;
  const BYTE* pos = r.Pos();
  for (int i = 0; i < count; ++i) {
    CFenBlockReader t(pos, end);
    int type = 0;
    if (!t.Int(type)) return nullptr;
    std::unique_ptr<CGoalBase> goal(CreateGoalObjectFromType(type));
    if (!goal) return nullptr;
    pos = goal->Load(t.Pos(), end);
    if (!pos) return nullptr;
    goals.push_back(std::move(goal));
  }
  Term();
  for (auto& goal : goals) m_pGoals[m_nNumGoals++] = goal.release();
  m_nCursor = cursor;
  // Term has removed the marker sprite, so it must be added again before GoalMini_KickMarker can
  // find it.
  GoalMini_AddMarkerSprite();
  UpdateMiniGoalSpriteText();
  GoalMini_KickMarker();
  return pos;
}
