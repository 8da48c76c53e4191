// The profile list: the profile buttons composed from their bars with the names drawn on, the
// selection and the quick second click, and the report of New, Delete and Accept to the title.
#include "game/frontend/UserListState.h"

#include <cstdio>

#include "base/platform/Clock.h"
#include "devices/display/DirectSurf.h"
#include "game/app/MessageBoxCtrls.h"
#include "game/app/User.h"
#include "game/frontend/FrontDialog.h"
#include "game/frontend/NameFit.h"
#include "game/screenkit/ImageUtils.h"
#include "game/screenkit/TextUtils.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"

namespace {
// Shows the profiles as buttons whose pictures are composed at run time, and turns clicks into
// either a selection or a report. Selecting copies the profile into g_User and then rebuilds the
// buttons, which read g_User to decide who is current. The composed pictures overwrite the shared
// USERLIST_BUTTONS_USER sets in place. Enter, Escape, a quick second click and the three lower
// buttons all end in OnCommand, which posts the result and pops the state.
constexpr int kAccept = 44071, kDelete = 44072, kNew = 44073, kUserListResult = 44074;
// Profile i uses 51001 + i, so five profiles take 51001 to 51005; the range test and the clean-up
// run one id further.
constexpr int kFirstUserButton = 51001, kLastUserButton = 51006;
constexpr int kMaxProfiles = 5;
constexpr int kSmallestNameSize = 900, kNameMargin = 8;  // a name on its bar
// A second click on a profile within this time of a selection accepts.
constexpr DWORD kDoubleClickMS = 349;
// Frames of a profile button that carry the name (3, the disabled look, is left alone).
constexpr int kNamedFrames[] = {1, 2, 4};
}  // namespace

DWORD (*CUserListState::s_pfnGetTickCount)() = GetTickCount;

bool CUserListState::Do(bool darken) {
  if (g_StateMgr.ExistSaveState()) return false;
  // A static, so it can be set before the state is pushed.
  m_bDoDarken = darken;
  return g_StateMgr.PushState(kUserListStateID);
}

bool CUserListState::Init(DWORD id, int param, void* data, DWORD flags) {
  m_dwLastClickTime = 0;
  m_nSelectedIndex = 0;
  // Zero makes the first click of each showing a selection, whatever the tick clock reads.
  m_nSelections = 0;
  std::snprintf(m_szBoxSet, sizeof m_szBoxSet, "%s", "USERLIST_DIALOG");
  m_nBoxFrame = 1;
  if (!Setup(id, param, data, flags)) return false;
  m_nEnterCommand = kMessageBoxOK;
  m_nEscapeCommand = kMessageBoxCancel;
  return true;
}

bool CUserListState::BuildBox(bool fromWorkPage) {
  if (!BuildBoxSetup(fromWorkPage)) return false;
  // The buttons take their position from the box, so they are remade whenever it is built.
  UpdateUserButtons();
  return BuildBoxFinish(fromWorkPage);
}

void CUserListState::AddGuiControls() {
  m_Gui.Term();
  m_Gui.Init(g_hWnd, nullptr);
  const int cx = m_nBoxLeft + m_nBoxWidth / 2, y = m_nBoxTop + 400;
  struct Row {
    int command, dx;
    const char* set;
  };
  for (const Row& row : {Row{kNew, -112, "USERLIST_BUTTONS_NEW"}, Row{kDelete, 0, "USERLIST_BUTTONS_DELETE"},
                         Row{kAccept, 112, "USERLIST_BUTTONS_ACCEPT"}}) {
    auto* button = new CMessageBoxButtonCtrl();
    // A button that fails to initialise or is not accepted is still owned here and must be
    // deleted.
    if (!button->Init(row.command, cx + row.dx, y, row.command, &g_Vex, row.set, 0, 640) ||
        !m_Gui.AddControl(button, true))
      delete button;
  }
  AddUserButtons();
}

void CUserListState::AddUserButtons() {
  // g_User is a copy, so its address matches nothing in the list. The list's own entry is found by
  // GUID, and the loop can then compare pointers.
  const CUser* current = g_UserMgr.GetUserFromGuid(g_User.GetGuid());
  for (int i = 0; i < g_UserMgr.GetNumUsers() && i < kMaxProfiles; ++i) {
    CUser* user = g_UserMgr.GetUserAt(i);
    if (CMessageBoxButtonCtrl* button = AddUserButton(user, i, user == current))
      if (!m_Gui.AddControl(button, true)) delete button;
  }
}

void CUserListState::UpdateUserButtons() {
  // Removal repeats until the id is gone, so no old button stays under an id that AddUserButtons
  // is about to reuse.
  for (int id = kFirstUserButton; id <= kLastUserButton; ++id)
    while (m_Gui.RemoveControl(id)) {
    }
  AddUserButtons();
}

