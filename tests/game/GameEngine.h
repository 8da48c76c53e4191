// The game's engine (g_Vex) started headless for a test: the memory display device without sound,
// made the town's engine while it runs, with or without the behaviours; a count of the sprites a
// behaviour runs; and the "Primary" font the game's texts use.
#pragma once

#include <gtest/gtest.h>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/app/GameText.h"
#include "game/town/MapGlobals.h"
#include "game/screenkit/Logics.h"
#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Vex.h"

extern CVex g_Vex;

inline void GameEngine_Start(int width, int height) {
  DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
  DDrawMemory_Display() = DDrawMemoryDisplay{};
  CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
  static int window;
  ASSERT_TRUE(g_Vex.Init(reinterpret_cast<HWND>(&window), width, height, 32, VEXF_WINDOWED));
  g_pTownEngine = &g_Vex;
}

// The same with every behaviour registered, so the town's effects make their sprites.
inline void GameEngine_StartWithLogics(int width, int height) {
  GameEngine_Start(width, height);
  AddLogics(&g_Vex);
}

// The sprites (not yet removed) that the behaviour runs.
inline int GameEngine_CountRunning(LOGICFUNC behaviour) {
  int n = 0;
  CDynamicMgr* mgr = g_Vex.GetDynamicMgr();
  for (CDynamic* d = mgr->GetFirstSprite(); d; d = mgr->GetNextSprite())
    n += !d->IsFlagSet(OBJF_REMOVE) && d->GetLogic() && d->GetLogic()->GetFunction() == behaviour;
  return n;
}

inline void GameEngine_Stop() {
  g_pTownEngine = nullptr;
  g_Vex.Term();
  CVex::SetSoundDeviceFactory(nullptr);
  DDraw_PurgeReleased();
}

// The engine with every behaviour for one scope of a test.
struct GameEngineScope {
  GameEngineScope() { GameEngine_StartWithLogics(1024, 768); }
  ~GameEngineScope() { GameEngine_Stop(); }
  GameEngineScope(const GameEngineScope&) = delete;
  GameEngineScope& operator=(const GameEngineScope&) = delete;
};

inline void GameEngine_LoadPrimaryFont() {
  ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
  ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Primary", false, 0, true, false, 3000),
            nullptr);
}

inline void GameEngine_UnloadFonts() {
  // Term unloads only a started text system, and the fonts above are loaded without one: start it
  // empty first, so no font outlives the test (a later suite's text would wrap with it).
  if (!g_FenText.IsInitialized()) g_FenText.Init(nullptr, nullptr, nullptr, false);
  g_FenText.Term();
  CFenFont::TermFreeTypeLibrary();
}
