// Sound streams: long WAV items of the archive played through a small circular sound buffer
// that is refilled from the archive while it plays, so the whole sound never sits in memory.
#pragma once

#include "base/platform/WinTypes.h"
#include "base/rez/BaseList.h"
#include "devices/sound/DirectSoundMgr.h"

class CRezItm;
class CSoundMixer;

// A circular buffer kept ahead of the play position. The device reports the byte offset of
// the frame it plays next, so each update refills the bytes played since the last one.
class CDirectSoundMgrStream {
 public:
  static constexpr DWORD kNow = 0xFFFFFFFF;
  static constexpr DWORD kUpdateInterval = 100;  // ms between refills at the most

  CDirectSoundMgrStream() = default;
  virtual ~CDirectSoundMgrStream();
  CDirectSoundMgrStream(const CDirectSoundMgrStream&) = delete;
  CDirectSoundMgrStream& operator=(const CDirectSoundMgrStream&) = delete;

  // Fills both parts of a locked region; got1/got2 say how much each part received.
  virtual int ReadData(void* part1, DWORD size1, DWORD* got1, void* part2, DWORD size2, DWORD* got2) = 0;
  // Rewinds the source to the beginning of its data.
  virtual int Start() { return 1; }
  virtual void Finish() {}

  // Sets up and fills the buffer: `buffer` when given (of `size` bytes), else one the
  // manager creates, which this stream then owns. The size is taken down to whole frames.
  // A start time of kNow means the manager's clock.
  BOOL Init(CDirectSoundMgr* mgr, const WAVEFORMATEX* format, DWORD size, DWORD threshold, CDirectSoundBuffer* buffer,
            DWORD startTime);
  // Stops, and destroys the buffer when asked and this stream created it.
  void Term(BOOL destroyBuffer);
  BOOL Play();
  BOOL Stop();
  BOOL IsPlaying();
  // Restarts the source from its beginning and fills the whole buffer.
  BOOL LoadInitialData(DWORD startTime);
  BOOL FillBufferWithData(DWORD offset, DWORD bytes);
  // Refills what was played since the last refill, at most once per kUpdateInterval.
  BOOL Update(DWORD now);

  BOOL IsInitialized() const { return m_bInitialized; }
  CDirectSoundBuffer* GetBuffer() const { return m_pBuffer; }
  DWORD GetWritePos() const { return m_dwWritePos; }
  DWORD GetBufferSize() const { return m_dwBufferSize; }
  DWORD GetThreshold() const { return m_dwThreshold; }
  DWORD GetSilenceWritten() const { return m_dwSilenceWritten; }
  int GetSilenceByte() const { return m_nSilenceByte; }

 protected:
  DWORD Clock() const;

  CDirectSoundMgr* m_pMgr = nullptr;
  CDirectSoundBuffer* m_pBuffer = nullptr;
  DWORD m_dwWritePos = 0;
  DWORD m_dwBufferSize = 0;
  DWORD m_dwThreshold = 0;
  int m_bInitialized = 0;
  int m_bPlaying = 0;
  DWORD m_dwSilenceWritten = 0;
  int m_nSilenceByte = 0;
  DWORD m_dwLastUpdate = 0;
  // Only a buffer the stream made itself is destroyed with it; a given one belongs to the caller.
  bool m_bOwnsBuffer = false;
  // Whether the play position has left the write position since the buffer was filled whole:
  // until then equal positions mean nothing was played, not a whole lap.
  bool m_bPlayMoved = false;
};

// A stream whose data is the sample bytes of a WAV item of the archive.
class CDirectSoundMgrStreamForRez : public CDirectSoundMgrStream {
 public:
  ~CDirectSoundMgrStreamForRez() override;

  // The data range is held inside the item.
  BOOL Init(CRezItm* item, DWORD dataStart, DWORD dataSize, CDirectSoundMgr* mgr, const WAVEFORMATEX* format,
            DWORD size, DWORD threshold, CDirectSoundBuffer* buffer, BOOL loop);
  void Term(BOOL destroyBuffer) { CDirectSoundMgrStream::Term(destroyBuffer); }
  void SetLoop(BOOL loop) { m_bLoop = loop ? 1 : 0; }
  BOOL GetLoop() const { return m_bLoop; }
  DWORD GetDataSize() const { return m_dwDataSize; }
  DWORD GetDataStart() const { return m_dwDataStart; }
  DWORD GetReadPos() const { return m_dwReadPos; }
  CRezItm* GetRezItm() const { return m_pItem; }
  // Plays another item's data from its start; false for a null item or a failed refill.
  BOOL SetNewRezItm(CRezItm* item, DWORD dataStart, DWORD dataSize);

  int Start() override;
  void Finish() override {}
  int ReadData(void* part1, DWORD size1, DWORD* got1, void* part2, DWORD size2, DWORD* got2) override;

  // Up to `bytes` from the read position, never past the data's end.
  DWORD ReadRez(void* buffer, DWORD bytes);
  // Fills as much of the part as there is data; a looping stream goes on from the data's
  // start after its end, so the sound repeats whole and in order.
  void ReadChunk(void* buffer, DWORD bytes, DWORD* got);

