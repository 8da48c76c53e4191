// CDirectSurf's locks, device blits, colour keys, flips, pixel access and recreation,
// with the handling of lost surfaces and of the system-memory copy.
#include <algorithm>
#include <cstring>
#include <memory>

#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectPal.h"
#include "devices/display/DirectSurf.h"

namespace {

const char kSourceFile[] = "vex32/libs/DDrawMgr/Dirsurf";
constexpr DWORD kLockFlags = DDLOCK_WAIT | DDLOCK_NOSYSLOCK;
constexpr HRESULT kSurfaceLost = -450;
constexpr HRESULT kStillDrawing = -540;
constexpr HRESULT kWrongMode = -587;
constexpr HRESULT kNotFound = -255;

std::vector<CDirectSurf*> g_collAttachs;

}  // namespace

// ---- locking ----

BYTE* CDirectSurf::LockBytes(LPRECT rect) { return Internal_LockBytes(m_pSurface, rect); }

BYTE* CDirectSurf::SysMemCopy_LockBytes(LPRECT rect) {
  return m_pSysMemSurface ? Internal_LockBytes(m_pSysMemSurface, rect) : nullptr;
}

BYTE* CDirectSurf::Internal_LockBytes(DIRECTDRAWSURFACE3* surface, LPRECT rect) {
  if (!surface) return nullptr;
  HRESULT hr = surface->Lock(rect, &m_ddsd, kLockFlags, nullptr);
  if (hr == DD_OK) return static_cast<BYTE*>(m_ddsd.lpSurface);
  if (hr == kSurfaceLost) {
    if (!OnRestore()) CDirectDrawMgr::ReportError(kSourceFile, 10, hr);
    hr = surface->Lock(nullptr, &m_ddsd, kLockFlags, nullptr);
    if (hr == DD_OK) return static_cast<BYTE*>(m_ddsd.lpSurface);
  }
  CDirectDrawMgr::ReportError(kSourceFile, 11, hr);
  return nullptr;
}

HRESULT CDirectSurf::Internal_Unlock(DIRECTDRAWSURFACE3* surface) {
  return surface ? surface->Unlock(nullptr) : kNotFound;
}

// ---- blits ----

HRESULT CDirectSurf::DeviceBlt(DIRECTDRAWSURFACE3* dst, LPRECT dstRect, DIRECTDRAWSURFACE3* src, LPRECT srcRect,
                               DWORD flags, LPDDBLTFX fx, bool report) {
  if (!dst) return kNotFound;
  HRESULT hr = dst->Blt(dstRect, src, srcRect, flags, fx);
  if (hr == kSurfaceLost) {
    if (!OnRestore()) return kSurfaceLost;
    hr = dst->Blt(dstRect, src, srcRect, flags, fx);
  }
  if (hr && report) CDirectDrawMgr::ReportError(kSourceFile, 20, hr);
  return hr;
}

HRESULT CDirectSurf::DeviceBltFast(DIRECTDRAWSURFACE3* dst, int x, int y, DIRECTDRAWSURFACE3* src, LPRECT srcRect,
                                   DWORD flags, bool report) {
  if (!dst) return kNotFound;
  HRESULT hr = dst->BltFast(DWORD(x), DWORD(y), src, srcRect, flags);
  if (hr == kSurfaceLost) {
    if (!OnRestore()) return kSurfaceLost;
    hr = dst->BltFast(DWORD(x), DWORD(y), src, srcRect, flags);
  }
  if (hr && report) CDirectDrawMgr::ReportError(kSourceFile, 21, hr);
  return hr;
}

HRESULT CDirectSurf::Blt(LPRECT dstRect, CDirectSurf* src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx) {
  if (Mirroring()) SysMemCopy_Blt(dstRect, src, srcRect, flags, fx);
  return Internal_Blt(dstRect, src, srcRect, flags, fx);
}

HRESULT CDirectSurf::Blt(CDirectSurf* src) {
  if (Mirroring()) SysMemCopy_Blt(src);
  return Internal_Blt(src);
}

HRESULT CDirectSurf::BltFast(int x, int y, CDirectSurf* src, LPRECT srcRect, DWORD flags) {
  if (Mirroring()) SysMemCopy_BltFast(x, y, src, srcRect, flags);
  return Internal_BltFast(x, y, src, srcRect, flags);
}

