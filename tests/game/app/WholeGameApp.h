// The program's own game manager and window in an application object a test owns, so a test can
// run the whole game in its process as the program's main does; and the test machine it runs on.
#pragma once

#include <SDL.h>

#include <string>

#include "base/platform/MessageBox.h"
#include "base/platform/WinMessage.h"
#include "devices/display/DDraw.h"
#include "framework/FenGameApp.h"
#include "framework/FenGameWnd.h"
#include "game/app/GameApp.h"
#include "game/app/GameMgr.h"
#include "game/app/User.h"
#include "vex/Vex.h"

class CWholeGameApp : public CFenGameApp {
 public:
  ~CWholeGameApp() override { CWholeGameApp::Term(); }
  CFenGameMgr* OnCreateGameManager() override { return &m_Mgr; }
  void OnDestroyGameManager(CFenGameMgr*) override { m_Mgr.Term(); }
  CFenGameWnd* OnCreateGameWindow() override { return &m_Wnd; }
  void OnDestroyGameWindow(CFenGameWnd* window) override { window->Term(); }
  CGameMgr& Mgr() { return m_Mgr; }

  // One turn of the program's loop: the events waiting, then a frame and what it posted.
  void Frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) DispatchEvent(e);
    m_Mgr.OnUpdate();
    WinMessage_PumpPosted();
  }

 private:
  CGameMgr m_Mgr;
  CGameWnd m_Wnd;
};

// What the game runs on in a test, for the object's life: SDL's video (started once and kept for
// the whole process, so the display driver's libraries stay loaded and what they keep until exit
// is still known to the leak checker as theirs), the display in memory, no sound device, message
// boxes to the test's backend, and the account name the test gives. Declared before the
// application, so the game has ended when it goes.
class WholeGameMachine {
 public:
  WholeGameMachine(IAlertBackend* alerts, const std::string& account) {
    static const bool s_bVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    video = s_bVideo;
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    MessageBox_SetBackend(alerts);
    s_account = account;
    CUserMgr::SetAccountNameSource([] { return s_account; });
  }
  ~WholeGameMachine() {
    MessageBox_SetBackend(nullptr);
    CUserMgr::SetAccountNameSource(nullptr);
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
  }
  WholeGameMachine(const WholeGameMachine&) = delete;
  WholeGameMachine& operator=(const WholeGameMachine&) = delete;

  bool video = false;  // whether SDL's video started

 private:
  static inline std::string s_account;
};

// Runs frames until the condition holds, at most the count given; whether it held.
template <class Frame, class Condition>
bool WholeGame_FramesUntil(Frame&& frame, Condition&& done, int most) {
  for (int i = 0; i < most; ++i) {
    if (done()) return true;
    frame();
  }
  return done();
}

// Starts the application as the program starts windowed, in a hidden 1024x768 window.
inline bool WholeGame_Start(CFenGameApp& app) {
  return app.Init(nullptr, kGameTitle, kGameAppName, nullptr, kFenAppWindowed | kFenAppCentred | kFenAppHidden, 1024,
                  768);
}
