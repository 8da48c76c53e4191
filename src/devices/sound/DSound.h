// The DirectSound-shaped sound device and its buffers, the interface the sound manager is
// written against, playing through our own channel mixer.
#pragma once

#include <memory>

#include "base/platform/WinTypes.h"
#include "devices/sound/DSoundTypes.h"

class CSoundMixer;
struct MixChannel;
class macDirectSoundBuffer;

// How a buffer's sample data is described to its channel.
struct SoundHeader {
  const uint8_t* samplePtr = nullptr;
  uint32_t numChannels = 0;
  uint32_t sampleRate = 0;  // unsigned 16.16 fixed point
  uint32_t loopStart = 0;
  uint32_t loopEnd = 0;
  uint8_t encode = 0;
  uint8_t baseFrequency = 0;
  uint32_t numFrames = 0;
  uint16_t sampleSize = 0;  // bits per sample
};

class MACDIRECTSOUND {
 public:
  // Plays through the shared mixer on the audio device, which stays open while this lives.
  MACDIRECTSOUND();
  // Plays through the given mixer; opens no device (tests pull the mixer's samples).
  explicit MACDIRECTSOUND(CSoundMixer* mixer);
  ~MACDIRECTSOUND();
  MACDIRECTSOUND(const MACDIRECTSOUND&) = delete;
  MACDIRECTSOUND& operator=(const MACDIRECTSOUND&) = delete;

  // The buffer is handed out even on failure; the caller then releases it.
  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, macDirectSoundBuffer** buffer, void* outer);
  HRESULT DuplicateSoundBuffer(macDirectSoundBuffer* source, macDirectSoundBuffer** duplicate);
  HRESULT GetCaps(LPDSCAPS caps);
  HRESULT SetCooperativeLevel(HWND window, DWORD level);
  HRESULT Compact();
  HRESULT Release();
  HRESULT Initialize(const void* guid);
  HRESULT GetSpeakerConfig(LPDWORD config);
  HRESULT SetSpeakerConfig(DWORD config);

 private:
  CSoundMixer* m_pMixer;
  bool m_bOwnsOutput;
};

class macDirectSoundBuffer {
 public:
  HRESULT GetCaps(LPDSBCAPS caps);
  HRESULT GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written);
  HRESULT SetFormat(LPCWAVEFORMATEX format);
  HRESULT GetVolume(LONG* volume);
  HRESULT SetVolume(LONG volume);
  HRESULT GetPan(LONG* pan);
  HRESULT SetPan(LONG pan);
  HRESULT GetFrequency(LPDWORD rate);
  HRESULT SetFrequency(DWORD rate);
  HRESULT GetStatus(LPDWORD status);
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
  HRESULT Stop();
  // Byte offsets into the sample data of the frame the channel plays next; the write
  // position is the same, as the mixer reads nothing ahead of it between calls.
  HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write);
  HRESULT SetCurrentPosition(DWORD position);
  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD size1, LPVOID* part2,
               LPDWORD size2, DWORD flags);
  HRESULT Unlock(LPVOID part1, DWORD size1, LPVOID part2, DWORD size2);
  HRESULT Restore();
  // Ends the buffer and frees it; the caller drops its pointer.
  HRESULT Release();

  // Runs on the audio thread when a channel reaches a queued end notice.
  static void SoundCallBack(MixChannel* channel, int32_t param1, void* param2);

  // Read-only views for the sound manager's tests and diagnostics.
  const WAVEFORMATEX& Format() const { return m_Format; }
  const SoundHeader& Header() const { return m_Header; }
  LONG ChannelLevel() const { return m_ChannelLevel; }
  LONG PanLevel() const { return m_PanLevel; }
  bool HasChannel() const { return m_pChannel != nullptr; }
  bool IsDuplicate() const { return m_bDuplicate; }
  // The last volume word sent to the channel: left level low, right level high.
  DWORD VolumeWord() const;

 private:
  friend class MACDIRECTSOUND;
  explicit macDirectSoundBuffer(CSoundMixer* mixer);
  ~macDirectSoundBuffer();
  HRESULT OpenChannel();
  void SendVolume();
  void StartSound();

  WAVEFORMATEX m_Format{};
  SoundHeader m_Header;
  MixChannel* m_pChannel = nullptr;
  DWORD m_BufferSize = 0;
  LONG m_Volume = 0;
  LONG m_ChannelLevel = 256;
  LONG m_PanLevel = 128;
  BYTE m_bLooping = 0;
  BYTE m_bDuplicate = 0;
  // Sample memory, shared with duplicates so whichever goes last frees it.
  std::shared_ptr<uint8_t[]> m_Samples;
  CSoundMixer* m_pMixer;
};
