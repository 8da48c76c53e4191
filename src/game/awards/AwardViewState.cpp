// The award cabinet screen: the dialog, its twelve award cells and the page and close buttons.
#include "game/awards/AwardViewState.h"

#include <cstdio>

#include "base/fen/GameGlobals.h"
#include "game/awards/AwardMgr.h"
#include "game/app/Cursor.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/sound/Sounds.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Visual.h"

namespace {
constexpr DWORD kDialogSpriteID = 7001, kCellSpriteID = 7002;
constexpr int kDialogZ = 2000, kCellZ = 2001;
// Offsets from the dialog's centre. At the default centre (512, 300) the buttons sit at x 282, 512
// and 742, all at y 532.
constexpr int kButtonsDY = 232, kPageButtonDX = 230;
// The dialog picture's size when its frame cannot be read.
constexpr int kDialogW = 972, kDialogH = 560;
// The dialog's logic state for each phase of the cabinet (fading in, shown, closing, fading out,
// done).
constexpr DWORD kDialogLogicStates[] = {12042, 12052, 12049, 12050, 11};
}  // namespace

// The centre is kept in statics because PushState is given no position; Do fills them in and Init
// reads them.
int CAwardViewState::s_xStart = 512;
int CAwardViewState::s_yStart = 300;
CAwardViewState* CAwardViewState::s_pRunning = nullptr;

// The centre must be stored before the push, since Init places the dialog, cells and buttons from
// it.
bool CAwardViewState::Do(int x, int y) {
  if (g_StateMgr.ExistSaveState()) return false;
  s_xStart = x;
  s_yStart = y;
  return g_StateMgr.PushState(kAwardViewStateID, 0, nullptr, 0);
}

bool CAwardViewState::LoadFolder(DWORD id, int param, void* data, DWORD flags) {
  // The watch cursor while the cabinet's pictures load, the arrow again after.
  CBusyCursor wait;
  return CAwardOverlayState::LoadFolder(id, param, data, flags);
}

bool CAwardViewState::Init(DWORD id, int param, void* data, DWORD flags) {
  if (!CAwardOverlayState::Init(id, param, data, flags)) return false;
  // Set before the dialog sprite exists, because its behaviour removes the sprite when no cabinet
  // is running. If the sprite cannot be made, the pointer is taken back below.
  s_pRunning = this;
  m_Cabinet.Start(g_dwGameTime);
  CSprite* dialog = AddSprite(kDialogSpriteID, s_xStart, s_yStart, kDialogZ, "AwardViewDialogLogic");
  if (!dialog) {
    s_pRunning = nullptr;
    return false;
  }
  dialog->SetImage("AWARDVIEW_DIALOG", 1);
  // Hidden until the behaviour sets the first opacity, so the dialog does not flash up at full
  // strength before its fade.
  dialog->SetDrawFlag(DRAWF_HIDDEN);
  m_dwDialog = dialog->GetBrand();
  const CImage* frame = dialog->GetImage();
  // Cell positions count from the picture's top left corner, while the dialog is placed by its
  // centre. With the fallback size 972 by 560 and the centre (512, 300), the corner is (26, 20).
  const int left = s_xStart - (frame ? frame->GetWidth() : kDialogW) / 2;
  const int top = s_yStart - (frame ? frame->GetHeight() : kDialogH) / 2;
  for (int cell = 0; cell < CAwardCabinet::kCellsPerPage; ++cell)
    if (CSprite* s = AddSprite(kCellSpriteID, left + CAwardCabinet::CellX(cell), top + CAwardCabinet::CellY(cell), kCellZ)) {
      s->SetDrawFlag(DRAWF_HIDDEN);
      // A cell whose sprite could not be made keeps brand 0, and the later loops skip it.
      m_dwCells[cell] = s->GetBrand();
    }
  AddButton(kAwardViewCloseCommand, s_xStart, s_yStart + kButtonsDY, "AWARDVIEW_BUTTONS_CLOSE");
  AddButton(kAwardViewPreviousCommand, s_xStart - kPageButtonDX, s_yStart + kButtonsDY, "AWARDVIEW_BUTTONS_PREVIOUS");
  AddButton(kAwardViewNextCommand, s_xStart + kPageButtonDX, s_yStart + kButtonsDY, "AWARDVIEW_BUTTONS_NEXT");
  // Needs the cells and buttons made above, since it sets the images of the former and enables or
  // disables the latter.
  ChangePage();
  Sounds_BigDialogAppear();
  return true;
}

void CAwardViewState::Term() {
  // Only its own registration is withdrawn, so another cabinet that has registered since keeps its
  // pointer.
  if (s_pRunning == this) s_pRunning = nullptr;
  m_dwDialog = 0;
  for (DWORD& cell : m_dwCells) cell = 0;
  CAwardOverlayState::Term();
}

