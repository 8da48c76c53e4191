// CModeState, the mode dialog: how to play the chosen mode (continue the saved game, a new endless
// game or the high scores; in the career layout continue or select a level). Each button closes
// the dialog and posts the command that starts that way of playing.
#pragma once

#include "game/app/MessageBoxState.h"

constexpr DWORD kModeStateID = 27;

class CModeState : public CMessageBoxState {
 public:
  static bool Do(bool darken);

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnKeyDown(int key, LONG data) override;
  using CMessageBoxState::OnKeyDown;
  void AddGuiControls() override;
  void AddGuiControls_Career();
  void AddGuiControls_Endless();

 private:
  void AddButton(int command, int x, int y, const char* set);
  void Close();
};
