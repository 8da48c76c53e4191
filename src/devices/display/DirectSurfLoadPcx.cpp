// PCX pictures into surfaces, and the run-length decoder that PCX and PID data share: a byte
// of 0xC0 or more repeats the next byte (its low six bits times), a run may carry into the next
// line, and every read is bounded by the data's length.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/DirectSurfLoad.h"

namespace {

constexpr DWORD kPcxHeader = 128;
constexpr DWORD kPcxPalette = 768;

// The coded stream with the run that is still owed to the next line.
struct RunLengthReader {
  const BYTE* p;
  const BYTE* end;
  int pending = 0;
  BYTE value = 0;

  // Produces count values into store(index, value); false when the data ends first. A pending
  // run is written first, never past the line, and what it has left over is dropped.
  template <class Store>
  bool Line(int count, Store store) {
    int i = 0;
    if (pending) {
      for (int n = std::min(pending, count); n > 0; --n) store(i++, value);
      pending = 0;
    }
    while (i < count) {
      if (p >= end) return false;
      const BYTE code = *p++;
      if (code < 0xC0) {
        store(i++, code);
        continue;
      }
      if (p >= end) return false;
      const int run = code & 0x3F;
      value = *p++;
      const int here = std::min(run, count - i);
      for (int n = 0; n < here; ++n) store(i++, value);
      pending = run - here;
    }
    return true;
  }
};

inline int EvenWidth(int width) { return width + (width & 1); }

struct PcxLayout {
  int width = 0;
  int height = 0;
  int depth = 0;
  const BYTE* coded = nullptr;
  size_t codedLength = 0;
  PALETTEENTRY palette[256] = {};
};

bool ParsePcx(const BYTE* data, DWORD length, PcxLayout& out) {
  if (!data || length < kPcxHeader) return false;
  if (data[3] != 8) return false;  // bits per pixel of a plane: other packings are not read
  auto s16 = [data](int at) { return int(int16_t(DirectSurfLoad_U16(data + at))); };
  const long long width = (long long)s16(8) - s16(4) + 1, height = (long long)s16(10) - s16(6) + 1;
  if (!DirectSurfLoad_SizeAllowed(width, height)) return false;
  out.width = int(width);
  out.height = int(height);
  switch (data[65]) {
    case 1: out.depth = 8; break;
    case 3: out.depth = 24; break;
    default: return false;
  }
  out.coded = data + kPcxHeader;
  out.codedLength = length - kPcxHeader;
  if (out.depth == 8) {
    // The colours close the file after a marker byte; the coded lines end before both, so a
    // file cut short runs out of lines instead of lending them to the palette.
    if (length < kPcxHeader + 1 + kPcxPalette) return false;
    const BYTE* rgb = data + length - kPcxPalette;
    for (int i = 0; i < 256; ++i) out.palette[i] = PALETTEENTRY{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
    out.codedLength -= 1 + kPcxPalette;
  }
  return DirectSurfLoad_RunLengthCanFill(out.codedLength, uint64_t(EvenWidth(out.width)) * (out.depth / 8) * out.height);
}

BOOL ReadPcx(CDirectSurf& surf, CDirectDrawMgr* mgr, const BYTE* data, DWORD length, bool create,
             unsigned long caps) {
  if (!mgr) return FALSE;
  PcxLayout pcx;
  if (!ParsePcx(data, length, pcx)) return FALSE;
  if (!create && (pcx.width != surf.GetWidth() || pcx.height != surf.GetHeight())) return FALSE;
  bool converting = false;
  const PALETTEENTRY* palette = nullptr;
  if (!DirectSurfLoad_ChoosePalette(mgr, pcx.depth, 0, pcx.palette, converting, palette)) return FALSE;
  if (create && !surf.Init(mgr, pcx.width, pcx.height, 0, caps)) return FALSE;

  if (!converting) {
    return pcx.depth == 8 ? surf.UnpackPcxData8(pcx.coded, pcx.codedLength)
                          : surf.UnpackPcxData24(pcx.coded, pcx.codedLength);
  }
  const size_t pixelBytes = pcx.depth / 8;
  std::vector<BYTE> buffer;
  try {
    buffer.resize(size_t(EvenWidth(pcx.width)) * pixelBytes * size_t(pcx.height));
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  const bool decoded =
      pcx.depth == 8
          ? CDirectSurf::UnpackPcxData8(buffer.data(), pcx.coded, pcx.codedLength, pcx.width, pcx.height)
          : CDirectSurf::UnpackPcxData24(buffer.data(), pcx.coded, pcx.codedLength, pcx.width, pcx.height);
  if (!decoded) return FALSE;
  surf.SetSrcPitch(int(pixelBytes) * pcx.width);
  return surf.ConvertCopyPixels(buffer.data(), pcx.depth, palette, 1);
}

// Shared by the two decoders into a buffer: lines of the even width, then packed to the width.
BOOL UnpackIntoBuffer(BYTE* dst, const BYTE* data, size_t length, int width, int rows, int planes) {
  if (!dst || !data || width <= 0 || rows <= 0) return FALSE;
  const size_t line = size_t(EvenWidth(width));
  const size_t stride = line * size_t(planes);
  RunLengthReader reader{data, data + length};
  for (size_t y = 0; y < size_t(rows); ++y) {
    BYTE* row = dst + y * stride;
    for (int plane = 0; plane < planes; ++plane) {
      if (!reader.Line(int(line), [&](int x, BYTE v) { row[size_t(x) * planes + plane] = v; })) return FALSE;
    }
  }
  if (width & 1) {
    const size_t packed = size_t(width) * size_t(planes);
    for (size_t y = 1; y < size_t(rows); ++y) std::memmove(dst + y * packed, dst + y * stride, packed);
  }
  return TRUE;
}

}  // namespace

BOOL CDirectSurf::UnpackPcxData8(BYTE* dst, const BYTE* data, size_t length, int width, int rows) {
  return UnpackIntoBuffer(dst, data, length, width, rows, 1);
}

BOOL CDirectSurf::UnpackPcxData24(BYTE* dst, const BYTE* data, size_t length, int width, int rows) {
  return UnpackIntoBuffer(dst, data, length, width, rows, 3);
}

BOOL CDirectSurf::UnpackPcxData8(const BYTE* data, size_t length) {
  const int width = GetWidth(), height = GetHeight();
  if (!data || width <= 0 || GetPitch() < width) return FALSE;
  const bool mirror = Mirroring();
  BYTE* base = mirror ? SysMemCopy_LockBytes(nullptr) : LockBytes(nullptr);
  if (!base) return FALSE;
  RunLengthReader reader{data, data + length};
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    BYTE* row = base + GetLineIndex(y);
    ok = reader.Line(EvenWidth(width), [&](int x, BYTE v) {
      if (x < width) row[x] = v;
    });
  }
  if (mirror) {
    SysMemCopy_Unlock();
    BltSysMemCopyToVid(nullptr);
  } else {
    Unlock();
  }
  return ok;
}

BOOL CDirectSurf::UnpackPcxData24(const BYTE* data, size_t length) {
  const int width = GetWidth(), height = GetHeight();
  if (!data || width <= 0 || GetPitch() < 3 * width) return FALSE;
  const bool mirror = Mirroring();
  BYTE* base = mirror ? SysMemCopy_LockBytes(nullptr) : LockBytes(nullptr);
  if (!base) return FALSE;
  RunLengthReader reader{data, data + length};
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    BYTE* row = base + GetLineIndex(y);
    for (int plane = 0; plane < 3 && ok; ++plane) {
      const int byte = 2 - plane;  // red, green, blue lines into bytes 2, 1, 0
      ok = reader.Line(EvenWidth(width), [&](int x, BYTE v) {
        if (x < width) row[3 * x + byte] = v;
      });
    }
  }
  if (mirror) {
    SysMemCopy_Unlock();
    BltSysMemCopyToVid(nullptr);
  } else {
    Unlock();
  }
  return ok;
}

BOOL CDirectSurf::InitPcx(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps) {
  return ReadPcx(*this, mgr, data, length, true, caps);
}

BOOL CDirectSurf::InitPcx(CDirectDrawMgr* mgr, const char* path, unsigned long caps) {
  std::vector<BYTE> data;
  return DirectSurfLoad_ReadFile(path, data) && InitPcx(mgr, data.data(), DWORD(data.size()), caps);
}

BOOL CDirectSurf::LoadPcx(CDirectDrawMgr* mgr, const BYTE* data, DWORD length) {
  return ReadPcx(*this, mgr, data, length, false, 0);
}

BOOL CDirectSurf::LoadPcx(CDirectDrawMgr* mgr, const char* path) {
  std::vector<BYTE> data;
  return DirectSurfLoad_ReadFile(path, data) && LoadPcx(mgr, data.data(), DWORD(data.size()));
}
