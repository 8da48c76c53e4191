// Test fixture base for code that draws onto surfaces: a fresh memory display, initialised to the
// desktop's 32-bit format before each test and torn down (with released surfaces purged) after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"

class MemoryDisplayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
  }
  void TearDown() override {
    mgr.Term(TRUE);
    DDraw_PurgeReleased();
  }
  // The pixel at (x, y) of a surface of 32-bit pixels.
  static uint32_t At(CDirectSurf* s, int x, int y) { return PixelAt(s->GetSurface(), x, y); }
  CDirectDrawMgr mgr;
};
