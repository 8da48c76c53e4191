// CGoalMgr (g_GoalMgr): the goals of the level being played, at most five in level order. The goal
// factory and name table, the level and trigger readers, the per-frame evaluation with the
// advisor's reveal of hidden goals, the questions the play screen asks, the in-level snapshot
// record, the developer editor's operations and the top bar's goal summary text.
#pragma once

#include "base/platform/WinTypes.h"

class CFenInfo;
class CGoalBase;

inline constexpr int kGoalMaxGoals = 5;
// Room of a summary line, terminator included.
inline constexpr int kGoalSummarySize = 256;

// Where the summary put its check-box markers: byte offsets of the "#" characters it inserted, so
// a "#" inside a label is drawn as a glyph.
struct SGoalMarkers {
  int pos[kGoalMaxGoals] = {};
  int count = 0;
};

class CGoalMgr {
 public:
  CGoalMgr() { Clear(); }
  ~CGoalMgr() { Term(); }
  CGoalMgr(const CGoalMgr&) = delete;
  CGoalMgr& operator=(const CGoalMgr&) = delete;

  bool Init();
  void Term();
  void Clear();

  bool AddGoal(CGoalBase* goal);
  // The level-goal path: type and the four words of a level's "Goal%i_*" keys. Type 0 adds nothing
  // and answers true; an unknown type or words the type refuses add nothing and answer false.
  bool AddGoalFromRawData(int type, int d1, int d2, int d3, int d4);
  // The goal factory: a new, uninitialised goal of the type's class; null for an unknown type.
  static CGoalBase* CreateGoalObjectFromType(int type);
  // The raw-data path (trigger goals, mail triggers): as the level path but type 26 takes
  // (count, appeal, model) and type 0 keeps its empty goal.
  static bool InitGoalObjectFromRawData(CGoalBase* goal, int type, int d1, int d2, int d3, int d4);
  // The name table, compared without regard to case; -1 for a name it does not hold.
  static int GetGoalTypeFromString(const char* name);

  bool ReadHiddenGoals();
  bool ReadHiddenGoals_FromFile();
  bool ReadHiddenGoals_FromFenInfo(CFenInfo& info);
  bool ReadTriggerGoal(CFenInfo& info, int index);

  bool Update();
  bool AreAllGoalsMet() const;
  bool AreAllVisibleGoalsMet() const;
  bool AreAllGoalsMetExceptRent() const;
  int GetNumGoalsMet() const;
  int GetNumVisibleGoals() const;
  int GetNumGoals() const { return m_nNumGoals; }
  bool ExistGoal(int type) const;
  int GetGoalIndex(const CGoalBase* goal) const;
  CGoalBase* GetGoalAtIndex(int index) const;
  CGoalBase* GetFirstGoal();
  CGoalBase* GetNextGoal();

  bool ChangeGoal(int index, int type);
  bool ChangeTriggerGoal(int index, int type);
  bool RemoveGoalAtIndex(int index);

  // count, cursor, two reserved words, then per goal its type and record. Load refuses a count
  // outside 0..5, a cursor outside the count, an unknown type, a goal record it cannot read and
  // truncation, and then holds no goals; it expects a manager without goals.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  const BYTE* Load(const BYTE* in, const BYTE* end);

  // The summary: one line (false for a null buffer) or one/two lines (lines used, 0 on failure).
  bool FillBarGoalText(char* text, SGoalMarkers* markers = nullptr);
  int FillBarGoalText_TwoLines(char* first, char* second, SGoalMarkers* firstMarkers = nullptr,
                               SGoalMarkers* secondMarkers = nullptr);
  bool UpdateMiniGoalSpriteText();
  bool OnRestore() { UpdateMiniGoalSpriteText(); return true; }
  bool OnScreenChange() { UpdateMiniGoalSpriteText(); return true; }

 private:
  CGoalBase* m_pGoals[kGoalMaxGoals];
  int m_nNumGoals;
  int m_nCursor;
};

extern CGoalMgr g_GoalMgr;
// Developer flag: the restarted level reads its trigger goals from the loose level file.
extern bool g_bLoadGoalsFromFile;
