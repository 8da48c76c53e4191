// One named sound: it owns one master buffer of the sound device and adds a replay limit,
// type bits, and the engine-wide master volume and sound switch; also the decoder plug-in
// interface for compressed sound formats.
#pragma once

#include "devices/sound/DSoundTypes.h"
#include "vex/VexObj.h"

class CDirectSoundBuffer;
class CDirectSoundMgr;
class CRezItm;

// A decoder for one compressed format of archive items, written by the application. On
// success Decode hands the caller a format record made with `new` and a block of PCM
// samples made with `new[]`; the caller frees both.
class CSoundDecoderBase {
 public:
  CSoundDecoderBase() = default;
  virtual ~CSoundDecoderBase() {}
  CSoundDecoderBase(const CSoundDecoderBase&) = delete;
  CSoundDecoderBase& operator=(const CSoundDecoderBase&) = delete;

  virtual bool Decode(const unsigned char* data, unsigned long size, WAVEFORMATEX** format, unsigned char** pcm,
                      unsigned long* pcmSize) = 0;
  // The archive item type code the decoder handles (as CRezItm::GetType gives it).
  DWORD GetType() const { return m_dwType; }
  const char* GetExtension() const { return m_szExtension; }

 protected:
  DWORD m_dwType = 0;
  char m_szExtension[8] = {};
};

// Capability flags of every buffer a sound builds from data or a file: static, software
// mixing, frequency, pan and volume control, precise play position.
constexpr DWORD SOUND_BUFFER_CAPS = 0x2 | 0x8 | 0x20 | 0x40 | 0x80 | 0x10000;

class CSound : public CVexObj {
 public:
  CSound(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CSound() override { CSound::Term(); }
  BOOL IsValid() override { return m_pBuffer != nullptr; }
  using CVexObj::Init;
  void Term() override;

  // Building the buffer; each returns 1 on success and 0 when the engine has no sound
  // device or the device refuses the data.
  // A WAV file image in memory of `size` bytes.
  virtual BOOL Init(const unsigned char* data, DWORD size);
  // Encoded data through a decoder; a null decoder takes the data as a WAV image.
  virtual BOOL Init(const unsigned char* data, DWORD size, CSoundDecoderBase* decoder);
  // A WAV file on disk.
  virtual BOOL Init(const char* path);
  // A WAV item of the archive.
  virtual BOOL Init(CRezItm* item);
  virtual BOOL Init(CRezItm* item, CSoundDecoderBase* decoder);
  // An empty buffer of a PCM format and byte size with the caller's capability flags.
  virtual BOOL Init(const WAVEFORMATEX* format, DWORD size, DWORD caps);
  // A buffer filled with samples a decoder already made (the caller keeps them).
  BOOL InitFromSamples(const WAVEFORMATEX* format, const unsigned char* pcm, unsigned long pcmSize);

  CDirectSoundBuffer* GetBuffer() const { return m_pBuffer; }
  DWORD GetBufferSize() const;

  // A new play instance (the master buffer itself when it is free), refused within the
  // no-replay interval of the last accepted play and when sound is switched off. Volume
  // in percent, pan -100..100, frequency change in percent of the recorded rate.
  BOOL Play(int volume, int pan, int frequency, BOOL loop);
  // At the master volume, centred, unchanged rate, once.
  BOOL Play();
  // Plays the master buffer itself: no new instance and no replay test.
  BOOL PlayBuf(int volume, int pan, int frequency, BOOL loop);
  // Panned by the source's horizontal distance from a listening position; ranges of 0 or
  // less take defaults from the main plane and the view page.
  BOOL PlayDirectional(int x, int centre, int farRange, int panRange);
  // Every instance, the master buffer included.
  BOOL Stop();
  BOOL StopBuf();
  BOOL IsBufPlaying();
  BOOL SetBufVolume(int volume);
  // A linear fade of the master buffer, advanced by the registry's UpdateEffects.
  BOOL FadeBufVolume(int volume, DWORD milliseconds, BOOL stopWhenDone);

  void SetTypeFlags(DWORD flags) { m_dwTypeFlags = flags; }
  DWORD GetTypeFlags() const { return m_dwTypeFlags; }
  DWORD IsTypeFlagsSet(DWORD mask) const { return m_dwTypeFlags & mask; }
  void SetNoReplayTime(DWORD milliseconds) { m_dwNoReplayTime = milliseconds; }
  DWORD GetNoReplayTime() const { return m_dwNoReplayTime; }
  DWORD GetLastStartTime() const { return m_dwLastStart; }

  // Shared by every sound of every engine.
  static int s_nMasterVolume;
  static int s_bSoundOn;

 protected:
  CDirectSoundMgr* Device() const;
  BOOL Adopt(CDirectSoundBuffer* buffer);

  CDirectSoundBuffer* m_pBuffer = nullptr;
  DWORD m_dwLastStart = 0;
  DWORD m_dwNoReplayTime = 0;
  DWORD m_dwTypeFlags = 0;
  // Until the first accepted play there is no last start for the interval to count from.
  bool m_bPlayed = false;
};
