// CFenText: the registry of the game's named fonts (from the [font] sections of the info
// store) and the text layout that wraps, aligns, shadows and clips a UTF-8 text in a
// rectangle and draws it line by line through CFenFont.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/fen/FenList.h"
#include "base/platform/WinTypes.h"
#include "framework/FenFont.h"

class CFenInfo;
class CFenRez;
class CFenLog;

// Layout flags of CFenText::Draw.
enum : unsigned {
  FENTEXT_TOP = 0x0001,
  FENTEXT_BOTTOM = 0x0002,
  FENTEXT_LEFT = 0x0004,
  FENTEXT_RIGHT = 0x0008,
  FENTEXT_NO_WRAP = 0x0010,
  FENTEXT_WRAP_ON_CHARS = 0x0020,
  FENTEXT_RETURN_RECT = 0x0040,
  FENTEXT_HINTED = 0x0080,
  FENTEXT_SNAP_BOTTOM = 0x0100,
  FENTEXT_SNAP_TOP = 0x0200,
  FENTEXT_LINE_BOXES = 0x0400,
  FENTEXT_CLIP = 0x0800,
  FENTEXT_FACE_BOX = 0x1000,
  FENTEXT_MONOCHROME = 0x2000,
};

// One registered font: the face, its name and the archive bytes the face reads in place.
class CFenTextFont : public CFenBaseListElem {
 public:
  CFenTextFont(char* name, CFenFont* font, bool ownName, BYTE* fontData, bool wrapOnChars);
  ~CFenTextFont();
  CFenTextFont(const CFenTextFont&) = delete;
  CFenTextFont& operator=(const CFenTextFont&) = delete;

  CFenTextFont* Next() const { return static_cast<CFenTextFont*>(CFenBaseListElem::Next()); }
  const char* GetName() const { return m_pszName; }
  CFenFont* GetFont() const { return m_pFont; }
  bool GetWrapOnChars() const { return m_bWrapOnChars; }

 private:
  CFenFont* m_pFont;
  char* m_pszName;
  bool m_bOwnName;
  BYTE* m_pFontData;
  bool m_bWrapOnChars;
};

class CFenText : public CFenBaseList {
 public:
  CFenText() = default;
  CFenText(CFenInfo* info, CFenRez* rez, const char* systemFontPath, bool loadFonts);
  ~CFenText();
  CFenText(const CFenText&) = delete;
  CFenText& operator=(const CFenText&) = delete;

  bool Init(CFenInfo* info, CFenRez* rez, const char* systemFontPath, bool loadFonts);
  void Term();
  bool IsInitialized() const { return m_bInitialized; }

  bool LoadFontsFromInfoFile(bool loadDefaultFonts);
  CFenTextFont* LoadFont(const char* file, const char* name, bool system, int index, bool fromFile,
                         bool wrapOnChars, int gamma);

  CFenTextFont* GetFirstFont() const { return static_cast<CFenTextFont*>(GetFirst()); }
  CFenTextFont* GetFont(const char* name) const;
  CFenTextFont* GetDefaultFont() const { return m_pDefaultFont; }
  bool SetCustomCharHandler(CFenFontCustomCharHandler* handler, const char* fontName);
  CFenFontCustomCharHandler* GetCustomCharHandler(const char* fontName) const;

