// The goal summary's engine side: the marker sprite that lives while the goal manager does, and
// the one-line summary text rendered into frame 1 of "GAME_GOALS_MINI".
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;

inline constexpr DWORD kGoalMiniSpriteId = 5901;
inline constexpr DWORD kGoalMiniBarSpriteId = 5902;

// Removes any summary sprites and adds the marker (nothing without a running engine).
void GoalMini_AddMarkerSprite();
void GoalMini_RemoveSprites();
// After a load: the marker runs its behaviour at once and next in 250 ms.
void GoalMini_KickMarker();
// Frame 0 (with its alpha) onto frame 1, then the text as transparent text at the second size
// value; false without either frame or when the text cannot be drawn.
bool GoalMini_RenderText(const char* text, int size);
// The marker's behaviour: nothing.
int GoalMiniLogic(CDynamic*);
// The companion's behaviour: 1 while its engine holds the marker; once the marker is gone the
// companion removes itself and answers 0.
int GoalMiniBarLogic(CDynamic* dynamic);
