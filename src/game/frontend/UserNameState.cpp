// The name entry: the field drawn on the box, typing, and what OK does with the name.
#include "game/frontend/UserNameState.h"

#include <cstdio>
#include <string>

#include "base/fen/FenInfoLoad.h"

#include "devices/display/DirectSurf.h"
#include "game/app/User.h"
#include "game/awards/AwardMgr.h"
#include "game/frontend/FrontDialog.h"
#include "game/frontend/NameFit.h"
#include "game/screenkit/TextUtils.h"
#include "game/sound/Sounds.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"

namespace {
constexpr int kNameResult = 44069, kProfileMade = 44070;
constexpr int kMaxNameLength = 25;
constexpr const char* kFont = "Primary";
constexpr int kTextSize = 1200, kSmallestSize = 700;
constexpr int kSpacing = 50;
constexpr int kFieldMargin = 10;  // between the field's edge and its text
}  // namespace

bool CUserNameState::Do(bool darken) {
  if (g_StateMgr.ExistSaveState()) return false;
  m_bDoDarken = darken;
  return g_StateMgr.PushState(kUserNameStateID);
}

bool CUserNameState::Init(DWORD id, int param, void* data, DWORD flags) {
  std::snprintf(m_szBoxSet, sizeof m_szBoxSet, "%s", "USERNAME_DIALOG");
  m_nBoxFrame = 1;
  m_Edit.Init(0, 225, 167, kMaxNameLength, 250);
  m_Edit.SetFocus(true);
  m_bEmptyRefused = false;
  if (!Setup(id, param, data, flags)) return false;
  m_nEnterCommand = kMessageBoxOK;
  m_nEscapeCommand = kMessageBoxCancel;
  return true;
}

bool CUserNameState::BuildBox(bool fromWorkPage) {
  if (!BuildBoxSetup(fromWorkPage)) return false;
  DrawEditControl(m_Edit);
  return BuildBoxFinish(fromWorkPage);
}

RECT CUserNameState::TextRect(const CBasicEditCtrl& field) const {
  const int px = m_nBoxLeft + field.GetX(), py = m_nBoxTop + field.GetY() + 16;
  RECT rect{px - 186, py - 18, px + 187, py + 22};
  // The text stays inside the field's picture, which is what undraws it.
  CImageMgr* images = g_Vex.IsValid() ? g_Vex.GetImageMgr() : nullptr;
  if (CImage* frame = images ? images->GetImage("USERNAME_EDIT", 1) : nullptr) {
    const int half = frame->GetWidth() / 2 - kFieldMargin;
    if (half > 0 && half < 186) {
      rect.left = px - half;
      rect.right = px + half;
    }
  }
  return rect;
}

void CUserNameState::DrawEditControl(CBasicEditCtrl& field) {
  const int px = m_nBoxLeft + field.GetX(), py = m_nBoxTop + field.GetY() + 16;
  // The field's picture goes where the box is drawn, so it is undrawn with the box.
  CImageMgr* images = g_Vex.IsValid() ? g_Vex.GetImageMgr() : nullptr;
  if (CImage* frame = images ? images->GetImage("USERNAME_EDIT", field.IsFocus() ? 2 : 1) : nullptr)
    if (frame->GetSurface())
      m_Draw.Draw(px - frame->GetWidth() / 2, py - frame->GetHeight() / 2, frame->GetSurface(), false);
  const char* text = field.IsFocus() ? field.GetTextWithCursor() : field.GetText();
  const RECT rect = TextRect(field);
  const int width = rect.right - rect.left;
  if (!field.GetText()[0] && m_bEmptyRefused) {
    // Why OK did nothing: the empty field says what it needs.
    char note[256];
    FenInfoLoadString("FIS_USER_NAME_EMPTY", note, sizeof note, "Type a name first");
    const int size = NameFit_Size(note, kFont, kTextSize, kSmallestSize, width, kSpacing);
    Utils_DrawFenTextToPages(note, &rect, kFont, size, size, 0xE6A040, 255, 0, 0, 0x777777, 100, 0, 3092, kSpacing);
  } else if (text && *text) {
    // The size is the one at which the name with its cursor fits, so it does not jump as the
    // cursor blinks.
    const std::string sized = std::string(field.GetText()) + "_";
    const int size = NameFit_Size(sized.c_str(), kFont, kTextSize, kSmallestSize, width, kSpacing);
    Utils_DrawFenTextToPages(text, &rect, kFont, size, size, field.IsFocus() ? 0xFFFFFF : 0xC8C8C8, 255, 0, 0,
                             0x777777, 100, 0, 3092, kSpacing);
  }
  field.SetDirty(false);
}

bool CUserNameState::OnChar(int ch, LONG) {
  bool changed = false;
  if (ch == 8) {
    changed = m_Edit.DeleteLastChar();
  } else if (ch >= 32 && ch <= 126) {
    changed = m_Edit.AddChar(char(ch));
    // A character that would push the name out of its field even at the smallest size is refused
    // like the 26th.
    const RECT rect = TextRect(m_Edit);
    const std::string sized = std::string(m_Edit.GetText()) + "_";
    if (changed && !NameFit_Fits(sized.c_str(), kFont, kSmallestSize, rect.right - rect.left, kSpacing)) {
      m_Edit.DeleteLastChar();
      changed = false;
    }
  }
  if (changed) {
    m_bEmptyRefused = false;
    Sounds_Tick();
  }
  return true;
}

bool CUserNameState::OnKeyDown(int key, LONG) {
  if (key == 13)
    PostCommand(kMessageBoxOK);
  else if (key == 27)
    PostCommand(kMessageBoxCancel);
  return true;
}

bool CUserNameState::OnUpdate() {
  m_Gui.Update();
  m_Gui.Draw(false);
  m_Edit.UpdateCursor();
  if (m_Edit.IsDirty()) DrawEditControl(m_Edit);
  UpdateMBDisplay(true);
  return true;
}

void CUserNameState::Close(LONG result) {
  FrontDialog_RepaintUnder();
  FrontDialog_Post(kNameResult, result);
  g_StateMgr.PopState();
}

bool CUserNameState::OnCommand(WORD, DWORD commandId, LONG) {
  if (commandId == DWORD(kMessageBoxCancel)) {
    m_nButtonPressed = kMessageBoxCancel;
    OnUpdate();
    DrawEditControl(m_Edit);
    Close(kMessageBoxCancel);
    return true;
  }
  if (commandId != DWORD(kMessageBoxOK)) return false;
  m_nButtonPressed = kMessageBoxOK;
  OnUpdate();
  DrawEditControl(m_Edit);
  char name[CBasicEditCtrl::kTextRoom];
  std::snprintf(name, sizeof name, "%s", m_Edit.GetText());
  if (!CUserMgr::IsNameStringValid(name)) {
    // An empty or all-blank name: the dialog stays and the field says why.
    Sounds_BadClick();
    m_Edit.SetText("");
    m_bEmptyRefused = true;
    m_nButtonPressed = 0;
    DrawEditControl(m_Edit);
    UpdateMBDisplay(true);
    return true;
  }
  bool made = false;
  if (CUser* existing = g_UserMgr.GetUserFromName(name)) {
    g_User.Copy(*existing);
    made = true;
  } else {
    // A profile the manager refuses (it is full) closes the dialog as cancelled, so the title
    // never takes a profile as made that does not exist.
    made = g_UserMgr.AddUser(name, true);
  }
  if (!made) {
    Sounds_BadClick();
    Close(kMessageBoxCancel);
    return true;
  }
  g_AwardMgr.Load();
  Close(kProfileMade);
  return true;
}
