// What the hint rule sets share: a rule row, the advisor's state read once per set, and the
// town queries the rules are written in.
#pragma once

#include <cstddef>

#include "base/fen/GameGlobals.h"
#include "game/play/Person.h"
#include "game/talk/TipMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"

namespace tips {

// The advisor as a rule set sees it when it starts.
struct SFrame {
  bool talking;
  int silentTime;
  bool Silent(int ms) const { return !talking && silentTime > ms; }
};

inline SFrame ReadAdvisor() { return SFrame{g_Person.IsTalking(), g_Person.GetSilentTime()}; }

enum ECounter { kGameTip, kLevelTip, kUserTip };

inline int Get(const CTipMgr& t, ECounter kind, int i) {
  return kind == kGameTip ? t.GetGameTip(i) : kind == kLevelTip ? t.GetLevelTip(i) : t.GetUserTip(i);
}
inline void Inc(CTipMgr& t, ECounter kind, int i) {
  if (kind == kGameTip) t.IncGameTip(i);
  else if (kind == kLevelTip) t.IncLevelTip(i);
  else t.IncUserTip(i);
}

// One hint: when the test holds, the speaker starts the topic; only a talk that started counts
// the rule and runs its follow-up. A row without a topic speaks nothing and always counts.
struct SRule {
  ECounter kind;
  int counter;
  bool (*test)(CTipMgr& tips, const SFrame& frame);
  const char* topic;
  DWORD delayMs;
  bool hold;
  bool worker;
  void (*then)(CTipMgr& tips);
  // Names the topic when it depends on the town (null: the topic as it stands).
  void (*name)(const CTipMgr& tips, char* out, size_t room) = nullptr;
};

// Tries the rows in order; true at the first that acts.
bool RunRules(CTipMgr& tips, const SRule* rules, size_t count, const SFrame& frame);

// Plots of that state owned by the player whose building is a house.
inline int PlayerHouses(int state) { return g_MapMgr.GetNumPlotsEx(state, 1, 1); }

inline const CMapPlot* Selected() { return g_MapMgr.GetSelectedPlot(); }

}  // namespace tips
