// The how-to-play pages: the page table, the stepping with its cues and the buttons enabled by page.
#include "game/play/GameplayState.h"

#include <cstdio>

#include "base/fen/Utils.h"
#include "base/rez/RezMgr.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiCtrl.h"
#include "game/sound/Sounds.h"
#include "game/app/MessageBoxCtrls.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

// Shows a book of pictures, one page at a time, over the screen that opened it. The global
// g_nTipFrame holds the page; SetImageInfo turns it into a picture frame, DrawTheImage draws that
// and makes its rectangle the box, and AddGuiControls places the buttons by the box.
// GetMaxTipFrame must have set g_nHighestTipFrame for the play mode before StepPage or
// IsButtonEnabled relies on it, which Init sees to. Closing goes through OnCommand, whether it
// comes from a button or a key.
extern CVex g_Vex;

int g_nTipFrame = 1;
int g_nHighestTipFrame = 21;

namespace {

constexpr int kNumModes = 2;
// Each limit is also the highest index used in kPageFrames, so a mode with more pages needs a
// longer table.
constexpr int kMaxFrames[kNumModes] = {21, 21};
// Page → frame of "GAME_TIPS", both modes alike; entry 0 is not a page.
constexpr int kPageFrames[22] = {0, 1, 2, 3, 4, 21, 6, 7, 8, 23, 22, 15, 16, 14, 9, 10, 17, 11, 12, 24, 19, 13};

}  // namespace

bool (*CGameplayState::s_pfnPushState)(DWORD id) = nullptr;

// The darkening choice is stored before the push, as no instance exists yet to receive it.
bool CGameplayState::Do(bool darken) {
  if (g_StateMgr.ExistSaveState()) return false;
  m_bDoDarken = darken;
  return s_pfnPushState ? s_pfnPushState(kGameplayStateID) : g_StateMgr.PushState(kGameplayStateID);
}

// More than a getter: it also stores the limit that StepPage and IsButtonEnabled read. An unknown
// mode gets the limit of mode 0.
int CGameplayState::GetMaxTipFrame(int mode) {
  g_nHighestTipFrame = mode >= 0 && mode < kNumModes ? kMaxFrames[mode] : kMaxFrames[0];
  return g_nHighestTipFrame;
}

// Pages and frames differ: page 5 shows frame 21 and page 9 shows frame 23, while pages 0 and 22
// fall back to frame 1.
int CGameplayState::GetPageFrame(int page, int mode) {
  if (mode < 0 || mode >= kNumModes || page < 1 || page > kMaxFrames[mode]) return 1;
  return kPageFrames[page];
}

void CGameplayState::SetImageInfo() {
  std::snprintf(m_szBoxSet, sizeof m_szBoxSet, "%s", "GAME_TIPS");
  m_nBoxFrame = GetPageFrame(g_nTipFrame, g_nPlayMode);
  CImageMgr* images = g_Vex.IsValidFast() ? g_Vex.GetImageMgr() : nullptr;
  if (!images) return;
  CImageSet* set = images->GetImageSet(m_szBoxSet);
  // Loads just the missing frame, so turning back to a loaded page does not load it again.
  if (!set || !set->GetImage(m_nBoxFrame))
    images->LoadImage(m_szBoxSet, m_nBoxFrame, &g_RezMgr, "GAME_IMAGES_TIPS");
}

bool CGameplayState::Init(DWORD id, int param, void* data, DWORD flags) {
  // Page, limit and picture are set before Setup, so the box is built from page 1 and not from the
  // page last read.
  g_nTipFrame = 1;
  GetMaxTipFrame(g_nPlayMode);
  SetImageInfo();
  m_nBoxYAdjust = -75;
  // Without its page picture the book cannot show itself: refused rather than left up unseen.
  if (!Setup(id, param, data, flags)) {
    Utils_LogTrace("WARNING - How-to-play page %i has no picture\n", g_nTipFrame);
    return false;
  }
  m_nEnterCommand = kMessageBoxOK;
  m_nEscapeCommand = kMessageBoxCancel;
  Sounds_GameplayTip();
  return true;
}

bool CGameplayState::BuildBox(bool fromWorkPage) {
  return BuildBoxSetup(fromWorkPage) && BuildBoxFinish(fromWorkPage);
}

bool CGameplayState::DrawTheImage() {
  CImageMgr* images = g_Vex.IsValidFast() ? g_Vex.GetImageMgr() : nullptr;
  CImage* frame = images ? images->GetImage(m_szBoxSet, m_nBoxFrame) : nullptr;
  // Leaves before the box fields change, so a missing picture keeps the previous box.
  if (!frame || !frame->GetSurface()) return false;
  CDirectSurf* dest = m_bDoFades ? CMessageBoxDrawFenFontVex32::GetScratchSurf() : nullptr;
  if (!dest) {
    CPageMgr* pages = g_Vex.GetPageMgr();
    CVirtPage* back = pages ? pages->GetBackPage() : nullptr;
    dest = back ? back->GetSurface() : nullptr;
  }
  if (!dest) return false;
  const int width = frame->GetWidth(), height = frame->GetHeight();
  // On a 1024 by 768 surface with no x adjustment, a 600 by 400 picture goes to left 512 - 300 =
  // 212 and, with Init's -75, to top 384 - 200 - 75 = 109.
  m_nBoxLeft = dest->GetWidth() / 2 - width / 2 + m_nBoxXAdjust;
  m_nBoxTop = dest->GetHeight() / 2 - height / 2 + m_nBoxYAdjust;
  m_nBoxWidth = width;
  m_nBoxHeight = height;
  m_Draw.SetDestSurf(dest);
  const bool drawn = m_Draw.Draw(m_nBoxLeft, m_nBoxTop, frame->GetSurface(), false);
  m_Draw.SetDestSurf(m_bDoFades ? dest : nullptr);
  m_rcBox = RECT{m_nBoxLeft, m_nBoxTop, m_nBoxLeft + width, m_nBoxTop + height};
  return drawn;
}

