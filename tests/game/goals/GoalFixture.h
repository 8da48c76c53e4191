// Test fixture shared by the goal tests: the town fixture, the English strings (or a language
// text a test gives) in the global store, an empty goal manager and the goal stand-ins reset.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/GameGlobals.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/goals/GoalReach.h"
#include "game/app/GameMgr.h"
#include "game/town/MapGlobals.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/talk/TalkFixture.h"
#include "game/app/GameText.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

extern CVex g_Vex;
#include "../town/TownFixture.h"

inline std::string GoalTest_ReadSource(const std::string& relative) {
  std::ifstream in(std::string(ARDV_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The advisor on a small engine of the memory display with his bubble and its font, and the talk
// store holding the goals' announcements; a test can keep him talking until it lets him finish.
struct FakeAdvisor {
  static void Start() {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    static int window;
    ASSERT_TRUE(g_Vex.Init(reinterpret_cast<HWND>(&window), 64, 48, 32, VEXF_WINDOWED));
    g_pTownEngine = &g_Vex;
    ASSERT_NE(g_Vex.GetImageMgr()->AddImage(268, 90, "GAME_BAR_OPP_BUBBLES_SMALL", 0, 0), nullptr);
    ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
    if (!g_FenText.GetFont("Comic")) {
      ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Comic", false, 0, true, false,
                                   3000),
                nullptr);
    }
    std::string talk;
    for (int i = 1; i <= 5; ++i) talk += TalkTest_Section("NewGoal" + std::to_string(i), {"A new goal!"});
    ASSERT_TRUE(TalkTest_AddGroup("General", talk));
    ASSERT_TRUE(g_Person.Init(1, false));
  }
  static void Stop() {
    g_Person.Term();
    g_TalkMgr.Term();
    g_pTownEngine = nullptr;
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
  }
  static void Finish() { g_Person.StopTalking(); }
  static void Talk() {
    static CTalkTopic topic;
    TalkTest_MakeTopic(topic, "Busy", 0, 0, 0, false, false);
    static const CTalkItem line = TalkTest_Line("Busy.", 0);
    g_Person.StartTalking(&topic, &line, 0, true);
  }
  // The announcements spoken so far (each topic has one line, so a spoken one is used up).
  static std::vector<std::string> Topics() {
    std::vector<std::string> spoken;
    if (CTalkGroup* group = g_TalkMgr.GetGroup("General"))
      for (int i = 0; i < group->GetNumTopics(); ++i)
        if (group->GetTopicAtIndex(i)->GetCursor() > 0) spoken.emplace_back(group->GetTopicAtIndex(i)->GetName());
    return spoken;
  }
};

class GoalTest : public TownTest {
 protected:
  void SetUp() override {
    TownTest::SetUp();
    g_GoalMgr.Term();
    GoalReach_Reset();
    FakeAdvisor::Start();
    g_nPlayMode = 0;
    g_nAppeal = 0;
    g_bLanguageIsEnglish = true;
    g_bLoadGoalsFromFile = false;
    UseLevel(3);
    UseLanguage(GoalTest_ReadSource("content/archive/INFO/LANG-ENGLISH.FIF"));
  }
  void TearDown() override {
    g_GoalMgr.Term();
    GoalReach_Reset();
    FakeAdvisor::Stop();
    g_FenInfo.Clear();
    TownTest::TearDown();
  }
  static void UseLanguage(const std::string& text) {
    g_FenInfo.Clear();
    ASSERT_TRUE(text.empty() || g_FenInfo.LoadFromBuf(text.data(), int32_t(text.size())));
  }
  // Adds the goals of a level text's [Goals] section the way the play screen does, then its triggers.
  static void LoadLevel(const std::string& text) {
    CFenInfo info;
    ASSERT_TRUE(info.LoadFromBuf(text.data(), int32_t(text.size())));
    UseLevel(g_LevelMgr.GetLevel());
    g_LevelMgr.LoadExternalLevelData_FromFenInfo(info);
    for (int g = 0; g < 5; ++g) {
      int type = 0, d[4] = {};
      g_LevelMgr.GetPlayerGoalInfo(g, &type, &d[0], &d[1], &d[2], &d[3]);
      g_GoalMgr.AddGoalFromRawData(type, d[0], d[1], d[2], d[3]);
    }
    g_GoalMgr.ReadHiddenGoals_FromFenInfo(info);
  }
  static std::string Full(CGoalBase* goal) {
    char label[kGoalLabelSize];
    return goal && goal->FormatLabelString(label) ? label : "<false>";
  }
  static std::string Mini(CGoalBase* goal) {
    char label[kGoalLabelSize];
    return goal && goal->FormatMiniLabelString(label) ? label : "<false>";
  }
};
