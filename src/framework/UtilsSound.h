// Game utilities that wait on sound fades: they run the primary engine's sound effects
// while the main loop stands still.
#pragma once

#include "base/platform/WinTypes.h"

// For ms milliseconds from now, advances the engine's running sound effects every 5 ms.
void Utils_UpdateSoundEffectsSnooze(DWORD ms);
// Fades the named sound's master buffer to volume 20 over ms and waits for it. True when
// sound is off or the sound is not playing; false when no sound has that name.
bool Utils_QuickFadeSound(const char* name, DWORD ms);
