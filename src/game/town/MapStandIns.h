// Stand-in until the map's sound cues and plot animations land: the calls the plots and the map make
// into them, recorded in g_MapStandIn so the headless scenario tests can check them; beside them the
// play globals the map computes and reads, and the engine the town draws on.
#pragma once

#include <string>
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

// What the stand-ins were asked to do, for the scenario runner.
struct SMapStandInLog {
  std::vector<std::string> cues;      // sound cues and animations, by name
  std::vector<int> postedCommands;    // commands posted to the window
  bool bMailLetter = false;           // the mail store has a letter for this level
  bool bMailTriggered = false;        // ... and it is one a met goal triggered
  void Reset() { *this = SMapStandInLog(); }
  int Count(const std::string& name) const;
};
extern SMapStandInLog g_MapStandIn;

// Records a cue or animation by name.
void MapStandIn_Cue(const char* name);
// Posts a command to the game window and records it.
void MapStandIn_PostCommand(int command, int value);

class CDynamicMgr;
class CVex;

// The engine the town puts its sprites on (the play screen's, which sets it); null while there is
// none, and then the town makes no sprites.
extern CVex* g_pTownEngine;
// The running engine's object manager, or null.
CDynamicMgr* MapStandIn_Dynamics();


