// The named-sound registry's life with the engine's sound device.
#include "vex/VexSoundMgr.h"

#include "devices/sound/DSMStrm.h"
#include "vex/Vex.h"
#include "vex/VexSound.h"

void CSound::Term() {
  CDirectSoundMgr* device = m_pVex ? m_pVex->GetDirectSoundMgr() : nullptr;
  if (m_pBuffer && device) {
    device->DestroyBuffer(m_pBuffer);
    m_pBuffer = nullptr;
  }
  m_dwTypeFlags = 0;
}

BOOL CSound::Play() { return m_pBuffer ? m_pBuffer->PlayInst(100, 0, 0, FALSE) : 0; }

// The default centre is the world's main plane, which this engine never has: nothing plays.
BOOL CSound::PlayDirectional(int, int, int, int) { return 0; }

CSoundMgr::~CSoundMgr() { CSoundMgr::Term(); }

BOOL CSoundMgr::Init(int acceptNoDevice) {
  if (!m_pVex) return 0;
  CDirectSoundMgrStreamRez* device = m_pVex->GetDirectSoundMgrStreamRez();
  if (!acceptNoDevice && (!device || !device->IsValid())) return 0;
  m_bNoDevice = device == nullptr;
  m_pDevice = device;
  return 1;
}

CSound* CSoundMgr::GetSound(const char* name) const {
  void* found = nullptr;
  if (!name || !m_mapSounds.Lookup(name, found)) return nullptr;
  return static_cast<CSound*>(found);
}

BOOL CSoundMgr::StopAll() {
  if (!m_pDevice) return 0;
  m_pDevice->StopAll();
  return m_pDevice->IsInitialized();
}

void CSoundMgr::RemoveAllSounds() {
  POSITION pos = m_mapSounds.GetStartPosition();
  while (pos) {
    CString key;
    void* value = nullptr;
    m_mapSounds.GetNextAssoc(pos, key, value);
    delete static_cast<CSound*>(value);
  }
  m_mapSounds.RemoveAll();
}

void CSoundMgr::Term() {
  RemoveAllSounds();
  if (m_pDevice) {
    m_pDevice->Term();
    m_pDevice = nullptr;
  }
}

CString CSoundMgr::GetSoundName(const CSound* sound) const {
  for (POSITION pos = m_mapSounds.GetStartPosition(); pos;) {
    CString key;
    void* value = nullptr;
    m_mapSounds.GetNextAssoc(pos, key, value);
    if (value == sound) return key;
  }
  return CString();
}
