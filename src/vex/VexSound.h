// One named sound: it owns one master buffer of the sound device.
#pragma once

#include "vex/VexObj.h"

class CDirectSoundBuffer;

class CSound : public CVexObj {
 public:
  CSound(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CSound() override { CSound::Term(); }
  BOOL IsValid() override { return m_pBuffer != nullptr; }
  void Term() override;
  CDirectSoundBuffer* GetBuffer() const { return m_pBuffer; }
  // A play of the sound at the master volume, centred.
  BOOL Play();
  // A play panned by the source's x against a centre; zero centre and ranges take defaults.
  BOOL PlayDirectional(int x, int centre, int farRange, int panRange);

 protected:
  CDirectSoundBuffer* m_pBuffer = nullptr;
  DWORD m_dwTypeFlags = 0;
};
