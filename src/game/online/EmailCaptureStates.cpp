// The e-mail capture box, the add-address box and the post of the captured address.
#include "game/online/EmailCaptureStates.h"

#include <cstring>
#include <string>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenStrnCopy.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/Clock.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "base/platform/WinMisc.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenGameWnd.h"
#include "base/rez/RezMgr.h"
#include "framework/FenTextDraw.h"
#include "game/app/Cursor.h"
#include "game/app/DlgFuncs.h"
#include "game/app/GameText.h"
#include "game/online/FenHTTPEscape.h"
#include "game/online/FenServerPost.h"
#include "game/online/WorkingNetCommState.h"
#include "game/screenkit/TextUtils.h"
#include "game/sound/Sounds.h"
#include "vex/FixedMgr.h"
#include "vex/ImageMgr.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

// Runs two address boxes and sends the captured address in the background. The capture box edits
// its text in place and, on submit, copies a valid address to g_sEmail, closes itself and posts a
// result command to the game window. Dlg_OnEmailCaptureExit turns a submitted address into a
// queued post, and EmailCapture_Update follows that post through s_pEmailTracker until it ends.
// The globals below carry the address and the progress between these steps. The add-address box
// keeps its text in an edit control and hands it over in g_sAddEmail.
bool g_bDoEmailCapture = false;
char g_sEmail[256] = {};
bool g_bDidEmailDlg = false;
bool g_bEmailPosted = false;
bool g_bRedundantEmailPost = false;
char g_sEmailServer[1024] = {};
char g_sEmailFile[1024] = {};
char g_sEmailPostString[1024] = {};
char g_sAddEmail[128] = {};

namespace {

constexpr int kSubmit = 42103, kNoThanks = 42102, kCaptureResult = 42085, kAddResult = 45152, kAddOk = 44070;
constexpr int kPaste = 42104;
constexpr DWORD kCursorBlinkMs = 250;
// The capture box's address line: 78 characters while the cursor shows, 79 without it.
constexpr int kMaxTypedLength = 78;

// The cursor is a real underscore at the end of the text buffer, and this flag says whether it is
// there. Flag and buffer must change together, or a typed character would be taken for the cursor.
bool s_bCursorCharAppended = false;
DWORD s_nCursorCharAppendedTime = 0;
bool s_bOfferedThisRun = false;

// The post queued last, followed until it ends.
CFenServerPostTracker* s_pEmailTracker = nullptr;

// PostMessage returns without waiting, so the command is handled later from the message queue and
// not inside the caller.
void Post(int command, LONG value) { ::PostMessage(g_hWnd, WM_COMMAND, WPARAM(command), value); }

// A dialog is opened only when no state is saved already; otherwise the request is dropped without
// notice. The darkening choice is a static of the base class, so it is set before the push.
void PushDialog(DWORD id, bool darken) {
  if (g_StateMgr.ExistSaveState()) return;
  CMessageBoxState::m_bDoDarken = darken;
  g_StateMgr.PushState(id, 0, nullptr, 0);
}

void RepaintUnder() {
  // The cast yields null both when nothing is saved and when the saved state is of another kind,
  // and then nothing is repainted.
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(true);
}

}  // namespace

void EmailCapture_MakeBody(const char* pattern, const char* address, char* out, int room) {
  if (!out || room < 1) return;
  out[0] = 0;
  char escaped[4 * 256 + 1];
  // If escaping fails, the address is replaced by an empty one and the rest of the pattern is
  // still used.
  if (!FenEncodeSpecialHTTPChars(address ? address : "", escaped, int(sizeof escaped))) escaped[0] = 0;
  std::string body = pattern ? pattern : "";
  // The marker is found and replaced as text, not through printf, so other percent signs in the
  // pattern pass through untouched. The pattern a=%s&b=%d keeps its %d.
  const size_t at = body.find("%s");
  if (at != std::string::npos) body.replace(at, 2, escaped);
  // The cut comes after the address is inserted, so a long pattern loses its tail.
  if (body.size() > 511) body.resize(511);
  fen_strncpy(out, body.c_str(), size_t(room));
}

