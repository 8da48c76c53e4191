// The network check before a web page opens, the no-internet warning, the no-server notice and the
// dialog calls that chain them.
#include "game/online/NetCheckStates.h"

#include <cstring>
#include <strings.h>

#include "base/fen/FenStrnCopy.h"
#include "base/fen/FenTime.h"
#include "base/platform/BrowseWeb.h"
#include "base/platform/Clock.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "base/platform/WinMisc.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenGameWnd.h"
#include "base/rez/RezMgr.h"
#include "game/app/DlgFuncs.h"
#include "game/app/GameMgr.h"
#include "game/app/MessageBoxCtrls.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

// Takes one waiting web address through up to two boxes before the browser gets it. Dlg_DoNetCheck
// stores the address, then opens it at once or pushes the check box, which polls its check from
// OnUpdate. A closing box pops itself and posts WM_COMMAND with its result id and button, and the
// exit calls work on the stored address, so it must stay unchanged until the chain ends. The
// notices share their drawing and closing, and their check boxes set global switches as soon as
// they are clicked.
char g_sNetCheckUrl[256] = {};
bool g_bAlreadyCheckedAndPassed = false;

namespace {

constexpr int kCheckBoxId = 2;
constexpr int kCheckBoxOff = 42099, kCheckBoxOn = 42100;
constexpr int kNoNetResult = 42098, kNoCommResult = 42166, kNetCheckResult = 42097;

// Does nothing while a saved state exists, so these boxes never stack on one another. The caller
// is not told of the refusal. The darken flag is shared by the message boxes and is set before the
// push so that the new box finds it.
void PushDialog(DWORD id, bool darken) {
  if (g_StateMgr.ExistSaveState()) return;
  CMessageBoxState::m_bDoDarken = darken;
  g_StateMgr.PushState(id, 0, nullptr, 0);
}

void LoadBoxFrame(int frame) {
  if (CImageMgr* images = g_Vex.GetImageMgr())
    images->LoadImage("GAME_MESSAGEBOXES", frame, &g_RezMgr, "GAME_IMAGES_MESSAGEBOXES");
}

// Opens the waiting address; a refused opener (or an address that is no web page) gets the box.
void OpenCheckedUrl() {
  // Set before the browser is tried, and also when the player chose to open the page from the
  // warning. While it stays set, Dlg_DoNetCheck skips the check for later addresses too.
  g_bAlreadyCheckedAndPassed = true;
  if (!NetCheck_IsWebAddress(g_sNetCheckUrl) || !Utils_BrowseWeb(g_sNetCheckUrl))
    Dlg_DoFifMessage("FIS_ERROR_CANTLAUNCHWEBLINK", false, kNetCheckBrowserFailedDialog);
}

}  // namespace

bool NetCheck_IsWebAddress(const char* url) {
  if (!url) return false;
  const bool web = strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
  // The opener takes only what it can hand to the desktop as it stands.
  return web && Utils_BrowsableURL(url) == url;
}

// ---- The dialog calls ----

void Dlg_DoNetCheck(const char* url) {
  if (!url || !*url) return;
  // The boxes outlive this call, so the address is copied instead of keeping the caller's pointer.
  fen_strncpy(g_sNetCheckUrl, url, sizeof g_sNetCheckUrl);
  if (g_bAlwaysNetConnected || g_bAlreadyCheckedAndPassed)
    Dlg_OnNetCheckExit(kMessageBoxOK);
  else
    CNetCheckState::Do(true);
}

void Dlg_OnNetCheckExit(int result) {
  if (result == kMessageBoxOK) {
    OpenCheckedUrl();
    return;
  }
  // Any result other than OK, including Escape and a time-out, leads to the warning.
  Sleep(100);
  Dlg_DoNoNet();
}

// False means only that no address is waiting. True does not promise a box: none opens when the
// player has chosen to be taken as always connected.
bool Dlg_DoNoNet() {
  if (!g_sNetCheckUrl[0]) return false;
  if (g_bAlwaysNetConnected) return true;
  CNoNetState::Do(false);
  return true;
}

