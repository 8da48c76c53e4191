// Helpers shared by the display device tests: making surfaces and reading their pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "devices/display/DDraw.h"

// Makes surfaces through the device and moves their pixels in and out as packed 32-bit values, red
// in the low byte and alpha in the high one. MakeSurface passes a SurfaceDesc record to
// CreateSurface and wraps the result in a SurfaceHandle, whose destructor calls Release. PixelAt
// and SetPixelAt touch surface memory directly, while Paint goes through Lock and Unlock and
// FillColour through Blt. Picture reads either kind of surface, copying a drawing target into a
// temporary memory surface first.
inline DDSURFACEDESC SurfaceDesc(DWORD width, DWORD height, DWORD caps) {
  DDSURFACEDESC desc{};
  desc.dwSize = DDSD_SIZE;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = width;
  desc.dwHeight = height;
  desc.ddsCaps.dwCaps = caps;
  return desc;
}

// A surface released (and later freed) by the device when the test ends.
struct SurfaceHandle {
  DIRECTDRAWSURFACE3* s = nullptr;
  SurfaceHandle() = default;
  explicit SurfaceHandle(DIRECTDRAWSURFACE3* surface) : s(surface) {}
  SurfaceHandle(SurfaceHandle&& o) noexcept : s(o.s) { o.s = nullptr; }
  SurfaceHandle& operator=(SurfaceHandle&& o) noexcept {
    // Swapping leaves the old surface in o, so it is released when o is destroyed and not here.
    std::swap(s, o.s);
    return *this;
  }
  ~SurfaceHandle() {
    if (s) s->Release();
  }
  DIRECTDRAWSURFACE3* operator->() const { return s; }
  DIRECTDRAWSURFACE3* get() const { return s; }
};

inline SurfaceHandle MakeSurface(DIRECTDRAW2& dd, DWORD width, DWORD height, DWORD caps = 0) {
  DDSURFACEDESC desc = SurfaceDesc(width, height, caps);
  DIRECTDRAWSURFACE3* s = nullptr;
  EXPECT_EQ(dd.CreateSurface(&desc, &s, nullptr), DD_OK);
  return SurfaceHandle(s);
}

inline uint32_t PixelAt(DIRECTDRAWSURFACE3* s, int x, int y) {
  // Rows follow each other without padding, so at width 5 pixel (2, 1) starts at byte (5 + 2) * 4
  // = 28.
  const BYTE* p = s->Pixels() + (size_t(y) * s->Width() + x) * 4;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void SetPixelAt(DIRECTDRAWSURFACE3* s, int x, int y, uint32_t v) {
  BYTE* p = s->Pixels() + (size_t(y) * s->Width() + x) * 4;
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
  p[2] = BYTE(v >> 16);
  p[3] = BYTE(v >> 24);
}

// Writes every pixel through Lock and Unlock, as the layers above do.
template <class F>
void Paint(DIRECTDRAWSURFACE3* s, F colourAt) {
  DDSURFACEDESC desc{};
  desc.dwSize = DDSD_SIZE;
  // A failed ASSERT returns from Paint before lpSurface is used, but the calling test goes on.
  ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_NOSYSLOCK, nullptr), DD_OK);
  BYTE* base = static_cast<BYTE*>(desc.lpSurface);
  for (int y = 0; y < int(desc.dwHeight); ++y) {
    for (int x = 0; x < int(desc.dwWidth); ++x) {
      const uint32_t v = colourAt(x, y);
      // lPitch counts bytes, so it is not multiplied by 4 as x is.
      BYTE* p = base + size_t(y) * desc.lPitch + size_t(x) * 4;
      p[0] = BYTE(v);
      p[1] = BYTE(v >> 8);
      p[2] = BYTE(v >> 16);
      p[3] = BYTE(v >> 24);
    }
  }
  ASSERT_EQ(s->Unlock(nullptr), DD_OK);
}

inline void FillColour(DIRECTDRAWSURFACE3* s, RECT* rect, uint32_t colour, DWORD flags = 0, DWORD constAlpha = 0) {
  DDBLTFX fx{};
  fx.dwSize = DDBLTFX_SIZE;
  fx.dwFillColor = colour;
  // The value counts when flags holds DDBLT_ALPHACONST; a plain fill keeps the alpha in colour
  // although constAlpha is 0.
  fx.dwAlphaSrcConst = constAlpha;
  EXPECT_EQ(s->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT | flags, &fx), DD_OK);
}

// The picture of a surface: its memory, or for a drawing target what has been drawn.
inline std::vector<uint32_t> Picture(DIRECTDRAW2& dd, DIRECTDRAWSURFACE3* s) {
  std::vector<uint32_t> out(size_t(s->Width()) * s->Height());
  if (!s->Target()) {
    for (int y = 0; y < s->Height(); ++y)
      for (int x = 0; x < s->Width(); ++x) out[size_t(y) * s->Width() + x] = PixelAt(s, x, y);
    return out;
  }
  SurfaceHandle copy = MakeSurface(dd, DWORD(s->Width()), DWORD(s->Height()));
  RECT whole{0, 0, s->Width(), s->Height()};
  ReadPixels(copy.get(), s, whole, whole);
  std::memcpy(out.data(), copy->Pixels(), out.size() * 4);
  return out;
}

// Channels are not masked, so each must be 0 to 255 or it spills into the next.
constexpr uint32_t RGBA(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }
