// The registry of named sounds. This holds the registry's life with the sound device and the
// operations the engine root calls; loading and playing sounds come with the sound Parts.
#pragma once

#include "base/platform/MFCMaps.h"
#include "base/platform/MFCString.h"
#include "vex/VexObj.h"

class CSound;
class CDirectSoundMgrStreamRez;

class CSoundMgr : public CVexObj {
 public:
  CSoundMgr(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CSoundMgr() override;

  BOOL IsValid() override { return m_pDevice != nullptr || m_bNoDevice; }
  using CVexObj::Init;
  void Term() override;
  // With acceptNoDevice a missing sound device is no failure: every sound operation then
  // does nothing.
  virtual BOOL Init(int acceptNoDevice);

  CSound* GetSound(const char* name) const;
  // The name the sound is registered under; empty when none.
  CString GetSoundName(const CSound* sound) const;
  int GetNumSounds() const { return m_mapSounds.GetCount(); }
  BOOL StopAll();
  void RemoveAllSounds();
  BOOL HasNoDevice() const { return m_bNoDevice; }
  CDirectSoundMgrStreamRez* GetDevice() const { return m_pDevice; }

 protected:
  CMapStringToPtr m_mapSounds{10};
  CDirectSoundMgrStreamRez* m_pDevice = nullptr;
  BOOL m_bNoDevice = FALSE;
};
