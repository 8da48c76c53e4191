// PID pictures, the display library's own indexed format, into surfaces: a 32-byte header of
// flags and size, run-length coded rows and, with flag 0x80, the file's own 768-byte palette.
#include <new>
#include <vector>

#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/DirectSurfLoad.h"

namespace {

// Turns a PID picture held in memory into surface pixels. InitPid creates the surface and LoadPid
// fills an existing one; the path forms read the whole file and go on through the memory forms,
// and all of them end in ReadPid. That checks the flags, size and data length first, so a refusal
// there leaves the surface as it was, and then unpacks the rows, straight into an 8-bit surface or
// through a buffer and a palette at other depths.
constexpr DWORD kPidHeader = 32;
constexpr DWORD kPidPalette = 768;
constexpr DWORD kPidColourKeyed = 0x1;
constexpr DWORD kPidNoSystemMemory = 0x2;
constexpr DWORD kPidSystemMemory = 0x4;
constexpr DWORD kPidOwnPalette = 0x80;

BOOL ReadPid(CDirectSurf& surf, CDirectDrawMgr* mgr, const BYTE* data, DWORD length, bool create,
             unsigned long caps, DWORD key) {
  if (!mgr || !data || length < kPidHeader) return FALSE;
  const DWORD flags = DirectSurfLoad_U32(data + 4);
  const DWORD width = DirectSurfLoad_U32(data + 8), height = DirectSurfLoad_U32(data + 12);
  if (width % 4 != 0 || !DirectSurfLoad_SizeAllowed(width, height)) return FALSE;
  // A load keeps the surface it has, so the picture must match its size exactly; caps play no part
  // then.
  if (!create && (int(width) != surf.GetWidth() || int(height) != surf.GetHeight())) return FALSE;
  // The system memory flag wins when both flags are set.
  if (flags & kPidSystemMemory) caps = (caps & ~DDSCAPS_VIDEOMEMORY) | DDSCAPS_SYSTEMMEMORY;
  else if (flags & kPidNoSystemMemory) caps &= ~DDSCAPS_SYSTEMMEMORY;
  const bool converting = mgr->GetDepth() != 8;

  // Cannot wrap, as length was checked above. With 2000 bytes and an own palette, 1200 coded bytes
  // start at offset 32 and the palette at 1232.
  size_t codedLength = length - kPidHeader;
  PALETTEENTRY own[256];
  const PALETTEENTRY* palette = nullptr;
  if (flags & kPidOwnPalette) {
    // The palette closes the file and may not reach back into the header.
    if (length < kPidHeader + kPidPalette) return FALSE;
    const BYTE* rgb = data + length - kPidPalette;
    for (int i = 0; i < 256; ++i) own[i] = PALETTEENTRY{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
    palette = own;
    codedLength -= kPidPalette;
  } else {
    palette = mgr->GetConversionColors();
    if (converting && !palette) return FALSE;
  }
  // The product is taken in 64 bits so that it cannot wrap. The test comes before Init and the
  // buffer allocation.
  if (!DirectSurfLoad_RunLengthCanFill(codedLength, uint64_t(width) * height)) return FALSE;
  if (create && !surf.Init(mgr, int(width), int(height), 0, caps)) return FALSE;

  if (!converting) {
    if (!surf.UnpackPcxData8(data + kPidHeader, codedLength)) return FALSE;
  } else {
    std::vector<BYTE> buffer;
    try {
      buffer.resize(size_t(width) * height);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    if (!CDirectSurf::UnpackPcxData8(buffer.data(), data + kPidHeader, codedLength, int(width), int(height)) ||
        !surf.ConvertCopyPixels(buffer.data(), 8, palette, 1))
      return FALSE;
  }
  // Set only once the pixels are in; without the flag the caller's key is ignored.
  if (flags & kPidColourKeyed) surf.SetSrcColorKey(key);
  return TRUE;
}

}  // namespace

BOOL CDirectSurf::InitPid(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps, DWORD key) {
  return ReadPid(*this, mgr, data, length, true, caps, key);
}

BOOL CDirectSurf::InitPid(CDirectDrawMgr* mgr, const char* path, unsigned long caps, DWORD key) {
  std::vector<BYTE> data;
  return DirectSurfLoad_ReadFile(path, data) && InitPid(mgr, data.data(), DWORD(data.size()), caps, key);
}

BOOL CDirectSurf::LoadPid(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, DWORD key) {
  return ReadPid(*this, mgr, data, length, false, 0, key);
}

BOOL CDirectSurf::LoadPid(CDirectDrawMgr* mgr, const char* path, DWORD key) {
  std::vector<BYTE> data;
  return DirectSurfLoad_ReadFile(path, data) && LoadPid(mgr, data.data(), DWORD(data.size()), key);
}
