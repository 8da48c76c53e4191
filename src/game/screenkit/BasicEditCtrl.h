// CBasicEditCtrl, the model of a one-line text box: its text within a maximum length, focus, a
// blinking cursor and a redraw mark; the screen that owns it filters the keys and draws it.
#pragma once

#include "base/platform/WinTypes.h"

class CBasicEditCtrl {
 public:
  static constexpr int kTextRoom = 514;
  static constexpr int kMaxText = 511;

  CBasicEditCtrl() { Term(); }
  ~CBasicEditCtrl() { Term(); }

  bool Init(int id, int x, int y, int maximumLength, DWORD blinkInterval);
  void Term();
  bool AddChar(char c);
  bool DeleteLastChar();
  void SetText(const char* text);
  void AppendText(const char* text);
  const char* GetText() const { return m_szText; }
  int GetLength() const;
  int GetID() const { return m_nID; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  // The text with "_" after it while focused and in the cursor's visible phase.
  const char* GetTextWithCursor();
  void SetFocus(bool focus) {
    m_bFocus = focus;
    m_bDirty = true;
  }
  bool IsFocus() const { return m_bFocus; }
  void SetDirty(bool dirty) { m_bDirty = dirty; }
  bool IsDirty() const { return m_bDirty; }
  bool IsCursorVisible() const { return m_bCursorVisible; }
  void ForceCursorOn();
  void ToggleCursor();
  // Called every frame: flips the cursor once the blink interval has passed.
  void UpdateCursor();

 private:
  int m_nID;
  int m_nMaxLength;
  DWORD m_dwBlinkInterval;
  char m_szText[kTextRoom];
  char m_szDisplay[kTextRoom];
  DWORD m_dwNextBlink;
  bool m_bCursorVisible;
  bool m_bFocus;
  bool m_bDirty;
  int m_nX;
  int m_nY;
};
