// Page creation with its init codes, pixel access, copies, picture loading, debug drawing
// and the presents.
#include "vex/Page.h"

#include <algorithm>
#include <cstdio>

#include "base/rez/RezMgr.h"
#include "devices/display/DirectSurfLoad.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"
#include "vex/VexDevices.h"

namespace {

// Cuts an exclusive rectangle down to width x height; false when nothing is left.
bool ClipExclusive(RECT& r, int width, int height) {
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, width);
  r.bottom = std::min<LONG>(r.bottom, height);
  // Right and bottom lie just outside the area, so equal edges mean empty. On a 640 wide page,
  // left -5 and right 700 become 0 and 640, while left 640 and right 700 end as 640 and 640 and
  // give false.
  return r.left < r.right && r.top < r.bottom;
}

// Packs the letters with the first one highest, so 'B', 'M', 'P' gives 0x424D50, ready to compare
// with an item's type.
constexpr DWORD RezType(char a, char b, char c) { return DWORD(BYTE(a)) << 16 | DWORD(BYTE(b)) << 8 | DWORD(BYTE(c)); }

// Both alpha-mask switches off while a page loads a picture, put back afterwards.
struct AlphaMasksOff {
  // These initialisers run before the constructor body, so the old values are saved before both
  // switches are cleared.
  BYTE jp2 = g_bLoadJp2AlphaMasks;
  BYTE png = g_bLoadPngAlphaMasks;
  AlphaMasksOff() { g_bLoadJp2AlphaMasks = g_bLoadPngAlphaMasks = 0; }
  ~AlphaMasksOff() {
    g_bLoadJp2AlphaMasks = jp2;
    g_bLoadPngAlphaMasks = png;
  }
};

}  // namespace

BOOL CPage::Init(int width, int height, int depth) {
  if (width < 1 || height < 1) return 0;
  m_nWidth = width;
  m_nHeight = height;
  m_nDepth = depth;
  m_rcPage = {0, 0, width, height};
  return 1;
}

BOOL CPage::SetResolution(int width, int height, int depth) {
  if (width <= 0 || height <= 0) return 0;
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return 0;
  return CPage::Init(width, height, depth);
}

void CVirtPage::Term() {
  // A surface wrapped by Init(CDirectSurf*) is not removed here and its pointer stays set; the
  // page still turns invalid, because CPage::Term zeroes the width.
  if (m_pSurface && m_bOwnSurface) {
    CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
    if (dd) dd->RemoveSurface(m_pSurface);
    m_pSurface = nullptr;
  }
  CPage::Term();
}

BOOL CVirtPage::Init(int width, int height, int depth, DWORD pageFlags) {
  // Stored before anything can fail, since CanDrawFixedObjects later reads PAGEF_NOSTAMPS from
  // these flags.
  m_dwObjFlags = pageFlags;
  const bool work = m_dwID == 1;
  if (!CPage::Init(width, height, depth)) {
    if (m_pVex) m_pVex->SetInitError(work ? 4001 : 4002);
    return 0;
  }
  CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
  CDirectSurf* surface = nullptr;
  if (dd) {
    // In full screen the work page takes the surface attached to the view page's, so the view page
    // must be initialised first. This test comes before PAGEF_SYSMEM, which therefore has no
    // effect on a full-screen work page.
    if (work && m_pVex->IsFullScreen()) {
      CPageMgr* pages = m_pVex->GetPageMgr();
      CViewPage* view = pages ? pages->GetViewPage() : nullptr;
      surface = view ? dd->GetAttachedSurface(view->GetSurface(), 4) : nullptr;
    } else if (pageFlags & PAGEF_SYSMEM) {
      surface = dd->AddSystemMemorySurface(width, height, 0, 0, 0xFFFFFFFF);
    } else if (work) {
      surface = dd->AddOffscreenSurface(width, height, 32, 0x5, 0xFFFFFFFF);
    } else if (m_dwID == 2) {
      surface = dd->AddOffscreenSurface(width, height, 32, 0x8001, 0xFFFFFFFF);
    } else {
      surface = dd->AddOffscreenSurface(width, height, 0, 0, 0xFFFFFFFF);
    }
  }
  if (!surface) {
    if (m_pVex) m_pVex->SetInitError(work ? 4003 : 4004);
    return 0;
  }
  m_pSurface = surface;
  m_bOwnSurface = TRUE;
  return 1;
}

