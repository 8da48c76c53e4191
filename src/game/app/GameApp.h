// CGameApp and CGameWnd, the game's application object and window over the framework's, and the
// program entry's steps (start-up file, start-up options, the run) as one callable function.
#pragma once

#include "base/platform/WinTypes.h"
#include "framework/FenGameApp.h"
#include "framework/FenGameWnd.h"

class CGameApp : public CFenGameApp {
 public:
  CFenGameWnd* OnCreateGameWindow() override;
  CFenGameMgr* OnCreateGameManager() override;
  void OnDestroyGameWindow(CFenGameWnd* window) override;
  void OnDestroyGameManager(CFenGameMgr* mgr) override;
  void OnUpdate() override;

  // After that many frames the window is closed (0: never), for runs without a player.
  void SetFrameLimit(DWORD frames) {
    m_dwFrameLimit = frames;
    m_dwFrames = 0;
  }

 private:
  DWORD m_dwFrameLimit = 0;
  DWORD m_dwFrames = 0;
};

class CGameWnd : public CFenGameWnd {
 public:
  bool Init(const CREATESTRUCT* create, CFenGameApp* app, bool show) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnMessageMac(const SDL_Event& event) override;
  bool OnSysCommand(DWORD command) override;
  bool OnKeyDown(int character, LONG keyCode) override;
  bool OnMouseMove(WORD flags, int x, int y) override;
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnRButtonDown(WORD flags, int x, int y) override;
  bool OnLButtonUp(WORD flags, int x, int y) override;
  bool OnRButtonUp(WORD flags, int x, int y) override;
  bool OnActivateApp(bool activating, DWORD threadId) override;
};

extern CGameApp g_GameApp;
extern CGameWnd g_GameWnd;

// What the program entry reads of the machine; tests replace them.
struct GameMainHooks {
  // Whether the key with that code is held (Shift asks for the start-up options).
  bool (*isKeyDown)(int keyCode) = nullptr;
  // The start-up options dialog: 1 OK, 2 Cancel.
  int (*startupDialog)() = nullptr;
};
void GameMain_SetHooks(const GameMainHooks* hooks);

// The program: start-up file, start-up options (Shift held, or the launch switch), the window
// and game manager, the run, the shut-down. 0 after a normal run or a cancelled start-up, 1 when
// the game could not start, kDisplayLostExitStatus when the display went away under it. "--frames N" closes the window after N frames; a count that is not a
// whole number from 1 to 4294967295, or a missing one, ends at once with a usage line on stderr and 2.
int GameMain(int argc, char** argv);
constexpr int kDisplayLostExitStatus = 3;
