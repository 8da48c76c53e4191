// The control base: initialisation, geometry, posting to the window and flashing.
#include "framework/FenGuiCtrl.h"

#include "base/platform/WinMessage.h"
#include "framework/FenGameClock.h"

namespace {
// The flash clock never jumps more than this in one update, so a stalled frame does not
// eat a whole flash.
constexpr DWORD kMaxFlashStep = 100;
}  // namespace

// m_hWnd is left as it was, so a control that was only cleared and initialised still cannot post
// or send.
bool CFenGuiCtrl::Init(int id, tagRECT rect, int sound, int flags) {
  m_nID = id;
  m_Rect = rect;
  m_dwFlags = static_cast<DWORD>(flags);
  // The manager hands the sound manager back at AddControl.
  m_pSoundMgr = nullptr;
  m_nSound = sound;
  m_dwLastTick = FenGameClock().Now();
  m_dwFlashTimeLeft = 0;
  m_dwFlashPeriod = 0;
  m_dwFlashNextToggle = 0;
  m_nCenterX = rect.left + (rect.right - rect.left) / 2;
  m_nCenterY = rect.top + (rect.bottom - rect.top) / 2;
  SetDirty();
  return true;
}

void CFenGuiCtrl::Clear() {
  m_nID = -1;
  m_Rect.left = -1;
  m_nCenterX = -1;
  m_nCenterY = -1;
  m_dwFlags = 0;
  m_hWnd = nullptr;
  m_pSoundMgr = nullptr;
  m_nSound = 0;
  m_dwFlashTimeLeft = 0;
  m_dwFlashPeriod = 0;
  m_dwFlashNextToggle = 0;
  m_dwLastTick = 0;
}

bool CFenGuiCtrl::OnMouseMove(WORD /*flags*/, int /*x*/, int /*y*/) {
  if (!IsFlagSet(kFenGuiHiliteOnHover)) return false;
  SetHilited();
  return true;
}

void CFenGuiCtrl::ChangeFocus(bool /*gained*/) { SetDirty(); }

bool CFenGuiCtrl::Update() {
  UpdateFlashing();
  return true;
}

bool CFenGuiCtrl::PlayGuiSound(int kind) {
  return m_pSoundMgr != nullptr && m_nSound != 0 && kind != kFenGuiSoundClick;
}

// With updateCenter false the old centre stays, and a later SetCenter shifts the rectangle
// relative to that centre, not to its middle.
void CFenGuiCtrl::SetRect(tagRECT rect, bool updateCenter) {
  m_Rect = rect;
  if (updateCenter) {
    m_nCenterX = rect.left + (rect.right - rect.left) / 2;
    m_nCenterY = rect.top + (rect.bottom - rect.top) / 2;
  }
}

void CFenGuiCtrl::SetCenter(int x, int y, bool moveRect) {
  if (moveRect) {
    // The shift is measured from the old centre, so it must be taken before the centre is
    // overwritten: moving centre 30 to 100 turns left 10 and right 50 into 80 and 120.
    const int dx = x - m_nCenterX;
    const int dy = y - m_nCenterY;
    m_Rect.left += dx;
    m_Rect.right += dx;
    m_Rect.top += dy;
    m_Rect.bottom += dy;
  }
  m_nCenterX = x;
  m_nCenterY = y;
}

void CFenGuiCtrl::ExtendRectToRight(int amount) { m_Rect.right += amount; }

bool CFenGuiCtrl::PostMessage(DWORD message, DWORD wParam, LONG lParam) {
  if (!m_hWnd) return false;
  // A zero result from the global function counts as success and becomes true here.
  return ::PostMessage(m_hWnd, message, wParam, lParam) == 0;
}

bool CFenGuiCtrl::SendMessage(DWORD message, DWORD wParam, LONG lParam) {
  if (!m_hWnd) return false;
  return ::SendMessage(m_hWnd, message, wParam, lParam) == 0;
}

void CFenGuiCtrl::SetFlashing(DWORD duration, DWORD period) {
  m_dwFlashTimeLeft = duration;
  m_dwFlashPeriod = period;
  m_dwFlashNextToggle = period;
}

void CFenGuiCtrl::ClearFlashing() {
  m_dwFlashTimeLeft = 0;
  // A flash can end in either phase, so the flag is cleared to leave the control in its normal
  // one.
  ClearFlag(kFenGuiFlashPhase);
  SetDirty();
}

void CFenGuiCtrl::UpdateFlashing() {
  if (!IsFlashing()) return;
  const DWORD now = FenGameClock().Now();
  DWORD elapsed = now - m_dwLastTick;
  // The last tick is not refreshed while no flash runs, so the first update of a new flash may
  // measure a long idle gap.
  if (elapsed > kMaxFlashStep) elapsed = kMaxFlashStep;
  m_dwLastTick = now;
  if (elapsed < m_dwFlashTimeLeft) {
    m_dwFlashTimeLeft -= elapsed;
    if (elapsed < m_dwFlashNextToggle) {
      m_dwFlashNextToggle -= elapsed;
    } else {
      ToggleFlag(kFenGuiFlashPhase);
      SetDirty();
      // Any overshoot is dropped and a full period starts: with period 250 and steps of 100 the
      // count goes 250, 150, 50, then toggles and returns to 250.
      m_dwFlashNextToggle = m_dwFlashPeriod;
    }
  } else {
    ClearFlashing();
  }
}