BOOL CVirtPage::Init(CDirectSurf* surface) {
  if (!surface) return 0;
  if (!CPage::Init(surface->GetWidth(), surface->GetHeight(), surface->GetDepth())) return 0;
  // Any id other than 1 or 2 keeps the page from being treated as the work or back page, for
  // instance when SetResolution picks a surface.
  m_dwID = 99;
  m_pSurface = surface;
  m_bOwnSurface = FALSE;
  return 1;
}

HRESULT CVirtPage::Copy(CVirtPage* other) {
  if (!other || !m_pSurface || !other->m_pSurface) return DDERR_GENERIC;
  // The whole of the other page goes to the top left corner without clipping, so it has to fit on
  // this one.
  RECT rect = other->GetPageRect();
  return m_pSurface->BltFast(0, 0, other->m_pSurface, &rect, DDBLTFAST_WAIT);
}

HRESULT CVirtPage::CopyRect(CVirtPage* other, RECT* rect) {
  if (!other || !rect || !m_pSurface || !other->m_pSurface) return DDERR_GENERIC;
  RECT r = *rect;
  // The same rectangle serves as source and target, so it is cut to the smaller of both pages.
  // With nothing left the result is 0, which is DD_OK, and not an error.
  if (!ClipExclusive(r, std::min(m_nWidth, other->m_nWidth), std::min(m_nHeight, other->m_nHeight))) return 0;
  return m_pSurface->BltFast(r.left, r.top, other->m_pSurface, &r, DDBLTFAST_WAIT);
}

BOOL CVirtPage::ClipToPage(RECT& rect) const {
  rect.left = std::max<LONG>(rect.left, 0);
  rect.top = std::max<LONG>(rect.top, 0);
  // Here right and bottom belong to the area, so a 640 wide page limits right to 639, and a
  // rectangle with left equal to right is still one pixel wide.
  rect.right = std::min<LONG>(rect.right, m_nWidth - 1);
  rect.bottom = std::min<LONG>(rect.bottom, m_nHeight - 1);
  return rect.left <= rect.right && rect.top <= rect.bottom;
}

BOOL CVirtPage::Load(const char* path) {
  if (!m_pSurface || !path) return 0;
  CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
  AlphaMasksOff masks;
  return m_pSurface->Load(dd, path, 0);
}

BOOL CVirtPage::Load(CRezItm* item) {
  if (!m_pSurface || !item) return 0;
  const DWORD type = item->GetType();
  int format = 0;
  // The format number tells the surface which reader to use. The custom type is tried last and
  // only with a decoder installed, so it cannot take over a built-in type.
  if (type == RezType('B', 'M', 'P')) format = 1;
  else if (type == RezType('P', 'C', 'X')) format = 2;
  else if (type == RezType('R', 'I', 'D')) format = 3;
  else if (type == RezType('P', 'I', 'D')) format = 4;
  else if (type == RezType('J', 'P', 'G')) format = 5;
  else if (type == RezType('P', 'N', 'G')) format = 6;
  else if (type == RezType('J', 'P', '2')) format = 7;
  else if (type == RezType('T', 'G', 'A')) format = 8;
  else if (g_pCustomImageDecoder && type == g_nCustomImageType) format = 9;
  if (!format) return 0;
  const BYTE* bytes = item->Load();
  if (!bytes) return 0;
  CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
  BOOL result;
  {
    // The inner block ends the guard's life right after the load, so the switches are back before
    // the item is released, whether the load worked or not.
    AlphaMasksOff masks;
    result = m_pSurface->Load(dd, bytes, format, item->GetSize(), 0);
  }
  item->UnLoad();
  return result;
}

