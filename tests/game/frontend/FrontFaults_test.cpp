// Every screen between start-up and a level with none of its pictures, and the two outside
// pictures damaged or named with a path: each screen either comes up and can be left the way a
// player leaves it, or refuses to open and leaves the screen below current. Nothing crashes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/fen/GameGlobals.h"
#include "devices/display/ImageWriters.h"
#include "framework/FakeGameClock.h"
#include "game/MessageBoxScreen.h"
#include "game/app/GameMgr.h"
#include "game/app/GameTestEnv.h"
#include "game/app/User.h"
#include "game/frontend/CampaignState.h"
#include "game/frontend/EndlessState.h"
#include "game/frontend/LevelState.h"
#include "game/frontend/LogoStates.h"
#include "game/frontend/MenuState.h"
#include "game/frontend/ModeState.h"
#include "game/frontend/OptionsState.h"
#include "game/frontend/QuitState.h"
#include "game/frontend/UserListState.h"
#include "game/frontend/UserNameState.h"
#include "game/screenkit/Fades.h"
#include "game/screenkit/Logics.h"
#include "vex/ImageMgr.h"

namespace {

constexpr DWORD kTitle = 3;

class FrontFaultsTest : public MessageBoxScreenTest {
 protected:
  void SetUp() override {
    MessageBoxScreenTest::SetUp();
    // Every reading moves the clock, so the opening wipes and the loading screen's pauses end.
    m_Clock.stepPerRead = 50;
    AddLogics(&g_Vex);
    // Not even the message boxes' own pictures are there.
    g_Vex.GetImageMgr()->RemoveImageSets();
    m_pfnPresent = g_pfnFadesPresent;
    g_pfnFadesPresent = [](CVirtPage*, const RECT&) {};
    m_sLogo2 = g_sExternalLogo2Screen;
    m_sLoading = g_sExternalLoadingScreen;
    m_bDoLogo2 = g_bDoLogo2;
    g_UserMgr.Init();
    ASSERT_TRUE(g_UserMgr.AddUser("Ann", true));
    g_User.Copy(*g_UserMgr.GetUserAt(0));
    m_nPlayMode = g_nPlayMode;
    g_nTrack = 1;
    g_nLevel = 1;
  }
  void TearDown() override {
    while (g_StateMgr.ExistSaveState()) g_StateMgr.PopState();
    g_UserMgr.Init();
    g_User.Term();
    g_bDoLogo2 = m_bDoLogo2;
    g_nPlayMode = m_nPlayMode;
    std::snprintf(g_sExternalLogo2Screen, sizeof g_sExternalLogo2Screen, "%s", m_sLogo2.c_str());
    std::snprintf(g_sExternalLoadingScreen, sizeof g_sExternalLoadingScreen, "%s", m_sLoading.c_str());
    g_pfnFadesPresent = m_pfnPresent;
    MessageBoxScreenTest::TearDown();
  }

  // A frame of the current screen, the clocks moving 25 ms.
  static void Frame() {
    g_dwGameTime += 25;
    g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
  }
  // The posted commands handed to the current screen, and what the game manager does with those
  // it leaves: change or push the screen. Whether anything was posted.
  bool Deliver() {
    bool any = false;
    for (int round = 0; round < 4; ++round) {
      const std::vector<PostedCommand> posted = m_Sink.Take();
      if (posted.empty()) break;
      any = true;
      for (const PostedCommand& c : posted) {
        if (g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnCommand(0, c.command, c.value); })) continue;
        if (c.command == 40012) g_StateMgr.SetState(kTitle);
        if (c.command == 42023) g_StateMgr.SetState(DWORD(c.value));
        if (c.command == 42024) g_StateMgr.PushState(DWORD(c.value));
      }
    }
    return any;
  }
  // Frames and commands until the screen is no longer current, for at most ten seconds: the
  // overlays fade out on the engine's clock, which is the real one, and a loaded machine running
  // the sanitizer build can take far longer than a fade over the frames it needs.
  void RunUntilGone(DWORD id) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_StateMgr.GetCurStateID() == id && std::chrono::steady_clock::now() < end) {
      Frame();
      Deliver();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  FakeGameClock m_Clock{5000};
  void (*m_pfnPresent)(CVirtPage*, const RECT&) = nullptr;
  std::string m_sLogo2, m_sLoading;
  bool m_bDoLogo2 = false;
  int m_nPlayMode = 0;
};

// What a player does to leave a screen.
enum class Leave { Escape, Click, Type };

