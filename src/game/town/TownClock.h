// The clock arithmetic the timed records share (jobs and timed orders): percent complete as the
// meters show it, the developer speed-up, and advancing without wrapping round.
#pragma once

#include "base/platform/WinTypes.h"

// Plot indexes a saved record may name: -1 (not in use) and the map's 24 plots.
inline constexpr int kTownMaxPlotIndex = 23;

// 100 once elapsed reaches the duration, 0 before the clock moved, else elapsed × 100 ÷ duration
// in single precision (the whole form adds 0.5 and truncates).
int TownClock_PercentComplete(DWORD elapsed, DWORD duration);
float TownClock_PercentCompleteFloat(DWORD elapsed, DWORD duration);
// The frame's extra time while the developer holds Space in developer mode: 7 × the frame time.
DWORD TownClock_DevSpeedUp();
// elapsed + add, held at the top of the clock rather than wrapping to a short time.
inline DWORD TownClock_Advance(DWORD elapsed, DWORD add) { return add > 0xFFFFFFFFu - elapsed ? 0xFFFFFFFFu : elapsed + add; }
