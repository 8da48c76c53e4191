// CFenGuiButtonCtrl, the push button: a press and a release on it post its command id to the
// window as a command message.
#pragma once

#include "framework/FenGuiCtrl.h"

class CFenGuiButtonCtrl : public CFenGuiCtrl {
 public:
  CFenGuiButtonCtrl() { CFenGuiButtonCtrl::Clear(); }
  ~CFenGuiButtonCtrl() override { CFenGuiButtonCtrl::Term(); }

  using CFenGuiCtrl::Init;
  virtual bool Init(int id, tagRECT rect, int command, int sound, int flags);
  void Term() override { Clear(); }
  void Clear() override;
  bool OnLButtonDown(WORD flags, int x, int y) override;
  // Only called by the manager when the release is on the pressed button.
  bool OnLButtonUp(WORD flags, int x, int y) override;
  // Gaining the focus at the press shows the button pressed; losing it shows it released.
  void ChangeFocus(bool gained) override;

  int GetCommand() const { return m_nCommand; }
  bool IsPressed() const { return m_nPressed != 0; }

 protected:
  int m_nCommand = 0;
  int m_nPressed = 0;
};
