// CBarMenuMgr: owns the one menu the bottom bar shows, builds menus by type number, routes the
// bar's commands to them, turns data changes into one rebuild per frame and saves the open menu.
#pragma once

#include <vector>

#include "base/platform/WinTypes.h"

class CBarMenuBase;
class CFenBlockReader;

// The bar's command range, and the tab commands at its start.
inline constexpr int kBarCmdFirst = 3000;
inline constexpr int kBarCmdLast = 5999;
inline constexpr int kBarCmdTabMoney = 3000;
inline constexpr int kBarCmdTabTechs = 3003;

// Builds an uninitialised menu of the type, or null when the type has no menu.
using BarMenuFactory = CBarMenuBase* (*)(int type);

class CBarMenuMgr {
 public:
  // What a saved record holds, read whole before anything changes.
  struct Record {
    bool bActive = false;
    bool bDataChanged = false;
    int nLastCommand = 0;
    int nMenuType = 0;
  };

  CBarMenuMgr() { Clear(); }
  ~CBarMenuMgr() { Term(); }
  CBarMenuMgr(const CBarMenuMgr&) = delete;
  CBarMenuMgr& operator=(const CBarMenuMgr&) = delete;

  bool Init();
  void Term();
  void Clear();

  // Replaces the current menu (OnExit, Term of the old; Init, OnEnter of the new, then a draw).
  // Type 0 closes the menu. False, with no menu open, for a type without a menu or a failed Init.
  // Called from inside a menu's own handler, the old menu is retired and deleted only after that
  // handler has returned.
  bool SetMenu(int type);
  CBarMenuBase* GetCurMenu() const { return m_pCurMenu; }
  int GetCurMenuType() const;

  // Bar commands, only while the level is played (sub-state 2); remembers the last one handled.
  bool OnCommand(int id);
  bool OnCommandEx(int id);
  void OnDataChange() { m_bDataChanged = true; }
  bool IsDataChanged() const { return m_bDataChanged; }
  bool Update();
  void Draw();
  void StopLoopingSounds();

  int GetLastMenuCommandClicked() const { return m_nLastMenuCommandClicked; }
  void ClearLastMenuCommandClicked() { m_nLastMenuCommandClicked = 0; }
  int GetMenuMouseID() const;

  // 16 bytes, and 4 more (the menu's own record) while a menu is open.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Reads a record without changing anything; false for a short record or a menu the factory
  // does not build.
  static bool ReadRecord(CFenBlockReader& reader, Record& record);
  // Puts a record read by ReadRecord in place, rebuilding its menu fresh.
  bool ApplyRecord(const Record& record);

  // The menu of a type from the installed factory (the built-in one unless replaced).
  static CBarMenuBase* CreateMenuObjectFromType(int type);
  // Replaces the factory (null: back to the built-in one), for tests and tools.
  static void SetFactory(BarMenuFactory factory);

 private:
  // Runs a call into the current menu; menus retired meanwhile are deleted once the outermost
  // call has returned.
  template <typename F>
  auto CallMenu(F&& call);
  void DestroyMenu(CBarMenuBase* menu);

  bool m_bActive;
  bool m_bDataChanged;
  int m_nLastMenuCommandClicked;
  CBarMenuBase* m_pCurMenu;
  int m_nCallDepth = 0;
  std::vector<CBarMenuBase*> m_Retired;
};
