// Fuzz target: the PCX reader and its run-length decoder refuses or reads any input without reading outside it, at a 32-bit
// display (converted rows) and at an 8-bit one (rows copied as they are); what it accepts refills
// a surface of its size again.
#include "devices/display/DDraw.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/SurfKinds.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct Displays {
  CDirectDrawMgr full;
  CDirectDrawMgr indexed;
  Displays() {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    if (!full.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL) || !indexed.Init(nullptr, nullptr, 64, 48, 8, DDSCL_NORMAL))
      abort();
    PALETTEENTRY grey[256];
    for (int i = 0; i < 256; ++i) grey[i] = PALETTEENTRY{BYTE(i), BYTE(i), BYTE(i), 0};
    indexed.SetConversionColors(grey, 0);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Displays* displays = new Displays;
  if (size < 1 || size > 0xFFFFFFFFu) return 0;
  CDirectDrawMgr* mgr = (data[0] & 1) ? &displays->indexed : &displays->full;
  const BYTE* pcx = data + 1;
  const DWORD length = DWORD(size - 1);
  {
    COffscreenSurf surface;
    if (surface.InitPcx(mgr, pcx, length, 0) && !surface.LoadPcx(mgr, pcx, length)) abort();
  }
  DDraw_PurgeReleased();
  return 0;
}
