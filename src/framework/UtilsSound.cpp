// Waiting on sound fades of the game's primary engine.
#include "framework/UtilsSound.h"

#include "base/fen/FenTime.h"
#include "base/platform/Clock.h"
#include "vex/Vex.h"
#include "vex/VexSound.h"
#include "vex/VexSoundMgr.h"

void Utils_UpdateSoundEffectsSnooze(DWORD ms) {
  const DWORD deadline = GetTickCount() + ms;
  for (;;) {
    // One more advance once the time is up, so a fade of exactly ms ends where it aims.
    if (CSoundMgr* sounds = g_Vex.GetSoundMgr()) sounds->UpdateEffects();
    if (TickReached(GetTickCount(), deadline)) break;
    Fen_Snooze(5);
  }
}

bool Utils_QuickFadeSound(const char* name, DWORD ms) {
  if (!CSoundMgr::IsSoundOn()) return true;
  CSoundMgr* sounds = g_Vex.GetSoundMgr();
  CSound* sound = sounds ? sounds->GetSound(name) : nullptr;
  if (!sound) return false;
  if (!sound->IsBufPlaying()) return true;
  sound->FadeBufVolume(20, ms, 0);
  Utils_UpdateSoundEffectsSnooze(ms);
  return true;
}
