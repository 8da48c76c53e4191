// The control manager: the control list, pointer and press tracking, the per-frame update with
// its removal of flagged controls and the focus watchdog, and drawing in insertion order.
#include "framework/FenGuiMgr.h"

#include <SDL_mouse.h>

// Routes mouse events to the control under the pointer and tracks the focus, hover and pointed-at
// controls as plain pointers into the control list. A press drops the old focus, hit-tests, then
// gives the new control the focus before calling its handler; a release reaches a handler only
// when it lands on that same control. Update runs the controls first, removes flagged ones after
// the loop, then looks for a press that never got its release. Init has to come before AddControl,
// because it empties the list and stores the window and sound manager that added controls receive.
int CFenGuiMgr::s_vkLeftButton = 1;
int CFenGuiMgr::s_vkRightButton = 2;

namespace {
// SDL answers with a mask holding one bit per held button, so nonzero means at least one is down.
bool PlatformMouseButtonDown() { return SDL_GetMouseState(nullptr, nullptr) != 0; }

// Never null, since SetMouseButtonQuery turns null into the platform query; Update calls it
// unchecked.
FenGuiMouseButtonQuery g_mouseButtonQuery = PlatformMouseButtonDown;

// Consecutive updates that saw a focus control while no button was down; one count for every
// manager, since only one screen's manager runs per frame.
int g_nClear = 0;
// A press whose release never arrived (it happened outside the window) loses its focus on
// the update after this many.
constexpr int kWatchdogUpdates = 3;
}  // namespace

void CFenGuiMgr::SetMouseButtonQuery(FenGuiMouseButtonQuery query) {
  g_mouseButtonQuery = query ? query : PlatformMouseButtonDown;
}

void CFenGuiMgr::ResetWatchdog() { g_nClear = 0; }

bool CFenGuiMgr::Init(HWND window, CFenSoundMgr* soundMgr) {
  // Has to run before the two stores below, because Term ends in Clear, which nulls both members.
  Term();
  m_hWnd = window;
  m_pSoundMgr = soundMgr;
  s_vkLeftButton = 1;
  s_vkRightButton = 2;
  return true;
}

void CFenGuiMgr::Term() {
  for (int i = 0; i < m_nNumControls; ++i) {
    CFenGuiCtrl* control = m_pControls[i];
    m_pControls[i] = nullptr;
    if (control && control->IsFlagSet(kFenGuiOwned)) delete control;
  }
  Clear();
}

void CFenGuiMgr::Clear() {
  m_hWnd = nullptr;
  m_nNumControls = 0;
  for (CFenGuiCtrl*& slot : m_pControls) slot = nullptr;
  m_pFocusCtrl = nullptr;
  m_pHoverCtrl = nullptr;
  m_pMouseCtrl = nullptr;
  m_nCursor = 0;
  m_pSoundMgr = nullptr;
  // Zero stands for nothing saved, so RestoreControlInfo acts only on ids above 0.
  m_nSavedFocusID = 0;
  m_nSavedHoverID = 0;
  m_nSavedMouseID = 0;
}

int CFenGuiMgr::IndexOf(const CFenGuiCtrl* control) const {
  for (int i = 0; i < m_nNumControls; ++i)
    if (m_pControls[i] == control) return i;
  return -1;
}

bool CFenGuiMgr::AddControl(CFenGuiCtrl* control, bool owned) {
  if (!control || !control->IsValid() || m_nNumControls >= kMaxControls) return false;
  // Held twice, an owned control would be deleted twice.
  if (IndexOf(control) >= 0) return false;
  if (owned) control->SetFlag(kFenGuiOwned);
  // A control that already has a window keeps it, while the sound manager below is always
  // overwritten.
  if (!control->GetWnd()) control->SetWnd(m_hWnd);
  control->SetSoundMgr(m_pSoundMgr);
  m_pControls[m_nNumControls++] = control;
  return true;
}

bool CFenGuiMgr::RemoveControl(CFenGuiCtrl* control) {
  if (!control || m_nNumControls == 0) return false;
  const int index = IndexOf(control);
  if (index < 0) return false;
  // The tracked pointers are dropped without a ChangeFocus call; left in place they would dangle
  // once an owned control is deleted below.
  if (m_pFocusCtrl == control) m_pFocusCtrl = nullptr;
  if (m_pHoverCtrl == control) m_pHoverCtrl = nullptr;
  if (m_pMouseCtrl == control) m_pMouseCtrl = nullptr;
  // Closing the gap keeps insertion order, which decides hit-testing and drawing: removing index 1
  // from A B C D leaves A C D and a null fourth slot.
  for (int i = index; i + 1 < m_nNumControls; ++i) m_pControls[i] = m_pControls[i + 1];
  m_pControls[--m_nNumControls] = nullptr;
  if (control->IsFlagSet(kFenGuiOwned)) delete control;
  return true;
}

