// Window bounds for the screen-mode switches, read from the display device.
#include "vex/FullDraw.h"

#include "vex/VexDevices.h"

// Keeps the window handle, its size and the desktop's size for switching presentation. Init clears
// the old state, asks the display device, and turns valid last; the mode setters only change a
// flag and refuse until then.
void CFullDraw::Clear() {
  m_bValid = FALSE;
  m_hWnd = nullptr;
  m_bFullScreen = FALSE;
  m_nScreenWidth = m_nScreenHeight = m_nWidth = m_nHeight = 0;
  m_rcContent = {};
}

BOOL CFullDraw::Init(HWND window, int width, int height) {
  Clear();
  if (!window) return 0;
  m_hWnd = window;
  m_nWidth = width;
  m_nHeight = height;
  LONG sw = 0, sh = 0;
  DDraw_Backend().GetDesktopSize(sw, sh);
  m_nScreenWidth = sw;
  m_nScreenHeight = sh;
  UpdateWindowPosition();
  m_bValid = TRUE;
  return 1;
}

void CFullDraw::UpdateWindowPosition() {
  int w = m_nWidth, h = m_nHeight;
  if (!DDraw_Backend().GetWindowSize(w, h)) {
    // A failed query may have changed w and h, so Init's sizes are put back.
    w = m_nWidth;
    h = m_nHeight;
  }
  m_rcContent = {0, 0, w, h};
}

BOOL CFullDraw::SetFullScreen() {
  if (!m_bValid) return 0;
  m_bFullScreen = TRUE;
  return 1;
}

BOOL CFullDraw::SetWindowed() {
  if (!m_bValid) return 0;
  m_bFullScreen = FALSE;
  return 1;
}
