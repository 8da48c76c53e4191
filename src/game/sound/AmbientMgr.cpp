// The ambient loop, its rain cycle and its snapshot block, over the engine's sound registry.
#include "game/sound/AmbientMgr.h"

#include <strings.h>

#include <cstring>

#include "base/fen/FenBlock.h"
#include "base/fen/FenRand.h"
#include "base/fen/FenRandom.h"
#include "base/fen/FenStrnCopy.h"
#include "base/fen/Utils.h"
#include "game/play/PlayState.h"
#include "game/sound/SoundsEngine.h"
#include "game/town/LevelMgr.h"
#include "game/screenkit/WeatherEffects.h"
#include "vex/VexSound.h"

namespace {

// At most 63 characters of a path or name are kept, so each fits the block's 64-byte field.
constexpr size_t kKept = 64;

// Fen_GetRandom draws whole seconds and the countdown holds milliseconds, so a draw of 45 gives
// 45000.
DWORD DrySpell() { return DWORD(Fen_GetRandom(30, 60)) * 1000; }
DWORD Shower() { return DWORD(Fen_GetRandom(20, 40)) * 1000; }

// Path and name must match the same row exactly, case included, so a pair mixed from two rows is
// refused.
bool IsGameLoop(const char* path, const char* name) {
  for (const SAmbientLoop& loop : kAmbientLoops)
    if (std::strcmp(loop.path, path) == 0 && std::strcmp(loop.name, name) == 0) return true;
  return false;
}

}  // namespace

// The constructor runs this on raw memory, so it must set these fields without reading them first.
void CAmbientMgr::Clear() {
  std::memset(m_szPath, 0, sizeof m_szPath);
  std::memset(m_szName, 0, sizeof m_szName);
  m_nVolume = 100;
  std::memset(m_szEndedName, 0, sizeof m_szEndedName);
  m_bRainLevel = false;
  m_dwRainCountdown = 0;
}

// Term comes first because it ends any loop from an earlier use and its Clear puts the volume back
// to 100; setting the volume before it would lose the value.
bool CAmbientMgr::Init(int volume) {
  Term();
  m_nVolume = volume;
  m_dwRainCountdown = DrySpell();
  m_bRainLevel = false;
  return true;
}

// The order matters: ending the current loop may move its name into the ended slot, so that slot
// is looked at afterwards, and Clear wipes both names only once nothing needs them.
void CAmbientMgr::Term() {
  EndAmbientTrack(0);
  // A loop still fading out when the screen ends goes with it.
  if (*m_szEndedName) UnloadAmbientSound(m_szEndedName);
  Clear();
}

// The rain switch is read from the level manager once here and kept; Update looks only at the kept
// copy.
void CAmbientMgr::SetupForLevel() {
  m_dwRainCountdown = DrySpell();
  m_bRainLevel = IsRainLevel();
}

bool CAmbientMgr::IsRainLevel() const { return g_LevelMgr.IsMapRain(); }

// Passing two empty strings means no loop is current; the empty name is what the other methods
// test.
void CAmbientMgr::SetCurrent(const char* path, const char* name) {
  fen_strncpy(m_szPath, path, kKept);
  fen_strncpy(m_szName, name, kKept);
}

// Null either when no loop is current or when the current name is not registered with the engine.
CSound* CAmbientMgr::GetAmbientSound() const { return *m_szName ? Sounds_GetSound(m_szName) : nullptr; }

bool CAmbientMgr::IsAmbientTrackPlaying() const {
  CSound* sound = GetAmbientSound();
  return sound && sound->IsBufPlaying();
}

CSound* CAmbientMgr::LoadAmbientSound(const char* path, const char* name) {
  return Sounds_EngineLoadType2(path, name);
}

bool CAmbientMgr::UnloadAmbientSound(const char* name) { return Sounds_EngineUnload(name); }

// False covers both a sound still playing and one not registered, which is why Update looks the
// name up again to tell them apart.
bool CAmbientMgr::UnloadAmbientSoundIfNotPlaying(const char* name) {
  CSound* sound = Sounds_GetSound(name);
  if (!sound || sound->IsBufPlaying()) return false;
  return Sounds_EngineUnload(name);
}

