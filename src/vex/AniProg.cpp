// Stepping of the embedded animation interpreter.
#include "vex/AniProg.h"

#include "vex/AniMgr.h"
#include "vex/Archiver.h"
#include "vex/BlockIO.h"
#include "vex/Vex.h"

int CAniProg::Update(DWORD) { return m_pAni ? m_nUserValue : -1; }

int CAniProg::Archive(CArchiver* archiver, int phase) {
  if (!archiver) return 0;
  CAniMgr* anis = m_pVex ? m_pVex->GetAniMgr() : nullptr;
  BlockIO b(kBlockSize);
  if (phase == 4) {
    b.PutInt(0, m_nCommand);
    b.PutInt(4, m_nStep);
    b.PutInt(8, m_nTimeMode);
    b.PutInt(12, m_bFinished);
    b.PutInt(16, m_nOneShot);
    b.PutInt(20, m_nUserValue);
    b.PutInt(24, m_nPrevUserValue);
    b.PutFloat(28, m_fFactor);
    if (anis && m_pAni) b.PutText(32, 128, anis->GetAniName(m_pAni));
    return archiver->Write(b.Data(), b.Size()) == b.Size() ? 1 : 0;
  }
  if (phase == 7) {
    if (archiver->Read(b.Data(), b.Size()) != b.Size()) return 0;
    char name[128];
    b.GetText(32, 128, name);
    m_pAni = anis && name[0] ? anis->GetAni(name) : nullptr;
    m_nCommand = b.GetInt(0);
    m_nTimeMode = b.GetInt(8);
    m_nOneShot = b.GetInt(16);
    m_nUserValue = b.GetInt(20);
    m_nPrevUserValue = b.GetInt(24);
    m_fFactor = b.GetFloat(28);
    // Positioning at the saved command starts its step afresh.
    m_nStep = 0;
    m_bFinished = FALSE;
  }
  return 1;
}
