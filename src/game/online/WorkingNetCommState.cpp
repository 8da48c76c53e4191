// The working box of the network dialogs: sub-states, the turning animation, Cancel and closing.
#include "game/online/WorkingNetCommState.h"

#include <cstring>

#include "base/fen/FenStrnCopy.h"
#include "base/fen/FenTime.h"
#include "base/fen/Utils.h"
#include "base/platform/Clock.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "base/platform/WinMisc.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenGameWnd.h"
#include "base/rez/RezMgr.h"
#include "game/sound/Sounds.h"
#include "vex/ImageMgr.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

// Drives a modal box while a derived class runs a network exchange. Init builds the box and calls
// StartComm; OnUpdate then calls UpdateComm for as long as the sub-state is kSubWorking, a state
// the derived class has to set. Cancel reaches DoExit through OnCommand, and once the sub-state is
// kSubClosing the next OnUpdate pops the screen. The static buffers are shared by all derived
// dialogs, so one exchange overwrites what another left.
char CWorkingNetCommBaseState::m_sResponse[4096] = {};
char CWorkingNetCommBaseState::m_sEncrypt[4096] = {};
char CWorkingNetCommBaseState::m_sBuf[1024] = {};

namespace {
NetDlgClipboardReader s_pClipboardReader = nullptr;
}  // namespace

void NetDlg_SetClipboardReader(NetDlgClipboardReader reader) { s_pClipboardReader = reader; }

// Dropped characters do not count towards limit: with limit 3, "a", tab, "bcd" gives "abc". Text
// made up of control characters alone still returns true, with an empty result.
bool NetDlg_ReadClipboard(char* out, int room, int limit) {
  if (!out || room < 1) return false;
  out[0] = 0;
  char raw[256] = {};
  const bool got = s_pClipboardReader ? s_pClipboardReader(raw, sizeof raw - 1) : Utils_GetClipboardText(raw, sizeof raw - 1);
  if (!got) return false;
  // The reader is offered 255 bytes, and this last byte ends the text even if the reader did not.
  raw[sizeof raw - 1] = 0;
  int n = 0;
  for (const char* c = raw; *c && n < limit && n < room - 1; ++c) {
    // Unsigned, so that bytes from 128 up are kept instead of comparing as negative numbers below
    // 32.
    const unsigned char u = static_cast<unsigned char>(*c);
    if (u < 32 || u == 127) continue;
    out[n++] = *c;
  }
  out[n] = 0;
  return true;
}

bool CWorkingNetCommBaseState::Init(DWORD id, int param, void* data, DWORD flags) {
  // The box set-up runs the screen base's initialisation (the dialog's folder) first.
  m_nAnimFrame = m_nWorkingAnimationNumFrames;
  // Makes the first animation step due at once; the frame starts at 5, so that step wraps it to 1.
  m_nLastAnimTime = 0;
  m_sTitleText[0] = 0;
  m_sBodyText[0] = 0;
  SetSubState(kSubSetup);
  fen_strncpy(m_szBoxSet, "GAME_WORKING", sizeof m_szBoxSet);
  m_nBoxFrame = 1;
  // The exchange starts only once the box stands, so a failed set-up leaves no request running.
  if (!Setup(id, param, data, flags)) return false;
  StartComm();
  return true;
}

void CWorkingNetCommBaseState::Term() { Finish(); }

bool CWorkingNetCommBaseState::OnUpdate() {
  if (m_nWorkSubState == kSubClosing) {
    if (CDirectSurf* scratch = CMessageBoxDrawFenFontVex32::GetScratchSurf()) {
      m_Draw.SetDestSurf(scratch);
      m_Gui.Draw(true);
    }
    // Popping may delete this screen, so no member is used after it.
    g_StateMgr.PopState();
    return true;
  }
  m_Gui.Update();
  m_Gui.Draw(false);
  s_bResetControlBackgrounds = false;
  if (m_nWorkSubState == kSubWorking) {
    UpdateComm();
    // Tested again because UpdateComm may have moved to the error or closing state, and the
    // animation must not be drawn over the new box.
    if (m_nWorkSubState == kSubWorking) UpdateWorkingDisplay();
  }
  UpdateMBDisplay(true);
  return false;
}

bool CWorkingNetCommBaseState::OnCommand(WORD, DWORD commandId, LONG) {
  if (m_nWorkSubState == kSubClosing) return false;
  if (commandId != DWORD(kMessageBoxCancel) && commandId != DWORD(kMessageBoxNo)) return false;
  // Gives the exchange a last step, so DoExit acts on the sub-state UpdateComm leaves. If that is
  // kSubClosing, the pop still waits for the next OnUpdate.
  OnUpdate();
  DoExit();
  return true;
}

