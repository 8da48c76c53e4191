// The display device's own logic: records, locks, colour keys, attached buffers, memory
// fills and copies; everything that touches a drawing target goes to the back-end.
#include "devices/display/DDraw.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "devices/display/BlendRows.h"
#include "devices/display/DDrawBackend.h"
#include "devices/display/DDrawGL.h"

DIRECTDRAW2* g_DDraw = nullptr;

namespace {

DDrawDeviceKind g_kind = DDrawDeviceKind::OpenGL;
// Never destroyed at exit: surfaces held by other static objects (an engine that outlives main)
// are freed by their destructors in any order, and must still find the device they were made on.
DDrawBackend* g_backend = nullptr;
DDrawDeviceKind g_backendKind = DDrawDeviceKind::OpenGL;
unsigned g_debuggerCalls = 0;

// The primary's target: where drawn copies go when a back buffer has no target of its own.
GLSurfaceTarget* g_mainTarget = nullptr;

// Surfaces bigger than this cannot be allocated: the device's coordinates are 16-bit.
constexpr DWORD kMaxSide = 32767;
constexpr uint64_t kMaxBytes = uint64_t(1) << 30;

constexpr DWORD kRedMask = 0x000000FF;
constexpr DWORD kGreenMask = 0x0000FF00;
constexpr DWORD kBlueMask = 0x00FF0000;
constexpr DWORD kAlphaMask = 0xFF000000;

inline void StorePixel(BYTE* p, uint32_t v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
  p[2] = BYTE(v >> 16);
  p[3] = BYTE(v >> 24);
}

void PresentFrame(GLSurfaceTarget& primary);

RECT WholeRect(int width, int height) { return RECT{0, 0, width, height}; }

uint32_t KeyColour(DWORD key) { return (key >> 24 & 0xFF) | (key >> 16 & 0xFF) << 8 | (key >> 8 & 0xFF) << 16; }

// Clips a copy of w x h pixels from (sx, sy) in a source of sw x sh to (dx, dy) in a
// destination of dw x dh; false when nothing is left.
bool ClipCopy(int& sx, int& sy, int& dx, int& dy, int& w, int& h, int sw, int sh, int dw, int dh) {
  auto clipAxis = [](int& s, int& d, int& len, int sLimit, int dLimit) {
    if (s < 0) { d -= s; len += s; s = 0; }
    if (d < 0) { s -= d; len += d; d = 0; }
    len = std::min(len, sLimit - s);
    len = std::min(len, dLimit - d);
    return len > 0;
  };
  return clipAxis(sx, dx, w, sw, dw) && clipAxis(sy, dy, h, sh, dh);
}

}  // namespace

void DDraw_SetDeviceKind(DDrawDeviceKind kind) { g_kind = kind; }
DDrawDeviceKind DDraw_GetDeviceKind() { return g_kind; }

DDrawBackend& DDraw_Backend() {
  if (!g_backend || g_backendKind != g_kind) {
    delete g_backend;
    g_backend = (g_kind == DDrawDeviceKind::Memory ? DDrawMemory_CreateBackend() : DDrawGL_CreateBackend()).release();
    g_backendKind = g_kind;
  }
  return *g_backend;
}

void Debugger() { ++g_debuggerCalls; }
unsigned DDraw_DebuggerCalls() { return g_debuggerCalls; }

// ---------------------------------------------------------------------------------------
// DIRECTDRAW2

DIRECTDRAW2::DIRECTDRAW2() {
  LONG width = 0, height = 0;
  DDraw_Backend().GetDesktopSize(width, height);
  m_rcScreen = RECT{0, 0, width, height};
  g_DDraw = this;
}

DIRECTDRAW2::~DIRECTDRAW2() {
  DDraw_PurgeReleased();
  if (g_DDraw == this) g_DDraw = nullptr;
}

