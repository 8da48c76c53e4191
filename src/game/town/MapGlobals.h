// The play globals the map computes and reads, the engine the town draws on, and the commands the
// map posts to the game window.
#pragma once

#include <vector>

#include "base/fen/FenBlock.h"
#include "base/platform/WinTypes.h"
#include "game/mapview/HouseSprites.h"
#include "game/mapview/MapDisplay.h"
#include "game/mapview/MapSprite.h"

// The play globals the map computes and reads; the play screen sets and clears them.
extern int g_nAppeal;
extern int g_nPowerUsed;
extern int g_nPowerGenerated;
extern int g_nPowerAdjust;
extern bool g_bPowerMeterMoving;
extern bool g_bPowerUsedMeterMoving;
extern bool g_bPowerGenMeterMoving;
// Set by a developer key: the next layout is read from the developer data folder.
extern bool g_bLoadLayoutFromFile;
// Whether any plot carries the worker (tech) speed-up; the play screen sets them every frame.
extern bool g_bHaveWorkerLightning;
extern bool g_bHaveTechLightning;
// The commands the map posted to the game window, in order (the scenario tests read them).
extern std::vector<int> g_MapPostedCommands;
// Posts a command to the game window and records it.
void Map_PostCommand(int command, int value);

class CDynamicMgr;
class CVex;

// The engine the town puts its sprites on (the play screen's, which sets it); null while there is
// none, and then the town makes no sprites.
extern CVex* g_pTownEngine;
// The running engine's object manager, or null.
CDynamicMgr* Map_Dynamics();
