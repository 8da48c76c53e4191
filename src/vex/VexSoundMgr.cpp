// The named-sound registry: registration and loading under composed names, playing and
// stopping by name or type bits, decoders, and the device's primary format.
#include "vex/VexSoundMgr.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/rez/RezMgr.h"
#include "devices/sound/DSMStrm.h"
#include "vex/Vex.h"
#include "vex/VexSound.h"
#include "vex/WorldMgr.h"

namespace {

// Keeps a map from names to sounds and owns the sounds in it. The loaders build a sound first and
// only then hand it to the AddSound that takes a finished one, so a failed load leaves the map as
// it was. One sound may stand under several names; removal therefore takes a name out of the map
// and lets Release decide whether the sound itself goes. Playing by name finds the sound and
// leaves the sound switch and the replay limit to it, while the type groups act directly on the
// instances of each buffer.
DWORD WavType() { return CRezMgr::StrToType("WAV"); }

// The match is by exact characters, case included, and a length of 0 matches every name.
bool BeginsWith(const CString& name, const char* prefix, size_t length) {
  return std::strncmp(static_cast<const char*>(name), prefix, length) == 0;
}

}  // namespace

// Term empties the map and clears the device pointer, so after an explicit Term this finds nothing
// left to do.
CSoundMgr::~CSoundMgr() { CSoundMgr::Term(); }

BOOL CSoundMgr::Init(int acceptNoDevice) {
  if (!m_pVex) return 0;
  CDirectSoundMgrStreamRez* device = m_pVex->GetDirectSoundMgrStreamRez();
  if (!acceptNoDevice && (!device || !device->IsValid())) return 0;
  m_bNoDevice = device == nullptr;
  m_pDevice = device;
  // The master volume is static, so a new registry resets it for every engine. The sound switch is
  // left as it is.
  CSound::s_nMasterVolume = 100;
  return 1;
}

void CSoundMgr::Term() {
  // Sounds go first: each one's destructor returns its buffer through the device, which the next
  // step shuts down.
  RemoveAllSounds();
  if (m_pDevice) {
    m_pDevice->Term();
    m_pDevice = nullptr;
  }
}

// ---------------------------------------------------------------------------------------
// Lookup and iteration

CSound* CSoundMgr::GetSound(const char* name) const {
  void* found = nullptr;
  if (!name || !m_mapSounds.Lookup(name, found)) return nullptr;
  return static_cast<CSound*>(found);
}

BOOL CSoundMgr::ExistPrefix(const char* prefix) const {
  if (!prefix) return 0;
  const size_t length = std::strlen(prefix);
  for (POSITION pos = m_mapSounds.GetStartPosition(); pos;) {
    CString key;
    void* value = nullptr;
    m_mapSounds.GetNextAssoc(pos, key, value);
    if (BeginsWith(key, prefix, length)) return 1;
  }
  return 0;
}

// Searches the whole map by value. For a sound under several names it gives the first one met in
// map order.
CString CSoundMgr::GetSoundName(const CSound* sound) const {
  if (!sound) return CString();
  for (POSITION pos = m_mapSounds.GetStartPosition(); pos;) {
    CString key;
    void* value = nullptr;
    m_mapSounds.GetNextAssoc(pos, key, value);
    if (value == sound) return key;
  }
  return CString();
}

CSound* CSoundMgr::GetFirstSound() const {
  if (m_bNoDevice) return nullptr;
  POSITION pos = m_mapSounds.GetStartPosition();
  if (!pos) return nullptr;
  CString key;
  void* value = nullptr;
  m_mapSounds.GetNextAssoc(pos, key, value);
  return static_cast<CSound*>(value);
}

// Searches from the start for the given sound, then takes the entry after it. The sound must still
// be registered, so a caller that removes sounds on the way has to fetch the next one before
// removing the current one.
CSound* CSoundMgr::GetNextSound(const CSound* sound) const {
  if (m_bNoDevice || !sound) return nullptr;
  for (POSITION pos = m_mapSounds.GetStartPosition(); pos;) {
    CString key;
    void* value = nullptr;
    m_mapSounds.GetNextAssoc(pos, key, value);
    if (value != sound) continue;
    // The position has already moved past the match; null here means the match was the last entry.
    if (!pos) return nullptr;
    m_mapSounds.GetNextAssoc(pos, key, value);
    return static_cast<CSound*>(value);
  }
  return nullptr;
}

