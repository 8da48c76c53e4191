// Definitions of the game-wide variables with their start-up defaults.
#include "base/fen/GameGlobals.h"

// Each variable is constant-initialised, so its default is in place before any constructor or
// other start-up code runs and the utilities can read it at any time; there is no initialisation
// order to respect.
DWORD g_dwDeltaTime = 0;
DWORD g_dwGameTime = 0;
int g_nPlayMode = 0;
int g_nLevel = 1;
bool g_bCheater = false;
DWORD g_dwLevelTime = 0;
bool g_bGameActive = false;
DWORD g_dwIgnoreClickTime = 0;
bool g_bUseAppLog = false;

char g_sThousandsSeparator[kGameGlobalsTextSize] = ",";
char g_sCurrencySymbol[kGameGlobalsTextSize] = "$";
bool g_bCurrencySymbolAtEnd = false;
int g_nCurrencyMult = 1;
int g_nCurrencyDiv = 1;

char g_sGameGuid[kGameGlobalsTextSize] = "";
char g_sAppGuid[kGameGlobalsTextSize] = "";
LONGLONG g_int64AppStartTime = 0;
LONGLONG g_int64GameStartTime = 0;
