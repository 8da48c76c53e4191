// The road from start-up into a first level, run in the test's own process on the sample archive
// and the memory display: loading, the logo (and the partner logo when the build asks for it), the
// title, the profile list, a new profile typed in, the campaign picker, the level chooser and the
// play screen. Input goes in as SDL events for the game's window; every command posted on the way
// is recorded as it leaves the window's queue, so the road is checked by its commands as well as
// by its screens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/MessageBox.h"
#include "base/platform/PrivateProfile.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "devices/display/DDraw.h"
#include "framework/FakeGameClock.h"
#include "framework/FenGameApp.h"
#include "framework/FenGameWnd.h"
#include "game/InputDriver.h"
#include "game/RecordingAlerts.h"
#include "game/app/GameApp.h"
#include "game/app/GameMgr.h"
#include "game/app/WholeGameApp.h"
#include "game/app/GameTestEnv.h"
#include "game/app/MessageBoxState.h"
#include "game/app/StateMgr.h"
#include "game/app/User.h"
#include "game/frontend/LevelState.h"
#include "game/frontend/LogoStates.h"
#include "vex/Vex.h"

namespace fs = std::filesystem;

namespace {

using Command = std::pair<DWORD, LONG>;

class FrontPath : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(machine.video);
    // Every reading of the frame clock moves it a little, so the waits and wipes end.
    clock.stepPerRead = 20;
    env.LinkSampleArchive();
    WritePrivateProfileString("Display", "FullScreen", "0", "x");
  }
  void TearDown() override { app.Term(); }
  bool Start() { return WholeGame_Start(app); }
  // Hands every waiting event to the program as its loop would, noting the commands among them.
  void DispatchWaiting() {
    SDL_PumpEvents();
    SDL_Event e;
    for (int n = 0; n < 512 && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1; ++n) {
      if (e.type == WinMessage_EventType() && UINT(e.user.code) == WM_COMMAND)
        commands.push_back({DWORD(e.user.windowID & 0xFFFF), LONG(reinterpret_cast<intptr_t>(e.user.data2))});
      app.DispatchEvent(e);
    }
  }
  // One turn of the loop, 50 ms of frame clock; a moment of real time too, for the overlays'
  // fades that run on the engine's clock.
  void Frame() {
    clock.now += 50;
    DispatchWaiting();
    app.Mgr().OnUpdate();
    DispatchWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  bool FramesUntil(const std::function<bool()>& done, int most) {
    return WholeGame_FramesUntil([this] { Frame(); }, done, most);
  }
  // Frames for at least the real time given (the engine's fades), and at least `frames` of them.
  void Settle(int ms, int frames = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (int i = 0; i < frames || std::chrono::steady_clock::now() < end; ++i) Frame();
  }
  static bool On(DWORD state) { return g_StateMgr.GetCurStateID() == state; }
  bool Saw(DWORD command, LONG value) const {
    return std::find(commands.begin(), commands.end(), Command{command, value}) != commands.end();
  }
  bool Saw(DWORD command) const {
    return std::any_of(commands.begin(), commands.end(), [&](const Command& c) { return c.first == command; });
  }
  static RECT BoxRect() {
    auto* box = dynamic_cast<CMessageBoxState*>(g_StateMgr.GetCurState());
    return box ? box->GetBoxRect() : RECT{};
  }

  FakeGameClock clock{100000};
  GameTestEnv env;
  RecordingAlerts alerts;
  WholeGameMachine machine{&alerts, "Kim Player"};
  CWholeGameApp app;
  std::vector<Command> commands;
};

// Loading, the logo (waited out or clicked away) and, when the build asks, the partner logo: the
// title comes up in each case.
TEST_F(FrontPath, StartUpLeadsThroughTheLogosToTheTitle) {
  struct Case {
    bool logo2;
    bool click;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "second logo " << c.logo2 << ", click " << c.click);
    env.PutData("build.fif", c.logo2 ? "[BUILD]\nDO_LOGO_2=true\n" : "[BUILD]\n");
    commands.clear();
    ASSERT_TRUE(Start());
    EXPECT_GT(CLoadingState::GetLastRunItems(), 100) << "the loading screen saw the global pictures arrive";
    ASSERT_TRUE(On(kLogoStateID));
    InputDriver hands(app.GetGameWnd()->GetSdlWindow());
    if (c.click) {
      Settle(0, 5);
      ASSERT_TRUE(hands.Click(300, 300));
      Frame();
      EXPECT_TRUE(On(c.logo2 ? kLogo2StateID : 3)) << "the click skips the logo at once";
      EXPECT_FALSE(Saw(42023)) << "not through a posted command";
    } else {
      // The intro runs about nine seconds of frame time, then asks for the next screen.
      ASSERT_TRUE(FramesUntil([] { return !On(kLogoStateID); }, 400));
      EXPECT_TRUE(Saw(42023, c.logo2 ? 2 : 3));
    }
    if (c.logo2) {
      ASSERT_TRUE(On(kLogo2StateID));
      ASSERT_TRUE(FramesUntil([] { return !On(kLogo2StateID); }, 100));
      EXPECT_TRUE(Saw(42023, 3));
    }
    EXPECT_TRUE(On(3));
    EXPECT_TRUE(alerts.shown.empty());
    app.Term();
    g_FenInfo.Clear();
  }
}

