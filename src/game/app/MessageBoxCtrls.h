// The message box's own controls: buttons, check boxes and sliders that draw straight onto the
// box through the box drawer instead of the engine, keeping a copy of what lay under them so a
// change of look can be undrawn.
#pragma once

#include "framework/FenGuiVexCtrls.h"

class CDirectSurf;

class CMessageBoxButtonCtrl : public CFenGuiVex32ButtonCtrl {
 public:
  CMessageBoxButtonCtrl() = default;
  ~CMessageBoxButtonCtrl() override { CMessageBoxButtonCtrl::Term(); }

  using CFenGuiVex32ButtonCtrl::Init;
  void Term() override;
  void Clear() override;
  bool Draw() override;
  // The button's own Init, then nothing saved. The centre stays the one asked for, so the
  // picture drawn by its centre covers the hit rectangle exactly (an even-sized frame has no
  // middle pixel).
  bool Init(int id, int centerX, int centerY, int command, CVex* vex, CImageSet* set, int sound,
            int flags) override;
  // Releases the saved background (the name is the one the dialogs call).
  virtual void ResetBackgroudSave();

  CDirectSurf* GetSavedBackground() const { return m_pSavedBackground; }

 protected:
  CDirectSurf* m_pSavedBackground = nullptr;  // made by the engine's display manager
};

class CMessageBoxRadioCtrl : public CFenGuiVex32RadioCtrl {
 public:
  CMessageBoxRadioCtrl() = default;
  ~CMessageBoxRadioCtrl() override { CMessageBoxRadioCtrl::Term(); }

  using CFenGuiVex32RadioCtrl::Init;
  void Term() override;
  void Clear() override;
  // A check box on a box has no hover look.
  bool Draw() override;
  bool Init(int id, int centerX, int centerY, int offCommand, int onCommand, CVex* vex, CImageSet* set, int sound,
            int flags) override;
  virtual void ResetBackgroudSave();
  // The frame of the current look: on, flashing, normal or disabled.
  int ChooseBoxFrame();

  CDirectSurf* GetSavedBackground() const { return m_pSavedBackground; }

 protected:
  CDirectSurf* m_pSavedBackground = nullptr;
};

// Keeps a copy of what lies under the knob's whole travel and puts it back before each drawing, so
// the knob's old place is covered whatever the size of the track frame.
class CMessageBoxSliderCtrl : public CFenGuiVex32SliderCtrl {
 public:
  CMessageBoxSliderCtrl() = default;
  ~CMessageBoxSliderCtrl() override { CMessageBoxSliderCtrl::Term(); }

  using CFenGuiVex32SliderCtrl::Init;
  void Term() override;
  void Clear() override;
  bool Draw() override;
  bool Init(int id, int downCommand, int moveCommand, int upCommand, CVex* vex, CImageSet* set, int startX,
            int startY, int endX, int endY, int minimum, int maximum, int value, int trackImageX, int trackImageY,
            bool stampMode, HWND window, int sound, int flags) override;
  virtual void ResetBackgroudSave();

 protected:
  CDirectSurf* m_pSavedBackground = nullptr;  // made by the engine's display manager
};
