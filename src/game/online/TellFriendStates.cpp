// The tell-a-friend form and its sending dialog.
#include "game/online/TellFriendStates.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenStrnCopy.h"
#include "base/fen/Utils.h"
#include "base/platform/Clock.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "base/platform/WinMisc.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenGameWnd.h"
#include "base/rez/RezMgr.h"
#include "game/app/DevMode.h"
#include "game/app/GameMgr.h"
#include "game/online/FenHTTPEscape.h"
#include "game/online/TellFriendWire.h"
#include "game/screenkit/TextUtils.h"
#include "game/sound/Sounds.h"
#include "vex/FixedMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

// Collects a sender's name and address and up to four friend addresses in a message box, then
// sends them from a working dialog. The form's SendEmail copies the fields to globals, checks and
// escapes them into the working dialog's static buffers, and posts a command only when all is
// accepted. The dialog reads those statics, so they must be filled before its sending leg starts.
// StartComm begins a check request, and UpdateComm polls it, takes the sending host from its reply
// and then polls the actual send. Success, failure and cancel all end in the closing substate,
// with the count and the cancel flag telling the results apart.
char g_sTellFriendYourName[99] = {};
char g_sTellFriendYourEmail[99] = {};
char g_sTellFriendFriendEmail[4][99] = {};
bool g_bTellFriendBadParams = false;
bool g_bTellFriendReadyToSend = false;

char CWorkingTellAFriendState::m_sFromName[256] = {};
char CWorkingTellAFriendState::m_sFromEMail[256] = {};
char CWorkingTellAFriendState::m_sToEMail1[256] = {};
char CWorkingTellAFriendState::m_sToEMail2[256] = {};
char CWorkingTellAFriendState::m_sToEMail3[256] = {};
char CWorkingTellAFriendState::m_sToEMail4[256] = {};
int CWorkingTellAFriendState::m_nNumEMailsSent = 0;
bool CWorkingTellAFriendState::m_bCanceled = false;

namespace {

constexpr int kFieldBlinkMs = 250;
struct FieldPlace {
  int x, y;
};
// Centres of the fields relative to the box's top left corner, in two columns. The order is fixed
// by use elsewhere: 0 is the sender's name, 1 the sender's address, 2 to 5 the friends.
constexpr FieldPlace kFieldPlaces[CTellFriendState::kNumFields] = {{194, 197}, {556, 197}, {194, 288},
                                                                   {556, 288}, {194, 358}, {556, 358}};
constexpr int kCheckTimeOut = 60, kCheckTries = 3, kCheckInterval = 5, kSendTimeOut = 60;

// Queues the command instead of running it, so its handler starts only after the current one has
// returned. The ids used here are below 65536, which leaves the notify code in the high word zero.
void Post(int command, LONG value) { ::PostMessage(g_hWnd, WM_COMMAND, WPARAM(command), value); }

}  // namespace

const char* TellFriend_ServerSuffix(char* out, int room) {
  return CopyFenInfoString(out, room, "servers", "tellfriend", "tellfriend.ardenvale4.invalid");
}

// ---- The form ----

void CTellFriendState::Do(bool darken) {
  if (g_StateMgr.ExistSaveState()) return;
  m_bDoDarken = darken;
  g_StateMgr.PushState(kTellFriendFormStateID, 0, nullptr, 0);
}

bool CTellFriendState::Init(DWORD id, int param, void* data, DWORD flags) {
  fen_strncpy(m_szBoxSet, "GAME_MESSAGEBOXES", sizeof m_szBoxSet);
  m_nBoxFrame = 29;
  if (CImageMgr* images = g_Vex.GetImageMgr())
    images->LoadImage(m_szBoxSet, m_nBoxFrame, &g_RezMgr, "GAME_IMAGES_MESSAGEBOXES");
  for (int i = 0; i < kNumFields; ++i) {
    m_aryEdit[i].Init(i < 2 ? 0 : i, kFieldPlaces[i].x, kFieldPlaces[i].y, kFieldLimit, kFieldBlinkMs);
    // Friend addresses start empty at each opening, while the sender's name and address come back
    // from the last Send.
    if (i >= 2) g_sTellFriendFriendEmail[i - 2][0] = 0;
  }
  m_aryEdit[0].SetText(g_sTellFriendYourName);
  m_aryEdit[1].SetText(g_sTellFriendYourEmail);
  m_aryEdit[0].SetFocus(true);
  m_nEnterCommand = kTellFriendSendCommand;
  m_nEscapeCommand = kMessageBoxCancel;
  const bool ok = Setup(id, param, data, flags);
  // SendEmail only ever raises these flags, so they are lowered here to keep an earlier Send's
  // outcome from being taken for this one's.
  g_bTellFriendReadyToSend = false;
  g_bTellFriendBadParams = false;
  return ok;
}