DWORD CSoundMgr::GetSoundMemory(const char* prefix) const {
  if (m_bNoDevice) return 0;
  // A null prefix becomes length 0, which the test below checks first, so the null pointer is
  // never compared.
  const size_t length = prefix ? std::strlen(prefix) : 0;
  DWORD total = 0;
  for (POSITION pos = m_mapSounds.GetStartPosition(); pos;) {
    CString key;
    void* value = nullptr;
    m_mapSounds.GetNextAssoc(pos, key, value);
    if (length == 0 || BeginsWith(key, prefix, length)) total += static_cast<CSound*>(value)->GetBufferSize();
  }
  return total;
}

// ---------------------------------------------------------------------------------------
// Playing by name

BOOL CSoundMgr::PlaySound(const char* name) {
  CSound* sound = m_bNoDevice ? nullptr : GetSound(name);
  // A result of 0 does not tell an unknown name from a play refused by the switch or the replay
  // limit.
  return sound ? sound->Play() : 0;
}

BOOL CSoundMgr::PlaySound(const char* name, int volume, int pan, int frequency, BOOL loop) {
  CSound* sound = m_bNoDevice ? nullptr : GetSound(name);
  return sound ? sound->Play(volume, pan, frequency, loop) : 0;
}

BOOL CSoundMgr::PlayDirectionalSound(const char* name, int x, int centre, int farRange, int panRange) {
  CSound* sound = m_bNoDevice ? nullptr : GetSound(name);
  return sound ? sound->PlayDirectional(x, centre, farRange, panRange) : 0;
}

BOOL CSoundMgr::PlayDirectionalSound(const char* name, int x, int farRange, int panRange) {
  CWorldMgr* world = m_pVex ? m_pVex->GetWorldMgr() : nullptr;
  if (!world || !world->GetMainPlane() || m_bNoDevice) return 0;
  // The centre of -1 makes the sound read the main plane's own x position, since it takes a centre
  // of 0 or less as not given.
  return PlayDirectionalSound(name, x, -1, farRange, panRange);
}

// ---------------------------------------------------------------------------------------
// Registration

void CSoundMgr::Release(CSound* sound) {
  if (!sound) return;
  // Callers take the name out of the map, or overwrite it, before calling; otherwise this walk
  // would find that entry and keep the sound.
  for (POSITION pos = m_mapSounds.GetStartPosition(); pos;) {
    CString key;
    void* value = nullptr;
    m_mapSounds.GetNextAssoc(pos, key, value);
    if (value == sound) return;
  }
  delete sound;
}

void CSoundMgr::AddSound(CSound* sound, const char* name) {
  if (!sound || !name) return;
  // Read before SetAt overwrites the entry, as the old sound could not be reached afterwards.
  // Adding a sound again under its own name makes both pointers equal, and nothing is destroyed.
  CSound* displaced = GetSound(name);
  m_mapSounds.SetAt(name, sound);
  // Overwrites whatever interval the sound had, so an interval of its own must be set after
  // registration.
  sound->SetNoReplayTime(m_dwNoReplayTime);
  // The registry owns what it holds: a sound no name reaches any more would only leak.
  if (displaced && displaced != sound) Release(displaced);
}

CSound* CSoundMgr::AddSound(const char* name, CRezItm* item) {
  if (m_bNoDevice || !name) return nullptr;
  // The id is the number of names held now, so it can repeat after a removal: with ids 0, 1 and 2
  // and one sound removed, the next is 2 again. Names identify sounds here, not ids.
  CSound* sound = new CSound(m_pVex, GetNumSounds(), 0);
  // The sound is in no map yet, so a plain delete is enough. A null item fails here as well.
  if (!sound->Init(item)) {
    delete sound;
    return nullptr;
  }
  AddSound(sound, name);
  return sound;
}

