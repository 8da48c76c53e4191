// Test fixture shared by the town-record tests: every global the records read (frame time, play
// sub-state, track, developer mode, level, map and the later subsystems' stand-ins) put back to a
// known start before and after each test.
#pragma once

#include <gtest/gtest.h>

#include "base/fen/GameGlobals.h"
#include "game/play/DevMode.h"
#include "game/play/PlayGlobalsStandIn.h"
#include "game/town/GameStats.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgrStandIn.h"
#include "game/town/Player.h"
#include "game/town/TownStandIns.h"

class TownTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset() {
    g_dwDeltaTime = 0;
    g_nPlaySubState = 2;
    g_nTrack = 2;
    g_bDevMode = false;
    g_bLoadLevelsFromFile = false;
    g_LevelMgr.Clear();
    g_MapMgr.ResetStandIn();
    TownStandIns_Reset();
    g_Player.Term();
    g_GameStats.Clear();
    g_LevelStats.Clear();
    g_AwardStats.Clear();
  }

  // Career level of track 2 with its computed defaults, no level file.
  static void UseLevel(int level, int mode = 0) { g_LevelMgr.SetLevel(level, mode, g_nTrack); }
};
