// The storage of the map's play globals, its engine pointer and the log of its posted commands.
#include "game/town/MapGlobals.h"

#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "framework/FenGameWnd.h"
#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/Vex.h"

// Holds the values that the map code and other code share, posts map commands to the game window,
// and turns the engine pointer into a usable object manager.
int g_nAppeal = 0;
int g_nPowerUsed = 0;
int g_nPowerGenerated = 0;
int g_nPowerAdjust = 0;
bool g_bPowerMeterMoving = false;
bool g_bPowerUsedMeterMoving = false;
bool g_bPowerGenMeterMoving = false;
bool g_bLoadLayoutFromFile = false;
bool g_bHaveWorkerLightning = false;
bool g_bHaveTechLightning = false;
std::vector<int> g_MapPostedCommands;

void Map_PostCommand(int command, int value) {
  // Logged before posting, so the log keeps call order.
  g_MapPostedCommands.push_back(command);
  ::PostMessage(g_hWnd, WM_COMMAND, WPARAM(command), LPARAM(value));
}

CVex* g_pTownEngine = nullptr;

CDynamicMgr* Map_Dynamics() {
  // An engine that exists but is not valid counts as none.
  return g_pTownEngine && g_pTownEngine->IsValid() ? g_pTownEngine->GetDynamicMgr() : nullptr;
}
