// The goals' own sound: a hidden goal is revealed (its cue, Sounds_GoalRevealed, stands in the
// game's cue table).
#pragma once

#include "game/sound/Sounds.h"

inline constexpr const char* kSoundGoalRevealed = "GAME_GOALREVEALED";
