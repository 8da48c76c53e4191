// CGameStats, the activity counters kept three times (g_GameStats for the game, g_LevelStats for
// the level, g_AwardStats for the awards), and the one call that counts an action in all three.
#pragma once

#include "base/platform/WinTypes.h"

// The 26 counters in their saved order. Stored as an int, so a bad number a caller passes is a
// value the range checks can see and refuse, not one the enum cannot hold.
enum EGameStat : int {
  kStatBuys,
  kStatSells,
  kStatConstructs,
  kStatDemolishes,
  kStatRepairs,
  kStatUpgrades,
  kStatSavers,
  kStatRentCollections,
  kStatRestarts,
  kStatInspections,
  kStatPermits,
  kStatPaints,
  kStatLandscapes,
  kStatCleans,
  kStatAssigns,
  kStatRoyaltyChecks,
  kStatRestores,
  kStatBreakdowns,
  kStatDamages,
  kStatBlackouts,
  kStatWorkersAdded,
  kStatTechsAdded,
  kStatMaterialsAdded,
  kStatMaterialsUsed,
  kStatMoneyIncome,
  kStatMoneySpent,
  kNumGameStats
};

inline constexpr int kNumModelConstructStats = 128;
inline constexpr int kGameStatsSaveSize = 4 * (kNumGameStats + kNumModelConstructStats);  // 616

class CGameStats {
 public:
  CGameStats() { Clear(); }
  ~CGameStats() { Term(); }

  void Clear();
  void Term() { Clear(); }
  bool Init() {
    Term();
    return true;
  }
  void ResetStats() { Clear(); }

  int Get(EGameStat stat) const { return m_nStats[stat]; }
  void Add(EGameStat stat, int n) { m_nStats[stat] += n; }

  int GetNumBuys() const { return Get(kStatBuys); }
  int GetNumSells() const { return Get(kStatSells); }
  int GetNumConstructs() const { return Get(kStatConstructs); }
  int GetNumDemolishes() const { return Get(kStatDemolishes); }
  int GetNumRepairs() const { return Get(kStatRepairs); }
  int GetNumUpgrades() const { return Get(kStatUpgrades); }
  int GetNumSavers() const { return Get(kStatSavers); }
  int GetNumRentCollections() const { return Get(kStatRentCollections); }
  int GetNumInspections() const { return Get(kStatInspections); }
  int GetNumPermits() const { return Get(kStatPermits); }
  int GetNumPaints() const { return Get(kStatPaints); }
  int GetNumLandscapes() const { return Get(kStatLandscapes); }
  int GetNumRoyaltyChecks() const { return Get(kStatRoyaltyChecks); }
  int GetNumRestores() const { return Get(kStatRestores); }
  int GetNumBreakdowns() const { return Get(kStatBreakdowns); }
  int GetNumDamages() const { return Get(kStatDamages); }
  int GetNumBlackouts() const { return Get(kStatBlackouts); }
  int GetNumMaterialsUsed() const { return Get(kStatMaterialsUsed); }
  // 0 for an index outside 0..127.
  int GetNumModelConstructs(int model) const;
  // Ignores an index outside 0..127.
  void IncModelConstructs(int model);

  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Refuses, changing nothing, a block that runs short.
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  int m_nStats[kNumGameStats];
  int m_nModelConstructs[kNumModelConstructStats];
};

extern CGameStats g_GameStats;
extern CGameStats g_LevelStats;
extern CGameStats g_AwardStats;

// Every counted action goes through these, which add to all three records at once.
void GameStats_Add(EGameStat stat, int n = 1);
// A completed construction: one construct and one of the model, in all three records.
void GameStats_CountConstruct(int model);
