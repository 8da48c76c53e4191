// The base of everything the engine draws at a position: position, drawing offsets, draw
// flags with blink, alpha and clip settings, and where it was last drawn.
#pragma once

#include "base/platform/Rect.h"
#include "vex/VexObj.h"

class CWorldMgr;
class CColorLookup;
class CDirectSurfReColor;

constexpr int VEX_NOPOS = int(0x80000000);

// Draw flags.
constexpr DWORD DRAWF_HIDDEN = 0x1;
constexpr DWORD DRAWF_MIRROR = 0x2;
constexpr DWORD DRAWF_FLIP = 0x4;
constexpr DWORD DRAWF_BLINK = 0x8;
constexpr DWORD DRAWF_ALPHA = 0x10;
constexpr DWORD DRAWF_CUSTOMBLIT = 0x20;
constexpr DWORD DRAWF_RECOLOR = 0x40;
constexpr DWORD DRAWF_ADDITIVE = 0x100;
constexpr DWORD DRAWF_BLINKLIT = 0x10000000;
constexpr DWORD DRAWF_SHORTDARK = 0x20000000;

// The area a visual covered when it was last drawn.
class CLocation {
 public:
  CLocation() { Term(); }
  void Init() {}
  void Term() {
    m_rect.left = VEX_NOPOS;
    m_nState = -1;
  }
  BOOL IsValid() const { return m_nState != -1; }

  CPoint m_point;
  CRect m_rect;
  CSize m_size;
  int m_nState = -1;
};

class CVisual : public CVexObj {
 public:
  CVisual();
  CVisual(CVex* vex, DWORD id, DWORD flags);
  ~CVisual() override;

  using CVexObj::Init;
  void Term() override;
  virtual BOOL Init(int x, int y);
  BOOL Init(CVex* vex, DWORD id, int x, int y, DWORD drawFlags, DWORD flags);

  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  void SetX(int x) { m_nX = x; }
  void SetY(int y) { m_nY = y; }
  CVisual* AddX(int d) { m_nX += d; return this; }
  CVisual* AddY(int d) { m_nY += d; return this; }
  CVisual* SubX(int d) { m_nX -= d; return this; }
  CVisual* SubY(int d) { m_nY -= d; return this; }
  CVisual* AddPos(int dx, int dy) { m_nX += dx; m_nY += dy; return this; }

  void SetAdj(int x, int y) { m_nAdjX = x; m_nAdjY = y; }
  CVisual* ClearAdj() { m_nAdjX = m_nAdjY = 0; return this; }
  int GetAdjX() const { return m_nAdjX; }
  int GetAdjY() const { return m_nAdjY; }

  CVisual* SetDrawFlag(DWORD bits) { m_dwDrawFlags |= bits; return this; }
  CVisual* ClearDrawFlag(DWORD bits) { m_dwDrawFlags &= ~bits; return this; }
  DWORD ToggleDrawFlag(DWORD bits) { return m_dwDrawFlags ^= bits; }
  DWORD IsDrawFlagSet(DWORD bits) const { return m_dwDrawFlags & bits; }
  DWORD GetDrawFlags() const { return m_dwDrawFlags; }
  void SetDrawFlags(DWORD flags) { m_dwDrawFlags = flags; }

  BYTE GetAlphaValue() const { return m_byAlpha; }
  void SetAlphaValue(BYTE alpha) { m_byAlpha = alpha; }

  // A left edge of VEX_NOPOS switches clipping off (the page bounds apply).
  void SetClipRect(int left, int top, int right, int bottom) { m_rcClip = {left, top, right, bottom}; }
  void SetClipRect(const RECT& rect) { m_rcClip = rect; }
  const RECT& GetClipRect() const { return m_rcClip; }
  bool HasClipRect() const { return m_rcClip.left != VEX_NOPOS; }

  DWORD GetBlinkTimer() const { return m_dwBlinkTimer; }
  void SetBlinkTimer(DWORD ms) { m_dwBlinkTimer = ms; }
  DWORD GetBlinkPeriod() const { return m_dwBlinkPeriod; }
  void SetBlinkPeriod(DWORD ms) { m_dwBlinkPeriod = ms; }
  // One blink step for a drawing; false while the dark phase lasts.
  bool StepBlink(DWORD delta);
  // Asks the processor to fetch what drawing reads of the object (its kind, flags, place and
  // clip); changes nothing.
  void PrefetchDrawn() const {
    __builtin_prefetch(this);
    __builtin_prefetch(&m_location);
    __builtin_prefetch(&m_dwDrawFlags);
    __builtin_prefetch(&m_nX);
  }

  CColorLookup* GetRleClut() const { return m_pRleClut; }
  int GetRleBlitType() const { return m_nRleBlitType; }
  int GetRleSfxValue() const { return m_nRleSfxValue; }
  int ExistRleInfo() const { return m_nRleInfo; }
  BYTE* GetCustomBlitFx() { return m_customBlitFx; }
  DWORD GetCustomBlitFlags() const { return m_dwCustomBlitFlags; }
  CDirectSurfReColor* GetReColor() const { return m_pReColor; }

  BOOL IsVisible() const { return m_location.m_nState != -1; }
  CLocation& GetLocation() { return m_location; }
  void WorldToLocal(int* x, int* y);
  CWorldMgr* GetWorldMgr() const { return m_pWorldMgr; }

 protected:
  int m_nAdjX = 0;
  int m_nAdjY = 0;
  CLocation m_location;
  CWorldMgr* m_pWorldMgr = nullptr;
  DWORD m_dwDrawFlags = 0;
  DWORD m_dwBlinkTimer = 0;
  DWORD m_dwBlinkPeriod = 50;
  CColorLookup* m_pRleClut = nullptr;
  int m_nRleBlitType = 1;
  int m_nRleSfxValue = 0;
  int m_nRleInfo = 0;
  BYTE m_customBlitFx[100] = {100};
  DWORD m_dwCustomBlitFlags = 0;
  BYTE m_byAlpha = 128;
  CDirectSurfReColor* m_pReColor = nullptr;
  int m_nX = VEX_NOPOS;
  int m_nY = 0;
  RECT m_rcClip = {VEX_NOPOS, 0, 0, 0};
};
