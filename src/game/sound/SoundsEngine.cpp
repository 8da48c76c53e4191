// The game's door to the engine's sound registry, with the optional recorder tests listen on.
#include "game/sound/SoundsEngine.h"

#include <utility>

#include "base/rez/RezMgr.h"
#include "devices/sound/DirectSoundBuffer.h"
#include "framework/FenGameClock.h"
#include "vex/Vex.h"
#include "vex/VexSound.h"
#include "vex/VexSoundMgr.h"

namespace {

std::function<void(const SSoundsEvent&)>& Recorder() {
  static std::function<void(const SSoundsEvent&)> recorder;
  return recorder;
}

BOOL Report(SSoundsEvent::EKind kind, const char* name, int volume, int pan, DWORD ms, bool flag, BOOL result) {
  if (Recorder()) {
    SSoundsEvent e;
    e.time = FenGameClock().Now();
    e.kind = kind;
    e.name = name ? name : "";
    e.volume = volume;
    e.pan = pan;
    e.ms = ms;
    e.flag = flag;
    e.result = result;
    Recorder()(e);
  }
  return result;
}

// What the sound was before a plain play, to judge the play by afterwards.
struct SBeforePlay {
  explicit SBeforePlay(const CSound* sound) : lastStart(sound ? sound->GetLastStartTime() : 0) {}
  DWORD lastStart;
};

bool AnyInstancePlays(CSound* sound) {
  CDirectSoundBuffer* buffer = sound->GetBuffer();
  for (CInstBufItem* item = buffer->GetInstList().GetFirst(); item; item = item->Next())
    if (item->m_pInst->IsPlaying()) return true;
  return false;
}

// The device reports every instance play as failed when it cannot change a channel's rate, even
// one that asks for no change and is heard. A play counts as started when the engine let it
// through (sound on, outside the no-replay time: the last start moved, or there is no limit) and
// an instance of the sound now plays.
BOOL Started(CSound* sound, const SBeforePlay& before, BOOL engineResult) {
  if (engineResult) return engineResult;
  if (!sound || !sound->GetBuffer() || !CSound::s_bSoundOn) return 0;
  const bool letThrough = sound->GetNoReplayTime() == 0 || sound->GetLastStartTime() != before.lastStart;
  return letThrough && AnyInstancePlays(sound);
}

}  // namespace

void Sounds_SetRecorder(std::function<void(const SSoundsEvent&)> recorder) { Recorder() = std::move(recorder); }

CSoundMgr* Sounds_GetSoundMgr() { return g_Vex.GetSoundMgr(); }

CSound* Sounds_GetSound(const char* name) {
  CSoundMgr* sounds = Sounds_GetSoundMgr();
  return sounds && !sounds->HasNoDevice() ? sounds->GetSound(name) : nullptr;
}

BOOL Sounds_EnginePlay(const char* name) {
  CSound* sound = Sounds_GetSound(name);
  const SBeforePlay before(sound);
  const BOOL result = Started(sound, before, sound ? sound->Play() : 0);
  return Report(SSoundsEvent::kPlay, name, CSoundMgr::GetMasterVolume(), 0, 0, false, result);
}

BOOL Sounds_EnginePlay(const char* name, int volume, int pan, BOOL loop) {
  return Sounds_EngineInstPlay(Sounds_GetSound(name), name, volume, pan, loop);
}

BOOL Sounds_EngineInstPlay(CSound* sound, const char* name, int volume, int pan, BOOL loop) {
  const SBeforePlay before(sound);
  const BOOL result = Started(sound, before, sound ? sound->Play(volume, pan, 0, loop) : 0);
  return Report(SSoundsEvent::kPlay, name, volume, pan, 0, loop, result);
}

BOOL Sounds_EngineBufPlay(CSound* sound, const char* name, int volume, int pan, BOOL loop) {
  BOOL result = sound ? sound->PlayBuf(volume, pan, 0, loop) : 0;
  // As for instances: heard is started, whatever the device said of the rate.
  if (!result && sound && CSound::s_bSoundOn) result = sound->IsBufPlaying();
  return Report(SSoundsEvent::kPlayBuf, name, volume, pan, 0, loop, result);
}

