// CBar (g_Bar): the bottom command bar of the play screen, five tabs over a plate on which one
// menu shows; the single door through which the play screen, the town, the tutorial and the
// menus reach the bar's parts.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/bar/BarMenuMgr.h"
#include "game/bar/BarParts.h"
#include "game/bar/BarTab.h"

class CVex;

// The deferred menu change and the next-theme command, posted to the game window.
inline constexpr int kCmdBarSetMenu = 45223;
inline constexpr int kCmdBarNextTheme = 45229;
inline constexpr DWORD kBarEffectSpriteId = 1701;
inline constexpr int kBarSplashZ = 1890;
inline constexpr int kBarTabFlashZ = 1889;
// The bar's saved block without and with an open menu.
inline constexpr size_t kBarBlockSize = 172;
inline constexpr size_t kBarBlockSizeWithMenu = 176;

class CBar {
 public:
  CBar() { Clear(); }
  ~CBar() { Term(); }
  CBar(const CBar&) = delete;
  CBar& operator=(const CBar&) = delete;

  // Starts the parts in order; false, leaving the bar inactive, for a theme other than 1 or 2 or
  // a part that fails. No menu is open afterwards.
  bool Init(int theme, int second);
  void Term();
  void Clear();
  bool IsActive() const { return m_bActive; }
  bool IsDirty() const { return m_bDirty; }

  // Once per frame: header texts of changed resources, a pending data change (one goal update and
  // one menu rebuild however many changes were reported), the menu, a deferred change the window
  // queue refused, and a full redraw when dirty.
  bool Update();
  void Draw();

  // The bar's block: 172 bytes, 176 with an open menu. Null when it does not fit.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Reads the whole block before changing anything: null, with the bar as it was, for a short
  // block, a theme other than 1 or 2 or a menu the factory does not build. Leaves the bar dirty.
  const BYTE* Load(const BYTE* in, const BYTE* end);

  // Menus. A deferred change posts the change command once per requested type until the menu
  // changes; a push the window queue refuses is tried again at the next Update.
  bool SetMenu(int type, bool deferred);
  bool OnCommand(int id) { return m_MenuMgr.OnCommand(id); }
  void OnDataChange() { m_MenuMgr.OnDataChange(); }
  int GetCurMenuType() const { return m_MenuMgr.GetCurMenuType(); }
  void StopLoopingSounds() { m_MenuMgr.StopLoopingSounds(); }
  int GetLastMenuCommandClicked() const { return m_MenuMgr.GetLastMenuCommandClicked(); }
  void ClearLastMenuCommandClicked() { m_MenuMgr.ClearLastMenuCommandClicked(); }
  int GetMenuMouseID() const { return m_MenuMgr.GetMenuMouseID(); }
  CBarMenuMgr& GetMenuMgr() { return m_MenuMgr; }
  // Told by the menu manager whenever the menu changes: a pending deferred type is done with.
  void OnMenuChanged() { m_nPendingMenu = -1; }
  // The deferred type waiting for the window queue, -1 for none.
  int GetPendingMenu() const { return m_nPendingMenu; }

  // Tabs.
  CBarTab* GetTab(int type) { return m_TabMgr.GetTab(type); }
  // The tab the current menu names; the plot tab without a menu.
  CBarTab* GetCurrentTab();
  int GetCurrentTabType();
  void LockAllTabs(int typeLeftAlone) { m_TabMgr.LockAllTabs(typeLeftAlone); }
  void UnlockAllTabs() { m_TabMgr.UnlockAllTabs(); }
  void UnlockTab(int type) { m_TabMgr.UnlockTab(type); }
  bool DrawTextOnTabHeaderImages(int type) { return m_TabMgr.DrawTextOnHeaderImages(type); }

  // Input: the bar never takes a mouse event itself.
  bool OnLButtonDown(unsigned short /*flags*/, int /*x*/, int /*y*/) { return false; }
  bool OnLButtonUp(unsigned short /*flags*/, int /*x*/, int /*y*/) { return false; }
  void SetIgnoreMouseEvents();
  void ClearIgnoreMouseEvents();
  bool IsIgnoringMouseEvents() const { return m_bIgnoreMouseEvents; }
  static void DisableAllInput();
  static void EnableAllInput();

  // Effects: the splash over a point and the flash over a tab header.
  bool DoSplashAni(int x, int y, const char* suffix);
  bool DoTabFlash(CBarTab* tab);

  // Theme 1 or 2; it only survives from level to level.
  bool SetTheme(int theme);
  bool SetNextTheme() { return SetTheme(m_nTheme > 1 ? 1 : m_nTheme + 1); }
  int GetTheme() const { return m_nTheme; }

  // The tutorial's adjustments of the open menu's buttons (by control id; an id that is not
  // there is skipped, and nothing happens without a play screen).
  void TutorialAdjust3(bool on);
  void TutorialAdjust3a();
  void TutorialAdjust5();
  void TutorialAdjust5a();
  void TutorialAdjust6();
  void TutorialAdjust7();
  void TutorialAdjust7a();
  void TutorialAdjust8();
  void TutorialAdjust9();
  void TutorialAdjust10();
  void TutorialAdjust11();
  void TutorialAdjust12();
  void TutorialAdjust13();
  void TutorialAdjust14();
  void TutorialAdjust15();
  void TutorialAdjust16();
  void TutorialAdjust17();
  void TutorialAdjust17a();
  void ClearUpgradeHover() { m_bUpgradeHover = false; }
  bool IsUpgradeHover() const { return m_bUpgradeHover; }

 private:
  void PostPendingMenu();

  bool m_bActive;
  bool m_bDirty;
  bool m_bIgnoreMouseEvents;
  bool m_bUpgradeHover;
  CBarApp m_App;
  CBarRes m_Res;
  CBarOpp m_Opp;
  CBarMenuMgr m_MenuMgr;
  CBarTabMgr m_TabMgr;
  int m_nTheme;
  int m_nPendingMenu = -1;
  bool m_bPendingPosted = false;
};

extern CBar g_Bar;

// The engine the bar puts its sprites and stamps on; null while there is none.
CVex* Bar_Engine();