HRESULT CDirectSurf::SysMemCopy_Blt(LPRECT dstRect, CDirectSurf* src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx) {
  return DeviceBlt(m_pSysMemSurface, dstRect, src ? src->ReadSurface() : nullptr, srcRect, flags, fx, true);
}

HRESULT CDirectSurf::SysMemCopy_Blt(CDirectSurf* src) {
  if (!src) return kNotFound;
  RECT d = m_rcSurface, s = src->m_rcSurface;
  return SysMemCopy_Blt(&d, src, &s, DDBLT_WAIT, nullptr);
}

HRESULT CDirectSurf::SysMemCopy_BltFast(int x, int y, CDirectSurf* src, LPRECT srcRect, DWORD flags) {
  return DeviceBltFast(m_pSysMemSurface, x, y, src ? src->ReadSurface() : nullptr, srcRect, flags, true);
}

namespace {
// A video-memory source drawn into a system-memory destination reads its own copy.
DIRECTDRAWSURFACE3* InternalSource(CDirectSurf* dst, CDirectSurf* src) {
  if (!src) return nullptr;
  if (src->SysMemCopy_GetSurface() && src->IsVideoMemory() && dst->IsSystemMemory())
    return src->SysMemCopy_GetSurface();
  return src->GetSurface();
}
}  // namespace

HRESULT CDirectSurf::Internal_Blt(LPRECT dstRect, CDirectSurf* src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx) {
  return DeviceBlt(m_pSurface, dstRect, InternalSource(this, src), srcRect, flags, fx, true);
}

HRESULT CDirectSurf::Internal_Blt(CDirectSurf* src) {
  if (!src) return kNotFound;
  RECT d = m_rcSurface, s = src->m_rcSurface;
  return Internal_Blt(&d, src, &s, DDBLT_WAIT, nullptr);
}

HRESULT CDirectSurf::Internal_BltFast(int x, int y, CDirectSurf* src, LPRECT srcRect, DWORD flags) {
  return DeviceBltFast(m_pSurface, x, y, InternalSource(this, src), srcRect, flags, true);
}

HRESULT CDirectSurf::BltSysMemCopyToVid(LPRECT rect) {
  RECT r = rect ? *rect : m_rcSurface;
  return DeviceBltFast(m_pSurface, r.left, r.top, m_pSysMemSurface, &r, DDBLTFAST_WAIT, true);
}

BOOL CDirectSurf::Fill(DWORD colour) {
  DDBLTFX fx{};
  fx.dwSize = DDBLTFX_SIZE;
  fx.dwFillColor = colour;
  return Blt(nullptr, nullptr, nullptr, DDBLT_WAIT | DDBLT_COLORFILL, &fx) == DD_OK;
}

BOOL CDirectSurf::FillRect(LPRECT rect, DWORD colour) {
  if (!rect) return FALSE;
  DDBLTFX fx{};
  fx.dwSize = DDBLTFX_SIZE;
  fx.dwFillColor = colour;
  return Blt(rect, nullptr, nullptr, DDBLT_WAIT | DDBLT_COLORFILL, &fx) == DD_OK;
}

void CDirectSurf::Clear(BOOL white) {
  DDBLTFX fx{};
  fx.dwSize = DDBLTFX_SIZE;
  fx.dwROP = white ? WHITENESS : BLACKNESS;
  if (!m_pSurface || m_pSurface->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT | DDBLT_ROP, &fx) != DD_OK)
    Fill(white ? 255 : 0);
}

void CDirectSurf::TileSurface(CDirectSurf* src, BOOL keyed) {
  if (!src || src->GetWidth() <= 0 || src->GetHeight() <= 0) return;
  const DWORD flags = keyed ? (DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY) : DDBLTFAST_WAIT;
  const int w = GetWidth(), h = GetHeight(), sw = src->GetWidth(), sh = src->GetHeight();
  for (int y = 0; y < h; y += sh) {
    for (int x = 0; x < w; x += sw) {
      if (x + sw < w && y + sh < h) {
        DeviceBltFast(m_pSurface, x, y, src->GetSurface(), nullptr, flags, false);
      } else {
        RECT part{0, 0, std::min(sw, w - x), std::min(sh, h - y)};
        DeviceBltFast(m_pSurface, x, y, src->GetSurface(), &part, flags, false);
      }
    }
  }
}

