// The goals' own sound cue.
#include "game/goals/GoalSounds.h"

#include "game/sound/Sounds.h"

BOOL Sounds_GoalRevealed() { return Sounds_PlaySound(kSoundGoalRevealed); }