BOOL Sounds_EngineStop(CSound* sound, const char* name) {
  const BOOL result = sound ? sound->Stop() : 0;
  return Report(SSoundsEvent::kStop, name, 0, 0, 0, false, result);
}

BOOL Sounds_EngineBufStop(CSound* sound, const char* name) {
  const BOOL result = sound ? sound->StopBuf() : 0;
  return Report(SSoundsEvent::kStopBuf, name, 0, 0, 0, false, result);
}

BOOL Sounds_EngineBufVolume(CSound* sound, const char* name, int volume) {
  const BOOL result = sound ? sound->SetBufVolume(volume) : 0;
  return Report(SSoundsEvent::kSetVolume, name, volume, 0, 0, false, result);
}

BOOL Sounds_EngineBufFade(CSound* sound, const char* name, int volume, DWORD ms, BOOL stopAtEnd) {
  BOOL result = sound ? sound->FadeBufVolume(volume, ms, stopAtEnd) : 0;
  // The device sets a fade of 0 ms at once without its stop: a track cut that way would go on
  // playing unheard, and the unload queue would wait for it for good.
  if (result && ms == 0 && stopAtEnd) result = sound->StopBuf();
  return Report(SSoundsEvent::kFade, name, volume, 0, ms, stopAtEnd, result);
}

CSound* Sounds_EngineLoadType2(const char* path, const char* name) {
  if (!path || !name) return nullptr;
  if (CSound* registered = Sounds_GetSound(name)) return registered;
  CSoundMgr* sounds = Sounds_GetSoundMgr();
  if (!sounds || sounds->HasNoDevice()) return nullptr;
  CRezItm* item = g_RezMgr.GetRezFromPath(path, CRezMgr::StrToType("WAV"));
  if (!item) item = g_RezMgr.GetRezFromPath(path, CRezMgr::StrToType("OGG"));
  CSound* sound = item ? sounds->AddSoundTryDecoders(name, item) : nullptr;
  if (sound) sound->SetTypeFlags(kSoundTypeMusic);
  Report(SSoundsEvent::kLoad, name, 0, 0, 0, false, sound != nullptr);
  return sound;
}

bool Sounds_EngineReadOggType2(const char* path, std::vector<unsigned char>& ogg, CSoundDecoderBase** decoder) {
  if (!path || !decoder) return false;
  CSoundMgr* sounds = Sounds_GetSoundMgr();
  if (!sounds || sounds->HasNoDevice()) return false;
  if (g_RezMgr.GetRezFromPath(path, CRezMgr::StrToType("WAV"))) return false;
  CRezItm* item = g_RezMgr.GetRezFromPath(path, CRezMgr::StrToType("OGG"));
  if (!item) return false;
  *decoder = nullptr;
  for (int slot = 0; slot < CSoundMgr::kMaxDecoders && !*decoder; ++slot) {
    CSoundDecoderBase* candidate = sounds->GetSoundFormat(slot);
    if (candidate && candidate->GetType() == item->GetType()) *decoder = candidate;
  }
  if (!*decoder) return false;
  const BYTE* data = item->Load();
  if (!data) return false;
  ogg.assign(data, data + item->GetSize());
  item->UnLoad();
  return true;
}

CSound* Sounds_EngineAddDecodedType2(const char* name, const WAVEFORMATEX* format, const unsigned char* pcm,
                                     unsigned long pcmSize) {
  CSoundMgr* sounds = Sounds_GetSoundMgr();
  CSound* sound = sounds && !sounds->HasNoDevice() && format && pcm ? sounds->AddSound(name, format, pcm, pcmSize) : nullptr;
  if (sound) sound->SetTypeFlags(kSoundTypeMusic);
  Report(SSoundsEvent::kLoad, name, 0, 0, 0, false, sound != nullptr);
  return sound;
}

BOOL Sounds_EngineUnload(const char* name) {
  CSoundMgr* sounds = Sounds_GetSoundMgr();
  CSound* sound = Sounds_GetSound(name);
  if (!sound) return 0;
  sound->Stop();
  return Report(SSoundsEvent::kUnload, name, 0, 0, 0, false, sounds->RemoveSound(name));
}
