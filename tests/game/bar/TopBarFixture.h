// Test fixture of the top bar: the goal fixture (town, English strings, goals) with a headless
// 1024x768 engine carrying the bar's behaviours and plain art frames, the sans font as "Primary",
// and a window queue whose posted commands are recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fen/GameGlobals.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/bar/TopBar.h"
#include "game/awards/AwardMgr.h"
#include "game/bar/TopLogics.h"
#include "game/screenkit/Logics.h"
#include "game/play/PlayState.h"
#include "game/play/PlayState.h"
#include "game/app/GameText.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Sprite.h"
#include "BarFixture.h"
#include "../goals/GoalFixture.h"

class TopBarTest : public GoalTest {
 protected:
  // The player holds the first `count` awards.
  static void SetAwardsAwarded(int count) {
    ASSERT_TRUE(g_AwardMgr.Init());
    for (int id = 1; id <= count; ++id) ASSERT_TRUE(g_AwardMgr.SetAwarded(id));
  }
  void SetUp() override {
    GoalTest::SetUp();
    ASSERT_TRUE(engine.Ok());
    g_pTownEngine = &engine.vex;  // the bar's engine; the advisor keeps his own
    AddLogics(&engine.vex);
    ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
    ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Primary", false, 0, true,
                                 false, 3000),
              nullptr);
    g_nTrack = 2;
    g_nPlayMode = 0;
    g_nPlaySubState = 2;
    g_dwDeltaTime = 0;
    g_dwLevelTimer = 0;
    g_nPowerUsed = g_nPowerGenerated = 0;
    g_xCursor = g_yCursor = -100;
    g_nTopBarGoalFontSizeDefault = 800;
    g_AwardMgr.Term();
    g_dwLevelTime = 0;
  }
  void TearDown() override {
    g_TopBar.Term();
    queue.Stop();
    g_FenText.SetCustomCharHandler(nullptr, nullptr);
    g_FenText.Term();
    CFenFont::TermFreeTypeLibrary();
    GoalTest::TearDown();
  }

  // Blank frames of every set the bar draws with (a set named here is left out).
  void AddArt(const std::string& without = "") {
    struct SFrames {
      const char* set;
      std::vector<int> frames;
      int w, h;
    };
    const SFrames sets[] = {
        {"GAME_TOPBAR_MAIN", {0, 1}, 1024, 42},
        {"GAME_TOPBAR_ICONS", {2, 3, 4, 7, 9, 10}, 24, 24},
        {"GAME_TOPBAR_ICONS", {5, 6}, 12, 12},
        {"GAME_TOPBAR_METERS_DEADLINE", {1}, 134, 14},
        {"GAME_TOPBAR_METERS_DEADLINE", {2, 4, 5}, 130, 10},
        {"GAME_TOPBAR_METERS_DEADLINE", {3}, 4, 18},
        {"GAME_TOPBAR_METERS_POWER", {1}, 134, 14},
        {"GAME_TOPBAR_METERS_POWER", {2, 3}, 130, 10},
        {"GAME_TOPBAR_BUTTONS_AWARDS", {1, 2, 4}, 40, 24},
        {"GAME_TOPBAR_NUMBERS", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 10, 14},
    };
    for (const SFrames& s : sets) {
      if (without == s.set) continue;
      for (int frame : s.frames) ASSERT_NE(engine.vex.GetImageMgr()->AddImage(s.w, s.h, s.set, frame, 0), nullptr);
    }
  }

  // One engine update: every sprite's behaviour runs once.
  void Frame(DWORD ms = 0) {
    g_dwDeltaTime = ms;
    engine.vex.UpdateObjects(0);
  }
  int Count(DWORD id) { return engine.Count(id); }
  CSprite* Sprite(DWORD id) { return engine.vex.GetDynamicMgr()->GetSpriteFromID(id); }
  CSprite* Box(int slot) {
    return engine.vex.GetDynamicMgr()->GetSpriteFromBrand(g_TopBar.GetGoalCheckBrand(slot));
  }
  static bool Hidden(CSprite* s) { return s->IsDrawFlagSet(1) != 0; }

  // Goals of type 6 ("lots bought"), the given ones hidden.
  static void AddGoals(int count, std::initializer_list<int> hidden = {}) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(g_GoalMgr.AddGoalFromRawData(6, i + 2, 0, 0, 0));
    for (int i : hidden) g_GoalMgr.GetGoalAtIndex(i)->SetHidden();
  }

  void StartQueue() { ASSERT_TRUE(queue.Start()); }

  BarEngineScope engine{1024, 768};
  CommandRecorder queue;
  std::vector<std::string>& posted = queue.posted;
};
