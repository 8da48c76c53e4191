// For tests of code that asks whether it rains or snows: a 1024 x 768 engine on the memory display
// with every behaviour registered, where the game's sprites live, for as long as the scope lasts,
// and the weather set on it directly.
#pragma once

#include <gtest/gtest.h>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "game/screenkit/Logics.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/screenkit/WeatherEffects.h"
#include "game/town/MapGlobals.h"
#include "vex/Vex.h"

extern CVex g_Vex;

class WeatherScope {
 public:
  WeatherScope() {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    static int window;
    EXPECT_TRUE(g_Vex.Init(reinterpret_cast<HWND>(&window), 1024, 768, 32, VEXF_WINDOWED));
    g_pTownEngine = &g_Vex;
    AddLogics(&g_Vex);
  }
  ~WeatherScope() {
    g_pTownEngine = nullptr;
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
    g_bStopRain = g_bStopSnow = false;
  }
  WeatherScope(const WeatherScope&) = delete;
  WeatherScope& operator=(const WeatherScope&) = delete;

  // Full rain and snow, or none, at once.
  static void Set(bool rain, bool snow) {
    Utils_RemoveSpriteID(kRainDropId, true);
    Utils_RemoveSpriteID(kSnowFlakeId, true);
    if (rain) Effects_AddRain();
    if (snow) Effects_AddSnow();
  }
};
