// CAwardBase, one career award: its id, whether its condition has been met (sticky) and whether
// the ceremony has given it, with the record it keeps in the award file.
#pragma once

#include "base/platform/WinTypes.h"

class CFenBlockReader;
class CFenBlockWriter;

inline constexpr int kNumAwards = 24;
// Play sub-states the awards look at.
inline constexpr int kAwardSubStatePlaying = 2;
inline constexpr int kAwardSubStateEarnings = 6;

class CAwardBase {
 public:
  CAwardBase() = default;
  virtual ~CAwardBase() = default;
  CAwardBase(const CAwardBase&) = delete;
  CAwardBase& operator=(const CAwardBase&) = delete;

  virtual bool Init();
  virtual void Term() { Clear(); }
  virtual void Clear();
  // Re-tests the condition unless already met; true when the award became met in this call.
  virtual bool Update();
  // The award record: id, met, awarded, then the family's own fields. Null for a null buffer or
  // one that runs short.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  const BYTE* Load(const BYTE* in, const BYTE* end);
  virtual bool CheckIfMet() = 0;

  int GetID() const { return m_nID; }
  void SetID(int id) { m_nID = id; }
  bool IsMet() const { return m_bMet; }
  bool IsAwarded() const { return m_bAwarded; }
  void SetAwarded() { m_bAwarded = true; }
  bool IsReadyToAward() const { return m_bMet && !m_bAwarded; }

 protected:
  // The family's fields after the base fields, in record order.
  virtual void SaveFields(CFenBlockWriter&) const {}
  virtual void LoadFields(CFenBlockReader&) {}

 private:
  int m_nID = 0;
  bool m_bMet = false;
  bool m_bAwarded = false;
};
