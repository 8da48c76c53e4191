// Our own encoders of BMP, PCX, PID and Targa, written field by field as little-endian values.
#include "devices/display/ImageWriters.h"

#include <algorithm>

namespace {

// Only the low byte of v is kept, so callers can pass DWORD expressions without a cast.
void Put8(std::vector<BYTE>& out, DWORD v) { out.push_back(static_cast<BYTE>(v)); }
void Put16(std::vector<BYTE>& out, DWORD v) {
  out.push_back(static_cast<BYTE>(v));
  out.push_back(static_cast<BYTE>(v >> 8));
}
// The low half goes first, so 0x12345678 is stored as 78 56 34 12.
void Put32(std::vector<BYTE>& out, DWORD v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutZeros(std::vector<BYTE>& out, size_t n) { out.insert(out.end(), n, 0); }

// Writes the 14-byte file header and the 40-byte info header. The caller must then append exactly
// paletteBytes and imageBytes, because the offset and file size are fixed here: a 37 x 23 picture
// at 24 bits has its pixels at 54 and a size of 54 + 112 * 23 = 2630.
void BmpHeaders(std::vector<BYTE>& out, DWORD width, DWORD height, bool topDown, DWORD bits, DWORD paletteBytes,
                DWORD imageBytes) {
  const DWORD offset = 14 + 40 + paletteBytes;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + imageBytes);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, width);
  // The sign carries the row order: a top-down height of 23 is stored as -23, or 0xFFFFFFE9.
  Put32(out, topDown ? static_cast<DWORD>(-static_cast<int32_t>(height)) : height);
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, 0);  // no compression
  Put32(out, imageBytes);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, bits == 8 ? 256 : 0);
  Put32(out, 0);
}

// Needs an empty out, since the final padding is worked out from out.size(), and a picture of at
// least one pixel, since the header stores the last column and row instead of the size.
void PcxHeader(std::vector<BYTE>& out, DWORD width, DWORD height, DWORD planes) {
  Put8(out, 10);  // manufacturer
  Put8(out, 5);   // version
  Put8(out, 1);   // run-length coded
  Put8(out, 8);   // bits per plane
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, width - 1);
  Put16(out, height - 1);
  Put16(out, 72);
  Put16(out, 72);
  PutZeros(out, 48 + 1);
  Put8(out, planes);
  // The bytes per line must match what PcxLine produces, so 37 becomes 38 in both places.
  Put16(out, width + (width & 1));
  Put16(out, 1);  // colour palette
  // 70 bytes are written by now, so 58 zeros complete the 128-byte header.
  PutZeros(out, 128 - out.size());
}

void PcxEncode(const std::vector<std::vector<BYTE>>& lines, PcxOptions options, std::vector<BYTE>& out) {
  // A count of 0 followed by a value: a decoder has to consume both bytes and produce no pixel.
  if (options.zeroRun) {
    out.push_back(0xC0);
    out.push_back(0x2A);
  }
  if (options.runsCrossLines) {
    std::vector<BYTE> all;
    // Joining the lines first is what lets a run pass a line end. In the 37-wide indexed card, row
    // 0 ends with 148 and its padding copy and row 1 starts with eight more, giving one run of 10
    // (CA 94) where separate lines give C2 94 and C8 94.
    for (const auto& line : lines) all.insert(all.end(), line.begin(), line.end());
    ImageWrite_RunLength(all.data(), all.size(), out);
  } else {
    for (const auto& line : lines) ImageWrite_RunLength(line.data(), line.size(), out);
  }
}

// One PCX line: the given values and, for an odd width, the last one repeated.
std::vector<BYTE> PcxLine(std::vector<BYTE> values) {
  // An empty line has an even size, so back() is called only when there is a last value.
  if (values.size() & 1) values.push_back(values.back());
  return values;
}

}  // namespace

