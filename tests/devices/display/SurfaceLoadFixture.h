// The setting shared by the image-reader tests: a display manager over the memory device with the
// game's magenta source key and PNG alpha switched on, and the pictures expected of the readers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "devices/display/DDrawBackend.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/DirectSurfLoad.h"
#include "devices/display/ImageWriters.h"
#include "devices/display/SurfKinds.h"

constexpr DWORD kMagentaKey = 0xFF00FF00;
constexpr DWORD kNoKey = 0xFFFFFFFF;
// The memory bits of the caps a surface was made with (the device itself reports every surface
// as system memory).
constexpr DWORD kMemoryCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY;

class SurfaceLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
    DirectSurf_SetSourceColorKey(kMagentaKey);
    g_bLoadPngAlphaMasks = 1;
  }
  void TearDown() override {
    DirectSurf_SetSourceColorKey(0);
    CDirectSurf::s_pfnGetSourceColorKey = nullptr;
    DirectSurf_RemoveCustomImageFormat();
    g_bLoadPngAlphaMasks = 0;
    g_bLoadCxImageAlphaMasks = 1;
    mgr.Term(TRUE);
    DDraw_PurgeReleased();
  }

  // Every pixel of a surface, top row first, as RGBA() values.
  static std::vector<uint32_t> Pixels(CDirectSurf* s) {
    std::vector<uint32_t> out;
    for (int y = 0; y < s->GetHeight(); ++y)
      for (int x = 0; x < s->GetWidth(); ++x) out.push_back(PixelAt(s->GetSurface(), x, y));
    return out;
  }
  // The surface's memory as bytes, for checksums.
  static std::vector<BYTE> Bytes(CDirectSurf* s) {
    std::vector<BYTE> out;
    for (uint32_t p : Pixels(s)) out.insert(out.end(), {BYTE(p), BYTE(p >> 8), BYTE(p >> 16), BYTE(p >> 24)});
    return out;
  }

  // What a true-colour picture becomes: its colours, alpha 0 where the magenta key matched.
  static std::vector<uint32_t> Expected(const ImageRgba& image, bool keyed) {
    std::vector<uint32_t> out;
    for (DWORD y = 0; y < image.height; ++y) {
      for (DWORD x = 0; x < image.width; ++x) {
        const BYTE* p = image.At(x, y);
        const bool magenta = p[0] == 255 && p[1] == 0 && p[2] == 255;
        out.push_back(RGBA(p[0], p[1], p[2], keyed && magenta ? 0 : 255));
      }
    }
    return out;
  }
  // What an indexed picture becomes: its palette's colours, always opaque.
  static std::vector<uint32_t> Expected(const ImageIndexed& image) {
    std::vector<uint32_t> out;
    for (BYTE i : image.indices)
      out.push_back(RGBA(image.palette[3 * i], image.palette[3 * i + 1], image.palette[3 * i + 2], 255));
    return out;
  }

  CDirectDrawMgr mgr;
};
