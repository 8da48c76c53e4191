// Tell-a-friend over the title: the form of six text fields (state 43) and the working dialog that
// sends it (state 44) in two legs: a scrambled check through a posting service of its own, whose
// reply names the host to send to, then a plain form post to that host.
#pragma once

#include "game/app/MessageBoxState.h"
#include "game/online/FenHTTPPost.h"
#include "game/online/FenServerPost.h"
#include "game/online/WorkingNetCommState.h"
#include "game/screenkit/BasicEditCtrl.h"

constexpr DWORD kTellFriendFormStateID = 43;
constexpr DWORD kWorkingTellFriendStateID = 44;
constexpr int kTellFriendSendCommand = 42120;
constexpr int kPasteCommand = 42104;

// The form's values as last sent (kept for the run, not saved) and the outcome of the last Send.
extern char g_sTellFriendYourName[99];
extern char g_sTellFriendYourEmail[99];
extern char g_sTellFriendFriendEmail[4][99];
extern bool g_bTellFriendBadParams;
extern bool g_bTellFriendReadyToSend;

// The host suffix of the tell-a-friend server: [servers] "tellfriend".
const char* TellFriend_ServerSuffix(char* out, int room);

class CTellFriendState : public CMessageBoxState {
 public:
  static constexpr int kNumFields = 6;
  static constexpr int kFieldLimit = 62;

  // Pushes the form unless a dialog is already over the screen.
  static void Do(bool darken);

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void AddGuiControls() override;
  bool BuildBox(bool fullRedraw) override;
  bool OnUpdate() override;
  bool OnKeyDown(int key, LONG data) override;
  using CMessageBoxState::OnKeyDown;
  bool OnChar(int key, LONG data) override;
  using CMessageBoxState::OnChar;
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;

  CBasicEditCtrl* GetActiveEditControl();
  int GetActiveEditControlIndex() const;
  void IncActiveEditControl();
  void DecActiveEditControl();
  void DrawEditControl(CBasicEditCtrl* field);
  void DrawAllEditControls();
  void SendEmail();
  CBasicEditCtrl& Field(int i) { return m_aryEdit[i]; }

 private:
  void FocusOnly(int index);
  CBasicEditCtrl m_aryEdit[kNumFields];
};

class CWorkingTellAFriendState : public CWorkingNetCommBaseState {
 public:
  // Escaped form values, written by the form's Send.
  static char m_sFromName[256];
  static char m_sFromEMail[256];
  static char m_sToEMail1[256], m_sToEMail2[256], m_sToEMail3[256], m_sToEMail4[256];
  static int m_nNumEMailsSent;
  static bool m_bCanceled;

  static bool GetCanceled() { return m_bCanceled; }

  bool StartComm() override;
  bool CancelComm() override;
  bool UpdateComm() override;

  bool IsCheckLeg() const { return m_bCheckLeg; }
  const char* GetSendHost() const { return m_sSendHost; }

 private:
  bool Fail();

  CFenServerPost m_ServerPost;
  CFenServerPostTracker* m_pTracker = nullptr;
  CFenHTTPPost m_HTTPPost;
  bool m_bCheckLeg = true;
  char m_sSendHost[256] = {};
};
