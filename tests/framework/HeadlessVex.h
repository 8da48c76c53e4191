// A fixture with an engine started on the memory display device without a sound device,
// for framework classes that make engine objects or draw on engine pages.
#pragma once

#include <gtest/gtest.h>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Vex.h"

class HeadlessVexTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    // No sound device: the engine runs silent.
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    ASSERT_TRUE(vex.Init(Window(), kWidth, kHeight, 32, VEXF_WINDOWED));
  }
  void TearDown() override {
    vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
  }
  static HWND Window() {
    static int window;
    return reinterpret_cast<HWND>(&window);
  }
  // One update of the engine's objects, which also deletes those marked for removal.
  void Step() { vex.UpdateObjects(0); }

  CVex vex;
};
