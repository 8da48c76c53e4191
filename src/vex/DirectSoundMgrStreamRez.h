// The sound device manager the engine holds: the device's manager with streams read from the
// archive. Streams come with the streaming code; this holds the device's life.
#pragma once

#include "devices/sound/DirectSoundMgr.h"

class CDirectSoundMgrStreamRez : public CDirectSoundMgr {
 public:
  CDirectSoundMgrStreamRez() = default;
  ~CDirectSoundMgrStreamRez() override { Term(); }

  virtual BOOL Init(HWND window, DWORD cooperativeLevel, DWORD primaryFlags) {
    return CDirectSoundMgr::Init(window, cooperativeLevel, primaryFlags);
  }
  // Stops every stream and every master buffer with its instances.
  virtual BOOL StopAll() {
    CDirectSoundMgr::StopAll();
    return IsInitialized();
  }
  virtual BOOL Term() {
    CDirectSoundMgr::Term();
    return 1;
  }
};
