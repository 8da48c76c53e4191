// The bottom bar: its life, frame, block, deferred menu changes, input locks and effects.
#include "game/bar/Bar.h"

#include <cstdio>

#include "base/fen/FenBlock.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "framework/FenGameWnd.h"
#include "game/bar/BarMenuBase.h"
#include "game/town/MapMgr.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// Holds the bar together: CBar starts, updates, draws, saves and reloads its parts and passes menu
// and tab requests on to them. A menu change is either made at once by the menu manager or posted
// to the game window as a command, and Update posts it again if the queue refused it. SetTheme
// marks the bar dirty, which makes the next Update draw it in full. The input locks cover the
// bar's tabs and the map together, and the effects are sprites added to the engine that Bar_Engine
// returns.
CBar g_Bar;

// Callers must test the result on each use: an engine that exists but is not valid also counts as
// null.
CVex* Bar_Engine() { return g_pTownEngine && g_pTownEngine->IsValid() ? g_pTownEngine : nullptr; }

bool CBar::Init(int theme, int second) {
  Term();
  if (!SetTheme(theme)) return false;
  // The chain stops at the first part that fails, and Term then ends all five, so a part's Term
  // must cope with never having been started.
  if (!m_App.Init() || !m_Res.Init() || !m_Opp.Init(second) || !m_MenuMgr.Init() || !m_TabMgr.Init()) {
    Term();
    return false;
  }
  m_bActive = true;
  return true;
}

void CBar::Term() {
  m_App.Term();
  m_Res.Term();
  m_Opp.Term();
  m_MenuMgr.Term();
  m_TabMgr.Term();
  Clear();
}

void CBar::Clear() {
  m_bActive = m_bDirty = m_bIgnoreMouseEvents = m_bUpgradeHover = false;
  m_nTheme = 1;
  m_nPendingMenu = -1;
  m_bPendingPosted = false;
  m_App.Clear();
  m_Res.Clear();
  m_Opp.Clear();
  m_MenuMgr.Clear();
  m_TabMgr.Clear();
}

bool CBar::Update() {
  m_App.Update();
  m_Res.Update();
  m_MenuMgr.Update();
  // Runs after the menu's own Update, so a menu change made there has already reset the pending
  // type to -1 and nothing is posted again.
  if (m_nPendingMenu >= 0 && !m_bPendingPosted) PostPendingMenu();
  if (m_bDirty) {
    Draw();
    m_bDirty = false;
  }
  return true;
}

void CBar::Draw() {
  m_App.Draw();
  m_Res.Draw();
  m_MenuMgr.Draw();
}

BYTE* CBar::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Bool(m_bActive);
  w.Bool(m_bDirty);
  w.Bool(m_bIgnoreMouseEvents);
  w.Bool(m_bUpgradeHover);
  w.Int(m_nTheme);
  w.Bool(m_App.IsActive());
  BYTE* pos = m_Res.Save(w.Pos(), end);
  CFenBlockWriter opp(pos, end);
  opp.Bool(m_Opp.IsActive());
  // A null position means the block did not fit; it is passed up as null rather than handed to the
  // next part. The write order here must match the read order in Load.
  pos = opp.Pos() ? m_MenuMgr.Save(opp.Pos(), end) : nullptr;
  return pos ? m_TabMgr.Save(pos, end) : nullptr;
}

const BYTE* CBar::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  bool active = false, dirty = false, ignore = false, upgrade = false, app = false, opp = false;
  int theme = 0;
  CBarRes::Record res;
  CBarMenuMgr::Record menus;
  CBarTabMgr::Record tabs;
  r.Bool(active);
  r.Bool(dirty);
  r.Bool(ignore);
  r.Bool(upgrade);
  r.IntIn(theme, 1, 2);
  r.Bool(app);
  CBarRes::ReadRecord(r, res);
  r.Bool(opp);
  CBarMenuMgr::ReadRecord(r, menus);
  CBarTabMgr::ReadRecord(r, tabs);
  // One check covers all the reads above. They only filled locals, so returning here leaves the
  // running bar untouched.
  if (!r.Ok()) return nullptr;

  Term();
  m_bActive = active;
  m_bIgnoreMouseEvents = ignore;
  m_bUpgradeHover = upgrade;
  m_App.SetActive(app);
  m_Res.ApplyRecord(res);
  m_Opp.SetActive(opp);
  // Tabs first, so the rebuilt menu's first draw finds its tab.
  m_TabMgr.ApplyRecord(tabs);
  m_MenuMgr.ApplyRecord(menus);
  // SetTheme marks the bar dirty, so it has to come before the saved dirty flag is put back.
  SetTheme(theme);
  // As saved, so a snapshot taken again after a load is the same bytes.
  m_bDirty = dirty;
  return r.Pos();
}

