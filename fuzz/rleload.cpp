// Fuzz target: the run-length image reader refuses or reads any input without reading outside
// it, and whatever it accepts expands, re-encodes and draws (every blit type, mirrored,
// flipped, clipped to a source rectangle) into one- and two-byte surfaces without writing
// outside them.
#include "devices/display/DDraw.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "vex/RleSprite.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kSide = 48;

class NarrowSurf : public CDirectSurf {
 public:
  NarrowSurf(CDirectDrawMgr* mgr, int bytesPerPixel) {
    if (!Init(mgr, kSide, kSide, 0, 0)) abort();
    m_nMemPixelWidth = DWORD(bytesPerPixel);
    m_nDepth = 8 * bytesPerPixel;
  }
};

CColorLookup MakeTable(size_t size, unsigned seed) {
  std::vector<BYTE> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = BYTE((i * 2654435761u + seed) >> 13);
  return CColorLookup(bytes.data(), bytes.size());
}

struct World {
  CDirectDrawMgr mgr;
  NarrowSurf* one = nullptr;
  NarrowSurf* two = nullptr;
  CColorLookup byteTable = MakeTable(65536, 1);
  CColorLookup transporter = MakeTable(512, 2);
  CColorLookup light = MakeTable(16 * 4096 * 2, 3);
  CColorLookup downSample = MakeTable(65536 * 2, 4);
  CColorLookup promotion = MakeTable(512, 5);
  CColorLookup tiny = MakeTable(3, 6);
  World() {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    if (!mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL)) abort();
    one = new NarrowSurf(&mgr, 1);
    two = new NarrowSurf(&mgr, 2);
    CRLESprite::SetStaticLookup(&byteTable, 2);
    CRLESprite::SetStaticLookup(&byteTable, 3);
    CRLESprite::SetStaticLookup(&byteTable, 4);
    CRLESprite::SetStaticLookup(&transporter, 6);
    CRLESprite::SetStaticLookup(&light, 7);
    CRLESprite::SetStaticLookup(&downSample, 9);
    CRLESprite::SetStaticLookup(&promotion, 10);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World;
  if (size < 4 || size > 0x7FFFFFFF) return 0;
  const BYTE options = data[0];
  const BYTE type = data[1];
  const BYTE value = data[2];
  const BYTE cut = data[3];
  const BYTE* pid = data + 4;
  const int length = int(size - 4);

  CRLESprite image;
  if (!image.Load(pid, length, (options & 1) ? 16 : 8)) return 0;
  const int w = image.GetWidth(), h = image.GetHeight();
  if (w < 1 || h < 1) abort();

  if (int64_t(w) * h <= (1 << 20)) {
    std::vector<BYTE> pixels(size_t(w) * size_t(h));
    if (image.Decode(pixels.data())) {
      CRLESprite copy;
      if (!copy.Create(pixels.data(), w, h, -1, image.GetKeyIndex(), nullptr)) abort();
      std::vector<BYTE> again(pixels.size());
      if (!copy.Decode(again.data())) abort();
    }
  }

  CColorLookup* table = (options & 2) ? &world->tiny : nullptr;
  image.SetBlitType(type % 13, table);
  // Effect values reach past a byte both ways, up to the ends of int.
  const int extremes[] = {INT32_MIN, -256, 256, 263, INT32_MAX};
  image.SetSFXValue((value & 0xE0) == 0xE0 ? extremes[value % 5] : int8_t(value) * 3);
  image.SetLowQuality(options & 4);
  // A source rectangle inside the image and small enough for the surfaces.
  RECT src;
  src.left = (cut & 0x0F) % w;
  src.top = (cut >> 4) % h;
  src.right = std::min(w - 1, int(src.left) + kSide - 1);
  src.bottom = std::min(h - 1, int(src.top) + kSide - 1);
  RECT dst = {0, 0, src.right - src.left, src.bottom - src.top};
  for (NarrowSurf* surface : {world->one, world->two}) {
    image.Blt(&dst, surface, &src, options & 8, options & 16);
    image.BltFast(surface, 0, 0, options & 32, options & 64);
  }
  return 0;
}
