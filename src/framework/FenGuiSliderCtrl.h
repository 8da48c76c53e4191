// CFenGuiSliderCtrl, a thumb dragged along a straight track between a minimum and a maximum
// value; it posts its down, move and up commands as the drag goes.
#pragma once

#include "framework/FenGuiCtrl.h"

class CFenGuiSliderCtrl : public CFenGuiCtrl {
 public:
  CFenGuiSliderCtrl() { CFenGuiSliderCtrl::Clear(); }
  ~CFenGuiSliderCtrl() override { CFenGuiSliderCtrl::Term(); }

  using CFenGuiCtrl::Init;
  // The track runs from (startX, startY), standing for the minimum, to (endX, endY), the
  // maximum, in manager coordinates, in either direction. A command of -1 is none. False for
  // a track of one point, a minimum not below the maximum or an empty thumb; the slider is
  // then left invalid, so a manager refuses it.
  virtual bool Init(int id, tagRECT rect, int downCommand, int moveCommand, int upCommand,
                    int startX, int startY, int endX, int endY, int minimum, int maximum,
                    int value, int thumbWidth, int thumbHeight, HWND window, int sound, int flags);
  // Hooks at the start and end of a drag for confining the pointer; this platform does not
  // confine it.
  virtual void LockMouseCursor() {}
  virtual void UnLockMouseCursor() {}
  void Term() override { Clear(); }
  void Clear() override;
  bool OnMouseMove(WORD flags, int x, int y) override;
  bool OnLButtonDown(WORD flags, int x, int y) override;
  bool OnLButtonUp(WORD flags, int x, int y) override;
  // Losing the focus ends a drag without its up command.
  void ChangeFocus(bool gained) override;

  int GetVal() const { return m_nValue; }
  // Clamps the value to the range and puts the thumb at its place on the track.
  void SetVal(int value);
  // The value of a point in manager coordinates: a vertical track counts y, any other x.
  void SetValFromPos(int x, int y);

  int GetThumbX() const { return m_nThumbX; }
  int GetThumbY() const { return m_nThumbY; }
  bool IsDragging() const { return m_nDragging != 0; }

 protected:
  int m_nDownCommand = 0;
  int m_nMoveCommand = 0;
  int m_nUpCommand = 0;
  int m_nStartX = 0;
  int m_nStartY = 0;
  int m_nEndX = 0;
  int m_nEndY = 0;
  int m_nMin = 0;
  int m_nMax = 0;
  int m_nThumbX = 0;
  int m_nThumbY = 0;
  int m_nThumbWidth = 0;
  int m_nThumbHeight = 0;
  int m_nHalfThumbWidth = 0;
  int m_nHalfThumbHeight = 0;
  int m_nDragging = 0;
  int m_nGrabOffsetX = 0;
  int m_nGrabOffsetY = 0;
  HWND m_hLockWnd = nullptr;
  int m_nValue = 0;

 private:
  void PostCommand(int command);
  // The thumb coordinate of the value on one axis of the track.
  int ThumbOnAxis(int start, int end) const;
  // The value of position p on one axis of the track, with the thumb coordinate it leaves.
  void ValueOnAxis(int p, int start, int end, int& thumb);
};