void EmailCapture_ReadBuildParameters() {
  g_bRedundantEmailPost = false;
  // The values are cleared first and then passed as their own defaults, so nothing from an earlier
  // read survives as a fallback.
  g_sEmailServer[0] = g_sEmailFile[0] = g_sEmailPostString[0] = 0;
  g_bRedundantEmailPost = GetFenInfoBool("BUILD", "REDUNDANT_EMAIL_POST", g_bRedundantEmailPost);
  CopyFenInfoString(g_sEmailServer, int(sizeof g_sEmailServer) - 1, "BUILD", "EMAIL_SERVER", g_sEmailServer);
  CopyFenInfoString(g_sEmailFile, int(sizeof g_sEmailFile) - 1, "BUILD", "EMAIL_FILE", g_sEmailFile);
  CopyFenInfoString(g_sEmailPostString, int(sizeof g_sEmailPostString) - 1, "BUILD", "EMAIL_POST_STRING",
                    g_sEmailPostString);
}

void Dlg_DoEmailCapture() {
  if (!g_bDoEmailCapture) return;
  CEmailCaptureState::Do(true);
  // Set as soon as the box is requested, whatever the player answers.
  g_bDidEmailDlg = true;
}

void Dlg_OnEmailCaptureExit(int button) {
  // Nothing is sent after a delivered post, for any button but submit, or without an address.
  if (g_bEmailPosted || button != kSubmit || !g_sEmail[0]) return;
  // One post at a time: a newer one replaces the one followed so far.
  if (s_pEmailTracker) {
    g_FenServerPost.ReleaseTracker(s_pEmailTracker);
    s_pEmailTracker = nullptr;
  }
  char body[512];
  EmailCapture_MakeBody(g_sEmailPostString, g_sEmail, body, int(sizeof body));
  ShowBusyCursor(true);
  // Both calls send the same body to the same server and file. The redundant setting changes only
  // the numeric arguments.
  const bool queued =
      g_bRedundantEmailPost
          ? g_FenServerPost.Post(g_sEmailServer, g_sEmailFile, body, 0, nullptr, 0, &s_pEmailTracker, 0, 180, 3, 60,
                                 nullptr)
          : g_FenServerPost.Post(g_sEmailServer, g_sEmailFile, body, 15, nullptr, 0, &s_pEmailTracker, 0, 60, 1, 60,
                                 nullptr);
  ShowBusyCursor(false);
  // Without a queued post there is nothing to follow, and a null tracker makes EmailCapture_Update
  // return at once.
  if (!queued) s_pEmailTracker = nullptr;
}

void EmailCapture_Update() {
  if (!s_pEmailTracker) return;
  const int state = g_FenServerPost.GetState(s_pEmailTracker);
  // Any state other than working ends the tracking, so the tracker is released once and then
  // forgotten.
  if (state == FENSERVERPOST_STATE_WORKING) return;
  // Only a delivered post counts: a failed one is offered again at the next start.
  if (state == FENSERVERPOST_STATE_DONE) g_bEmailPosted = true;
  g_FenServerPost.ReleaseTracker(s_pEmailTracker);
  s_pEmailTracker = nullptr;
}

void EmailCapture_OfferFromTitle() {
  if (!g_bDoEmailCapture || s_bOfferedThisRun) return;
  // Marked before the other tests, so a run gets one offer even if that offer turns out to be
  // unnecessary.
  s_bOfferedThisRun = true;
  if (g_bEmailPosted) return;
  // An address that is known but not yet delivered skips the box and goes straight to the result
  // command. The box is requested only when there is no address and it has not been shown before.
  if (g_sEmail[0]) {
    Post(kCaptureResult, kMessageBoxOK);
  } else if (!g_bDidEmailDlg) {
    Sleep(333);
    Post(42086, 0);
    g_bDidEmailDlg = true;
  }
}

