// The toggle's press, release, focus loss and state setting.
#include "framework/FenGuiRadioCtrl.h"

#include "base/platform/WinConst.h"

bool CFenGuiRadioCtrl::Init(int id, tagRECT rect, int offCommand, int onCommand, int sound,
                            int flags) {
  if (!CFenGuiCtrl::Init(id, rect, sound, flags)) return false;
  m_nOffCommand = offCommand;
  m_nOnCommand = onCommand;
  m_nState = 0;
  m_nStateBeforePress = 0;
  m_bPressing = false;
  return true;
}

void CFenGuiRadioCtrl::Clear() {
  CFenGuiCtrl::Clear();
  m_nOffCommand = 0;
  m_nOnCommand = 0;
  m_nState = 0;
  m_nStateBeforePress = 0;
  m_bPressing = false;
}

bool CFenGuiRadioCtrl::OnLButtonDown(WORD /*flags*/, int /*x*/, int /*y*/) {
  m_bPressing = true;
  m_nStateBeforePress = m_nState;
  m_nState = 1;
  SetDirty();
  return true;
}

bool CFenGuiRadioCtrl::OnLButtonUp(WORD /*flags*/, int /*x*/, int /*y*/) {
  // Judged against the state of the last accepted press, so a derivation that swallows a
  // press releases against the value recorded before.
  if (m_nStateBeforePress == 0) {
    m_nState = 1;
    if (m_nOnCommand != 0) {
      PlayGuiSound(kFenGuiSoundClick);
      PostMessage(WM_COMMAND, static_cast<DWORD>(m_nOnCommand), 0);
    }
  } else if (!IsFlagSet(kFenGuiStayOn)) {
    m_nState = 0;
    if (m_nOffCommand != 0) {
      PlayGuiSound(kFenGuiSoundClick);
      PostMessage(WM_COMMAND, static_cast<DWORD>(m_nOffCommand), 0);
    }
  }
  m_bPressing = false;
  SetDirty();
  return true;
}

void CFenGuiRadioCtrl::ChangeFocus(bool gained) {
  if (gained || !m_bPressing) return;
  m_bPressing = false;
  m_nState = m_nStateBeforePress;
  SetDirty();
}

bool CFenGuiRadioCtrl::SetState(int state) {
  if (state == m_nState) return true;
  if (state != 0 && state != 1) return false;
  m_nState = state;
  SetDirty();
  return true;
}

int CFenGuiRadioCtrl::ToggleState() {
  SetState(m_nState ? 0 : 1);
  return m_nState;
}
