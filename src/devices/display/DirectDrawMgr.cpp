// The display manager: device set-up and teardown, display modes, the registries of
// surfaces and palettes, conversion colours and the reporting of device result codes.
#include "devices/display/DirectDrawMgr.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "base/platform/InputFile.h"
#include "devices/display/DirectPal.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/SurfKinds.h"

namespace {

// Runs the DirectDraw device behind one object: Init borrows the shared s_pDD or makes its own
// device, sets the cooperative level, lists the modes, switches mode when asked and registers
// itself with CDirectPal. The surface factories share MakeSurface, which registers a surface only
// once its Init has succeeded; the palette factories follow the same steps by hand. Registered
// objects belong to the manager, and Term ends them before it deletes a device of its own. Error
// reports go through static switches and hooks shared by all managers, while m_dwInitError keeps
// the first start-up error.
const char kSource[] = "vex32/libs/DDrawMgr/Ddrawmgr";
const char kHeaderSource[] = "vex32/libs/DDrawMgr/ddrawmgr";

// Modes gathered during one enumeration.
std::vector<DDSURFACEDESC*> g_collModes;

// The descriptor belongs to the enumeration, so a heap copy is kept, which FreeModes deletes.
// Returning 1 asks DirectDraw for the next mode; 0 would end the enumeration early.
HRESULT CollectMode(LPDDSURFACEDESC desc, LPVOID) {
  g_collModes.push_back(new DDSURFACEDESC(*desc));
  return 1;
}

// The height is widened to 64 bits before the shift, or its bits would be lost: 640 by 480 gives
// 480 * 2^32 + 640 = 2061584302720.
int64_t PackSize(const DDSURFACEDESC* d) { return int64_t(d->dwWidth) | int64_t(d->dwHeight) << 32; }

struct ErrorText {
  HRESULT code;
  const char* name;
  const char* message;
};

// GetErrorText compares the full signed code against each row, so a new row needs the exact value
// the device returns.
const ErrorText kErrors[] = {
    {0, "DD_OK", "No error"},
    {-1, "DDERR_GENERIC", "Generic failure"},
    {-2, "DDERR_INVALIDPARAMS", "No message"},
    {-3, "DDERR_UNSUPPORTED", "Action not supported"},
    {-100, "DDERR_INVALIDCAPS", "One or more of the caps bits passed to the callback are incorrect"},
    {-108, "DDERR_OUTOFMEMORY", "No message"},
    {-120, "DDERR_INVALIDMODE", "No message"},
    {-130, "DDERR_INVALIDOBJECT", "No message"},
    {-145, "DDERR_INVALIDPIXELFORMAT", "Pixel format was invalid as specified."},
    {-150, "DDERR_INVALIDRECT", "No message"},
    {-160, "DDERR_LOCKEDSURFACES", "No message"},
    {-170, "DDERR_NO3D", "No message"},
    {-180, "DDERR_NOALPHAHW", "No message"},
    {-210, "DDERR_NOCOLORCONVHW", "No message"},
    {-212, "DDERR_NOCOOPERATIVELEVELSET",
     "Create function called without DirectDraw object method SetCooperativeLevel being called"},
    {-225, "DDERR_NOEXCLUSIVEMODE", "No message"},
    {-240, "DDERR_NOGDI", "There is no GDI present"},
    {-250, "DDERR_NOMIRRORHW",
     "Operation could not be carried out because there is no hardware present or available."},
    {-255, "DDERR_NOTFOUND", "Request item was not found"},
    {-260, "DDERR_NOOVERLAYHW", "No message"},
    {-280, "DDERR_NORASTEROPHW", "No message"},
    {-290, "DDERR_NOROTATEHW", "No message"},
    {-310, "DDERR_NOSTRETCHHW", "No message"},
    {-320, "DDERR_NOT8BITCOLOR", "No message"},
    {-330, "DDERR_NOTEXTUREHW", "No message"},
    {-335, "DDERR_NOVSYNCHW", "No message"},
    {-340, "DDERR_NOZBUFFERHW", "No message"},
    {-360, "DDERR_OUTOFCAPS", "No message"},
    {-380, "DDERR_OUTOFVIDEOMEMORY", "No message"},
    {-387, "DDERR_PALETTEBUSY", "No message"},
    {-430, "DDERR_SURFACEBUSY", "No message"},
    {-440, "DDERR_SURFACEISOBSCURED", "No message"},
    {-450, "DDERR_SURFACELOST", "No message"},
    {-460, "DDERR_SURFACENOTATTACHED", "The requested surface is not attached"},
    {-480, "DDERR_TOOBIGSIZE", "No message"},
    {-490, "DDERR_TOOBIGWIDTH", "No message"},
    {-537, "DDERR_VERTICALBLANKINPROGRESS", "No message"},
    {-540, "DDERR_WASTILLDRAWING",
     "The previous Blt which is transfering information to or from this Surface is incomplete"},
    {-560, "DDERR_XALIGN", "Rectangle provided was not horizontally aligned on a DWORD boundary"},
    {-562, "DDERR_DIRECTDRAWALREADYCREATED", "No message"},
    {-563, "DDERR_NODIRECTDRAWHW", "No message"},
    {-564, "DDERR_PRIMARYSURFACEALREADYEXISTS", "This process already has created a primary surface"},
    {-570, "DDERR_HWNDSUBCLASSED", "No message"},
    {-571, "DDERR_HWNDALREADYSET", "No message"},
    {-573, "DDERR_NOPALETTEHW", "No hardware support for 16 or 256 color palettes"},
    {-581, "DDERR_EXCLUSIVEMODEALREADYSET", "No message"},
    {-582, "DDERR_NOTFLIPPABLE", "An attempt has been made to flip a surface that is not flippable."},
    {-584, "DDERR_CANTCREATEDC", "Windows can not create any more DCs"},
    {-587, "DDERR_WRONGMODE", "This surface can not be restored because it was created in a different mode."},
};

}  // namespace

