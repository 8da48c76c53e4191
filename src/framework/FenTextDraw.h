// CFenDrawTextFenFontDirSurf: a device-context-like text state (font, size, rectangle, colours,
// format bits, shadow) for one surface, drawing UTF-8 texts through the text registry. Screens
// make one on the stack for each text.
#pragma once

#include "base/platform/WinTypes.h"

class CDirectSurf;
class CFenText;

// Windows text-format bits the object reads.
enum : unsigned {
  FENDT_LEFT = 0x00,
  FENDT_CENTER = 0x01,
  FENDT_RIGHT = 0x02,
  FENDT_VCENTER = 0x04,
  FENDT_BOTTOM = 0x08,
  FENDT_WORDBREAK = 0x10,
  FENDT_SINGLELINE = 0x20,
};

class CFenDrawTextFenFontDirSurf {
 public:
  static constexpr int kFontNameSize = 256;

  CFenDrawTextFenFontDirSurf() = default;
  ~CFenDrawTextFenFontDirSurf();
  CFenDrawTextFenFontDirSurf(const CFenDrawTextFenFontDirSurf&) = delete;
  CFenDrawTextFenFontDirSurf& operator=(const CFenDrawTextFenFontDirSurf&) = delete;

  // False when either is null; otherwise every setting takes its default.
  bool Init(CDirectSurf* surf, CFenText* text);
  void Term() { m_bInitialized = false; }

  void SetFont(const char* name);
  void SetFontSize(int pixels) { m_nFontSize = pixels; }
  void SetRect(int left, int top, int right, int bottom);
  void SetTextColor(int r, int g, int b);
  void SetTextBkColor(int r, int g, int b);
  void SetTextBkMode(int mode) { m_nBkMode = mode; }
  void SetTextFormat(unsigned bits) { m_nFormat = bits; }
  void SetShadowOffset(int dx, int dy);
  void SetTextOpacity(BYTE opacity) { m_nTextOpacity = opacity; }
  void SetShadowOpacity(BYTE opacity) { m_nShadowOpacity = opacity; }
  void SetShadowColor(int r, int g, int b);
  void SetCenterVertically(bool on) { m_bCenterVertically = on; }
  void SetWrapOnChars(bool on) { m_bWrapOnChars = on; }
  void SetTruePositioning(bool on) { m_bTruePositioning = on; }
  void SetClipToRect(bool on) { m_bClipToRect = on; }
  // The surface's width and height stay those of Init.
  void SetSurf(CDirectSurf* surf) { m_pSurf = surf; }

  // False only when not initialised; the text layer's own answer is not passed on.
  bool Draw(const char* utf8);
  // Draws with the rectangle moved by (dx, dy) and the given colour (red in the low byte);
  // the text layer's answer.
  bool DoDrawText(const char* utf8, int dx, int dy, DWORD colour);

  // The layout flags the settings give, for callers that measure with the same settings.
  unsigned LayoutFlags() const;
  // Red in the low byte, as every drawing path of the font layer reads it.
  static DWORD PackColor(int r, int g, int b) {
    return DWORD(r & 0xFF) | DWORD(g & 0xFF) << 8 | DWORD(b & 0xFF) << 16;
  }
  const char* GetFont() const { return m_szFont; }

 private:
  bool m_bInitialized = false;
  CDirectSurf* m_pSurf = nullptr;
  int m_nWidth = 0, m_nHeight = 0;
  CFenText* m_pText = nullptr;
  char m_szFont[kFontNameSize] = {};
  int m_nFontSize = 10;
  int m_nBkMode = 1;
  int m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;
  int m_nTextR = 255, m_nTextG = 255, m_nTextB = 255;
  int m_nBkR = 0, m_nBkG = 0, m_nBkB = 0;
  int m_nShadowDx = 0, m_nShadowDy = 0;
  bool m_bWrapOnChars = false;
  BYTE m_nTextOpacity = 255;
  BYTE m_nShadowOpacity = 63;
  int m_nShadowR = 0, m_nShadowG = 0, m_nShadowB = 0;
  unsigned m_nFormat = FENDT_CENTER | FENDT_WORDBREAK;
  bool m_bCenterVertically = true;
  bool m_bTruePositioning = true;
  bool m_bClipToRect = false;
};