void Dlg_OnNoNetExit(int button) {
  // No, or an empty address, ends the chain here without opening anything.
  if (!g_sNetCheckUrl[0] || (button != kMessageBoxOK && button != kMessageBoxYes)) return;
  OpenCheckedUrl();
}

// ---- The net-check box ----

void CNetCheckState::Do(bool darken) { PushDialog(kNetCheckStateID, darken); }

bool CNetCheckState::Init(DWORD id, int param, void* data, DWORD flags) {
  fen_strncpy(m_szBoxSet, "GAME_MESSAGEBOXES", sizeof m_szBoxSet);
  m_nBoxFrame = 9;
  LoadBoxFrame(m_nBoxFrame);
  m_nButton1 = 0;
  m_bDone = false;
  if (!Setup(id, param, data, flags)) return false;
  // The clock starts after Setup, so time spent building the box does not count towards its
  // minimum showing time.
  m_nStartTime = Fen_GetSystemTime_MS();
  // A check that cannot start stays in state 0, which counts as unreachable.
  m_Check.Init(g_sNetCheckUrl, kCheckTimeOutSeconds);
  return true;
}

bool CNetCheckState::BuildBox(bool fullRedraw) {
  if (!BuildBoxSetup(fullRedraw)) return false;
  return BuildBoxFinish(fullRedraw);
}

bool CNetCheckState::OnUpdate() {
  UpdateMBDisplay(true);
  // Comes last because it may pop this state.
  DoUpdateCheck(false);
  return true;
}

bool CNetCheckState::OnKeyDown(int key, LONG) {
  if (key == 27) DoUpdateCheck(true);
  return true;
}

// Closes the box once the check has ended, timed out or been forced. A check that answers after
// 200 ms still leaves the box up until the first update past 750 ms. Escape pressed before then is
// dropped, not remembered, and has to be pressed again.
void CNetCheckState::DoUpdateCheck(bool force) {
  if (m_bDone || Fen_GetSystemTime_MS() - m_nStartTime <= kMinShowMs) return;
  const int state = m_Check.GetState();
  // The check's own time-out ends the wait even when its download never answers.
  if (state == CFenCheckINetConn::STATE_CHECKING && !force && !m_Check.CheckForTimeout()) return;
  // The state was read before any time-out, so a check still running counts as Cancel. Forcing a
  // check that has already succeeded still gives OK.
  const int result = state == CFenCheckINetConn::STATE_REACHABLE ? kMessageBoxOK : kMessageBoxCancel;
  // Keeps a later update or key from popping a second state and posting a second result.
  m_bDone = true;
  m_Check.Term();
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(true);
  // The pop comes before the result is handled, since PushDialog would refuse the next box while
  // this one still had a saved state beneath it.
  g_StateMgr.PopState();
  ::PostMessage(g_hWnd, WM_COMMAND, kNetCheckResult, result);
}

// ---- The two notices ----

bool CNetNoticeState::InitNotice(DWORD id, int param, void* data, DWORD flags, int frame) {
  fen_strncpy(m_szBoxSet, "GAME_MESSAGEBOXES", sizeof m_szBoxSet);
  m_nBoxFrame = frame;
  LoadBoxFrame(frame);
  return Setup(id, param, data, flags);
}

bool CNetNoticeState::BuildBox(bool fullRedraw) {
  if (!BuildBoxSetup(fullRedraw)) return false;
  return BuildBoxFinish(fullRedraw);
}

bool CNetNoticeState::OnUpdate() {
  m_Gui.Update();
  m_Gui.Draw(false);
  s_bResetControlBackgrounds = false;
  UpdateMBDisplay(true);
  return true;
}

