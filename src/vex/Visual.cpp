// Position, draw-flag and blink bookkeeping of drawn objects.
#include "vex/Visual.h"

#include "vex/Vex.h"
#include "vex/WorldMgr.h"

// Keeps a drawn object's place, draw flags and blink clock: both Init forms reset them, Term marks
// the object as placed nowhere, and StepBlink advances the clock by the elapsed time.
CVisual::CVisual() = default;

CVisual::CVisual(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}

CVisual::~CVisual() { CVisual::Term(); }

BOOL CVisual::Init(int x, int y) {
  m_nX = x;
  m_nY = y;
  m_nAdjX = m_nAdjY = 0;
  m_dwDrawFlags = 0;
  m_dwBlinkTimer = 0;
  m_dwBlinkPeriod = 50;
  m_pRleClut = nullptr;
  m_nRleBlitType = 1;
  m_nRleInfo = 0;
  m_pWorldMgr = m_pVex ? m_pVex->GetWorldMgr() : nullptr;
  return 1;
}

BOOL CVisual::Init(CVex* vex, DWORD id, int x, int y, DWORD drawFlags, DWORD flags) {
  SetVex(vex);
  m_dwID = id;
  m_dwObjFlags = flags;
  m_pRleClut = nullptr;
  m_nRleBlitType = 1;
  m_nRleInfo = 0;
  Init(x, y);
  // Must follow Init(x, y), which clears the draw flags.
  m_dwDrawFlags = drawFlags;
  return 1;
}

void CVisual::Term() {
  m_nX = VEX_NOPOS;
  m_location.Term();
}

// Once delta uses up the timer, the lit bit flips and the timer restarts, dropping any excess;
// with period 50 and DRAWF_SHORTDARK the dark phase lasts 25.
bool CVisual::StepBlink(DWORD delta) {
  if (delta >= m_dwBlinkTimer) {
    m_dwBlinkTimer = m_dwBlinkPeriod;
    m_dwDrawFlags ^= DRAWF_BLINKLIT;
    if (!(m_dwDrawFlags & DRAWF_BLINKLIT) && (m_dwDrawFlags & DRAWF_SHORTDARK)) m_dwBlinkTimer /= 2;
  } else {
    m_dwBlinkTimer -= delta;
  }
  return (m_dwDrawFlags & DRAWF_BLINKLIT) != 0;
}

void CVisual::WorldToLocal(int* x, int* y) {
  if (m_pWorldMgr) m_pWorldMgr->WorldToLocal(x, y);
}