// ---- The capture box ----

void CEmailCaptureState::Do(bool darken) { PushDialog(kEmailCaptureStateID, darken); }

bool CEmailCaptureState::IsCursorShown() { return s_bCursorCharAppended; }

void CEmailCaptureState::SetCursor(bool on) {
  const size_t n = std::strlen(m_sText);
  // Needs space for the underscore and the closing zero. The text joe becomes joe_ when the cursor
  // goes on and joe again when it goes off.
  if (on && !s_bCursorCharAppended && n + 1 < sizeof m_sText) {
    m_sText[n] = '_';
    m_sText[n + 1] = 0;
    s_bCursorCharAppended = true;
  } else if (!on && s_bCursorCharAppended) {
    if (n > 0 && m_sText[n - 1] == '_') m_sText[n - 1] = 0;
    s_bCursorCharAppended = false;
  }
  // The time is renewed even when nothing changed, so the next attempt comes a full blink interval
  // later.
  s_nCursorCharAppendedTime = g_dwGameTime;
}

bool CEmailCaptureState::Init(DWORD id, int param, void* data, DWORD flags) {
  fen_strncpy(m_szBoxSet, "GAME_MESSAGEBOXES", sizeof m_szBoxSet);
  m_nBoxFrame = 7;
  if (CImageMgr* images = g_Vex.GetImageMgr())
    images->LoadImage(m_szBoxSet, m_nBoxFrame, &g_RezMgr, "GAME_IMAGES_MESSAGEBOXES");
  m_sText[0] = 0;
  // The flag is static and outlives the box, so it is reset together with the text. SetCursor then
  // appends to an empty line, and both are ready before Setup runs.
  s_bCursorCharAppended = false;
  SetCursor(true);
  return Setup(id, param, data, flags);
}

void CEmailCaptureState::AddGuiControls() {
  m_nButton1 = ButtonTypeToButtonIndex(kSubmit);
  m_nButton2 = ButtonTypeToButtonIndex(kNoThanks);
  CMessageBoxState::AddGuiControls();
}

bool CEmailCaptureState::BuildBox(bool fullRedraw) {
  if (!BuildBoxSetup(fullRedraw)) return false;
  // The address line has to be drawn between setup and finish, while the box is being assembled on
  // the scratch surface.
  DrawName(true);
  return BuildBoxFinish(fullRedraw);
}

void CEmailCaptureState::DrawName(bool toScratch) {
  CDirectSurf* surf = toScratch ? CMessageBoxDrawFenFontVex32::GetScratchSurf() : nullptr;
  // Without a scratch surface the line goes to the back page, and if that is missing too, nothing
  // is drawn.
  if (!surf) {
    CPageMgr* pages = g_Vex.GetPageMgr();
    CVirtPage* back = pages ? pages->GetBackPage() : nullptr;
    surf = back ? back->GetSurface() : nullptr;
  }
  if (!surf) return;
  RECT line{m_nBoxLeft + 36, m_nBoxTop + 140, m_nBoxLeft + 36 + 378, m_nBoxTop + 140 + 23};
  // The whole line, 378 by 23 pixels, is blacked out first; otherwise deleted characters and the
  // old cursor would stay visible.
  surf->FillRect(&line, 0);
  CFenDrawTextFenFontDirSurf text;
  if (text.Init(surf, &g_FenText)) {
    text.SetClipToRect(true);
    text.SetFont("Primary");
    text.SetTextFormat(32);
    text.SetFontSize(16);
    text.SetTextColor(255, 255, 255);
    text.SetTextBkColor(0, 0, 0);
    text.SetTextBkMode(2);
    text.SetShadowOffset(0, 0);
    text.SetRect(line.left + 2, line.top + 1, line.right - 2, line.bottom - 2);
    text.SetTruePositioning(false);
    text.Draw(m_sText);
  }
  m_Draw.SetNeedToUpdateDisplay(true);
}