// With a fade the loop starts at 0 and rises to m_nVolume: volume 80 and 1000 ms go from 0 to 80
// in one second. Only a refused start gives false; the fade's result is not looked at.
bool CAmbientMgr::StartLoop(CSound* sound, DWORD fadeMs) {
  if (!Sounds_EngineInstPlay(sound, m_szName, fadeMs ? 0 : m_nVolume, 0, 1)) return false;
  if (fadeMs) Sounds_EngineBufFade(sound, m_szName, m_nVolume, fadeMs, 0);
  return true;
}

CSound* CAmbientMgr::FindOrLoadCurrent() {
  CSound* sound = Sounds_GetSound(m_szName);
  return sound ? sound : LoadAmbientSound(m_szPath, m_szName);
}

bool CAmbientMgr::SwitchTo(const char* path, const char* name, DWORD fadeMs, bool silent) {
  if (!path || !name) return false;
  // The name alone decides whether the loop is already current; the path is not compared.
  if (*m_szName && strcasecmp(name, m_szName) == 0) return ResumeAmbientTrack(fadeMs);
  // This must run while m_szName still holds the old loop. With a fade the old loop sinks while
  // the new one rises, both over fadeMs.
  EndAmbientTrack(fadeMs);
  // Coming back to a loop that is still fading out takes it over: the ended mark must not
  // unload it under the new start.
  if (*m_szEndedName && strcasecmp(name, m_szEndedName) == 0) *m_szEndedName = 0;
  // Both the lookup and StartLoop work from the stored path and name, so these are set first and
  // emptied again if loading fails. The previous loop has ended by then and does not come back.
  SetCurrent(path, name);
  CSound* sound = FindOrLoadCurrent();
  if (!sound) {
    SetCurrent("", "");
    return false;
  }
  // A loop taken back while it was fading out starts afresh rather than beside itself.
  if (sound->IsBufPlaying()) Sounds_EngineStop(sound, m_szName);
  if (!silent) return StartLoop(sound, fadeMs);
  Sounds_EngineInstPlay(sound, m_szName, 5, 0, 1);
  Sounds_EngineStop(sound, m_szName);
  return true;
}

bool CAmbientMgr::PlayAmbientTrack(const char* path, const char* name, DWORD fadeMs) {
  return SwitchTo(path, name, fadeMs, false);
}

bool CAmbientMgr::PlayStopAmbientTrack(const char* path, const char* name, DWORD fadeMs) {
  return SwitchTo(path, name, fadeMs, true);
}

bool CAmbientMgr::ResumeAmbientTrack(DWORD fadeMs) {
  // A loop restored stopped from a snapshot is current but not loaded yet.
  CSound* sound = *m_szName ? FindOrLoadCurrent() : nullptr;
  if (!sound) return false;
  if (sound->IsBufPlaying()) return true;
  return StartLoop(sound, fadeMs);
}

// The loop stays current and loaded, so ResumeAmbientTrack can start it again; EndAmbientTrack
// gives it up instead. A loop already silent counts as success.
bool CAmbientMgr::StopAmbientTrack(DWORD fadeMs) {
  CSound* sound = GetAmbientSound();
  if (!sound) return false;
  if (!sound->IsBufPlaying()) return true;
  if (fadeMs)
    Sounds_EngineBufFade(sound, m_szName, 0, fadeMs, 1);
  else
    Sounds_EngineStop(sound, m_szName);
  return true;
}

bool CAmbientMgr::ToggleAmbientTrack(DWORD fadeMs) {
  CSound* sound = GetAmbientSound();
  if (!sound) return false;
  return sound->IsBufPlaying() ? StopAmbientTrack(fadeMs) : ResumeAmbientTrack(fadeMs);
}

