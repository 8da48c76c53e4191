// Tests of our own image writers: the BMP, PCX and PID files carry the fields, padding and run-length
// shapes that the loader tests rely on (runs over line ends, a count-0 run, padded rows).
#include "devices/display/ImageMedia.h"
#include "devices/display/ImageWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

DWORD Le16(const std::vector<BYTE>& d, size_t at) { return d[at] | (DWORD{d[at + 1]} << 8); }
// Both halves are DWORD already, so shifting the upper one by 16 cannot reach a sign bit.
DWORD Le32(const std::vector<BYTE>& d, size_t at) { return Le16(d, at) | (Le16(d, at + 2) << 16); }

// ok stays false when the coded bytes end early or a run holds more than is still wanted. values
// then keeps what was decoded up to there, and used stays 0.
struct Unpacked {
  std::vector<BYTE> values;
  int runsOverLineEnds = 0;
  int zeroRuns = 0;
  size_t used = 0;  // coded bytes read
  bool ok = false;
};

// Decodes the shared run-length code into count values in lines of lineLength, noting the runs that
// go on past the end of a line.
Unpacked Unpack(const std::vector<BYTE>& data, size_t from, size_t to, size_t count, size_t lineLength) {
  Unpacked u;
  size_t at = from;
  while (u.values.size() < count) {
    if (at >= to) return u;
    const BYTE code = data[at++];
    // Values below 0xC0 stand for themselves. From 0xC0 on, the low six bits are a count and the
    // next byte is the value to repeat.
    if (code < 0xC0) {
      u.values.push_back(code);
      continue;
    }
    if (at >= to) return u;
    const BYTE value = data[at++];
    const size_t n = code & 0x3F;
    // A count of 0 uses up two coded bytes and adds no value, so the loop simply goes on.
    if (n == 0) ++u.zeroRuns;
    // A run that ends exactly at the line's end is not counted. In lines of 38 with 36 values
    // already there, a run of 2 fits and a run of 3 crosses.
    if (u.values.size() % lineLength + n > lineLength) ++u.runsOverLineEnds;
    // Checked before inserting, so values cannot grow past count. The subtraction cannot wrap,
    // because the loop condition keeps the size below count.
    if (n > count - u.values.size()) return u;
    u.values.insert(u.values.end(), n, value);
  }
  u.used = at - from;
  u.ok = true;
  return u;
}

// PCX lines of the indexed picture: each row made even by repeating its last pixel.
std::vector<BYTE> PcxLines8(const ImageIndexed& image) {
  std::vector<BYTE> out;
  for (DWORD y = 0; y < image.height; ++y) {
    for (DWORD x = 0; x < image.width; ++x) out.push_back(image.At(x, y));
    if (image.width & 1) out.push_back(image.At(image.width - 1, y));
  }
  return out;
}

// A 24-bit PCX row is three lines one after another, red, green and blue, and each is made even on
// its own: a width of 37 gives 3 * 38 bytes per row.
std::vector<BYTE> PcxLines24(const ImageRgba& image) {
  std::vector<BYTE> out;
  for (DWORD y = 0; y < image.height; ++y) {
    for (int plane = 0; plane < 3; ++plane) {
      for (DWORD x = 0; x < image.width; ++x) out.push_back(image.At(x, y)[plane]);
      if (image.width & 1) out.push_back(image.At(image.width - 1, y)[plane]);
    }
  }
  return out;
}

const ImageIndexed kIndexed = ImageMedia_IndexedPicture(37, 23);
const ImageRgba kPicture = ImageMedia_Picture(37, 23, false);

}  // namespace