bool CBar::SetMenu(int type, bool deferred) {
  if (!deferred) return m_MenuMgr.SetMenu(type);
  // One posted command per requested type: a menu asking again every frame adds nothing.
  if (type == m_nPendingMenu && m_bPendingPosted) return true;
  // A different type replaces the one still pending and is posted as its own command.
  m_nPendingMenu = type;
  PostPendingMenu();
  return true;
}

void CBar::PostPendingMenu() {
  const LRESULT result = PostMessage(g_hWnd, WM_COMMAND, WPARAM(kCmdBarSetMenu), LPARAM(m_nPendingMenu));
  // Zero counts as queued; after any other result the flag stays false and Update tries again.
  m_bPendingPosted = result == 0;
  if (!m_bPendingPosted)
    Utils_LogTrace("WARNING - CBar::SetMenu() - menu %d not queued, tried again next frame\n", m_nPendingMenu);
}

CBarTab* CBar::GetCurrentTab() {
  CBarMenuBase* menu = m_MenuMgr.GetCurMenu();
  return GetTab(menu ? menu->GetTabType() : kBarTabPlot);
}

int CBar::GetCurrentTabType() {
  CBarTab* tab = GetCurrentTab();
  return tab ? tab->GetType() : 0;
}

void CBar::SetIgnoreMouseEvents() {
  LockAllTabs(0);
  m_bIgnoreMouseEvents = true;
}

void CBar::ClearIgnoreMouseEvents() {
  UnlockAllTabs();
  m_bIgnoreMouseEvents = false;
}

void CBar::DisableAllInput() {
  // Works on g_Bar because the method is static. The bar's lock is a plain flag, not a count, so
  // one EnableAllInput undoes several calls.
  g_Bar.SetIgnoreMouseEvents();
  g_Bar.LockAllTabs(0);
  g_MapMgr.SetIgnoreMouseEvents();
  g_MapMgr.SetNoSelectOnAllPlots();
}

void CBar::EnableAllInput() {
  g_Bar.ClearIgnoreMouseEvents();
  g_Bar.UnlockAllTabs();
  g_MapMgr.ClearIgnoreMouseEvents();
  g_MapMgr.ClearNoSelectOnAllPlots();
}

bool CBar::DoSplashAni(int x, int y, const char* suffix) {
  CVex* vex = Bar_Engine();
  CDynamicMgr* dynamics = vex ? vex->GetDynamicMgr() : nullptr;
  if (!dynamics) return false;
  char set[64];
  std::snprintf(set, sizeof set, "GAME_BAR_SPLASH%s", suffix ? suffix : "");
  CSprite* sprite = dynamics->AddSprite(kBarEffectSpriteId, x, y, kBarSplashZ, "AniAlphaForwardCustomLogic", 0);
  if (!sprite) return false;
  CLogic* logic = sprite->GetLogic();
  // The fade times live in the logic, so a sprite without one is taken away again.
  if (!logic) {
    sprite->Remove();
    return false;
  }
  sprite->SetImage(set, 1);
  sprite->SetAni("GAME_FORWARD100", 1);
  // Opaque for 50 ms, then faded out across half a second.
  logic->m_dwTime1 = g_dwGameTime + 50;
  // At game time 10000 the two times are 10050 and 10550.
  logic->m_dwTime2 = logic->m_dwTime1 + 500;
  return true;
}

bool CBar::DoTabFlash(CBarTab* tab) {
  if (!tab) return false;
  CVex* vex = Bar_Engine();
  CDynamicMgr* dynamics = vex ? vex->GetDynamicMgr() : nullptr;
  CSprite* sprite =
      dynamics ? dynamics->AddSprite(kBarEffectSpriteId, 0, 0, kBarTabFlashZ, "BarMenuTabFlashLogic", 0) : nullptr;
  if (!sprite) return false;
  if (!sprite->GetLogic()) {
    sprite->Remove();
    return false;
  }
  // The sprite was added at 0, 0; BarMenuTabFlashLogic uses this type to find the tab and move the
  // sprite onto its header.
  sprite->GetLogic()->m_nParam1 = tab->GetType();
  return true;
}

bool CBar::SetTheme(int theme) {
  if (theme != 1 && theme != 2) return false;
  m_nTheme = theme;
  m_bDirty = true;
  return true;
}