HRESULT DIRECTDRAW2::SetCooperativeLevel(HWND window, DWORD) {
  // The OpenGL device draws into the window it is given (the game window's handle is its SDL
  // window); a call without one keeps the window the device has. Desktop full screen covers
  // the display by itself, so the window needs no moving here.
  if (window && DDraw_GetDeviceKind() == DDrawDeviceKind::OpenGL)
    DDrawGL_SetWindow(reinterpret_cast<SDL_Window*>(window));
  return DD_OK;
}

HRESULT DIRECTDRAW2::SetDisplayMode(DWORD width, DWORD height, DWORD, DWORD, DWORD) {
  bool ok = width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
            DDraw_Backend().EnterFullScreen(int(width), int(height));
  m_bFullScreen = true;
  m_rcScreen = RECT{0, 0, LONG(width), LONG(height)};
  m_bInFullScreen = ok;
  return ok ? DD_OK : DDERR_GENERIC;
}

HRESULT DIRECTDRAW2::RestoreDisplayMode() {
  if (!m_bInFullScreen) return DD_OK;
  m_bInFullScreen = false;
  return DDraw_Backend().LeaveFullScreen() ? DD_OK : DDERR_GENERIC;
}

HRESULT DIRECTDRAW2::GetDisplayMode(LPDDSURFACEDESC desc) {
  if (!desc) return DDERR_GENERIC;
  desc->dwSize = DDSD_SIZE;
  desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_ALPHABITDEPTH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  desc->dwHeight = DWORD(m_rcScreen.bottom - m_rcScreen.top);
  desc->dwWidth = DWORD(m_rcScreen.right - m_rcScreen.left);
  desc->lPitch = LONG(desc->dwWidth * 4);
  DWORD hz = 0;
  if (GetMonitorFrequency(&hz) == DD_OK) desc->dwRefreshRate = hz;
  desc->ddpfPixelFormat.dwSize = DDPF_SIZE;
  desc->ddpfPixelFormat.dwFlags = DDPF_RGB;
  desc->ddpfPixelFormat.dwRGBBitCount = 32;
  desc->ddpfPixelFormat.dwRBitMask = kRedMask;
  desc->ddpfPixelFormat.dwGBitMask = kGreenMask;
  desc->ddpfPixelFormat.dwBBitMask = kBlueMask;
  desc->ddpfPixelFormat.dwRGBAlphaBitMask = kAlphaMask;
  return DD_OK;
}

HRESULT DIRECTDRAW2::GetMonitorFrequency(LPDWORD refreshRate) {
  LONG hz = 0;
  if (!DDraw_Backend().GetRefreshRate(hz)) return DDERR_GENERIC;
  if (refreshRate) *refreshRate = DWORD(hz);
  return DD_OK;
}

HRESULT DIRECTDRAW2::EnumDisplayModes(DWORD, LPDDSURFACEDESC, LPVOID context, LPDDENUMMODESCALLBACK callback) {
  std::vector<DDSURFACEDESC> modes;
  DDraw_Backend().EnumModes(modes);
  for (const DDSURFACEDESC& mode : modes) {
    DDSURFACEDESC desc{};
    desc.dwSize = DDSD_SIZE;
    if (mode.dwRefreshRate) {
      desc.dwRefreshRate = mode.dwRefreshRate;
      desc.dwFlags |= DDSD_REFRESHRATE;
    }
    if (mode.dwWidth) {
      desc.dwWidth = mode.dwWidth;
      desc.dwFlags |= DDSD_WIDTH;
    }
    if (mode.dwHeight) {
      desc.dwHeight = mode.dwHeight;
      desc.dwFlags |= DDSD_HEIGHT;
    }
    if (callback) callback(&desc, context);
  }
  return DD_OK;
}

HRESULT DIRECTDRAW2::GetCaps(LPDDCAPS driverCaps, LPDDCAPS) {
  if (driverCaps) {
    std::memset(driverCaps, 0, sizeof(*driverCaps));
    driverCaps->dwSize = DDCAPS_SIZE;
    driverCaps->dwCaps = DDCAPS_DEVICE_WORD;
  }
  return DD_OK;
}

