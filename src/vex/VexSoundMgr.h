// The registry of named sounds: names to sounds, whole archive folders loaded under composed
// names, play, stop and volume by name or by type bits, the decoder plug-ins for compressed
// formats, and the sound device's primary format.
#pragma once

#include "base/platform/MFCMaps.h"
#include "base/platform/MFCString.h"
#include "devices/sound/DSoundTypes.h"
#include "vex/VexObj.h"

class CSound;
class CSoundDecoderBase;
class CDirectSoundMgrStreamRez;
class CRezItm;
class CRezDir;

class CSoundMgr : public CVexObj {
 public:
  static constexpr int kMaxDecoders = 10;
  // Composed names hold at most this many characters.
  static constexpr int kMaxNameLength = 255;

  CSoundMgr(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CSoundMgr() override;

  BOOL IsValid() override { return m_pDevice != nullptr || m_bNoDevice; }
  using CVexObj::Init;
  void Term() override;
  // With acceptNoDevice a missing sound device is no failure: every sound operation then
  // does nothing.
  virtual BOOL Init(int acceptNoDevice);

  CSound* GetSound(const char* name) const;
  BOOL ExistSound(const char* name) const { return GetSound(name) != nullptr; }
  BOOL ExistPrefix(const char* prefix) const;
  // The name the sound is registered under; empty when none.
  CString GetSoundName(const CSound* sound) const;
  int GetNumSounds() const { return m_mapSounds.GetCount(); }
  DWORD GetNoReplayTime() const { return m_dwNoReplayTime; }
  CSound* GetFirstSound() const;
  CSound* GetNextSound(const CSound* sound) const;
  // Bytes of sample data held by the sounds whose names begin with the prefix (all for
  // null or empty).
  DWORD GetSoundMemory(const char* prefix) const;

  // Playing by name: 0 for a name that is not registered.
  BOOL PlaySound(const char* name);
  BOOL PlaySound(const char* name, int volume, int pan, int frequency, BOOL loop);
  BOOL PlayDirectionalSound(const char* name, int x, int centre, int farRange, int panRange);
  // Centred on the world's main plane; 0 without one.
  BOOL PlayDirectionalSound(const char* name, int x, int farRange, int panRange);

  // Registers the sound under the name. A sound the name held before is destroyed.
  void AddSound(CSound* sound, const char* name);
  // Each builds a new sound and registers it; null when it cannot be built.
  CSound* AddSound(const char* name, CRezItm* item);
  CSound* AddSound(const char* name, CRezItm* item, CSoundDecoderBase* decoder);
  CSound* AddSound(const char* name, const char* path);
  CSound* AddSound(const char* name, const WAVEFORMATEX* format, DWORD size, DWORD caps);
  // A sound over samples a decoder already made (the caller keeps them).
  CSound* AddSound(const char* name, const WAVEFORMATEX* format, const unsigned char* pcm, unsigned long pcmSize);
  // Under the item's own name.
  CSound* AddSound(CRezItm* item);
  // A WAV item, or an item of a type a registered decoder handles; replaces an entry of
  // the same name.
  CSound* AddSoundTryDecoders(const char* name, CRezItm* item);
  // Every WAV item, and every item a decoder handles, of the folder and its sub-folders,
  // named prefix + separator + sub-folder names + separator + item name. A name already
  // registered is skipped. Returns the number added.
  int AddSounds(CRezDir* dir, const char* prefix, const char* separator);
  // 0 when all decoder slots are taken.
  BOOL AddSoundFormat(CSoundDecoderBase* decoder);
  CSoundDecoderBase* GetSoundFormat(int slot) const {
    return slot >= 0 && slot < kMaxDecoders ? m_pDecoders[slot] : nullptr;
  }

  BOOL RemoveSound(const char* name);
  void RemoveSound(CSound* sound);
  // The sounds whose names begin with prefix + separator; returns how many.
  int RemoveSounds(const char* prefix, const char* separator);
  void RemoveAllSounds();

  BOOL SetTypeFlags(const char* name, DWORD flags);
  BOOL StopSoundsForType(DWORD mask);
  BOOL StopSoundsExceptType(DWORD mask);
  BOOL SetVolumeForType(DWORD mask, int volume);

  // The device's output format from the first sound of the map (or the given one), made
  // stereo when asked; loop starts the primary buffer looping.
  BOOL SetPrimaryBufferFormat(int stereo, int loop);
  BOOL SetPrimaryBufferFormat(CSound* sound, int stereo, int loop);
  BOOL SetPrimaryBufferVolume(int percent);
  int GetPrimaryBufferVolume();

  BOOL StopAll();
  // Advances the device's fades to now.
  BOOL UpdateEffects();

  static int GetMasterVolume();
  static void SetMasterVolume(int percent);
  static int IsSoundOn();
  static void SetSoundOff();

  BOOL HasNoDevice() const { return m_bNoDevice; }
  CDirectSoundMgrStreamRez* GetDevice() const { return m_pDevice; }

 protected:
  enum TypeAction { kStopForType, kStopExceptType, kVolumeForType };
  BOOL ForType(DWORD mask, TypeAction action, int volume);
  // Destroys the sound unless some name still holds it.
  void Release(CSound* sound);
  // Registers a new sound under `name` when none has it yet; true when it was added.
  bool AddFromDir(const char* name, CRezItm* item, CSoundDecoderBase* decoder);

  CMapStringToPtr m_mapSounds{10};
  CDirectSoundMgrStreamRez* m_pDevice = nullptr;
  BOOL m_bNoDevice = FALSE;
  DWORD m_dwNoReplayTime = 0;
  CSoundDecoderBase* m_pDecoders[kMaxDecoders] = {};
};
