// CGoalBase, the base of every level goal: met and hidden state, an owned trigger goal with its
// reveal timer, the per-frame evaluation with its sounds, the label helpers every goal type builds
// its texts with, and the goal's part of the in-level snapshot. CGoalNone is the empty goal.
#pragma once

#include <cstddef>

#include "base/fen/FenInfoFormat.h"
#include "base/platform/WinTypes.h"

// Room of every goal label, terminator included.
inline constexpr int kGoalLabelSize = 128;
// Trigger goals nest at most this deep in a snapshot (a goal, its trigger, that trigger's ...).
inline constexpr int kGoalMaxNesting = 4;

// The editor's dialog; the goal editor fills it.
struct OpaqueWindowPtr;
// One data line of a goal type in the editor's panel.
struct SEditLine;

// Copies src into dst (room bytes), cut to room - 1 bytes without splitting a UTF-8 character.
void GoalText_Copy(char* dst, size_t room, const char* src);
// Copies text into a label buffer of kGoalLabelSize bytes, cut to at most 127 bytes on a UTF-8
// character boundary. Null text gives the empty label.
void GoalLabel_Copy(char* label, const char* text);
// Appends text to a label buffer the same way.
void GoalLabel_Append(char* label, const char* text);
// Lowers A-Z only, leaving every other byte (and so every multibyte character) as it is.
void GoalLabel_LowerAscii(char* text);

// The argument orders a localised label may ask for through its "order" attribute: each row lists
// the names joined by "_" and, for each place, which natural argument goes there.
struct SGoalOrder {
  const char* name;
  int take[3];
};

class CGoalBase {
 public:
  CGoalBase() = default;
  CGoalBase(const CGoalBase&) = delete;
  CGoalBase& operator=(const CGoalBase&) = delete;
  // Virtual, since the goal types add fields; destroying a goal destroys its trigger goal.
  virtual ~CGoalBase();

  virtual void Term();
  virtual void Clear();
  virtual int GetType() const = 0;
  virtual bool IsMet() const { return m_bMet; }
  virtual bool FormatLabelString(char* out) = 0;
  virtual bool FormatMiniLabelString(char* out) { return FormatLabelString(out); }
  // The level's own label of this goal ("FIS_GOAL_<goal>_LEVEL_<level>") formatted with the one
  // integer count; true when there is such a text and it fits. Career mode, listed goals only.
  virtual bool GetCustomLabelString(char* out, int count);
  // Appends " " and the text of key, formatted on its own with the one integer count (at most 60
  // characters); a text that does not take one integer appends nothing but the blank.
  static void AppendCountText(char* label, const char* key, int count);
  // Appends " " and "FIS_GOAL_BASE_1" formatted with the remaining count, unless the target is 1,
  // the remaining count is 0 or less, or it equals the target. True when something was appended.
  virtual bool AddNeededStringIfNeeded(char* label, int target, int remaining);
  // Evaluates the goal; true when the met flag changed.
  virtual bool Update(bool playSounds);
  // The goal's data words as level data (Data1..Data3); words the type lacks stay untouched.
  virtual void GetRawDataValues(int& d1, int& d2, int& d3, int& d4);
  // The record: the common part, the trigger goal nested, then the type's words.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Refuses truncation, a trigger type the factory does not build and nesting deeper than
  // kGoalMaxNesting; a refused record leaves the goal as it was.
  const BYTE* Load(const BYTE* in, const BYTE* end) { return LoadNested(in, end, 1); }
  virtual bool FillDialog(OpaqueWindowPtr* dialog, int goal, bool trigger);
  virtual bool ReadDialog(OpaqueWindowPtr* dialog, int goal, bool trigger);
  virtual bool CheckIfMet() = 0;

  bool IsHidden() const { return m_bHidden; }
  void SetHidden() { m_bHidden = true; }
  void Reveal() { m_bHidden = false; }
  void SetTrigger(CGoalBase* trigger) { m_pTrigger = trigger; }
  bool ExistTrigger() const { return m_pTrigger != nullptr; }
  CGoalBase* GetTriggerGoal() const { return m_pTrigger; }
  int GetTriggerType() const { return m_pTrigger ? m_pTrigger->GetType() : 0; }
  bool IsTriggerMet() const { return m_pTrigger && m_pTrigger->IsMet(); }
  void DeleteTrigger();
  void SetRevealTimer(DWORD ms) { m_dwRevealTimer = ms; }
  void SetRevealTime(DWORD ms) { m_dwRevealTime = ms; }
  DWORD GetRevealTimer() const { return m_dwRevealTimer; }
  DWORD GetTriggerDelay() const { return m_dwRevealTime; }
  void UpdateRevealTimer();
  bool IsRevealTimerAtZero() const { return m_dwRevealTimer == 0; }
  int GetGoalIndex() const;

  // A model's display name (model 0: the generic word of the building type when allowed), or "".
  static const char* GetHouseModelName(int model, bool plural, bool allowGeneric, int type);
  // A building type's name, or "" for a type outside 0..5.
  static const char* GetHouseTypeName(int type, bool plural);

 protected:
  // The type's data words in declared order; the base saves, loads, clears and reports them.
  virtual int GetWords(int* words[3]) { (void)words; return 0; }

  // The label recipe every type follows: a custom label (full labels only; customCount its one
  // integer), else the localised text of key with the arguments in the order its "order" attribute
  // names from orders (the first row is the natural order); when that text does not fit, the
  // default text with the natural order. Then the remaining count when target is above 0.
  bool BuildLabel(char* out, bool allowCustom, int customCount, const char* key, const char* defaultText,
                  const CFenFormatArg* natural, int numArgs, const SGoalOrder* orders, int numOrders,
                  int target = 0, int remaining = 0, const char* orderKey = nullptr);

 private:
  // Calls visit(dialog, line, its description, its data word) for each editor line the type uses;
  // false, nothing visited, for a null dialog or a goal number outside 1..5.
  template <typename Visit>
  bool ForEachEditLine(OpaqueWindowPtr* dialog, int goal, Visit visit);
  const BYTE* LoadNested(const BYTE* in, const BYTE* end, int depth);

  bool m_bMet = false;
  bool m_bHidden = false;
  CGoalBase* m_pTrigger = nullptr;
  DWORD m_dwRevealTimer = 0;
  DWORD m_dwRevealTime = 0;
};

// The empty goal (type 0): never met, labelled "None".
class CGoalNone : public CGoalBase {
 public:
  int GetType() const override { return 0; }
  bool CheckIfMet() override { return false; }
  bool FormatLabelString(char* out) override;
  bool Init() { Term(); return true; }
};
