// The condition goals: a state of the whole map must hold (no empty plot, no house with negative
// appeal, every house at a minimum appeal, no run-down building); met when no plot offends, and
// the full label names how many offenders remain.
#pragma once

#include "game/goals/GoalBase.h"

// What tells one condition type from another.
struct SConditionGoalDesc {
  int type;
  const char* firstKey;
  const char* offenderKey;
  const char* miniKey;
};

class CGoalCondition : public CGoalBase {
 public:
  int GetType() const override { return m_Desc.type; }
  bool CheckIfMet() override { return Offenders() == 0 && Extra(); }
  bool FormatLabelString(char* out) override;
  bool FormatMiniLabelString(char* out) override;

 protected:
  explicit CGoalCondition(const SConditionGoalDesc& desc) : m_Desc(desc) {}
  virtual int Offenders() const = 0;
  // A further condition besides no offender (the full-map goal: no demolition under way).
  virtual bool Extra() const { return true; }
  // The one integer the texts take: the minimum appeal, or none.
  virtual int NumArgs() const { return 0; }
  virtual int Arg() const { return 0; }
  const SConditionGoalDesc& m_Desc;
};

class CGoalFull final : public CGoalCondition {
 public:
  CGoalFull();
  bool Init() { Term(); return true; }
 protected:
  int Offenders() const override;
  bool Extra() const override;
};

class CGoalNonNegAppeal final : public CGoalCondition {
 public:
  CGoalNonNegAppeal();
  bool Init() { Term(); return true; }
 protected:
  int Offenders() const override;
};

class CGoalNoRundown final : public CGoalCondition {
 public:
  CGoalNoRundown();
  bool Init() { Term(); return true; }
 protected:
  int Offenders() const override;
};

class CGoalMinAppeal final : public CGoalCondition {
 public:
  CGoalMinAppeal();
  // Never refuses; 0 becomes 5, a negative minimum stays.
  bool Init(int appeal);
  int GetAppeal() const { return m_nAppeal; }
 protected:
  int GetWords(int* words[3]) override {
    words[0] = &m_nAppeal;
    return 1;
  }
  int Offenders() const override;
  int NumArgs() const override { return 1; }
  int Arg() const override { return m_nAppeal; }
 private:
  int m_nAppeal = 0;
};
