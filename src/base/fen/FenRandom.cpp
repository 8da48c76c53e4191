// No-repeat picker over an integer range, drawing from the shared Fen_ generator.
#include "base/fen/FenRandom.h"

#include <cstdint>
#include <cstring>

#include "base/fen/FenRand.h"

bool CFenRandom::Init(int low, int high) {
  const int64_t count = static_cast<int64_t>(high) - low + 1;
  if (count > kMaxValues) return false;
  m_nLow = low;
  m_nHigh = high;
  m_nCount = count > 0 ? static_cast<int>(count) : 0;
  for (int i = 0; i < m_nCount; ++i) m_nValues[i] = low + i;
  ResetUnique();
  Fen_GetRandom();  // one draw is thrown away when a range is set
  return true;
}

int CFenRandom::GetRandomValue() { return Fen_GetRandom(m_nLow, m_nHigh); }

int CFenRandom::GetUniqueValue(int defaultValue, bool allowReset) {
  // An empty range has nothing to hand out, and its indexes would fall outside the tables.
  if (m_nCount <= 0) return defaultValue;
  int i = GetRandomValue() - m_nLow;
  for (int tries = 0; tries < m_nCount; ++tries) {
    if (m_bUsed[i] != 1) {
      m_bUsed[i] = 1;
      return m_nValues[i];
    }
    if (++i == m_nCount) i = 0;
  }
  if (!allowReset) return defaultValue;
  ResetUnique();
  return GetUniqueValue(defaultValue, false);
}

void CFenRandom::ResetUnique() { std::memset(m_bUsed, 0, sizeof m_bUsed); }
