// The shared part of the award overlays: their engine, controls, frame and pop.
#include "game/awards/AwardOverlayState.h"

#include "base/fen/GameGlobals.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/bar/Bar.h"
#include "vex/DynamicMgr.h"
#include "vex/Sprite.h"
#include "vex/Visual.h"

namespace {
// One above the cabinet's cells (2001) and two above its dialog (2000), so these values have to be
// changed together.
constexpr int kButtonZ = 2002;
// Highlighted on hover and faded in by itself.
constexpr int kButtonFlags = 0x1080;
}  // namespace

// The folder loads first because the secondary engine shares the main engine's resources. The bar
// is made deaf to the mouse as the last step, so a failure here leaves it listening.
bool CAwardOverlayState::Init(DWORD id, int param, void* data, DWORD flags) {
  if (!LoadFolder(id, param, data, flags)) return false;
  if (!g_Vex.IsValid() || !m_SecVex.InitAsSecondary(&g_Vex)) return false;
  m_GuiMgr.Init(g_hWnd, nullptr);
  g_Bar.SetIgnoreMouseEvents();
  return true;
}

// The buttons were created in the secondary engine, so their manager ends before that engine does.
void CAwardOverlayState::Term() {
  m_GuiMgr.Term();
  m_SecVex.Term();
  CBaseState::Term();
}

bool CAwardOverlayState::OnUpdate() {
  m_GuiMgr.Update();
  m_GuiMgr.Draw(false);
  Step();
  UpdateVex32();
  return true;
}

// With no valid engine there is nothing to draw and that counts as success. When drawing is not
// possible yet, it returns before either engine updates its objects. A single swap at the end
// shows both layers together.
bool CAwardOverlayState::UpdateVex32() {
  if (!g_Vex.IsValid()) return true;
  if (!g_Vex.IsDrawOK()) return false;
  g_Vex.UpdateObjects(1);
  g_Vex.DrawFixedObjects();
  g_Vex.DrawDynamicObjects();
  m_SecVex.UpdateObjects(0);
  m_SecVex.DrawDynamicObjects();
  return g_Vex.FullSwap() >= 0;
}

// Draws without updating any object, so a repaint does not move a fade forward.
bool CAwardOverlayState::OnPaint() {
  if (!g_Vex.IsValid()) return false;
  g_Vex.DrawDynamicObjects();
  m_SecVex.DrawDynamicObjects();
  return g_Vex.FullSwap() >= 0;
}

// Derived screens pass on the commands they do not know. One last frame is run before the pop, and
// the bar hears the mouse again, undoing what Init set.
bool CAwardOverlayState::OnCommand(WORD, DWORD commandId, LONG) {
  if (commandId != DWORD(kAwardOverlayDoneCommand)) return false;
  OnUpdate();
  g_Bar.ClearIgnoreMouseEvents();
  g_StateMgr.PopState();
  return true;
}

bool CAwardOverlayState::OnMouseMove(WORD flags, int x, int y) {
  if (TakesMouse()) m_GuiMgr.OnMouseMove(flags, x, y);
  return true;
}

bool CAwardOverlayState::OnLButtonDown(WORD flags, int x, int y) {
  if (TakesMouse()) m_GuiMgr.OnLButtonDown(flags, x, y);
  return true;
}

bool CAwardOverlayState::OnLButtonUp(WORD flags, int x, int y) {
  if (TakesMouse()) m_GuiMgr.OnLButtonUp(flags, x, y);
  return true;
}

CSprite* CAwardOverlayState::AddSprite(DWORD id, int x, int y, int z, const char* logic) {
  CDynamicMgr* objects = m_SecVex.GetDynamicMgr();
  return objects ? objects->AddSprite(id, x, y, z, logic, 0) : nullptr;
}

// Brand 0 stands for a sprite that was not created. The cast holds only for brands that came from
// AddSprite.
CSprite* CAwardOverlayState::FindSprite(DWORD brand) {
  CDynamicMgr* objects = m_SecVex.GetDynamicMgr();
  CDynamic* found = objects && brand ? objects->GetDynamicFromBrand(brand) : nullptr;
  return static_cast<CSprite*>(found);
}

// The command also serves as the control's id, which is how FadeOutButton finds it. Until
// AddControl succeeds the button belongs to this method, which deletes it on failure.
bool CAwardOverlayState::AddButton(int command, int x, int y, const char* set) {
  auto* button = new CFenGuiVex32SpriteButtonCtrl();
  if (!button->Init(command, x, y, kButtonZ, command, &m_SecVex, set, kButtonFlags) ||
      !m_GuiMgr.AddControl(button, true)) {
    delete button;
    return false;
  }
  return true;
}

void CAwardOverlayState::FadeOutButton(int command) {
  if (CFenGuiCtrl* button = m_GuiMgr.GetControlFromID(command)) button->SetFlag(kFenGuiFadeOut);
}

// Posting queues the command, so a behaviour that asks for the pop finishes its frame before the
// screen goes.
void CAwardOverlayState::PostCommand(int command) { ::PostMessage(g_hWnd, WM_COMMAND, WPARAM(command), 0); }

void CAwardOverlayState::SetOpacity(CSprite* sprite, int opacity) {
  if (!sprite) return;
  if (opacity <= 0) {
    sprite->SetDrawFlag(DRAWF_HIDDEN);
    return;
  }
  sprite->ClearDrawFlag(DRAWF_HIDDEN);
  if (opacity >= 255) {
    sprite->ClearDrawFlag(DRAWF_ALPHA);
    return;
  }
  sprite->SetDrawFlag(DRAWF_ALPHA);
  // The alpha value runs opposite to opacity: 64 gives 191. Only 1 to 254 get here, so the result
  // fits a byte.
  sprite->SetAlphaValue(BYTE(255 - opacity));
}
