// Targa reader of the imaging kit: colour-mapped, true-colour and grey images, plain or run-length
// coded, every field checked against the data before use.
#include "devices/display/ImageKit.h"

#include <cstring>

namespace {

struct Reader {
  const BYTE* data;
  size_t length;
  size_t pos;
  bool Take(size_t n, const BYTE*& out) {
    if (n > length - pos) return false;
    out = data + pos;
    pos += n;
    return true;
  }
};

WORD Le16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// Expands a 15/16-bit 5-5-5 value to blue, green, red.
void Expand555(const BYTE* p, BYTE* bgr) {
  const WORD v = Le16(p);
  const int b = v & 31, g = (v >> 5) & 31, r = (v >> 10) & 31;
  bgr[0] = static_cast<BYTE>((b << 3) | (b >> 2));
  bgr[1] = static_cast<BYTE>((g << 3) | (g >> 2));
  bgr[2] = static_cast<BYTE>((r << 3) | (r >> 2));
}

}  // namespace

bool ImageKit_DecodeTga(CxImage& image, const BYTE* data, size_t length) {
  if (data == nullptr || length < 18) return false;
  const BYTE idLength = data[0];
  const BYTE mapType = data[1];
  const BYTE type = data[2];
  const DWORD mapFirst = Le16(data + 3);
  const DWORD mapLength = Le16(data + 5);
  const BYTE mapEntryBits = data[7];
  const DWORD width = Le16(data + 12);
  const DWORD height = Le16(data + 14);
  const BYTE depth = data[16];
  const BYTE descriptor = data[17];

  const bool rle = type >= 9;
  const BYTE baseType = rle ? static_cast<BYTE>(type - 8) : type;
  if (baseType < 1 || baseType > 3 || mapType > 1) return false;
  if (!CxImage::SizeAllowed(width, height)) return false;
  // Bit 7 and 6 of the descriptor are unused (interleaving) and must be clear.
  if (descriptor & 0xC0) return false;

  Reader in{data, length, 18};
  const BYTE* skip = nullptr;
  if (!in.Take(idLength, skip)) return false;

  const BYTE* map = nullptr;
  DWORD mapEntryBytes = 0;
  if (mapType == 1) {
    if (mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32) return false;
    mapEntryBytes = (mapEntryBits + 7u) / 8u;
    if (!in.Take(static_cast<size_t>(mapLength) * mapEntryBytes, map)) return false;
  }

  DWORD pixelBytes = 0;
  switch (baseType) {
    case 1:
      if (mapType != 1 || depth != 8 || mapLength == 0) return false;
      pixelBytes = 1;
      break;
    case 2:
      if (depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
      pixelBytes = (depth + 7u) / 8u;
      break;
    case 3:
      if (depth != 8) return false;
      pixelBytes = 1;
      break;
  }

  // The pixel data must be able to cover the image before anything is allocated for it: plain data
  // holds every pixel, and a run-length packet of 1 + pixelBytes bytes covers at most 128 pixels.
  const size_t total = static_cast<size_t>(width) * height;
  const size_t left = length - in.pos;
  if (rle ? (total + 127) / 128 > left / (1 + pixelBytes) : total > left / pixelBytes) return false;

  const bool trueColour = baseType == 2;
  if (!image.Create(width, height, trueColour ? 24 : 8)) return false;
  if (trueColour && depth == 32 && !image.AlphaCreate()) return false;

  if (baseType == 1) {
    // Indices below the first map entry or past the last are refused while decoding; map entries
    // beyond 256 can never be reached by an 8-bit index.
    CxImagePalEntry* pal = image.GetPalette();
    std::memset(pal, 0, 256 * sizeof(CxImagePalEntry));
    for (DWORD i = 0; i < mapLength && mapFirst + i < 256; ++i) {
      const BYTE* e = map + static_cast<size_t>(i) * mapEntryBytes;
      BYTE bgr[3];
      if (mapEntryBytes == 2) {
        Expand555(e, bgr);
      } else {
        std::memcpy(bgr, e, 3);
      }
      pal[mapFirst + i] = {bgr[0], bgr[1], bgr[2], 0};
    }
  }

  const bool topDown = (descriptor & 0x20) != 0;
  const bool rightToLeft = (descriptor & 0x10) != 0;

  auto store = [&](size_t index, const BYTE* px) -> bool {
    const DWORD fileRow = static_cast<DWORD>(index / width);
    const DWORD col = static_cast<DWORD>(index % width);
    const DWORD row = topDown ? height - 1 - fileRow : fileRow;
    const DWORD x = rightToLeft ? width - 1 - col : col;
    BYTE* dst = image.GetBits(row);
    if (trueColour) {
      if (pixelBytes == 2) {
        Expand555(px, dst + 3 * x);
      } else {
        std::memcpy(dst + 3 * x, px, 3);
        if (pixelBytes == 4) image.AlphaSet(x, row, px[3]);
      }
    } else if (baseType == 1) {
      if (px[0] < mapFirst || px[0] >= mapFirst + mapLength) return false;
      dst[x] = px[0];
    } else {
      dst[x] = px[0];
    }
    return true;
  };

  if (!rle) {
    const BYTE* pixels = nullptr;
    if (!in.Take(total * pixelBytes, pixels)) return false;
    for (size_t i = 0; i < total; ++i) {
      if (!store(i, pixels + i * pixelBytes)) return false;
    }
    return true;
  }

  size_t done = 0;
  while (done < total) {
    const BYTE* head = nullptr;
    if (!in.Take(1, head)) return false;
    const size_t count = (head[0] & 0x7Fu) + 1u;
    // A packet that runs past the last pixel means the data is damaged.
    if (count > total - done) return false;
    const BYTE* px = nullptr;
    if (head[0] & 0x80) {
      if (!in.Take(pixelBytes, px)) return false;
      for (size_t i = 0; i < count; ++i) {
        if (!store(done++, px)) return false;
      }
    } else {
      if (!in.Take(count * pixelBytes, px)) return false;
      for (size_t i = 0; i < count; ++i) {
        if (!store(done++, px + i * pixelBytes)) return false;
      }
    }
  }
  return true;
}