HRESULT DIRECTDRAW2::WaitForVerticalBlank(DWORD, HANDLE) { return DD_OK; }
HRESULT DIRECTDRAW2::FlipToGDISurface() { return DD_OK; }

HRESULT DIRECTDRAW2::GetAvailableVidMem(LPDDSCAPS, LPDWORD, LPDWORD) {
  Debugger();
  return DD_OK;
}

HRESULT DIRECTDRAW2::GetGDISurface(DIRECTDRAWSURFACE3**) {
  Debugger();
  return DD_OK;
}

HRESULT DIRECTDRAW2::CreatePalette(DWORD, LPPALETTEENTRY, DIRECTDRAWPALETTE**, void*) {
  Debugger();
  return DDERR_GENERIC;
}

namespace {

bool AllocatePixels(DIRECTDRAWSURFACE3& surface, std::unique_ptr<BYTE[]>& pixels, bool clear = true) {
  DWORD w = DWORD(surface.Width()), h = DWORD(surface.Height());
  if (w > kMaxSide || h > kMaxSide || uint64_t(w) * h * 4 > kMaxBytes) return false;
  // Cleared: a surface nothing has drawn on yet must look the same whatever its memory held
  // before. +1: a 0 x 0 surface still has memory. A surface its maker writes whole is left as it
  // comes: clearing it would only touch every page twice.
  const size_t bytes = size_t(w) * h * 4 + 1;
  if (clear)
    pixels.reset(new (std::nothrow) BYTE[bytes]());
  else
    pixels.reset(new (std::nothrow) BYTE[bytes]);
  return pixels != nullptr;
}

}  // namespace

HRESULT DIRECTDRAW2::CreateSurface(LPDDSURFACEDESC desc, DIRECTDRAWSURFACE3** out, void*) {
  if (!out) return DDERR_GENERIC;
  *out = nullptr;
  if (!desc) return DDERR_GENERIC;
  auto surface = std::make_unique<DIRECTDRAWSURFACE3>();
  surface->m_desc = *desc;
  surface->m_desc.dwSize = DDSD_SIZE;
  const bool writtenWhole = (desc->ddsCaps.dwCaps & DDSCAPS_WRITTENWHOLE) != 0;
  surface->m_desc.ddsCaps.dwCaps &= ~DDSCAPS_WRITTENWHOLE;
  surface->m_caps = surface->m_desc.ddsCaps.dwCaps;
  DDrawBackend& backend = DDraw_Backend();

  if (surface->m_desc.dwHeight == 0 || surface->m_desc.dwWidth == 0) {
    int w = 0, h = 0;
    backend.GetWindowSize(w, h);
    surface->m_desc.dwWidth = DWORD(w);
    surface->m_desc.dwHeight = DWORD(h);
  }
  if (surface->m_desc.dwWidth > kMaxSide || surface->m_desc.dwHeight > kMaxSide) return DDERR_OUTOFMEMORY;
  surface->m_desc.lPitch = LONG(surface->m_desc.dwWidth * 4);
  surface->m_rcFrame = WholeRect(surface->Width(), surface->Height());

  if (surface->m_caps & DDSCAPS_PRIMARYSURFACE) {
    auto target = std::make_unique<GLSurfaceTarget>();
    target->isPrimary = true;
    target->width = surface->Width();
    target->height = surface->Height();
    if (!backend.MakePrimary(*target)) return DDERR_GENERIC;
    surface->m_pTarget = std::move(target);
    surface->m_caps |= DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER;
  }
  if (!AllocatePixels(*surface, surface->m_pixels, !writtenWhole)) return DDERR_OUTOFMEMORY;
  MakeFrame(*surface);

  if (desc->ddsCaps.dwCaps & DDSCAPS_FLIP) {
    // Exactly one back buffer, whatever count the description asks for.
    auto back = std::make_unique<DIRECTDRAWSURFACE3>();
    back->m_desc = surface->m_desc;
    back->m_rcFrame = surface->m_rcFrame;
    back->m_caps = DDSCAPS_BACKBUFFER | DDSCAPS_RENDERTARGET;
    if (!AllocatePixels(*back, back->m_pixels)) return DDERR_OUTOFMEMORY;
    MakeFrame(*back);
    back->m_bIsAttachment = true;
    surface->m_pAttached = back.release();
    surface->m_bOwnsAttached = true;
    surface->m_caps |= DDSCAPS_FRONTBUFFER;
  }
  if (surface->m_pTarget && surface->m_pTarget->isPrimary) g_mainTarget = surface->m_pTarget.get();
  *out = surface.release();
  return DD_OK;
}

