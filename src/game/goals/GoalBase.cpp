// The goal base: evaluation, reveal timer, labels through the checked formatter and the record.
#include "game/goals/GoalBase.h"

#include <cstdio>
#include <strings.h>

#include <cstring>
#include <memory>

#include "base/fen/FenBlock.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/GameGlobals.h"
#include "game/goals/GoalMgr.h"
#include "game/bar/BarSounds.h"
#include "game/goals/GoalReach.h"
#include "game/town/House.h"
#include "game/town/HouseData.h"
#include "game/town/LevelMgr.h"

namespace {

// Room of a localised text before it is used (texts hold at most 254 characters).
constexpr size_t kTextRoom = 256;
// Room a formatted label is built in before it is cut to the label buffer.
constexpr size_t kBuildRoom = 512;

}  // namespace

void GoalText_Copy(char* dst, size_t room, const char* src) {
  // Without room for even the terminator nothing is written. A null src is treated as the empty
  // text.
  if (!dst || room == 0) return;
  size_t n = src ? std::strlen(src) : 0;
  if (n >= room) {
    n = room - 1;
    // Back off over continuation bytes, then drop the lead byte whose sequence was cut.
    size_t start = n;
    while (start > 0 && (BYTE(src[start]) & 0xC0) == 0x80) --start;
    // If src[n] starts a character, the cut already falls on a boundary and n stays. With room 4
    // and "ab" followed by a two-byte character, n is 3 and src[3] is a continuation byte, so
    // start moves to 2 and only "ab" is kept.
    if (start < n || (BYTE(src[n]) & 0xC0) == 0x80) n = start;
  }
  if (n) std::memcpy(dst, src, n);
  // n is at most room - 1 here, so the terminator always fits.
  dst[n] = 0;
}

void GoalLabel_Copy(char* label, const char* text) { GoalText_Copy(label, kGoalLabelSize, text); }

void GoalLabel_Append(char* label, const char* text) {
  if (!label) return;
  const size_t used = std::strlen(label);
  // A label already holding 127 bytes is full. With 125 used, the copy gets a room of 3: two bytes
  // of text and the terminator.
  if (used + 1 >= size_t(kGoalLabelSize)) return;
  GoalText_Copy(label + used, kGoalLabelSize - used, text);
}

void GoalLabel_LowerAscii(char* text) {
  // Compares plain ranges instead of using tolower, so the result does not depend on the locale.
  for (; text && *text; ++text)
    if (*text >= 'A' && *text <= 'Z') *text = char(*text - 'A' + 'a');
}

// Frees only the trigger, whose own destructor frees the next one down the chain. Clear would be
// of no use here, since the derived GetWords can no longer be reached from a base destructor.
CGoalBase::~CGoalBase() { DeleteTrigger(); }

void CGoalBase::Term() {
  // Must come before Clear, which only nulls the pointer and would leak the trigger.
  DeleteTrigger();
  Clear();
}

void CGoalBase::Clear() {
  m_bMet = m_bHidden = false;
  m_pTrigger = nullptr;
  m_dwRevealTimer = m_dwRevealTime = 0;
  int* words[3] = {};
  const int n = GetWords(words);
  // Zeroes the type's own data words as well, so a derived Init has to store its values after
  // Term.
  for (int i = 0; i < n; ++i) *words[i] = 0;
}

void CGoalBase::DeleteTrigger() {
  delete m_pTrigger;
  m_pTrigger = nullptr;
}

// Stops at 0 because the subtraction is unsigned: 10 ms left and a frame of 16 ms would otherwise
// wrap to a huge delay.
void CGoalBase::UpdateRevealTimer() { m_dwRevealTimer = m_dwRevealTimer > g_dwDeltaTime ? m_dwRevealTimer - g_dwDeltaTime : 0; }

int CGoalBase::GetGoalIndex() const { return g_GoalMgr.GetGoalIndex(this); }

bool CGoalBase::Update(bool playSounds) {
  const bool met = CheckIfMet();
  const bool changed = met != m_bMet;
  m_bMet = met;
  // A goal can become unmet again, hence the second sound. Hidden goals change silently so that
  // they do not give themselves away.
  if (changed && playSounds && !m_bHidden) {
    if (met)
      BarSounds_GoalCheck();
    else
      BarSounds_GoalUncheck();
  }
  // A trigger met once stays met: the goal it reveals must not hide again.
  if (m_pTrigger && !m_pTrigger->IsMet()) m_pTrigger->Update(false);
  // Reports this goal's flag only; a change in the trigger is not included.
  return changed;
}

void CGoalBase::GetRawDataValues(int& d1, int& d2, int& d3, int& /*d4*/) {
  int* words[3] = {};
  const int n = GetWords(words);
  int* outs[3] = {&d1, &d2, &d3};
  // Outputs beyond the type's word count keep the caller's values, and the fourth is never
  // written.
  for (int i = 0; i < n; ++i) *outs[i] = *words[i];
}


