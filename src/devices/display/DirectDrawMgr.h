// The owner of the display: makes the display device, sets cooperative level and display
// mode, keeps the sorted display modes, registers every surface and palette it makes so
// that Term can end them all, and reports device result codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/platform/MFCLists.h"
#include "devices/display/DDraw.h"

class CxImage;
class CDirectSurf;
class CDirectPal;
class COffscreenSurf;
class CPrimarySurf;
class COverlaySurf;
class CZBufferSurf;

class CDirectDrawMgr {
 public:
  CDirectDrawMgr();
  ~CDirectDrawMgr();
  CDirectDrawMgr(const CDirectDrawMgr&) = delete;
  CDirectDrawMgr& operator=(const CDirectDrawMgr&) = delete;

  BOOL Init(HWND window, void* deviceId, int width, int height, int depth, DWORD cooperativeFlags);
  void Term(BOOL restoreMode);

  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD depth, DWORD refresh, DWORD flags);
  HRESULT RestoreDisplayMode();
  BOOL SetRgbFormat();
  HRESULT GetDisplayMode(LPDDSURFACEDESC desc);
  BOOL GetDisplayMode(int* width, int* height, int* depth);
  DWORD GetInitError() const { return m_dwInitError; }
  DWORD SetInitError(DWORD code);
  DIRECTDRAW2* GetDirectDraw() const { return m_pDD; }
  static DIRECTDRAW2* GetStaticDirectDrawObject() { return s_pDD; }
  int GetDepth() const { return m_nDepth; }
  static int DepthToBd(int depth) { return depth; }
  static int BdToDepth(int bd) { return bd; }
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event);
  BOOL FlipToGDISurface();
  BOOL GetAvailableVidMem(LPDDSCAPS caps, LPDWORD total, LPDWORD free);
  DWORD GetFreeTextureMemory();
  CDirectSurf* GetGDISurface();
  LPDDSURFACEDESC GetTempSurfaceDesc();
  static void RegisterRestoreSurfacesHandler(int (*handler)()) { s_pRestoreSurfacesFunc = handler; }
  static int OnRestoreSurfaces();
  void TraceSurfaceInfo() {}
  void SetKeepVidMemCopyInSysMem(BOOL keep) { m_bKeepVidMemCopyInSysMem = keep; }
  BOOL GetKeepVidMemCopyInSysMem() const { return m_bKeepVidMemCopyInSysMem; }
  BOOL IsWindowed() const { return m_bWindowed; }
  DWORD IsBankSwitched() const { return m_dwBankSwitched; }

  // Display modes, sorted by width, then height, then bit count. Sizes come packed as
  // width in the low 32 bits and height in the high 32 bits; -1 for none.
  int EnumDisplayModes();
  int GetModeCount() const { return int(m_collModes.size()); }
  const DDSURFACEDESC* GetMode(int index) const;
  int FindMode(int width, int height, int depth);
  int FindClosestMode(int width, int height, int depth);
  static BOOL IsSurfaceGreater(const DDSURFACEDESC* a, const DDSURFACEDESC* b);
  int64_t GetClosestDisplayModeSize(int width, int height, int depth);
  int64_t GetNextBiggerDisplayModeSize(int width, int height, int depth);
  int64_t GetNextSmallerDisplayModeSize(int width, int height, int depth);

  // Surfaces. Each factory makes, initialises and registers one, or returns null.
  CDirectSurf* AddCustomSurface(LPDDSURFACEDESC desc);
  COffscreenSurf* AddOffscreenSurface(int width, int height, int depth, DWORD caps, DWORD key);
  COffscreenSurf* AddOffscreenSurface(LPDDSURFACEDESC desc);
  // Decoded from image data by type code, or read from an image file chosen by its extension.
  COffscreenSurf* AddOffscreenSurface(const BYTE* data, int type, DWORD length, DWORD caps, DWORD key);
  COffscreenSurf* AddOffscreenSurface(const char* path, DWORD caps, DWORD key);
  COffscreenSurf* AddSystemMemorySurface(const char* path, DWORD caps, DWORD key);
  // Loads prefix + n (+ "." + extension) for n = first .. first + count - 1 into out[0..], stopping
  // at the first failure; the number made.
  int AddOffscreenSurfaces(COffscreenSurf** out, int first, int count, const char* prefix, const char* extension,
                           DWORD caps, DWORD key);
  COverlaySurf* AddOverlaySurface(LPDDSURFACEDESC desc);
  COffscreenSurf* AddSystemMemorySurface(int width, int height, int depth, DWORD caps, DWORD key);
  COverlaySurf* AddOverlaySurface(int width, int height, DWORD caps);
  CPrimarySurf* AddPrimarySurface(DWORD caps, DWORD descFlags, DWORD backBuffers);
  CPrimarySurf* AddPrimarySurface(LPDDSURFACEDESC desc);
  CPrimarySurf* AddPrimaryFlippingSurface(DWORD backBuffers);
  CZBufferSurf* AddZBufferSurface(int width, int height, int extraCaps, DWORD caps, DWORD descFlags, DWORD zDepth);
  CZBufferSurf* AddZBufferSurface(LPDDSURFACEDESC desc);
  void AddSurface(CDirectSurf* surface);
  void RemoveSurface(CDirectSurf* surface);
  void RemoveAllSurfaces();
  CDirectSurf* GetAttachedSurface(CDirectSurf* surface, DWORD caps);
  int GetSurfaceCount() const { return m_collSurfaces.GetCount(); }

  // Palettes: this device makes none, so the factories return null.
  void AddPalette(CDirectPal* palette);
  CDirectPal* AddPalette(const BYTE* rgb, DWORD flags);
  CDirectPal* AddPalette(const PALETTEENTRY* entries, DWORD flags);
  CDirectPal* AddPaletteFromPcx(const BYTE* data, DWORD length, DWORD flags);
  void RemovePalette(CDirectPal* palette);
  void RemoveAllPalettes();

  // Colours for converting 8-bit images.
  BOOL SetConversionColors(const CDirectPal* palette, DWORD flags);
  BOOL SetConversionColors(const BYTE* rgb, DWORD flags);
  BOOL SetConversionColors(const PALETTEENTRY* entries, DWORD flags);
  BOOL SetConversionColorsFromPcx(const BYTE* data, DWORD length, DWORD flags);
  BOOL SetConversionColorsFromPcx(const char* path, DWORD flags);
  BOOL HaveConversionColors() const { return m_bHaveConversionColors; }
  const PALETTEENTRY* GetConversionColors() const { return m_bHaveConversionColors ? m_conversionColors : nullptr; }
  DWORD GetConversionFlags() const { return m_dwConversionFlags; }

  // Error reporting; every switch is off in the game, so reports are silent.
  static void SetErrorReporting(BOOL trace, BOOL message, BOOL beep, BOOL assert_);
  static void ReportError(const char* file, int line, HRESULT code);
  static void ReportError(HRESULT code) { ReportError(nullptr, 0, code); }
  // The name and message of a code; "Unknown Error Code" and "Unknown Error Message" otherwise.
  static void GetErrorText(HRESULT code, std::string& name, std::string& message);

  static DIRECTDRAW2* s_pDD;
  static void* s_pGuid;
  static HINSTANCE s_hInst;
  static int (*s_pRestoreSurfacesFunc)();
  static BOOL s_bTraceErrors, s_bMessageErrors, s_bBeepErrors, s_bAssertErrors;
  static void (*s_pErrCallback)(void* info, const char* file, int line, HRESULT code);
  static void* s_pCallbackInfo;
  // Where traced texts go (discarded when null) and how a message box is shown (none when
  // null: the platform layer installs its alert box here).
  static void (*s_pfnTrace)(const char* text);
  static int (*s_pfnMessageBox)(HWND owner, const char* text, const char* caption, UINT type);

 private:
  template <class Surf, class InitFn>
  Surf* MakeSurface(InitFn init);
  void FreeModes();

  DIRECTDRAW2* m_pDD = nullptr;
  DIRECTDRAW2* m_pNewDD = nullptr;
  DDCAPS m_ddcapsDriver{};
  DDCAPS m_ddcapsEmulation{};
  CPtrList m_collSurfaces;
  CPtrList m_collPalettes;
  std::vector<DDSURFACEDESC*> m_collModes;
  DDSURFACEDESC m_ddsdTemp{};
  DWORD m_dwBankSwitched = 0;
  int m_nDepth = 0;
  PALETTEENTRY m_conversionColors[256]{};
  BOOL m_bHaveConversionColors = FALSE;
  DWORD m_dwConversionFlags = 0;
  DWORD m_dwInitError = 0;
  BOOL m_bWindowed = FALSE;
  HWND m_hWnd = nullptr;
  BOOL m_bKeepVidMemCopyInSysMem = FALSE;
};

// Initialisation errors.
constexpr DWORD DDMGR_ERR_COOPERATIVELEVEL = 1002;
constexpr DWORD DDMGR_ERR_DISPLAYMODE = 1004;
constexpr DWORD DDMGR_ERR_PIXELFORMAT = 1005;