void CTellFriendState::AddGuiControls() {
  m_nButton1 = ButtonTypeToButtonIndex(kTellFriendSendCommand);
  m_nButton2 = ButtonTypeToButtonIndex(kMessageBoxCancel);
  CMessageBoxState::AddGuiControls();
}

bool CTellFriendState::BuildBox(bool fullRedraw) {
  if (!BuildBoxSetup(fullRedraw)) return false;
  const bool ok = BuildBoxFinish(fullRedraw);
  // The box picture covered the fields: the next update draws them again.
  for (CBasicEditCtrl& field : m_aryEdit) field.SetDirty(true);
  return ok;
}

// Redraws only fields marked dirty; DrawEditControl clears the mark. The fields come after the Gui
// drawing and before the display update that ends the pass.
bool CTellFriendState::OnUpdate() {
  m_Gui.Update();
  m_Gui.Draw(false);
  s_bResetControlBackgrounds = false;
  for (CBasicEditCtrl& field : m_aryEdit) {
    field.UpdateCursor();
    if (field.IsDirty()) DrawEditControl(&field);
  }
  UpdateMBDisplay(true);
  return true;
}

bool CTellFriendState::OnKeyDown(int key, LONG) {
  if (key == 13)
    Post(kTellFriendSendCommand, m_nID);
  else if (key == 27)
    Post(kMessageBoxCancel, m_nID);
  else if (key == 9) {
    // Key 16 is Shift, so Shift+Tab walks backwards.
    if (macIsKeyDown(16))
      DecActiveEditControl();
    else
      IncActiveEditControl();
  }
  return true;
}

// Accepts backspace and printable ASCII (32 to 126). Tab, Enter and Escape characters fall outside
// that range and so never end up in the text. The tick sounds only when the field reports a
// change.
bool CTellFriendState::OnChar(int key, LONG) {
  CBasicEditCtrl* field = GetActiveEditControl();
  if (!field) return true;
  bool changed = false;
  if (key == 8)
    changed = field->DeleteLastChar();
  else if (key >= 32 && key <= 126)
    changed = field->AddChar(char(key));
  if (changed) Sounds_Tick();
  return true;
}

bool CTellFriendState::OnLButtonDown(WORD flags, int x, int y) {
  if (m_Gui.OnLButtonDown(flags, x, y)) return true;
  for (int i = 0; i < kNumFields; ++i) {
    // The stored position is the field's centre. Field 0 at (194, 197) takes clicks from x 28 to
    // 360 and y 181 to 213 within the box, and field 1 begins at x 390, so no two areas overlap
    // and the first hit can end the loop. A click outside them all leaves the focus alone.
    const int cx = m_nBoxLeft + m_aryEdit[i].GetX(), cy = m_nBoxTop + m_aryEdit[i].GetY();
    const RECT hit{cx - 166, cy - 16, cx + 166, cy + 16};
    if (x >= hit.left && x <= hit.right && y >= hit.top && y <= hit.bottom && !m_aryEdit[i].IsFocus()) {
      FocusOnly(i);
      break;
    }
  }
  return true;
}

bool CTellFriendState::OnCommand(WORD, DWORD commandId, LONG) {
  switch (commandId) {
    case kPasteCommand: {
      char text[256];
      CBasicEditCtrl* field = GetActiveEditControl();
      if (field && NetDlg_ReadClipboard(text, sizeof text, kFieldLimit - 1)) {
        // Pasting replaces the whole field; it does not insert at the cursor.
        field->SetText(text);
        DrawEditControl(field);
      }
      return true;
    }
    case kTellFriendSendCommand:
      // The fields are read while the form is still up. The form then closes through the cancel
      // path whether or not the values were accepted, so m_nButtonPressed holds cancel even after
      // a Send and the outcome has to be read from the two global flags.
      SendEmail();
      OnCommand(0, kMessageBoxCancel, 0);
      Post(45166, 0);
      return true;
    case kMessageBoxCancel: {
      m_nButtonPressed = int(commandId);
      OnUpdate();
      DrawAllEditControls();
      // The cast gives null when there is no saved state or it is of another type, and the repaint
      // is then skipped. Nothing after PopState touches a member of this form.
      if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(true);
      g_StateMgr.PopState();
      return true;
    }
    default:
      return false;
  }
}

CBasicEditCtrl* CTellFriendState::GetActiveEditControl() {
  const int i = GetActiveEditControlIndex();
  return i < 0 ? nullptr : &m_aryEdit[i];
}