void DIRECTDRAW2::MakeFrame(DIRECTDRAWSURFACE3& surface) {
  if (surface.m_pTarget || !(surface.m_caps & DDSCAPS_RENDERTARGET)) return;
  auto target = std::make_unique<GLSurfaceTarget>();
  target->width = surface.Width();
  target->height = surface.Height();
  // A target that cannot be made leaves a working memory surface.
  if (DDraw_Backend().MakeRenderTarget(*target)) surface.m_pTarget = std::move(target);
}

// ---------------------------------------------------------------------------------------
// DIRECTDRAWSURFACE3

namespace {
// Released surfaces wait here until the frame they were released in is over.
struct Graveyard {
  std::vector<DIRECTDRAWSURFACE3*> surfaces;
  ~Graveyard() { DDraw_PurgeReleased(); }
} g_graveyard;
}  // namespace

void DDraw_PurgeReleased() {
  std::vector<DIRECTDRAWSURFACE3*> dead;
  dead.swap(g_graveyard.surfaces);
  for (DIRECTDRAWSURFACE3* s : dead) delete s;
}

DDrawStats& DDraw_Stats() {
  static DDrawStats* stats = new DDrawStats;  // outlives every surface
  return *stats;
}

namespace {
void PresentFrame(GLSurfaceTarget& primary) {
  DDraw_Backend().Present(primary);
  ++DDraw_Stats().presents;
  DDraw_PurgeReleased();
}
}  // namespace

namespace {

bool WholePixels(const DIRECTDRAWSURFACE3& surface) {
  const size_t count = size_t(surface.Width()) * size_t(surface.Height());
  const BYTE* p = surface.Pixels();
  if (!p || count == 0) return false;
  // (alpha + 1) & 0xFE is 0 exactly for 0 and 255; the loops have no exit so that they vectorise.
  BYTE partial = 0;
  for (size_t i = 0; i < count; ++i) partial |= BYTE((p[i * 4 + 3] + 1) & 0xFE);
  if (partial) return false;
  if (!surface.HasColorKey()) return true;
  const uint32_t key = KeyColour(surface.ColorKey());
  unsigned keyedInk = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t v = uint32_t(p[i * 4]) | uint32_t(p[i * 4 + 1]) << 8 | uint32_t(p[i * 4 + 2]) << 16;
    keyedInk |= unsigned(v == key && p[i * 4 + 3] != 0);
  }
  return keyedInk == 0;
}

}  // namespace

bool DDraw_DrawsWholePixels(DIRECTDRAWSURFACE3& surface) {
  if ((surface.Caps() & DDSCAPS_OPAQUESOURCE) || surface.Target()) return false;
  if (!surface.IsDirty() && surface.m_wholePixelsKnown) return surface.m_wholePixels;
  return WholePixels(surface);
}

bool DDraw_AllOpaque(const DIRECTDRAWSURFACE3& surface) {
  const size_t count = size_t(surface.Width()) * size_t(surface.Height());
  const BYTE* p = surface.Pixels();
  if (!p || count == 0) return false;
  BYTE all = 0xFF;
  for (size_t i = 0; i < count; ++i) all &= p[i * 4 + 3];
  return all == 0xFF;
}

bool DDraw_WindowToPicture(int& x, int& y) { return DDraw_Backend().WindowToPicture(x, y); }

DIRECTDRAWSURFACE3::~DIRECTDRAWSURFACE3() {
  FreeTarget();
  if (g_backend) g_backend->FreeTexture(*this);
  if (m_bOwnsAttached && m_pAttached) {
    m_pAttached->m_bIsAttachment = false;
    m_pAttached->m_bReleased = true;  // never into the graveyard: deleted here
    delete m_pAttached;
  }
}