bool CFenGuiMgr::RemoveControl(int id) { return RemoveControl(GetControlFromID(id)); }

CFenGuiCtrl* CFenGuiMgr::GetControlFromID(int id) const {
  for (int i = 0; i < m_nNumControls; ++i)
    if (m_pControls[i]->GetID() == id) return m_pControls[i];
  return nullptr;
}

CFenGuiCtrl* CFenGuiMgr::GetControlFromPoint(int x, int y) const {
  for (int i = 0; i < m_nNumControls; ++i)
    if (m_pControls[i]->IsPointInRect(x, y)) return m_pControls[i];
  return nullptr;
}

CFenGuiCtrl* CFenGuiMgr::GetFirstControl() {
  m_nCursor = 0;
  return m_nNumControls > 0 ? m_pControls[0] : nullptr;
}

CFenGuiCtrl* CFenGuiMgr::GetNextControl() {
  // With three controls the walk returns indexes 0, 1 and 2, then null. Removing the current
  // control during a walk shifts its successor into its slot, and the next call then skips that
  // one.
  if (m_nCursor + 1 >= m_nNumControls) return nullptr;
  return m_pControls[++m_nCursor];
}

bool CFenGuiMgr::EnableControl(int id) {
  CFenGuiCtrl* control = GetControlFromID(id);
  if (!control) return false;
  control->ClearDisabled();
  return true;
}

bool CFenGuiMgr::DisableControl(int id) {
  CFenGuiCtrl* control = GetControlFromID(id);
  if (!control) return false;
  control->SetDisabled();
  return true;
}

void CFenGuiMgr::SetFocus(CFenGuiCtrl* control) {
  if (control == m_pFocusCtrl) return;
  if (control && control->IsDisabled()) return;
  if (m_pFocusCtrl) {
    // The loser is told while it is still m_pFocusCtrl and still carries the focus flag. The
    // toggle uses this call to undo a held press, the slider to end a drag.
    m_pFocusCtrl->ChangeFocus(false);
    m_pFocusCtrl->ClearFlag(kFenGuiFocus);
  }
  m_pFocusCtrl = control;
  if (control) {
    control->ChangeFocus(true);
    control->SetFlag(kFenGuiFocus);
  }
}

void CFenGuiMgr::SaveControlInfo() {
  m_nSavedFocusID = m_pFocusCtrl ? m_pFocusCtrl->GetID() : 0;
  m_nSavedHoverID = m_pHoverCtrl ? m_pHoverCtrl->GetID() : 0;
  m_nSavedMouseID = m_pMouseCtrl ? m_pMouseCtrl->GetID() : 0;
}

void CFenGuiMgr::RestoreControlInfo() {
  // The pointers are set directly, with no ChangeFocus call and no focus flag; an id that is gone
  // leaves null.
  if (m_nSavedFocusID > 0) m_pFocusCtrl = GetControlFromID(m_nSavedFocusID);
  if (m_nSavedHoverID > 0) m_pHoverCtrl = GetControlFromID(m_nSavedHoverID);
  if (m_nSavedMouseID > 0) m_pMouseCtrl = GetControlFromID(m_nSavedMouseID);
  m_nSavedFocusID = 0;
  m_nSavedHoverID = 0;
  m_nSavedMouseID = 0;
}

bool CFenGuiMgr::OnMouseMove(WORD flags, int x, int y) {
  CFenGuiCtrl* control = GetControlFromPoint(x, y);
  // Returns before any tracking changes, so the previous hover control keeps its hilite while the
  // pointer is over such a control.
  if (control && control->IsFlagSet(kFenGuiIgnoreMouse)) return true;
  m_pMouseCtrl = control;
  if (m_pHoverCtrl && m_pHoverCtrl->IsFlagSet(kFenGuiHiliteOnHover) && m_pHoverCtrl != control) {
    m_pHoverCtrl->ClearHilited();
    m_pHoverCtrl = nullptr;
  }
  if (!control) return false;
  if (control->IsDisabled()) return true;
  // Moves go to the control under the pointer, not to the focus. A control becomes the hover
  // control only if its handler answers true and it is hilited afterwards.
  if (control->OnMouseMove(flags, x - control->GetRectLeft(), y - control->GetRectTop()) &&
      control->IsHilited()) {
    // The hover sound plays once each time the pointer enters the control.
    if (control != m_pHoverCtrl) control->PlayGuiSound(kFenGuiSoundHover);
    m_pHoverCtrl = control;
  }
  return true;
}

