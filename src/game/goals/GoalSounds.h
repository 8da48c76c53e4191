// The goals' own sound cue: a hidden goal is revealed.
#pragma once

#include "base/platform/WinTypes.h"

inline constexpr const char* kSoundGoalRevealed = "GAME_GOALREVEALED";

BOOL Sounds_GoalRevealed();
