// The game run in the test's own process on the sample archive and steered by input alone: SDL
// events pushed for its window, frames run as the program's loop runs them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "GameTestEnv.h"
#include "base/platform/MessageBox.h"
#include "base/platform/PrivateProfile.h"
#include "base/platform/WinMessage.h"
#include "devices/display/DDraw.h"
#include "framework/FenGameApp.h"
#include "framework/FenGameWnd.h"
#include "game/InputDriver.h"
#include "game/RecordingAlerts.h"
#include "game/app/GameApp.h"
#include "game/app/GameMgr.h"
#include "game/app/StateMgr.h"
#include "game/app/User.h"
#include "vex/Vex.h"

namespace fs = std::filesystem;

namespace {

class CWalkGameApp : public CFenGameApp {
 public:
  ~CWalkGameApp() override { CWalkGameApp::Term(); }
  CFenGameMgr* OnCreateGameManager() override { return &m_Mgr; }
  void OnDestroyGameManager(CFenGameMgr*) override { m_Mgr.Term(); }
  CFenGameWnd* OnCreateGameWindow() override { return &m_Wnd; }
  void OnDestroyGameWindow(CFenGameWnd* window) override { window->Term(); }
  CGameMgr& Mgr() { return m_Mgr; }

 private:
  CGameMgr m_Mgr;
  CGameWnd m_Wnd;
};

class InputWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool s_bVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ASSERT_TRUE(s_bVideo);
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    MessageBox_SetBackend(&alerts);
    CUserMgr::SetAccountNameSource([] { return std::string("Kim Player"); });
    fs::create_symlink(fs::path(ARDV_BINARY_DIR) / "data" / "ARDENVALE4.rez", env.root / "data" / "ARDENVALE4.rez");
    WritePrivateProfileString("Display", "FullScreen", "0", "x");
  }
  void TearDown() override {
    app.Term();
    MessageBox_SetBackend(nullptr);
    CUserMgr::SetAccountNameSource(nullptr);
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
  }
  bool Start() {
    return app.Init(nullptr, kGameTitle, kGameAppName, nullptr, kFenAppWindowed | kFenAppCentred | kFenAppHidden, 1024,
                    768);
  }
  // One turn of the program's loop: the events waiting, then a frame and what it posted.
  void Frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) app.DispatchEvent(e);
    app.Mgr().OnUpdate();
    WinMessage_PumpPosted();
  }
  // Frames until the condition holds, at most the count given; whether it held.
  bool FramesUntil(const std::function<bool()>& done, int most) {
    for (int i = 0; i < most; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  static bool On(DWORD state) { return g_StateMgr.GetCurStateID() == state; }

  GameTestEnv env;
  RecordingAlerts alerts;
  CWalkGameApp app;
};

// From the title screen the Options button, clicked, opens the options screen.
TEST_F(InputWalk, TheTitlesOptionsButtonOpensTheOptions) {
  env.PutData("build.fif", "[BUILD]\nSKIP_LOGO_1=true\n");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(FramesUntil([] { return On(3); }, 200));
  InputDriver hands(app.GetGameWnd()->GetSdlWindow());
  FramesUntil([] { return false; }, 30);  // the title settles
  ASSERT_TRUE(hands.Click(440, 737));
  EXPECT_TRUE(FramesUntil([] { return On(7); }, 200)) << "state " << g_StateMgr.GetCurStateID();
  EXPECT_TRUE(alerts.shown.empty());
}

}  // namespace
