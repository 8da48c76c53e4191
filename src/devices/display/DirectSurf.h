// The bitmap class every image, page and scratch buffer of the game is made of: one device
// surface with its description, and the locks, device blits, colour keys, flips and pixel
// uploads done on it (blending blits and image readers build on these).
#pragma once

#include "base/platform/Plex.h"
#include <cstdint>
#include <vector>

#include "devices/display/DDraw.h"

class CDirectDrawMgr;
class CDirectPal;
class CDirectSurfLowFuncs;
class CDirectSurfReColor;
class CxImage;
struct DirectSurfPngRule;

class CDirectSurf {
 public:
  CDirectSurf();
  virtual ~CDirectSurf();
  CDirectSurf(const CDirectSurf&) = delete;
  CDirectSurf& operator=(const CDirectSurf&) = delete;

  virtual BOOL Init(CDirectDrawMgr* mgr, int width, int height, int depth, unsigned long caps);
  virtual BOOL Init(CDirectDrawMgr* mgr, _DDSURFACEDESC* desc);
  virtual BOOL Init(DIRECTDRAWSURFACE3* surface);
  virtual void Term();
  virtual BOOL IsValid();
  virtual int GetType() { return 0; }
  virtual BOOL OnRestore();
  virtual BOOL Create(CDirectDrawMgr* mgr);
  virtual BOOL ReCreate(bool leaveAlternate);
  HRESULT Restore();

  // Locking.
  BYTE* LockBytes(LPRECT rect);
  WORD* LockBytes16(LPRECT rect) { return reinterpret_cast<WORD*>(LockBytes(rect)); }
  BYTE* SysMemCopy_LockBytes(LPRECT rect);
  WORD* SysMemCopy_LockBytes16(LPRECT rect) { return reinterpret_cast<WORD*>(SysMemCopy_LockBytes(rect)); }
  BYTE* Internal_LockBytes(DIRECTDRAWSURFACE3* surface, LPRECT rect);
  HRESULT Unlock() { return Internal_Unlock(m_pSurface); }
  HRESULT SysMemCopy_Unlock() { return m_pSysMemSurface ? Internal_Unlock(m_pSysMemSurface) : DD_OK; }
  HRESULT Internal_Unlock(DIRECTDRAWSURFACE3* surface);

  // Device blits; this surface is the destination. Writes go to the system-memory copy
  // first when there is one and mirroring is on.
  HRESULT Blt(LPRECT dstRect, CDirectSurf* src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx);
  HRESULT Blt(CDirectSurf* src);
  HRESULT BltFast(int x, int y, CDirectSurf* src, LPRECT srcRect, DWORD flags);
  HRESULT SysMemCopy_Blt(LPRECT dstRect, CDirectSurf* src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx);
  HRESULT SysMemCopy_Blt(CDirectSurf* src);
  HRESULT SysMemCopy_BltFast(int x, int y, CDirectSurf* src, LPRECT srcRect, DWORD flags);
  HRESULT Internal_Blt(LPRECT dstRect, CDirectSurf* src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx);
  HRESULT Internal_Blt(CDirectSurf* src);
  HRESULT Internal_BltFast(int x, int y, CDirectSurf* src, LPRECT srcRect, DWORD flags);
  HRESULT BltSysMemCopyToVid(LPRECT rect);
  BOOL Fill(DWORD colour);
  BOOL FillRect(LPRECT rect, DWORD colour);
  void Clear(BOOL white);
  void TileSurface(CDirectSurf* src, BOOL keyed);

