// What the engine needs to switch the game window between windowed and full-screen
// presentation: the window, its size and the main screen's size.
#pragma once

#include "base/platform/WinTypes.h"

class CFullDraw {
 public:
  CFullDraw() { Clear(); }
  ~CFullDraw() { Term(); }

  void Clear();
  BOOL Init(HWND window, int width, int height);
  void Term() {
    if (m_bValid) Clear();
  }
  void UpdateWindowPosition();
  BOOL SetFullScreen();
  BOOL SetWindowed();
  void Copy(const CFullDraw& other) { *this = other; }
  BOOL IsValid() const { return m_bValid; }
  HWND GetWindow() const { return m_hWnd; }
  const RECT& GetContentRect() const { return m_rcContent; }

 private:
  BOOL m_bValid = FALSE;
  HWND m_hWnd = nullptr;
  BOOL m_bFullScreen = FALSE;
  int m_nScreenWidth = 0;
  int m_nScreenHeight = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  RECT m_rcContent = {};
};