bool CGoalBase::GetCustomLabelString(char* out, int count) {
  if (!out || g_nPlayMode != 0) return false;
  const int index = GetGoalIndex();
  if (index < 0) return false;
  char key[48];
  // Key numbers start at 1, so the first goal of level 12 looks up "FIS_GOAL_1_LEVEL_12".
  std::snprintf(key, sizeof key, "FIS_GOAL_%i_LEVEL_%i", index + 1, g_LevelMgr.GetLevel());
  char text[kTextRoom];
  fifstrcpy(text, key);
  const CFenFormatArg arg(count);
  // The text comes from data, so its placeholders are checked against the single integer before it
  // is formatted. An empty or unfitting text sends BuildLabel on to the ordinary one.
  if (!text[0] || !FenFormatFits(text, &arg, 1)) return false;
  char built[kBuildRoom];
  FenFormatChecked(built, sizeof built, text, &arg, 1);
  GoalLabel_Copy(out, built);
  return true;
}

void CGoalBase::AppendCountText(char* label, const char* key, int count) {
  char part[kBuildRoom];
  fifsprintf(part, key, "", count);
  char cut[61];
  // Cut on its own to 60 bytes, then once more by the append if the label has less room left.
  GoalText_Copy(cut, sizeof cut, part);
  GoalLabel_Append(label, " ");
  GoalLabel_Append(label, cut);
}

bool CGoalBase::AddNeededStringIfNeeded(char* label, int target, int remaining) {
  // With a target of 5, a remainder of 2 is appended; 5 means nothing is done yet and 0 that
  // nothing is missing, so neither is shown.
  if (!label || target == 1 || remaining <= 0 || remaining == target) return false;
  AppendCountText(label, "FIS_GOAL_BASE_1", remaining);
  return true;
}

bool CGoalBase::BuildLabel(char* out, bool allowCustom, int customCount, const char* key, const char* defaultText,
                           const CFenFormatArg* natural, int numArgs, const SGoalOrder* orders, int numOrders,
                           int target, int remaining, const char* orderKey) {
  if (!out) return false;
  char custom[kGoalLabelSize];
  // Built in a separate buffer, so out is written only once a text has been chosen.
  if (allowCustom && GetCustomLabelString(custom, customCount)) {
    GoalLabel_Copy(out, custom);
  } else {
    // The order the language asks for; one the table does not know takes the first row.
    const SGoalOrder* order = numOrders > 0 ? &orders[0] : nullptr;
    if (numOrders > 0) {
      // The attribute is read from orderKey when given, else from the label's key. Without one,
      // the first row's name is the default, so the loop settles on the natural order.
      const char* wanted = GetFenInfoStringByID("string", orderKey ? orderKey : key, "order", orders[0].name);
      for (int i = 0; wanted && i < numOrders; ++i)
        if (strcasecmp(wanted, orders[i].name) == 0) order = &orders[i];
    }
    CFenFormatArg ordered[3] = {0, 0, 0};
    // take holds source positions: {1, 0, 2} puts the second natural argument first. Without an
    // order table the arguments pass straight through.
    for (int i = 0; i < numArgs && i < 3; ++i) ordered[i] = natural[order ? order->take[i] : i];
    char text[kTextRoom];
    const bool present = GetFenInfoStringByID("string", key, "val", nullptr) != nullptr;
    fifstrcpy(text, key);
    char built[kBuildRoom] = "";
    // The default text is written for the natural order, so it gets the arguments unpermuted. If
    // neither text fits, built stays empty and the label is blank, yet the method still returns
    // true.
    if (present && FenFormatFits(text, ordered, size_t(numArgs)))
      FenFormatChecked(built, sizeof built, text, ordered, size_t(numArgs));
    else if (defaultText && FenFormatFits(defaultText, natural, size_t(numArgs)))
      FenFormatChecked(built, sizeof built, defaultText, natural, size_t(numArgs));
    GoalLabel_Copy(out, built);
  }
  // Runs after both branches, so a custom label gets the remaining count too.
  if (target > 0) AddNeededStringIfNeeded(out, target, remaining);
  return true;
}

