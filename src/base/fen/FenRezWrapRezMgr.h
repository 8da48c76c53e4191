// CFenRezWrapRezMgr: named resources fetched from the archive manager's merged tree, with
// wildcard names; g_FenRezWrapRezMgr serves the game through g_pFenRez.
#pragma once

#include "base/fen/FenRez.h"

class CRezMgr;

class CFenRezWrapRezMgr : public CFenRez {
 public:
  CFenRezWrapRezMgr() = default;
  explicit CFenRezWrapRezMgr(CRezMgr* manager) : m_pRezMgr(manager) {}
  bool Init(CRezMgr* manager) {
    m_pRezMgr = manager;
    return true;
  }
  CRezMgr* GetRezMgr() const { return m_pRezMgr; }

  // As CFenRez::Get. Into a caller's buffer (*data not null) it needs *size: its room, not
  // negative; it never writes more. A data read that comes up short is a failure.
  bool Get(const char* name, void** data, LONG* size, char** foundName, int* foundNameSize) override;

 private:
  CRezMgr* m_pRezMgr = nullptr;
};

// The game's wrapper around g_RezMgr.
extern CFenRezWrapRezMgr g_FenRezWrapRezMgr;
// Where the utility libraries fetch named resources: g_FenRezWrapRezMgr.
extern CFenRez* g_pFenRez;