int CTellFriendState::GetActiveEditControlIndex() const {
  for (int i = 0; i < kNumFields; ++i)
    if (m_aryEdit[i].IsFocus()) return i;
  return -1;
}

// Calls SetFocus only on fields whose focus really changes. An index of no field would leave none
// focused.
void CTellFriendState::FocusOnly(int index) {
  for (int i = 0; i < kNumFields; ++i)
    if (m_aryEdit[i].IsFocus() != (i == index)) m_aryEdit[i].SetFocus(i == index);
}

void CTellFriendState::IncActiveEditControl() {
  const int i = GetActiveEditControlIndex();
  FocusOnly(i < 0 ? 0 : (i + 1) % kNumFields);
}

void CTellFriendState::DecActiveEditControl() {
  const int i = GetActiveEditControlIndex();
  // Adds kNumFields - 1 because C++ gives -1 for (0 - 1) % 6: field 0 goes to 5 % 6 = 5, field 3
  // to 8 % 6 = 2.
  FocusOnly(i < 0 ? 0 : (i + kNumFields - 1) % kNumFields);
}

void CTellFriendState::DrawEditControl(CBasicEditCtrl* field) {
  if (!field) return;
  const int x = m_nBoxLeft + field->GetX(), y = m_nBoxTop + field->GetY();
  const bool focus = field->IsFocus();
  if (CFixedMgr* stamps = g_Vex.GetFixedMgr()) {
    // The frame is drawn at once so that the text below lands on top of it. Tile 2 marks the
    // focused field, tile 1 the others.
    stamps->AddTile(x, y, "TELLFRIEND_EDIT", focus ? 2 : 1, 0);
    g_Vex.DrawFixedObjects();
  }
  const RECT rect{x - 156, y - 10, x + 156, y + 10};
  Utils_DrawFenTextToPages(focus ? field->GetTextWithCursor() : field->GetText(), &rect, "PRIMARY", 0, 900,
                           focus ? 0 : 6316128, 255, 0, 0, 7829367, 100, 0, 3092, 50);
  field->SetDirty(false);
}

void CTellFriendState::DrawAllEditControls() {
  for (CBasicEditCtrl& field : m_aryEdit) DrawEditControl(&field);
}

// Ends with either the bad-parameters flag or the ready flag raised. The globals are filled before
// the check, so a rejected name and sender address still reappear when the form is next opened.
void CTellFriendState::SendEmail() {
  fen_strncpy(g_sTellFriendYourName, m_aryEdit[0].GetText(), sizeof g_sTellFriendYourName);
  fen_strncpy(g_sTellFriendYourEmail, m_aryEdit[1].GetText(), sizeof g_sTellFriendYourEmail);
  for (int i = 0; i < 4; ++i)
    fen_strncpy(g_sTellFriendFriendEmail[i], m_aryEdit[i + 2].GetText(), sizeof g_sTellFriendFriendEmail[i]);
  const char* const friends[4] = {g_sTellFriendFriendEmail[0], g_sTellFriendFriendEmail[1],
                                  g_sTellFriendFriendEmail[2], g_sTellFriendFriendEmail[3]};
  if (!tellfriend::ValuesAcceptable(g_sTellFriendYourName, g_sTellFriendYourEmail, friends)) {
    g_bTellFriendBadParams = true;
    return;
  }
  using W = CWorkingTellAFriendState;
  char* const to[4] = {W::m_sToEMail1, W::m_sToEMail2, W::m_sToEMail3, W::m_sToEMail4};
  bool fits = FenEncodeSpecialHTTPChars(g_sTellFriendYourEmail, W::m_sFromEMail, 256);
  // The call stands before "&& fits" so that an earlier failure does not skip it and leave an old
  // value in a later buffer.
  fits = FenEncodeSpecialHTTPChars(g_sTellFriendYourName, W::m_sFromName, 256) && fits;
  for (int i = 0; i < 4; ++i) fits = FenEncodeSpecialHTTPChars(friends[i], to[i], 256) && fits;
  if (!fits) g_bTellFriendBadParams = true;
  if (g_bTellFriendBadParams) return;
  g_bTellFriendReadyToSend = true;
  Post(45174, 0);
}

// ---- The sending dialog ----

bool CWorkingTellAFriendState::Fail() {
  // Returns false so that callers can close and report in one statement. The sent count stays at
  // the 0 set by StartComm and the cancel flag stays false.
  SetSubState(kSubClosing);
  return false;
}