void DIRECTDRAWSURFACE3::FreeTarget() {
  if (!m_pTarget) return;
  if (g_mainTarget == m_pTarget.get()) g_mainTarget = nullptr;
  DDraw_Backend().FreeTarget(*m_pTarget);
  m_pTarget.reset();
}

void DIRECTDRAWSURFACE3::Release() {
  FreeTarget();
  if (m_bReleased || m_bIsAttachment) return;
  m_bReleased = true;
  g_graveyard.surfaces.push_back(this);
}

HRESULT DIRECTDRAWSURFACE3::GetSurfaceDesc(LPDDSURFACEDESC desc) {
  if (!desc) return DDERR_GENERIC;
  desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
  desc->dwHeight = m_desc.dwHeight;
  desc->dwWidth = m_desc.dwWidth;
  desc->lPitch = m_desc.lPitch;
  desc->lpSurface = m_pixels.get();
  desc->ddpfPixelFormat.dwRGBBitCount = 32;
  desc->ddpfPixelFormat.dwRBitMask = kRedMask;
  desc->ddpfPixelFormat.dwGBitMask = kGreenMask;
  desc->ddpfPixelFormat.dwBBitMask = kBlueMask;
  desc->ddpfPixelFormat.dwRGBAlphaBitMask = kAlphaMask;
  return DD_OK;
}

HRESULT DIRECTDRAWSURFACE3::Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD, HANDLE) {
  if (!desc) return DDERR_GENERIC;
  GetSurfaceDesc(desc);
  if (rect) {
    // A rectangle outside the surface would point outside the pixels: keep it inside.
    LONG left = std::clamp<LONG>(rect->left, 0, Width());
    LONG top = std::clamp<LONG>(rect->top, 0, Height());
    desc->lpSurface = m_pixels.get() + size_t(top) * size_t(m_desc.lPitch) + size_t(left) * 4;
    m_rcLock = *rect;
    m_bWholeLock = false;
  } else {
    m_rcLock = RECT{-1, 0, 0, 0};
    m_bWholeLock = true;
  }
  // A drawing target's picture is not in memory: the canvas handed out is always empty.
  if (m_pTarget) std::memset(m_pixels.get(), 0, size_t(Width()) * size_t(Height()) * 4);
  return DD_OK;
}

HRESULT DIRECTDRAWSURFACE3::Unlock(LPVOID) {
  if (!m_pTarget) {
    m_bDirty = true;
    return DD_OK;
  }
  DDraw_Backend().Composite(*m_pTarget, m_pixels.get());
  m_pTarget->unlockBlendFunc = true;
  return DD_OK;
}

HRESULT DIRECTDRAWSURFACE3::Blt(LPRECT dstRect, DIRECTDRAWSURFACE3* src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx) {
  return NewBlt(dstRect, src, srcRect, flags, fx);
}

