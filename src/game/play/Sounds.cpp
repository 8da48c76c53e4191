// The game's sound cues, played through the primary engine's named sounds.
#include "game/play/Sounds.h"

#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"

void Sounds_DialogPopup() {
  if (CSoundMgr* sounds = g_Vex.GetSoundMgr()) sounds->PlaySound(kSoundDialogPopup);
}
