// The bar's menu manager: menu changes (safe from inside a menu's own handler), command routing,
// once-per-frame data changes and the saved record.
#include "game/bar/BarMenuMgr.h"

#include "base/fen/FenBlock.h"
#include "game/bar/Bar.h"
#include "game/bar/BarMenuBase.h"
#include "game/bar/BarMenuConstructHouse.h"
#include "game/bar/BarMenuConstructStructure.h"
#include "game/bar/BarMenuBuilding.h"
#include "game/bar/BarMenuHouse.h"
#include "game/bar/BarMenuJobInProgress.h"
#include "game/bar/BarMenuMoney.h"
#include "game/bar/BarMenuOffer.h"
#include "game/bar/BarMenuPaint.h"
#include "game/bar/BarMenuPlot.h"
#include "game/bar/BarMenuPurchase.h"
#include "game/bar/BarMenuResources.h"
#include "game/bar/BarMenuRespond.h"
#include "game/bar/BarMenuStructures.h"
#include "game/bar/BarSounds.h"
#include "game/bar/BarReach.h"
#include "game/play/PlayState.h"
#include "game/town/MapMgr.h"
#include "game/town/Player.h"
#include "vex/FixedMgr.h"
#include "vex/Vex.h"

namespace {

// Returns a bare object that still needs Init, or null for an unknown type. These numbers are also
// written into the saved record, so renumbering a case changes which menu an existing save opens.
CBarMenuBase* BuiltInFactory(int type) {
  switch (type) {
    case 9: return new CBarMenuPlot;
    case 10: return new CBarMenuConstructHouse;
    case 11: return new CBarMenuConstructHouseMore;
    case 16: return new CBarMenuJobInProgress;
    case 1: return new CBarMenuMoney;
    case 13: return new CBarMenuHouse;
    case 15: return new CBarMenuBuilding;
    case 17: return new CBarMenuBuyHouse;
    case 18: return new CBarMenuOffer;
    case 12: return new CBarMenuConstructBuilding;
    case 21: return new CBarMenuConstructPark;
    case 22: return new CBarMenuConstructShop;
    case 31: return new CBarMenuConstructService;
    case 32: return new CBarMenuConstructPower;
    case 26: return new CBarMenuPark;
    case 27: return new CBarMenuShop;
    case 28: return new CBarMenuService;
    case 35: return new CBarMenuPower;
    case 20: return new CBarMenuPaint;
    case 29: return new CBarMenuRespond;
    case 2: return new CBarMenuWorkers;
    case 3: return new CBarMenuMaterials;
    case 33: return new CBarMenuTechs;
    case 6: return new CBarMenuWorkersHire;
    case 7: return new CBarMenuMaterialsDeliver;
    case 34: return new CBarMenuTechsHire;
    default: return nullptr;
  }
}

BarMenuFactory s_pFactory = BuiltInFactory;

// The menu a tab command opens: the purchase menu while that resource's order runs.
int TabCommandMenu(int id) {
  switch (id) {
    case 3000: return 1;
    case 3001: return g_Player.IsGettingWorkers() ? 6 : 2;
    case 3002: return g_Player.IsGettingMaterials() ? 7 : 3;
    // Catches every id other than the three above, so the caller must pass tab commands only.
    default: return g_Player.IsGettingTechs() ? 34 : 33;
  }
}

}  // namespace

CBarMenuBase* CBarMenuMgr::CreateMenuObjectFromType(int type) { return s_pFactory(type); }

// Null restores the built-in factory, which keeps s_pFactory callable at all times.
void CBarMenuMgr::SetFactory(BarMenuFactory factory) { s_pFactory = factory ? factory : BuiltInFactory; }

// Runs a call into a menu while counting the depth. Handlers can replace the current menu, so
// menus retired meanwhile are deleted only when the outermost call has returned; nested calls
// leave the list alone.
template <typename F>
auto CBarMenuMgr::CallMenu(F&& call) {
  struct Depth {
    CBarMenuMgr* mgr;
    explicit Depth(CBarMenuMgr* m) : mgr(m) { ++mgr->m_nCallDepth; }
    ~Depth() {
      if (--mgr->m_nCallDepth > 0) return;
      std::vector<CBarMenuBase*> retired;
      // The list is emptied into a local first, so a destructor that reaches the manager cannot
      // alter the vector being walked.
      retired.swap(mgr->m_Retired);
      for (CBarMenuBase* menu : retired) delete menu;
    }
  } depth(this);
  return call();
}

// Term runs at once in either case; only the delete may wait. The caller must already have cleared
// m_pCurMenu if it pointed here.
void CBarMenuMgr::DestroyMenu(CBarMenuBase* menu) {
  menu->Term();
  // A menu whose own code is still running below us is deleted once that code has returned.
  if (m_nCallDepth > 0)
    m_Retired.push_back(menu);
  else
    delete menu;
}

bool CBarMenuMgr::Init() {
  Term();
  m_bActive = true;
  return true;
}

// Closes the menu without OnExit or the bar's change notice, unlike SetMenu.
void CBarMenuMgr::Term() {
  if (m_pCurMenu) {
    CBarMenuBase* menu = m_pCurMenu;
    m_pCurMenu = nullptr;
    DestroyMenu(menu);
  }
  StopLoopingSounds();
  Clear();
}

