// One named sound over a master buffer of the sound device: building it from WAV data, files,
// archive items and decoders, and playing it under the replay limit and the sound switch.
#include "vex/VexSound.h"

#include <cstdlib>
#include <memory>

#include "base/rez/RezMgr.h"
#include "devices/sound/DirectSoundMgr.h"
#include "vex/PageMgr.h"
#include "vex/Page.h"
#include "vex/Plane.h"
#include "vex/Vex.h"
#include "vex/WorldMgr.h"

// Wraps one device buffer that can be filled from several sources and played under shared rules.
// Each way of building ends in Adopt, which swaps the old buffer for the new, and Term gives the
// buffer back to the device. Starting a play needs a buffer and the sound switch on; the stop
// calls ignore the switch, so a sound started earlier can still be silenced.
int CSound::s_nMasterVolume = 100;
int CSound::s_bSoundOn = 1;

CDirectSoundMgr* CSound::Device() const { return m_pVex ? m_pVex->GetDirectSoundMgr() : nullptr; }

// Once the buffer is gone a second call only clears the type bits, so the destructor can follow an
// explicit Term. The last start time survives into a later Init.
void CSound::Term() {
  CDirectSoundMgr* device = Device();
  if (m_pBuffer && device) {
    device->DestroyBuffer(m_pBuffer);
    m_pBuffer = nullptr;
  }
  m_dwTypeFlags = 0;
}

// A second Init replaces the buffer rather than losing the first one.
BOOL CSound::Adopt(CDirectSoundBuffer* buffer) {
  // A failed build stops here, so the sound keeps the buffer it had and can still play it.
  if (!buffer) return 0;
  CDirectSoundMgr* device = Device();
  if (m_pBuffer && device) device->DestroyBuffer(m_pBuffer);
  m_pBuffer = buffer;
  return 1;
}

BOOL CSound::Init(const unsigned char* data, DWORD size) {
  CDirectSoundMgr* device = Device();
  if (!device || !data) return 0;
  CDirectSoundBuffer* buffer = device->CreateBufferFromWaveData(data, size, SOUND_BUFFER_CAPS, 0);
  return Adopt(buffer);
}

BOOL CSound::Init(const unsigned char* data, DWORD size, CSoundDecoderBase* decoder) {
  if (!decoder) return Init(data, size);
  WAVEFORMATEX* format = nullptr;
  unsigned char* pcm = nullptr;
  unsigned long pcmSize = 0;
  if (!data || !decoder->Decode(data, size, &format, &pcm, &pcmSize)) return 0;
  // Decoded, the format and the samples are ours to free whatever happens next.
  std::unique_ptr<WAVEFORMATEX> ownFormat(format);
  std::unique_ptr<unsigned char[]> ownPcm(pcm);
  return InitFromSamples(format, pcm, pcmSize);
}

BOOL CSound::InitFromSamples(const WAVEFORMATEX* format, const unsigned char* pcm, unsigned long pcmSize) {
  CDirectSoundMgr* device = Device();
  // The size test guards the cast to DWORD where unsigned long has 64 bits; a larger size would be
  // cut to its low 32 bits.
  if (!device || !format || !pcm || pcmSize > 0xFFFFFFFFul) return 0;
  CDirectSoundBuffer* buffer =
      device->CreateBufferFromSplitWaveData(format, pcm, static_cast<DWORD>(pcmSize), SOUND_BUFFER_CAPS, 0);
  return Adopt(buffer);
}

BOOL CSound::Init(const char* path) {
  CDirectSoundMgr* device = Device();
  if (!device || !path) return 0;
  CDirectSoundBuffer* buffer = device->CreateBufferFromWaveFile(path, SOUND_BUFFER_CAPS, 0);
  return Adopt(buffer);
}

BOOL CSound::Init(CRezItm* item) {
  if (!item) return 0;
  const BYTE* data = item->Load();
  // A failed Load returns before UnLoad; past this point UnLoad runs whether or not the build
  // succeeds.
  if (!data) return 0;
  const BOOL result = Init(data, item->GetSize());
  item->UnLoad();
  return result;
}

BOOL CSound::Init(CRezItm* item, CSoundDecoderBase* decoder) {
  if (!item) return 0;
  const BYTE* data = item->Load();
  if (!data) return 0;
  const BOOL result = Init(data, item->GetSize(), decoder);
  item->UnLoad();
  return result;
}

