// The quit dialog: the two choices and the dismissal, left for the play screen in two flags.
#include "game/frontend/QuitState.h"

#include "base/fen/FenInfoLoad.h"
#include "game/app/MessageBoxCtrls.h"
#include "game/frontend/FrontDialog.h"

namespace {
// The command numbers double as the control ids of the buttons and come back in OnCommand, so a
// new choice needs a row in AddGuiControls and a case there.
constexpr int kQuitToTitle = 44088, kQuitToDesktop = 44089, kDismiss = 42033;
}

bool CQuitState::m_bExitApp = false;
bool CQuitState::m_bEscDialog = false;

// Do is static, so the box settings it writes are shared and keep what was last put in them; the
// title text, its image flag and its resource id are therefore all reset before the push.
bool CQuitState::Do(bool darken) {
  if (g_StateMgr.ExistSaveState()) return false;
  m_bDoDarken = darken;
  m_sTitleText[0] = '\0';
  m_bTitleTextIsImageName = false;
  m_nTitleResID = 0;
  FenInfoLoadString("FIS_MSG_QUIT", m_sBodyText, 1023, "");
  m_nTextYAdjust = -30;
  return g_StateMgr.PushState(kQuitStateID);
}

bool CQuitState::Init(DWORD id, int param, void* data, DWORD flags) {
  // Both answers are cleared at opening, so a dismissal from an earlier visit cannot be taken for
  // this one's.
  m_bExitApp = false;
  m_bEscDialog = false;
  FrontDialog_UseGameBox(m_szBoxSet, sizeof m_szBoxSet, m_nBoxFrame, "GAME_MESSAGEBOXES", 36, "GAME_IMAGES_MESSAGEBOXES");
  if (!Setup(id, param, data, flags)) return false;
  // Enter and Escape both dismiss, so neither key can quit by accident.
  m_nEnterCommand = m_nEscapeCommand = kDismiss;
  return true;
}

void CQuitState::AddGuiControls() {
  if (m_nButton1 <= 0) return;
  m_Gui.Term();
  m_Gui.Init(g_hWnd, nullptr);
  const int x = m_nBoxLeft + m_nBoxWidth / 2, y = m_nBoxTop + m_nBoxHeight / 2;
  struct Row {
    int command, dy;
    const char* set;
  };
  for (const Row& row : {Row{kQuitToTitle, 55, "QUIT_BUTTONS_QUITTOTITLE"}, Row{kQuitToDesktop, 102, "QUIT_BUTTONS_QUITTODESKTOP"}}) {
    auto* button = new CMessageBoxButtonCtrl();
    // A failed Init skips AddControl, so the button is deleted here only when the gui has not
    // taken it.
    if (!button->Init(row.command, x, y + row.dy, row.command, &g_Vex, row.set, 0, 640) || !m_Gui.AddControl(button, true))
      delete button;
  }
  m_nEnterCommand = m_nEscapeCommand = kDismiss;
}

bool CQuitState::OnCommand(WORD, DWORD commandId, LONG) {
  switch (int(commandId)) {
    case kQuitToTitle:
      m_bExitApp = false;
      break;
    case kQuitToDesktop:
      m_bExitApp = true;
      break;
    case kDismiss:
      m_bEscDialog = true;
      break;
    default:
      return false;
  }
  // The answer flags are set above, before PopState, because the play screen reads them once the
  // dialog is gone.
  m_nButtonPressed = int(commandId);
  OnUpdate();
  FrontDialog_RepaintUnder();
  g_StateMgr.PopState();
  return true;
}