HRESULT DIRECTDRAWSURFACE3::NewBlt(LPRECT dstRect, DIRECTDRAWSURFACE3* src, LPRECT srcRect, DWORD flags,
                                   LPDDBLTFX fx) {
  RECT dst = dstRect ? *dstRect : WholeRect(Width(), Height());
  if (dst.left > Width() || dst.top > Height()) return DD_OK;
  DDrawBackend& backend = DDraw_Backend();

  if (flags & (DDBLT_COLORFILL | DDBLT_ROP)) {
    DWORD colour = 0;
    if (flags & DDBLT_COLORFILL) {
      if (!fx) return DDERR_GENERIC;
      colour = fx->dwFillColor;
    } else if (fx && fx->dwROP == BLACKNESS) {
      colour = 0;
    } else if (fx && fx->dwROP == WHITENESS) {
      colour = 0xFFFFFFFF;
    } else {
      return DD_OK;
    }
    if ((flags & DDBLT_ALPHACONST) && fx) colour = (colour & 0x00FFFFFF) | (fx->dwAlphaSrcConst & 0xFF) << 24;
    if (m_pTarget) {
      float rgba[4];
      for (int i = 0; i < 4; ++i) rgba[i] = float((colour >> (8 * i)) & 0xFF) / 255.0f;
      if (rgba[3] == 0.0f) rgba[3] = 1.0f;  // no alpha means opaque on a drawing target
      backend.Fill(*m_pTarget, dst, rgba, rgba[3] != 1.0f);
      if (m_pTarget->isPrimary) PresentFrame(*m_pTarget);
    } else {
      FillMemory(dst, colour);
    }
    return DD_OK;
  }

  if (!src) return DDERR_GENERIC;
  RECT srcR = srcRect ? *srcRect : WholeRect(src->Width(), src->Height());
  if (m_pTarget || (m_caps & DDSCAPS_BACKBUFFER)) {
    GLSurfaceTarget* target = m_pTarget ? m_pTarget.get() : g_mainTarget;
    if (target) DrawnCopy(target, dst, *src, srcR, flags, fx);
    return DD_OK;
  }
  if (src->m_pTarget) {
    ReadPixels(this, src, srcR, dst);
  } else {
    CopyMemory(dst, *src, srcR, flags);
  }
  m_bDirty = true;
  return DD_OK;
}

void DIRECTDRAWSURFACE3::FillMemory(const RECT& rect, DWORD colour) {
  LONG left = std::max<LONG>(rect.left, 0), top = std::max<LONG>(rect.top, 0);
  LONG right = std::min<LONG>(rect.right, Width()), bottom = std::min<LONG>(rect.bottom, Height());
  for (LONG y = top; y < bottom; ++y) {
    BYTE* row = m_pixels.get() + size_t(y) * size_t(m_desc.lPitch);
    for (LONG x = left; x < right; ++x) StorePixel(row + size_t(x) * 4, colour);
  }
  m_bDirty = true;
}

void DIRECTDRAWSURFACE3::CopyMemory(const RECT& dst, DIRECTDRAWSURFACE3& src, const RECT& srcRect, DWORD flags) {
  // The source rectangle gives the size; nothing is scaled.
  int sx = srcRect.left, sy = srcRect.top, dx = dst.left, dy = dst.top;
  int w = srcRect.right - srcRect.left, h = srcRect.bottom - srcRect.top;
  if (!ClipCopy(sx, sy, dx, dy, w, h, src.Width(), src.Height(), Width(), Height())) return;
  const bool keyed = (flags & DDBLT_KEYSRC) && src.m_bHasColorKey;
  // A 32-bit key names red, green and blue in its bits 31-24, 23-16 and 15-8, as the loaders and
  // blends read it; the pixels here hold them in bytes 0, 1 and 2, and alpha plays no part.
  const uint32_t keyColour = KeyColour(src.m_dwColorKey);
  const bool plain = !keyed && (flags & DDBLT_ALPHASRC);
  for (int row = 0; row < h; ++row) {
    const BYTE* s = src.m_pixels.get() + size_t(sy + row) * size_t(src.m_desc.lPitch) + size_t(sx) * 4;
    BYTE* d = m_pixels.get() + size_t(dy + row) * size_t(m_desc.lPitch) + size_t(dx) * 4;
    if (plain) {
      std::memmove(d, s, size_t(w) * 4);
      continue;
    }
    // Blended by the source's alpha, rounded to nearest as OpenGL's blending does. A copy
    // within one surface goes pixel by pixel, so that where the rectangles overlap each pixel
    // reads what the pixels before it left.
    if (&src == this) {
      blend_rows::SourceAlphaCopy32Scalar(d, s, w, keyed, keyColour);
    } else {
      blend_rows::SourceAlphaCopy32(d, s, w, keyed, keyColour);
    }
  }
}