// ---- statics ----

DIRECTDRAW2* CDirectDrawMgr::s_pDD = nullptr;
void* CDirectDrawMgr::s_pGuid = nullptr;
HINSTANCE CDirectDrawMgr::s_hInst = nullptr;
int (*CDirectDrawMgr::s_pRestoreSurfacesFunc)() = nullptr;
BOOL CDirectDrawMgr::s_bTraceErrors = FALSE;
BOOL CDirectDrawMgr::s_bMessageErrors = FALSE;
BOOL CDirectDrawMgr::s_bBeepErrors = FALSE;
BOOL CDirectDrawMgr::s_bAssertErrors = FALSE;
// Called with s_pCallbackInfo for each reported code, even while the trace, message, beep and
// assert switches are off.
void (*CDirectDrawMgr::s_pErrCallback)(void*, const char*, int, HRESULT) = nullptr;
void* CDirectDrawMgr::s_pCallbackInfo = nullptr;
void (*CDirectDrawMgr::s_pfnTrace)(const char*) = nullptr;
int (*CDirectDrawMgr::s_pfnMessageBox)(HWND, const char*, const char*, UINT) = nullptr;

// ---- set-up and teardown ----

CDirectDrawMgr::CDirectDrawMgr() = default;

// Term leaves the mode list in place, so the descriptors are freed separately. After an explicit
// Term the second call finds a null device and empty lists.
CDirectDrawMgr::~CDirectDrawMgr() {
  Term(TRUE);
  FreeModes();
}

