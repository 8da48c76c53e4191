// Windows bitmaps into surfaces (8 and 24 bits, rows padded to 4 bytes, bottom-up or top-down)
// and surfaces back out as bitmap files.
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "base/platform/AtomicFile.h"
#include "base/platform/File.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectPal.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/DirectSurfLoad.h"

namespace {

// Turns an in-memory bitmap into a surface and a surface back into a bitmap. On the way in, every
// field is checked first, then a palette choice decides between a plain copy and a conversion, and
// only after that is a surface made when one is wanted. The forms taking a path read the whole
// file and hand its bytes to the forms taking data. On the way out, headers, colours and rows are
// gathered in one buffer while the surface is locked, and the file is written after the unlock.
constexpr DWORD kFileHeader = 14;
constexpr DWORD kInfoHeader = 40;

struct BmpLayout {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bits = 0;
  size_t rowBytes = 0;  // one stored row, padding included
  const BYTE* rows = nullptr;
  // Filled for 8-bit pictures only; it stays all zero for 24 bits.
  PALETTEENTRY palette[256] = {};
};

// Checks every field the picture depends on against the data before anything is taken from it.
bool ParseBmp(const BYTE* data, DWORD length, BmpLayout& out) {
  // At least 54 bytes are present from here on, so the fixed header fields below can be read
  // without further checks.
  if (!data || length < kFileHeader + kInfoHeader) return false;
  if (data[0] != 'B' || data[1] != 'M') return false;
  const DWORD infoSize = DirectSurfLoad_U32(data + 14);
  // Compared by subtraction so that a huge header size cannot wrap the sum; afterwards kFileHeader
  // + infoSize is known to be at most length.
  if (infoSize < kInfoHeader || infoSize > length - kFileHeader) return false;
  const long long width = int32_t(DirectSurfLoad_U32(data + 18));
  // Held in 64 bits so that negating the lowest 32-bit height does not overflow.
  long long height = int32_t(DirectSurfLoad_U32(data + 22));
  out.topDown = height < 0;
  if (out.topDown) height = -height;
  if (!DirectSurfLoad_SizeAllowed(width, height)) return false;
  out.bits = DirectSurfLoad_U16(data + 28);
  if (out.bits != 8 && out.bits != 24) return false;
  if (DirectSurfLoad_U32(data + 30) != 0) return false;  // compressed rows are not read as plain ones
  out.width = int(width);
  out.height = int(height);
  // Rounds up to a multiple of 4: a width of 5 at 24 bits gives 15 + 3 = 18, cut down to 16; at 8
  // bits it gives 8.
  out.rowBytes = (size_t(width) * size_t(out.bits / 8) + 3) & ~size_t(3);
  const DWORD offset = DirectSurfLoad_U32(data + 10);
  // The offset must lie past the headers and inside the data, which also keeps length - offset
  // below from wrapping.
  if (offset < kFileHeader + infoSize || offset > length) return false;
  if (out.rowBytes * size_t(height) > size_t(length - offset)) return false;
  out.rows = data + offset;
  if (out.bits == 8) {
    // All 256 entries whatever the colour count says; entries past the data's end stay black.
    const size_t table = kFileHeader + infoSize;
    // Entries are stored blue, green, red, so bytes 2 and 0 change places on the way into
    // PALETTEENTRY.
    for (size_t i = 0; i < 256 && table + 4 * i + 4 <= length; ++i) {
      const BYTE* e = data + table + 4 * i;
      out.palette[i] = PALETTEENTRY{e[2], e[1], e[0], 0};
    }
  }
  return true;
}

// With create the surface is made at the picture's size; without it the surface must already have
// exactly that size. The conversion is settled before Init, so data or a palette that is refused
// leaves the surface as it was.
BOOL ReadBmp(CDirectSurf& surf, CDirectDrawMgr* mgr, const BYTE* data, DWORD length, bool create,
             unsigned long caps) {
  if (!mgr) return FALSE;
  BmpLayout bmp;
  if (!ParseBmp(data, length, bmp)) return FALSE;
  if (!create && (bmp.width != surf.GetWidth() || bmp.height != surf.GetHeight())) return FALSE;
  bool converting = false;
  const PALETTEENTRY* palette = nullptr;
  if (!DirectSurfLoad_ChoosePalette(mgr, bmp.bits, 0, bmp.palette, converting, palette)) return FALSE;
  if (create && !surf.Init(mgr, bmp.width, bmp.height, 0, caps)) return FALSE;

  const size_t height = size_t(bmp.height);
  // Set before either copy, because the rows handed over are rowBytes apart, not width times pixel
  // size.
  surf.SetSrcPitch(int(bmp.rowBytes));
  // The last argument gives the row order of the source: 1 for top row first, 2 for bottom row
  // first.
  if (!converting) return surf.CopyPixels(bmp.rows, bmp.topDown ? 1 : 2);

  std::vector<BYTE> buffer;
  try {
    if (bmp.bits == 8) {
      // The conversion reads 8-bit rows packed at the width.
      const size_t width = size_t(bmp.width);
      buffer.resize(width * height);
      for (size_t y = 0; y < height; ++y) std::memcpy(&buffer[y * width], bmp.rows + y * bmp.rowBytes, width);
      return surf.ConvertCopyPixels(buffer.data(), 8, palette, bmp.topDown ? 1 : 2);
    }
    if (!bmp.topDown) return surf.ConvertCopyPixels(bmp.rows, 24, palette, 2);
    // Blue-first triplets are taken bottom-up only, so a top-down picture is turned over first.
    buffer.resize(bmp.rowBytes * height);
    // Source row y lands in row height - 1 - y, so three rows 0, 1, 2 are stored as 2, 1, 0 and
    // can be passed on as bottom-up.
    for (size_t y = 0; y < height; ++y)
      std::memcpy(&buffer[(height - 1 - y) * bmp.rowBytes], bmp.rows + y * bmp.rowBytes, bmp.rowBytes);
    return surf.ConvertCopyPixels(buffer.data(), 24, palette, 2);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

// Low byte first whatever the machine's own order: 0x1234 is appended as 34 12.
void PutU16(std::vector<BYTE>& out, DWORD v) { out.insert(out.end(), {BYTE(v), BYTE(v >> 8)}); }
void PutU32(std::vector<BYTE>& out, DWORD v) {
  out.insert(out.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)});
}

}  // namespace