void CVirtPage::DrawRect(const RECT& r, BYTE colour) {
  // The corners are inclusive, and a rectangle that sticks out is refused whole, not clipped. The
  // surface's size is tested as well as the page's, because the bytes are written straight into
  // the surface.
  if (!m_pSurface || r.left < 0 || r.top < 0 || r.right >= m_nWidth || r.bottom >= m_nHeight) return;
  if (r.right >= m_pSurface->GetWidth() || r.bottom >= m_pSurface->GetHeight()) return;
  BYTE* base = m_pSurface->LockBytes(nullptr);
  if (!base) return;
  const int pitch = m_pSurface->GetPitch();
  const size_t bpp = m_pSurface->GetMemPixelWidth();
  // Every byte of each pixel gets the colour byte.
  auto put = [&](int x, int y) { std::fill_n(base + ptrdiff_t(y) * pitch + ptrdiff_t(x) * ptrdiff_t(bpp), bpp, colour); };
  // Top and bottom rows first, then the left and right columns; the corners are simply written
  // twice. With 2 bytes per pixel and a pitch of 1280, the pixel at 3, 2 starts at byte 2566.
  for (int x = r.left; x <= r.right; ++x) {
    put(x, r.top);
    put(x, r.bottom);
  }
  for (int y = r.top; y <= r.bottom; ++y) {
    put(r.left, y);
    put(r.right, y);
  }
  m_pSurface->Unlock();
}

void CVirtPage::DrawCrossHair(int x, int y) {
  // The point needs a margin of 4 pixels on each side, one more than the arms use, or nothing is
  // drawn.
  if (!m_pSurface || x - 4 < 0 || y - 4 < 0 || x + 4 >= m_nWidth || y + 4 >= m_nHeight) return;
  if (x + 4 >= m_pSurface->GetWidth() || y + 4 >= m_pSurface->GetHeight()) return;
  BYTE* base = m_pSurface->LockBytes(nullptr);
  if (!base) return;
  const int pitch = m_pSurface->GetPitch();
  const size_t bpp = m_pSurface->GetMemPixelWidth();
  auto put = [&](int px, int py, BYTE v) {
    std::fill_n(base + ptrdiff_t(py) * pitch + ptrdiff_t(px) * ptrdiff_t(bpp), bpp, v);
  };
  // The horizontal arms are 0 and the vertical ones 255, so one pair shows up on either a dark or
  // a bright background. The centre pixel is left as it was.
  for (int i = 1; i <= 3; ++i) {
    put(x - i, y, 0);
    put(x + i, y, 0);
    put(x, y - i, 255);
    put(x, y + i, 255);
  }
  m_pSurface->Unlock();
}

BOOL CVirtPage::DrawString(const RECT&, const char* text) {
  if (!m_pSurface || !text) return 0;
  DDrawPort* port = nullptr;
  if (m_pSurface->GetDC(port) != DD_OK || !port) return 0;
  // The engine has no text renderer of its own; the overlay keeps only the port round trip.
  m_pSurface->ReleaseDC(port);
  return 1;
}

BOOL CVirtPage::DrawValue(const RECT& rect, int value) {
  // The longest text is -2147483648, 11 characters and the terminator, so 16 bytes are enough.
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  return DrawString(rect, text);
}

BOOL CVirtPage::Fill(DWORD colour) { return m_pSurface ? m_pSurface->Fill(colour) : 0; }

BYTE CVirtPage::GetPixel(int x, int y) {
  // The limits come from the surface, not the page fields. A result of 0 can mean a point outside
  // or a pixel whose value is 0.
  if (!m_pSurface || x < 0 || y < 0 || x >= m_pSurface->GetWidth() || y >= m_pSurface->GetHeight()) return 0;
  return m_pSurface->GetPixel(x, y);
}

void CVirtPage::SetPixel(int x, int y, BYTE value) {
  // The surface writes wherever it is told; the page keeps every write inside itself.
  if (!m_pSurface || x < 0 || y < 0 || x >= m_pSurface->GetWidth() || y >= m_pSurface->GetHeight()) return;
  m_pSurface->SetPixel(x, y, value);
}

