// The mail reader: an overlay pushed over the play screen that zooms a letter or a royalty check
// from its house to the middle of the screen, shows it on its cover with an OK button, fades it
// out and hands the letter's money to the play screen.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/app/StateMgr.h"

class CDynamic;
class CMailItem;

inline constexpr DWORD kMailStateID = 48;
inline constexpr int kMailCmdOk = 42032;        // OK, Escape or Return
inline constexpr int kMailCmdFadedOut = 45228;  // the dialog has faded away
inline constexpr int kMailCmdPay = 45248;       // to the play screen: add the value to the money
inline constexpr int kMailCmdNextLetter = 45250;  // developer browsing through the pool
inline constexpr DWORD kMailDialogSpriteId = 5601, kMailCoverSpriteId = 5602;

class CMailState : public CBaseState {
 public:
  // Refused while another state is pushed.
  static bool Do(int x, int y);
  // The same for a royalty check, counted in the game, level and award statistics.
  static bool DoRoyaltyCheck(int x, int y);

  ~CMailState() override;
  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void Term() override;
  void Clear() override;
  bool OnUpdate() override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnKeyDown(int key, LONG data) override;
  using CBaseState::OnKeyDown;
  bool OnMouseMove(WORD flags, int x, int y) override;
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnLButtonUp(WORD flags, int x, int y) override;
  bool OnRePaint(bool underDialog) override;
  bool OnRestore() override;
  bool OnScreenChange() override;

  // What the reader shows, and its phase (0 none, 1 zoom, 2 fade-in, 3 read, 4 fade-out).
  static const CMailItem& GetLetter();
  static int GetPhase();
  static bool IsRoyaltyCheck();
};

// The dialog sprite's behaviour: carries the reader through its phases.
int MailDialogLogic(CDynamic* dynamic);

// The letter's text written onto a fresh copy of the cover; false without the cover pictures.
bool Dialog_CleanCoverImage();
