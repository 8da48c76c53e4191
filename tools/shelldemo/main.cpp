// shelldemo: opens the game window and runs an empty screen on the 25 ms frame tick until
// the window is closed (or, with --frames N, for N frames), then reports the frame rate.
#include "base/platform/Clock.h"
#include "base/platform/WinConst.h"
#include "framework/FenGameApp.h"
#include "framework/FenGameMgr.h"
#include "framework/FenGameState.h"
#include "framework/FenGameWnd.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class CEmptyState : public CFenGameState {};

class CShellMgr : public CFenGameMgr {
 public:
  ~CShellMgr() override { CShellMgr::Term(); }
  bool Init(CFenGameWnd* window, const char* commandText) override {
    if (!CFenGameMgr::Init(window, commandText)) return false;
    SetFpsLimit(60);
    // The factory ignores its arguments, so the 1 given to SetState below just yields a new
    // CEmptyState.
    m_States.Init([](DWORD, int, void*, DWORD) -> CFenGameState* { return new CEmptyState; });
    if (!m_States.SetState(1)) return false;
    GetGameApp()->SetActive(true);
    // Taken last, so the reported time leaves out the setup above.
    m_dwStart = timeGetTime();
    return true;
  }
  void Term() override {
    // With no frame run, m_dwLast is still 0 and the unsigned subtraction would give a meaningless
    // time.
    if (m_dwFrames && GetGameWnd())
      std::printf("shelldemo: %u frames in %u ms, last second %u frames\n", unsigned(m_dwFrames),
                  unsigned(m_dwLast - m_dwStart), unsigned(GetFps()));
    m_States.Term();
    CFenGameMgr::Term();
  }
  bool OnUpdate() override {
    CFenGameMgr::OnUpdate();
    m_States.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
    ++m_dwFrames;
    m_dwLast = timeGetTime();
    // Zero means no limit. With --frames 3 the count goes 1, 2, 3 and the third update posts the
    // close; testing for equality posts it once, even if more frames run before the message is
    // handled.
    if (s_dwStopAfter && m_dwFrames == s_dwStopAfter) GetGameWnd()->PostMessage(WM_CLOSE, 0, 0);
    return true;
  }
  // Escape closes the window.
  bool OnKeyDown(int key, LONG) override {
    if (key != 27) return false;
    GetGameWnd()->PostMessage(WM_CLOSE, 0, 0);
    return true;
  }
  // Static so that main can set it before the app creates the manager.
  static DWORD s_dwStopAfter;

 private:
  CFenGameStateMgr m_States;
  DWORD m_dwFrames = 0, m_dwStart = 0, m_dwLast = 0;
};
DWORD CShellMgr::s_dwStopAfter = 0;

class CShellApp : public CFenGameApp {
 public:
  CFenGameMgr* OnCreateGameManager() override { return new CShellMgr; }
};

}  // namespace

int main(int argc, char** argv) {
  // The bound keeps argv[i + 1] valid, so a trailing --frames is ignored. A non-numeric value
  // parses as 0, and the last of several wins.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--frames") == 0) CShellMgr::s_dwStopAfter = DWORD(std::strtoul(argv[i + 1], nullptr, 10));
  CShellApp app;
  if (!app.Init(nullptr, "Ardenvale 4", "ARDENVALE4", nullptr, kFenAppWindowed | kFenAppCentred, 1024, 768)) {
    std::fprintf(stderr, "shelldemo: the window could not be opened: %s\n", SDL_GetError());
    return 1;
  }
  g_hWnd = app.GetGameWnd()->GetHandle();
  const bool ran = app.Run();
  // Called explicitly because app's destructor runs only after SDL_Quit.
  app.Term();
  SDL_Quit();
  return ran ? 0 : 1;
}
