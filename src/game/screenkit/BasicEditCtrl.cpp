// The text-entry field's model: text, limits, focus and cursor phase on the tick clock.
#include "game/screenkit/BasicEditCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/fen/FenStrnCopy.h"
#include "framework/FenGameClock.h"

// Keeps the text of an entry field together with its blink state. Init starts from Term, which
// empties the text and drops the focus, so SetText and SetFocus belong after it. Edits, focus
// changes and cursor flips set m_bDirty, which the owner clears through SetDirty. UpdateCursor
// runs the blink from the clock, and GetTextWithCursor shows its current phase.
bool CBasicEditCtrl::Init(int id, int x, int y, int maximumLength, DWORD blinkInterval) {
  Term();
  m_nID = id;
  m_nX = x;
  m_nY = y;
  m_nMaxLength = std::clamp(maximumLength, 0, kMaxText);
  m_dwBlinkInterval = blinkInterval;
  m_bDirty = true;
  return true;
}

void CBasicEditCtrl::Term() {
  m_nID = 0;
  m_nMaxLength = 0;
  m_dwBlinkInterval = 0;
  m_szText[0] = '\0';
  m_szDisplay[0] = '\0';
  m_dwNextBlink = 0;
  m_bCursorVisible = false;
  m_bFocus = false;
  m_bDirty = false;
  m_nX = 0;
  m_nY = 0;
}

int CBasicEditCtrl::GetLength() const { return int(std::strlen(m_szText)); }

bool CBasicEditCtrl::AddChar(char c) {
  const int length = GetLength();
  // m_nMaxLength is at most 511, so the character and its terminator fit the 514-byte buffer.
  if (length >= m_nMaxLength || c == '\0') return false;
  m_szText[length] = c;
  m_szText[length + 1] = '\0';
  ForceCursorOn();
  return true;
}

bool CBasicEditCtrl::DeleteLastChar() {
  const int length = GetLength();
  if (length == 0) return false;
  m_szText[length - 1] = '\0';
  ForceCursorOn();
  return true;
}

void CBasicEditCtrl::SetText(const char* text) {
  // The bound here is kMaxText, not m_nMaxLength; AddChar refuses input while the text is at or
  // over that maximum.
  fen_strncpy(m_szText, text ? text : "", kMaxText + 1);
  m_bDirty = true;
}

void CBasicEditCtrl::AppendText(const char* text) {
  fen_strncat(m_szText, text ? text : "", kMaxText + 1);
  m_bDirty = true;
}

const char* CBasicEditCtrl::GetTextWithCursor() {
  if (!m_bFocus || !m_bCursorVisible) return m_szText;
  // The text holds at most 511 characters, so the cursor always fits.
  const size_t length = std::strlen(m_szText);
  std::memcpy(m_szDisplay, m_szText, length);
  m_szDisplay[length] = '_';
  m_szDisplay[length + 1] = '\0';
  return m_szDisplay;
}

void CBasicEditCtrl::ForceCursorOn() {
  m_bCursorVisible = true;
  // Restarting the interval keeps the cursor lit for a full blink after each edit.
  m_dwNextBlink = FenGameClock().Now() + m_dwBlinkInterval;
  m_bDirty = true;
}

void CBasicEditCtrl::ToggleCursor() {
  m_bCursorVisible = !m_bCursorVisible;
  m_bDirty = true;
}

void CBasicEditCtrl::UpdateCursor() {
  const DWORD now = FenGameClock().Now();
  // Compared as a difference, so the 32-bit tick counter's wrap does not stop the blinking.
  if (LONG(now - m_dwNextBlink) < 0) return;
  ToggleCursor();
  // Counted from now, not from the missed deadline, so a long frame causes one flip and not a
  // burst.
  m_dwNextBlink = now + m_dwBlinkInterval;
}
