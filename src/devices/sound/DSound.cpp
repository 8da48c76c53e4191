// The sound device and its buffers: each buffer owns one mixer channel and its sample
// memory; duplicates share the memory and play on channels of their own.
#include "devices/sound/DSound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "devices/sound/SoundMixer.h"

namespace {

class MixerLock {
 public:
  explicit MixerLock(CSoundMixer* mixer) : m_pMixer(mixer) { m_pMixer->Lock(); }
  ~MixerLock() { m_pMixer->Unlock(); }
  MixerLock(const MixerLock&) = delete;
  MixerLock& operator=(const MixerLock&) = delete;

 private:
  CSoundMixer* m_pMixer;
};

struct RateEntry {
  DWORD samplesPerSec;
  DWORD fixed;  // 16.16
};

// The two classic rates near 11 and 22 kHz take their exact fractional values.
constexpr RateEntry kRates[] = {
    {8000, 0x1F400000},  {11025, 0x2B110000}, {11127, 0x2B7745D1}, {16000, 0x3E800000},
    {22050, 0x56220000}, {22254, 0x56EE8BA3}, {44100, 0xAC440000}, {48000, 0xBB800000},
};

bool RateFromTable(DWORD samplesPerSec, DWORD* fixed) {
  for (const RateEntry& e : kRates) {
    if (e.samplesPerSec == samplesPerSec) {
      *fixed = e.fixed;
      return true;
    }
  }
  return false;
}

// A channel level is an amplitude (256 = unity), so the hundredths of a decibel become the
// gain they name: -1000 (-10 dB) is 81, about a third. A level taken as linear in decibels
// instead (-10 dB as 230) lowered a knob at 19 percent by only a quarter. Any volume above
// silence keeps at least level 1; values outside the range are held at its ends.
LONG VolumeToLevel(LONG volume) {
  const LONG v = std::clamp<LONG>(volume, DSBVOLUME_MIN, DSBVOLUME_MAX);
  if (v <= DSBVOLUME_MIN) return 0;
  const long level = std::lround(256.0 * std::pow(10.0, v / 2000.0));
  return static_cast<LONG>(std::clamp<long>(level, 1, 256));
}

LONG PanToLevel(LONG pan) {
  if (pan == 0) return 128;
  const int64_t p = std::clamp<int64_t>(pan, DSBPAN_LEFT, DSBPAN_RIGHT);
  return static_cast<LONG>(((p * 256 + 2560000) / 20000) & 0x1FF);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Device

MACDIRECTSOUND::MACDIRECTSOUND() : m_pMixer(&CSoundMixer::Shared()), m_bOwnsOutput(true) {
  m_pMixer->OpenOutput();
}

MACDIRECTSOUND::MACDIRECTSOUND(CSoundMixer* mixer)
    : m_pMixer(mixer ? mixer : &CSoundMixer::Shared()), m_bOwnsOutput(false) {}

MACDIRECTSOUND::~MACDIRECTSOUND() {
  if (m_bOwnsOutput) m_pMixer->CloseOutput();
}

HRESULT MACDIRECTSOUND::CreateSoundBuffer(LPCDSBUFFERDESC desc, macDirectSoundBuffer** buffer,
                                          void* /*outer*/) {
  if (!desc || !buffer) return DSERR_INVALIDPARAM;
  auto* b = new macDirectSoundBuffer(m_pMixer);
  *buffer = b;
  b->m_BufferSize = desc->dwBufferBytes;
  if (desc->lpwfxFormat) b->m_Format = *desc->lpwfxFormat;

  b->m_Samples.reset(new (std::nothrow) uint8_t[b->m_BufferSize]());
  if (!b->m_Samples) return DSERR_OUTOFMEMORY;
  SoundHeader& h = b->m_Header;
  h.samplePtr = b->m_Samples.get();
  if (b->m_Format.nChannels == 0) b->m_Format.nChannels = 1;
  h.numChannels = b->m_Format.nChannels;
  // A rate outside the table leaves the header's rate unset; the mixer then takes the
  // format's own rate.
  RateFromTable(b->m_Format.nSamplesPerSec, &h.sampleRate);
  h.loopStart = 0;
  h.loopEnd = b->m_BufferSize;
  h.encode = 0xFF;
  h.baseFrequency = 60;
  h.sampleSize = b->m_Format.wBitsPerSample;
  // A format without a whole frame size (the primary buffer's empty one) holds no frames.
  const DWORD frameBytes = h.numChannels * h.sampleSize / 8;
  h.numFrames = frameBytes ? b->m_BufferSize / frameBytes : 0;
  return b->OpenChannel();
}

HRESULT MACDIRECTSOUND::DuplicateSoundBuffer(macDirectSoundBuffer* source,
                                             macDirectSoundBuffer** duplicate) {
  if (!source || !duplicate) return DSERR_INVALIDPARAM;
  auto* d = new macDirectSoundBuffer(m_pMixer);
  *duplicate = d;
  d->m_Format = source->m_Format;
  d->m_Header = source->m_Header;
  d->m_Samples = source->m_Samples;
  d->m_bDuplicate = 1;
  return d->OpenChannel();
}

HRESULT MACDIRECTSOUND::GetCaps(LPDSCAPS caps) {
  if (!caps) return DSERR_INVALIDPARAM;
  std::memset(caps, 0, sizeof(*caps));
  caps->dwFlags = DSCAPS_EMULDRIVER | DSCAPS_SECONDARYMONO | DSCAPS_SECONDARYSTEREO |
                  DSCAPS_SECONDARY8BIT | DSCAPS_SECONDARY16BIT;
  caps->dwMinSecondarySampleRate = 8000;
  caps->dwMaxSecondarySampleRate = 44100;
  caps->dwPrimaryBuffers = 1;
  return DS_OK;
}

HRESULT MACDIRECTSOUND::SetCooperativeLevel(HWND, DWORD) { return DS_OK; }
HRESULT MACDIRECTSOUND::Compact() { return DS_OK; }
HRESULT MACDIRECTSOUND::Release() { return DS_OK; }
HRESULT MACDIRECTSOUND::Initialize(const void*) { return DS_OK; }
HRESULT MACDIRECTSOUND::GetSpeakerConfig(LPDWORD) { return DSERR_UNSUPPORTED; }
HRESULT MACDIRECTSOUND::SetSpeakerConfig(DWORD) { return DSERR_UNSUPPORTED; }

// ---------------------------------------------------------------------------------------
// Buffer

macDirectSoundBuffer::macDirectSoundBuffer(CSoundMixer* mixer) : m_pMixer(mixer) {}

macDirectSoundBuffer::~macDirectSoundBuffer() = default;

HRESULT macDirectSoundBuffer::OpenChannel() {
  m_pChannel = m_pMixer->NewChannel(&macDirectSoundBuffer::SoundCallBack);
  return m_pChannel ? DS_OK : DSERR_OUTOFMEMORY;
}

DWORD macDirectSoundBuffer::VolumeWord() const {
  DWORD left = static_cast<DWORD>(m_ChannelLevel);
  DWORD right = left;
  if (m_PanLevel != 128) {
    left = static_cast<DWORD>((256 - m_PanLevel) * m_ChannelLevel / 256);
    right = static_cast<DWORD>(m_PanLevel * m_ChannelLevel / 256);
  }
  return (right << 16) | (left & 0xFFFF);
}

void macDirectSoundBuffer::SendVolume() {
  const DWORD word = VolumeWord();
  m_pMixer->SetLevels(m_pChannel, word & 0xFFFF, word >> 16);
}

void macDirectSoundBuffer::StartSound() {
  MixSound sound;
  sound.data = m_Header.samplePtr;
  sound.frames = m_Header.numFrames;
  sound.channels = static_cast<uint16_t>(m_Header.numChannels);
  sound.bitsPerSample = m_Header.sampleSize;
  sound.rate = m_Header.sampleRate ? m_Header.sampleRate
                                   : static_cast<uint64_t>(m_Format.nSamplesPerSec) << 16;
  m_pMixer->Start(m_pChannel, sound);
}

HRESULT macDirectSoundBuffer::GetCaps(LPDSBCAPS caps) {
  if (!caps) return DSERR_INVALIDPARAM;
  caps->dwSize = sizeof(DSBCAPS);
  caps->dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_LOCSOFTWARE;
  caps->dwBufferBytes = m_BufferSize;
  caps->dwUnlockTransferRate = 0;
  caps->dwPlayCpuOverhead = 0;
  return DS_OK;
}

HRESULT macDirectSoundBuffer::GetFormat(LPWAVEFORMATEX format, DWORD, LPDWORD) {
  if (!format) return DSERR_INVALIDPARAM;
  *format = m_Format;
  return DS_OK;
}

HRESULT macDirectSoundBuffer::SetFormat(LPCWAVEFORMATEX) { return DS_OK; }

HRESULT macDirectSoundBuffer::GetVolume(LONG* volume) {
  if (!volume) return DSERR_INVALIDPARAM;
  *volume = m_Volume;
  return DS_OK;
}

HRESULT macDirectSoundBuffer::SetVolume(LONG volume) {
  MixerLock lock(m_pMixer);
  m_Volume = volume;
  m_ChannelLevel = VolumeToLevel(volume);
  SendVolume();
  return DS_OK;
}

HRESULT macDirectSoundBuffer::GetPan(LONG* pan) {
  if (!pan) return DSERR_INVALIDPARAM;
  *pan = static_cast<LONG>(std::trunc(m_PanLevel * 20000.0 / 256.0 - 10000.0));
  return DS_OK;
}

HRESULT macDirectSoundBuffer::SetPan(LONG pan) {
  MixerLock lock(m_pMixer);
  m_PanLevel = PanToLevel(pan);
  // Sent at once, so a pan change is heard while the sound plays.
  SendVolume();
  return DS_OK;
}

HRESULT macDirectSoundBuffer::GetFrequency(LPDWORD rate) {
  if (!rate) return DSERR_INVALIDPARAM;
  return RateFromTable(m_Format.nSamplesPerSec, rate) ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT macDirectSoundBuffer::SetFrequency(DWORD) { return DS_OK; }

HRESULT macDirectSoundBuffer::GetStatus(LPDWORD status) {
  if (!status) return DSERR_INVALIDPARAM;
  MixerLock lock(m_pMixer);
  *status = 0;
  if (m_pMixer->IsBusy(m_pChannel))
    *status = DSBSTATUS_PLAYING | (m_bLooping ? DSBSTATUS_LOOPING : 0);
  return DS_OK;
}

HRESULT macDirectSoundBuffer::Play(DWORD, DWORD, DWORD flags) {
  if (!m_pChannel) return DSERR_INVALIDPARAM;
  MixerLock lock(m_pMixer);
  if (m_pMixer->IsBusy(m_pChannel)) return DSERR_GENERIC;
  m_bLooping = (flags & DSBPLAY_LOOPING) ? 1 : 0;
  StartSound();
  SendVolume();
  if (m_bLooping) m_pMixer->QueueEndNotice(m_pChannel, 1, this);
  return DS_OK;
}

HRESULT macDirectSoundBuffer::Stop() {
  if (!m_pChannel) return DSERR_INVALIDPARAM;
  MixerLock lock(m_pMixer);
  m_pMixer->Flush(m_pChannel);
  m_pMixer->Quiet(m_pChannel);
  return DS_OK;
}

HRESULT macDirectSoundBuffer::GetCurrentPosition(LPDWORD play, LPDWORD write) {
  if (!m_pChannel) return DSERR_INVALIDPARAM;
  const DWORD frameBytes = m_Header.numChannels * m_Header.sampleSize / 8;
  const DWORD position = m_pMixer->PlayFrame(m_pChannel) * frameBytes;
  if (play) *play = position;
  if (write) *write = position;
  return DS_OK;
}

HRESULT macDirectSoundBuffer::SetCurrentPosition(DWORD position) {
  if (!m_pChannel || position != 0) return DS_OK;
  MixerLock lock(m_pMixer);
  if (!m_pMixer->IsBusy(m_pChannel)) return DS_OK;
  m_pMixer->Flush(m_pChannel);
  m_pMixer->Quiet(m_pChannel);
  StartSound();
  // A looping sound restarted here keeps looping, as its status says it does.
  if (m_bLooping) m_pMixer->QueueEndNotice(m_pChannel, 1, this);
  return DS_OK;
}

HRESULT macDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD size1,
                                   LPVOID* part2, LPDWORD size2, DWORD /*flags*/) {
  uint8_t* data = m_Samples ? const_cast<uint8_t*>(m_Header.samplePtr) : nullptr;
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD s1 = 0;
  DWORD s2 = 0;
  // The sample memory's own size, which a duplicate shares though its buffer size is 0.
  const DWORD size = m_Header.loopEnd;
  // Like a circular buffer: the tail from the offset, then what wraps round to the start.
  // Neither part reaches past the end, and together they never cover more than the buffer.
  if (data) {
    if (offset < size) {
      p1 = data + offset;
      if (static_cast<uint64_t>(offset) + bytes < size) {
        s1 = bytes;
      } else {
        s1 = size - offset;
        p2 = data;
        s2 = std::min<DWORD>(bytes - s1, offset);
      }
    } else {
      p1 = size ? data + size - 1 : data;
      p2 = data;
      s2 = std::min(bytes, size);
    }
  }
  if (part1) *part1 = p1;
  if (size1) *size1 = s1;
  if (part2) *part2 = p2;
  if (size2) *size2 = s2;
  return DS_OK;
}

HRESULT macDirectSoundBuffer::Unlock(LPVOID, DWORD, LPVOID, DWORD) { return DS_OK; }

HRESULT macDirectSoundBuffer::Restore() { return DS_OK; }

HRESULT macDirectSoundBuffer::Release() {
  if (m_pChannel) {
    MixerLock lock(m_pMixer);
    Stop();
    m_pMixer->DisposeChannel(m_pChannel);
    m_pChannel = nullptr;
  }
  delete this;
  return DS_OK;
}

void macDirectSoundBuffer::SoundCallBack(MixChannel*, int32_t param1, void* param2) {
  if (param1 != 1 || !param2) return;
  static_cast<macDirectSoundBuffer*>(param2)->Play(0, 0, DSBPLAY_LOOPING);
}
