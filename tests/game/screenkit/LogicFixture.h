// A 1024 x 768 play engine on the memory display device with every behaviour registered, a game
// clock the test moves by hand and a recorder of the commands finished behaviours post.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/fen/GameGlobals.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "game/screenkit/Logics.h"
#include "game/play/PlayState.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexObj.h"

extern CVex g_Vex;

class LogicFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    static int window;
    ASSERT_TRUE(g_Vex.Init(reinterpret_cast<HWND>(&window), 1024, 768, 32, VEXF_WINDOWED));
    g_pTownEngine = &g_Vex;
    AddLogics(&g_Vex);
    s_commands.clear();
    CPlayState::s_pfnPostCommand = [](DWORD id, LONG value) { s_commands.emplace_back(int(id), int(value)); };
    g_dwGameTime = 100000;
    g_dwDeltaTime = 0;
  }
  void TearDown() override {
    CPlayState::s_pfnPostCommand = nullptr;
    g_pTownEngine = nullptr;
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
    g_dwGameTime = 0;
    g_dwDeltaTime = 0;
  }

  // Moves the game clock to t, the frame time being the step.
  static void At(DWORD t) {
    g_dwDeltaTime = t - g_dwGameTime;
    g_dwGameTime = t;
  }
  static void Advance(DWORD ms) { At(g_dwGameTime + ms); }

  static CSprite* Add(const char* logic, DWORD id = 100, int x = 200, int y = 200, int z = 10) {
    return g_Vex.GetDynamicMgr()->AddSprite(id, x, y, z, logic, 0);
  }
  static void Run(CSprite* s) { s->UpdateLogic(); }
  // One engine update after ms of game and engine time: every behaviour runs, removed sprites go.
  static void Frame(DWORD ms) {
    Advance(ms);
    CVexObj::s_timeDelta = ms;
    g_Vex.UpdateObjects(0);
  }
  // The sprites with the id, in the engine's order.
  static std::vector<CSprite*> Sprites(DWORD id) {
    std::vector<CSprite*> found;
    CDynamicMgr* m = g_Vex.GetDynamicMgr();
    for (CDynamic* d = m->GetFirstSprite(); d; d = m->GetNextSprite())
      if (d->GetID() == id) found.push_back(static_cast<CSprite*>(d));
    return found;
  }
  static bool Removed(const CSprite* s) { return s->IsFlagSet(OBJF_REMOVE) != 0; }
  static bool Hidden(const CSprite* s) { return s->IsDrawFlagSet(DRAWF_HIDDEN) != 0; }
  static DWORD State(const CSprite* s) { return s->GetLogic()->GetState(); }

  // A set of blank frames first..last of the given size.
  static void AddSet(const char* name, int first, int last, int w = 16, int h = 16) {
    for (int n = first; n <= last; ++n) ASSERT_NE(g_Vex.GetImageMgr()->AddImage(w, h, name, n, 0), nullptr);
  }

  static std::vector<std::pair<int, int>> s_commands;
};
inline std::vector<std::pair<int, int>> LogicFixture::s_commands;
