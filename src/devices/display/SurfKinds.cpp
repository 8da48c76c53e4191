// The surface kinds' descriptions and the screen's pixel-format shifts.
#include "devices/display/SurfKinds.h"

#include <strings.h>

#include <cstring>

#include "devices/display/DirectSurfLoad.h"
#include "devices/display/ImageKit.h"

// Builds the description or picks the reader for each kind of surface, then leaves creation to
// CDirectSurf, so a false answer from there ends the work before any key or shift is set. Primary
// surfaces, once created, pass their three channel masks through this function, and the results
// are stored as the shared shifts. It scans all 32 bits, counting the set ones and noting the
// lowest: 0xF800 has five bits from bit 11, giving 3 and 11, so an 8-bit value goes right by 3,
// then left by 11. An empty mask gives 8 and 0xFFFFFFFF.
void DDrawMgr_MaskShifts(DWORD mask, DWORD& rightShift, DWORD& leftShift) {
  int count = 0, lowest = -1;
  for (int bit = 0; bit < 32; ++bit) {
    if (mask & (1u << bit)) {
      ++count;
      if (lowest < 0) lowest = bit;
    }
  }
  rightShift = DWORD(8 - count);
  leftShift = DWORD(lowest);
}

BOOL COffscreenSurf::Init(CDirectDrawMgr* mgr, int width, int height, int depth, unsigned long caps,
                          unsigned long key) {
  if (!CDirectSurf::Init(mgr, width, height, depth, caps | DDSCAPS_OFFSCREENPLAIN)) return FALSE;
  // The no-key mark is 0xFFFFFFFF, so a key of 0 is a real key. The surface must exist before
  // SetColorKey is called on it, which is why the base Init comes first.
  if (key != 0xFFFFFFFFul) {
    m_dwSrcColorKey = DWORD(key);
    m_bTransparent = TRUE;
    // Low and high ends of the key range are equal, so exactly one colour is transparent.
    DDCOLORKEY ck{DWORD(key), DWORD(key)};
    m_pSurface->SetColorKey(DDCKEY_SRCBLT, &ck);
  }
  return TRUE;
}

BOOL COffscreenSurf::Init(CDirectDrawMgr* mgr, const BYTE* data, int type, unsigned long length, unsigned long caps,
                          unsigned long key) {
  if (length == 0) return FALSE;
  caps |= DDSCAPS_OFFSCREENPLAIN;
  const DWORD n = DWORD(length);
  BOOL ok = FALSE;
  // Codes without a case, such as 3, fail here before any reader runs.
  switch (type) {
    case 1: ok = InitBmp(mgr, data, n, caps); break;
    case 2: ok = InitPcx(mgr, data, n, caps); break;
    case 4: ok = InitPid(mgr, data, n, caps, DWORD(key)); break;
    case 5: ok = InitJpg(mgr, data, n, caps, 0); break;
    case 6: ok = InitPng(mgr, data, n, caps, 0); break;
    case 7: ok = InitJp2(mgr, data, n, caps); break;
    case 8: ok = InitTga(mgr, data, n, caps); break;
    case 9: ok = InitCustom(mgr, data, n, caps); break;
    // For type 10 the pointer is not encoded bytes but the address of a CxImage object, and length
    // must still be non-zero to get this far.
    case 10: ok = InitCxImage(mgr, reinterpret_cast<const CxImage*>(data), n, caps); break;
    default: return FALSE;
  }
  if (!ok) return FALSE;
  if (key != 0xFFFFFFFFul && type != 4) SetSrcColorKey(DWORD(key));
  return TRUE;
}

