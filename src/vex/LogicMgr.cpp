// Registration and lookup of behaviour templates.
#include "vex/LogicMgr.h"

// Keeps one heap-made CLogic for each name in a string map and lends out pointers to it. AddLogic
// fills the map, GetLogic finds a template by name, and GetLogicName goes the other way by
// comparing function pointers. The map owns the templates, so a pointer from GetLogic dies when
// its name is registered again or Term runs.
CLogicMgr::CLogicMgr(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}

CLogicMgr::~CLogicMgr() { CLogicMgr::Term(); }

CLogic* CLogicMgr::AddLogic(LOGICFUNC function, const char* name, DWORD flags) {
  if (!name) return nullptr;
  CLogic* logic = new CLogic(m_pVex, DWORD(m_nRegistered), 0);
  // Init comes before the map is touched, so a refused function leaves an earlier template of that
  // name in place.
  if (!logic->Init(function, flags)) {
    delete logic;
    return nullptr;
  }
  CObject* old = nullptr;
  if (m_mapLogics.Lookup(name, old)) {
    delete static_cast<CLogic*>(old);
  } else {
    // A replaced name is not counted again, which keeps m_nRegistered equal to the number of names
    // in the map.
    ++m_nRegistered;
  }
  m_mapLogics.SetAt(name, logic);
  return logic;
}

CLogic* CLogicMgr::GetLogic(const char* name) const {
  CObject* found = nullptr;
  if (!name || !m_mapLogics.Lookup(name, found)) return nullptr;
  return static_cast<CLogic*>(found);
}

CString CLogicMgr::GetLogicName(const CLogic* logic) const {
  if (!logic) return CString();
  POSITION pos = m_mapLogics.GetStartPosition();
  while (pos) {
    CString key;
    CObject* value = nullptr;
    m_mapLogics.GetNextAssoc(pos, key, value);
    if (static_cast<CLogic*>(value)->GetFunction() == logic->GetFunction()) return key;
  }
  return CString();
}

void CLogicMgr::Term() {
  POSITION pos = m_mapLogics.GetStartPosition();
  while (pos) {
    CString key;
    CObject* value = nullptr;
    m_mapLogics.GetNextAssoc(pos, key, value);
    delete static_cast<CLogic*>(value);
  }
  m_mapLogics.RemoveAll();
  m_nRegistered = 0;
  CVexObj::Term();
}
