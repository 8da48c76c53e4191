// A 256-entry colour palette for 8-bit displays: its own copy of the colours, pushes to a
// device palette, range edits and palette fades (blocking and frame-driven). The game's
// 32-bit device makes no device palettes, so Init always fails there after copying the
// colours; the colour arithmetic still runs on the palette's own copy.
#pragma once

#include "base/platform/Plex.h"
#include <memory>

#include "devices/display/DDraw.h"

class CDirectDrawMgr;
struct tagRGBQUAD;  // four bytes each: blue, green, red, reserved

class CDirectPal {
 public:
  CDirectPal() = default;
  ~CDirectPal() { Term(); }
  CDirectPal(const CDirectPal&) = delete;
  CDirectPal& operator=(const CDirectPal&) = delete;

  // Copies the 256 entries, then asks the device for a palette; false when it refuses.
  BOOL Init(DIRECTDRAW2* dd, const PALETTEENTRY* entries, DWORD flags);
  // 768 bytes of red, green, blue triplets.
  BOOL Init(DIRECTDRAW2* dd, const BYTE* rgb, DWORD flags);
  // By the name's extension, without case: .BMP, .PCX, .PAL (raw triplets); any other name
  // is taken as a resource name, which is not supported.
  BOOL Init(DIRECTDRAW2* dd, const char* fileName, DWORD flags);
  BOOL InitRaw(DIRECTDRAW2* dd, const char* fileName, DWORD flags);
  // The 1024-byte colour table after the 14-byte file header and the 40-byte information header.
  BOOL InitBmp(DIRECTDRAW2* dd, const char* fileName, DWORD flags);
  // The file's last 768 bytes as the colour table.
  BOOL InitPcx(DIRECTDRAW2* dd, const char* fileName, DWORD flags);
  // The last 768 bytes of PCX data as the colour table; false for 767 bytes or fewer.
  BOOL InitPcx(DIRECTDRAW2* dd, const BYTE* data, DWORD length, DWORD flags);
  BOOL InitRes(DIRECTDRAW2* dd, const char* resourceName, DWORD flags);
  void Term();

  PALETTEENTRY* GetColors() const { return m_colors.get(); }
  // Entry `index` as bytes red, green, blue, flags (red lowest); 0 outside the palette.
  DWORD GetColor(int index) const;
  DIRECTDRAWPALETTE* GetPalette() const { return m_pPalette; }

  // Range edits. A range must lie inside the 256 entries (DDERR_INVALIDPARAMS otherwise,
  // nothing changed). The palette's own colours change even when the device refuses.
  HRESULT SetEntries(DWORD flags, DWORD first, DWORD count, const PALETTEENTRY* entries);
  HRESULT SetColorRange(int first, int count, const PALETTEENTRY* entries, DWORD flags);
  HRESULT SetColorRange(int first, int count, const BYTE* rgb, DWORD flags);
  HRESULT SetColorRange(int first, int count, const tagRGBQUAD* quads, DWORD flags);
  HRESULT SetRangeToRgb(int first, int count, BYTE red, BYTE green, BYTE blue, DWORD flags);
  HRESULT SetRangeToRgb(int first, int count, const PALETTEENTRY& entry);
  // Moves every entry of the range `percent` of the way toward the colour.
  void ScaleRangeToRgb(int percent, int first, int count, BYTE red, BYTE green, BYTE blue);
  void SaveColors();
  HRESULT RestoreColors(DWORD flags);

  // Fades. Target entries are indexed by palette entry: entry i of the range fades toward
  // target[i], so the array holds at least first + count entries. Blocking fades spin until
  // the duration has passed.
  void FadeRangeToColors(int first, int count, const PALETTEENTRY* target, DWORD durationMs);
  void FadeRangeToRgb(int first, int count, BYTE red, BYTE green, BYTE blue, DWORD durationMs);
  // A frame-driven fade: call UpdateFade once a frame until it answers false. The target
  // entries are copied, so the caller's array need not outlive the fade.
  BOOL StartRangeFade(int first, int count, const PALETTEENTRY* target, DWORD durationMs);
  BOOL StartRangeFade(int first, int count, BYTE red, BYTE green, BYTE blue, DWORD durationMs);
  BOOL UpdateFade();
  void EndFade();
  BOOL IsFading() const { return m_bFading; }

  HRESULT WaitForVerticalBlank();
  BOOL ForceIdentity();
  HRESULT ClearSystemPalette();
  void TraceColors();

  POSITION GetID() const { return m_posID; }
  POSITION SetID(POSITION pos) { return m_posID = pos; }
  static void SetDirectDrawMgr(CDirectDrawMgr* mgr) { s_pDirectDrawMgr = mgr; }
  static CDirectDrawMgr* GetDirectDrawMgr() { return s_pDirectDrawMgr; }

  // The millisecond clock fades read; timeGetTime unless a test installs its own.
  static DWORD (*s_pfnTime)();

 private:
  static CDirectDrawMgr* s_pDirectDrawMgr;
  bool HaveRange(int first, int count) const;
  HRESULT PushRange(int first, int count);
  // Sets every channel of the range to start + step * (target - start) / span; the target
  // is the entries (by palette index) or, when they are null, the one colour.
  void Interpolate(int first, int count, const PALETTEENTRY* start, const PALETTEENTRY* target, BYTE red,
                   BYTE green, BYTE blue, DWORD step, DWORD span);
  // Device entries read before a fade or save; false (reported at `line`) when refused.
  bool ReadDevice(PALETTEENTRY* into, int line);

  POSITION m_posID = nullptr;
  DIRECTDRAWPALETTE* m_pPalette = nullptr;
  void* m_pReserved = nullptr;
  std::unique_ptr<PALETTEENTRY[]> m_colors;
  std::unique_ptr<PALETTEENTRY[]> m_savedColors;
  bool m_bSaved = false;
  std::unique_ptr<PALETTEENTRY[]> m_fadeTarget;  // null for a fade to one colour
  std::unique_ptr<PALETTEENTRY[]> m_fadeStart;
  BYTE m_fadeRed = 0, m_fadeGreen = 0, m_fadeBlue = 0;
  DWORD m_fadeDuration = 0;
  DWORD m_fadeStartTime = 0;
  LONG m_lastFadeStep = -1;
  int m_fadeFirst = 0;
  int m_fadeCount = 0;
  BOOL m_bFading = FALSE;
};