bool CAmbientMgr::EndAmbientTrack(DWORD fadeMs) {
  CSound* sound = GetAmbientSound();
  if (!sound) return false;
  if (fadeMs)
    Sounds_EngineBufFade(sound, m_szName, 0, fadeMs, 1);
  else
    Sounds_EngineStop(sound, m_szName);
  // A loop that is silent now is unloaded here; one still fading is noted in the ended slot for
  // Update. There is only one slot: if birds are still fading when night is ended with a fade, the
  // birds are unloaded at once and night takes the slot.
  if (!sound->IsBufPlaying()) {
    UnloadAmbientSound(m_szName);
  } else {
    if (*m_szEndedName) UnloadAmbientSound(m_szEndedName);
    fen_strncpy(m_szEndedName, m_szName, kKept);
  }
  SetCurrent("", "");
  return true;
}

bool CAmbientMgr::PlayDefaultAmbientTrackForTheme(const char* theme, DWORD fadeMs) {
  if (!theme) return false;
  const SAmbientLoop* loop = nullptr;
  if (strcasecmp(theme, "Normal") == 0) {
    // The draw gives 1 to 3, less one for rows 0 to 2 of kAmbientLoops, so a 2 picks BURBBIRDS.
    // The fixed rows 3 and 4 below depend on the table's order as well.
    if (!m_BirdOrder.IsInitialized()) m_BirdOrder.Init(1, 3);
    loop = &kAmbientLoops[m_BirdOrder.GetUniqueValue(1, true) - 1];
  } else if (strcasecmp(theme, "Night") == 0) {
    loop = &kAmbientLoops[3];
  } else if (strcasecmp(theme, "Snow") == 0) {
    loop = &kAmbientLoops[4];
  }
  return loop && PlayAmbientTrack(loop->path, loop->name, fadeMs);
}

// The value is kept even when nothing plays, and StartLoop uses it for the next start.
void CAmbientMgr::SetVolume(int volume) {
  if (volume == m_nVolume) return;
  m_nVolume = volume;
  CSound* sound = GetAmbientSound();
  if (sound && sound->IsBufPlaying()) Sounds_EngineBufVolume(sound, m_szName, volume);
}

void CAmbientMgr::Update() {
  // The timer stands last in the condition, so it is not called outside rain levels or sub-state
  // 2, and the countdown stands still meanwhile.
  if (m_bRainLevel && g_pPlayState && g_pPlayState->GetSubState() == 2 &&
      Utils_UpdateCountdownTimer(m_dwRainCountdown, 0)) {
    if (Effects_ExistRain()) {
      g_pPlayState->StopRain();
      m_dwRainCountdown = DrySpell();
    } else {
      g_pPlayState->AddRain();
      m_dwRainCountdown = Shower();
    }
  }
  if (*m_szEndedName && UnloadAmbientSoundIfNotPlaying(m_szEndedName)) *m_szEndedName = 0;
  // Removed by someone else meanwhile: nothing is left to wait for.
  if (*m_szEndedName && !Sounds_GetSound(m_szEndedName)) *m_szEndedName = 0;
}

// Neither the volume, the rain countdown nor a loop that is fading out after being ended goes into
// the block.
BYTE* CAmbientMgr::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Text(m_szPath, kBlockTextSize);
  w.Text(m_szName, kBlockTextSize);
  w.Bool(IsAmbientTrackPlaying());
  return w.Pos();
}

// Everything is read into locals and checked before a member changes, which is what keeps a
// refused block from disturbing the current loop.
const BYTE* CAmbientMgr::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  char path[kBlockTextSize];
  char name[kBlockTextSize];
  int playing = 0;
  r.Text(path, sizeof path);
  r.Text(name, sizeof name);
  r.IntIn(playing, 0, 1);
  if (!r.Ok()) return nullptr;
  // Two empty texts stand for no loop. If just one is empty, the table check below refuses the
  // block, since each row has both.
  const bool none = !*path && !*name;
  if (!none && !IsGameLoop(path, name)) return nullptr;
  if (none && playing) return nullptr;

  // A different loop still current would be left playing with nobody holding it.
  if (*m_szName && strcasecmp(m_szName, name) != 0) EndAmbientTrack(0);
  SetCurrent(path, name);
  // A sound that cannot be loaded does not fail the block; the loop stays current and the position
  // is still returned.
  if (playing) {
    CSound* sound = FindOrLoadCurrent();
    if (sound && !sound->IsBufPlaying()) StartLoop(sound, 1000);
  }
  return r.Pos();
}
