// CQuitState, the quit dialog over the play screen: quit to the title or to the desktop. It posts
// nothing: the play screen reads the two flags when it sees the dialog popped.
#pragma once

#include "game/app/MessageBoxState.h"

constexpr DWORD kQuitStateID = 25;

class CQuitState : public CMessageBoxState {
 public:
  // Prepares the box text (the localised "FIS_MSG_QUIT") and pushes the dialog; refused while a
  // state is pushed.
  static bool Do(bool darken);

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  void AddGuiControls() override;

  // Quit to the desktop rather than to the title.
  static bool m_bExitApp;
  // Dismissed without a choice.
  static bool m_bEscDialog;
};