void CNetNoticeState::AddCheckBox(int dx, int dy, int extend) {
  CImageSet* set = g_Vex.GetImageMgr() ? g_Vex.GetImageMgr()->GetImageSet("GAME_CHECKBOXES") : nullptr;
  auto* box = new CMessageBoxRadioCtrl();
  // Without the image set the notice still works, just without its check box.
  if (!set || !box->Init(kCheckBoxId, m_nBoxLeft + dx, m_nBoxTop + dy, kCheckBoxOff, kCheckBoxOn, &g_Vex, set, 0, 128)) {
    delete box;
    return;
  }
  box->ExtendRectToRight(extend);
  // A control the GUI did not accept still belongs to this method.
  if (!m_Gui.AddControl(box, true)) delete box;
}

void CNetNoticeState::CloseWith(int button, int resultCommand) {
  m_nButtonPressed = button;
  OnUpdate();
  if (CDirectSurf* scratch = CMessageBoxDrawFenFontVex32::GetScratchSurf()) {
    m_Draw.SetDestSurf(scratch);
    m_Gui.Draw(true);
  }
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(true);
  g_StateMgr.PopState();
  ::PostMessage(g_hWnd, WM_COMMAND, WPARAM(resultCommand), button);
}

void CNoNetState::Do(bool darken) { PushDialog(kNoNetStateID, darken); }

bool CNoNetState::Init(DWORD id, int param, void* data, DWORD flags) { return InitNotice(id, param, data, flags, 10); }

void CNoNetState::AddGuiControls() {
  m_nButton1 = ButtonTypeToButtonIndex(kMessageBoxYes);
  m_nButton2 = ButtonTypeToButtonIndex(kMessageBoxNo);
  // Yes and No stand 41 pixels higher than in a plain box, above the check box's line.
  const int height = m_nBoxHeight;
  // The base class places the buttons by the box height, so it is lent a smaller one for that
  // single call and the real height is put back afterwards.
  m_nBoxHeight = height - 41;
  CMessageBoxState::AddGuiControls();
  m_nBoxHeight = height;
  AddCheckBox(45, 262, 290);
}

bool CNoNetState::OnKeyDown(int key, LONG) {
  if (key == 13)
    PostCommand(kMessageBoxYes);
  else if (key == 27)
    PostCommand(kMessageBoxNo);
  return true;
}

bool CNoNetState::OnCommand(WORD, DWORD commandId, LONG) {
  switch (commandId) {
    case kMessageBoxYes:
    case kMessageBoxNo:
      CloseWith(int(commandId), kNoNetResult);
      return true;
    case kCheckBoxOff:
      // Takes effect at once, whichever button closes the box. Ticking it and answering No leaves
      // this page closed, but the next Dlg_DoNetCheck opens its address without a check.
      g_bAlwaysNetConnected = false;
      return true;
    case kCheckBoxOn:
      g_bAlwaysNetConnected = true;
      return true;
    default:
      return false;
  }
}

void CNoCommState::Do(bool darken) { PushDialog(kNoCommStateID, darken); }

bool CNoCommState::Init(DWORD id, int param, void* data, DWORD flags) { return InitNotice(id, param, data, flags, 12); }

void CNoCommState::AddGuiControls() {
  m_nButton1 = ButtonTypeToButtonIndex(kMessageBoxOK);
  m_nButton2 = 0;
  CMessageBoxState::AddGuiControls();
  AddCheckBox(81, 232, 200);
}

bool CNoCommState::OnKeyDown(int key, LONG) {
  if (key == 13 || key == 27 || key == 32) PostCommand(kMessageBoxOK);
  return true;
}

bool CNoCommState::OnCommand(WORD, DWORD commandId, LONG) {
  switch (commandId) {
    case kMessageBoxOK:
      CloseWith(kMessageBoxOK, kNoCommResult);
      return true;
    case kCheckBoxOff:
    case kCheckBoxOn:
      // Ticked means no communication with the records server. When high scores are disabled by
      // force the switch is left alone, though the command still counts as handled.
      if (!g_bForceDisableInternetHighScores) g_bDisableRecordsServerCommunications = commandId == kCheckBoxOn;
      return true;
    default:
      return false;
  }
}
