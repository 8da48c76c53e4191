// The bottom bar's sound cues, played through the game's one door to the engine's sounds.
#include "game/bar/BarSounds.h"

#include "game/sound/Sounds.h"
#include "game/sound/SoundsEngine.h"

// Plays the bar's cues by name: one-shots go straight to Sounds_PlaySound, while loops look up
// their sound and drive its own buffer with play and fade calls. The wrappers only choose the id,
// and the worker, material and technician completion cues share one. No loop state is kept here,
// so a stop must name the same id as its start.
void BarSounds_DefaultResGetDone() { Sounds_PlaySound(kBarSoundResGetDone); }
void BarSounds_WorkerResGetDone() { BarSounds_DefaultResGetDone(); }
void BarSounds_MaterialResGetDone() { BarSounds_DefaultResGetDone(); }
void BarSounds_TechResGetDone() { BarSounds_DefaultResGetDone(); }
void BarSounds_GoalCheck() { Sounds_PlaySound(kBarSoundGoalCheck); }
void BarSounds_GoalUncheck() { Sounds_PlaySound(kBarSoundGoalUncheck); }
void BarSounds_TabSlideUp() { Sounds_PlaySound(kBarSoundTabSlideUp); }
void BarSounds_TabClick() { Sounds_PlaySound(kBarSoundTabClick); }

int BarSounds_StartResLoop(const char* id) {
  CSound* sound = Sounds_GetSound(id);
  if (!sound) return 0;
  // The buffer itself restarts at volume 0, so a loop still fading out swells in again.
  Sounds_EngineBufPlay(sound, id, 0, 0, TRUE);
  // The target is 100 scaled to the master volume. The final FALSE leaves the loop running after
  // the fade; StopResLoop passes TRUE so that the buffer ends with it.
  Sounds_EngineBufFade(sound, id, Sounds_ScaleVolumeToMaster(100), kBarLoopFadeInMs, FALSE);
  return 1;
}

int BarSounds_StopResLoop(const char* id, DWORD ms) {
  CSound* sound = Sounds_GetSound(id);
  if (!sound) return 0;
  Sounds_EngineBufFade(sound, id, 0, ms, TRUE);
  return 1;
}

int BarSounds_StartTrainWorkersLoop() { return BarSounds_StartResLoop(kBarSoundTrainingWorkers); }
int BarSounds_StopTrainWorkersLoop(DWORD ms) { return BarSounds_StopResLoop(kBarSoundTrainingWorkers, ms); }
// Starting this while the workers' loop plays restarts that same buffer from volume 0.
int BarSounds_StartTrainTechsLoop() { return BarSounds_StartResLoop(kBarSoundTrainingWorkers); }
int BarSounds_StopTrainTechsLoop(DWORD ms) { return BarSounds_StopResLoop(kBarSoundTrainingWorkers, ms); }
int BarSounds_StartDeliverMaterialsLoop() { return BarSounds_StartResLoop(kBarSoundDeliveringMaterials); }
int BarSounds_StopDeliverMaterialsLoop(DWORD ms) { return BarSounds_StopResLoop(kBarSoundDeliveringMaterials, ms); }