BOOL CVirtPage::Restore() {
  if (m_pSurface && m_pSurface->IsLost()) {
    const HRESULT hr = m_pSurface->Restore();
    // A result of -588 is accepted like 0; any other one makes the restore fail. A surface that is
    // not lost, or no surface at all, counts as success.
    if (hr != 0 && hr != -588) return 0;
  }
  return 1;
}

BOOL CViewPage::Init(int width, int height, int depth) {
  m_nWidth = width;
  m_nHeight = height;
  m_nDepth = depth;
  CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
  if (!dd) {
    if (m_pVex) m_pVex->SetInitError(3001);
    return 0;
  }
  const bool windowed = m_pVex->IsWindowed();
  // In a window the size and depth are passed as 0, so the requested ones are not given to the
  // display; in full screen they are.
  const BOOL started = windowed ? dd->Init(m_pVex->GetWindow(), nullptr, 0, 0, 0, 8)
                                : dd->Init(m_pVex->GetWindow(), nullptr, width, height, depth, 17);
  if (!started) {
    const DWORD err = dd->GetInitError();
    // Codes 1001 to 1005 are moved up by 32000, so 1003 is recorded as 33003; anything else
    // becomes 3001.
    m_pVex->SetInitError(err >= 1001 && err <= 1005 ? 32000 + err : 3001);
    return 0;
  }
  if (windowed)
    m_pSurface = dd->AddPrimarySurface(0, 0, 0);
  else
    m_pSurface = dd->AddPrimaryFlippingSurface(m_pVex->IsFlagSet(VEXF_TWOBACKBUFFERS) ? 2 : 1);
  if (!m_pSurface || !m_pSurface->IsValid()) {
    m_pVex->SetInitError(3002);
    return 0;
  }
  // The depth the surface really has replaces the requested one; CPageMgr::Init reads it back to
  // create the other pages in a window.
  m_nDepth = m_pSurface->GetDepth();
  return 1;
}

HRESULT CViewPage::Update() {
  if (!m_pSurface || !m_pVex) return DDERR_GENERIC;
  // A flip shows the attached back buffer, which is the work page's surface in full screen, so no
  // page is passed. In a window the work page is copied to the content rectangle instead.
  if (m_pVex->IsFullScreen()) return m_pSurface->Flip(nullptr);
  CPageMgr* pages = m_pVex->GetPageMgr();
  return DisplayWindowed(pages ? pages->GetWorkPage() : nullptr);
}

HRESULT CViewPage::Display(CVirtPage* page) {
  if (!m_pSurface || !m_pVex || !page || !page->GetSurface()) return DDERR_GENERIC;
  if (m_pVex->IsWindowed()) return DisplayWindowed(page);
  // Waits for a pending flip to finish before the copy into the screen surface.
  m_pSurface->WaitForFlip();
  return m_pSurface->Blt(page->GetSurface());
}

HRESULT CViewPage::DisplayWindowed(CVirtPage* page) {
  // A missing page or a full-screen engine gives 0, so the caller sees success although nothing
  // was shown.
  if (!m_pSurface || !m_pVex || !m_pVex->IsWindowed() || !page || !page->GetSurface()) return 0;
  RECT content = m_pVex->GetFullDraw().GetContentRect();
  return m_pSurface->Blt(&content, page->GetSurface(), nullptr, DDBLT_WAIT, nullptr);
}

HRESULT CViewPage::Display(CVirtPage* page, const POINT& point, const SIZE& size) {
  if (!m_pSurface || !page || !page->GetSurface()) return DDERR_GENERIC;
  RECT rect = {point.x, point.y, point.x + size.cx, point.y + size.cy};
  // A point at 600, 10 with size 100 by 20 on a 640 wide page is cut to columns 600 to 640. The
  // cut rectangle is both source and target, so nothing is scaled.
  if (!ClipExclusive(rect, page->GetWidth(), page->GetHeight())) return 0;
  return m_pSurface->Blt(&rect, page->GetSurface(), &rect, DDBLT_WAIT, nullptr);
}

HRESULT CViewPage::Display(CVirtPage* page, RECT* rect) { return Display(page, rect, rect); }

HRESULT CViewPage::Display(CVirtPage* page, RECT* dst, RECT* src) {
  if (m_pVex && m_pVex->IsWindowed()) return DisplayWindowed(page, dst, src);
  if (!m_pSurface || !page || !page->GetSurface() || !dst || !src) return DDERR_GENERIC;
  RECT s = *src, d = *dst;
  if (!ClipExclusive(s, page->GetWidth(), page->GetHeight())) return 0;
  // The pointers are compared, not the contents: the one-rectangle overload passes the same
  // pointer twice, and its target then shrinks with the clipped source. A separate target keeps
  // its full size, so a source cut from 100 to 40 columns is stretched over it.
  if (src == dst) d = s;
  return m_pSurface->Blt(&d, page->GetSurface(), &s, DDBLT_WAIT, nullptr);
}

HRESULT CViewPage::DisplayWindowed(CVirtPage* page, RECT* rect) { return DisplayWindowed(page, rect, rect); }

HRESULT CViewPage::DisplayWindowed(CVirtPage* page, RECT* dst, RECT* src) {
  if (!page) return 0;
  if (!m_pSurface || !page->GetSurface() || !dst || !src) return DDERR_GENERIC;
  // Works on copies, so clipping never changes the caller's rectangles.
  RECT s = *src, d = *dst;
  if (!ClipExclusive(s, page->GetWidth(), page->GetHeight())) return 0;
  if (src == dst) d = s;
  return m_pSurface->Blt(&d, page->GetSurface(), &s, DDBLT_WAIT, nullptr);
}

BOOL CViewPage::Restore() {
  if (!m_pSurface || !m_pSurface->IsLost()) return 1;
  if (m_pSurface->Restore() == 0) return 1;
  return m_pSurface->Restore() == 0;
}

BOOL CVirtPage::SetResolution(int width, int height, int depth) {
  if (width == m_nWidth && height == m_nHeight && depth == m_nDepth) return 1;
  CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
  if (!dd) return 0;
  // Has to be read before the old surface is removed, as it decides which kind of surface replaces
  // it.
  const bool sysMem = m_pSurface && m_pSurface->IsSystemMemory();
  if (m_pSurface && m_bOwnSurface) dd->RemoveSurface(m_pSurface);
  m_pSurface = nullptr;
  if (m_dwID == 1) {
    CPageMgr* pages = m_pVex->GetPageMgr();
    CViewPage* view = pages ? pages->GetViewPage() : nullptr;
    // Fetched anew from the view page, so the view page must have changed its resolution before
    // the work page does.
    m_pSurface = view ? dd->GetAttachedSurface(view->GetSurface(), 4) : nullptr;
  } else if (sysMem) {
    m_pSurface = dd->AddSystemMemorySurface(width, height, depth, 0, 0xFFFFFFFF);
  } else {
    m_pSurface = dd->AddOffscreenSurface(width, height, depth, 0, 0xFFFFFFFF);
  }
  m_bOwnSurface = TRUE;
  if (!m_pSurface) return 0;
  return CPage::SetResolution(width, height, depth);
}

BOOL CViewPage::SetResolution(int width, int height, int depth) {
  if (width == m_nWidth && height == m_nHeight && depth == m_nDepth) return 1;
  CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
  if (!dd) return 0;
  // The old screen surface goes before the mode changes, and the pointer is cleared at once so
  // that a failed change leaves no dangling one.
  if (m_pSurface) dd->RemoveSurface(m_pSurface);
  m_pSurface = nullptr;
  if (dd->SetDisplayMode(DWORD(width), DWORD(height), DWORD(depth), 0, 0) != 0) return 0;
  m_pSurface = dd->AddPrimaryFlippingSurface(m_pVex->IsFlagSet(VEXF_TWOBACKBUFFERS) ? 2 : 1);
  if (!m_pSurface || !m_pSurface->IsValid()) return 0;
  return CPage::SetResolution(width, height, depth);
}
