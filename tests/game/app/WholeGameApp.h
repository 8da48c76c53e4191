// The program's own game manager and window in an application object a test owns, so a test can
// run the whole game in its process as the program's main does.
#pragma once

#include "framework/FenGameApp.h"
#include "framework/FenGameWnd.h"
#include "game/app/GameApp.h"
#include "game/app/GameMgr.h"

class CWholeGameApp : public CFenGameApp {
 public:
  ~CWholeGameApp() override { CWholeGameApp::Term(); }
  CFenGameMgr* OnCreateGameManager() override { return &m_Mgr; }
  void OnDestroyGameManager(CFenGameMgr*) override { m_Mgr.Term(); }
  CFenGameWnd* OnCreateGameWindow() override { return &m_Wnd; }
  void OnDestroyGameWindow(CFenGameWnd* window) override { window->Term(); }
  CGameMgr& Mgr() { return m_Mgr; }

 private:
  CGameMgr m_Mgr;
  CGameWnd m_Wnd;
};