CSound* CSoundMgr::AddSound(const char* name, CRezItm* item, CSoundDecoderBase* decoder) {
  if (m_bNoDevice || !name) return nullptr;
  CSound* sound = new CSound(m_pVex, GetNumSounds(), 0);
  // A null decoder is accepted: the sound then reads the item as a WAV image.
  if (!sound->Init(item, decoder)) {
    delete sound;
    return nullptr;
  }
  AddSound(sound, name);
  return sound;
}

CSound* CSoundMgr::AddSound(const char* name, const char* path) {
  if (m_bNoDevice || !name) return nullptr;
  CSound* sound = new CSound(m_pVex, GetNumSounds(), 0);
  if (!sound->Init(path)) {
    delete sound;
    return nullptr;
  }
  AddSound(sound, name);
  return sound;
}

CSound* CSoundMgr::AddSound(const char* name, const WAVEFORMATEX* format, DWORD size, DWORD caps) {
  if (m_bNoDevice || !name) return nullptr;
  CSound* sound = new CSound(m_pVex, GetNumSounds(), 0);
  // The caller's caps reach the device in place of SOUND_BUFFER_CAPS.
  if (!sound->Init(format, size, caps)) {
    delete sound;
    return nullptr;
  }
  AddSound(sound, name);
  return sound;
}

CSound* CSoundMgr::AddSound(const char* name, const WAVEFORMATEX* format, const unsigned char* pcm,
                            unsigned long pcmSize) {
  if (m_bNoDevice || !name) return nullptr;
  CSound* sound = new CSound(m_pVex, GetNumSounds(), 0);
  if (!sound->InitFromSamples(format, pcm, pcmSize)) {
    delete sound;
    return nullptr;
  }
  AddSound(sound, name);
  return sound;
}

CSound* CSoundMgr::AddSound(CRezItm* item) {
  if (m_bNoDevice || !item) return nullptr;
  return AddSound(item->GetName(), item);
}

CSound* CSoundMgr::AddSoundTryDecoders(const char* name, CRezItm* item) {
  if (!item || m_bNoDevice || !name) return nullptr;
  CSound* sound = new CSound(m_pVex, GetNumSounds(), 0);
  BOOL ok = 0;
  if (item->GetType() == WavType()) {
    ok = sound->Init(item);
  } else {
    for (CSoundDecoderBase* decoder : m_pDecoders) {
      if (!decoder || decoder->GetType() != item->GetType()) continue;
      ok = sound->Init(item, decoder);
      // The first decoder of the item's type decides; if it fails, no later one is tried.
      break;
    }
  }
  if (!ok) {
    delete sound;
    return nullptr;
  }
  AddSound(sound, name);
  return sound;
}

bool CSoundMgr::AddFromDir(const char* name, CRezItm* item, CSoundDecoderBase* decoder) {
  // Testing the name before loading spares the work for an item that would be skipped. It also
  // keeps AddSounds from adding one item twice when several decoders share its type.
  if (GetSound(name)) return false;
  CSound* sound = decoder ? AddSound(name, item, decoder) : AddSound(name, item);
  if (!sound) return false;
  // Uses m_pVex unchecked; AddSounds has tested it before any call comes here.
  m_pVex->UpdateLoadProgressFunc(item);
  return true;
}

// With prefix "LEVEL1" and separator "_", item BANG in sub-folder GUNS becomes LEVEL1_GUNS_BANG.
// Without a prefix no separator is put in front, and the name is GUNS_BANG.
int CSoundMgr::AddSounds(CRezDir* dir, const char* prefix, const char* separator) {
  if (m_bNoDevice || !dir || !m_pVex) return 0;
  const std::string sep = separator ? separator : "";
  const bool hasPrefix = prefix && prefix[0];
  auto compose = [&](const char* name) { return hasPrefix ? std::string(prefix) + sep + name : std::string(name); };
  int count = 0;

  // Sub-folders come before the folder's own items, so when both compose the same name the one
  // from the sub-folder is kept.
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub)) {
    const std::string subPrefix = compose(sub->GetDirName());
    // Every name below would be longer still.
    if (subPrefix.size() > static_cast<size_t>(kMaxNameLength)) continue;
    count += AddSounds(sub, subPrefix.c_str(), separator);
  }

  const DWORD wav = WavType();
  for (CRezTyp* type = dir->GetFirstType(); type; type = dir->GetNextType(type)) {
    for (CRezItm* item = dir->GetFirstItem(type); item; item = dir->GetNextItem(item)) {
      const std::string name = compose(item->GetName());
      // A name cut to fit could stand for another item; such an item is left out.
      if (name.size() > static_cast<size_t>(kMaxNameLength)) continue;
      if (item->GetType() == wav && AddFromDir(name.c_str(), item, nullptr)) ++count;
      for (CSoundDecoderBase* decoder : m_pDecoders) {
        // The first empty slot ends the list, which holds because AddSoundFormat fills the slots
        // in order from 0.
        if (!decoder) break;
        // A decoder that fails leaves the name free, so a later one of the same type still gets
        // its turn.
        if (decoder->GetType() == item->GetType() && AddFromDir(name.c_str(), item, decoder)) ++count;
      }
    }
  }
  return count;
}