// Only the cooperative level and a requested mode change can make this return FALSE; failures of
// GetCaps or of the mode enumeration are reported and passed over. On failure the device stays in
// m_pDD until Term, and GetInitError gives the reason.
BOOL CDirectDrawMgr::Init(HWND window, void*, int width, int height, int depth, DWORD cooperativeFlags) {
  m_hWnd = window;
  m_bHaveConversionColors = FALSE;
  m_dwConversionFlags = 0;
  m_bWindowed = !(cooperativeFlags & DDSCL_FULLSCREEN);
  // A shared device is borrowed, not owned. Term tells the two apart by comparing m_pDD with
  // s_pDD, so s_pDD must keep its value between Init and Term, or Term would delete the borrowed
  // object.
  if (s_pDD) {
    m_pDD = s_pDD;
  } else {
    delete m_pDD;  // an earlier Init's object, left by a Term that kept it
    m_pNewDD = new DIRECTDRAW2();
    m_pDD = m_pNewDD;
  }
  if (SetCooperativeLevel(window, cooperativeFlags) != DD_OK) {
    SetInitError(DDMGR_ERR_COOPERATIVELEVEL);
    return FALSE;
  }
  // Clear first, then fill in dwSize: DirectDraw reads the size to learn which layout the caller
  // passes.
  std::memset(&m_ddcapsDriver, 0, sizeof(m_ddcapsDriver));
  std::memset(&m_ddcapsEmulation, 0, sizeof(m_ddcapsEmulation));
  m_ddcapsDriver.dwSize = m_ddcapsEmulation.dwSize = DDCAPS_SIZE;
  if (HRESULT hr = m_pDD->GetCaps(&m_ddcapsDriver, &m_ddcapsEmulation)) ReportError(kSource, 215, hr);
  // Holds the masked bit itself, so IsBankSwitched answers zero or non-zero rather than 0 or 1.
  m_dwBankSwitched = m_ddcapsDriver.dwCaps & DDCAPS_BANKSWITCHED;
  EnumDisplayModes();
  // A width or height of zero or less keeps the current display mode; the RGB shifts are then not
  // set from here, because only SetDisplayMode calls SetRgbFormat.
  if (width > 0 && height > 0) {
    if (HRESULT hr = SetDisplayMode(DWORD(width), DWORD(height), DWORD(depth), 0, 0)) {
      ReportError(kSource, 236, hr);
      // SetDisplayMode has already recorded its own error and the first one wins, so a pixel
      // format failure stays 1005 and does not become 1004 here.
      SetInitError(DDMGR_ERR_DISPLAYMODE);
      return FALSE;
    }
    m_nDepth = depth;
    // The result is not checked: a failure of this second call is reported by SetCooperativeLevel
    // but does not fail Init.
    SetCooperativeLevel(window, cooperativeFlags);
  }
  // Depth 0 means taking whatever the display uses. This also replaces the 0 stored just above
  // after a mode change; if the query fails, m_nDepth keeps its value.
  if (depth == 0) {
    DDSURFACEDESC mode{};
    mode.dwSize = DDSD_SIZE;
    if (GetDisplayMode(&mode) == DD_OK) m_nDepth = int(mode.ddpfPixelFormat.dwRGBBitCount);
  }
  // CDirectPal holds a single static manager pointer and waits for the vertical blank through it,
  // so the latest successful Init is the one the palettes use.
  CDirectPal::SetDirectDrawMgr(this);
  return TRUE;
}

// The order matters: the mode is restored while the device still exists, and surfaces and palettes
// go before the device is deleted. Pointers that callers got from the factories are dead
// afterwards. The mode list survives until the next enumeration or the destructor.
void CDirectDrawMgr::Term(BOOL restoreMode) {
  if (restoreMode && m_pDD) RestoreDisplayMode();
  RemoveAllSurfaces();
  RemoveAllPalettes();
  CDirectPal::SetDirectDrawMgr(nullptr);
  m_dwBankSwitched = 0;
  // The display object ends with its surfaces; the next Init makes a new one.
  if (m_pDD && m_pDD != s_pDD) delete m_pDD;
  // Cleared even when the device was borrowed, so later calls take their no-device path and return
  // DDERR_GENERIC, FALSE or nothing.
  m_pDD = m_pNewDD = nullptr;
}

HRESULT CDirectDrawMgr::SetCooperativeLevel(HWND window, DWORD flags) {
  if (!m_pDD) return DDERR_GENERIC;
  HRESULT hr = m_pDD->SetCooperativeLevel(window, flags);
  if (hr) ReportError(kHeaderSource, 311, hr);
  return hr;
}

HRESULT CDirectDrawMgr::SetDisplayMode(DWORD width, DWORD height, DWORD depth, DWORD refresh, DWORD flags) {
  if (!m_pDD) return DDERR_GENERIC;
  if (HRESULT hr = m_pDD->SetDisplayMode(width, height, depth, refresh, flags)) {
    ReportError(kSource, 2345, hr);
    SetInitError(DDMGR_ERR_DISPLAYMODE);
    return hr;
  }
  // The display has already switched when this fails, so the caller gets an error while the new
  // mode stays in force.
  if (!SetRgbFormat()) {
    SetInitError(DDMGR_ERR_PIXELFORMAT);
    return DDERR_GENERIC;
  }
  return DD_OK;
}

HRESULT CDirectDrawMgr::RestoreDisplayMode() { return m_pDD ? m_pDD->RestoreDisplayMode() : DDERR_GENERIC; }