// Appends to out without clearing it, so callers can code line after line behind a header; a count
// of 0 adds nothing.
void ImageWrite_RunLength(const BYTE* values, size_t count, std::vector<BYTE>& out) {
  size_t i = 0;
  while (i < count) {
    size_t run = 1;
    while (i + run < count && run < 63 && values[i + run] == values[i]) ++run;
    // A byte of 0xC0 or more would read as a run count, so even a single one is written as a run
    // of 1: 0xC0 becomes C1 C0.
    if (run == 1 && values[i] < 0xC0) {
      out.push_back(values[i]);
    } else {
      // The count has six bits, hence the limit of 63 above: 100 equal values become FF v for 63
      // and E5 v for the other 37.
      out.push_back(static_cast<BYTE>(0xC0 | run));
      out.push_back(values[i]);
    }
    i += run;
  }
}

std::vector<BYTE> ImageWrite_Bmp8(const ImageIndexed& image, bool topDown) {
  // Rounds up to a multiple of 4: 37 gives 40, while 36 stays 36.
  const DWORD pitch = (image.width + 3) & ~3u;
  std::vector<BYTE> out;
  BmpHeaders(out, image.width, image.height, topDown, 8, 1024, pitch * image.height);
  // BMP palette entries are blue, green, red and a zero byte, so the 768 palette bytes become the
  // 1024 announced in the header.
  for (int i = 0; i < 256; ++i) {
    Put8(out, image.palette[3 * i + 2]);
    Put8(out, image.palette[3 * i + 1]);
    Put8(out, image.palette[3 * i]);
    Put8(out, 0);
  }
  for (DWORD n = 0; n < image.height; ++n) {
    // n counts rows in file order and y picks the picture row: bottom-up with 23 rows, the first
    // row written is y = 22.
    const DWORD y = topDown ? n : image.height - 1 - n;
    for (DWORD x = 0; x < image.width; ++x) Put8(out, image.At(x, y));
    PutZeros(out, pitch - image.width);
  }
  return out;
}

std::vector<BYTE> ImageWrite_Bmp24(const ImageRgba& image, bool topDown) {
  const DWORD pitch = (image.width * 3 + 3) & ~3u;
  std::vector<BYTE> out;
  BmpHeaders(out, image.width, image.height, topDown, 24, 0, pitch * image.height);
  for (DWORD n = 0; n < image.height; ++n) {
    const DWORD y = topDown ? n : image.height - 1 - n;
    for (DWORD x = 0; x < image.width; ++x) {
      const BYTE* p = image.At(x, y);
      Put8(out, p[2]);
      Put8(out, p[1]);
      Put8(out, p[0]);
    }
    PutZeros(out, pitch - image.width * 3);
  }
  return out;
}

std::vector<BYTE> ImageWrite_Pcx8(const ImageIndexed& image, PcxOptions options) {
  std::vector<BYTE> out;
  PcxHeader(out, image.width, image.height, 1);
  std::vector<std::vector<BYTE>> lines;
  for (DWORD y = 0; y < image.height; ++y) {
    const BYTE* row = image.indices.data() + static_cast<size_t>(y) * image.width;
    lines.push_back(PcxLine(std::vector<BYTE>(row, row + image.width)));
  }
  PcxEncode(lines, options, out);
  // The marker byte 0x0C and the palette take the last 769 bytes, where readers look for them from
  // the end of the file.
  Put8(out, 0x0C);
  out.insert(out.end(), image.palette.begin(), image.palette.end());
  return out;
}

std::vector<BYTE> ImageWrite_Pcx24(const ImageRgba& image, PcxOptions options) {
  std::vector<BYTE> out;
  PcxHeader(out, image.width, image.height, 3);
  std::vector<std::vector<BYTE>> lines;
  for (DWORD y = 0; y < image.height; ++y) {
    // Each row gives three lines in turn, all its red, then all its green, then all its blue, and
    // each is padded to the even width separately.
    for (int plane = 0; plane < 3; ++plane) {
      std::vector<BYTE> values(image.width);
      for (DWORD x = 0; x < image.width; ++x) values[x] = image.At(x, y)[plane];
      lines.push_back(PcxLine(std::move(values)));
    }
  }
  PcxEncode(lines, options, out);
  return out;
}

