// Builders of frame-animation program bytes for the tests, and a sound registry whose sounds
// play into the test sound device so that a test can count what was played.
#pragma once

#include <string>
#include <vector>

#include "devices/sound/DSMStrm.h"
#include "devices/sound/DirectSoundBuffer.h"
#include "vex/Vex.h"
#include "vex/VexSound.h"
#include "vex/VexSoundMgr.h"

struct AniCmdBytes {
  WORD flags = 0;
  short action = 0, state = 0, coord = 0, image = 0, delay = 0, user = 0, x = 0, y = 0;
  std::string sounds = "";  // written with its zero when flags has bit 1
};

inline void PutLe(std::vector<BYTE>& out, DWORD v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(BYTE(v >> (8 * i)));
}

// A program's bytes; `count` overrides the number of commands the header announces.
inline std::vector<BYTE> AniBytes(const std::vector<AniCmdBytes>& commands, const std::string& name = "",
                                  DWORD headerFlags = 0, int count = -1) {
  std::vector<BYTE> out;
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  PutLe(out, headerFlags, 4);
  PutLe(out, DWORD(count < 0 ? int(commands.size()) : count), 4);
  PutLe(out, DWORD(name.size()), 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  out.insert(out.end(), name.begin(), name.end());
  for (const AniCmdBytes& c : commands) {
    for (int v : {int(c.flags), int(c.action), int(c.state), int(c.coord), int(c.image), int(c.delay),
                  int(c.user), int(c.x), int(c.y), 0})
      PutLe(out, DWORD(v), 2);
    if (c.flags & 2) {
      out.insert(out.end(), c.sounds.begin(), c.sounds.end());
      out.push_back(0);
    }
  }
  return out;
}

// A sound over a real buffer of the engine's sound device.
class RecordingSound : public CSound {
 public:
  explicit RecordingSound(CVex* vex) : CSound(vex, 0, 0) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = 22050;
    f.wBitsPerSample = 16;
    f.nBlockAlign = 2;
    f.nAvgBytesPerSec = 44100;
    m_pBuffer = vex->GetDirectSoundMgrStreamRez()->CreateBuffer(&f, 22050, DSB_ENGINE_FLAGS);
  }
  // Instances of the sound playing now: one per play that reached the device.
  int Playing() {
    int n = 0;
    for (CInstBufItem* item = m_pBuffer ? m_pBuffer->GetInstList().GetFirst() : nullptr; item; item = item->Next())
      n += item->m_pInst->IsPlaying() ? 1 : 0;
    return n;
  }
  void StopAll() {
    if (m_pBuffer) m_pBuffer->StopAllInst();
  }
};

// A registry the test fills with recording sounds under chosen names.
class RecordingSoundMgr : public CSoundMgr {
 public:
  explicit RecordingSoundMgr(CVex* vex) : CSoundMgr(vex, 0, 0) {}
  RecordingSound* Add(const char* name) {
    auto* sound = new RecordingSound(m_pVex);
    m_mapSounds.SetAt(name, sound);
    return sound;
  }
};
