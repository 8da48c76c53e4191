// CFenGuiCtrl, the base of every clickable control of a screen: its rectangle, flag word,
// flashing and the one way it answers the screen, a message posted to its window.
#pragma once

#include "base/platform/WinTypes.h"

// The GUI sound manager a control may be handed; nothing in the game supplies one, so its
// type stays opaque.
class CFenSoundMgr;

// Bits of the control flag word.
constexpr DWORD kFenGuiFocus = 0x0001;         // took the last press
constexpr DWORD kFenGuiOwned = 0x0002;         // deleted by its manager at removal and Term
constexpr DWORD kFenGuiDirty = 0x0004;         // drawn by the next Draw
constexpr DWORD kFenGuiDisabled = 0x0008;      // clicks swallowed, drawn disabled
constexpr DWORD kFenGuiStayOn = 0x0010;        // a toggle a click cannot switch off
constexpr DWORD kFenGuiFlashPhase = 0x0040;    // shown hilited by its flashing right now
constexpr DWORD kFenGuiHiliteOnHover = 0x0080;
constexpr DWORD kFenGuiHilited = 0x0100;
constexpr DWORD kFenGuiStayHovered = 0x0200;   // keeps its hilite after a click
constexpr DWORD kFenGuiIgnoreMouse = 0x0400;   // moves and clicks on it are swallowed
constexpr DWORD kFenGuiRemove = 0x0800;        // removed at the end of the next manager Update
constexpr DWORD kFenGuiFadeIn = 0x1000;        // engine-drawn sprite buttons
constexpr DWORD kFenGuiFadeOut = 0x2000;
// What almost every button of the game is made with.
constexpr DWORD kFenGuiButtonFlags = kFenGuiHiliteOnHover | kFenGuiStayHovered;

// Sound kinds of PlayGuiSound.
constexpr int kFenGuiSoundClick = 0;
constexpr int kFenGuiSoundHover = 1;

class CFenGuiCtrl {
 public:
  CFenGuiCtrl() { CFenGuiCtrl::Clear(); }
  virtual ~CFenGuiCtrl() { CFenGuiCtrl::Term(); }
  CFenGuiCtrl(const CFenGuiCtrl&) = delete;
  CFenGuiCtrl& operator=(const CFenGuiCtrl&) = delete;

  // The rectangle is inclusive: a point on its right or bottom edge is inside.
  virtual bool Init(int id, tagRECT rect, int sound, int flags);
  virtual void Term() { Clear(); }
  // Leaves the id invalid (-1); right, top and bottom keep their values.
  virtual void Clear();
  // Mouse handlers get the window layer's key and button flags and the position relative to
  // the control's top left corner; true when handled.
  virtual bool OnMouseMove(WORD flags, int x, int y);
  virtual bool OnLButtonDown(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnRButtonDown(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnLButtonUp(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnRButtonUp(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnLButtonDblClick(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnRButtonDblClick(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  // gained: true when the control takes the focus, false when it loses it.
  virtual void ChangeFocus(bool gained);
  // Once per frame; the base runs the flashing.
  virtual bool Update();
  // The plain controls draw nothing; the engine-drawn ones paint their look here.
  virtual bool Draw() { return true; }
  // kind: kFenGuiSoundClick or kFenGuiSoundHover. The base plays nothing.
  virtual bool PlayGuiSound(int kind);

  void SetFlag(DWORD bits) { m_dwFlags |= bits; }
  void ClearFlag(DWORD bits) { m_dwFlags &= ~bits; }
  void ToggleFlag(DWORD bits) { m_dwFlags ^= bits; }
  // True when any of the bits is set.
  bool IsFlagSet(DWORD bits) const { return (m_dwFlags & bits) != 0; }
  DWORD GetFlags() const { return m_dwFlags; }

  void SetDirty() { SetFlag(kFenGuiDirty); }
  bool IsDirty() const { return IsFlagSet(kFenGuiDirty); }
  void ClearDirty() { ClearFlag(kFenGuiDirty); }
  void SetDisabled() { SetFlag(kFenGuiDisabled | kFenGuiDirty); }
  void ClearDisabled() {
    ClearFlag(kFenGuiDisabled);
    SetDirty();
  }
  bool IsDisabled() const { return IsFlagSet(kFenGuiDisabled); }
  void SetHilited() { SetFlag(kFenGuiHilited | kFenGuiDirty); }
  void ClearHilited() {
    ClearFlag(kFenGuiHilited);
    SetDirty();
  }
  bool IsHilited() const { return IsFlagSet(kFenGuiHilited); }

  int GetID() const { return m_nID; }
  bool IsValid() const { return m_nID != -1; }
  tagRECT GetRect() const { return m_Rect; }
  int GetRectLeft() const { return m_Rect.left; }
  int GetRectTop() const { return m_Rect.top; }
  int GetCenterX() const { return m_nCenterX; }
  int GetCenterY() const { return m_nCenterY; }
  bool IsPointInRect(int x, int y) const {
    return m_Rect.left <= x && x <= m_Rect.right && m_Rect.top <= y && y <= m_Rect.bottom;
  }
  // With updateCenter the centre moves to the middle of the new rectangle.
  void SetRect(tagRECT rect, bool updateCenter);
  // With moveRect the rectangle moves by the same offset as the centre.
  void SetCenter(int x, int y, bool moveRect);
  void ExtendRectToRight(int amount);

  HWND GetWnd() const { return m_hWnd; }
  void SetWnd(HWND window) { m_hWnd = window; }
  CFenSoundMgr* GetSoundMgr() const { return m_pSoundMgr; }
  void SetSoundMgr(CFenSoundMgr* soundMgr) { m_pSoundMgr = soundMgr; }
  int GetSound() const { return m_nSound; }

  // Hand the message to the porting layer for the control's window. True when it was queued
  // (PostMessage) or a handler took it (SendMessage); false without a window.
  bool PostMessage(DWORD message, DWORD wParam, LONG lParam);
  bool SendMessage(DWORD message, DWORD wParam, LONG lParam);

  // Flashes between the normal and the hilited look every period for the duration.
  void SetFlashing(DWORD duration, DWORD period);
  bool IsFlashing() const { return m_dwFlashTimeLeft != 0; }
  bool IsFlashingHilite() const { return IsFlashing() && IsFlagSet(kFenGuiFlashPhase); }
  void ClearFlashing();
  void UpdateFlashing();

 protected:
  int m_nID = -1;
  DWORD m_dwFlags = 0;
  tagRECT m_Rect = {0, 0, 0, 0};
  int m_nCenterX = -1;
  int m_nCenterY = -1;
  HWND m_hWnd = nullptr;
  CFenSoundMgr* m_pSoundMgr = nullptr;
  int m_nSound = 0;
  DWORD m_dwFlashTimeLeft = 0;
  DWORD m_dwFlashPeriod = 0;
  DWORD m_dwFlashNextToggle = 0;
  DWORD m_dwLastTick = 0;
};
