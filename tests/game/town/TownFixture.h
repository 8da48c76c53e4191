// Test fixture shared by the town-record tests: every global the records read (frame time, play
// sub-state, track, developer mode, level, map and the later subsystems' stand-ins) put back to a
// known start before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "base/fen/GameGlobals.h"
#include "game/app/DevMode.h"
#include "game/play/PlayState.h"
#include "game/town/GameStats.h"
#include "game/town/LevelMgr.h"
#include "base/fen/FenInfo.h"
#include "game/town/MapMgr.h"
#include "game/town/Player.h"
#include "game/town/EventMgr.h"
#include "game/talk/TipMgr.h"
#include "FakeBarMenus.h"
#include "game/talk/MailMgr.h"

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
    ResetMap();
    g_EventMgr.Clear();
    g_TipMgr.Clear();
    g_Bar.Term();
    g_Player.Term();
    g_GameStats.Clear();
    g_LevelStats.Clear();
    g_AwardStats.Clear();
  }

  // A map of 24 empty plots, none touching another, with no building records yet.
  static void ResetMap() {
    g_MapMgr.Term();
    g_MailMgr.Term();
    g_MapPostedCommands.clear();
    std::string text = "[Plots]\nNumPlots=24\n";
    for (int i = 0; i < 24; ++i)
      text += "[Plot " + std::to_string(i + 1) + "]\nxMap=" + std::to_string(40 + 200 * (i % 6)) +
              "\nyMap=" + std::to_string(100 + 200 * (i / 6)) + "\n";
    CFenInfo info;
    info.LoadFromBuf(text.data(), int32_t(text.size()));
    g_MapMgr.InitPlotsFromInfo(info);
  }
  static CMapPlot& PlotAt(int i) { return *g_MapMgr.GetPlotAtIndex(i); }
  // The player's buildings the rules ask about, on the last plots: none, or the models given.
  static void OwnModels(std::initializer_list<int> models) {
    for (int i = 20; i < 24; ++i) PlotAt(i).GetHouse()->Clear();
    int i = 23;
    for (int model : models) g_MapMgr.InitPlotHouse(i--, model, 1, false, false);
  }
  static void OwnModel(int model) {
    for (int i = 23; i >= 20; --i)
      if (!PlotAt(i).GetHouse()->IsValid()) {
        g_MapMgr.InitPlotHouse(i, model, 1, false, false);
        return;
      }
  }
  // Workers and technicians held by the player's running jobs.
  static void SetCrewOnJobs(int workers, int techs) {
    for (int i : {18, 19}) {
      PlotAt(i).GetHouse()->Init(i, 1, 1);
      PlotAt(i).TermJob();
    }
    if (workers > 0) PlotAt(18).GetJob()->Init(18, kJobRepair, 0, 1000, workers, 0, false);
    if (techs > 0) PlotAt(19).GetJob()->Init(19, kJobSaver, 0, 1000, 0, techs, false);
  }
  static void SetBlackout(bool on) {
    if (on)
      g_MapMgr.StartBlackout();
    else
      g_MapMgr.EndBlackout();
  }

  // Career level of track 2 with its computed defaults, no level file.
  static void UseLevel(int level, int mode = 0) { g_LevelMgr.SetLevel(level, mode, g_nTrack); }
};
