// CPlayer (g_Player), what the player has in a level (money, workers, materials, technicians,
// blueprints) and the five timed orders (rent cycle and purchases), with the save block.
#pragma once

#include "base/platform/WinTypes.h"

class CMapPlot;

inline constexpr int kPlayerMaxMoney = 99999999;
inline constexpr int kPlayerMaxWorkers = 99;
inline constexpr int kPlayerMaxTechs = 99;
inline constexpr int kPlayerMaxMaterials = 999999;
inline constexpr int kPlayerNumBlueprints = 49;
inline constexpr int kPlayerSaveSize = 292;

// One timed order: what it delivers and its clock.
class CPlrResGet {
 public:
  CPlrResGet() { Clear(); }
  void Clear() {
    m_bRunning = false;
    m_nData = 0;
    m_dwElapsed = 0;
    m_dwDuration = 0;
  }
  void Term() { Clear(); }
  bool Init(int data, DWORD durationMs);
  bool IsValid() const { return m_bRunning; }
  int GetData() const { return m_nData; }
  DWORD GetTime() const { return m_dwElapsed; }
  DWORD GetDuration() const { return m_dwDuration; }
  bool IsComplete() const { return m_bRunning && m_dwElapsed >= m_dwDuration; }
  int GetPercentComplete() const;
  float GetPercentCompleteFloat() const;
  DWORD GetDeltaCompletionTime() const { return IsComplete() ? 0 : m_dwDuration - m_dwElapsed; }
  // Advances in play sub-state 2 only; true once complete (it stays so until ended).
  bool Update();
  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Refuses a data value outside lo..hi.
  const BYTE* Load(const BYTE* in, const BYTE* end, int lo, int hi);

 private:
  bool m_bRunning;
  int m_nData;
  DWORD m_dwElapsed;
  DWORD m_dwDuration;
};

class CPlayer {
 public:
  CPlayer() { Clear(); }
  ~CPlayer() { Term(); }

  void Clear();
  void Term();
  bool Init() {
    Term();
    return true;
  }

  int GetMoney() const { return m_nMoney; }
  int GetTotalWorkers() const { return m_nWorkers; }
  int GetMaterials() const { return m_nMaterials; }
  int GetTotalTechs() const { return m_nTechs; }
  static int GetHouseOwnerID() { return 1; }

  // Additions are cut at their limit and counted as received; nothing at or next to the limit.
  void AddMoney(int amount, bool career);
  bool SubMoney(int amount);
  void AddMaterials(int amount);
  bool SubMaterials(int amount);
  void AddWorkers(int n);
  void AddTechs(int n);
  void SubWorkers(int n);
  void SubTechs(int n);

  int GetNumWorkersOnJobs() const;
  int GetNumTechsOnJobs() const;
  int GetNumAvailableWorkers() const;
  int GetNumAvailableTechs() const;

  bool IsBlueprintOwned(int /*model*/) const { return true; }
  bool SetBlueprintOwned(int model);
  int GetNumBlueprints() const;
  int GetNumHousesOwned(int type) const;

  // The product's values after the owned-building discount; false for an index outside the list.
  bool GetCostForWorkers(int index, int* price, int* amount, int* seconds) const;
  bool GetCostForMaterials(int index, int* price, int* amount, int* seconds) const;
  bool GetCostForTechs(int index, int* price, int* amount, int* seconds) const;
  bool GetCostForBlueprint(int model, int* price, int* seconds) const;
  bool CanGetWorkers(int index) const;
  bool CanGetMaterials(int index) const;
  bool CanGetTechs(int index) const;
  bool CanGetBlueprint(int model) const;
  bool StartGetWorkers(int index);
  bool StartGetMaterials(int index);
  bool StartGetTechs(int index);
  bool StartGetBlueprint(int model);
  bool IsGettingWorkers() const { return m_Orders[kOrderWorkers].IsValid(); }
  bool IsGettingMaterials() const { return m_Orders[kOrderMaterials].IsValid(); }
  bool IsGettingTechs() const { return m_Orders[kOrderTechs].IsValid(); }
  CPlrResGet* GetMoneyResGet() { return &m_Orders[kOrderMoney]; }
  CPlrResGet* GetWorkersResGet() { return &m_Orders[kOrderWorkers]; }
  CPlrResGet* GetMaterialsResGet() { return &m_Orders[kOrderMaterials]; }
  CPlrResGet* GetTechsResGet() { return &m_Orders[kOrderTechs]; }
  // Starts the next rent cycle: 15 s, or 5 s on a tutorial level while its tutorial runs (and
  // then only before the level's first collection).
  bool StartGetMoney();
  bool Update();
  bool CanConstructHouseModel(CMapPlot* plot, int model) const;

  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Refuses, changing nothing, a block that runs short or holds a resource outside its limit, a
  // blueprint flag other than 0/1 or an order whose data is out of range.
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  enum { kOrderMoney, kOrderWorkers, kOrderMaterials, kOrderBlueprint, kOrderTechs, kNumOrders };

  bool CanGet(int order, bool valid, int holding, int amount, int limit, int price) const;
  bool IsTutorialRunning() const;
  void CompleteDelivery(int order);
  void CompleteRent();

  int m_nMoney;
  int m_nWorkers;
  int m_nMaterials;
  int m_nTechs;
  int m_nBlueprints[kPlayerNumBlueprints];
  CPlrResGet m_Orders[kNumOrders];
};

extern CPlayer g_Player;