// ---- colour keys ----

HRESULT CDirectSurf::SetColorKey(DWORD flags, LPDDCOLORKEY key) {
  if (!m_pSurface) return kNotFound;
  if (m_pSysMemSurface) m_pSysMemSurface->SetColorKey(flags, key);
  return m_pSurface->SetColorKey(flags, key);
}

HRESULT CDirectSurf::SetColorKey(DWORD flags, DWORD low, DWORD high) {
  DDCOLORKEY key{low, high};
  return SetColorKey(flags, &key);
}

HRESULT CDirectSurf::SetSrcColorKey(DWORD key) {
  m_dwSrcColorKey = key;
  m_bTransparent = key != 0xFFFFFFFF;
  return SetColorKey(DDCKEY_SRCBLT, key);
}

// ---- flipping ----

HRESULT CDirectSurf::Flip(CDirectSurf* target) {
  if (!m_pSurface) return kNotFound;
  DIRECTDRAWSURFACE3* to = target ? target->GetSurface() : nullptr;
  HRESULT hr = m_pSurface->Flip(to, 1);
  if (hr == DD_OK) return DD_OK;
  if (hr == kSurfaceLost) {
    if (!OnRestore()) return kSurfaceLost;
    hr = m_pSurface->Flip(to, 1);
  }
  if (hr) CDirectDrawMgr::ReportError(kSourceFile, 30, hr);
  return hr;
}

HRESULT CDirectSurf::WaitForFlip() {
  if (!m_pSurface) return kNotFound;
  HRESULT hr;
  do {
    hr = m_pSurface->GetFlipStatus(2);
  } while (hr == kStillDrawing);
  return hr;
}

void CDirectSurf::EnumAttachedSurfaces() {
  for (CDirectSurf* s : m_collAttachs) delete s;
  m_collAttachs.clear();
  g_collAttachs.clear();
  if (!m_pSurface) return;
  auto collect = [](DIRECTDRAWSURFACE3* surface, LPDDSURFACEDESC, LPVOID) -> HRESULT {
    CDirectSurf* s = new CDirectSurf;
    if (s->Init(surface)) {
      g_collAttachs.push_back(s);
    } else {
      delete s;
    }
    return 1;
  };
  if (HRESULT hr = m_pSurface->EnumAttachedSurfaces(nullptr, collect)) CDirectDrawMgr::ReportError(kSourceFile, 31, hr);
  m_collAttachs.swap(g_collAttachs);
  g_collAttachs.clear();
}

CDirectSurf* CDirectSurf::GetAttachedSurface(int index) {
  return index >= 0 && index < int(m_collAttachs.size()) ? m_collAttachs[size_t(index)] : nullptr;
}

// ---- pixels ----

BYTE CDirectSurf::GetPixel(int x, int y) {
  BYTE* p = LockBytes(nullptr);
  if (!p) return 0;
  const BYTE v = p[GetIndex(x, y)];
  Unlock();
  return v;
}

void CDirectSurf::SetPixel(int x, int y, BYTE value) {
  if (BYTE* p = LockBytes(nullptr)) {
    p[GetIndex(x, y)] = value;
    Unlock();
  }
  if (Mirroring()) {
    if (BYTE* p = SysMemCopy_LockBytes(nullptr)) {
      p[GetIndex(x, y)] = value;
      SysMemCopy_Unlock();
    }
  }
}

BOOL CDirectSurf::CopyPixels(const BYTE* source, int order) {
  if (!source) return FALSE;
  const bool mirror = Mirroring();
  BYTE* dst = mirror ? SysMemCopy_LockBytes(nullptr) : LockBytes(nullptr);
  if (!dst) return FALSE;
  const int stride = m_nSrcPitch ? m_nSrcPitch : m_nMemWidth;
  // A row never runs past the surface's row nor past the source's.
  const int rowBytes = std::max(0, std::min({m_nMemWidth, GetPitch(), stride}));
  const int height = GetHeight();
  for (int i = 0; i < height; ++i) {
    const int row = order == 2 ? height - 1 - i : i;
    std::memcpy(dst + size_t(row) * GetPitch(), source + size_t(i) * size_t(stride), size_t(rowBytes));
  }
  if (mirror) {
    SysMemCopy_Unlock();
    BltSysMemCopyToVid(nullptr);
  } else {
    Unlock();
  }
  return TRUE;
}

