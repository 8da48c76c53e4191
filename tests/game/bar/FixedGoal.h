// A goal of a fixed label, met flag and visibility, for the money menu's goal list in tests.
#pragma once

#include <string>
#include <utility>

#include "game/goals/GoalBase.h"

class FixedGoal : public CGoalBase {
 public:
  FixedGoal(std::string label, bool met, bool hidden) : m_Label(std::move(label)), m_bFixedMet(met) {
    if (hidden) SetHidden();
  }
  bool IsMet() const override { return m_bFixedMet; }
  int GetType() const override { return 1; }
  bool FormatLabelString(char* out) override {
    GoalLabel_Copy(out, m_Label.c_str());
    return true;
  }
  bool CheckIfMet() override { return m_bFixedMet; }
  bool Update(bool) override { return false; }

 private:
  std::string m_Label;
  bool m_bFixedMet;
};