// From the title to the first level of a new profile.
TEST_F(FrontPath, TitleToAFirstLevelOfANewProfile) {
  env.PutData("build.fif", "[BUILD]\nSKIP_LOGO_1=true\n");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(FramesUntil([] { return On(3); }, 100));
  InputDriver hands(app.GetGameWnd()->GetSdlWindow());
  Settle(800, 30);  // the title's buttons fade in
  ASSERT_EQ(g_UserMgr.GetNumUsers(), 1);

  // The profile list, then New.
  ASSERT_TRUE(hands.Click(512, 700));
  ASSERT_TRUE(FramesUntil([] { return On(30); }, 100)) << "state " << g_StateMgr.GetCurStateID();
  EXPECT_TRUE(Saw(44075));
  Settle(100);
  RECT box = BoxRect();
  const int L = box.left, T = box.top, W = (box.right - box.left) / 2;
  ASSERT_TRUE(hands.Click(L + W - 112, T + 400));
  ASSERT_TRUE(FramesUntil([] { return On(29); }, 100)) << "state " << g_StateMgr.GetCurStateID();
  EXPECT_TRUE(Saw(44074, 44073));

  // A name typed on the keyboard and Return.
  const std::pair<SDL_Keycode, SDL_Scancode> keys[] = {
      {SDLK_p, SDL_SCANCODE_P}, {SDLK_a, SDL_SCANCODE_A}, {SDLK_t, SDL_SCANCODE_T}, {SDLK_h, SDL_SCANCODE_H}};
  for (const auto& [sym, scan] : keys) {
    ASSERT_TRUE(hands.Key(sym, scan));
    Frame();
  }
  ASSERT_TRUE(hands.Key(SDLK_RETURN, SDL_SCANCODE_RETURN));
  ASSERT_TRUE(FramesUntil([] { return On(3) && !g_StateMgr.ExistSaveState(); }, 100));
  EXPECT_TRUE(Saw(44069, 44070));
  EXPECT_EQ(g_UserMgr.GetNumUsers(), 2);
  EXPECT_STREQ(g_User.GetName(), "path");
  Settle(300);

  // Play Career opens the picker; its planner command (what a track with a save offers) closes it
  // and has the game manager open the chooser.
  ASSERT_TRUE(hands.Click(287, 723));
  ASSERT_TRUE(FramesUntil([] { return On(52); }, 100)) << "state " << g_StateMgr.GetCurStateID();
  EXPECT_TRUE(Saw(24201));
  Settle(700);
  app.GetGameWnd()->PostCommand(46501, 0);
  ASSERT_TRUE(FramesUntil([] { return On(kLevelStateID); }, 300)) << "state " << g_StateMgr.GetCurStateID();
  EXPECT_TRUE(Saw(45228));
  EXPECT_TRUE(Saw(45265));
  EXPECT_EQ(g_nTrack, 1);
  EXPECT_EQ(g_nPlayMode, 0);

  // The chooser fades in; its first row starts level 1.
  ASSERT_TRUE(FramesUntil([] { return CLevelState::GetSubState() == 3; }, 300));
  Settle(700);
  EXPECT_EQ(CLevelState::GetCurPage(), 1);
  ASSERT_TRUE(hands.Click(512 - 217, 320 - 140));
  ASSERT_TRUE(FramesUntil([] { return On(4); }, 400)) << "state " << g_StateMgr.GetCurStateID();
  EXPECT_TRUE(Saw(53201));
  EXPECT_TRUE(Saw(40005));
  EXPECT_EQ(g_nLevel, 1);
  EXPECT_EQ(g_nStartLevel, 1);
  EXPECT_FALSE(g_StateMgr.ExistSaveState());
  EXPECT_TRUE(alerts.shown.empty());
}

}  // namespace
