// CFenGuiRadioCtrl, the two-state toggle the screens use as check box, radio button and tab:
// a click switches it and posts its on or off command.
#pragma once

#include "framework/FenGuiCtrl.h"

class CFenGuiRadioCtrl : public CFenGuiCtrl {
 public:
  CFenGuiRadioCtrl() { CFenGuiRadioCtrl::Clear(); }
  ~CFenGuiRadioCtrl() override { CFenGuiRadioCtrl::Term(); }

  using CFenGuiCtrl::Init;
  // A command of 0 is none.
  virtual bool Init(int id, tagRECT rect, int offCommand, int onCommand, int sound, int flags);
  void Term() override { Clear(); }
  void Clear() override;
  // Shows the toggle on while it is held.
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnLButtonUp(WORD flags, int x, int y) override;
  // Losing the focus in the middle of a press restores the state from before it.
  void ChangeFocus(bool gained) override;

  // Sets the state without posting anything; false for a value other than 0 or 1.
  bool SetState(int state);
  int GetState() const { return m_nState; }
  int ToggleState();
  bool IsPressing() const { return m_bPressing; }

 protected:
  int m_nOffCommand = 0;
  int m_nOnCommand = 0;
  int m_nState = 0;
  int m_nStateBeforePress = 0;
  bool m_bPressing = false;
};
