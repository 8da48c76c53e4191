// Sound buffers of the sound manager: a device buffer with its cached properties, play
// instances that share a master's samples, and the master that owns them.
#pragma once

#include <cstdio>

#include "base/platform/WinTypes.h"
#include "base/rez/BaseList.h"
#include "devices/sound/DSound.h"
#include "devices/sound/DSoundTypes.h"

class CDirectSoundMgr;
class CDirectSoundBuffer;
class CDirectSoundBufferBase;

// Refills a lost buffer; given the buffer and its user pointer.
typedef BOOL (*DSBRestoreFunc)(CDirectSoundBufferBase* buffer, void* user);

constexpr DWORD DSB_FLAG_LOOP = 0x1;

// One device buffer and what the manager remembers of it.
class CDirectSoundBufferBase : public CBaseListItem {
 public:
  CDirectSoundBufferBase(macDirectSoundBuffer* dsb, CDirectSoundMgr* mgr);
  virtual ~CDirectSoundBufferBase();
  CDirectSoundBufferBase(const CDirectSoundBufferBase&) = delete;
  CDirectSoundBufferBase& operator=(const CDirectSoundBufferBase&) = delete;

  // Levels in percent 0..100 and pan positions -100..100 are clamped, never refused.
  BOOL SetVolume(int percent);
  BOOL SetVolumeDB(LONG volume);
  LONG GetVolumeDB();
  int GetVolume();
  BOOL SetPan(int position);
  BOOL SetPanDB(LONG pan);
  LONG GetPanDB();
  int GetPan();
  BOOL SetFrequency(DWORD hz);
  BOOL AdjustFrequency(int percent);
  DWORD GetFrequency() const { return m_dwFrequency; }
  DWORD GetOrigFrequency() const { return m_dwOrigFrequency; }
  void SetLooping(BOOL on);
  BOOL GetLooping() const { return (m_dwFlags & DSB_FLAG_LOOP) != 0; }

  BOOL Stop();
  BOOL IsPlaying();
  BOOL IsBufferLost();
  BOOL IsBufferInHardware();
  BOOL GetCurrentPosition(LPDWORD play, LPDWORD write);
  BOOL SetCurrentPosition(DWORD position);
  BOOL Unlock(LPVOID part1, DWORD size1, LPVOID part2, DWORD size2);
  BOOL GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written);
  BOOL Restore();
  BOOL OnRestore();

  void SetDuration();
  DWORD GetDuration() const { return m_dwDuration; }
  DWORD GetBufferSize() const { return m_dwBufferSize; }
  void SetBufferSize(DWORD size) { m_dwBufferSize = size; }
  DWORD GetAvgBytesPerSec() const { return m_dwAvgBytesPerSec; }
  void SetAvgBytesPerSec(DWORD v) { m_dwAvgBytesPerSec = v; }
  DWORD GetOrigAvgBytesPerSec() const { return m_dwOrigAvgBytesPerSec; }
  void SetOrigAvgBytesPerSec(DWORD v) { m_dwOrigAvgBytesPerSec = v; }
  DSBRestoreFunc GetRestoreFunction() const { return m_pfnRestore; }
  void SetRestoreFunction(DSBRestoreFunc f) { m_pfnRestore = f; }
  void* GetUserPtr() const { return m_pUser; }
  void SetUserPtr(void* p) { m_pUser = p; }
  DWORD GetCaps() const { return m_dwCaps; }

  // Timed changes, advanced by the manager's UpdateEffects.
  BOOL FadeVolume(int targetPercent, DWORD milliseconds, BOOL stopWhenDone);
  BOOL SlidePan(int fromPosition, int toPosition, DWORD milliseconds, BOOL stopWhenDone);

  macDirectSoundBuffer* GetDeviceBuffer() const { return m_pDsb; }
  CDirectSoundMgr* GetMgr() const { return m_pMgr; }

 protected:
  friend class CDirectSoundMgr;
  friend class CDirectSoundBuffer;
  bool MgrReady() const;

  macDirectSoundBuffer* m_pDsb;
  CDirectSoundMgr* m_pMgr;
  DWORD m_dwFlags = 0;
  DWORD m_dwOrigFrequency = 0;
  LONG m_lPan = 0;
  LONG m_lVolume = 0;
  DWORD m_dwFrequency = 0;
  DWORD m_dwDuration = 0;
  DWORD m_dwBufferSize = 0;
  DSBRestoreFunc m_pfnRestore = nullptr;
  void* m_pUser = nullptr;
  DWORD m_dwOrigAvgBytesPerSec = 0;
  DWORD m_dwAvgBytesPerSec = 0;
  DWORD m_dwCaps = 0;
};