BOOL CSound::Init(const WAVEFORMATEX* format, DWORD size, DWORD caps) {
  CDirectSoundMgr* device = Device();
  if (!device || !format) return 0;
  CDirectSoundBuffer* buffer = device->CreateBuffer(format, size, caps);
  return Adopt(buffer);
}

DWORD CSound::GetBufferSize() const { return m_pBuffer ? m_pBuffer->GetBufferSize() : 0; }

BOOL CSound::Play(int volume, int pan, int frequency, BOOL loop) {
  if (!s_bSoundOn || !m_pBuffer) return 0;
  const DWORD now = CVexObj::s_timeCur;
  // Unsigned subtraction stays right when the clock wraps: a start at 0xFFFFFFF0 and a now of 0x10
  // are 32 apart. With an interval of 100 and a start at 1000, 1099 is refused and 1100 plays.
  if (m_bPlayed && now - m_dwLastStart < m_dwNoReplayTime) return 0;
  // Taken before the device answers: a play the device fails still holds the interval.
  m_dwLastStart = now;
  m_bPlayed = true;
  return m_pBuffer->PlayInst(volume, pan, frequency, loop);
}

BOOL CSound::Play() { return Play(s_nMasterVolume, 0, 0, 0); }

// Leaves the last start time alone, so it does not hold back a Play that follows.
BOOL CSound::PlayBuf(int volume, int pan, int frequency, BOOL loop) {
  if (!s_bSoundOn || !m_pBuffer) return 0;
  return m_pBuffer->Play(volume, pan, frequency, loop);
}

BOOL CSound::PlayDirectional(int x, int centre, int farRange, int panRange) {
  if (!s_bSoundOn || !m_pBuffer || !m_pVex) return 0;
  if (centre <= 0) {
    CWorldMgr* world = m_pVex->GetWorldMgr();
    CPlane* plane = world ? world->GetMainPlane() : nullptr;
    if (!plane) return 0;
    centre = plane->GetPositionX();
  }
  if (farRange <= 0 || panRange <= 0) {
    CPageMgr* pages = m_pVex->GetPageMgr();
    CViewPage* view = pages ? pages->GetViewPage() : nullptr;
    const int width = view ? view->GetWidth() : 0;
    // For a view 640 wide the defaults are 2560 and 213: a source 100 to the right pans to 10000 /
    // 213 = 46, and one 600 away is held at 213 and pans to 100.
    if (farRange <= 0) farRange = width * 4;
    if (panRange <= 0) panRange = width / 3;
  }
  // Without a page to measure there is no range to pan within.
  if (panRange <= 0) return 0;
  // Sixty-four bits keep the difference and the later product with 100 from overflowing.
  long long d = static_cast<long long>(x) - centre;
  const long long range = farRange < panRange ? farRange : panRange;
  // The smaller range caps the distance, so a farRange of 100 with a panRange of 200 never pans
  // beyond 50.
  if (std::llabs(d) >= farRange || std::llabs(d) >= panRange) d = d < 0 ? -range : range;
  const int pan = static_cast<int>(d * 100 / panRange);
  int volume = s_nMasterVolume;
  // Scaled in single precision as it always was: 53 plays at 52.
  if (volume != 100) volume = static_cast<int>(static_cast<float>(volume) / 100.0f * 100.0f);
  return m_pBuffer->PlayInst(volume, pan, 0, 0);
}

BOOL CSound::Stop() {
  if (!m_pBuffer) return 0;
  m_pBuffer->StopAllInst();
  return 1;
}

BOOL CSound::StopBuf() { return m_pBuffer ? m_pBuffer->Stop() : 0; }

BOOL CSound::IsBufPlaying() { return m_pBuffer ? m_pBuffer->IsPlaying() : 0; }

BOOL CSound::SetBufVolume(int volume) { return m_pBuffer ? m_pBuffer->SetVolume(volume) : 0; }

BOOL CSound::FadeBufVolume(int volume, DWORD milliseconds, BOOL stopWhenDone) {
  if (!s_bSoundOn || !m_pBuffer) return 0;
  return m_pBuffer->FadeVolume(volume, milliseconds, stopWhenDone);
}