bool CWorkingNetCommBaseState::OnKeyDown(int key, LONG) {
  if (m_nWorkSubState == kSubClosing) return false;
  // While the exchange runs, Escape posts OK, which OnCommand above ignores; in the error state it
  // posts Cancel and closes the box.
  if (key == 27)
    ::PostMessage(g_hWnd, WM_COMMAND, m_nWorkSubState == kSubError ? kMessageBoxCancel : kMessageBoxOK, m_nID);
  return true;
}

bool CWorkingNetCommBaseState::OnRePaint(bool) {
  if (m_nWorkSubState == kSubClosing || !g_Vex.IsValid() || !g_Vex.GetPageMgr()) return false;
  // The screen below repaints first, so that the page copy taken further down shows its current
  // picture.
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(true);
  g_Vex.DrawDynamicObjects();
  if (m_bDoFades) {
    CDirectSurf* copy = CMessageBoxDrawFenFontVex32::GetBackPageCopySurf();
    CVirtPage* work = g_Vex.GetPageMgr()->GetWorkPage();
    if (copy && work && work->GetSurface()) copy->Blt(work->GetSurface());
    if (CDirectSurf* scratch = CMessageBoxDrawFenFontVex32::GetScratchSurf()) m_Draw.SetDestSurf(scratch);
  }
  BuildBox(true);
  return true;
}

void CWorkingNetCommBaseState::AddGuiControls() {
  m_nButton1 = ButtonTypeToButtonIndex(kMessageBoxCancel);
  m_nButton2 = 0;
  // The Cancel button stands 2 pixels higher than in a plain box.
  const int height = m_nBoxHeight;
  m_nBoxHeight = height - 2;
  CMessageBoxState::AddGuiControls();
  // Put back at once, so that just the button placement sees the smaller height.
  m_nBoxHeight = height;
}

bool CWorkingNetCommBaseState::BuildBox(bool fullRedraw) {
  if (!BuildBoxSetup(fullRedraw)) return false;
  return BuildBoxFinish(fullRedraw);
}

// While working, the sub-state is left to CancelComm; an override that stays in kSubWorking keeps
// the box open.
void CWorkingNetCommBaseState::DoExit() {
  if (m_nWorkSubState == kSubWorking)
    CancelComm();
  else
    SetSubState(kSubClosing);
}

void CWorkingNetCommBaseState::UpdateWorkingDisplay() {
  const int64_t now = Fen_GetSystemTime_MS();
  if (now - m_nLastAnimTime < m_nWorkingAnimationPeriodMS) return;
  // Set to the current time rather than advanced by 150, so a late call moves one frame and does
  // not race to catch up.
  m_nLastAnimTime = now;
  if (++m_nAnimFrame > m_nWorkingAnimationNumFrames) m_nAnimFrame = m_nWorkingAnimationStartFrame;
  CPageMgr* pages = g_Vex.GetPageMgr();
  CVirtPage* back = pages ? pages->GetBackPage() : nullptr;
  CImageSet* set = g_Vex.GetImageMgr() ? g_Vex.GetImageMgr()->GetImageSet("GAME_WORKING_ANIMATION") : nullptr;
  if (back && back->GetSurface() && set) m_Draw.DrawByCenter(512, 391, set, m_nAnimFrame);
}

void CWorkingNetCommBaseState::SetupNewBox(const char* imageSet, int frame) {
  fen_strncpy(m_szBoxSet, imageSet, sizeof m_szBoxSet);
  m_nBoxFrame = frame;
  if (CDirectSurf* scratch = CMessageBoxDrawFenFontVex32::GetScratchSurf()) m_Draw.SetDestSurf(scratch);
  SetupTransitionFade();
  BuildBox(false);
}

// The error state comes first and stops further UpdateComm calls. The picture is loaded before
// SetupNewBox, which builds the box from it.
void CWorkingNetCommBaseState::DisplayComError() {
  SetSubState(kSubError);
  if (CImageMgr* images = g_Vex.GetImageMgr())
    images->LoadImage("GAME_MESSAGEBOXES", 1, &g_RezMgr, "GAME_IMAGES_MESSAGEBOXES");
  SetupNewBox("GAME_MESSAGEBOXES", 1);
  Sounds_DialogPopup();
}
