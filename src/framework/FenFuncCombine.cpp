// The chain of motion curves.
#include "framework/FenFuncCombine.h"

#include <algorithm>

CFenFuncCombine::~CFenFuncCombine() {
  if (m_bInit) Term();
}

bool CFenFuncCombine::Init(int capacity, bool ownsFuncs) {
  if (capacity < 1) return false;
  if (m_bInit) Term();
  m_nCapacity = capacity;
  m_bOwnsFuncs = ownsFuncs;
  m_bInit = true;
  return true;
}

bool CFenFuncCombine::AddFunc(CFenFuncBaseTXY* func) {
  if (!func || static_cast<int>(m_funcs.size()) >= m_nCapacity) return false;
  // The chain inside itself would recurse without end; an owned curve twice would be freed twice.
  if (func == this || std::find(m_funcs.begin(), m_funcs.end(), func) != m_funcs.end()) return false;
  m_funcs.push_back(func);
  return true;
}

void CFenFuncCombine::Term() {
  if (m_bOwnsFuncs)
    for (CFenFuncBaseTXY* f : m_funcs) delete f;
  m_funcs.clear();
  m_nCapacity = 0;
  m_bOwnsFuncs = false;
  m_bInit = false;
}

bool CFenFuncCombine::GetPos(double t, double& x, double& y) {
  for (CFenFuncBaseTXY* f : m_funcs) f->GetPos(t, x, y);
  return true;
}
