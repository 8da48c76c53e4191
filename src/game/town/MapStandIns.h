// The play globals the map computes and reads, the engine the town draws on, and the stand-ins for
// the window commands and the mail the map uses until their owners land.
#pragma once

#include <vector>

#include "base/fen/FenBlock.h"
#include "base/platform/WinTypes.h"
#include "game/play/HouseSprites.h"
#include "game/play/MapDisplay.h"
#include "game/play/MapSprite.h"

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
// Stand-in until the tips land: set by a failed cheaper bid for the hint rules, which clear them.
extern bool g_bDoOfferLessSorryTip;
extern bool g_bDoLowBallSorryTip;

// Stand-in until the mail store lands: what it holds for this level; and the commands posted to
// the window, for the scenario runner.
struct SMapStandInLog {
  std::vector<int> postedCommands;  // commands posted to the window
  bool bMailLetter = false;         // the mail store has a letter for this level
  bool bMailTriggered = false;      // ... and it is one a met goal triggered
  void Reset() { *this = SMapStandInLog(); }
};
extern SMapStandInLog g_MapStandIn;
// Posts a command to the game window and records it.
void MapStandIn_PostCommand(int command, int value);

class CDynamicMgr;
class CVex;

// The engine the town puts its sprites on (the play screen's, which sets it); null while there is
// none, and then the town makes no sprites.
extern CVex* g_pTownEngine;
// The running engine's object manager, or null.
CDynamicMgr* MapStandIn_Dynamics();