bool CUserListState::CreateButtonImage(CImage* image, int frame, bool current, const char* text) {
  if (!image || !text || !image->GetSurface()) return false;
  int left = 0, top = 0;
  const int right = image->GetWidth() - 1, bottom = image->GetHeight() - 1;
  // Additions stack: a plain frame 1 starts at 1600, and the current profile's frame 2 starts at
  // 1600 + 50 + 50 = 1700. The fit below may reduce it. On a bar 300 wide, frame 2 leaves 299 - 2
  // - 16 = 281 for the name.
  int size = 1600;
  DWORD colour = 0xCAA8E5;
  if (frame == 2) {
    left += 2;
    top += 1;
  }
  if (frame == 2 || frame == 4) {
    colour = 0xE6E6E6;
    size += 50;
  }
  // Comes after the frame's colour so that white wins on the current profile.
  if (current) {
    colour = 0xFFFFFF;
    size += 50;
  }
  // A long name is drawn smaller until it fits the bar rather than being cut at its ends.
  size = NameFit_Size(text, "Primary", size, kSmallestNameSize, right - left - 2 * kNameMargin);
  return FenDrawText(image->GetSurface(), text, left, top, right, bottom, "Primary", size, size, colour, 255, 1, 1, 0,
                     200, 0, 2048, 0);
}

bool CUserListState::UpdateUserButton(CUser* user, int index, bool current) {
  if (!user || index < 0 || index >= kMaxProfiles) return false;
  CImageMgr* images = g_Vex.IsValid() ? g_Vex.GetImageMgr() : nullptr;
  if (!images) return false;
  char barName[64], buttonName[64];
  // The bar follows the slot, not the number of profiles: slot 0 is TOP, slot 4 is BOT, and with
  // three profiles the last one still gets MID.
  std::snprintf(barName, sizeof barName, "USERLIST_BARS_%s_%s", current ? "WHITE" : "ORANGE",
                index == 0 ? "TOP" : index == 4 ? "BOT" : "MID");
  std::snprintf(buttonName, sizeof buttonName, "USERLIST_BUTTONS_USER%i", index);
  CImageSet* bar = images->GetImageSet(barName);
  CImageSet* button = images->GetImageSet(buttonName);
  if (!bar || !button) return false;
  for (int frame : kNamedFrames) {
    CImage* dest = button->GetImage(frame);
    // The pressed and hover frames both start from bar frame 4. Copying the bar first wipes the
    // name drawn earlier; without it names would pile up on each rebuild. A failure part way
    // leaves the earlier frames already redrawn.
    CImage* source = bar->GetImage(frame == 1 ? 1 : 4);
    if (!dest || !source || !Utils_CopyImage(dest, source, true, false)) return false;
    if (!CreateButtonImage(dest, frame, current, user->GetName())) return false;
  }
  return true;
}

CMessageBoxButtonCtrl* CUserListState::AddUserButton(CUser* user, int index, bool current) {
  if (!UpdateUserButton(user, index, current)) return nullptr;
  char buttonName[64];
  std::snprintf(buttonName, sizeof buttonName, "USERLIST_BUTTONS_USER%i", index);
  CImage* hover = g_Vex.GetImageMgr()->GetImage(buttonName, 4);
  const int h = hover ? hover->GetHeight() : 0;
  int y = m_nBoxTop + 190;
  // With a height of 40 the offsets from the box top are 190, 231, 271, 311 and, after the 7 taken
  // off the last, 344.
  if (index > 0) y += (h + 1) + (index - 1) * h;
  if (index == 4) y -= 7;
  auto* control = new CMessageBoxButtonCtrl();
  const int command = kFirstUserButton + index;
  if (!control->Init(command, m_nBoxLeft + m_nBoxWidth / 2 - 1, y, command, &g_Vex, buttonName, 0, 128)) {
    delete control;
    return nullptr;
  }
  return control;
}

bool CUserListState::OnKeyDown(int key, LONG) {
  if (key == 13)
    PostCommand(kMessageBoxOK);
  else if (key == 27)
    PostCommand(kMessageBoxCancel);
  // Every key is reported as handled, including those that do nothing.
  return true;
}

bool CUserListState::OnCommand(WORD, DWORD commandId, LONG) {
  const int command = int(commandId);
  switch (command) {
    case kMessageBoxOK:
    case kMessageBoxCancel:
    case kAccept:
    case kDelete:
    case kNew:
      // OK and Accept are reported as different codes, so the receiver has to handle both.
      m_nButtonPressed = command;
      OnUpdate();
      m_Gui.Draw(true);
      FrontDialog_RepaintUnder();
      if (command == kNew || command == kDelete) SetupTransitionFade();
      FrontDialog_Post(kUserListResult, command);
      g_StateMgr.PopState();
      return true;
    default:
      break;
  }
  if (command < kFirstUserButton || command > kLastUserButton) return false;
  const int index = command - kFirstUserButton;
  CUser* user = g_UserMgr.GetUserAt(index);
  // Covers ids in the range that have no profile behind them.
  if (!user) return false;
  const DWORD now = s_pfnGetTickCount();
  // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32. A
  // gap of exactly 349 still accepts.
  if (now - m_dwLastClickTime > kDoubleClickMS || m_nSelections == 0) {
    m_dwLastClickTime = now;
    m_nSelectedIndex = index;
    // Must come before the rebuild, which picks the white bar from g_User.
    g_User.Copy(*user);
    UpdateUserButtons();
    m_Gui.Draw(true);
    // Accept flashes for the first selection only.
    if (++m_nSelections == 1)
      if (CFenGuiCtrl* accept = m_Gui.GetControlFromID(kAccept)) accept->SetFlashing(7000, 333);
  } else {
    PostCommand(kMessageBoxOK);
  }
  return true;
}
