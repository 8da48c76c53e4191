// A title town on the game's headless engine: the behaviours registered, plots laid out on a grid
// by the test, the clocks at a known time and the shared draws seeded; the town is cleared after.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "game/GameEngine.h"
#include "game/app/DevMode.h"
#include "game/frontend/TitleMapFiles.h"
#include "game/frontend/TitleMapMgr.h"
#include "game/frontend/TitleState.h"
#include "vex/VexObj.h"

class TitleTownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_dwGameTime = 1000;
    g_dwDeltaTime = 0;
    g_bDevMode = false;
    g_bTitleShakeLogo = false;
    Fen_Randomize(7);
    g_TitleMapMgr.Term();
  }
  void TearDown() override {
    g_TitleMapMgr.Term();
    CTitleState::s_bLogoIsOn = false;
    CTitleState::ResetPlotDriver();
  }

  // n plots on a 6-wide grid, each with a two-point route from the road below.
  static void AddGrid(int n) {
    for (int i = 0; i < n; ++i) {
      CTitleMapPlot* plot = g_TitleMapMgr.AddPlot(90 + 168 * (i % 6), 150 + 125 * (i / 6), 0);
      ASSERT_NE(plot, nullptr) << i;
      plot->AddPathPoint(plot->GetMapX(), 630);
      plot->AddPathPoint(plot->GetMapX(), plot->GetMapY() + 40);
    }
  }
  // One frame of the town's model only.
  static void Tick(DWORD ms) {
    g_dwDeltaTime = ms;
    g_dwGameTime += ms;
    g_TitleMapMgr.Update();
  }
  // One frame of the town and of the engine's behaviours, their delays stepped with the clock.
  static void Frame(DWORD ms) {
    Tick(ms);
    CTitleState::UpdatePlots();
    CVexObj::s_timeDelta = ms;
    CVexObj::s_timeCur += ms;
    if (g_Vex.IsValid()) g_Vex.UpdateObjects(0);
  }
  static CTitleMapPlot* Plot(int i) { return g_TitleMapMgr.GetPlotAtIndex(i); }
};
