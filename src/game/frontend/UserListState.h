// CUserListState, the profile list over the title: one button per profile with the current one on
// the white bar, and New, Delete and Accept. Choosing a profile makes it current at once; a second
// click within 349 ms accepts. New and Delete are reported to the title (44074), which decides.
#pragma once

#include "game/app/MessageBoxState.h"

class CImage;
class CUser;
class CMessageBoxButtonCtrl;

constexpr DWORD kUserListStateID = 30;

class CUserListState : public CMessageBoxState {
 public:
  static bool Do(bool darken);
  // The tick clock the double click is measured on (a test's own clock where it sets one).
  static DWORD (*s_pfnGetTickCount)();

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnKeyDown(int key, LONG data) override;
  using CMessageBoxState::OnKeyDown;
  void AddGuiControls() override;
  bool BuildBox(bool fromWorkPage) override;

  // Draws a profile's name over a button frame: frame 2 (pressed) shifted, frames 2 and 4 lighter
  // and larger, the current profile white and larger still. False without image or text.
  static bool CreateButtonImage(CImage* image, int frame, bool current, const char* text);
  // Composes the profile's button pictures from its bar and makes its control; null when a set
  // or a frame is missing or the drawing fails.
  CMessageBoxButtonCtrl* AddUserButton(CUser* user, int index, bool current);
  void AddUserButtons();
  void UpdateUserButtons();
  bool UpdateUserButton(CUser* user, int index, bool current);

  int GetSelectionCount() const { return m_nSelections; }

 private:
  DWORD m_dwLastClickTime = 0;
  int m_nSelectedIndex = 0;
  int m_nSelections = 0;
};