// Each screen twice: with none of its pictures, then with only its box or dialog picture (the
// one it lays itself out by) and none of its buttons. A screen that cannot lay itself out refuses
// to open, so no invisible screen holds the input; every other screen comes up and is left the
// way a player leaves it.
TEST_F(FrontFaultsTest, EveryScreenWithoutItsPicturesComesUpAndCanBeLeftOrRefusesToOpen) {
  struct Case {
    const char* name;
    DWORD id;
    std::function<bool()> open;
    const char* layout;  // the picture it lays itself out by; nullptr: none needed
    int layoutFrame;
    Leave leave;
  } cases[] = {
      {"loading", kLoadingStateID, [] { return g_StateMgr.SetState(kLoadingStateID); }, nullptr, 0, Leave::Escape},
      {"logo", kLogoStateID, [] { return g_StateMgr.SetState(kLogoStateID); }, nullptr, 0, Leave::Click},
      {"second logo", kLogo2StateID, [] { return g_StateMgr.SetState(kLogo2StateID); }, nullptr, 0, Leave::Click},
      {"menu", kMenuStateID, [] { return g_StateMgr.PushState(kMenuStateID); }, "GAME_MESSAGEBOXES", 3, Leave::Escape},
      {"options", kOptionsStateID, [] { return COptionsState::Do(true); }, "GAME_MESSAGEBOXES", 4, Leave::Escape},
      {"quit", kQuitStateID, [] { return CQuitState::Do(true); }, "GAME_MESSAGEBOXES", 36, Leave::Escape},
      {"mode", kModeStateID, [] { return CModeState::Do(true); }, "MODE_MESSAGEBOXES", 1, Leave::Escape},
      {"profile name", kUserNameStateID, [] { return CUserNameState::Do(true); }, "USERNAME_DIALOG", 1, Leave::Type},
      {"profile list", kUserListStateID, [] { return CUserListState::Do(true); }, "USERLIST_DIALOG", 1,
       Leave::Escape},
      {"campaign picker", kCampaignStateID, [] { return CCampaignState::Do(false); }, "CAMPAIGNS_DIALOGS", 1,
       Leave::Escape},
      {"endless picker", kEndlessStateID, [] { return g_StateMgr.SetState(kEndlessStateID); }, nullptr, 0,
       Leave::Escape},
      // The dialog sprite stands without its picture; the page is composed into nothing.
      {"level chooser", kLevelStateID, [] { return CLevelState::Do(512, 320); }, nullptr, 0, Leave::Escape},
  };
  int typed = 0;
  for (const bool withLayout : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (withLayout ? " with its layout picture" : " bare"));
      g_Vex.GetImageMgr()->RemoveImageSets();
      g_nPlayMode = 0;  // the endless picker sets endless mode
      if (withLayout && c.layout) { ASSERT_NE(g_Vex.GetImageMgr()->AddImage(480, 400, c.layout, c.layoutFrame, 0), nullptr); }
      ASSERT_TRUE(g_StateMgr.SetState(kTitle));
      m_Sink.Take();
      const bool comesUp = !c.layout || withLayout;
      EXPECT_EQ(c.open(), comesUp);
      if (!comesUp) {
        EXPECT_EQ(g_StateMgr.GetCurStateID(), kTitle) << "the screen below stays";
        EXPECT_FALSE(g_StateMgr.ExistSaveState());
        continue;
      }
      ASSERT_EQ(g_StateMgr.GetCurStateID(), c.id);
      if (c.id == kLoadingStateID)
        for (int i = 0; i < 200; ++i) CLoadingState::LoadProgress(&g_Vex);
      for (int i = 0; i < 3; ++i) Frame();
      // The pointer over the middle, where the missing pictures would be.
      g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnMouseMove(0, 512, 384); });
      switch (c.leave) {
        case Leave::Escape:
          g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnKeyDown(27, 27); });
          break;
        case Leave::Click:
          g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnLButtonDown(0, 512, 384); });
          break;
        case Leave::Type:
          for (char ch : std::string("Bo")) g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnChar(ch, 0); });
          g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnKeyDown(13, 13); });
          ++typed;
          break;
      }
      // The loading screen ends when the game manager sets the first screen.
      if (c.id == kLoadingStateID) g_StateMgr.SetState(kTitle);
      RunUntilGone(c.id);
      EXPECT_EQ(g_StateMgr.GetCurStateID(), kTitle);
      EXPECT_FALSE(g_StateMgr.ExistSaveState());
    }
  EXPECT_EQ(typed, 1);
  EXPECT_NE(g_UserMgr.GetUserFromName("Bo"), nullptr) << "the name typed without the field's pictures made its profile";
}

// A JPEG of the screen's size in one colour.
std::string Jpeg(int w, int h) {
  ImageRgba image{DWORD(w), DWORD(h)};
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = 20;
    image.pixels[i + 1] = 30;
    image.pixels[i + 2] = 220;
    image.pixels[i + 3] = 255;
  }
  std::vector<BYTE> out;
  EXPECT_TRUE(ImageWrite_Jpeg(image, false, 95, out));
  return std::string(out.begin(), out.end());
}

TEST_F(FrontFaultsTest, OutsidePicturesDamagedOrNamedWithAPathLeaveTheScreensUpWithoutThem) {
  GameTestEnv env;
  const std::string good = Jpeg(1024, 768);
  env.PutData("cut.jpg", good.substr(0, good.size() / 3));
  env.PutData("empty.jpg", "");
  env.PutData("header.jpg", good.substr(0, 20));
  env.PutData("noise.jpg", std::string(4096, '\xA5'));
  std::filesystem::create_directories(env.root / "data" / "folder.jpg");
  std::filesystem::create_directories(env.root / "data" / "sub");
  std::ofstream(env.root / "data" / "sub" / "logo2.jpg", std::ios::binary) << good;
  std::ofstream(env.root / "outside.jpg", std::ios::binary) << good;
  const std::string absolute = (env.root / "outside.jpg").string();
  const char* names[] = {"cut.jpg", "empty.jpg", "header.jpg", "noise.jpg", "folder.jpg",
                         "sub/logo2.jpg", "../outside.jpg", absolute.c_str(), "missing.jpg"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::snprintf(g_sExternalLogo2Screen, sizeof g_sExternalLogo2Screen, "%s", name);
    std::snprintf(g_sExternalLoadingScreen, sizeof g_sExternalLoadingScreen, "%s", name);
    ASSERT_TRUE(g_StateMgr.SetState(kLoadingStateID)) << "comes up on the archive's picture, here none";
    for (int i = 0; i < 100; ++i) CLoadingState::LoadProgress(&g_Vex);
    ASSERT_TRUE(g_StateMgr.SetState(kLogo2StateID));
    EXPECT_FALSE(CLogo2State::UsedExternalPicture());
    // Its time runs out on the tick clock and it asks for the title.
    m_Clock.now += 2200;
    Frame();
    Deliver();
    EXPECT_EQ(g_StateMgr.GetCurStateID(), kTitle);
  }
}

}  // namespace
