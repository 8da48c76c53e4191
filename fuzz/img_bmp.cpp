// Fuzz target: the BMP reader refuses or reads any input without reading outside it, at a 32-bit
// display (converted rows) and at an 8-bit one (rows copied as they are); what it accepts refills
// a surface of its size again.
#include "FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzimage::FuzzSurfaceReader(data, size, [](COffscreenSurf& surface, CDirectDrawMgr* mgr, const BYTE* bytes,
                                                     DWORD length) {
    return !surface.InitBmp(mgr, bytes, length, 0) || surface.LoadBmp(mgr, bytes, length);
  });
}
