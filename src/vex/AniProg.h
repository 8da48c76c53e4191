// The frame-animation interpreter embedded in every sprite. This holds the binding to the
// sprite and the attached program; stepping through a program's commands belongs with the
// programs themselves.
#pragma once

#include "vex/VexObj.h"

class CSprite;
class CAni;
class CArchiver;

class CAniProg : public CVexObj {
 public:
  CAniProg(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}

  using CVexObj::Init;
  // Binds the interpreter to its sprite.
  BOOL Init(CSprite* sprite) {
    m_pSprite = sprite;
    return 1;
  }
  void SetAni(CAni* ani) {
    m_pAni = ani;
    m_bFinished = FALSE;
  }
  void ClearAni() { m_pAni = nullptr; }
  BOOL HasAni() const { return m_pAni != nullptr; }
  BOOL IsAniFinished() const { return m_bFinished; }
  // One step with the elapsed time; the current user value, -1 without a program.
  int Update(DWORD elapsed);

  // The interpreter's block of an engine save file (phases 4 and 7; others succeed).
  int Archive(CArchiver* archiver, int phase);
  static constexpr DWORD kBlockSize = 160;

  CSprite* GetSprite() const { return m_pSprite; }
  CAni* GetAni() const { return m_pAni; }

 protected:
  CSprite* m_pSprite = nullptr;
  CAni* m_pAni = nullptr;
  int m_nCommand = 0;
  int m_nStep = 0;
  int m_nTimeMode = 1;
  BOOL m_bFinished = FALSE;
  int m_nOneShot = 0;
  int m_nUserValue = 0;
  int m_nPrevUserValue = 0;
  float m_fFactor = 1.0f;
};
