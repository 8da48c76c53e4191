// The game's screens: the table that turns a state id into a screen, and the screen base that
// loads each screen's own archive folder into the engine and runs one engine frame per update.
#pragma once

#include "base/platform/WinTypes.h"
#include "framework/FenGameState.h"

class CFenGameMgr;
class CRezDir;

// Flags of SetState / PushState for screens.
constexpr DWORD kStateNoLoad = 1;    // leave the folder's images, sounds and animations alone
constexpr DWORD kStateNoRemove = 2;  // keep the screen's resources when it ends

// The folder (and resource prefix) name of a state id; "Unknown" for ids outside the table.
const char* StateMgr_GetStateName(DWORD id);

class CBaseState : public CFenGameState {
 public:
  CBaseState() { CBaseState::Clear(); }
  ~CBaseState() override = default;

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  void Clear() override;
  bool OnUpdate() override;
  bool OnChar(int, LONG) override { return false; }
  bool OnImeChar(UINT, LONG) override { return false; }
  bool OnUniChar(UINT, LONG) override { return false; }
  bool OnImeComposition(HWND, UINT, LONG) override { return false; }
  bool OnImeStartComposition(HWND, UINT, LONG) override { return false; }
  bool OnImeEndComposition(HWND, UINT, LONG) override { return false; }
  bool OnLButtonDown(WORD, int, int) override { return false; }
  bool OnRButtonDown(WORD, int, int) override { return false; }
  using CFenGameState::OnChar;

  // Redraws the screen's still parts, for a dialog above it or a display refresh.
  virtual bool OnRePaint(bool /*underDialog*/) { return true; }
  // One engine frame: update every sprite, draw stamps and sprites, present.
  virtual bool UpdateVex32();

  const char* GetStateName() const { return StateMgr_GetStateName(m_dwID); }
  CRezDir* GetRezDir() const { return m_pRezDir; }
  const char* GetScreenName() const { return m_szScreenName; }
  // Loads the folder's picture SCREENS\name (PCX, JPG, PNG, JP2 or FIM, the first found) into
  // the back page (page 2) or the work page; refreshes the view when asked.
  bool LoadScreen(const char* name, int page, bool updateView);
  int LoadImages();
  int LoadSounds();
  int LoadAnis();
  // After a change of display mode: rebuilds the screen's images; false when that fails. Screens
  // that draw pictures of their own redraw them after this.
  virtual bool OnScreenChange();
  // After the display lost its surfaces: restores the screen's images.
  virtual bool OnRestore();
  bool OnRefresh() { return true; }
  // The developer status line (frames per second, then the text) at the bottom of the pages;
  // false when the work page has no surface.
  bool DrawStatusInfo(const char* text);
  // Where the status line reads the frame rate; the game manager sets itself at start-up.
  static void SetStatusGameMgr(const CFenGameMgr* mgr) { s_pStatusGameMgr = mgr; }
  // The frame rate that game manager reports; 0 without one.
  static DWORD GetStatusFps();

 protected:
  CRezDir* m_pRezDir = nullptr;  // the archive's, not owned
  char m_szScreenName[128] = {};

 private:
  static bool s_bRebuilding;
  static const CFenGameMgr* s_pStatusGameMgr;  // one rebuild after a mode change at a time, for every screen
};

class CStateMgr : public CFenGameStateMgr {
 public:
  ~CStateMgr() override = default;
  bool SetState(DWORD id, int param = 0, void* data = nullptr, DWORD flags = 0) override {
    return CFenGameStateMgr::SetState(id, param, data, flags);
  }
  // A new screen of the table's class for the id; null for ids with no screen.
  CFenGameState* CreateGameState(DWORD id) override;
};

extern CStateMgr g_StateMgr;
