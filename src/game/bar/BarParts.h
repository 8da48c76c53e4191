// The bar's three small parts: CBarApp and CBarOpp, which hold only their active flag, and
// CBarRes, the cache of the resource numbers on the four resource tab headers.
#pragma once

#include "base/platform/WinTypes.h"

class CFenBlockReader;

class CBarApp {
 public:
  CBarApp() { Clear(); }
  bool Init() {
    Term();
    m_bActive = true;
    return true;
  }
  void Term() { Clear(); }
  void Clear() { m_bActive = false; }
  void Update() {}
  void Draw() {}
  bool IsActive() const { return m_bActive; }
  void SetActive(bool active) { m_bActive = active; }

 private:
  bool m_bActive;
};

// The same single flag; its Init takes a value it does not use.
class CBarOpp : public CBarApp {
 public:
  bool Init(int /*unused*/) { return CBarApp::Init(); }
};

class CBarRes {
 public:
  struct Record {
    bool bActive = false;
    int values[6] = {};
  };

  CBarRes() { Clear(); }
  bool Init();
  void Term() { Clear(); }
  // Every cached value back to -1, so the next Update redraws all four headers.
  void Clear();
  // Redraws the header of each resource whose number changed since the last look.
  void Update();
  // Redraws the four headers whatever the cache holds.
  void Draw();

  // 28 bytes: the active flag and the six cached values.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  static bool ReadRecord(CFenBlockReader& reader, Record& record);
  void ApplyRecord(const Record& record);

 private:
  bool m_bActive;
  int m_nMoney;
  int m_nTotalWorkers;
  int m_nAvailableWorkers;
  int m_nMaterials;
  int m_nTotalTechs;
  int m_nAvailableTechs;
};
