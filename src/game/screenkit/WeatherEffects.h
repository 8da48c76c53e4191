// Rain, snow and spotlights: full-screen effects made of many small sprites that recycle
// themselves, with the free functions that start, stop and remove them.
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;

constexpr DWORD kSnowFlakeId = 6701;
constexpr DWORD kRainDropId = 6702;
constexpr DWORD kSpotlightId = 6502;
constexpr int kRainDrops = 320;
constexpr int kSnowFlakes = 250;

// Set: a drop or flake removes itself at the end of its current fall instead of starting again.
extern bool g_bStopRain;
extern bool g_bStopSnow;
// Index of the next spotlight while a group is being set up.
extern int g_nSpotlightCounter;

// Starting clears the stop switch and tops the effect up to its full count, so a second start
// (or a start while a stopped shower is still falling) never doubles it; the count on the map
// afterwards, 0 without a running engine.
int Effects_AddRain();
void Effects_StopRain();
// Marks every drop removed; how many were.
int Effects_RemoveRain();
bool Effects_ExistRain();
int Effects_AddSnow();
void Effects_StopSnow();
int Effects_RemoveSnow();
bool Effects_ExistSnow();

// Adds that many spotlights spread evenly over one figure-eight and runs each twice so they
// are placed at once; the number of spotlights the second run found.
int AddSpotlights(int count);

int EffectRainDropLogic(CDynamic* dynamic);
int EffectSnowFlakeLogic(CDynamic* dynamic);
int SpotlightLogic(CDynamic* dynamic);

// The spotlight's timed appearance states: a pause that then enters the next state, a fade in
// and out, and a spin that fades out and pauses before fading back in.
void Lum_SetPaused(CDynamic* dynamic, DWORD until, DWORD nextState);
void Lum_SetFadeIn(CDynamic* dynamic, DWORD end);
void Lum_SetFadeOut(CDynamic* dynamic, DWORD end);
void Lum_SetSpinning(CDynamic* dynamic, DWORD end);
