// The general-purpose behaviours every screen uses for short effects: cycles, idle sprites,
// fades and pulses, flying objects, trails, splashes, blinking markers, the pop-up hints, the
// developer demolition and the menu button that gives way to the worker.
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;
class CLogic;

int AniCycle(CDynamic* dynamic);
int DoNothing(CDynamic* dynamic);
int FadeInDoNothing(CDynamic* dynamic);
int AniCycleRemove(CDynamic* dynamic);
int DoNothingRemove(CDynamic* dynamic);
int AlphaCycle(CDynamic* dynamic);
int FlyingObjectLogic(CDynamic* dynamic);
int DirectFlyingObjectLogic(CDynamic* dynamic);
int PopupHintLogic(CDynamic* dynamic);
int PopupStaticHintLogic(CDynamic* dynamic);
int PopupCursorHintLogic(CDynamic* dynamic);
int AniAlphaForwardLogic(CDynamic* dynamic);
int AniAlphaForwardCustomLogic(CDynamic* dynamic);
int FadeInOutSignLogic(CDynamic* dynamic);
int AttentionFlashLogic(CDynamic* dynamic);
int AttentionContinueFlashLogic(CDynamic* dynamic);
int FlashLogic(CDynamic* dynamic);
int TileFadeInLogic(CDynamic* dynamic);
int GenericFenFuncBaseTXYLogic(CDynamic* dynamic);
int AlphaTrailLogic(CDynamic* dynamic);
int PopupPartyHintLogic(CDynamic* dynamic);
int DemolishCheatLogic(CDynamic* dynamic);
int MenuButtonLogic(CDynamic* dynamic);

// Posts the command a finished behaviour's creator stored in m_nParam1/m_nParam2 (nothing when
// m_nParam1 is 0 or negative): through the play screen's post hook when set, else to the window.
void Logic_PostCommand(const CLogic* logic);

// Where the cursor-following hint reads the pointer, in the 1024 x 768 picture: the window's
// pointer mapped through the display's scaling and letterboxing. Tests may replace it.
extern bool (*g_pfnHintPointer)(int& x, int& y);