// Turns the colour masks of the current mode into the static shift pairs of CDirectSurf. They are
// shared by all surfaces, so this has to run again after each mode change, as SetDisplayMode does.
BOOL CDirectDrawMgr::SetRgbFormat() {
  DDSURFACEDESC mode{};
  mode.dwSize = DDSD_SIZE;
  if (HRESULT hr = GetDisplayMode(&mode)) {
    ReportError(kSource, 2222, hr);
    return FALSE;
  }
  const DDPIXELFORMAT& pf = mode.ddpfPixelFormat;
  DDrawMgr_MaskShifts(pf.dwRBitMask, CDirectSurf::s_dwRedRightShift, CDirectSurf::s_dwRedLeftShift);
  DDrawMgr_MaskShifts(pf.dwGBitMask, CDirectSurf::s_dwGreenRightShift, CDirectSurf::s_dwGreenLeftShift);
  DDrawMgr_MaskShifts(pf.dwBBitMask, CDirectSurf::s_dwBlueRightShift, CDirectSurf::s_dwBlueLeftShift);
  // Keep this after the three shift pairs, so that lookups are not worked out against the previous
  // mode's format.
  CDirectSurf::CalculateAlphaLookups();
  return TRUE;
}

HRESULT CDirectDrawMgr::GetDisplayMode(LPDDSURFACEDESC desc) {
  return m_pDD ? m_pDD->GetDisplayMode(desc) : DDERR_GENERIC;
}

// Any of the three pointers may be null to skip that value. Without a device the zeroed descriptor
// gives 0 for each, and the result is TRUE either way, so a caller has to look at the sizes.
BOOL CDirectDrawMgr::GetDisplayMode(int* width, int* height, int* depth) {
  DDSURFACEDESC mode{};
  if (m_pDD) m_pDD->GetDisplayMode(&mode);
  if (width) *width = int(mode.dwWidth);
  if (height) *height = int(mode.dwHeight);
  if (depth) *depth = int(mode.ddpfPixelFormat.dwRGBBitCount);
  return TRUE;
}

// Keeps the first code and ignores later ones, since a low-level cause is recorded before the
// callers that fail because of it. The return value is the code kept, which may differ from the
// one passed.
DWORD CDirectDrawMgr::SetInitError(DWORD code) {
  if (m_dwInitError == 0) m_dwInitError = code;
  return m_dwInitError;
}

HRESULT CDirectDrawMgr::WaitForVerticalBlank(DWORD flags, HANDLE event) {
  return m_pDD ? m_pDD->WaitForVerticalBlank(flags, event) : DDERR_GENERIC;
}

BOOL CDirectDrawMgr::FlipToGDISurface() { return m_pDD && m_pDD->FlipToGDISurface() == DD_OK; }

BOOL CDirectDrawMgr::GetAvailableVidMem(LPDDSCAPS caps, LPDWORD total, LPDWORD free) {
  return m_pDD && m_pDD->GetAvailableVidMem(caps, total, free) == DD_OK;
}

// Starting from zero makes a failed query read as no free memory, as the result of
// GetAvailableVidMem is not looked at.
DWORD CDirectDrawMgr::GetFreeTextureMemory() {
  DDSCAPS caps{DDSCAPS_TEXTURE};
  DWORD total = 0, free = 0;
  GetAvailableVidMem(&caps, &total, &free);
  return free;  // the device gives no figure
}

CDirectSurf* CDirectDrawMgr::GetGDISurface() {
  DIRECTDRAWSURFACE3* surface = nullptr;
  if (m_pDD) m_pDD->GetGDISurface(&surface);
  return nullptr;
}

// Hands out one buffer owned by the manager. The next call wipes it, so finish with one descriptor
// before asking for another, and do not free it.
LPDDSURFACEDESC CDirectDrawMgr::GetTempSurfaceDesc() {
  std::memset(&m_ddsdTemp, 0, sizeof(m_ddsdTemp));
  m_ddsdTemp.dwSize = DDSD_SIZE;
  return &m_ddsdTemp;
}

int CDirectDrawMgr::OnRestoreSurfaces() { return s_pRestoreSurfacesFunc ? s_pRestoreSurfacesFunc() : 0; }

// ---- display modes ----

void CDirectDrawMgr::FreeModes() {
  // Empties the file-level gathering list as well, so entries left there cannot slip into the next
  // enumeration. Pointers obtained from GetMode die here.
  for (DDSURFACEDESC* m : m_collModes) delete m;
  m_collModes.clear();
  for (DDSURFACEDESC* m : g_collModes) delete m;
  g_collModes.clear();
}