 private:
  void SetRange(CRezItm* item, DWORD dataStart, DWORD dataSize);

  CRezItm* m_pItem = nullptr;
  int m_bLoop = 0;
  DWORD m_dwReadPos = 0;
  DWORD m_dwDataStart = 0;
  DWORD m_dwDataSize = 0;
  DWORD m_dwDataEnd = 0;
};

class CDirectSoundMgrStreamRez;

// A sound buffer that carries one archive stream.
class CDirectSoundBufferStreamRez : public CDirectSoundBuffer {
 public:
  CDirectSoundBufferStreamRez(macDirectSoundBuffer* dsb, CDirectSoundMgr* mgr, BOOL restartWhenDone,
                              BOOL destroyWhenDone);
  ~CDirectSoundBufferStreamRez() override;

  CDirectSoundBufferStreamRez* Next() const { return static_cast<CDirectSoundBufferStreamRez*>(CBaseListItem::Next()); }

  BOOL Play() { return m_Stream.Play(); }
  // Whether the data starts over at its end. Turned on for a stream whose data already ran
  // out inside the buffer and that is not playing, the buffer is filled again from the
  // start, so a sound shorter than the buffer loops too.
  void SetLooping(BOOL loop);
  // True only when volume, pan, frequency and the play itself all succeeded.
  BOOL Play(int volumePercent, int panPosition, int frequencyPercent, BOOL loop);
  // The whole data's length in milliseconds.
  DWORD GetDuration() const;
  // Plays another item of the same sample layout; false for a null, unreadable or
  // differently laid out item.
  BOOL SetNewRezItm(CRezItm* item);

  CDirectSoundMgrStreamForRez& GetStream() { return m_Stream; }
  BOOL GetRestartWhenDone() const { return m_bRestartWhenDone; }
  BOOL GetDestroyWhenDone() const { return m_bDestroyWhenDone; }

 private:
  friend class CDirectSoundMgrStreamRez;
  void ReleaseDevice();

  int m_bRestartWhenDone;
  int m_bDestroyWhenDone;
  int m_bWasPlaying = 0;
  CDirectSoundMgrStreamForRez m_Stream;
};

// The manager's stream buffers, newest first. Links, never owns.
class CBufStreamRezList {
 public:
  void Insert(CDirectSoundBufferStreamRez* buffer) { m_List.InsertFirst(buffer); }
  void Delete(CDirectSoundBufferStreamRez* buffer) { m_List.Delete(buffer); }
  CDirectSoundBufferStreamRez* GetFirst() const { return static_cast<CDirectSoundBufferStreamRez*>(m_List.GetFirst()); }

 private:
  CBaseList m_List;
};

// The sound manager that also owns stream buffers, kept apart from its master buffers.
class CDirectSoundMgrStreamRez : public CDirectSoundMgr {
 public:
  CDirectSoundMgrStreamRez() = default;
  ~CDirectSoundMgrStreamRez() override;

  // Virtual so that tests can hand the engine a device that refuses to start.
  virtual BOOL Init(HWND window, DWORD cooperativeLevel, DWORD primaryFlags, CSoundMixer* mixer = nullptr) {
    return CDirectSoundMgr::Init(window, cooperativeLevel, primaryFlags, mixer);
  }
  void Term();
  void StopAll();

  using CDirectSoundMgr::DestroyBuffer;
  void DestroyBuffer(CDirectSoundBufferStreamRez* buffer);
  // Like CreateBuffer (PCM only) but a stream buffer, listed with the streams.
  CDirectSoundBufferStreamRez* CreateBufferStreamRez(const WAVEFORMATEX* format, DWORD size, DWORD bufferFlags,
                                                     BOOL restartWhenDone, BOOL destroyWhenDone);
  CBufStreamRezList& GetStreamList() { return m_Streams; }

  // Refills every stream; a stream that has ended since the last call is rewound (restart
  // when done) or destroyed (destroy when done). Returns 1.
  BOOL UpdateStreams(DWORD now);

  // The WAV layout of an item: its format, and where its samples start and how many bytes
  // of whole frames there are. False for anything but whole, playable PCM data inside the item.
  static BOOL GetWaveInformationFromRez(CRezItm* item, WAVEFORMATEX* format, DWORD* dataStart, DWORD* dataSize);
  CDirectSoundBufferStreamRez* CreateStreamingBufferFromRez(CRezItm* item, DWORD bufferSize, DWORD threshold,
                                                            DWORD bufferFlags, BOOL restartWhenDone,
                                                            BOOL destroyWhenDone);
  // Plays at once and is destroyed once it has ended.
  CDirectSoundBufferStreamRez* CreatePlayDeleteStreamingBufferFromRez(CRezItm* item, DWORD bufferSize, DWORD threshold,
                                                                      DWORD bufferFlags);

 private:
  CBufStreamRezList m_Streams;
};
