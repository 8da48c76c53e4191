// CFenGameState, the base of every screen, and CFenGameStateMgr, the machine that holds the
// current screen and at most one screen saved under a pushed one.
#pragma once

#include "base/platform/WinTypes.h"

#include <vector>

constexpr DWORD kFenNoState = 0xFFFFFFFFu;

class CFenGameState {
 public:
  CFenGameState() { Clear(); }
  virtual ~CFenGameState() { CFenGameState::Term(); }
  CFenGameState(const CFenGameState&) = delete;
  CFenGameState& operator=(const CFenGameState&) = delete;

  virtual bool Init(DWORD id, int param, void* data, DWORD flags);
  virtual void Term() { Clear(); }
  virtual void Clear();
  virtual bool OnEnter(DWORD /*previousId*/) { return true; }
  virtual bool OnExit(DWORD /*nextId*/) { return true; }
  virtual bool OnUpdate() { return true; }
  virtual bool OnPause() { return false; }
  virtual bool OnResume() { return false; }
  virtual bool OnPush(DWORD /*pushedId*/) { return true; }
  virtual bool OnPop(DWORD /*poppedId*/) { return true; }
  virtual bool OnCommand(WORD /*notifyCode*/, DWORD /*commandId*/, LONG /*value*/) { return false; }
  virtual bool OnPaint() { return false; }
  virtual bool OnChar() { return false; }
  virtual bool OnChar(int /*key*/, LONG /*data*/) { return false; }
  virtual bool OnImeChar(UINT /*character*/, LONG /*data*/) { return false; }
  virtual bool OnUniChar(UINT /*character*/, LONG /*data*/) { return false; }
  virtual bool OnImeComposition(HWND, UINT /*character*/, LONG /*data*/) { return false; }
  virtual bool OnImeStartComposition(HWND, UINT /*character*/, LONG /*data*/) { return false; }
  virtual bool OnImeEndComposition(HWND, UINT /*character*/, LONG /*data*/) { return false; }
  virtual bool OnKeyDown() { return false; }
  virtual bool OnKeyDown(int /*key*/, LONG /*data*/) { return false; }
  virtual bool OnKeyUp() { return false; }
  virtual bool OnKeyUp(int /*key*/, LONG /*data*/) { return false; }
  virtual bool OnMouseMove(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnLButtonDown(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnRButtonDown(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnLButtonUp(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnRButtonUp(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnLButtonDblClk(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }

  DWORD GetID() const { return m_dwID; }
  DWORD GetFlags() const { return m_dwFlags; }
  int GetParam() const { return m_nParam; }
  void* GetData() const { return m_pData; }

 protected:
  DWORD m_dwID;
  int m_nParam;
  void* m_pData;  // the caller's, never owned
  DWORD m_dwFlags;
};

using FenGameStateFactory = CFenGameState* (*)(DWORD id, int param, void* data, DWORD flags);

class CFenGameStateMgr {
 public:
  CFenGameStateMgr() { Clear(); }
  virtual ~CFenGameStateMgr() { CFenGameStateMgr::Term(); }
  CFenGameStateMgr(const CFenGameStateMgr&) = delete;
  CFenGameStateMgr& operator=(const CFenGameStateMgr&) = delete;

  virtual bool Init(FenGameStateFactory factory);
  // Ends the current state, then the saved one, without OnExit.
  virtual void Term();
  // Forgets every state without ending it.
  virtual void Clear();
  virtual bool SetState(DWORD id, int param = 0, void* data = nullptr, DWORD flags = 0);
  virtual bool PushState(DWORD id, int param = 0, void* data = nullptr, DWORD flags = 0);
  virtual bool PopState();
  virtual CFenGameState* CreateGameState(DWORD id);
  // Forgets the state where it is kept, ends it (Term) and deletes it; while a handler of a
  // state runs (CallCurState), the deletion waits until the outermost handler has returned.
  virtual void DestroyGameState(CFenGameState* state);

  CFenGameState* GetCurState() const { return m_pCurState; }
  DWORD GetCurStateID() const { return m_pCurState ? m_pCurState->GetID() : 0; }
  CFenGameState* GetSaveState() const { return m_pSaveState; }
  bool ExistSaveState() const { return m_pSaveState != nullptr; }
  DWORD GetPrevStateID() const { return m_dwPrevStateID; }

  // Runs one handler of the current state: call(state) → bool; false with no state. The
  // handler may set, push or pop states, even replacing itself: a state ended meanwhile is
  // deleted only after the outermost such call has returned.
  template <class Call>
  bool CallCurState(Call call) {
    CFenGameState* state = m_pCurState;
    if (!state) return false;
    HandlerScope scope(*this);
    return call(*state);
  }

  // Marks a stretch in which state handlers run; while one is open no state is deleted.
  class HandlerScope {
   public:
    explicit HandlerScope(CFenGameStateMgr& mgr) : m_mgr(mgr) { ++m_mgr.m_nHandlerDepth; }
    ~HandlerScope() {
      if (--m_mgr.m_nHandlerDepth == 0) m_mgr.DeleteRetired();
    }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

   private:
    CFenGameStateMgr& m_mgr;
  };

 protected:
  FenGameStateFactory m_pFactory;
  CFenGameState* m_pCurState;
  CFenGameState* m_pSaveState;
  DWORD m_dwPrevStateID;

 private:
  void DeleteRetired();

  int m_nHandlerDepth = 0;
  std::vector<CFenGameState*> m_Retired;  // ended, waiting for the handlers to return
};