BOOL COffscreenSurf::Init(CDirectDrawMgr* mgr, const char* path, unsigned long caps, unsigned long key) {
  if (!path) return FALSE;
  caps |= DDSCAPS_OFFSCREENPLAIN;
  // The last dot of the whole path counts: "a.b.PCX" gives ".PCX", while a dot in a folder name
  // only, as in "x.y/name", gives ".y/name", which falls through to InitRes unless it equals the
  // custom extension.
  const char* dot = std::strrchr(path, '.');
  const char* extension = dot ? dot : "";
  // The test of the first character keeps an empty custom extension from matching anything.
  auto is = [extension](const char* known) { return *known && strcasecmp(extension, known) == 0; };
  const bool pid = is(".PID");
  BOOL ok = FALSE;
  if (is(".BMP")) ok = InitBmp(mgr, path, caps);
  else if (is(".PCX")) ok = InitPcx(mgr, path, caps);
  else if (pid) ok = InitPid(mgr, path, caps, DWORD(key));
  else if (is(".PNG")) ok = InitPng(mgr, path, caps, 0);
  else if (is(".JPG")) ok = InitJpg(mgr, path, caps, 0);
  else if (is(".JP2")) ok = InitJp2(mgr, path, caps);
  else if (is(".TGA")) ok = InitTga(mgr, path, caps);
  else if (is(g_sCustomImageExtension)) ok = InitCustom(mgr, path, caps);
  else ok = InitRes(mgr, path, caps);
  if (!ok) return FALSE;
  if (key != 0xFFFFFFFFul && !pid) SetSrcColorKey(DWORD(key));
  return TRUE;
}

BOOL CPrimarySurf::Init(CDirectDrawMgr* mgr, unsigned long caps, unsigned long descFlags, unsigned long backBuffers) {
  std::memset(&m_ddsd, 0, sizeof(m_ddsd));
  m_ddsd.dwSize = DDSD_SIZE;
  m_ddsd.ddsCaps.dwCaps = DWORD(caps) | DDSCAPS_PRIMARYSURFACE;
  m_ddsd.dwFlags = DWORD(descFlags);
  m_ddsd.dwBackBufferCount = DWORD(backBuffers);
  // The cast selects the overload taking a description; the request itself is already in m_ddsd.
  // The memset also cleared the pixel format, so SetRgbFormat has to wait until this call has
  // succeeded.
  if (!CDirectSurf::Init(mgr, static_cast<_DDSURFACEDESC*>(nullptr))) return FALSE;
  SetRgbFormat();
  return TRUE;
}

BOOL CPrimarySurf::Init(CDirectDrawMgr* mgr, _DDSURFACEDESC* desc) {
  if (!CDirectSurf::Init(mgr, desc)) return FALSE;
  SetRgbFormat();
  return TRUE;
}

BOOL CPrimarySurf::SetRgbFormat() {
  const DDPIXELFORMAT& pf = m_ddsd.ddpfPixelFormat;
  // With 5-6-5 masks red gets 3 and 11, green (0x07E0) 2 and 5, blue (0x001F) 3 and 0.
  DDrawMgr_MaskShifts(pf.dwRBitMask, s_dwRedRightShift, s_dwRedLeftShift);
  DDrawMgr_MaskShifts(pf.dwGBitMask, s_dwGreenRightShift, s_dwGreenLeftShift);
  DDrawMgr_MaskShifts(pf.dwBBitMask, s_dwBlueRightShift, s_dwBlueLeftShift);
  CalculateAlphaLookups();
  return TRUE;
}

BOOL COverlaySurf::Init(CDirectDrawMgr* mgr, int width, int height, unsigned long caps) {
  DDSURFACEDESC desc{};
  desc.dwSize = DDSD_SIZE;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = DWORD(width);
  desc.dwHeight = DWORD(height);
  desc.ddsCaps.dwCaps = DWORD(caps) | DDSCAPS_OVERLAY;
  desc.ddckCKSrcBlt = DDCOLORKEY{1, 1};  // present but not announced by the flags
  return CDirectSurf::Init(mgr, &desc);
}

BOOL CZBufferSurf::Init(CDirectDrawMgr* mgr, _DDSURFACEDESC* desc) { return CDirectSurf::Init(mgr, desc); }

// The unnamed parameter is ignored: the flags are fixed below to match exactly the fields filled
// in. Both capability arguments are merged with the depth-buffer bit.
BOOL CZBufferSurf::Init(CDirectDrawMgr* mgr, int width, int height, int extraCaps, unsigned long caps,
                        unsigned long, unsigned long zBufferDepth) {
  DDSURFACEDESC desc{};
  desc.dwSize = DDSD_SIZE;
  desc.ddsCaps.dwCaps = DWORD(extraCaps) | DWORD(caps) | DDSCAPS_ZBUFFER;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_ZBUFFERBITDEPTH;
  desc.dwWidth = DWORD(width);
  desc.dwHeight = DWORD(height);
  desc.dwZBufferBitDepth = DWORD(zBufferDepth);
  return CDirectSurf::Init(mgr, &desc);
}