TEST(ImageWriters, BmpFieldsPaddingAndRowOrder) {
  const struct {
    const char* name;
    std::vector<BYTE> file;
    // The pixel offset is 14 + 40 header bytes, plus 4 * 256 for the colour table at 8 bits: 54 or
    // 1078. The pitch is the row rounded up to four bytes, 37 to 40 and 111 to 112.
    DWORD bits, offset, pitch;
    bool topDown;
  } cases[] = {
      {"8 bits", ImageWrite_Bmp8(kIndexed, false), 8, 1078, 40, false},
      {"8 bits top-down", ImageWrite_Bmp8(kIndexed, true), 8, 1078, 40, true},
      {"24 bits", ImageWrite_Bmp24(kPicture, false), 24, 54, 112, false},
      {"24 bits top-down", ImageWrite_Bmp24(kPicture, true), 24, 54, 112, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE>& f = c.file;
    // The checks below index as far as the last row's padding, so a wrong file size has to stop
    // the test first.
    ASSERT_EQ(c.offset + c.pitch * 23, f.size());
    EXPECT_EQ('B', f[0]);
    EXPECT_EQ('M', f[1]);
    EXPECT_EQ(f.size(), Le32(f, 2));
    EXPECT_EQ(c.offset, Le32(f, 10));
    EXPECT_EQ(37u, Le32(f, 18));
    // A negative height marks rows stored from the top down. The field is read as unsigned, so -23
    // is converted to the same bit pattern.
    EXPECT_EQ(c.topDown ? static_cast<DWORD>(-23) : 23u, Le32(f, 22));
    EXPECT_EQ(c.bits, Le16(f, 28));
    for (DWORD n = 0; n < 23; ++n) {
      const DWORD y = c.topDown ? n : 22 - n;
      const size_t row = c.offset + static_cast<size_t>(n) * c.pitch;
      if (c.bits == 8) {
        // The last pixel of the row is compared because an error in pitch or row order shows
        // there.
        EXPECT_EQ(kIndexed.At(36, y), f[row + 36]);
      } else {
        EXPECT_EQ(kPicture.At(36, y)[0], f[row + 36 * 3 + 2]);  // stored blue, green, red
        EXPECT_EQ(kPicture.At(36, y)[2], f[row + 36 * 3]);
      }
      // The padding is bytes 37 to 39 of an 8-bit row and just byte 111 of a 24-bit row.
      for (DWORD pad = 37 * c.bits / 8; pad < c.pitch; ++pad) EXPECT_EQ(0, f[row + pad]);
    }
  }
  // The 8-bit colour table holds all 256 entries as blue, green, red, 0; entry 0 is exact magenta.
  const std::vector<BYTE> bmp8 = ImageWrite_Bmp8(kIndexed, false);
  EXPECT_EQ(256u, Le32(bmp8, 46));
  // The stored bytes FF 00 FF 00, read low byte first, give 0x00FF00FF.
  EXPECT_EQ(0x00FF00FFu, Le32(bmp8, 54));
  EXPECT_EQ(kIndexed.palette[3 * 255 + 2], bmp8[54 + 4 * 255]);
}

TEST(ImageWriters, PcxLinesRunsAndPalette) {
  const std::vector<BYTE> lines8 = PcxLines8(kIndexed);
  const std::vector<BYTE> lines24 = PcxLines24(kPicture);
  const struct {
    const char* name;
    std::vector<BYTE> file;
    DWORD planes;
    bool crossing;
    bool zeroRun;
  } cases[] = {
      {"8 bits", ImageWrite_Pcx8(kIndexed, {}), 1, false, false},
      {"8 bits, runs over line ends", ImageWrite_Pcx8(kIndexed, {.runsCrossLines = true}), 1, true, false},
      {"8 bits, count-0 run", ImageWrite_Pcx8(kIndexed, {.zeroRun = true}), 1, false, true},
      {"24 bits", ImageWrite_Pcx24(kPicture, {}), 3, false, false},
      {"24 bits, runs over plane lines", ImageWrite_Pcx24(kPicture, {.runsCrossLines = true}), 3, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE>& f = c.file;
    EXPECT_EQ(10, f[0]);
    EXPECT_EQ(1, f[2]);
    EXPECT_EQ(8, f[3]);
    EXPECT_EQ(36u, Le16(f, 8));  // window 0..36 x 0..22
    EXPECT_EQ(22u, Le16(f, 10));
    EXPECT_EQ(c.planes, f[65]);
    EXPECT_EQ(38u, Le16(f, 66));  // the odd width made even
    // An 8-bit file ends with a marker byte and 768 palette bytes, 769 in all, which are not
    // run-length data and must be kept out of Unpack.
    const size_t end = c.planes == 1 ? f.size() - 769 : f.size();
    const std::vector<BYTE>& want = c.planes == 1 ? lines8 : lines24;
    // The coded data starts behind the 128-byte header. The line length is that of one plane, so
    // in a 24-bit file a run from the red line into the green line also counts as crossing.
    const Unpacked u = Unpack(f, 128, end, want.size(), 38);
    ASSERT_TRUE(u.ok);
    // Unpack stops as soon as it has enough values, so this is what notices leftover coded bytes.
    EXPECT_EQ(end - 128, u.used);
    EXPECT_EQ(want, u.values);
    EXPECT_EQ(c.crossing, u.runsOverLineEnds > 0);
    EXPECT_EQ(c.zeroRun ? 1 : 0, u.zeroRuns);
    if (c.planes == 1) {
      EXPECT_EQ(0x0C, f[end]);
      EXPECT_TRUE(std::equal(kIndexed.palette.begin(), kIndexed.palette.end(), f.end() - 768));
    }
  }
}

TEST(ImageWriters, PidHeaderRowsAndPalette) {
  const ImageIndexed picture = ImageMedia_IndexedPicture(32, 16);
  for (DWORD flags : {0x80u, 0x81u, 0x84u, 0x20u}) {
    SCOPED_TRACE(flags);
    const std::vector<BYTE> f = ImageWrite_Pid(picture, flags);
    EXPECT_EQ(flags, Le32(f, 4));
    EXPECT_EQ(32u, Le32(f, 8));
    EXPECT_EQ(16u, Le32(f, 12));
    // Bit 0x80 says that a palette follows the rows. Without it, as in the 0x20 case, the coded
    // data must reach the end of the file.
    const size_t end = (flags & 0x80) ? f.size() - 768 : f.size();
    // Rows are coded one by one: no run goes past a row's end.
    const Unpacked u = Unpack(f, 32, end, picture.indices.size(), 32);
    ASSERT_TRUE(u.ok);
    EXPECT_EQ(end - 32, u.used);
    EXPECT_EQ(picture.indices, u.values);
    EXPECT_EQ(0, u.runsOverLineEnds);
    if (flags & 0x80) {
      EXPECT_TRUE(std::equal(picture.palette.begin(), picture.palette.end(), f.end() - 768));
    }
  }
}

TEST(ImageWriters, RunLengthCodeShapes) {
  // The run of 64 nines becomes 0xFF 9 for the first 63, and the one left over is below 0xC0, so
  // it is stored as a plain 9. The empty case must write nothing, even though data() may be null
  // there.
  const struct {
    std::vector<BYTE> values;
    std::vector<BYTE> coded;
  } cases[] = {
      {{1, 2, 3}, {1, 2, 3}},
      {{0xC0}, {0xC1, 0xC0}},  // a lone value of 0xC0 or more needs a run of one
      {{7, 7, 7}, {0xC3, 7}},
      {std::vector<BYTE>(64, 9), {0xFF, 9, 9}},  // 63 at most per run
      {{}, {}},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> out;
    ImageWrite_RunLength(c.values.data(), c.values.size(), out);
    EXPECT_EQ(c.coded, out);
  }
}

TEST(ImageWriters, TestMediaIsCompleteAndTheSameEachTime) {
  std::vector<ImageMediaItem> first, second;
  ASSERT_TRUE(ImageMedia_Make(first));
  ASSERT_TRUE(ImageMedia_Make(second));
  // Both lists are indexed together below, so their sizes must agree first.
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].name, second[i].name);
    EXPECT_EQ(first[i].bytes, second[i].bytes) << first[i].name;
    EXPECT_FALSE(first[i].bytes.empty()) << first[i].name;
  }
  std::map<std::string, int> perType;
  for (const auto& item : first) ++perType[item.name.substr(item.name.rfind('.') + 1)];
  const std::map<std::string, int> want = {{"bmp", 3}, {"pcx", 3}, {"pid", 4}, {"png", 5},
                                           {"jpg", 2}, {"jp2", 3}, {"tga", 2}, {"rid", 1}};
  // Comparing whole maps also catches an extension that is new or missing, not just a wrong count.
  EXPECT_EQ(want, perType);
}