bool CEmailCaptureState::OnUpdate() {
  m_Gui.Update();
  m_Gui.Draw(false);
  s_bResetControlBackgrounds = false;
  // The unsigned difference stays right when the game clock wraps. The line is redrawn before
  // UpdateMBDisplay, so a blink can appear in the same update.
  if (g_dwGameTime - s_nCursorCharAppendedTime > kCursorBlinkMs) {
    SetCursor(!s_bCursorCharAppended);
    DrawName(false);
  }
  UpdateMBDisplay(true);
  return true;
}

// Enter and Escape are turned into the button commands, so keyboard and mouse end in the same
// OnCommand.
bool CEmailCaptureState::OnKeyDown(int key, LONG) {
  if (key == 13)
    PostCommand(kSubmit);
  else if (key == 27)
    PostCommand(kNoThanks);
  return true;
}

bool CEmailCaptureState::OnChar(int key, LONG) {
  const int n = int(std::strlen(m_sText));
  bool changed = false;
  if (key == 8) {
    // With the cursor showing, the last typed character sits before the underscore: joe_ has
    // length 4, so index 2 becomes the underscore and index 3 the end, giving jo_. A lone
    // underscore has nothing to delete.
    if (s_bCursorCharAppended && n >= 2) {
      m_sText[n - 2] = '_';
      m_sText[n - 1] = 0;
      changed = true;
    } else if (!s_bCursorCharAppended && n >= 1) {
      m_sText[n - 1] = 0;
      changed = true;
    }
  } else if (key >= 32 && key <= 126 && n <= kMaxTypedLength) {
    // The new character takes the cursor's place and the cursor moves one on. At the limit the
    // length is 78 before and 79 after; a cursor added later makes 80, which with the closing zero
    // just fills the 81 bytes.
    if (s_bCursorCharAppended) {
      m_sText[n - 1] = char(key);
      m_sText[n] = '_';
    } else {
      m_sText[n] = char(key);
    }
    m_sText[n + 1] = 0;
    changed = true;
  }
  if (changed) {
    DrawName(false);
    Sounds_Tick();
  }
  return true;
}

bool CEmailCaptureState::OnCommand(WORD, DWORD commandId, LONG) {
  if (commandId == kSubmit) {
    // The underscore must be gone before the check, or it would be validated and stored as part of
    // the address.
    if (s_bCursorCharAppended) SetCursor(false);
    if (!Utils_IsValidEmail(m_sText)) {
      // A rejected entry empties the line and keeps the box open. The cursor is off at this point
      // and returns with the next blink.
      m_sText[0] = 0;
      DrawName(false);
      Sounds_DialogPopup();
      return true;
    }
    fen_strncpy(g_sEmail, m_sText, sizeof g_sEmail);
  } else if (commandId != kNoThanks) {
    return false;
  }
  m_nButtonPressed = int(commandId);
  // The last update and draw happen while the box is still the current state, before it is popped.
  // The address has been copied by now, so a cursor blinking on here cannot get into it.
  OnUpdate();
  DrawName(true);
  RepaintUnder();
  g_StateMgr.PopState();
  // The result carries the pressed button, so the receiver can tell submit from a refusal, which
  // leaves g_sEmail as it was.
  Post(kCaptureResult, LONG(commandId));
  return true;
}

// ---- The add-address box ----

void CAddEmailState::Do(bool darken) { PushDialog(kAddEmailStateID, darken); }

bool CAddEmailState::Init(DWORD id, int param, void* data, DWORD flags) {
  fen_strncpy(m_szBoxSet, "ADDEMAIL_DIALOG", sizeof m_szBoxSet);
  m_nBoxFrame = 1;
  m_Edit.Init(0, 225, 167, kFieldLimit, kCursorBlinkMs);
  m_Edit.SetFocus(true);
  return Setup(id, param, data, flags);
}