  // Lays out text in (left, top, right, bottom) and draws it onto the one target given (none:
  // measure only). With FENTEXT_RETURN_RECT the four references receive the drawn box.
  bool Draw(CxImage* image, DDrawPort* port, CDirectSurf* surf, const char* text, int& left, int& top, int& right,
            int& bottom, const char* fontName, int charWidth, int charHeight, DWORD colour, BYTE opacity,
            int shadowDx, int shadowDy, DWORD shadowColour, BYTE shadowOpacity, int lineSpacing, unsigned flags,
            int charSpacing);
  bool Draw(CDirectSurf* surf, const char* text, int& left, int& top, int& right, int& bottom, const char* fontName,
            int charWidth, int charHeight, DWORD colour, BYTE opacity, int shadowDx, int shadowDy,
            DWORD shadowColour, BYTE shadowOpacity, int lineSpacing, unsigned flags, int charSpacing) {
    return Draw(nullptr, nullptr, surf, text, left, top, right, bottom, fontName, charWidth, charHeight, colour,
                opacity, shadowDx, shadowDy, shadowColour, shadowOpacity, lineSpacing, flags, charSpacing);
  }
  bool Draw(CxImage* image, const char* text, int& left, int& top, int& right, int& bottom, const char* fontName,
            int charWidth, int charHeight, DWORD colour, BYTE opacity, int shadowDx, int shadowDy,
            DWORD shadowColour, BYTE shadowOpacity, int lineSpacing, unsigned flags, int charSpacing) {
    return Draw(image, nullptr, nullptr, text, left, top, right, bottom, fontName, charWidth, charHeight, colour,
                opacity, shadowDx, shadowDy, shadowColour, shadowOpacity, lineSpacing, flags, charSpacing);
  }
  bool Draw(DDrawPort* port, const char* text, int& left, int& top, int& right, int& bottom, const char* fontName,
            int charWidth, int charHeight, DWORD colour, BYTE opacity, int shadowDx, int shadowDy,
            DWORD shadowColour, BYTE shadowOpacity, int lineSpacing, unsigned flags, int charSpacing) {
    return Draw(nullptr, port, nullptr, text, left, top, right, bottom, fontName, charWidth, charHeight, colour,
                opacity, shadowDx, shadowDy, shadowColour, shadowOpacity, lineSpacing, flags, charSpacing);
  }

  // The same with the val of the [text] section whose id matches textId.
  bool DrawByID(CDirectSurf* surf, const char* textId, int& left, int& top, int& right, int& bottom,
                const char* fontName, int charWidth, int charHeight, DWORD colour, BYTE opacity, int shadowDx,
                int shadowDy, DWORD shadowColour, BYTE shadowOpacity, int lineSpacing, unsigned flags,
                int charSpacing);
  bool DrawByID(CxImage* image, const char* textId, int& left, int& top, int& right, int& bottom,
                const char* fontName, int charWidth, int charHeight, DWORD colour, BYTE opacity, int shadowDx,
                int shadowDy, DWORD shadowColour, BYTE shadowOpacity, int lineSpacing, unsigned flags,
                int charSpacing);
  bool DrawByID(DDrawPort* port, const char* textId, int& left, int& top, int& right, int& bottom,
                const char* fontName, int charWidth, int charHeight, DWORD colour, BYTE opacity, int shadowDx,
                int shadowDy, DWORD shadowColour, BYTE shadowOpacity, int lineSpacing, unsigned flags,
                int charSpacing);

  int GetLastNumLinesDrawn() const { return m_nLastNumLinesDrawn; }
  bool DidLastDrawExceedMaxX() const { return m_bLastDrawExceededMaxX; }
  CFenInfo* GetFenInfo() const { return m_pInfo; }
  void SetLog(CFenLog* log) { m_pLog = log; }

 private:
  // One laid-out line: where its zero-terminated code points start in the store, how many there
  // are, and the box measured for them.
  struct LineSpan {
    size_t start = 0;
    int length = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  struct LayoutBuffers {
    std::vector<uint32_t> codes;  // the text as code points
    std::vector<uint32_t> store;  // the lines' code points
    std::vector<LineSpan> lines;
    std::vector<uint32_t> work;   // a line cut short while it is wrapped
  };
  const char* FindTextByID(const char* textId) const;

  CFenInfo* m_pInfo = nullptr;
  CFenRez* m_pRez = nullptr;
  CFenTextFont* m_pDefaultFont = nullptr;
  char* m_sSystemFontPath = nullptr;
  bool m_bInitialized = false;
  int m_nLastNumLinesDrawn = 0;
  bool m_bLastDrawExceededMaxX = false;
  CFenLog* m_pLog = nullptr;
  LayoutBuffers m_Layout;
  bool m_bLayingOut = false;
};