BYTE* CGoalBase::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Bool(m_bMet);
  w.Bool(m_bHidden);
  w.Dword(m_dwRevealTimer);
  w.Dword(m_dwRevealTime);
  w.Bool(m_pTrigger != nullptr);
  if (!w.Ok()) return nullptr;
  BYTE* pos = w.Pos();
  if (m_pTrigger) {
    CFenBlockWriter t(pos, end);
    // The type goes ahead of the nested record because the loader must create the right object
    // before that object can read its own part.
    if (!t.Int(m_pTrigger->GetType())) return nullptr;
    pos = m_pTrigger->Save(t.Pos(), end);
    if (!pos) return nullptr;
  }
  int* words[3] = {};
  // GetWords hands out writable pointers and so is not const; the words are only read here.
  const int n = const_cast<CGoalBase*>(this)->GetWords(words);
  CFenBlockWriter tail(pos, end);
  for (int i = 0; i < n; ++i) tail.Int(*words[i]);
  return tail.Pos();
}

const BYTE* CGoalBase::LoadNested(const BYTE* in, const BYTE* end, int depth) {
  // The outermost goal is depth 1, so a limit of 4 allows a goal and three triggers below it.
  if (depth > kGoalMaxNesting) return nullptr;
  CFenBlockReader r(in, end);
  bool met = false, hidden = false, hasTrigger = false;
  DWORD timer = 0, time = 0;
  r.Bool(met);
  r.Bool(hidden);
  r.Dword(timer);
  r.Dword(time);
  r.Bool(hasTrigger);
  if (!r.Ok()) return nullptr;
  const BYTE* pos = r.Pos();
  // Owns the new trigger until the record is accepted, so every early return below frees it.
  std::unique_ptr<CGoalBase> trigger;
  if (hasTrigger) {
    CFenBlockReader t(pos, end);
    int type = 0;
    if (!t.Int(type)) return nullptr;
    trigger.reset(CGoalMgr::CreateGoalObjectFromType(type));
    if (!trigger) return nullptr;
    pos = trigger->LoadNested(t.Pos(), end, depth + 1);
    if (!pos) return nullptr;
  }
  int* words[3] = {};
  const int n = GetWords(words);
  int values[3] = {};
  CFenBlockReader tail(pos, end);
  // Read into a local array in the order Save wrote them; writing to the goal directly would leave
  // it half changed when the record is cut short.
  for (int i = 0; i < n; ++i) tail.Int(values[i]);
  if (!tail.Ok()) return nullptr;
  // Everything has been read by now and nothing below can refuse, so the old state may be
  // replaced.
  DeleteTrigger();
  m_bMet = met;
  m_bHidden = hidden;
  m_dwRevealTimer = timer;
  m_dwRevealTime = time;
  // Ownership passes to the raw pointer, which DeleteTrigger frees later.
  m_pTrigger = trigger.release();
  for (int i = 0; i < n; ++i) *words[i] = values[i];
  return tail.Pos();
}

const char* CGoalBase::GetHouseModelName(int model, bool plural, bool allowGeneric, int type) {
  static char s_generic[61];
  if (!CHouse::IsValidModel(model)) return "";
  if (model != 0) {
    const char* name = plural ? HD_GetPluralNameForModel(model) : HD_GetNameForModel(model);
    return name ? name : "";
  }
  if (!allowGeneric) return "";
  // Types other than 3 and 5 all share the house words.
  const char* key = type == 3 ? (plural ? "FIS_SHOPS" : "FIS_SHOP")
                    : type == 5 ? (plural ? "FIS_POWERS" : "FIS_POWER")
                                : (plural ? "FIS_HOUSES" : "FIS_HOUSE");
  FenInfoLoadString(key, s_generic, sizeof s_generic, "");
  // Points to a static buffer that the next generic lookup overwrites, so copy the text before
  // asking for another one.
  return s_generic;
}

const char* CGoalBase::GetHouseTypeName(int type, bool plural) {
  static char s_name[61];
  static const char* const kKeys[6][2] = {
      {"FIS_TYPE_NAME_LOT", "FIS_TYPE_NAME_LOT_PLURAL"},     {"FIS_TYPE_NAME_HOUSE", "FIS_TYPE_NAME_HOUSE_PLURAL"},
      {"FIS_TYPE_NAME_BUILDING", "FIS_TYPE_NAME_BUILDING_PLURAL"}, {"FIS_TYPE_NAME_SHOP", "FIS_TYPE_NAME_SHOP_PLURAL"},
      {"FIS_TYPE_NAME_PARK", "FIS_TYPE_NAME_PARK_PLURAL"},   {"FIS_TYPE_NAME_POWER", "FIS_TYPE_NAME_POWER_PLURAL"}};
  if (!CHouse::IsValidType(type)) return "";
  // The type check above keeps the row index within 0..5. The result shares one static buffer
  // between calls, so two names cannot be held at once.
  FenInfoLoadString(kKeys[type][plural ? 1 : 0], s_name, sizeof s_name, "");
  return s_name;
}

bool CGoalNone::FormatLabelString(char* out) {
  if (!out) return false;
  // Fixed text with no lookup; the mini label shows it as well, through the base's default.
  GoalLabel_Copy(out, "None");
  return true;
}