std::vector<BYTE> ImageWrite_Pid(const ImageIndexed& image, DWORD flags) {
  std::vector<BYTE> out;
  Put32(out, 0);
  Put32(out, flags);
  Put32(out, image.width);
  Put32(out, image.height);
  Put32(out, 0);  // adjust x
  Put32(out, 0);  // adjust y
  Put32(out, 0);  // transparent index
  Put32(out, 0);
  // Rows are coded one at a time, so a run ends with its row: the first row of the 32-wide card
  // has runs of 9, 9, 9 and 5.
  for (DWORD y = 0; y < image.height; ++y) {
    ImageWrite_RunLength(image.indices.data() + static_cast<size_t>(y) * image.width, image.width, out);
  }
  // Bit 0x80 is the only flag that changes what is written; the others are just stored in the
  // header.
  if (flags & 0x80) out.insert(out.end(), image.palette.begin(), image.palette.end());
  return out;
}

std::vector<BYTE> ImageWrite_Tga(const ImageRgba& image, DWORD bits, bool topDown, bool rle) {
  // Any depth other than 32 is written as 24 bits.
  const DWORD bytes = bits == 32 ? 4 : 3;
  std::vector<BYTE> out;
  Put8(out, 0);  // no id
  Put8(out, 0);  // no colour map
  Put8(out, rle ? 10 : 2);
  PutZeros(out, 5);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, image.width);
  Put16(out, image.height);
  Put8(out, bytes * 8);
  // The low bits give the number of alpha bits per pixel, and 0x20 marks the first row as the top
  // one.
  Put8(out, (bytes == 4 ? 8 : 0) | (topDown ? 0x20 : 0));
  auto pixel = [&](DWORD x, DWORD y, std::vector<BYTE>& to) {
    const BYTE* p = image.At(x, y);
    to.push_back(p[2]);
    to.push_back(p[1]);
    to.push_back(p[0]);
    if (bytes == 4) to.push_back(p[3]);
  };
  for (DWORD n = 0; n < image.height; ++n) {
    const DWORD y = topDown ? n : image.height - 1 - n;
    if (!rle) {
      for (DWORD x = 0; x < image.width; ++x) pixel(x, y, out);
      continue;
    }
    // Packets stay within the row: repeats of two or more, raw runs of the rest, 128 at most each.
    DWORD x = 0;
    while (x < image.width) {
      DWORD same = 1;
      // Pixels are compared with their alpha even when only 24 bits are written, so a change in
      // alpha alone ends a repeat.
      while (x + same < image.width && same < 128 &&
             std::equal(image.At(x, y), image.At(x, y) + 4, image.At(x + same, y))) {
        ++same;
      }
      if (same >= 2) {
        // The high bit marks a repeat and the low seven bits hold the count less one: 2 pixels
        // give 0x81 and 128 give 0xFF.
        Put8(out, 0x80 | (same - 1));
        pixel(x, y, out);
        x += same;
        continue;
      }
      DWORD raw = 1;
      // The raw run stops in front of the next equal pair, leaving it to a repeat packet: A B C C
      // C becomes 01 A B, then 82 C. The inner bounds test keeps the look-ahead within the row.
      while (x + raw < image.width && raw < 128 &&
             !(x + raw + 1 < image.width &&
               std::equal(image.At(x + raw, y), image.At(x + raw, y) + 4, image.At(x + raw + 1, y)))) {
        ++raw;
      }
      Put8(out, raw - 1);
      for (DWORD i = 0; i < raw; ++i) pixel(x + i, y, out);
      x += raw;
    }
  }
  return out;
}
