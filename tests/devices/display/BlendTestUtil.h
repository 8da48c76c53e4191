// Helpers of the blend tests: a surface that can carry an alpha mask or stand in for a 16-
// or 24-bit one (its pixels packed into the rows of the device's 32-bit memory), and the
// 16-bit pixel formats the blend tables are built for.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "devices/display/DDrawBackend.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/SurfKinds.h"

class TestSurf : public COffscreenSurf {
 public:
  void PretendDepth(int depth) {
    m_nDepth = depth;
    m_nMemPixelWidth = DWORD(depth / 8);
  }
  void GiveMask(const std::vector<BYTE>& mask) {
    ASSERT_EQ(mask.size(), size_t(GetWidth()) * size_t(GetHeight()));
    delete[] m_pAlphaMask;
    m_pAlphaMask = new BYTE[mask.size()];
    std::memcpy(m_pAlphaMask, mask.data(), mask.size());
  }
  BYTE* Pixel(int x, int y) { return m_pSurface->Pixels() + size_t(y) * GetPitch() + size_t(x) * m_nMemPixelWidth; }
  uint32_t At(int x, int y) {
    uint32_t v = 0;
    std::memcpy(&v, Pixel(x, y), m_nMemPixelWidth);
    return v;
  }
  void Set(int x, int y, uint32_t v) { std::memcpy(Pixel(x, y), &v, m_nMemPixelWidth); }
  void SetAll(uint32_t v) {
    for (int y = 0; y < GetHeight(); ++y)
      for (int x = 0; x < GetWidth(); ++x) Set(x, y, v);
  }
};

enum class Rgb16 { FiveFiveFive, FiveSixFive };

inline void UseRgb16(Rgb16 f) {
  CDirectSurf::s_dwRedRightShift = 3;
  CDirectSurf::s_dwGreenRightShift = f == Rgb16::FiveSixFive ? 2 : 3;
  CDirectSurf::s_dwBlueRightShift = 3;
  CDirectSurf::s_dwRedLeftShift = f == Rgb16::FiveSixFive ? 11 : 10;
  CDirectSurf::s_dwGreenLeftShift = 5;
  CDirectSurf::s_dwBlueLeftShift = 0;
  CDirectSurf::CalculateAlphaLookups();
}

constexpr uint32_t W565(uint32_t r, uint32_t g, uint32_t b) { return r << 11 | g << 5 | b; }
constexpr uint32_t W555(uint32_t r, uint32_t g, uint32_t b) { return r << 10 | g << 5 | b; }
constexpr uint32_t RGB24(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// A memory display with its manager; surfaces made here end with the test.
class BlendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
  }
  void TearDown() override {
    surfaces.clear();
    mgr.SetRgbFormat();
    mgr.Term(TRUE);
    DDraw_PurgeReleased();
  }
  // A surface of the given depth (32 is the device's own), filled with one value.
  TestSurf* Make(int w, int h, int depth = 32, uint32_t fill = 0, DWORD caps = 0) {
    auto s = std::make_unique<TestSurf>();
    EXPECT_TRUE(s->Init(&mgr, w, h, 0, caps, 0xFFFFFFFF));
    if (depth != 32) s->PretendDepth(depth);
    s->SetAll(fill);
    surfaces.push_back(std::move(s));
    return surfaces.back().get();
  }
  CDirectDrawMgr mgr;
  std::vector<std::unique_ptr<TestSurf>> surfaces;
};
