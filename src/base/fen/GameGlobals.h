// The game-wide variables of the game manager and the play screen that the base library's
// utilities read; defined here once so the base library links on its own.
#pragma once

#include "base/platform/WinTypes.h"

// Room of the text variables below, terminator included.
inline constexpr int kGameGlobalsTextSize = 64;

// Milliseconds of the current frame (at most 100; 0 while time is paused).
extern DWORD g_dwDeltaTime;
// Milliseconds of game time: the running sum of the frame times.
extern DWORD g_dwGameTime;
// The current play mode: 0 career, 1 casual.
extern int g_nPlayMode;
// The current level number, from 1.
extern int g_nLevel;
// Set once a cheat was used in the current game.
extern bool g_bCheater;
// Milliseconds of play in the current level.
extern DWORD g_dwLevelTime;
// Set while a game is in progress.
extern bool g_bGameActive;
// GetTickCount value until which the play screen ignores map clicks.
extern DWORD g_dwIgnoreClickTime;
// Set at start-up when logging is enabled; Utils_LogTrace writes only then.
extern bool g_bUseAppLog;

// Number and money settings from the string table (defaults ",", "$", false, 1, 1). The
// multiplier and divisor count only within 1..100000; any other value counts as 1.
extern char g_sThousandsSeparator[kGameGlobalsTextSize];
extern char g_sCurrencySymbol[kGameGlobalsTextSize];
extern bool g_bCurrencySymbolAtEnd;
extern int g_nCurrencyMult;
extern int g_nCurrencyDiv;

// Identifier texts of the current game and of this installation.
extern char g_sGameGuid[kGameGlobalsTextSize];
extern char g_sAppGuid[kGameGlobalsTextSize];
// Fen_GetSystemTime readings at program start and at game start.
extern LONGLONG g_int64AppStartTime;
extern LONGLONG g_int64GameStartTime;
