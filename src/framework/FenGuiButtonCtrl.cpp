// The push button's press, release and focus handling.
#include "framework/FenGuiButtonCtrl.h"

#include "base/platform/WinConst.h"

bool CFenGuiButtonCtrl::Init(int id, tagRECT rect, int command, int sound, int flags) {
  if (!CFenGuiCtrl::Init(id, rect, sound, flags)) return false;
  m_nCommand = command;
  return true;
}

void CFenGuiButtonCtrl::Clear() {
  CFenGuiCtrl::Clear();
  m_nCommand = 0;
  m_nPressed = 0;
}

bool CFenGuiButtonCtrl::OnLButtonDown(WORD /*flags*/, int /*x*/, int /*y*/) {
  m_nPressed = 1;
  SetDirty();
  return true;
}

bool CFenGuiButtonCtrl::OnLButtonUp(WORD /*flags*/, int /*x*/, int /*y*/) {
  PlayGuiSound(kFenGuiSoundClick);
  // Queued rather than handled here, so the command's handler runs after this method has released
  // the button.
  PostMessage(WM_COMMAND, static_cast<DWORD>(m_nCommand), 0);
  m_nPressed = 0;
  SetDirty();
  return true;
}

// Losing the focus before the release drops the pressed look without posting the command; only
// OnLButtonUp posts it.
void CFenGuiButtonCtrl::ChangeFocus(bool gained) {
  m_nPressed = gained ? 1 : 0;
  SetDirty();
}
