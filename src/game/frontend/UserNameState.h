// CUserNameState, the name entry for a new profile: one field of at most 25 printable characters.
// OK makes the named profile current (an existing one of that name in any case, else a new one)
// and reports 44069 with 44070; Cancel, or a profile the manager refuses, reports 44069 with 42033.
// An empty or all-blank name keeps the dialog open, and the field says a name is needed.
#pragma once

#include "game/app/MessageBoxState.h"
#include "game/screenkit/BasicEditCtrl.h"

constexpr DWORD kUserNameStateID = 29;

class CUserNameState : public CMessageBoxState {
 public:
  static bool Do(bool darken);

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  bool OnUpdate() override;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  bool OnChar(int ch, LONG data) override;
  using CMessageBoxState::OnChar;
  bool OnKeyDown(int key, LONG data) override;
  using CMessageBoxState::OnKeyDown;
  bool BuildBox(bool fromWorkPage) override;

  void DrawEditControl(CBasicEditCtrl& field);
  CBasicEditCtrl& GetField() { return m_Edit; }

 private:
  void Close(LONG result);
  // Where the field's text goes: inside the field's picture.
  RECT TextRect(const CBasicEditCtrl& field) const;

  CBasicEditCtrl m_Edit;
  bool m_bEmptyRefused = false;  // OK was pressed on an empty field
};
