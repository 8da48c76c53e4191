// The sound manager: owns the sound device, the master buffers and the running volume and
// pan effects, converts percentages to the device's hundredths of a decibel, and loads WAV
// data into buffers.
#pragma once

#include "base/platform/WinTypes.h"
#include "base/rez/BaseList.h"
#include "devices/sound/DSound.h"
#include "devices/sound/DSoundTypes.h"
#include "devices/sound/DirectSoundBuffer.h"

class CSoundMixer;

// The buffer flags every loader of the engine asks for.
constexpr DWORD DSB_ENGINE_FLAGS = 65770;
// Conversion flag of the loaders: 16-bit PCM is stored as 8-bit.
constexpr DWORD DSB_CONVERT_TO_8BIT = 0x1;

class CDirectSoundMgr {
 public:
  enum enEffects { EFFECT_VOLUME = 1, EFFECT_PAN = 2, EFFECT_ALL = 0xFFFF };
  static constexpr DWORD kNow = 0xFFFFFFFF;

  // A timed change of one buffer; the manager's list owns it.
  class CBaseEffect : public CBaseListItem {
   public:
    CBaseEffect(enEffects type, CDirectSoundBufferBase* buffer, BOOL stopWhenDone)
        : m_Type(type), m_pBuffer(buffer), m_bStopWhenDone(stopWhenDone) {}
    virtual ~CBaseEffect() {}
    // True while the effect goes on.
    virtual BOOL Update(DWORD now) = 0;
    virtual BOOL End() = 0;
    enEffects GetType() const { return m_Type; }
    CDirectSoundBufferBase* GetBuf() const { return m_pBuffer; }
    BOOL GetStopWhenDone() const { return m_bStopWhenDone; }
    CBaseEffect* Next() const { return static_cast<CBaseEffect*>(CBaseListItem::Next()); }

   protected:
    enEffects m_Type;
    CDirectSoundBufferBase* m_pBuffer;
    BOOL m_bStopWhenDone;
  };

  // A straight line from the start value to the target over the duration; volume in
  // percent, pan in positions.
  class CRampEffect : public CBaseEffect {
   public:
    // A start time of kNow means the current timeGetTime.
    CRampEffect(enEffects type, int target, int start, DWORD duration, CDirectSoundBufferBase* buffer,
                BOOL stopWhenDone, DWORD startTime);
    BOOL Update(DWORD now) override;
    BOOL End() override;

   protected:
    void Apply(int value);
    int m_Target;
    int m_Start;
    DWORD m_dwDuration;
    DWORD m_dwStartTime;
  };

  class CVolumeEffect : public CRampEffect {
   public:
    CVolumeEffect(int target, int start, DWORD duration, CDirectSoundBufferBase* buffer, BOOL stopWhenDone,
                  DWORD startTime)
        : CRampEffect(EFFECT_VOLUME, target, start, duration, buffer, stopWhenDone, startTime) {}
  };

  class CPanEffect : public CRampEffect {
   public:
    CPanEffect(int target, int start, DWORD duration, CDirectSoundBufferBase* buffer, BOOL stopWhenDone,
               DWORD startTime)
        : CRampEffect(EFFECT_PAN, target, start, duration, buffer, stopWhenDone, startTime) {}
  };

  // Running effects, newest first; frees an effect when it unlinks it.
  class CEffectList {
   public:
    ~CEffectList() { RemoveAll(); }
    void Insert(CBaseEffect* effect) { m_List.InsertFirst(effect); }
    void Remove(CBaseEffect* effect);
    void RemoveAll();
    void RemoveAllContainingBuf(CDirectSoundBufferBase* buffer, DWORD type);
    CBaseEffect* GetFirst() const { return static_cast<CBaseEffect*>(m_List.GetFirst()); }

   private:
    CBaseList m_List;
  };

  // Master buffers, newest first. Links, never owns.
  class CBufList {
   public:
    void Insert(CDirectSoundBuffer* buffer) { m_List.InsertFirst(buffer); }
    void Delete(CDirectSoundBuffer* buffer) { m_List.Delete(buffer); }
    CDirectSoundBuffer* GetFirst() const { return static_cast<CDirectSoundBuffer*>(m_List.GetFirst()); }

   private:
    CBaseList m_List;
  };

  CDirectSoundMgr();
  virtual ~CDirectSoundMgr();
  CDirectSoundMgr(const CDirectSoundMgr&) = delete;
  CDirectSoundMgr& operator=(const CDirectSoundMgr&) = delete;

  // With a mixer the device plays through it and opens no audio output (tests pull its
  // samples); without one it plays through the shared mixer on the audio device.
  BOOL Init(HWND window, DWORD cooperativeLevel, DWORD primaryFlags, CSoundMixer* mixer = nullptr);
  void Term();
  BOOL IsInitialized() const { return m_bInitialized; }
  BOOL IsValid() const { return m_bInitialized; }
  MACDIRECTSOUND* GetDirectSound() const { return m_pDS; }
  BOOL SetCooperativeLevel(HWND window, DWORD level);
  BOOL Compact();
  DWORD GetLatency() const { return 0; }
  static const char* GetSoundDeviceName();
  static BOOL DSEnumProc(const void* guid, const char* description, const char* module, CDirectSoundMgr* mgr);
  const char* GetStoredDeviceName() const { return m_pDeviceName; }
  void SetDisableControlFrequency(bool disable) { m_bDisableControlFrequency = disable; }
  bool GetDisableControlFrequency() const { return m_bDisableControlFrequency; }
  int OnRestoreAll();
  void SetRestoreAllHook(int (*hook)()) { m_pfnRestoreAll = hook; }

