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
#include "game/goals/GoalStandIns.h"
#include "game/town/GameMgr.h"
#include "game/town/MapStandIns.h"
#include "../town/TownFixture.h"

inline std::string GoalTest_ReadSource(const std::string& relative) {
  std::ifstream in(std::string(ARDV_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fake advisor: talks when asked, until the test lets him finish.
struct FakeAdvisor {
  static void Finish() { g_Person.m_bTalking = false; }
  static void Talk() { g_Person.m_bTalking = true; }
  static const std::vector<std::string>& Topics() { return g_Person.m_Topics; }
};

class GoalTest : public TownTest {
 protected:
  void SetUp() override {
    TownTest::SetUp();
    g_GoalMgr.Term();
    GoalStandIns_Reset();
    g_nPlayMode = 0;
    g_nAppeal = 0;
    g_bLanguageIsEnglish = true;
    g_bLoadGoalsFromFile = false;
    UseLevel(3);
    UseLanguage(GoalTest_ReadSource("content/archive/INFO/LANG-ENGLISH.FIF"));
  }
  void TearDown() override {
    g_GoalMgr.Term();
    GoalStandIns_Reset();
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