void CAddEmailState::AddGuiControls() {
  m_nButton1 = ButtonTypeToButtonIndex(kMessageBoxOK);
  m_nButton2 = ButtonTypeToButtonIndex(kMessageBoxCancel);
  CMessageBoxState::AddGuiControls();
}

bool CAddEmailState::BuildBox(bool fullRedraw) {
  if (!BuildBoxSetup(fullRedraw)) return false;
  DrawEditControl(&m_Edit);
  return BuildBoxFinish(fullRedraw);
}

void CAddEmailState::DrawEditControl(CBasicEditCtrl* field) {
  // This point is the middle of the field, and the text rectangle below is laid out around it, 373
  // wide and 40 high.
  const int x = m_nBoxLeft + field->GetX(), y = m_nBoxTop + field->GetY() + 16;
  const bool focus = field->IsFocus();
  if (CFixedMgr* stamps = g_Vex.GetFixedMgr()) {
    stamps->AddTile(x, y, "ADDEMAIL_EDIT", focus ? 2 : 1, 0);
    g_Vex.DrawFixedObjects();
  }
  const RECT rect{x - 186, y - 20, x + 187, y + 20};
  Utils_DrawFenTextToPages(focus ? field->GetTextWithCursor() : field->GetText(), &rect, "Comic", 0, 1300,
                           focus ? 16777215 : 13158600, 255, 0, 0, 7829367, 100, 0, 3092, 75);
  // Marks the field as drawn, so OnUpdate leaves it alone until it is dirty again.
  field->SetDirty(false);
}

bool CAddEmailState::OnUpdate() {
  m_Gui.Update();
  m_Gui.Draw(false);
  s_bResetControlBackgrounds = false;
  m_Edit.UpdateCursor();
  if (m_Edit.IsDirty()) DrawEditControl(&m_Edit);
  UpdateMBDisplay(true);
  return true;
}

bool CAddEmailState::OnKeyDown(int key, LONG) {
  if (key == 13)
    PostCommand(kMessageBoxOK);
  else if (key == 27)
    PostCommand(kMessageBoxCancel);
  return true;
}

bool CAddEmailState::OnChar(int key, LONG) {
  bool changed = false;
  if (key == 8)
    changed = m_Edit.DeleteLastChar();
  else if (key >= 32 && key <= 126)
    changed = m_Edit.AddChar(char(key));
  // Nothing is drawn here; the changed text appears through the dirty check in OnUpdate.
  if (changed) Sounds_Tick();
  return true;
}

bool CAddEmailState::OnCommand(WORD, DWORD commandId, LONG) {
  switch (commandId) {
    case kPaste: {
      char text[256];
      // Only what still fits is read from the clipboard: with 40 characters in the field, 8 of the
      // 48 remain. A full field ignores the paste.
      const int room = kFieldLimit - m_Edit.GetLength();
      if (room > 0 && NetDlg_ReadClipboard(text, sizeof text, room)) m_Edit.AppendText(text);
      DrawEditControl(&m_Edit);
      return true;
    }
    case kMessageBoxOK:
    case kMessageBoxCancel: {
      OnUpdate();
      DrawEditControl(&m_Edit);
      // Cancel leaves the previously stored address untouched.
      if (commandId == kMessageBoxOK) fen_strncpy(g_sAddEmail, m_Edit.GetText(), sizeof g_sAddEmail);
      m_nButtonPressed = int(commandId);
      RepaintUnder();
      g_StateMgr.PopState();
      // OK is reported as kAddOk instead of the button's own number, while Cancel keeps its
      // number.
      Post(kAddResult, commandId == kMessageBoxOK ? kAddOk : kMessageBoxCancel);
      return true;
    }
    default:
      return false;
  }
}
