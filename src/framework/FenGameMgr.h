// CFenGameMgr, the game manager base: it measures each frame's time (at most 100 ms), holds the
// frame rate under a limit, counts frames per second, and receives what the window passes on.
#pragma once

#include "base/platform/WinTypes.h"

class CFenGameApp;
class CFenGameWnd;

class CFenGameMgr {
 public:
  static constexpr DWORD kMaxFrameTime = 100;

  CFenGameMgr() { Clear(); }
  virtual ~CFenGameMgr() { CFenGameMgr::Term(); }
  CFenGameMgr(const CFenGameMgr&) = delete;
  CFenGameMgr& operator=(const CFenGameMgr&) = delete;

  // False for a null window or one without a platform window. The base ignores the text.
  virtual bool Init(CFenGameWnd* window, const char* commandText);
  virtual void Term() { Clear(); }
  virtual void Clear();
  virtual bool IsValid() { return m_pGameWnd != nullptr; }
  // Frame timing; see the limiter below.
  virtual bool OnUpdate();
  virtual bool OnInactiveUpdate() { return false; }
  virtual bool OnCommand(WORD /*notifyCode*/, DWORD /*commandId*/, LONG /*value*/) { return false; }
  virtual bool OnPaint() { return false; }
  virtual bool OnMouseMove(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnLButtonDown(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnRButtonDown(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnLButtonUp(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnRButtonUp(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnLButtonDblClk(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnSysCommand(DWORD /*command*/) { return false; }
  virtual bool OnSysKeyDown(int /*key*/, LONG /*data*/) { return false; }
  virtual bool OnKeyDown(int /*key*/, LONG /*data*/) { return false; }
  virtual bool OnKeyUp(int /*key*/, LONG /*data*/) { return false; }
  virtual bool OnChar(int /*key*/, LONG /*data*/) { return false; }
  virtual bool OnImeChar(UINT /*character*/, LONG /*data*/) { return false; }
  virtual bool OnUniChar(UINT /*character*/, LONG /*data*/) { return false; }
  virtual bool OnImeComposition(HWND, UINT /*character*/, LONG /*data*/) { return false; }
  virtual bool OnImeStartComposition(HWND, UINT /*character*/, LONG /*data*/) { return false; }
  virtual bool OnImeEndComposition(HWND, UINT /*character*/, LONG /*data*/) { return false; }

  CFenGameWnd* GetGameWnd() const { return m_pGameWnd; }
  CFenGameApp* GetGameApp() const { return m_pGameApp; }
  DWORD GetFrameTime() const { return m_dwFrameTime; }
  DWORD GetFps() const { return m_dwFps; }
  // 0 turns the limiter off.
  void SetFpsLimit(DWORD limit);
  void ClearFpsLimit() { SetFpsLimit(0); }
  bool IsFpsLimit() const { return m_dwFpsLimit != 0; }
  // Off when on (false), else on at the given limit (true).
  bool ToggleFpsLimit(DWORD limit);
  // The limiter waits by Sleep when set, by a busy wait (Snooze) otherwise.
  void SetUsingSleep(bool useSleep) { m_bUseSleep = useSleep; }
  void ResetTime();
  void ResetFps(bool resetValue);
  // Busy-waits until the clock reads more than the start time plus milliseconds.
  void Snooze(DWORD milliseconds);

 protected:
  CFenGameWnd* m_pGameWnd;
  CFenGameApp* m_pGameApp;
  DWORD m_dwFps;
  DWORD m_dwFrameCount;
  DWORD m_dwFpsWindowStart;
  DWORD m_dwFpsLimit;
  DWORD m_dwMsPerFrame;
  DWORD m_dwLastUpdate;
  DWORD m_dwFrameTime;
  DWORD m_dwLimiterMark;  // after the previous frame's wait; 0 = none yet
  bool m_bUseSleep;
};
