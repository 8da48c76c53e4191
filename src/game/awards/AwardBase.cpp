// The award base: clearing, the sticky update and the record every award starts with.
#include "game/awards/AwardBase.h"

#include "base/fen/FenBlock.h"

// Keeps an award's state and its record; derived classes supply the condition, which Update stops
// testing once met, and extra fields, which follow the base ones.
bool CAwardBase::Init() {
  Clear();
  return true;
}

void CAwardBase::Clear() {
  m_nID = 0;
  m_bMet = false;
  m_bAwarded = false;
}

bool CAwardBase::Update() {
  if (m_bMet) return false;
  const bool met = CheckIfMet();
  if (met == m_bMet) return false;
  m_bMet = met;
  return true;
}

BYTE* CAwardBase::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nID);
  w.Bool(m_bMet);
  w.Bool(m_bAwarded);
  SaveFields(w);
  return w.Pos();
}

// The base fields go through locals, so a short record leaves them unchanged, though LoadFields
// has already run.
const BYTE* CAwardBase::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  int id = 0;
  bool met = false, awarded = false;
  r.Int(id);
  r.Bool(met);
  r.Bool(awarded);
  LoadFields(r);
  if (!r.Ok()) return nullptr;
  m_nID = id;
  m_bMet = met;
  m_bAwarded = awarded;
  return r.Pos();
}
