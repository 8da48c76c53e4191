// The counter goals: the nineteen goal types that compare one number the town has reached (money,
// rent, activities of the level, things owned, workers, technicians, appeal, a blueprint) with one
// target from the level data. They share CGoalCounter, which holds the one data word.
#pragma once

#include "game/goals/GoalBase.h"

// What tells one counter type from another.
struct SCounterGoalDesc {
  int type;
  const char* name;      // the goal-type name in the label keys: "FIS_GOAL_<name>_<n>"
  int zeroBecomes;       // Init turns a word of 0 into this
  bool rejectNegative;   // Init refuses a negative word
  bool isModel;          // the word is a model: Init refuses one outside 0..48
  int (*quantity)();     // what the met test compares
  int (*labelQuantity)();  // what the remaining count subtracts (the empty-plot goal differs)
};

class CGoalCounter : public CGoalBase {
 public:
  int GetType() const override { return m_Desc.type; }
  // Every comparison includes equality; a negative appeal target is met at or below it.
  bool CheckIfMet() override;
  // The recipe: singular keys "_1"/"_3" for a target of 1, plural "_2"/"_4" otherwise; the full
  // label adds the remaining count.
  bool FormatLabelString(char* out) override;
  bool FormatMiniLabelString(char* out) override;
  // Refuses (unchanged) what the type refuses; else Term, 0 becomes the type's default.
  bool Init(int word);
  int GetTarget() const { return m_nCount; }

 protected:
  explicit CGoalCounter(const SCounterGoalDesc& desc) : m_Desc(desc) {}
  int GetWords(int* words[3]) override {
    words[0] = &m_nCount;
    return 1;
  }
  // A label of the one key whose one argument is a text (a name, a money text).
  bool NameLabel(char* out, bool full, const char* key, const char* name);
  bool MoneyLabel(char* out, bool full, const char* key);
  const SCounterGoalDesc& m_Desc;
  // The one data word: a count, an amount of money, an appeal or a model, by type.
  int m_nCount = 0;
};

#define ARDV_COUNTER_GOAL(Class)                  \
  class Class final : public CGoalCounter {       \
   public:                                        \
    Class();                                      \
    bool FormatLabelString(char* out) override;   \
    bool FormatMiniLabelString(char* out) override; \
  };
// The plain members of the family follow the recipe of CGoalCounter.
#define ARDV_PLAIN_COUNTER_GOAL(Class)      \
  class Class final : public CGoalCounter { \
   public:                                  \
    Class();                                \
  };

ARDV_COUNTER_GOAL(CGoalMoney)
ARDV_PLAIN_COUNTER_GOAL(CGoalCount)
ARDV_COUNTER_GOAL(CGoalBlueprint)
ARDV_PLAIN_COUNTER_GOAL(CGoalBuy)
ARDV_PLAIN_COUNTER_GOAL(CGoalSell)
ARDV_PLAIN_COUNTER_GOAL(CGoalConstruct)
ARDV_COUNTER_GOAL(CGoalRent)
ARDV_PLAIN_COUNTER_GOAL(CGoalPrime)
ARDV_PLAIN_COUNTER_GOAL(CGoalInspect)
ARDV_PLAIN_COUNTER_GOAL(CGoalPermit)
ARDV_PLAIN_COUNTER_GOAL(CGoalDonate)
ARDV_PLAIN_COUNTER_GOAL(CGoalFourStar)
ARDV_COUNTER_GOAL(CGoalEmpty)
ARDV_PLAIN_COUNTER_GOAL(CGoalWorkers)
ARDV_PLAIN_COUNTER_GOAL(CGoalDemolish)
ARDV_PLAIN_COUNTER_GOAL(CGoalRepair)
ARDV_COUNTER_GOAL(CGoalAppeal)
ARDV_PLAIN_COUNTER_GOAL(CGoalRestore)
ARDV_PLAIN_COUNTER_GOAL(CGoalTechs)

#undef ARDV_COUNTER_GOAL
#undef ARDV_PLAIN_COUNTER_GOAL