// On page 1 Previous is off, and on the last page Next is off. The answer depends on the current
// page, so the buttons are rebuilt after each step.
bool CGameplayState::IsButtonEnabled(int controlId) {
  switch (controlId) {
    case kTipsNextButton:
      return g_nTipFrame < g_nHighestTipFrame;
    case kTipsPrevButton:
      return g_nTipFrame > 1;
    default:
      return true;
  }
}

void CGameplayState::AddGuiControls() {
  // StepPage calls this again for each page; clearing first keeps the old buttons from piling up.
  m_Gui.Term();
  // The buttons post their commands to the game window, as every box's do: without it Next,
  // Previous and Resume light up under the pointer but their clicks reach nobody.
  m_Gui.Init(g_hWnd, nullptr);
  const RECT box = GetBoxRect();
  // The buttons are centred on the box: with edges at 212 and 812, Resume stands at 512, Next at
  // 667 and Previous at 357.
  const int x = (box.left + box.right) / 2, y = box.bottom - 40;
  struct Button {
    int id, command, dx;
    const char* set;
  };
  static constexpr Button buttons[] = {
      {kTipsResumeButton, kMessageBoxOK, 0, "GAME_BUTTONS_TIPS_RESUME"},
      {kTipsNextButton, kTipsNextCommand, 155, "GAME_BUTTONS_TIPS_NEXT"},
      {kTipsPrevButton, kTipsPrevCommand, -155, "GAME_BUTTONS_TIPS_PREVIOUS"},
  };
  for (const Button& b : buttons) {
    auto* button = new CMessageBoxButtonCtrl();
    // A button that fails to initialise or is not taken by m_Gui is still owned here and deleted;
    // the remaining ones are still tried.
    if (!button->Init(b.id, x + b.dx, y, b.command, &g_Vex, b.set, 0, 640) || !m_Gui.AddControl(button, true)) {
      delete button;
      continue;
    }
    if (!IsButtonEnabled(b.id)) m_Gui.DisableControl(b.id);
  }
}

// Moves the page first and takes the move back if its picture cannot be drawn. Without a valid
// g_Vex just the page number, the pressed command and the sound change.
bool CGameplayState::StepPage(int delta) {
  const int page = g_nTipFrame + delta;
  if (page < 1 || page > g_nHighestTipFrame) {
    Sounds_BadClick();
    return false;
  }
  g_nTipFrame = page;
  m_nButtonPressed = delta > 0 ? kTipsNextCommand : kTipsPrevCommand;
  if (g_Vex.IsValidFast()) {
    OnUpdate();
    SetImageInfo();
    AddGuiControls();
    if (!DrawTheImage()) {
      // A page whose picture cannot be had is not turned to: the book stays where it was.
      Utils_LogTrace("WARNING - How-to-play page %i has no picture\n", page);
      // Undoes the step: going from 4 to 5, a missing picture gives 5 - 1 = 4, and then the
      // picture, buttons and drawing are restored to match.
      g_nTipFrame = page - delta;
      SetImageInfo();
      AddGuiControls();
      DrawTheImage();
      m_Gui.Draw(true);
      Sounds_BadClick();
      return false;
    }
    // Drawn after the picture, which would otherwise cover the buttons.
    m_Gui.Draw(true);
  }
  Sounds_GameplayTipNext();  // the page-turn cue either way
  return true;
}

bool CGameplayState::OnCommand(WORD notifyCode, DWORD commandId, LONG value) {
  switch (commandId) {
    case kTipsNextCommand:
      // The result is not needed: a refused step has already played its sound, and the command
      // counts as handled either way.
      StepPage(1);
      return true;
    case kTipsPrevCommand:
      StepPage(-1);
      return true;
    case kMessageBoxOK:
    case kMessageBoxCancel:
    case kTipsCloseCommand: {
      m_nButtonPressed = int(commandId);
      OnUpdate();
      // With fades on, the page and its buttons are drawn once more into the scratch surface
      // before the screen goes.
      if (m_bDoFades && CMessageBoxDrawFenFontVex32::GetScratchSurf()) {
        DrawTheImage();
        m_Gui.Draw(true);
      }
      if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(true);
      // Posted first: popping may delete this screen at once.
      PostCommand(42200);
      g_StateMgr.PopState();
      return true;
    }
    default:
      return CMessageBoxState::OnCommand(notifyCode, commandId, value);
  }
}

// Enter, Escape and Space all close the book by posting OK, which OnCommand handles later. Other
// keys are swallowed, so the arrow keys do not turn pages.
bool CGameplayState::OnKeyDown(int key, LONG) {
  if (key == 13 || key == 27 || key == 32) PostCommand(kMessageBoxOK);
  return true;
}