void DIRECTDRAWSURFACE3::DrawnCopy(GLSurfaceTarget* target, const RECT& dst, DIRECTDRAWSURFACE3& src,
                                   const RECT& srcRect, DWORD flags, const DDBLTFX* fx) {
  DDrawBackend& backend = DDraw_Backend();
  if (!src.m_pTarget && src.m_bDirty && !(src.m_caps & DDSCAPS_BACKBUFFER)) {
    backend.RefreshTexture(src);
    src.m_bDirty = false;
    const bool small = size_t(src.Width()) * size_t(src.Height()) <= kMostPixelsLookedAt;
    src.m_wholePixels = small && WholePixels(src);
    src.m_wholePixelsKnown = small;
  }
  float alpha = 1.0f;
  if ((flags & DDBLT_ALPHACONST) && fx) alpha = std::min(float(fx->dwAlphaSrcConst) / 255.0f, 1.0f);
  const bool opaque = !(flags & DDBLT_ALPHACONST) && ((src.m_caps & DDSCAPS_OPAQUESOURCE) || target->isPrimary);
  DDrawBlend func = DDrawBlend::Over;
  if (flags & DDBLT_ALPHASRC) func = (flags & DDBLT_ALPHACONST) ? DDrawBlend::Additive : DDrawBlend::Replace;
  backend.Draw(*target, src, srcRect, dst, alpha, !opaque, func);
  target->unlockBlendFunc = false;
  // Copying a drawn picture onto the screen shows the frame.
  if (m_pTarget && src.m_pTarget && m_pTarget->isPrimary) PresentFrame(*m_pTarget);
}