  CDirectSoundBuffer* CreateBuffer(const WAVEFORMATEX* format, DWORD size, DWORD bufferFlags);
  void DestroyBuffer(CDirectSoundBuffer* buffer);
  CBufList& GetBufList() { return m_Buffers; }
  void StopAll();

  // Advances every effect; now = kNow reads the manager's clock. 0 when not initialized or
  // without effects, else 1.
  BOOL UpdateEffects(DWORD now);
  BOOL EndEffects();
  CEffectList& GetEffectList() { return m_Effects; }
  // The millisecond clock effects start from (timeGetTime unless replaced; null restores it).
  void SetTimeSource(DWORD (*clock)()) { m_pfnClock = clock; }
  DWORD Now() const;

  BOOL SetupPrimaryDsb();
  BOOL SetPrimaryBufferFormat(const WAVEFORMATEX* format);
  BOOL SetPrimaryBufferVolumeDB(LONG volume);
  BOOL SetPrimaryBufferVolume(int percent);
  LONG GetPrimaryBufferVolumeDB();
  int GetPrimaryBufferVolume();
  BOOL LoopPrimaryBuffer();
  macDirectSoundBuffer* GetPrimaryBuffer();

  // WAV data. The reader is given the data's length and never reads past it; the format
  // is parsed field by field into *format. True when a "fmt " chunk came before the
  // "data" chunk and both lie whole inside the data.
  static BOOL GetWaveData(const BYTE* data, DWORD length, WAVEFORMATEX* format, const BYTE** samples,
                          DWORD* size);
  // The caller keeps its data untouched; the buffer holds its own copy of the samples.
  CDirectSoundBuffer* CreateBufferFromWaveData(const BYTE* data, DWORD length, DWORD bufferFlags,
                                               DWORD convertFlags);
  CDirectSoundBuffer* CreateBufferFromSplitWaveData(const WAVEFORMATEX* format, const BYTE* samples, DWORD size,
                                                    DWORD bufferFlags, DWORD convertFlags);
  CDirectSoundBuffer* CreateBufferFromWaveFile(const char* path, DWORD bufferFlags, DWORD convertFlags);
  CDirectSoundBuffer* CreateBufferFromWinRes(const char* name, DWORD bufferFlags, DWORD convertFlags);
  BOOL ConvertWaveData(const WAVEFORMATEX* format, const BYTE* samples, DWORD size, WAVEFORMATEX* outFormat,
                       BYTE** outSamples, DWORD* outSize);
  BOOL RestoreBuffer(CDirectSoundBuffer* buffer, const WAVEFORMATEX* format, DWORD size);
  BOOL RestoreBufferFromWaveData(CDirectSoundBuffer* buffer, const BYTE* data, DWORD length, DWORD convertFlags);
  BOOL RestoreBufferFromWaveFile(CDirectSoundBuffer* buffer, const char* path, DWORD convertFlags);
  BOOL RestoreBufferFromWinRes(CDirectSoundBuffer* buffer, const char* name, DWORD convertFlags);
  void SetForce8Bit(BOOL on) { m_bForce8Bit = on; }

  // Volume scale: percent 0..100 to hundredths of a decibel and back.
  static LONG VolumePercentToDBTable[101];
  static void InitVolumePercentToDB();
  static LONG VolumePercentToDB(int percent);
  static int VolumeDBToPercent(LONG db);
  // Pan position -100..100 to hundredths of a decibel.
  static LONG PanPositionToDB(int position);

  // Error report: silent unless switched on.
  static int ReportError(const char* file, int line, HRESULT code);
  static void SetErrorReporting(BOOL trace, BOOL message, BOOL beep, BOOL assertErrors);
  // Where traced reports and beeps go (stderr unless replaced; null restores it).
  static void SetErrorOutput(void (*debugStr)(const char* text), void (*beep)());
  static BOOL s_bTraceErrors;
  static BOOL s_bMessageErrors;
  static BOOL s_bBeepErrors;
  static BOOL s_bAssertErrors;

 private:
  BOOL PrepareWave(const WAVEFORMATEX& format, DWORD size, DWORD convertFlags, WAVEFORMATEX* outFormat,
                   DWORD* outSize, BOOL* to8Bits);
  CDirectSoundBuffer* CreateFilledBuffer(const WAVEFORMATEX& format, const BYTE* samples, DWORD size,
                                         DWORD bufferFlags, DWORD convertFlags);

  CBufList m_Buffers;
  CEffectList m_Effects;
  MACDIRECTSOUND* m_pDS = nullptr;
  BOOL m_bInitialized = 0;
  DWORD m_dwLastEffectTime = 0;
  int (*m_pfnRestoreAll)() = nullptr;
  macDirectSoundBuffer* m_pPrimary = nullptr;
  DWORD m_dwCoopLevel = 0;
  DWORD m_dwPrimaryFlags = 0;
  BOOL m_bForce8Bit = 0;
  char* m_pDeviceName = nullptr;
  bool m_bDisableControlFrequency = false;
  DWORD (*m_pfnClock)() = nullptr;
};
