// Opening a web page only once the internet answers: the net-check box (state 12) that runs one
// reachability check of the address, the no-internet warning (state 13) that offers to open it
// anyway, and the no-server notice (state 19). The Dlg_ calls that chain them are in DlgFuncs.h.
#pragma once

#include <cstdint>

#include "game/app/MessageBoxState.h"
#include "game/online/FenCheckINetConn.h"

constexpr DWORD kNetCheckStateID = 12;
constexpr DWORD kNoNetStateID = 13;
constexpr DWORD kNoCommStateID = 19;
constexpr int kNetCheckBrowserFailedDialog = 42064;

extern char g_sNetCheckUrl[256];
extern bool g_bAlreadyCheckedAndPassed;

// The web address handed to the browser: only http and https addresses; empty otherwise.
bool NetCheck_IsWebAddress(const char* url);

class CNetCheckState : public CMessageBoxState {
 public:
  static constexpr int kMinShowMs = 750;
  static constexpr int kCheckTimeOutSeconds = 15;

  static void Do(bool darken);

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  bool BuildBox(bool fullRedraw) override;
  bool OnUpdate() override;
  bool OnKeyDown(int key, LONG data) override;
  using CMessageBoxState::OnKeyDown;
  bool OnCommand(WORD, DWORD, LONG) override { return false; }
  void DoUpdateCheck(bool force);

 private:
  CFenCheckINetConn m_Check;
  int64_t m_nStartTime = 0;
  bool m_bDone = false;
};

// The common look of the two notices: a box frame, its buttons and one check box.
class CNetNoticeState : public CMessageBoxState {
 public:
  bool BuildBox(bool fullRedraw) override;
  bool OnUpdate() override;

 protected:
  bool InitNotice(DWORD id, int param, void* data, DWORD flags, int frame);
  void AddCheckBox(int dx, int dy, int extend);
  // Closes with the button and posts the result command with it.
  void CloseWith(int button, int resultCommand);
};

class CNoNetState : public CNetNoticeState {
 public:
  static void Do(bool darken);

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void AddGuiControls() override;
  bool OnKeyDown(int key, LONG data) override;
  using CMessageBoxState::OnKeyDown;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
};

class CNoCommState : public CNetNoticeState {
 public:
  static void Do(bool darken);

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void AddGuiControls() override;
  bool OnKeyDown(int key, LONG data) override;
  using CMessageBoxState::OnKeyDown;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
};