HRESULT DIRECTDRAWSURFACE3::BltFast(DWORD x, DWORD y, DIRECTDRAWSURFACE3* src, LPRECT srcRect, DWORD flags) {
  if (!src) return DDERR_GENERIC;
  RECT s = srcRect ? *srcRect : WholeRect(src->Width(), src->Height());
  // Edges held to the 32-bit range: the sums of a far position and a wide rectangle must not wrap.
  auto edge = [](int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  RECT d{LONG(x), LONG(y), edge(int64_t(LONG(x)) + s.right - s.left), edge(int64_t(LONG(y)) + s.bottom - s.top)};
  return Blt(&d, src, &s, (flags & DDBLTFAST_SRCCOLORKEY) ? DDBLT_KEYSRC : 0, nullptr);
}

HRESULT DIRECTDRAWSURFACE3::Flip(DIRECTDRAWSURFACE3*, DWORD) {
  if (!(m_caps & DDSCAPS_PRIMARYSURFACE) || !m_pTarget) return DD_OK;
  if (m_pAttached) {
    BltFast(0, 0, m_pAttached, nullptr, 0);
    // A back buffer drawn in memory does not present by itself.
    if (!m_pAttached->m_pTarget) PresentFrame(*m_pTarget);
  } else {
    PresentFrame(*m_pTarget);
  }
  return DD_OK;
}

HRESULT DIRECTDRAWSURFACE3::SetColorKey(DWORD flags, LPDDCOLORKEY key) {
  if (!key) return DDERR_GENERIC;
  if (key->dwColorSpaceLowValue != key->dwColorSpaceHighValue || (flags & DDCKEY_DESTBLT)) Debugger();
  m_dwColorKey = key->dwColorSpaceLowValue;
  m_bHasColorKey = true;
  return DD_OK;
}

HRESULT DIRECTDRAWSURFACE3::GetCaps(LPDDSCAPS caps) {
  if (!caps) return DDERR_GENERIC;
  DWORD r = (m_caps & DDSCAPS_BACKBUFFER) | (m_caps & DDSCAPS_FRONTBUFFER);
  if (m_pAttached) {
    r |= DDSCAPS_COMPLEX;
  } else if (!(m_caps & DDSCAPS_BACKBUFFER)) {
    r |= DDSCAPS_OFFSCREENPLAIN;
  }
  r |= m_caps & DDSCAPS_PRIMARYSURFACE;
  if (r & DDSCAPS_PRIMARYSURFACE) r |= DDSCAPS_OPAQUESOURCE;
  r |= DDSCAPS_SYSTEMMEMORY;
  caps->dwCaps = r;
  return DD_OK;
}

HRESULT DIRECTDRAWSURFACE3::GetAttachedSurface(LPDDSCAPS, DIRECTDRAWSURFACE3** out) {
  if (!m_pAttached) return DDERR_SURFACENOTATTACHED;
  if (out) *out = m_pAttached;
  return DD_OK;
}

HRESULT DIRECTDRAWSURFACE3::AddAttachedSurface(DIRECTDRAWSURFACE3* surface) {
  if (m_pAttached) return DDERR_SURFACEALREADYATTACHED;
  m_pAttached = surface;
  m_bOwnsAttached = false;
  return DD_OK;
}

HRESULT DIRECTDRAWSURFACE3::DeleteAttachedSurface(DWORD, DIRECTDRAWSURFACE3*) {
  if (!m_pAttached) return DDERR_CANNOTDETACHSURFACE;
  if (m_bOwnsAttached) {
    m_pAttached->m_bIsAttachment = false;
    m_pAttached->m_bReleased = true;
    delete m_pAttached;
  } else {
    m_pAttached->Release();
  }
  m_pAttached = nullptr;
  m_bOwnsAttached = false;
  return DD_OK;
}

HRESULT DIRECTDRAWSURFACE3::EnumAttachedSurfaces(LPVOID, LPDDENUMSURFACESCALLBACK) { return DDERR_GENERIC; }

HRESULT DIRECTDRAWSURFACE3::GetDC(DDrawPort** port) {
  if (!port) return DDERR_GENERIC;
  const size_t count = size_t(Width()) * size_t(Height());
  BYTE* p = m_pixels.get();
  for (size_t i = 0; i < count; ++i, p += 4) {
    const BYTE r = p[0], g = p[1], b = p[2], a = p[3];
    p[0] = a;
    p[1] = r;
    p[2] = g;
    p[3] = b;
  }
  m_port = DDrawPort{m_pixels.get(), Width(), Height(), int(m_desc.lPitch)};
  *port = &m_port;
  return DD_OK;
}

HRESULT DIRECTDRAWSURFACE3::ReleaseDC(DDrawPort*) {
  const size_t count = size_t(Width()) * size_t(Height());
  BYTE* p = m_pixels.get();
  for (size_t i = 0; i < count; ++i, p += 4) {
    const BYTE a = p[0], r = p[1], g = p[2], b = p[3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
  }
  m_bDirty = true;
  return DD_OK;
}

bool DIRECTDRAWSURFACE3::SetPBuffer() {
  if (!m_pTarget) return false;
  return DDraw_Backend().BeginOutsideDrawing(*m_pTarget, m_savedFramebuffer);
}

void DIRECTDRAWSURFACE3::DonePBuffer() { DDraw_Backend().EndOutsideDrawing(m_savedFramebuffer); }

// ---------------------------------------------------------------------------------------

void ReadPixels(DIRECTDRAWSURFACE3* dst, DIRECTDRAWSURFACE3* src, const RECT& srcRect, const RECT& dstRect) {
  if (!dst || !src || !src->Target()) return;
  // The rows read are those that end at the source rectangle's bottom.
  int w = dstRect.right - dstRect.left, h = dstRect.bottom - dstRect.top;
  int sx = srcRect.left, sy = srcRect.bottom - h, dx = dstRect.left, dy = dstRect.top;
  if (!ClipCopy(sx, sy, dx, dy, w, h, src->Width(), src->Height(), dst->Width(), dst->Height())) return;
  const int pitch = dst->Width() * 4;
  DDraw_Backend().Read(*src->Target(), sx, sy, w, h, dst->Pixels() + size_t(dy) * pitch + size_t(dx) * 4, pitch);
}

void SetCursorPos(int x, int y) { DDraw_Backend().WarpMouse(x, y); }

void GetCursorDeltas(int* dx, int* dy) {
  int x = 0, y = 0;
  DDraw_Backend().MouseDeltas(x, y);
  if (dx) *dx = x;
  if (dy) *dy = y;
}
