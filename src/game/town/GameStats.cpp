// The activity counters, their three records and their 616-byte save block.
#include "game/town/GameStats.h"

#include <initializer_list>

#include "base/fen/FenBlock.h"

// Keeps one set of counters in three global records that are raised together, so that one can be
// cleared without losing the counts of the others. Save and Load walk the activity counters first
// and the model counters second, and both must keep that order.
CGameStats g_GameStats;
CGameStats g_LevelStats;
CGameStats g_AwardStats;

void CGameStats::Clear() {
  for (int& n : m_nStats) n = 0;
  for (int& n : m_nModelConstructs) n = 0;
}

int CGameStats::GetNumModelConstructs(int model) const {
  return model >= 0 && model < kNumModelConstructStats ? m_nModelConstructs[model] : 0;
}

void CGameStats::IncModelConstructs(int model) {
  if (model >= 0 && model < kNumModelConstructStats) ++m_nModelConstructs[model];
}

BYTE* CGameStats::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  for (int n : m_nStats) w.Int(n);
  for (int n : m_nModelConstructs) w.Int(n);
  return w.Pos();
}

const BYTE* CGameStats::Load(const BYTE* in, const BYTE* end) {
  CGameStats s;
  CFenBlockReader r(in, end);
  for (int& n : s.m_nStats) r.Int(n);
  for (int& n : s.m_nModelConstructs) r.Int(n);
  if (!r.Ok()) return nullptr;
  *this = s;
  return r.Pos();
}

void GameStats_Add(EGameStat stat, int n) {
  // CGameStats::Add indexes its array without a check, so a bad number has to stop here.
  if (stat < 0 || stat >= kNumGameStats) return;
  for (CGameStats* s : {&g_GameStats, &g_LevelStats, &g_AwardStats}) s->Add(stat, n);
}

void GameStats_CountConstruct(int model) {
  // A model outside 0..127 still counts as a construct; just its model counter is skipped.
  GameStats_Add(kStatConstructs);
  for (CGameStats* s : {&g_GameStats, &g_LevelStats, &g_AwardStats}) s->IncModelConstructs(model);
}
