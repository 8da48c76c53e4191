// CMessageBoxDrawFenFontVex32: the drawer of message boxes and the screens built like them. It
// blits surfaces and image frames onto the engine's back page or a chosen surface, draws box
// texts through CFenDrawTextFenFontDirSurf, darkens surfaces and shows what was drawn; three
// class-wide scratch surfaces serve faded boxes.
#pragma once

#include "base/platform/WinTypes.h"

class CDirectSurf;
class CDirectDrawMgr;
class CFenText;
class CImageSet;
class CVex;

// What the box drawer needs of the engine root and its page, display and image managers.
// The engine answers it; tests answer it with plain surfaces.
class CFenTextBoxEngine {
 public:
  virtual ~CFenTextBoxEngine() = default;
  // A valid engine with a page manager.
  virtual bool IsReady() = 0;
  virtual CDirectSurf* GetBackPageSurf() = 0;
  virtual CDirectSurf* GetWorkPageSurf() = 0;
  virtual CDirectSurf* GetViewPageSurf() = 0;
  virtual CDirectDrawMgr* GetDisplayMgr() = 0;
  virtual bool IsFullScreen() = 0;
  // The page manager's copy of the back page over the work page, and the view page's present.
  virtual void CopyBackPageToWorkPage() = 0;
  virtual void UpdateViewPage() = 0;
  // The image manager's source colour key, in the surfaces' pixel format.
  virtual DWORD GetSourceColorKey() = 0;
  virtual CImageSet* FindImageSet(const char* name) = 0;
  // The surface of one frame of a set; null for a missing frame or one without a surface.
  virtual CDirectSurf* GetFrameSurf(CImageSet* set, int frame) = 0;
  // The surfaces' blended copies: constant transparency (0 opaque .. 255 invisible) skipping
  // colour-key pixels, and the copy of pixels with their alpha bytes.
  virtual void BltAlpha(CDirectSurf* dst, RECT* dstRect, CDirectSurf* src, RECT* srcRect, BYTE transparency) = 0;
  virtual bool BltCopyAlphaMask(CDirectSurf* dst, RECT* dstRect, CDirectSurf* src, RECT* srcRect) = 0;
};

// The box drawer's view of a running engine: its pages, display manager and image sets.
class CFenTextBoxVexEngine : public CFenTextBoxEngine {
 public:
  explicit CFenTextBoxVexEngine(CVex* vex = nullptr) : m_pVex(vex) {}
  void SetVex(CVex* vex) { m_pVex = vex; }
  CVex* GetVex() const { return m_pVex; }

  bool IsReady() override;
  CDirectSurf* GetBackPageSurf() override;
  CDirectSurf* GetWorkPageSurf() override;
  CDirectSurf* GetViewPageSurf() override;
  CDirectDrawMgr* GetDisplayMgr() override;
  bool IsFullScreen() override;
  void CopyBackPageToWorkPage() override;
  void UpdateViewPage() override;
  DWORD GetSourceColorKey() override;
  CImageSet* FindImageSet(const char* name) override;
  CDirectSurf* GetFrameSurf(CImageSet* set, int frame) override;
  void BltAlpha(CDirectSurf* dst, RECT* dstRect, CDirectSurf* src, RECT* srcRect, BYTE transparency) override;
  bool BltCopyAlphaMask(CDirectSurf* dst, RECT* dstRect, CDirectSurf* src, RECT* srcRect) override;

 private:
  CVex* m_pVex;
};

class CMessageBoxDrawFenFontVex32 {
 public:
  // The font a box text uses when the caller names none.
  static constexpr const char* kDefaultFont = "Comic Sans MS";

  CMessageBoxDrawFenFontVex32() = default;
  ~CMessageBoxDrawFenFontVex32() = default;
  CMessageBoxDrawFenFontVex32(const CMessageBoxDrawFenFontVex32&) = delete;
  CMessageBoxDrawFenFontVex32& operator=(const CMessageBoxDrawFenFontVex32&) = delete;

  // Over the engine's pages; false for a null engine or one without valid pages.
  bool Init(CVex* engine, bool blitWithTransparency, bool fades, bool copyBackPage);
  // Over any other provider of pages (tests, tools).
  bool Init(CFenTextBoxEngine* engine, bool blitWithTransparency, bool fades, bool copyBackPage);
  void Term() {}
  bool IsInitialized() const { return m_bInitialized; }