// Rebuilds the list from nothing, so indexes and GetMode pointers from before the call no longer
// hold. If the device fails part way, the modes gathered so far are kept and sorted.
int CDirectDrawMgr::EnumDisplayModes() {
  FreeModes();
  if (m_pDD) {
    if (HRESULT hr = m_pDD->EnumDisplayModes(0, nullptr, nullptr, CollectMode)) ReportError(kSource, 1406, hr);
  }
  // FreeModes left m_collModes empty, so the swap takes over the gathered pointers and leaves the
  // shared list empty. No descriptor is copied or owned twice.
  m_collModes.swap(g_collModes);
  const size_t n = m_collModes.size();
  // An exchange sort: after pass i, slot i holds the smallest remaining mode. Writing i + 1 < n
  // instead of i < n - 1 keeps an empty list from wrapping the unsigned count.
  for (size_t i = 0; i + 1 < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (IsSurfaceGreater(m_collModes[i], m_collModes[j])) std::swap(m_collModes[i], m_collModes[j]);
  // With two or more modes this is the last index, not the count: 5 modes give 4, while 1 gives 1
  // and 0 gives 0. GetModeCount has the true number.
  return n >= 2 ? int(n) - 1 : int(n);
}

const DDSURFACEDESC* CDirectDrawMgr::GetMode(int index) const {
  return index >= 0 && index < int(m_collModes.size()) ? m_collModes[size_t(index)] : nullptr;
}

// A strict comparison: equal modes are not greater either way, so the sort leaves them unswapped.
// The Find and Next methods depend on this order.
BOOL CDirectDrawMgr::IsSurfaceGreater(const DDSURFACEDESC* a, const DDSURFACEDESC* b) {
  if (a->dwWidth != b->dwWidth) return a->dwWidth > b->dwWidth;
  if (a->dwHeight != b->dwHeight) return a->dwHeight > b->dwHeight;
  return a->ddpfPixelFormat.dwRGBBitCount > b->ddpfPixelFormat.dwRGBBitCount;
}

int CDirectDrawMgr::FindMode(int width, int height, int depth) {
  for (size_t i = 0; i < m_collModes.size(); ++i) {
    const DDSURFACEDESC* m = m_collModes[i];
    if (int(m->dwWidth) == width && int(m->dwHeight) == height && int(m->ddpfPixelFormat.dwRGBBitCount) == depth)
      return int(i);
  }
  return -1;
}

// The first hit in sorted order is the narrowest fit, and among equal widths the lowest. With
// 640x480, 800x600 and 1024x768 at 16 bits, asking for 700x500x16 gives 800x600. The depth has to
// match exactly; there is no fallback to another one.
int CDirectDrawMgr::FindClosestMode(int width, int height, int depth) {
  for (size_t i = 0; i < m_collModes.size(); ++i) {
    const DDSURFACEDESC* m = m_collModes[i];
    if (int(m->dwWidth) >= width && int(m->dwHeight) >= height && int(m->ddpfPixelFormat.dwRGBBitCount) == depth)
      return int(i);
  }
  return -1;
}

int64_t CDirectDrawMgr::GetClosestDisplayModeSize(int width, int height, int depth) {
  const int i = FindClosestMode(width, height, depth);
  return i < 0 ? -1 : PackSize(m_collModes[size_t(i)]);
}

// Starts from an exact match, so a size that is not in the list gives -1 even when bigger modes
// exist. Bigger means later in the sorted order: after 640x400 may come 640x480, with the same
// width. Other depths in between are skipped.
int64_t CDirectDrawMgr::GetNextBiggerDisplayModeSize(int width, int height, int depth) {
  const int found = FindMode(width, height, depth);
  if (found < 0) return -1;
  for (size_t i = size_t(found) + 1; i < m_collModes.size(); ++i)
    if (int(m_collModes[i]->ddpfPixelFormat.dwRGBBitCount) == depth) return PackSize(m_collModes[i]);
  return -1;
}

int64_t CDirectDrawMgr::GetNextSmallerDisplayModeSize(int width, int height, int depth) {
  const int found = FindMode(width, height, depth);
  // When FindMode returns -1 this starts at -2, so the loop does not run and -1 is returned
  // without a check of its own.
  for (int i = found - 1; i >= 0; --i)
    if (int(m_collModes[size_t(i)]->ddpfPixelFormat.dwRGBBitCount) == depth) return PackSize(m_collModes[size_t(i)]);
  return -1;
}

// ---- surfaces ----

template <class Surf, class InitFn>
Surf* CDirectDrawMgr::MakeSurface(InitFn init) {
  // The init callable receives the new surface and returns whether it is usable. A failed one is
  // deleted before it reaches the list, so callers get either a registered surface or null.
  Surf* surface = new Surf;
  if (!init(*surface)) {
    delete surface;
    return nullptr;
  }
  AddSurface(surface);
  return surface;
}

CDirectSurf* CDirectDrawMgr::AddCustomSurface(LPDDSURFACEDESC desc) {
  return MakeSurface<CDirectSurf>([&](CDirectSurf& s) { return s.Init(this, desc); });
}

COffscreenSurf* CDirectDrawMgr::AddOffscreenSurface(int width, int height, int depth, DWORD caps, DWORD key) {
  return MakeSurface<COffscreenSurf>([&](COffscreenSurf& s) { return s.Init(this, width, height, depth, caps, key); });
}

COffscreenSurf* CDirectDrawMgr::AddOffscreenSurface(LPDDSURFACEDESC desc) {
  // The qualified name picks the base class version of Init, past the overloads a derived class
  // may have of its own.
  return MakeSurface<COffscreenSurf>([&](COffscreenSurf& s) { return s.CDirectSurf::Init(this, desc); });
}

COffscreenSurf* CDirectDrawMgr::AddOffscreenSurface(const BYTE* data, int type, DWORD length, DWORD caps, DWORD key) {
  return MakeSurface<COffscreenSurf>([&](COffscreenSurf& s) { return s.Init(this, data, type, length, caps, key); });
}

COffscreenSurf* CDirectDrawMgr::AddOffscreenSurface(const char* path, DWORD caps, DWORD key) {
  return MakeSurface<COffscreenSurf>([&](COffscreenSurf& s) { return s.Init(this, path, caps, key); });
}

COffscreenSurf* CDirectDrawMgr::AddSystemMemorySurface(const char* path, DWORD caps, DWORD key) {
  return AddOffscreenSurface(path, caps | DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN, key);
}

int CDirectDrawMgr::AddOffscreenSurfaces(COffscreenSurf** out, int first, int count, const char* prefix,
                                         const char* extension, DWORD caps, DWORD key) {
  // The caller's array needs room for count pointers; slots from the returned number onwards are
  // left untouched. A count of zero or less makes nothing.
  if (!out || !prefix) return 0;
  int made = 0;
  for (int n = first; made < count; ++n) {
    std::string name = prefix + std::to_string(n);
    if (extension && *extension) {
      // The dot is added only when missing, so "pcx" and ".pcx" build the same name. Numbers are
      // not padded: prefix "tile" with 7 gives tile7.pcx.
      if (*extension != '.') name += '.';
      name += extension;
    }
    COffscreenSurf* surface = AddOffscreenSurface(name.c_str(), caps, key);
    if (!surface) break;
    out[made++] = surface;
  }
  return made;
}

COverlaySurf* CDirectDrawMgr::AddOverlaySurface(LPDDSURFACEDESC desc) {
  return MakeSurface<COverlaySurf>([&](COverlaySurf& s) { return s.CDirectSurf::Init(this, desc); });
}

COffscreenSurf* CDirectDrawMgr::AddSystemMemorySurface(int width, int height, int depth, DWORD caps, DWORD key) {
  return AddOffscreenSurface(width, height, depth, caps | DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN, key);
}

COverlaySurf* CDirectDrawMgr::AddOverlaySurface(int width, int height, DWORD caps) {
  return MakeSurface<COverlaySurf>([&](COverlaySurf& s) { return s.Init(this, width, height, caps); });
}

CPrimarySurf* CDirectDrawMgr::AddPrimarySurface(DWORD caps, DWORD descFlags, DWORD backBuffers) {
  CPrimarySurf* s =
      MakeSurface<CPrimarySurf>([&](CPrimarySurf& p) { return p.Init(this, caps, descFlags, backBuffers); });
  // The depth of the surface actually made replaces the one noted by Init; a failed attempt leaves
  // m_nDepth alone.
  if (s) m_nDepth = s->GetDepth();
  return s;
}

CPrimarySurf* CDirectDrawMgr::AddPrimarySurface(LPDDSURFACEDESC desc) {
  CPrimarySurf* s = MakeSurface<CPrimarySurf>([&](CPrimarySurf& p) { return p.Init(this, desc); });
  if (s) m_nDepth = s->GetDepth();
  return s;
}

CPrimarySurf* CDirectDrawMgr::AddPrimaryFlippingSurface(DWORD backBuffers) {
  // The DDSD flags tell DirectDraw which descriptor fields are valid, so the back buffer count
  // needs its own flag besides DDSD_CAPS. A flipping chain also has to be marked as a complex
  // surface.
  return AddPrimarySurface(DDSCAPS_COMPLEX | DDSCAPS_FLIP, DDSD_CAPS | DDSD_BACKBUFFERCOUNT, backBuffers);
}

CZBufferSurf* CDirectDrawMgr::AddZBufferSurface(int width, int height, int extraCaps, DWORD caps, DWORD descFlags,
                                               DWORD zDepth) {
  return MakeSurface<CZBufferSurf>(
      [&](CZBufferSurf& s) { return s.Init(this, width, height, extraCaps, caps, descFlags, zDepth); });
}

CZBufferSurf* CDirectDrawMgr::AddZBufferSurface(LPDDSURFACEDESC desc) {
  return MakeSurface<CZBufferSurf>([&](CZBufferSurf& s) { return s.Init(this, desc); });
}

// The list position is stored in the surface as its ID, which lets RemoveSurface unlink it without
// a search.
void CDirectDrawMgr::AddSurface(CDirectSurf* surface) { surface->SetID(m_collSurfaces.AddTail(surface)); }

void CDirectDrawMgr::RemoveSurface(CDirectSurf* surface) {
  if (!surface) return;
  // The ID is a position in this manager's list, so a surface registered with another manager must
  // not be passed here. One without an ID is just deleted.
  if (surface->GetID()) m_collSurfaces.RemoveAt(surface->GetID());
  surface->SetID(nullptr);
  delete surface;
}

void CDirectDrawMgr::RemoveAllSurfaces() {
  // GetNext moves pos on before the delete, and the nodes stay until RemoveAll, so the walk
  // remains valid. Deleting derived surfaces through CDirectSurf relies on a virtual destructor
  // there.
  POSITION pos = m_collSurfaces.GetHeadPosition();
  while (pos) delete static_cast<CDirectSurf*>(m_collSurfaces.GetNext(pos));
  m_collSurfaces.RemoveAll();
}

CDirectSurf* CDirectDrawMgr::GetAttachedSurface(CDirectSurf* surface, DWORD caps) {
  if (!surface || !surface->GetSurface()) return nullptr;
  DDSCAPS ddscaps{caps};
  DIRECTDRAWSURFACE3* attached = nullptr;
  if (HRESULT hr = surface->GetSurface()->GetAttachedSurface(&ddscaps, &attached)) {
    ReportError(kSource, 1829, hr);
    return nullptr;
  }
  // Each successful call makes and registers a new wrapper, even for the same attachment, so keep
  // the pointer rather than asking repeatedly.
  CDirectSurf* wrapper = new CDirectSurf;
  wrapper->Init(attached);
  AddSurface(wrapper);
  return wrapper;
}

// ---- palettes ----

void CDirectDrawMgr::AddPalette(CDirectPal* palette) { palette->SetID(m_collPalettes.AddTail(palette)); }

CDirectPal* CDirectDrawMgr::AddPalette(const BYTE* rgb, DWORD flags) {
  CDirectPal* p = new CDirectPal;
  // A null m_pDD is allowed: CDirectPal::Init then fails with DDERR_GENERIC, and the palette is
  // deleted without having been registered.
  if (!p->Init(m_pDD, rgb, flags)) {
    delete p;
    return nullptr;
  }
  AddPalette(p);
  return p;
}

CDirectPal* CDirectDrawMgr::AddPalette(const PALETTEENTRY* entries, DWORD flags) {
  CDirectPal* p = new CDirectPal;
  if (!p->Init(m_pDD, entries, flags)) {
    delete p;
    return nullptr;
  }
  AddPalette(p);
  return p;
}

CDirectPal* CDirectDrawMgr::AddPaletteFromPcx(const BYTE* data, DWORD length, DWORD flags) {
  CDirectPal* p = new CDirectPal;
  if (!p->InitPcx(m_pDD, data, length, flags)) {
    delete p;
    return nullptr;
  }
  AddPalette(p);
  return p;
}

void CDirectDrawMgr::RemovePalette(CDirectPal* palette) {
  if (!palette) return;
  // Unlink before Term, because Term clears the palette's m_posID and the list entry could no
  // longer be found.
  if (palette->GetID()) m_collPalettes.RemoveAt(palette->GetID());
  palette->Term();
  delete palette;
}

void CDirectDrawMgr::RemoveAllPalettes() {
  POSITION pos = m_collPalettes.GetHeadPosition();
  while (pos) {
    CDirectPal* p = static_cast<CDirectPal*>(m_collPalettes.GetNext(pos));
    p->Term();
    delete p;
  }
  m_collPalettes.RemoveAll();
}

// ---- conversion colours ----

BOOL CDirectDrawMgr::SetConversionColors(const CDirectPal* palette, DWORD flags) {
  if (!palette || !palette->GetColors()) return FALSE;
  return SetConversionColors(palette->GetColors(), flags);
}

BOOL CDirectDrawMgr::SetConversionColors(const BYTE* rgb, DWORD flags) {
  if (!rgb) return FALSE;
  // Expects 256 packed triplets, 768 bytes in all: entry 2 comes from bytes 6, 7 and 8. The flags
  // byte of each entry becomes 0, whereas the PALETTEENTRY overload copies it as given.
  for (int i = 0; i < 256; ++i) m_conversionColors[i] = PALETTEENTRY{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 0};
  m_bHaveConversionColors = TRUE;
  m_dwConversionFlags = flags;
  return TRUE;
}

BOOL CDirectDrawMgr::SetConversionColors(const PALETTEENTRY* entries, DWORD flags) {
  if (!entries) return FALSE;
  std::memcpy(m_conversionColors, entries, sizeof(m_conversionColors));
  m_bHaveConversionColors = TRUE;
  m_dwConversionFlags = flags;
  return TRUE;
}

BOOL CDirectDrawMgr::SetConversionColorsFromPcx(const BYTE* data, DWORD length, DWORD flags) {
  // The colour table is the last 768 bytes of a PCX image, so a length of 1000, the smallest
  // accepted, puts it at offset 232. A refused call leaves the earlier colours in force.
  if (!data || length <= 999) return FALSE;
  return SetConversionColors(data + length - 768, flags);
}

// A palette picture is a few hundred kilobytes; a loose file far larger is not one.
constexpr uint64_t kMaxLooseImageBytes = 64u << 20;

BOOL CDirectDrawMgr::SetConversionColorsFromPcx(const char* path, DWORD flags) {
  if (!path) return FALSE;
  std::string bytes;
  // The size check keeps the subtraction below from wrapping. This overload accepts any file of at
  // least 768 bytes, without the minimum of 1000 that the memory version has.
  if (!InputFile_ReadAll(path, kMaxLooseImageBytes, &bytes) || bytes.size() < 768) return FALSE;
  return SetConversionColors(reinterpret_cast<const BYTE*>(bytes.data() + bytes.size() - 768), flags);
}

// ---- error reporting ----

void CDirectDrawMgr::SetErrorReporting(BOOL trace, BOOL message, BOOL beep, BOOL assert_) {
  s_bTraceErrors = trace;
  s_bMessageErrors = message;
  s_bBeepErrors = beep;
  s_bAssertErrors = assert_;
}

void CDirectDrawMgr::GetErrorText(HRESULT code, std::string& name, std::string& message) {
  name = "Unknown Error Code";
  message = "Unknown Error Message";
  for (const ErrorText& e : kErrors) {
    if (e.code == code) {
      name = e.name;
      message = e.message;
      return;
    }
  }
}

// The beep and the callback come first because they need no text; with the other switches off, the
// function returns before building any strings.
void CDirectDrawMgr::ReportError(const char* file, int line, HRESULT code) {
  if (s_bBeepErrors) std::fputc('\a', stderr);
  if (s_pErrCallback) s_pErrCallback(s_pCallbackInfo, file, line, code);
  if (!s_bTraceErrors && !s_bMessageErrors && !s_bAssertErrors) return;
  std::string name, message;
  GetErrorText(code, name, message);
  // The caps of 63 and 255 characters leave room in the 512-byte buffer for the file name and
  // line. snprintf cuts whatever still does not fit and ends the text with a null.
  name.resize(std::min<size_t>(name.size(), 63));
  message.resize(std::min<size_t>(message.size(), 255));
  const int number = int(WORD(code));  // the low 16 bits, unsigned: -330 shows as 65206
  const bool located = file && line > 0;
  char text[512];
  if (s_bTraceErrors) {
    if (located) {
      std::snprintf(text, sizeof(text), "%s, line %i: %s (%i) - %s\n", file, line, name.c_str(), number,
                    message.c_str());
    } else {
      std::snprintf(text, sizeof(text), "%s (%i) - %s\n", name.c_str(), number, message.c_str());
    }
    if (s_pfnTrace) s_pfnTrace(text);
  }
  if (s_bMessageErrors) {
    if (located) {
      std::snprintf(text, sizeof(text), "%s, line %i\n\n%s (%i)\n\n%s", file, line, name.c_str(), number,
                    message.c_str());
    } else {
      std::snprintf(text, sizeof(text), "%s (%i)\n\n%s", name.c_str(), number, message.c_str());
    }
    if (s_pfnMessageBox) s_pfnMessageBox(nullptr, text, "DirectDrawMgr", 48);
  }
}