// Only forgets the menu pointer and does not free it, so the menu must be destroyed beforehand, as
// Term does.
void CBarMenuMgr::Clear() {
  m_bActive = false;
  m_bDataChanged = false;
  m_nLastMenuCommandClicked = 0;
  m_pCurMenu = nullptr;
}

int CBarMenuMgr::GetCurMenuType() const { return m_pCurMenu ? m_pCurMenu->GetType() : 0; }

int CBarMenuMgr::GetMenuMouseID() const { return m_pCurMenu ? m_pCurMenu->GetMouseID() : 0; }

// Closes the old menu before trying the new one, so a failure leaves the bar with no menu. Type 0
// just closes. Asking for the type already open rebuilds it.
bool CBarMenuMgr::SetMenu(int type) {
  if (m_pCurMenu) {
    CBarMenuBase* old = m_pCurMenu;
    // Cleared before OnExit, so code reached from there sees no current menu and cannot close this
    // one twice.
    m_pCurMenu = nullptr;
    old->OnExit();
    DestroyMenu(old);
  }
  g_Bar.OnMenuChanged();
  if (type == 0) return true;
  CBarMenuBase* menu = CreateMenuObjectFromType(type);
  if (!menu) return false;
  if (!menu->Init(type)) {
    DestroyMenu(menu);
    return false;
  }
  // Set only after Init succeeds, and before OnEnter and Draw, which may need the manager to know
  // the menu.
  m_pCurMenu = menu;
  menu->OnEnter();
  Draw();
  return true;
}

// Accepts commands only in play substate 2, and remembers an id only if it was handled.
bool CBarMenuMgr::OnCommand(int id) {
  if (g_nPlaySubState != 2) return false;
  if (!OnCommandEx(id)) return false;
  m_nLastMenuCommandClicked = id;
  return true;
}

bool CBarMenuMgr::OnCommandEx(int id) {
  if (id < kBarCmdFirst || id > kBarCmdLast) return false;
  // Tab commands work without an open menu and count as handled even if the new menu fails to
  // open.
  if (id <= kBarCmdTabTechs) {
    g_MapMgr.ClearSelectedPlot();
    SetMenu(TabCommandMenu(id));
    return true;
  }
  if (!m_pCurMenu) return false;
  return CallMenu([&] { return m_pCurMenu->OnCommand(id); });
}

bool CBarMenuMgr::Update() {
  if (m_bDataChanged) {
    g_GoalMgr.Update();
    if (m_pCurMenu) CallMenu([&] { m_pCurMenu->OnDataChange(); });
    // Changes reported while the menu rebuilt are part of this same rebuild.
    m_bDataChanged = false;
  }
  // Tested again because OnDataChange may have closed or replaced the menu.
  if (m_pCurMenu) CallMenu([&] { m_pCurMenu->Update(); });
  return true;
}

void CBarMenuMgr::Draw() {
  g_MapMgr.DrawBottomBarArea();
  CBarTab* tab = g_Bar.GetCurrentTab();
  CVex* vex = Bar_Engine();
  if (tab && vex && vex->GetFixedMgr()) {
    if (CImage* plate = tab->GetImage(1)) vex->GetFixedMgr()->AddTile(512, 701, plate, 0);
  }
  if (m_pCurMenu) CallMenu([&] { m_pCurMenu->Draw(); });
}

void CBarMenuMgr::StopLoopingSounds() {
  if (!g_Vex.IsValidFast()) return;
  // The technicians' loop shares the workers' sound and stops with it.
  BarSounds_StopTrainWorkersLoop(kBarLoopFadeOutQuickMs);
  BarSounds_StopDeliverMaterialsLoop(kBarLoopFadeOutQuickMs);
}

// Writes the two flags, the last command and the menu type, then the menu's own record if one is
// open. ReadRecord must read in the same order.
BYTE* CBarMenuMgr::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Bool(m_bActive);
  w.Bool(m_bDataChanged);
  w.Int(m_nLastMenuCommandClicked);
  w.Int(GetCurMenuType());
  if (!m_pCurMenu) return w.Pos();
  if (!w.Ok()) return nullptr;
  return m_pCurMenu->Save(w.Pos(), end);
}

// Parses into rec without touching the live menu, so a bad record can be rejected before
// ApplyRecord changes anything.
bool CBarMenuMgr::ReadRecord(CFenBlockReader& r, Record& rec) {
  r.Bool(rec.bActive);
  r.Bool(rec.bDataChanged);
  r.Int(rec.nLastCommand);
  r.Int(rec.nMenuType);
  if (!r.Ok()) return false;
  if (rec.nMenuType == 0) return true;
  CBarMenuBase* menu = CreateMenuObjectFromType(rec.nMenuType);
  if (!menu) return r.Fail();
  // The menu reads its own record: its type again.
  const BYTE* pos = menu->Load(r.Pos(), r.Pos() + r.Left());
  // This temporary menu was needed only to find where its record ends; it was not initialised, so
  // it is deleted without Term.
  delete menu;
  if (!pos) return r.Fail();
  return r.Skip(size_t(pos - r.Pos()));
}

bool CBarMenuMgr::ApplyRecord(const Record& rec) {
  // Must come before the assignments, since Term resets the same fields through Clear.
  if (m_pCurMenu) Term();
  m_bActive = rec.bActive;
  m_bDataChanged = rec.bDataChanged;
  m_nLastMenuCommandClicked = rec.nLastCommand;
  // The saved menu comes back as if it had just been opened.
  return SetMenu(rec.nMenuType);
}
