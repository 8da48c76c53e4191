// Engine test set-up on the memory display device.
#include "VexTestUtil.h"

#include "vex/Page.h"
#include "vex/VexDevices.h"

#include "devices/display/DDrawTestUtil.h"

HWND TestWindow() {
  // The address of a static gives every caller the same non-null handle, though no real window
  // stands behind it.
  static int window;
  return reinterpret_cast<HWND>(&window);
}

uint32_t PagePixel(CVirtPage* page, int x, int y) {
  DIRECTDRAWSURFACE3* s = page->GetSurface()->GetSurface();
  // Rows follow one another, so on a page 64 wide the pixel (10, 10) is element 650. The index
  // isn't checked against the picture's size.
  return Picture(*g_DDraw, s)[size_t(y) * s->Width() + x];
}

void VexTest::SetUp() {
  DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
  DDrawMemory_Display() = DDrawMemoryDisplay{};
  TestSoundDevice::refuse = false;
  CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return new TestSoundDevice(); });
  Script::Reset();
}

void VexTest::TearDown() {
  // Releasing objects can still call their scripts, as an object with OBJF_REMOVENOTICE shows, so
  // the engine ends before the scripts and the log are cleared.
  vex.Term();
  CVex::SetSoundDeviceFactory(nullptr);
  CVex::SetClock(nullptr);
  DDraw_PurgeReleased();
  Script::Reset();
}

bool VexTest::Start(DWORD flags, int width, int height) {
  if (!vex.Init(TestWindow(), width, height, 32, flags)) return false;
  vex.GetLogicMgr()->AddLogic(&Script::Run, "Script", 0);
  vex.GetLogicMgr()->AddLogic(&Script::Other, "Other", 0);
  return true;
}

std::vector<DWORD> VexTest::Order() {
  std::vector<DWORD> ids;
  CObList& list = Objects()->GetDynamics();
  for (POSITION pos = list.GetHeadPosition(); pos;) ids.push_back(static_cast<CDynamic*>(list.GetNext(pos))->GetID());
  return ids;
}
