// CFenGuiMgr, a screen's control manager: up to 64 controls in insertion order, hit-testing,
// and the tracking of the pressed (focus), hovered and pointed-at controls.
#pragma once

#include "base/platform/WinTypes.h"
#include "framework/FenGuiCtrl.h"

// Whether any mouse button is down right now; the focus watchdog asks it once per update.
using FenGuiMouseButtonQuery = bool (*)();

class CFenGuiMgr {
 public:
  static constexpr int kMaxControls = 64;
  // How many controls flagged for removal one Update removes; the rest wait for the next.
  static constexpr int kMaxRemovalsPerUpdate = 31;

  CFenGuiMgr() { Clear(); }
  ~CFenGuiMgr() { Term(); }
  CFenGuiMgr(const CFenGuiMgr&) = delete;
  CFenGuiMgr& operator=(const CFenGuiMgr&) = delete;

  bool Init(HWND window, CFenSoundMgr* soundMgr);
  // Deletes the owned controls, then forgets everything.
  void Term();
  // Forgets everything, deleting nothing.
  void Clear();

  // Refuses null, invalid (id -1) controls and any control while 64 are held.
  bool AddControl(CFenGuiCtrl* control, bool owned);
  bool RemoveControl(CFenGuiCtrl* control);
  bool RemoveControl(int id);
  // Ids need not be unique: the first in insertion order wins.
  CFenGuiCtrl* GetControlFromID(int id) const;
  // The first control in insertion order whose rectangle holds the point, disabled and
  // mouse-ignoring ones included.
  CFenGuiCtrl* GetControlFromPoint(int x, int y) const;
  // One iteration at a time per manager: GetFirstControl restarts it.
  CFenGuiCtrl* GetFirstControl();
  CFenGuiCtrl* GetNextControl();
  int GetNumControls() const { return m_nNumControls; }
  bool EnableControl(int id);
  bool DisableControl(int id);

  // Refused for a disabled control.
  void SetFocus(CFenGuiCtrl* control);
  void ClearFocus() { SetFocus(nullptr); }
  CFenGuiCtrl* GetFocusControl() const { return m_pFocusCtrl; }
  void SetHoverControl(CFenGuiCtrl* control) { m_pHoverCtrl = control; }
  CFenGuiCtrl* GetHoverControl() const { return m_pHoverCtrl; }
  void SetMouseControl(CFenGuiCtrl* control) { m_pMouseCtrl = control; }
  CFenGuiCtrl* GetMouseControl() const { return m_pMouseCtrl; }
  // Screens that rebuild their controls under the same ids keep focus and hover with these.
  void SaveControlInfo();
  void RestoreControlInfo();

  static int GetVkLeftButton() { return s_vkLeftButton; }
  static int GetVkRightButton() { return s_vkRightButton; }

  // Positions are the game window's client coordinates; true when the event was taken.
  bool OnMouseMove(WORD flags, int x, int y);
  bool OnLButtonDown(WORD flags, int x, int y);
  bool OnRButtonDown(WORD flags, int x, int y);
  bool OnLButtonUp(WORD flags, int x, int y);
  bool OnRButtonUp(WORD flags, int x, int y);
  bool OnLButtonDblClick(WORD flags, int x, int y);
  bool OnRButtonDblClick(WORD flags, int x, int y);

  // Once per frame: every control's Update, the removal of flagged controls and the focus
  // watchdog. Returns how many control updates answered true.
  int Update();
  // Draws the dirty controls, or all with `all`; returns how many draws answered true.
  int Draw(bool all);

  // The mouse-button query of the focus watchdog; null restores the platform's.
  static void SetMouseButtonQuery(FenGuiMouseButtonQuery query);
  // The watchdog's count of updates without a button down, shared by every manager.
  static void ResetWatchdog();

 private:
  using Handler = bool (CFenGuiCtrl::*)(WORD, int, int);
  bool ButtonDown(Handler handler, WORD flags, int x, int y);
  bool ButtonUp(Handler handler, bool dropHover, WORD flags, int x, int y);
  int IndexOf(const CFenGuiCtrl* control) const;

  static int s_vkLeftButton;
  static int s_vkRightButton;

  HWND m_hWnd;
  int m_nNumControls;
  CFenGuiCtrl* m_pControls[kMaxControls];
  CFenGuiCtrl* m_pFocusCtrl;
  CFenGuiCtrl* m_pHoverCtrl;
  CFenGuiCtrl* m_pMouseCtrl;
  int m_nCursor;
  CFenSoundMgr* m_pSoundMgr;
  int m_nSavedFocusID;
  int m_nSavedHoverID;
  int m_nSavedMouseID;
};