class CDirectSoundBufferInst;

// An instance's place in its master's instance list.
class CInstBufItem : public CBaseListItem {
 public:
  CInstBufItem* Next() const { return static_cast<CInstBufItem*>(CBaseListItem::Next()); }
  CDirectSoundBufferInst* m_pInst = nullptr;
};

// A master's play instances, least recently used first. Links, never owns.
class CInstBufList {
 public:
  void Insert(CDirectSoundBufferInst* inst);
  void InsertLast(CDirectSoundBufferInst* inst);
  void Delete(CDirectSoundBufferInst* inst);
  CInstBufItem* GetFirst() const { return static_cast<CInstBufItem*>(m_List.GetFirst()); }

 private:
  CBaseList m_List;
};

// One play of a master's sound: a device buffer of its own over the master's samples.
class CDirectSoundBufferInst : public CDirectSoundBufferBase {
 public:
  CDirectSoundBufferInst(macDirectSoundBuffer* dsb, CDirectSoundMgr* mgr);
  CDirectSoundBufferInst(macDirectSoundBuffer* dsb, CDirectSoundMgr* mgr, CDirectSoundBuffer* master);
  ~CDirectSoundBufferInst() override;

  BOOL Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD size1, LPVOID* part2, LPDWORD size2,
            DWORD flags);
  BOOL Play();
  // All steps run even after one fails; true only when volume, pan, frequency and the play
  // itself all succeeded.
  BOOL Play(int volumePercent, int panPosition, int frequencyPercent, BOOL loop);
  void SetFree(BOOL free) { m_bFree = free ? 1 : 0; }
  // Free and silent.
  BOOL GetFree();
  CDirectSoundBuffer* GetMaster() const { return m_pMaster; }
  CInstBufItem* GetItemInst() { return &m_InstItem; }

 protected:
  CInstBufItem m_InstItem;
  int m_bFree = 1;
  CDirectSoundBuffer* m_pMaster;
};

// A sound's sample data and the list of its play instances, itself the first of them.
class CDirectSoundBuffer : public CDirectSoundBufferInst {
 public:
  CDirectSoundBuffer(macDirectSoundBuffer* dsb, CDirectSoundMgr* mgr);
  ~CDirectSoundBuffer() override;

  CDirectSoundBuffer* Next() const { return static_cast<CDirectSoundBuffer*>(CBaseListItem::Next()); }

  // The least recently used free instance, reset to the master's stored properties, or a
  // new duplicate when all are busy; null when the device has no channel left for one.
  CDirectSoundBufferInst* GetFreeInst();
  CDirectSoundBufferInst* CreateInst(BOOL free);
  void DestroyInst(CDirectSoundBufferInst* inst);
  void StopAllInst();
  BOOL PlayInst(int volumePercent, int panPosition, int frequencyPercent, BOOL loop);
  BOOL PlayInst();
  CInstBufList& GetInstList() { return m_Instances; }

  // Fills the buffer from memory, optionally converting 16-bit samples (2 × size bytes of
  // them) to size 8-bit ones.
  BOOL CopyData(const BYTE* samples, DWORD size, BOOL to8Bits);
  static void CopyData16To8(BYTE* destination, const BYTE* source, DWORD count);
  // Fills the buffer from an open file; offset -1 reads from where the file stands.
  BOOL ReadData(std::FILE* file, DWORD size, LONG offset);

 private:
  void UnlinkInst(CDirectSoundBufferInst* inst);

  CInstBufList m_Instances;
};