bool CFenGuiMgr::ButtonDown(Handler handler, WORD flags, int x, int y) {
  // Runs even when the press hits nothing, so a toggle still held from an earlier press returns to
  // its old state first.
  ClearFocus();
  CFenGuiCtrl* control = GetControlFromPoint(x, y);
  if (!control) return false;
  // Swallowed: the screen treats the click as taken, but nothing gets the focus.
  if (control->IsDisabled() || control->IsFlagSet(kFenGuiIgnoreMouse)) return true;
  // The focus comes before the handler because ButtonUp later compares the control under the
  // release with it.
  SetFocus(control);
  return (control->*handler)(flags, x - control->GetRectLeft(), y - control->GetRectTop());
}

bool CFenGuiMgr::ButtonUp(Handler handler, bool dropHover, WORD flags, int x, int y) {
  if (!m_pFocusCtrl) return false;
  CFenGuiCtrl* control = GetControlFromPoint(x, y);
  if (control != m_pFocusCtrl) {
    // Released away from the pressed control: the press is cancelled.
    ClearFocus();
    return false;
  }
  if (control->IsDisabled() || control->IsFlagSet(kFenGuiIgnoreMouse)) return true;
  // The control is read again after its handler returns, so a handler must not remove it directly;
  // setting kFenGuiRemove defers that to Update.
  const bool handled =
      (control->*handler)(flags, x - control->GetRectLeft(), y - control->GetRectTop());
  if (dropHover && m_pHoverCtrl == control && !control->IsFlagSet(kFenGuiStayHovered)) {
    // Back to the normal look; the next move hilites it and sounds again.
    if (control->IsHilited()) control->ClearHilited();
    m_pHoverCtrl = nullptr;
  }
  // The focus stays until the next press or the watchdog.
  return handled;
}

bool CFenGuiMgr::OnLButtonDown(WORD flags, int x, int y) {
  return ButtonDown(&CFenGuiCtrl::OnLButtonDown, flags, x, y);
}

bool CFenGuiMgr::OnRButtonDown(WORD flags, int x, int y) {
  return ButtonDown(&CFenGuiCtrl::OnRButtonDown, flags, x, y);
}

bool CFenGuiMgr::OnLButtonDblClick(WORD flags, int x, int y) {
  return ButtonDown(&CFenGuiCtrl::OnLButtonDblClick, flags, x, y);
}

bool CFenGuiMgr::OnRButtonDblClick(WORD flags, int x, int y) {
  return ButtonDown(&CFenGuiCtrl::OnRButtonDblClick, flags, x, y);
}

bool CFenGuiMgr::OnLButtonUp(WORD flags, int x, int y) {
  return ButtonUp(&CFenGuiCtrl::OnLButtonUp, true, flags, x, y);
}

bool CFenGuiMgr::OnRButtonUp(WORD flags, int x, int y) {
  return ButtonUp(&CFenGuiCtrl::OnRButtonUp, false, flags, x, y);
}

int CFenGuiMgr::Update() {
  int updated = 0;
  CFenGuiCtrl* doomed[kMaxRemovalsPerUpdate];
  int numDoomed = 0;
  for (int i = 0; i < m_nNumControls; ++i) {
    CFenGuiCtrl* control = m_pControls[i];
    if (control->Update()) ++updated;
    // Flagged controls beyond the limit keep their flag: of 40, 31 go in this update and 9 in the
    // next.
    if (control->IsFlagSet(kFenGuiRemove) && numDoomed < kMaxRemovalsPerUpdate)
      doomed[numDoomed++] = control;
  }
  // Removal shifts the list, so doing it inside the loop above would skip controls.
  for (int i = 0; i < numDoomed; ++i) RemoveControl(doomed[i]);

  if (m_pFocusCtrl && !g_mouseButtonQuery()) {
    // The count reaches 1, 2 and 3 without effect; the fourth update in a row clears the focus.
    // One update with a button down, or with no focus, starts it over.
    if (++g_nClear > kWatchdogUpdates) ClearFocus();
  } else {
    g_nClear = 0;
  }
  return updated;
}

int CFenGuiMgr::Draw(bool all) {
  int drawn = 0;
  for (int i = 0; i < m_nNumControls; ++i) {
    CFenGuiCtrl* control = m_pControls[i];
    if (all) control->SetDirty();
    if (!control->IsDirty()) continue;
    if (control->Draw()) ++drawn;
    // Cleared after Draw whatever it answered, so a dirty mark set inside Draw does not last to
    // the next frame.
    control->ClearDirty();
  }
  return drawn;
}