bool CWorkingTellAFriendState::StartComm() {
  m_nNumEMailsSent = 0;
  m_bCanceled = false;
  m_bCheckLeg = true;
  m_ServerPost.Init();
  // The check reply is later read with the full buffer size, not a byte count, so whatever lies
  // past a short reply must be zero.
  std::memset(m_sResponse, 0, sizeof m_sResponse);
  const std::string body = tellfriend::CheckBody(g_sVersionStringWithTimeStamp, g_sAppGuid, g_sLanguage, g_sRegion);
  fen_strncpy(m_sBuf, body.c_str(), sizeof m_sBuf);
  char suffix[1024];
  TellFriend_ServerSuffix(suffix, sizeof suffix);
  if (!m_ServerPost.Post(suffix, tellfriend::kFile, m_sBuf, 0, reinterpret_cast<BYTE*>(m_sResponse),
                         int(sizeof m_sResponse), &m_pTracker, 0, kCheckTimeOut, kCheckTries, kCheckInterval,
                         nullptr)) {
    m_ServerPost.Term();
    m_pTracker = nullptr;
    return Fail();
  }
  SetSubState(kSubWorking);
  return true;
}

// Runs once per update and returns true while there is nothing to decide. The update that sees the
// check finish also starts the send; later ones only poll the send.
bool CWorkingTellAFriendState::UpdateComm() {
  if (m_bCheckLeg) {
    const int state = m_ServerPost.GetState(m_pTracker);
    if (state == FENSERVERPOST_STATE_WORKING) return true;
    char suffix[1024];
    TellFriend_ServerSuffix(suffix, sizeof suffix);
    // The reply is parsed only in the done state. Any other finished state leaves named false and
    // fails below, after the service has been shut down.
    const bool named = state == FENSERVERPOST_STATE_DONE &&
                       tellfriend::ReadCheckReply(m_sResponse, int(sizeof m_sResponse), suffix, m_sSendHost);
    // The tracker belongs to the service, which deletes it.
    m_ServerPost.Term();
    m_pTracker = nullptr;
    if (!named) return Fail();
    // From here on CancelComm ends m_HTTPPost instead of m_ServerPost, so this must change
    // together with the leg in progress.
    m_bCheckLeg = false;
    if (m_HTTPPost.Init(m_sSendHost, tellfriend::kFile, FENHTTPPOST_MODE_POLLED, kSendTimeOut) !=
        FENHTTPPOST_STATE_INITIALIZED)
      return Fail();
    using W = CWorkingTellAFriendState;
    // These values were already escaped by SendEmail and must not be escaped again.
    const tellfriend::Values values{W::m_sFromName, W::m_sFromEMail, {m_sToEMail1, m_sToEMail2, m_sToEMail3, m_sToEMail4}};
    const std::string send =
        tellfriend::SendBody(values, g_sVersionStringWithTimeStamp, g_sAppGuid, g_sLanguage, g_sRegion);
    fen_strncpy(m_sEncrypt, send.c_str(), sizeof m_sEncrypt);
    std::memset(m_sResponse, 0, sizeof m_sResponse);
    if (m_HTTPPost.Post(m_sEncrypt, reinterpret_cast<BYTE*>(m_sResponse), DWORD(sizeof m_sResponse)) !=
        FENHTTPPOST_STATE_STARTING_POST) {
      m_HTTPPost.Term();
      return Fail();
    }
    return true;
  }
  m_HTTPPost.Update();
  const int state = m_HTTPPost.GetState();
  // The starting state is what Post returned on success, so it counts as still in progress.
  if (CFenHTTPPost::IsStateWaiting(state) || state == FENHTTPPOST_STATE_STARTING_POST) return true;
  if (!CFenHTTPPost::IsStateCompleted(state)) {
    m_HTTPPost.Term();
    return Fail();
  }
  // Leaves the last byte for the terminator: a reply that fills a buffer of N bytes is read as N -
  // 1.
  const int read = int(std::min<DWORD>(m_HTTPPost.GetNumBytesRead(), sizeof m_sResponse - 1));
  m_sResponse[sizeof m_sResponse - 1] = 0;
  const int sent = tellfriend::ReadSendReply(m_sResponse, read);
  m_HTTPPost.Term();
  // A negative count means failure; zero is accepted as a completed send. The post is already
  // terminated on both paths.
  if (sent < 0) return Fail();
  m_nNumEMailsSent = sent;
  SetSubState(kSubClosing);
  return true;
}

// Ends only the connection of the current leg. The cancel flag is set before DoExit, so it already
// holds while the dialog is leaving.
bool CWorkingTellAFriendState::CancelComm() {
  if (m_bCheckLeg) {
    m_ServerPost.Term();
    m_pTracker = nullptr;
  } else {
    m_HTTPPost.Term();
  }
  SetSubState(kSubClosing);
  m_bCanceled = true;
  DoExit();
  return true;
}
