// The name entry: the field drawn on the box, typing, and what OK does with the name.
#include "game/frontend/UserNameState.h"

#include <cstdio>

#include "devices/display/DirectSurf.h"
#include "game/app/User.h"
#include "game/awards/AwardMgr.h"
#include "game/frontend/FrontDialog.h"
#include "game/screenkit/TextUtils.h"
#include "game/sound/Sounds.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"

namespace {
constexpr int kNameResult = 44069, kProfileMade = 44070;
constexpr int kMaxNameLength = 25;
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

void CUserNameState::DrawEditControl(CBasicEditCtrl& field) {
  const int px = m_nBoxLeft + field.GetX(), py = m_nBoxTop + field.GetY() + 16;
  // The field's picture goes where the box is drawn, so it is undrawn with the box.
  CImageMgr* images = g_Vex.IsValid() ? g_Vex.GetImageMgr() : nullptr;
  if (CImage* frame = images ? images->GetImage("USERNAME_EDIT", field.IsFocus() ? 2 : 1) : nullptr)
    if (frame->GetSurface())
      m_Draw.Draw(px - frame->GetWidth() / 2, py - frame->GetHeight() / 2, frame->GetSurface(), false);
  const char* text = field.IsFocus() ? field.GetTextWithCursor() : field.GetText();
  const RECT rect{px - 186, py - 18, px + 187, py + 22};
  if (text && *text)
    Utils_DrawFenTextToPages(text, &rect, "Primary", 1200, 1200, field.IsFocus() ? 0xFFFFFF : 0xC8C8C8, 255, 0, 0,
                             0x777777, 100, 0, 3092, 50);
  field.SetDirty(false);
}

bool CUserNameState::OnChar(int ch, LONG) {
  bool changed = false;
  if (ch == 8)
    changed = m_Edit.DeleteLastChar();
  else if (ch >= 32 && ch <= 126)
    changed = m_Edit.AddChar(char(ch));
  if (changed) Sounds_Tick();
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
  bool made = false;
  if (CUserMgr::IsNameStringValid(name)) {
    if (CUser* existing = g_UserMgr.GetUserFromName(name)) {
      g_User.Copy(*existing);
      made = true;
    } else {
      // A profile the manager refuses (it is full) is answered like a refused name, so the title
      // never takes a profile as made that does not exist.
      made = g_UserMgr.AddUser(name, true);
    }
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
