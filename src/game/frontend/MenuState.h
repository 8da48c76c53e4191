// CMenuState, the in-game menu over the play screen: resume, save and quit, restart, passport,
// options and help; the choice goes back to the play screen as 42053 with the command.
#pragma once

#include "game/app/MessageBoxState.h"

constexpr DWORD kMenuStateID = 6;

class CMenuState : public CMessageBoxState {
 public:
  // Refused while a state is pushed.
  static bool Do(bool darken);

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  void AddGuiControls() override;
  bool BuildBox(bool fromWorkPage) override;

  // The menu's rows for a play mode: the command of each in order from the top.
  static int GetRowCommands(int playMode, int* commands, int room);
};
