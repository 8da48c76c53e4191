// Test fixture shared by the award tests: the town fixture, a fresh user-data folder with one
// current profile, an initialised award manager and a running window queue whose posted
// commands are recorded as "id:value".
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fen/GameGlobals.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "game/awards/AwardMgr.h"
#include "game/goals/GoalReach.h"
#include "game/app/GameMgr.h"
#include "game/app/User.h"
#include "../app/GameTestEnv.h"
#include "../town/TownFixture.h"

// SetUp lays the award state on top of what TownTest sets up, and TearDown takes it down again
// before calling TownTest's. A test drives the global manager, then reads the outcome from the
// award file through AwardPath, ReadFile and WordAt, or from the recorded commands through Posted.
// PutWord and WriteFile turn a good file into an altered one for the next load.
class AwardTest : public TownTest {
 protected:
  void SetUp() override {
    TownTest::SetUp();
    GoalReach_Reset();
    g_nPlayMode = 0;
    g_nAppeal = 0;
    g_nLevel = 3;
    UseLevel(3);
    g_UserMgr.Clear();
    g_User.Clear();
    CUserMgr::SetAccountNameSource([] { return std::string("Ada Lovelace"); });
    const std::string data = (env.root / "share").string() + "/";
    std::filesystem::create_directories(data);
    std::snprintf(g_sUserDataPath, sizeof g_sUserDataPath, "%s", data.c_str());
    ASSERT_TRUE(g_UserMgr.AddUser("Ada", true));
    // The manager is global, so the profile it last loaded in an earlier test is dropped before
    // this one begins.
    g_AwardMgr.ForgetLoadedProfile();
    ASSERT_TRUE(g_AwardMgr.Init());
    ASSERT_TRUE(WinMessage_Init());
    WinMessage_SetApplicationHandler([this](const WinEvent& e) {
      if (e.message == WM_COMMAND) posted.push_back(std::to_string(e.wParam & 0xFFFF) + ":" + std::to_string(e.lParam));
      return true;
    });
  }
  void TearDown() override {
    // The handler captured this fixture's pointer, so it must go before the fixture does.
    WinMessage_SetApplicationHandler({});
    WinMessage_Term();
    g_AwardMgr.Term();
    g_AwardMgr.ForgetLoadedProfile();
    CUserMgr::SetAccountNameSource(nullptr);
    g_UserMgr.Clear();
    g_User.Clear();
    g_sUserDataPath[0] = '\0';
    GoalReach_Reset();
    TownTest::TearDown();
  }

  // The commands posted since the last call.
  std::vector<std::string> Posted() {
    // Commands still in the queue are recorded only when pumped; the swap then leaves the list
    // empty for the next call.
    WinMessage_PumpPosted();
    std::vector<std::string> out;
    out.swap(posted);
    return out;
  }
  static std::string AwardPath() {
    char path[512];
    return g_User.GetAwardFileName(path, sizeof path) ? path : "";
  }
  // A file that cannot be opened reads as an empty string, just like an empty file.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static int WordAt(const std::string& bytes, size_t at) {
    // Low byte first: 7B 00 00 00 gives 123 and FF FF FF FF gives -1. The uint8_t casts stop a
    // negative char from spreading its sign over the higher bytes.
    return int(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8 | uint8_t(bytes[at + 2]) << 16 |
               uint32_t(uint8_t(bytes[at + 3])) << 24);
  }
  static void PutWord(std::string& bytes, size_t at, int v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(uint32_t(v) >> (8 * i));
  }

  GameTestEnv env;
  std::vector<std::string> posted;
};