  // Colour keys, in the surface's own pixel format; 0xFFFFFFFF is no key.
  HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key);
  HRESULT SetColorKey(DWORD flags, DWORD key) { return SetColorKey(flags, key, key); }
  HRESULT SetColorKey(DWORD flags, DWORD low, DWORD high);
  HRESULT SetSrcColorKey(DWORD key);
  HRESULT SetDestColorKey(DWORD key) { return SetColorKey(DDCKEY_DESTBLT, key); }

  // Flipping and attached surfaces.
  HRESULT Flip(CDirectSurf* target);
  HRESULT WaitForFlip();
  void EnumAttachedSurfaces();
  CDirectSurf* GetAttachedSurface(int index);

  // Pixels.
  int GetIndex(int x, int y) const { return y * GetPitch() + x * int(m_nMemPixelWidth); }
  int GetLineIndex(int row) const { return row * GetPitch(); }
  BYTE GetPixel(int x, int y);
  void SetPixel(int x, int y, BYTE value);
  // Uploads raw rows from memory; order 2 means the source rows run bottom-up.
  BOOL CopyPixels(const BYTE* source, int order);
  void Invert();
  static WORD RgbToWord(BYTE red, BYTE green, BYTE blue);
  void SetSrcPitch(int pitch) { m_nSrcPitch = pitch; }
  int GetSrcPitch() const { return m_nSrcPitch; }

  // Pixel-format conversion of decoded rows (8, 16 or 24 bits) into this surface's depth.
  BOOL ConvertCopyPixels(const BYTE* rows, int sourceDepth, const PALETTEENTRY* palette, int order);
  BOOL ConvertCopyPixels16To8(const BYTE* rows, const PALETTEENTRY* palette, int order);
  BOOL ConvertCopyPixels24To8(const BYTE* rows, const PALETTEENTRY* palette, int order);
  BOOL ConvertCopyPixels8To16(const BYTE* rows, const PALETTEENTRY* palette, int order);
  BOOL ConvertCopyPixels24To16(const BYTE* rows, int order);
  BOOL ConvertCopyPixels8To24(const BYTE* rows, const PALETTEENTRY* palette, int order);
  BOOL ConvertCopyPixels16To24(const BYTE* rows, int order);
  BOOL ConvertCopyPixels8To32(const BYTE* rows, const PALETTEENTRY* palette, int order);
  BOOL ConvertCopyPixels24To32(const BYTE* rows, int order);
  static void WordToRgb(WORD word, BYTE& red, BYTE& green, BYTE& blue);
  static BYTE GetNearestColor(const PALETTEENTRY* palette, int red, int green, int blue);
  static void NormalMemcpy(void* dst, const void* src, int count);
  void OutputDebugInfo(BOOL detailed);
  // The engine's source colour key (red << 24 | green << 16 | blue << 8, 0 for none), which
  // gives key-coloured pixels alpha 0 when 24-bit rows become 32-bit pixels. The engine
  // installs the function that reads it; without one there is no key.
  static DWORD (*s_pfnGetSourceColorKey)();

  // Software rasteriser on 16-bit pixels (RastUtil); this surface is the destination. A
  // null source rectangle is the whole source.
  BOOL Scale(CDirectSurf* src, LPRECT srcRect, int x, int y, float scale, BOOL keyed, WORD key);
  BOOL Scale(CDirectSurf* src, LPRECT srcRect, LPRECT dstRect, BOOL keyed, WORD key);
  BOOL Rotate(CDirectSurf* src, LPRECT srcRect, int x, int y, float angle, BOOL keyed, WORD key);
  BOOL ScaleAndRotate(CDirectSurf* src, LPRECT srcRect, int x, int y, float angle, float scale, BOOL keyed, WORD key);
  BOOL DrawLine(int x1, int y1, int x2, int y2, int width, WORD colour, LPRECT clip);

  // Image readers (DirectSurfLoad*.cpp). Init... makes this surface at the image's size and fills
  // it; Load... refills a surface of the same size. Every reader checks what it reads against the
  // data's length and answers damaged or unsupported data with false. Type codes: 1 BMP, 2 PCX,
  // 3 run-length image (no reader), 4 PID, 5 JPEG, 6 PNG, 7 JPEG 2000, 8 Targa, 9 the registered
  // custom format, 10 a kit image passed in place of the data.
  BOOL Load(CDirectDrawMgr* mgr, const BYTE* data, int type, DWORD length, DWORD key);
  BOOL Load(CDirectDrawMgr* mgr, const char* path, DWORD key);
  BOOL InitBmp(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps);
  BOOL InitBmp(CDirectDrawMgr* mgr, const char* path, unsigned long caps);
  BOOL LoadBmp(CDirectDrawMgr* mgr, const BYTE* data, DWORD length);
  BOOL LoadBmp(CDirectDrawMgr* mgr, const char* path);
  BOOL InitPcx(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps);
  BOOL InitPcx(CDirectDrawMgr* mgr, const char* path, unsigned long caps);
  BOOL LoadPcx(CDirectDrawMgr* mgr, const BYTE* data, DWORD length);
  BOOL LoadPcx(CDirectDrawMgr* mgr, const char* path);
  BOOL InitPid(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps, DWORD key);
  BOOL InitPid(CDirectDrawMgr* mgr, const char* path, unsigned long caps, DWORD key);
  BOOL LoadPid(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, DWORD key);
  BOOL LoadPid(CDirectDrawMgr* mgr, const char* path, DWORD key);
  // Named platform resources do not exist here: always false.
  BOOL InitRes(CDirectDrawMgr* mgr, const char* name, unsigned long caps);
  // The run-length lines of PCX and PID data (length bytes), each holding the width made even:
  // straight into this surface, or into a buffer that ends up with rows of exactly width pixels
  // (3 * width bytes, red, green, blue, for 24 bits) and must hold (width + 1) * rows bytes (three
  // times that for 24 bits) while it decodes. False when the data ends before the picture is full.
  BOOL UnpackPcxData8(const BYTE* data, size_t length);
  BOOL UnpackPcxData24(const BYTE* data, size_t length);
  static BOOL UnpackPcxData8(BYTE* dst, const BYTE* data, size_t length, int width, int rows);
  static BOOL UnpackPcxData24(BYTE* dst, const BYTE* data, size_t length, int width, int rows);
  // depth is the depth the image is compared with to decide on conversion; 0 or less: the display's.
  BOOL InitPng(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps, int depth);
  BOOL InitPng(CDirectDrawMgr* mgr, const char* path, unsigned long caps, int depth);
  // The surface InitPng (depth 0) makes for a picture of that size whose own alpha goes into the
  // pixels or not, left locked for a CxPngRgbaReader to finish into `pixels` (`pitch` bytes a row),
  // possibly on another thread; FinishDecode then lets it go with the pixels in place.
  BOOL InitForDecode(CDirectDrawMgr* mgr, DWORD width, DWORD height, bool alpha, unsigned long caps, BYTE*& pixels,
                     size_t& pitch);
  void FinishDecode() { UnlockWritten(); }
  BOOL LoadPng(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, int depth);
  BOOL LoadPng(CDirectDrawMgr* mgr, const char* path, int depth);
  BOOL InitJpg(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps, int depth);
  BOOL InitJpg(CDirectDrawMgr* mgr, const char* path, unsigned long caps, int depth);
  BOOL LoadJpg(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, int depth);
  BOOL LoadJpg(CDirectDrawMgr* mgr, const char* path, int depth);
  BOOL InitJp2(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps);
  BOOL InitJp2(CDirectDrawMgr* mgr, const char* path, unsigned long caps);
  BOOL LoadJp2(CDirectDrawMgr* mgr, const BYTE* data, DWORD length);
  BOOL LoadJp2(CDirectDrawMgr* mgr, const char* path);
  BOOL InitTga(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps);
  BOOL InitTga(CDirectDrawMgr* mgr, const char* path, unsigned long caps);
  BOOL LoadTga(CDirectDrawMgr* mgr, const BYTE* data, DWORD length);
  BOOL LoadTga(CDirectDrawMgr* mgr, const char* path);
  BOOL InitCustom(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps);
  BOOL InitCustom(CDirectDrawMgr* mgr, const char* path, unsigned long caps);
  BOOL LoadCustom(CDirectDrawMgr* mgr, const BYTE* data, DWORD length);
  BOOL LoadCustom(CDirectDrawMgr* mgr, const char* path);
  // A picture the imaging kit already holds; the length is not used.
  BOOL InitCxImage(CDirectDrawMgr* mgr, const CxImage* image, DWORD length, unsigned long caps);
  BOOL LoadCxImage(CDirectDrawMgr* mgr, const CxImage* image, DWORD length);
  // A kit picture of any depth, caps 0 and no alpha.
  BOOL Init(CDirectDrawMgr* mgr, const CxImage& image);
  // Where a kit picture's alpha plane goes: nowhere, into each pixel's alpha byte (32-bit
  // surfaces), or into the surface's alpha mask, top row first.
  enum class KitAlpha { None, IntoPixels, IntoMask };

  // Writes this surface as a BMP file (type 1 only); 8-, 16- and 24-bit surfaces, not 32.
  BOOL Save(const char* path, int type, CDirectPal* palette, BOOL append);
  BOOL SaveBmp(const char* path, CDirectPal* palette, BOOL append);
  BOOL SaveBmp8(const char* path, CDirectPal* palette, BOOL append);
  BOOL SaveBmp16(const char* path, BOOL append);
  BOOL SaveBmp24(const char* path, BOOL append);

  BOOL SetPalette(CDirectPal* palette, unsigned long);
  HRESULT GetDC(DDrawPort*& port);
  HRESULT ReleaseDC(DDrawPort* port);
  void SetAndSaveForceSysMemCopyOff(BOOL value);
  void RestoreForceSysMemCopyOff() { m_bForceSysMemCopyOff = m_bSavedForceSysMemCopyOff; }
  HRESULT UpdateDescription();
  BOOL IsLost();
  void SetRestoreHandler(BOOL (*handler)(CDirectSurf*)) { m_pfnRestore = handler; }

  void CreateSysMemCopy();
  BOOL IsVideoMemory();
  BOOL IsSystemMemory();

  POSITION GetID() const { return m_posID; }
  void SetID(POSITION pos) { m_posID = pos; }
  void SetFlag(DWORD bits) { m_dwFlags |= bits; }
  DIRECTDRAWSURFACE3* GetSurface() const { return m_pSurface; }
  DIRECTDRAWSURFACE3* SysMemCopy_GetSurface() const { return m_pSysMemSurface; }
  _DDSURFACEDESC* GetDescription() { return &m_ddsd; }
  int GetWidth() const { return int(m_ddsd.dwWidth); }
  int GetHeight() const { return int(m_ddsd.dwHeight); }
  int GetPitch() const { return int(m_ddsd.lPitch); }
  int GetDepth() const { return m_nDepth; }
  RECT GetRect() const { return m_rcSurface; }
  int GetMemWidth() const { return m_nMemWidth; }
  DWORD GetMemPixelWidth() const { return m_nMemPixelWidth; }
  BYTE* GetAlphaMask() const { return m_pAlphaMask; }
  BOOL IsTransparent() const { return m_bTransparent; }
  DWORD GetSrcColorKey() const { return m_dwSrcColorKey; }

  // Rebuilds the 16-bit blend tables from the channel shifts.
  static void CalculateAlphaLookups();

  // Blending blits; this surface is the destination. t is a transparency: 0 draws the
  // source fully, 255 not at all. The chain (may be null) recolours the source first.
  BOOL BltAlpha(LPRECT dstRect, CDirectSurf* src, LPRECT srcRect, BYTE t, CDirectSurfReColor* chain);
  BOOL BltAdd(LPRECT dstRect, CDirectSurf* src, LPRECT srcRect, CDirectSurfReColor* chain);
  // Weights every source pixel by the source's alpha mask (and by t).
  BOOL BltAlphaMask(LPRECT dstRect, CDirectSurf* src, LPRECT srcRect, BYTE t, CDirectSurfReColor* chain);
  BOOL Internal_BltAlphaMask(LPRECT dstRect, DIRECTDRAWSURFACE3* dstSurface, CDirectSurf* src,
                             DIRECTDRAWSURFACE3* srcSurface, LPRECT srcRect, BYTE t);
  BOOL BltCopyAlphaMask(LPRECT dstRect, CDirectSurf* src, LPRECT srcRect);
  // Darkens the rectangle (null: whole) to level 0 (black) .. 100 (unchanged).
  BOOL SetBrightness(int level, LPRECT rect);
  void CreateAlphaMask(BYTE value);
  void FillAlphaMask(BYTE value);
  BOOL CombineMask(BYTE*, int, BYTE*, int, int) { return TRUE; }
  BOOL CreateAlternateSurface();
  CDirectSurf* GetAlternateSurf() const { return m_pAlternateSurf; }
  BOOL ReColor(CDirectSurfReColor* recolor);
  // Chooses the alpha-mask blend loops once for the whole program (-2: keep the current set).
  static void SetLowFuncs(int request);
  static CDirectSurfLowFuncs* s_pLowFuncs;
  static int32_t s_nCurForceInstructionSet;
  static bool s_bUseMMXToVideoFor32Bit;

  static CDirectDrawMgr* s_pDDrawMgr;
  static DWORD s_dwRedRightShift, s_dwGreenRightShift, s_dwBlueRightShift;
  static DWORD s_dwRedLeftShift, s_dwGreenLeftShift, s_dwBlueLeftShift;
  static WORD s_wAlphaRedLookup[33][1024];
  static WORD s_wAlphaGreenLookup[33][1024];
  static WORD s_wAlphaBlueLookup[33][1024];

 protected:
  void AfterCreate();
  template <class PixelFn>
  BOOL ConvertRows(const BYTE* rows, size_t sourcePixelBytes, size_t sourceRowBytes, int order, PixelFn convert);
  // The kit path shared by the PNG, JPEG, JPEG 2000, Targa, custom and kit-object readers; an
  // 8-bit picture is converted with the kit's palette only when kitPalette is set.
  BOOL FromKitImage(CDirectDrawMgr* mgr, const CxImage& image, bool create, unsigned long caps, int depth,
                    KitAlpha alpha, bool kitPalette);
  void KitAlphaIntoPixels(const CxImage& image);
  // A PNG decoded straight into a new 32-bit surface.
  BOOL InitPng32(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps, const DirectSurfPngRule& rule);
  // The whole surface locked for writing (its system-memory copy when mirroring), and let go with
  // what was written carried to the device surface.
  BYTE* LockForWrite();
  void UnlockWritten();
  void KitAlphaIntoMask(const CxImage& image);
  BOOL WriteBmp(const char* path, int bits, const PALETTEENTRY* palette, BOOL append);
  bool Mirroring() const { return m_pSysMemSurface && !m_bForceSysMemCopyOff; }
  // The device surface a blit reads from this surface when it is the source.
  DIRECTDRAWSURFACE3* ReadSurface() const { return m_pSysMemSurface ? m_pSysMemSurface : m_pSurface; }
  HRESULT DeviceBlt(DIRECTDRAWSURFACE3* dst, LPRECT dstRect, DIRECTDRAWSURFACE3* src, LPRECT srcRect,
                    DWORD flags, LPDDBLTFX fx, bool report);
  // Runs the recolour chain from src and answers the surface to draw from.
  CDirectSurf* ReColorChain(CDirectSurf* src, CDirectSurfReColor* chain);
  DIRECTDRAWSURFACE3* WriteSurface() const { return Mirroring() ? m_pSysMemSurface : m_pSurface; }
  HRESULT DeviceBltFast(DIRECTDRAWSURFACE3* dst, int x, int y, DIRECTDRAWSURFACE3* src, LPRECT srcRect,
                        DWORD flags, bool report);  // bookkeeping shared by Create and Init from a device surface

  POSITION m_posID = nullptr;
  DIRECTDRAWSURFACE3* m_pSurface = nullptr;
  DIRECTDRAWSURFACE3* m_pOwnSurface = nullptr;
  DIRECTDRAWSURFACE3* m_pSysMemSurface = nullptr;
  DIRECTDRAWSURFACE3* m_pOwnSysMemSurface = nullptr;
  BOOL m_bForceSysMemCopyOff = FALSE;
  BOOL m_bSavedForceSysMemCopyOff = FALSE;
  _DDSURFACEDESC m_ddsd{};
  _DDSURFACEDESC m_ddsdSysMem{};
  DWORD m_dwFlags = 0;
  RECT m_rcSurface{};
  std::vector<CDirectSurf*> m_collAttachs;
  int m_nDepth = 0;
  int m_nMemWidth = 0;
  DWORD m_nMemPixelWidth = 0;
  BOOL (*m_pfnRestore)(CDirectSurf*) = nullptr;
  BOOL m_bTransparent = FALSE;
  int m_nSrcPitch = 0;
  DWORD m_dwSrcColorKey = 0;
  BYTE* m_pAlphaMask = nullptr;
  CDirectSurf* m_pAlternateSurf = nullptr;
};