  bool Draw(int x, int y, CDirectSurf* source, bool copyAlphaMask);
  bool Draw(int x, int y, CImageSet* set, int frame);
  bool Draw(int x, int y, const char* imageSetName, int frame);
  // Centre of the frame or surface at (x, y).
  bool DrawByCenter(int x, int y, CImageSet* set, int frame);
  bool DrawByCenter(int x, int y, CDirectSurf* source);

  bool DrawText(CDirectSurf* surf, const char* utf8, int left, int top, int right, int bottom, int fontSize,
                int shadowDx, int shadowDy, const char* fontName, CFenText* text, BYTE opacity, BYTE shadowOpacity);
  bool DrawColorText(CDirectSurf* surf, const char* utf8, int left, int top, int right, int bottom, int fontSize,
                     int shadowDx, int shadowDy, const char* fontName, CFenText* text, BYTE opacity,
                     BYTE shadowOpacity, int r, int g, int b);
  bool DrawColorShadowText(CDirectSurf* surf, const char* utf8, int left, int top, int right, int bottom,
                           int fontSize, int shadowDx, int shadowDy, const char* fontName, CFenText* text,
                           BYTE opacity, BYTE shadowOpacity, int r, int g, int b, int shadowR, int shadowG,
                           int shadowB);

  // Darkens the whole surface or the rectangle to level 0 (black) .. 100 (unchanged). False
  // when not initialised, for a null argument, or when the surface refuses (a level above
  // 100, a rectangle outside it, an 8-bit surface).
  bool Darken(CDirectSurf* surf, int level);
  bool DarkenRect(CDirectSurf* surf, RECT* rect, int level);

  void SetBlitWithTransparency(bool on) { m_bBlitWithTransparency = on; }
  void SetAlpha(bool use, BYTE alpha) {
    m_bUseAlpha = use;
    m_nAlpha = alpha;
  }
  void SetSrcRect(const RECT* rect);
  void SetDestRect(const RECT* rect);
  void SetDestSurf(CDirectSurf* surf) { m_pDestSurf = surf; }
  bool SetFlipping(bool flip, int left, int top, int right, int bottom);
  void SetNeedToUpdateDisplay(bool need);
  void SetNeedToUpdateDisplay(bool need, const RECT& rect);
  bool GetNeedToUpdateDisplay() const { return m_bNeedsUpdate; }
  bool UpdateDisplay(bool force);
  bool OnRePaint(bool flag, CVex* engine);
  bool OnRePaint(bool flag, CFenTextBoxEngine* engine);

  static void InitStatics(CVex* engine);
  static void InitStatics(CFenTextBoxEngine* engine);
  static void TermStatics(CVex* engine);
  static void TermStatics(CFenTextBoxEngine* engine);
  static void RestoreStatics();
  static void OnScreenChangeStatics(CVex* engine);
  static void OnScreenChangeStatics(CFenTextBoxEngine* engine);
  static CDirectSurf* GetScratchSurf() { return m_pScratchSurf; }
  static CDirectSurf* GetScratchSurfOld() { return m_pScratchSurfOld; }
  static CDirectSurf* GetBackPageCopySurf() { return m_pBackPageCopy; }

 private:
  bool TextBox(CDirectSurf* surf, const char* utf8, int left, int top, int right, int bottom, int fontSize,
               int shadowDx, int shadowDy, const char* fontName, CFenText* text, BYTE opacity, BYTE shadowOpacity,
               const int* colour, const int* shadowColour);

  bool m_bInitialized = false;
  bool m_bNeedsUpdate = false;
  bool m_bBlitWithTransparency = false;
  bool m_bFades = false;
  bool m_bCopyBackPage = false;
  bool m_bUseAlpha = false;
  RECT m_rcSrc{}, m_rcDest{};
  RECT* m_pSrcRect = nullptr;
  RECT* m_pDestRect = nullptr;
  CDirectSurf* m_pDestSurf = nullptr;
  BYTE m_nAlpha = 0;
  CFenTextBoxEngine* m_pEngine = nullptr;
  // What m_pEngine points at when the drawer was made ready over an engine.
  CFenTextBoxVexEngine m_VexEngine;
  bool m_bFlipping = true;
  bool m_bUpdateRectSet = false;
  RECT m_rcUpdate{};
  RECT m_rcDirty{};
  bool m_bDirtyRectSet = false;

  static CDirectSurf* m_pScratchSurf;
  static CDirectSurf* m_pScratchSurfOld;
  static CDirectSurf* m_pBackPageCopy;
};
