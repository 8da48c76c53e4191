// A chain of motion curves: each one transforms the position the one before it gave.
#pragma once

#include "framework/FenFuncBaseTXY.h"

#include <vector>

class CFenFuncCombine : public CFenFuncBaseTXYDouble {
 public:
  CFenFuncCombine() = default;
  ~CFenFuncCombine() override;
  CFenFuncCombine(const CFenFuncCombine&) = delete;
  CFenFuncCombine& operator=(const CFenFuncCombine&) = delete;

  using CFenFuncBaseTXYDouble::GetPos;

  // Room for capacity curves; with ownsFuncs the chain deletes them at Term. Initialising
  // again terminates the earlier chain first.
  bool Init(int capacity, bool ownsFuncs);
  // False for null, a full (or uninitialised) chain, the chain itself or a curve already in it.
  bool AddFunc(CFenFuncBaseTXY* func);
  void Term();

  // Runs every curve in order on the same time; always true, even with no curves.
  bool GetPos(double t, double& x, double& y) override;

 private:
  bool m_bInit = false;
  bool m_bOwnsFuncs = false;
  int m_nCapacity = 0;
  std::vector<CFenFuncBaseTXY*> m_funcs;
};