BOOL CDirectSurf::InitBmp(CDirectDrawMgr* mgr, const BYTE* data, DWORD length, unsigned long caps) {
  return ReadBmp(*this, mgr, data, length, true, caps);
}

BOOL CDirectSurf::InitBmp(CDirectDrawMgr* mgr, const char* path, unsigned long caps) {
  std::vector<BYTE> data;
  return DirectSurfLoad_ReadFile(path, data) && InitBmp(mgr, data.data(), DWORD(data.size()), caps);
}

BOOL CDirectSurf::LoadBmp(CDirectDrawMgr* mgr, const BYTE* data, DWORD length) {
  return ReadBmp(*this, mgr, data, length, false, 0);
}

BOOL CDirectSurf::LoadBmp(CDirectDrawMgr* mgr, const char* path) {
  std::vector<BYTE> data;
  return DirectSurfLoad_ReadFile(path, data) && LoadBmp(mgr, data.data(), DWORD(data.size()));
}

BOOL CDirectSurf::Save(const char* path, int type, CDirectPal* palette, BOOL append) {
  // Type 1, the bitmap, is the one type written; another type fails before the path is touched.
  if (!IsValid() || !path || !*path || type != 1) return FALSE;
  return SaveBmp(path, palette, append);
}

BOOL CDirectSurf::SaveBmp(const char* path, CDirectPal* palette, BOOL append) {
  // A 32-bit surface has no case here and is not saved.
  switch (GetDepth()) {
    case 8: return SaveBmp8(path, palette, append);
    case 16: return SaveBmp16(path, append);
    case 24: return SaveBmp24(path, append);
    default: return FALSE;
  }
}