// Reads the page from the cabinet and can be repeated at will: it runs at the start, after a page
// turn and after the images are reloaded.
void CAwardViewState::ChangePage() {
  const int page = m_Cabinet.GetPage();
  if (m_Cabinet.HasPrevious())
    m_GuiMgr.EnableControl(kAwardViewPreviousCommand);
  else
    m_GuiMgr.DisableControl(kAwardViewPreviousCommand);
  if (m_Cabinet.HasNext())
    m_GuiMgr.EnableControl(kAwardViewNextCommand);
  else
    m_GuiMgr.DisableControl(kAwardViewNextCommand);
  for (int cell = 0; cell < CAwardCabinet::kCellsPerPage; ++cell) {
    CSprite* sprite = FindSprite(m_dwCells[cell]);
    if (!sprite) continue;
    const int id = CAwardCabinet::AwardAt(page, cell);
    char set[32];
    // The id is padded to two digits, so award 7 uses the set AWARDVIEW_AWARD07. Frame 1 is the
    // given look and frame 2 the look of an award not yet given.
    std::snprintf(set, sizeof set, "AWARDVIEW_AWARD%02i", id);
    // An id without an award object leaves its cell as the clean picture shows it.
    if (g_AwardMgr.ExistAwardID(id))
      sprite->SetImage(set, g_AwardMgr.IsAwardAwarded(id) ? 1u : 2u);
    else
      sprite->ClearImage();
  }
}

void CAwardViewState::Step() {
  // The characters' talk goes on under the cabinet; the rest of the play screen waits.
  if (g_pPlayState) {
    g_Person.Update();
    g_Worker.Update();
  }
}

int CAwardViewState::RunDialog(CDynamic* dynamic) {
  auto* dialog = static_cast<CSprite*>(dynamic);
  CLogic* logic = dialog->GetLogic();
  // State 0 marks the first call. The table holds no 0, so once SetState has run below, this block
  // is not entered again.
  if (logic->GetState() == 0) {
    dialog->SetX(s_xStart);
    dialog->SetY(s_yStart);
    dialog->SetImage("AWARDVIEW_DIALOG", 1);
    dialog->SetDrawFlag(DRAWF_HIDDEN);
  }
  const DWORD now = g_dwGameTime;
  // The end is only posted; the base class pops the screen when the command arrives, so the
  // sprites are still valid for the rest of this call.
  if (m_Cabinet.Update(now)) PostCommand(kAwardOverlayDoneCommand);
  // The phase is used directly as an index, so the table must keep the order of the cabinet's
  // phases and have an entry for each.
  logic->SetState(kDialogLogicStates[m_Cabinet.GetPhase()]);
  const int opacity = m_Cabinet.GetDialogAlpha(now);
  SetOpacity(dialog, opacity);
  // Cells share the dialog's opacity so that they fade as one picture. A cell cleared for lack of
  // an award object has no image and is left alone.
  for (DWORD cell : m_dwCells) {
    CSprite* sprite = FindSprite(cell);
    if (sprite && sprite->GetImage()) SetOpacity(sprite, opacity);
  }
  return 1;
}

int AwardViewDialogLogic(CDynamic* dynamic) {
  if (!dynamic) return 0;
  if (CAwardViewState* cabinet = CAwardViewState::Running()) return cabinet->RunDialog(dynamic);
  dynamic->Remove();
  return 1;
}

// The page is redrawn only when the cabinet reports a turn. Close starts the fade-out and fades
// the buttons with it, but the screen stays up until the dialog posts its end command.
bool CAwardViewState::OnCommand(WORD notifyCode, DWORD commandId, LONG value) {
  switch (commandId) {
    case kAwardViewNextCommand:
      if (m_Cabinet.Next()) ChangePage();
      return true;
    case kAwardViewPreviousCommand:
      if (m_Cabinet.Previous()) ChangePage();
      return true;
    case kAwardViewCloseCommand:
      if (m_Cabinet.Close(g_dwGameTime))
        for (int command : {kAwardViewCloseCommand, kAwardViewNextCommand, kAwardViewPreviousCommand})
          FadeOutButton(command);
      return true;
    default:
      return CAwardOverlayState::OnCommand(notifyCode, commandId, value);
  }
}

// Escape (27) and Enter (13) take the same path as the Close button. Every key is reported as
// handled, even while closing.
bool CAwardViewState::OnKeyDown(int key, LONG) {
  if (!m_Cabinet.IsClosing() && (key == 27 || key == 13)) PostCommand(kAwardViewCloseCommand);
  return true;
}

bool CAwardViewState::OnScreenChange() {
  // The cast gives null when there is no saved screen or it is of another kind, and the step is
  // then skipped. A failure of the screen below does not stop the cabinet's own reload.
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnScreenChange();
  if (!CBaseState::OnScreenChange()) return false;
  ChangePage();
  return true;
}

bool CAwardViewState::OnRestore() {
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRestore();
  if (!CBaseState::OnRestore()) return false;
  // The cells' images depend on the page and on which awards are given, so they are chosen again
  // once the base class has restored its own.
  ChangePage();
  return true;
}

bool CAwardViewState::OnRePaint(bool underDialog) {
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(underDialog);
  CBaseState::OnRePaint(underDialog);
  // Drawn last so the cabinet lies over both screens' repaint. Nothing is updated or swapped here.
  m_SecVex.DrawDynamicObjects();
  return true;
}