// The registry never deletes a decoder: the application must keep it alive as long as items may be
// loaded through it. The same decoder added twice takes two slots.
BOOL CSoundMgr::AddSoundFormat(CSoundDecoderBase* decoder) {
  if (!decoder) return 0;
  for (int i = 0; i < kMaxDecoders; ++i) {
    if (m_pDecoders[i]) continue;
    m_pDecoders[i] = decoder;
    if (i + 1 < kMaxDecoders) m_pDecoders[i + 1] = nullptr;
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Removal

BOOL CSoundMgr::RemoveSound(const char* name) {
  CSound* sound = GetSound(name);
  if (!sound) return 0;
  m_mapSounds.RemoveKey(name);
  Release(sound);
  return 1;
}

void CSoundMgr::RemoveSound(CSound* sound) {
  if (!sound) return;
  const CString name = GetSoundName(sound);
  // An empty name can mean an unregistered sound or one registered under the empty name, and the
  // second lookup tells them apart. An unregistered sound is left to its caller.
  if (name.IsEmpty() && GetSound("") != sound) return;
  m_mapSounds.RemoveKey(name);
  Release(sound);
}

int CSoundMgr::RemoveSounds(const char* prefix, const char* separator) {
  const std::string key = std::string(prefix ? prefix : "") + (separator ? separator : "");
  // The names are gathered first because removing entries during the walk would disturb the map
  // position. Prefix "LEVEL1" with separator "_" takes LEVEL1_BANG but not LEVEL10_BANG.
  std::vector<CString> names;
  for (POSITION pos = m_mapSounds.GetStartPosition(); pos;) {
    CString name;
    void* value = nullptr;
    m_mapSounds.GetNextAssoc(pos, name, value);
    if (BeginsWith(name, key.c_str(), key.size())) names.push_back(name);
  }
  for (const CString& name : names) {
    CSound* sound = GetSound(name);
    m_mapSounds.RemoveKey(name);
    Release(sound);
  }
  // Counts names, not destroyed sounds: a sound that still has a name outside the prefix lives on.
  return static_cast<int>(names.size());
}

void CSoundMgr::RemoveAllSounds() {
  std::vector<CSound*> sounds;
  for (POSITION pos = m_mapSounds.GetStartPosition(); pos;) {
    CString key;
    void* value = nullptr;
    m_mapSounds.GetNextAssoc(pos, key, value);
    CSound* sound = static_cast<CSound*>(value);
    bool seen = false;
    // A sound under two names must enter the list once, or it would be deleted twice below.
    for (CSound* s : sounds) seen = seen || s == sound;
    if (!seen) sounds.push_back(sound);
  }
  m_mapSounds.RemoveAll();
  for (CSound* sound : sounds) delete sound;
}

// ---------------------------------------------------------------------------------------
// Type groups

BOOL CSoundMgr::SetTypeFlags(const char* name, DWORD flags) {
  CSound* sound = GetSound(name);
  if (!sound) return 0;
  // Replaces all the bits; to add one, the caller combines it with the present flags.
  sound->SetTypeFlags(flags);
  return 1;
}

BOOL CSoundMgr::ForType(DWORD mask, TypeAction action, int volume) {
  // A mask of 0 is refused for every action, so StopSoundsExceptType(0) stops nothing.
  if (!m_pDevice || mask == 0 || !m_pDevice->GetBufList().GetFirst() || GetNumSounds() == 0) return 0;
  for (POSITION pos = m_mapSounds.GetStartPosition(); pos;) {
    CString key;
    void* value = nullptr;
    m_mapSounds.GetNextAssoc(pos, key, value);
    CSound* sound = static_cast<CSound*>(value);
    CDirectSoundBuffer* buffer = sound->GetBuffer();
    if (!buffer) continue;
    // One common bit is enough. With mask 2, flags 6 share and flags 4 do not: stopping for the
    // type takes the first sound, stopping except the type takes the second and any sound without
    // flags.
    const bool shares = sound->IsTypeFlagsSet(mask) != 0;
    if (shares != (action != kStopExceptType)) continue;
    for (CInstBufItem* item = buffer->GetInstList().GetFirst(); item; item = item->Next()) {
      if (action == kVolumeForType)
        item->m_pInst->SetVolume(volume);
      else
        item->m_pInst->Stop();
    }
  }
  // Returns 1 even when no sound matched the mask.
  return 1;
}

BOOL CSoundMgr::StopSoundsForType(DWORD mask) { return ForType(mask, kStopForType, 0); }

BOOL CSoundMgr::StopSoundsExceptType(DWORD mask) { return ForType(mask, kStopExceptType, 0); }

// Reaches the instances that exist now; nothing is stored, so a later play comes with its own
// volume.
BOOL CSoundMgr::SetVolumeForType(DWORD mask, int volume) { return ForType(mask, kVolumeForType, volume); }

// ---------------------------------------------------------------------------------------
// The device

BOOL CSoundMgr::SetPrimaryBufferFormat(int stereo, int loop) {
  if (!m_pDevice) return 0;
  // The first sound in map order need not be the first one added; pass a sound to the other
  // overload when the format matters.
  CSound* first = GetFirstSound();
  if (!first || !first->GetBuffer()) return 0;
  return SetPrimaryBufferFormat(first, stereo, loop);
}

BOOL CSoundMgr::SetPrimaryBufferFormat(CSound* sound, int stereo, int loop) {
  if (!sound || !m_pDevice || !sound->GetBuffer()) return 0;
  WAVEFORMATEX format{};
  DWORD written = 0;
  if (!sound->GetBuffer()->GetFormat(&format, 18, &written)) return 0;
  // Byte rate and block size must follow the channel count: 16-bit mono at 22050 Hz goes from
  // 44100 and 2 to 88200 and 4. A sound that is already stereo is left as it is.
  if (stereo && format.nChannels == 1) {
    format.nChannels = 2;
    format.nAvgBytesPerSec *= 2;
    format.nBlockAlign = static_cast<WORD>(format.nBlockAlign * 2);
  }
  if (!m_pDevice->SetPrimaryBufferFormat(&format)) return 0;
  // When looping fails the result is 0, yet the new format stays set.
  if (loop && !m_pDevice->LoopPrimaryBuffer()) return 0;
  return 1;
}

BOOL CSoundMgr::SetPrimaryBufferVolume(int percent) {
  if (!m_pDevice) return 0;
  m_pDevice->SetPrimaryBufferVolume(percent);
  return 1;
}

int CSoundMgr::GetPrimaryBufferVolume() { return m_pDevice ? m_pDevice->GetPrimaryBufferVolume() : 0; }

BOOL CSoundMgr::StopAll() {
  if (!m_pDevice) return 0;
  m_pDevice->StopAll();
  // Reports whether the device is initialized, not whether anything was stopped.
  return m_pDevice->IsInitialized();
}

BOOL CSoundMgr::UpdateEffects() { return m_pDevice ? m_pDevice->UpdateEffects(CDirectSoundMgr::kNow) : 0; }

int CSoundMgr::GetMasterVolume() { return CSound::s_nMasterVolume; }

// Stored without a range check and read at the next play that uses the master volume; instances
// already playing keep theirs.
void CSoundMgr::SetMasterVolume(int percent) { CSound::s_nMasterVolume = percent; }

int CSoundMgr::IsSoundOn() { return CSound::s_bSoundOn; }

// Refuses new plays in every engine but stops none that are running; StopAll does that.
void CSoundMgr::SetSoundOff() { CSound::s_bSoundOn = 0; }
