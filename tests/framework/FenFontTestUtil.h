// Helpers shared by the font and text tests: the sample fonts, a memory display with surfaces
// to draw on, pixel reads and a checksum that pins a drawn picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devices/display/DDrawBackend.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/MemoryDisplayFixture.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/SurfKinds.h"

// The Debian package fonts-dejavu-core.
inline const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";
inline std::string DejaVu(const char* file) { return std::string(kDejaVuDir) + file; }
inline const std::string kSans = DejaVu("DejaVuSans.ttf");
inline const std::string kSerif = DejaVu("DejaVuSerif.ttf");

inline std::vector<unsigned char> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// FNV-1a over 32-bit values.
inline uint32_t Checksum(const std::vector<uint32_t>& pixels) {
  uint32_t h = 2166136261u;
  for (uint32_t v : pixels)
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 16777619u;
    }
  return h;
}

// A memory display with surfaces of 32-bit pixels, red in the low byte.
class MemoryDisplayTest : public MemoryDisplayFixture {
 protected:
  CDirectSurf* MakeSurf(int w, int h, uint32_t fill = 0) {
    CDirectSurf* s = mgr.AddOffscreenSurface(w, h, 0, 0, 0xFFFFFFFF);
    EXPECT_NE(s, nullptr);
    if (s) Paint(s->GetSurface(), [&](int, int) { return fill; });
    return s;
  }
  static std::vector<uint32_t> Pixels(CDirectSurf* s) {
    std::vector<uint32_t> out;
    for (int y = 0; y < s->GetHeight(); ++y)
      for (int x = 0; x < s->GetWidth(); ++x) out.push_back(At(s, x, y));
    return out;
  }
  // The box (left, top, right, bottom inclusive) of pixels that differ from background;
  // left > right when none do.
  static RECT InkBox(CDirectSurf* s, uint32_t background = 0) {
    RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = 0; y < s->GetHeight(); ++y)
      for (int x = 0; x < s->GetWidth(); ++x)
        if (At(s, x, y) != background) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x);
          r.bottom = std::max<LONG>(r.bottom, y);
        }
    return r;
  }
};
