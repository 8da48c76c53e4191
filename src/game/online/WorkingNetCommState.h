// CWorkingNetCommBaseState: the modal "working" box that stands over a screen while a network
// exchange runs, with a turning animation and one Cancel button. A derived dialog owns the exchange
// (StartComm, CancelComm, UpdateComm); the base owns the box's life. It never posts 42045: the
// screen under it reads the derived dialog's results in its own OnPop.
#pragma once

#include <cstdint>

#include "game/app/MessageBoxState.h"

class CWorkingNetCommBaseState : public CMessageBoxState {
 public:
  enum { kSubSetup = 0, kSubWorking = 1, kSubClosing = 2, kSubError = 3 };

  static constexpr int m_nWorkingAnimationStartFrame = 1;
  static constexpr int m_nWorkingAnimationNumFrames = 5;
  static constexpr int m_nWorkingAnimationPeriodMS = 150;

  // Shared by the family (one such dialog is open at a time): the current leg's reply, the body of
  // a plain second leg and the body of the first leg.
  static char m_sResponse[4096];
  static char m_sEncrypt[4096];
  static char m_sBuf[1024];

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  bool OnUpdate() override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnKeyDown(int key, LONG data) override;
  using CMessageBoxState::OnKeyDown;
  bool OnRePaint(bool fullRedraw) override;
  void AddGuiControls() override;
  bool BuildBox(bool fullRedraw) override;

  virtual bool StartComm() = 0;
  virtual bool CancelComm() = 0;
  virtual bool UpdateComm() = 0;
  virtual void DisplayComError();
  virtual void UpdateWorkingDisplay();
  virtual void DoExit();
  virtual void SetupNewBox(const char* imageSet, int frame);
  virtual void SetSubState(int subState) { m_nWorkSubState = subState; }

  int GetSubState() const { return m_nWorkSubState; }
  int GetAnimationFrame() const { return m_nAnimFrame; }

 protected:
  int m_nWorkSubState = kSubSetup;
  int m_nAnimFrame = m_nWorkingAnimationNumFrames;
  int64_t m_nLastAnimTime = 0;
};

// Paste into the online dialogs' text fields: what the clipboard reader gives (at most room - 1
// bytes, terminated here), with control characters (below 32, and 127) dropped, cut to limit
// characters. False when the clipboard holds no text.
bool NetDlg_ReadClipboard(char* out, int room, int limit);
// Replaces the clipboard reader (tests give their own text); null restores the system clipboard.
using NetDlgClipboardReader = bool (*)(char* output, size_t room);
void NetDlg_SetClipboardReader(NetDlgClipboardReader reader);