BOOL CDirectSurf::SaveBmp8(const char* path, CDirectPal* palette, BOOL append) {
  if (GetDepth() != 8 || !palette || !palette->GetColors()) return FALSE;
  return WriteBmp(path, 8, palette->GetColors(), append);
}

BOOL CDirectSurf::SaveBmp16(const char* path, BOOL append) {
  return GetDepth() == 16 ? WriteBmp(path, 16, nullptr, append) : FALSE;
}

BOOL CDirectSurf::SaveBmp24(const char* path, BOOL append) {
  return GetDepth() == 24 ? WriteBmp(path, 24, nullptr, append) : FALSE;
}

// The file is made whole in memory and written through a temporary file; appending adds it to
// the end of a file that must already exist. Rows are padded to 4 bytes as readers expect.
BOOL CDirectSurf::WriteBmp(const char* path, int bits, const PALETTEENTRY* palette, BOOL append) {
  if (!IsValid() || !path || !*path) return FALSE;
  const DWORD width = DWORD(GetWidth()), height = DWORD(GetHeight());
  // 16-bit surfaces are written as 24-bit files, each pixel being widened in the row loop.
  const DWORD fileBits = bits == 8 ? 8 : 24;
  const DWORD rowBytes = (width * (fileBits / 8) + 3) & ~3u;
  // 1078 is 14 + 40 + 256 * 4 for the colour table; 58 is 14 + 40 plus the four zero bytes put
  // after the header below.
  const DWORD offset = bits == 8 ? 1078 : 58;
  // Worked out in 64 bits so that the 32-bit sums for the header fields cannot wrap later.
  if (uint64_t(rowBytes) * height + offset > 0x7FFFFFFF) return FALSE;

  std::vector<BYTE> file;
  if (append) {
    CFile existing;
    if (!existing.Open(path, CFile::modeRead | CFile::typeBinary)) return FALSE;
    file.resize(existing.GetLength());
    if (existing.Read(file.data(), UINT(file.size())) != file.size()) return FALSE;
  }
  const size_t start = file.size();
  try {
    // Room for the exact final size is taken before the lock, so the appends below neither
    // reallocate nor run out of memory while the surface is locked.
    file.reserve(start + offset + size_t(rowBytes) * height);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }

  const BYTE* base = LockBytes(nullptr);
  if (!base) return FALSE;
  file.insert(file.end(), {'B', 'M'});
  // Size and offset count from this picture's own start, not from the start of a file being
  // appended to.
  PutU32(file, rowBytes * height + offset);
  PutU32(file, 0);
  PutU32(file, offset);
  PutU32(file, kInfoHeader);
  PutU32(file, width);
  PutU32(file, height);
  PutU16(file, 1);
  PutU16(file, fileBits);
  for (int i = 0; i < 6; ++i) PutU32(file, 0);  // compression, image size, resolution, colours
  if (bits == 8) {
    for (int i = 0; i < 256; ++i) file.insert(file.end(), {palette[i].peBlue, palette[i].peGreen, palette[i].peRed, 0});
  } else {
    PutU32(file, 0);
  }
  // Rows go out bottom first, matching the positive height in the header: n = 0 writes surface row
  // height - 1.
  for (DWORD n = 0; n < height; ++n) {
    const BYTE* row = base + GetLineIndex(int(height - 1 - n));
    const size_t rowStart = file.size();
    if (bits == 16) {
      for (DWORD x = 0; x < width; ++x) {
        BYTE r, g, b;
        WordToRgb(WORD(row[2 * x] | row[2 * x + 1] << 8), r, g, b);
        file.insert(file.end(), {b, g, r});
      }
    } else {
      file.insert(file.end(), row, row + width * (fileBits / 8));
    }
    // Fills the row with zeros up to rowBytes, for example 15 bytes of pixels to 16.
    file.resize(rowStart + rowBytes, 0);
  }
  Unlock();
  return AtomicFile_Write(path, file.data(), file.size()) ? TRUE : FALSE;
}