void CDirectSurf::Invert() {
  const int height = GetHeight(), width = GetWidth();
  if (height < 2) return;
  const bool mirror = Mirroring();
  BYTE* p = mirror ? SysMemCopy_LockBytes(nullptr) : LockBytes(nullptr);
  if (!p) return;
  // Whole rows: the row's width in bytes at the surface's depth.
  const size_t rowBytes = size_t(width) * m_nMemPixelWidth;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[rowBytes]);
  if (buffer) {
    for (int i = 0; i < height / 2; ++i) {
      BYTE* a = p + size_t(i) * GetPitch();
      BYTE* b = p + size_t(height - 1 - i) * GetPitch();
      std::memcpy(buffer.get(), a, rowBytes);
      std::memcpy(a, b, rowBytes);
      std::memcpy(b, buffer.get(), rowBytes);
    }
  }
  if (mirror) {
    SysMemCopy_Unlock();
    if (buffer) BltSysMemCopyToVid(nullptr);
  } else {
    Unlock();
  }
}

WORD CDirectSurf::RgbToWord(BYTE red, BYTE green, BYTE blue) {
  return WORD(((red >> s_dwRedRightShift) << s_dwRedLeftShift) | ((green >> s_dwGreenRightShift) << s_dwGreenLeftShift) |
              (blue >> s_dwBlueRightShift));
}

// ---- other ----

BOOL CDirectSurf::SetPalette(CDirectPal* palette, unsigned long) {
  return m_pSurface && palette && m_pSurface->SetPalette(palette->GetPalette()) == DD_OK;
}

HRESULT CDirectSurf::GetDC(DDrawPort*& port) {
  port = nullptr;
  return m_pSurface ? m_pSurface->GetDC(&port) : kNotFound;
}

HRESULT CDirectSurf::ReleaseDC(DDrawPort* port) { return m_pSurface ? m_pSurface->ReleaseDC(port) : kNotFound; }

void CDirectSurf::SetAndSaveForceSysMemCopyOff(BOOL value) {
  m_bSavedForceSysMemCopyOff = m_bForceSysMemCopyOff;
  m_bForceSysMemCopyOff = value;
}

HRESULT CDirectSurf::UpdateDescription() {
  std::memset(&m_ddsd, 0, sizeof(m_ddsd));
  m_ddsd.dwSize = DDSD_SIZE;
  return m_pSurface ? m_pSurface->GetSurfaceDesc(&m_ddsd) : kNotFound;
}

BOOL CDirectSurf::IsLost() { return !m_pSurface || m_pSurface->IsLost() != DD_OK; }

BOOL CDirectSurf::ReCreate(bool leaveAlternate) {
  if (!s_pDDrawMgr) return FALSE;
  const DWORD width = m_ddsd.dwWidth, height = m_ddsd.dwHeight;
  const bool borrowed = m_dwFlags & 1;
  for (DIRECTDRAWSURFACE3** p : {&m_pSurface, &m_pOwnSurface, &m_pOwnSysMemSurface, &m_pSysMemSurface}) {
    if (*p && !borrowed) (*p)->Release();
    *p = nullptr;
  }
  std::memset(&m_ddsd, 0, sizeof(m_ddsd));
  m_ddsd.dwSize = DDSD_SIZE;
  m_ddsd.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  m_ddsd.dwWidth = width;
  m_ddsd.dwHeight = height;
  m_ddsd.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  const BOOL ok = Create(s_pDDrawMgr);
  if (!leaveAlternate && m_pAlternateSurf) m_pAlternateSurf->ReCreate(true);
  return ok;
}

HRESULT CDirectSurf::Restore() {
  if (!m_pSurface) return kNotFound;
  const HRESULT hr = m_pSurface->Restore();
  if (m_pAlternateSurf) m_pAlternateSurf->Restore();
  if (hr == kWrongMode && ReCreate(true)) return DD_OK;
  return hr;
}
