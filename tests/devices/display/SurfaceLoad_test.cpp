// The readers of our own formats (BMP, PCX, PID): the pictures they make, the run-length rules,
// PID flags, damaged and truncated data, choosing a reader by type code or file name, and the
// BMP writer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/platform/TempFolder.h"
#include "devices/display/ImageMedia.h"
#include "devices/display/SurfaceLoadFixture.h"

namespace {

// Type codes by which the manager and Load pick a reader. Code 3 belongs to no reader, and
// TypeCodesWithoutAReaderAndEmptyDataFail depends on that gap.
constexpr int kBmp = 1, kPcx = 2, kPid = 4;

// Overwrites two bytes in place, low byte first, and drops the bits above 16. The vector is not
// grown, so at + 1 must already lie inside it.
void Put16(std::vector<BYTE>& data, size_t at, DWORD v) {
  data[at] = BYTE(v);
  data[at + 1] = BYTE(v >> 8);
}
// The four-byte counterpart of Put16: low byte first, with at + 3 required to lie inside the
// vector.
void Put32(std::vector<BYTE>& data, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) data[at + i] = BYTE(v >> (8 * i));
}

// A PCX of the given window and planes around hand-made coded lines; 8-bit ones get the palette
// entry i = (i, 2i, 3i) after the marker byte.
std::vector<BYTE> HandPcx(int xmin, int xmax, int height, int planes, const std::vector<BYTE>& coded) {
  // Header bytes not set below stay 0, among them the top and left-over fields such as the bytes
  // per line at 66. The reader therefore has to work out the line length from the window: a width
  // of 5 is stored as 6 values, because PCX lines are padded to an even length.
  std::vector<BYTE> data(128, 0);
  data[0] = 10, data[1] = 5, data[2] = 1, data[3] = 8;
  Put16(data, 4, DWORD(xmin));
  Put16(data, 8, DWORD(xmax));
  // The window's edges are inclusive and its top stays at 0, so a height of 2 is stored as a
  // bottom edge of 1.
  Put16(data, 10, DWORD(height - 1));
  data[65] = BYTE(planes);
  data.insert(data.end(), coded.begin(), coded.end());
  // The palette closes the file: one marker byte and 768 colour bytes. The products wrap at 256,
  // so entry 200 has green 144; the tests use small indices, where 2i and 3i stay exact.
  if (planes == 1) {
    data.push_back(0x0C);
    for (int i = 0; i < 256; ++i) data.insert(data.end(), {BYTE(i), BYTE(2 * i), BYTE(3 * i)});
  }
  return data;
}

// Built on the first call and kept until the program ends, so the tests can hold references to it.
// The same goes for the two functions below.
const ImageRgba& Picture() {
  static const ImageRgba picture = ImageMedia_Picture(37, 23, false);
  return picture;
}
const ImageIndexed& Indexed() {
  static const ImageIndexed indexed = ImageMedia_IndexedPicture(37, 23);
  return indexed;
}
// 32 pixels wide because the PID reader refuses widths that are not a multiple of 4; the 37-pixel
// pictures cannot be used for this format.
const ImageIndexed& PidPicture() {
  static const ImageIndexed pid = ImageMedia_IndexedPicture(32, 16);
  return pid;
}

}  // namespace

// Two different keys are at play. The fixture's magenta source key clears the alpha of matching
// true-colour pixels while they are converted, hence Expected(..., true). The kNoKey argument is
// the surface's own drawing key, so IsTransparent stays false even for pictures that contain
// magenta. Indexed pictures are expected opaque throughout.
TEST_F(SurfaceLoad, OwnFormatsDecodeToTheirSourcePixels) {
  const struct {
    const char* name;
    std::vector<BYTE> data;
    int type;
    std::vector<uint32_t> expected;
  } cases[] = {
      // 37 pixels make rows of 40 and 112 bytes: the padding must be stepped over.
      {"8-bit BMP, bottom-up", ImageWrite_Bmp8(Indexed(), false), kBmp, Expected(Indexed())},
      {"8-bit BMP, top-down", ImageWrite_Bmp8(Indexed(), true), kBmp, Expected(Indexed())},
      {"24-bit BMP, bottom-up", ImageWrite_Bmp24(Picture(), false), kBmp, Expected(Picture(), true)},
      {"24-bit BMP, top-down", ImageWrite_Bmp24(Picture(), true), kBmp, Expected(Picture(), true)},
      {"8-bit PCX, runs across lines", ImageWrite_Pcx8(Indexed(), {.runsCrossLines = true}), kPcx,
       Expected(Indexed())},
      {"8-bit PCX, runs within lines", ImageWrite_Pcx8(Indexed(), {}), kPcx, Expected(Indexed())},
      {"8-bit PCX opening with an empty run", ImageWrite_Pcx8(Indexed(), {.zeroRun = true}), kPcx,
       Expected(Indexed())},
      {"24-bit PCX, runs across plane lines", ImageWrite_Pcx24(Picture(), {.runsCrossLines = true}), kPcx,
       Expected(Picture(), true)},
      {"PID with its own palette", ImageWrite_Pid(PidPicture(), 0x80), kPid, Expected(PidPicture())},
  };
  for (const auto& c : cases) {
    COffscreenSurf* s = mgr.AddOffscreenSurface(c.data.data(), c.type, DWORD(c.data.size()), 0, kNoKey);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(Pixels(s), c.expected) << c.name;
    EXPECT_FALSE(s->IsTransparent()) << c.name;
    mgr.RemoveSurface(s);
  }
}

TEST_F(SurfaceLoad, EightBitBmpTakesAll256ColoursWhateverItsCountSays) {
  std::vector<BYTE> bmp = ImageWrite_Bmp8(Indexed(), false);
  // The file still carries its 256 palette entries and only the count in the header now says 2.
  // The pixels have to come out as if the field had not been touched.
  Put32(bmp, 46, 2);  // colours used
  COffscreenSurf* s = mgr.AddOffscreenSurface(bmp.data(), kBmp, DWORD(bmp.size()), 0, kNoKey);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Pixels(s), Expected(Indexed()));
}

// Each row overwrites one field in a copy of a valid file, so a refusal can be put down to that
// field alone. Some values are off by the least amount that matters: a height of 24 asks for one
// row more than the 23 stored, and a PCX bottom edge of 23 asks for 24 lines.
TEST_F(SurfaceLoad, DamagedHeadersAreRefused) {
  const std::vector<BYTE> bmp8 = ImageWrite_Bmp8(Indexed(), false);
  const std::vector<BYTE> bmp24 = ImageWrite_Bmp24(Picture(), false);
  const std::vector<BYTE> pcx8 = ImageWrite_Pcx8(Indexed(), {});
  const std::vector<BYTE> pcx24 = ImageWrite_Pcx24(Picture(), {});
  const std::vector<BYTE> pid = ImageWrite_Pid(PidPicture(), 0x80);
  const struct {
    const char* name;
    // A reference to one of the vectors above, which must outlive the table; the loop patches a
    // copy and leaves the base intact for the next row.
    const std::vector<BYTE>& base;
    int type;
    size_t at;
    int bytes;
    DWORD value;
  } cases[] = {
      {"BMP signature", bmp24, kBmp, 0, 2, 'X' | 'M' << 8},
      {"BMP of 16 bits", bmp24, kBmp, 28, 2, 16},
      {"BMP of 32 bits", bmp24, kBmp, 28, 2, 32},
      {"BMP run-length compressed", bmp8, kBmp, 30, 4, 1},
      {"BMP width 0", bmp24, kBmp, 18, 4, 0},
      {"BMP negative width", bmp24, kBmp, 18, 4, DWORD(-37)},
      {"BMP height 0", bmp24, kBmp, 22, 4, 0},
      {"BMP height of the lowest integer", bmp24, kBmp, 22, 4, 0x80000000},
      {"BMP width past the limit", bmp24, kBmp, 18, 4, 70000},
      {"BMP width x height x 4 past 32 bits", bmp24, kBmp, 18, 4, 0x7FFFFFFF},
      {"BMP rows past the end", bmp24, kBmp, 22, 4, 24},
      {"BMP pixel offset past the end", bmp24, kBmp, 10, 4, 0xFFFFFF00},
      {"BMP pixel offset inside the header", bmp24, kBmp, 10, 4, 20},
      {"BMP information header of 12 bytes", bmp24, kBmp, 14, 4, 12},
      {"BMP information header past the end", bmp24, kBmp, 14, 4, 0x10000000},
      {"PCX of two planes", pcx8, kPcx, 65, 1, 2},
      {"PCX of 4 bits a plane", pcx8, kPcx, 3, 1, 4},
      {"PCX window ending before it starts", pcx8, kPcx, 8, 2, DWORD(-5)},
      {"PCX window past the limit", pcx24, kPcx, 10, 2, 0x7FFF},
      {"PCX lines past the end", pcx24, kPcx, 10, 2, 23},
      {"PID width not a multiple of 4", pid, kPid, 8, 4, 30},
      {"PID width 0", pid, kPid, 8, 4, 0},
      {"PID height 0", pid, kPid, 12, 4, 0},
      {"PID width x height x 4 past 32 bits", pid, kPid, 8, 4, 0x40000000},
      {"PID height past the limit", pid, kPid, 12, 4, 0x00FFFFFF},
      {"PID rows past the end", pid, kPid, 12, 4, 17},
  };
  const int before = mgr.GetSurfaceCount();
  for (const auto& c : cases) {
    std::vector<BYTE> bad = c.base;
    // Stores the low c.bytes bytes of the value, lowest first. DWORD(-5) in two bytes becomes FB
    // FF, which is -5 again when read as a signed 16-bit edge.
    for (int i = 0; i < c.bytes; ++i) bad[c.at + i] = BYTE(c.value >> (8 * i));
    EXPECT_EQ(mgr.AddOffscreenSurface(bad.data(), c.type, DWORD(bad.size()), 0, kNoKey), nullptr) << c.name;
  }
  EXPECT_EQ(mgr.GetSurfaceCount(), before);

  // A PID palette may not reach back into the header, and 768 bytes or fewer hold none.
  for (DWORD length : {700u, 768u, 790u}) {
    // The palette is taken from the last 768 bytes. With 790 bytes it would begin at 790 - 768 =
    // 22, inside the 32 bytes before the pixel data; with 768 it would begin at 0, and 700 bytes
    // cannot hold it.
    std::vector<BYTE> tiny(length, 0);
    // Flag 0x80 announces a palette inside the file; the next two fields make a picture of 4 x 1
    // pixels.
    Put32(tiny, 4, 0x80);
    Put32(tiny, 8, 4);
    Put32(tiny, 12, 1);
    // The low six bits of a run byte are its count: 0xC4 - 0xC0 = 4 pixels, which fills the
    // picture. The pixel data is thus complete, and the palette is left as the reason for the
    // refusal.
    tiny[32] = 0xC4;  // one run of four
    tiny[33] = 1;
    EXPECT_EQ(mgr.AddOffscreenSurface(tiny.data(), kPid, length, 0, kNoKey), nullptr) << length;
  }
}

TEST_F(SurfaceLoad, EveryTruncationIsRefused) {
  const struct {
    const char* name;
    std::vector<BYTE> data;
    int type;
  } cases[] = {
      {"8-bit BMP", ImageWrite_Bmp8(Indexed(), false), kBmp},
      {"24-bit BMP", ImageWrite_Bmp24(Picture(), true), kBmp},
      {"8-bit PCX", ImageWrite_Pcx8(Indexed(), {.runsCrossLines = true}), kPcx},
      {"24-bit PCX", ImageWrite_Pcx24(Picture(), {.runsCrossLines = true}), kPcx},
      {"PID with a palette", ImageWrite_Pid(PidPicture(), 0x80), kPid},
  };
  // Without its own palette the PID needs the manager's colours to be read at all.
  PALETTEENTRY grey[256];
  for (int i = 0; i < 256; ++i) grey[i] = PALETTEENTRY{BYTE(i), BYTE(i), BYTE(i), 0};
  ASSERT_TRUE(mgr.SetConversionColors(grey, 0));
  // With flags 0 the file holds no palette, so nothing follows the pixel data and every cut
  // removes part of the header or of the runs.
  std::vector<BYTE> plainPid = ImageWrite_Pid(PidPicture(), 0);

  for (const auto& c : cases) {
    // The whole file has to load first, otherwise the refusals below would prove nothing. This
    // surface stays with the manager, which is why the count is taken after it.
    ASSERT_NE(mgr.AddOffscreenSurface(c.data.data(), c.type, DWORD(c.data.size()), 0, kNoKey), nullptr) << c.name;
    const int count = mgr.GetSurfaceCount();
    // Starts at 1; data of length 0 is covered by TypeCodesWithoutAReaderAndEmptyDataFail.
    for (size_t length = 1; length < c.data.size(); ++length) {
      // A fresh copy of exactly that length, so the sanitizer sees any read past it.
      std::vector<BYTE> cut(c.data.begin(), c.data.begin() + std::ptrdiff_t(length));
      ASSERT_EQ(mgr.AddOffscreenSurface(cut.data(), c.type, DWORD(length), 0, kNoKey), nullptr)
          << c.name << " cut to " << length;
    }
    // A reader that failed halfway must not leave its unfinished surface registered with the
    // manager.
    EXPECT_EQ(mgr.GetSurfaceCount(), count) << c.name;
  }
  for (size_t length = 1; length < plainPid.size(); ++length) {
    std::vector<BYTE> cut(plainPid.begin(), plainPid.begin() + std::ptrdiff_t(length));
    ASSERT_EQ(mgr.AddOffscreenSurface(cut.data(), kPid, DWORD(length), 0, kNoKey), nullptr) << length;
  }
}

TEST_F(SurfaceLoad, PcxRunsCarryIntoTheNextLineAndThePaddingIsDropped) {
  // Width 5, so each line holds 6 values. The run 0xC5 0x07 meets a line with 3 left: 3 sevens
  // there (the last one the padding) and 2 at the start of the next. 0xC0 0x09 writes nothing.
  const std::vector<BYTE> coded8 = {0xC0, 0x09, 1, 2, 3, 0xC5, 7, 4, 5, 6, 8};
  // The window 0 to 4 gives width 5. Unpacked, the data is 1 2 3 7 7 7 for the first line and 7 7
  // 4 5 6 8 for the second; the sixth value of each is padding and does not reach the surface.
  const std::vector<BYTE> pcx8 = HandPcx(0, 4, 2, 1, coded8);
  COffscreenSurf* s = mgr.AddOffscreenSurface(pcx8.data(), kPcx, DWORD(pcx8.size()), 0, kNoKey);
  ASSERT_NE(s, nullptr);
  // Palette indices, not colours: through HandPcx's palette the index 7 shows as (7, 14, 21).
  const int rows[2][5] = {{1, 2, 3, 7, 7}, {7, 7, 4, 5, 6}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(PixelAt(s->GetSurface(), x, y), RGBA(rows[y][x], 2 * rows[y][x], 3 * rows[y][x], 255)) << x << y;

  // The decoder straight into a surface keeps the same lines, one index byte per pixel.
  ASSERT_TRUE(s->UnpackPcxData8(coded8.data(), coded8.size()));
  // The surface still has 32-bit memory, but the decoder writes bytes. Each row's five indices lie
  // side by side at the row's start, and rows are a full pitch apart.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(s->GetSurface()->Pixels()[y * s->GetPitch() + x], rows[y][x]) << x << y;
  // The missing byte is the final 8, which is mere padding. The data is refused all the same,
  // because a line counts as complete when all 6 of its values are there.
  EXPECT_FALSE(s->UnpackPcxData8(coded8.data(), coded8.size() - 1)) << "the data ends before the picture";

  // In 24 bits the rest of a run goes on in the next plane line: red, then green, then blue.
  const std::vector<BYTE> coded24 = {0xC6, 16, 32, 33, 48, 49, 50, 51};
  // Width 3 makes plane lines of 4 values. The run of six 16s fills red (16 16 16 and padding) and
  // starts green (16 16), which 32 and the padding 33 complete; blue is 48 49 50 with 51 as
  // padding. The third pixel is therefore (16, 32, 50).
  const std::vector<BYTE> pcx24 = HandPcx(0, 2, 1, 3, coded24);
  COffscreenSurf* t = mgr.AddOffscreenSurface(pcx24.data(), kPcx, DWORD(pcx24.size()), 0, kNoKey);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Pixels(t), (std::vector<uint32_t>{RGBA(16, 16, 48, 255), RGBA(16, 16, 49, 255), RGBA(16, 32, 50, 255)}));
}

TEST_F(SurfaceLoad, PcxSizeComesFromItsWindow) {
  const std::vector<BYTE> coded = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // The width is 19 - 10 + 1 = 10. A reader that ignored the left edge would take 20 pixels and
  // run out of data. Ten is even, so the line has no padding, and pixel 9 holds index 10.
  const std::vector<BYTE> pcx = HandPcx(10, 19, 1, 1, coded);
  COffscreenSurf* s = mgr.AddOffscreenSurface(pcx.data(), kPcx, DWORD(pcx.size()), 0, kNoKey);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetWidth(), 10);
  EXPECT_EQ(PixelAt(s->GetSurface(), 9, 0), RGBA(10, 20, 30, 255));
}

TEST_F(SurfaceLoad, PidFlagsChooseTheMemoryAndTheKey) {
  const DWORD key = 0x00FF00FF;
  // Reading the rows: 0x80 is the file's own palette and 0x1 applies the caller's key. 0x4 turns
  // the request into system memory. 0x2 without 0x4 takes the system memory bit away and puts no
  // other in its place, so memory is 0 there. With neither bit the caller's caps stand.
  const struct {
    DWORD flags;
    DWORD caps;
    DWORD memory;
    bool keyed;
  } cases[] = {
      {0x80, DDSCAPS_VIDEOMEMORY, DDSCAPS_VIDEOMEMORY, false},
      {0x81, 0, 0, true},
      {0x85, DDSCAPS_VIDEOMEMORY, DDSCAPS_SYSTEMMEMORY, true},
      {0x86, DDSCAPS_VIDEOMEMORY, DDSCAPS_SYSTEMMEMORY, false},  // 0x4 wins over 0x2
      {0x82, DDSCAPS_SYSTEMMEMORY, 0, false},
      {0x80, DDSCAPS_SYSTEMMEMORY, DDSCAPS_SYSTEMMEMORY, false},
  };
  for (const auto& c : cases) {
    const std::vector<BYTE> pid = ImageWrite_Pid(PidPicture(), c.flags);
    COffscreenSurf* s = mgr.AddOffscreenSurface(pid.data(), kPid, DWORD(pid.size()), c.caps, key);
    ASSERT_NE(s, nullptr) << std::hex << c.flags;
    EXPECT_EQ(s->GetSurface()->Caps() & kMemoryCaps, c.memory) << std::hex << c.flags;
    EXPECT_EQ(bool(s->IsTransparent()), c.keyed) << std::hex << c.flags;
    // The key is compared only where the file asked for it; the same key is passed to all rows, so
    // the unkeyed ones show that it was ignored.
    if (c.keyed) {
      EXPECT_EQ(s->GetSrcColorKey(), key);
    }
    mgr.RemoveSurface(s);
  }
}

TEST_F(SurfaceLoad, PidWithoutItsOwnPaletteNeedsTheConversionColours) {
  // The flags lack 0x80, so the colours have to come from the manager. Until SetConversionColors
  // is called it has none to offer, and the load fails.
  const std::vector<BYTE> pid = ImageWrite_Pid(PidPicture(), 0x20);
  EXPECT_EQ(mgr.AddOffscreenSurface(pid.data(), kPid, DWORD(pid.size()), 0, kNoKey), nullptr);
  ImageIndexed withOthers = PidPicture();
  // Inverting changes every component, since no whole number equals 255 minus itself. A match with
  // withOthers thus proves that the manager's colours were used and not those the picture was made
  // from.
  for (int i = 0; i < 768; ++i) withOthers.palette[i] = BYTE(255 - withOthers.palette[i]);
  PALETTEENTRY colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = PALETTEENTRY{withOthers.palette[3 * i], withOthers.palette[3 * i + 1], withOthers.palette[3 * i + 2], 0};
  ASSERT_TRUE(mgr.SetConversionColors(colours, 0));
  COffscreenSurf* s = mgr.AddOffscreenSurface(pid.data(), kPid, DWORD(pid.size()), 0, kNoKey);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Pixels(s), Expected(withOthers));
}

// Unlike AddOffscreenSurface, which makes a surface to fit the picture, Load writes into one that
// exists. A picture of any other size must be refused before the first pixel is written.
TEST_F(SurfaceLoad, LoadRefillsOnlyASurfaceOfTheSameSize) {
  const std::vector<BYTE> bmp = ImageWrite_Bmp24(Picture(), false);
  const std::vector<BYTE> pcx = ImageWrite_Pcx8(Indexed(), {});
  const std::vector<BYTE> pid = ImageWrite_Pid(PidPicture(), 0x81);
  const std::vector<BYTE> smallPid = ImageWrite_Pid(ImageMedia_IndexedPicture(8, 4), 0x80);
  const struct {
    const char* name;
    const std::vector<BYTE>& data;
    int type;
    int width, height;
    bool fits;
  } cases[] = {
      {"BMP", bmp, kBmp, 37, 23, true},     {"BMP, another size", bmp, kBmp, 37, 22, false},
      {"PCX", pcx, kPcx, 37, 23, true},     {"PCX, another size", pcx, kPcx, 36, 23, false},
      {"PID", pid, kPid, 32, 16, true},     {"PID, another size", smallPid, kPid, 32, 16, false},
  };
  for (const auto& c : cases) {
    COffscreenSurf* s = mgr.AddOffscreenSurface(c.width, c.height, 0, 0, kNoKey);
    ASSERT_NE(s, nullptr);
    // A known pattern, so that a refused load that had already written something would show up in
    // the comparison below.
    s->Fill(0x12345678);
    EXPECT_EQ(bool(s->Load(&mgr, c.data.data(), c.type, DWORD(c.data.size()), 0x00FF00FF)), c.fits) << c.name;
    if (!c.fits) {
      EXPECT_EQ(Pixels(s), std::vector<uint32_t>(size_t(c.width) * c.height, 0x12345678u)) << c.name;
    }
    mgr.RemoveSurface(s);
  }
  // The PID reader applies the key of a colour-keyed file.
  COffscreenSurf* s = mgr.AddOffscreenSurface(32, 16, 0, 0, kNoKey);
  ASSERT_TRUE(s->Load(&mgr, pid.data(), kPid, DWORD(pid.size()), 0x00FF00FF));
  // The key is recorded on the surface for drawing; the pixels themselves stay opaque and
  // unchanged.
  EXPECT_EQ(Pixels(s), Expected(PidPicture()));
  EXPECT_TRUE(s->IsTransparent());
  EXPECT_EQ(s->GetSrcColorKey(), 0x00FF00FFu);
}

TEST_F(SurfaceLoad, TypeCodesWithoutAReaderAndEmptyDataFail) {
  const std::vector<BYTE> bmp = ImageWrite_Bmp24(Picture(), false);
  // The surface has the bitmap's own size, so a refusal below cannot come from a size mismatch.
  COffscreenSurf* s = mgr.AddOffscreenSurface(37, 23, 0, 0, kNoKey);
  // 0 and 3 are gaps among the codes, 11 is one past the code for kit pictures, and the other two
  // lie far outside on either side.
  for (int type : {0, 3, 11, -1, 1000}) {
    EXPECT_FALSE(s->Load(&mgr, bmp.data(), type, DWORD(bmp.size()), kNoKey)) << type;
    EXPECT_EQ(mgr.AddOffscreenSurface(bmp.data(), type, DWORD(bmp.size()), 0, kNoKey), nullptr) << type;
  }
  EXPECT_FALSE(s->Load(&mgr, bmp.data(), kBmp, 0, kNoKey));
  EXPECT_EQ(mgr.AddOffscreenSurface(bmp.data(), kBmp, 0, 0, kNoKey), nullptr);
  EXPECT_FALSE(s->Load(&mgr, nullptr, kBmp, 100, kNoKey));
  // Calls the reader itself, past the choice by type code in Load, so the check for a manager has
  // to be in the reader.
  EXPECT_FALSE(s->LoadBmp(nullptr, bmp.data(), DWORD(bmp.size()))) << "no manager";
}

TEST_F(SurfaceLoad, FilesAreReadByTheirExtension) {
  TempFolder folder;
  const std::vector<BYTE> bmp = ImageWrite_Bmp24(Picture(), false);
  const std::vector<BYTE> pid = ImageWrite_Pid(PidPicture(), 0x80);
  const std::string bmpText(bmp.begin(), bmp.end()), pidText(pid.begin(), pid.end());
  // Every one of these files holds the same valid bitmap, so whether it loads depends on its name
  // alone.
  for (const char* name : {"upper.BMP", "lower.bmp", "frame3.bmp", "frame4.bmp", "nodot", "image.gif",
                           "image.bmp.bak", "dir.bmp/inner"})
    folder.Put(name, bmpText);
  folder.Put("sprite.pid", pidText);
  folder.Put("empty.bmp", "");
  // A folder whose name ends like a bitmap's: the name passes, and reading it as a file must fail
  // cleanly.
  folder.MakeFolder("folder.bmp");

  for (const char* name : {"upper.BMP", "lower.bmp"}) {
    COffscreenSurf* s = mgr.AddOffscreenSurface((folder / name).c_str(), 0, kNoKey);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(Pixels(s), Expected(Picture(), true)) << name;
    EXPECT_FALSE(s->IsTransparent());
  }
  // What counts is the part after the last dot of the file name. In image.bmp.bak that is bak, and
  // the dot in dir.bmp/inner belongs to the folder, so inner has no extension.
  for (const char* name :
       {"nodot", "image.gif", "image.bmp.bak", "dir.bmp/inner", "empty.bmp", "missing.bmp", "folder.bmp"})
    EXPECT_EQ(mgr.AddOffscreenSurface((folder / name).c_str(), 0, kNoKey), nullptr) << name;

  // The key follows the reader, except for PID, whose reader applies it only when the file asks.
  COffscreenSurf* keyed = mgr.AddOffscreenSurface((folder / "lower.bmp").c_str(), 0, 0x00FF00FF);
  ASSERT_NE(keyed, nullptr);
  EXPECT_TRUE(keyed->IsTransparent());
  EXPECT_EQ(keyed->GetSrcColorKey(), 0x00FF00FFu);
  // This file's flags are 0x80 without 0x1, so the key passed here has no effect.
  COffscreenSurf* unkeyedPid = mgr.AddOffscreenSurface((folder / "sprite.pid").c_str(), 0, 0x00FF00FF);
  ASSERT_NE(unkeyedPid, nullptr);
  EXPECT_FALSE(unkeyedPid->IsTransparent());

  // No memory bits are passed in the caps; the function adds the one for system memory itself.
  COffscreenSurf* system = mgr.AddSystemMemorySurface((folder / "lower.bmp").c_str(), 0, kNoKey);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->GetSurface()->Caps() & kMemoryCaps, DDSCAPS_SYSTEMMEMORY);

  // Load by name refills an existing surface.
  COffscreenSurf* page = mgr.AddOffscreenSurface(37, 23, 0, 0, kNoKey);
  EXPECT_TRUE(page->Load(&mgr, (folder / "upper.BMP").c_str(), 0));
  EXPECT_EQ(Pixels(page), Expected(Picture(), true));
  // Blanked so that the comparison after the loop shows whether a refused name had touched the
  // pixels.
  page->Fill(0);
  for (const char* name : {"nodot", "image.gif", "image.bmp.bak"}) {
    EXPECT_FALSE(page->Load(&mgr, (folder / name).c_str(), 0)) << name;
  }
  EXPECT_EQ(Pixels(page), std::vector<uint32_t>(37 * 23, 0u));

  // The numbers are the first frame and how many to try: 3 and 4 mean frame3 to frame6, of which
  // two exist, and the result is the number loaded. The array needs room for the full count. The
  // extension may come with or without its dot; an empty one matches no file here.
  COffscreenSurf* frames[4] = {};
  const std::string prefix = folder / "frame";
  EXPECT_EQ(mgr.AddOffscreenSurfaces(frames, 3, 4, prefix.c_str(), "bmp", 0, kNoKey), 2) << "frame5 is missing";
  EXPECT_NE(frames[1], nullptr);
  EXPECT_EQ(mgr.AddOffscreenSurfaces(frames, 3, 2, prefix.c_str(), ".bmp", 0, kNoKey), 2);
  EXPECT_EQ(mgr.AddOffscreenSurfaces(frames, 3, 2, prefix.c_str(), "", 0, kNoKey), 0);
}

namespace {

// A surface that claims a smaller depth over the device's 32-bit memory, so the writer's 8-,
// 16- and 24-bit forms can be exercised on a device that makes only 32-bit surfaces.
class NarrowSurf : public COffscreenSurf {
 public:
  // Changes just the depth and the bytes per pixel that the writer goes by; memory, size and pitch
  // stay those of a 32-bit surface. A row of 5 pixels has at least 20 bytes, enough for the 15 or
  // 10 that the narrower forms use.
  void Claim(int depth) {
    m_nDepth = depth;
    m_nMemPixelWidth = DWORD(depth / 8);
  }
};

}  // namespace

TEST_F(SurfaceLoad, BmpWriterPadsItsRowsAndReadsBack) {
  TempFolder folder;
  NarrowSurf narrow;
  ASSERT_TRUE(narrow.Init(&mgr, 5, 3, 0, 0, kNoKey));
  BYTE* base = narrow.GetSurface()->Pixels();
  const int pitch = narrow.GetPitch();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      // Pixels are placed 3 bytes apart by hand, while the rows keep the surface's real pitch.
      // Blue and red vary with x and green with y, so swapped channels or flipped rows would be
      // noticed on reading back.
      BYTE* p = base + y * pitch + 3 * x;  // blue, green, red as the file takes them
      p[0] = BYTE(10 * x), p[1] = BYTE(50 * y), p[2] = BYTE(200 + x);
    }
  narrow.Claim(24);
  const std::string path24 = folder / "out24.bmp";
  ASSERT_TRUE(narrow.Save(path24.c_str(), 1, nullptr, FALSE));
  const std::string file = folder.Read("out24.bmp");
  // 58 bytes precede or surround the pixel rows, so the file has 58 + 48 = 106 bytes.
  EXPECT_EQ(file.size(), 58u + 16 * 3) << "rows of 15 bytes padded to 16";
  COffscreenSurf* back = mgr.AddOffscreenSurface(path24.c_str(), 0, kNoKey);
  ASSERT_NE(back, nullptr);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(back->GetSurface(), x, y), RGBA(200 + x, 50 * y, 10 * x, 255));

  // Appending adds a whole second file to an existing one; there must be one to append to.
  ASSERT_TRUE(narrow.Save(path24.c_str(), 1, nullptr, TRUE));
  // The copies are simply joined: the first file's header is left as it was and does not know of
  // the second.
  EXPECT_EQ(folder.Read("out24.bmp"), file + file);
  EXPECT_FALSE(narrow.Save((folder / "none.bmp").c_str(), 1, nullptr, TRUE));

  // 16 bits: each word split by the display's shifts (5-6-5 here) and written blue, green, red.
  const DWORD saved[6] = {CDirectSurf::s_dwRedRightShift,  CDirectSurf::s_dwGreenRightShift,
                          CDirectSurf::s_dwBlueRightShift, CDirectSurf::s_dwRedLeftShift,
                          CDirectSurf::s_dwGreenLeftShift, CDirectSurf::s_dwBlueLeftShift};
  // The right shifts are the bits a channel loses from 8 (5 bits lose 3, 6 bits lose 2), the left
  // shifts its place in the word. These are statics shared by all surfaces, so they must be put
  // back.
  CDirectSurf::s_dwRedRightShift = 3, CDirectSurf::s_dwGreenRightShift = 2, CDirectSurf::s_dwBlueRightShift = 3;
  CDirectSurf::s_dwRedLeftShift = 11, CDirectSurf::s_dwGreenLeftShift = 5, CDirectSurf::s_dwBlueLeftShift = 0;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      BYTE* p = base + y * pitch + 2 * x;
      // Pure red, green and blue at full strength. On saving, 0xF800 >> 11 = 31 and 31 << 3 = 248;
      // green gives 63 << 2 = 252. The lost low bits are not filled in, so 255 is not reached.
      const WORD w = x == 0 ? 0xF800 : x == 1 ? 0x07E0 : 0x001F;
      p[0] = BYTE(w), p[1] = BYTE(w >> 8);
    }
  narrow.Claim(16);
  const std::string path16 = folder / "out16.bmp";
  // The result is kept and asserted after the shifts are restored. A failing ASSERT leaves the
  // test at once and would otherwise hand the 5-6-5 shifts on to later tests.
  const BOOL saved16 = narrow.Save(path16.c_str(), 1, nullptr, FALSE);
  CDirectSurf::s_dwRedRightShift = saved[0], CDirectSurf::s_dwGreenRightShift = saved[1];
  CDirectSurf::s_dwBlueRightShift = saved[2], CDirectSurf::s_dwRedLeftShift = saved[3];
  CDirectSurf::s_dwGreenLeftShift = saved[4], CDirectSurf::s_dwBlueLeftShift = saved[5];
  ASSERT_TRUE(saved16);
  COffscreenSurf* back16 = mgr.AddOffscreenSurface(path16.c_str(), 0, kNoKey);
  ASSERT_NE(back16, nullptr);
  EXPECT_EQ(PixelAt(back16->GetSurface(), 0, 2), RGBA(248, 0, 0, 255));
  EXPECT_EQ(PixelAt(back16->GetSurface(), 1, 2), RGBA(0, 252, 0, 255));
  EXPECT_EQ(PixelAt(back16->GetSurface(), 4, 0), RGBA(0, 0, 248, 255));

  narrow.Claim(8);
  EXPECT_FALSE(narrow.Save((folder / "out8.bmp").c_str(), 1, nullptr, FALSE)) << "8 bits need a palette";
  narrow.Claim(32);
  const struct {
    const char* name;
    std::string path;
    int type;
  } refused[] = {{"32 bits", folder / "out32.bmp", 1}, {"type 2", folder / "out.pcx", 2}, {"empty path", "", 1}};
  for (const auto& r : refused) EXPECT_FALSE(narrow.Save(r.path.c_str(), r.type, nullptr, FALSE)) << r.name;
  // A refused save must not leave an empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "out32.bmp"));
  EXPECT_FALSE(std::filesystem::exists(folder / "out.pcx"));
}

TEST_F(SurfaceLoad, AtAnEightBitDisplayIndexedPicturesAreCopiedAsTheyAre) {
  CDirectDrawMgr indexed;
  // A second manager beside the fixture's, with an 8-bit display of 64 x 48. At this depth indices
  // are stored without conversion, so even the PID without a palette loads before any colours are
  // set, which fails at 32 bits.
  ASSERT_TRUE(indexed.Init(nullptr, nullptr, 64, 48, 8, DDSCL_NORMAL));
  ASSERT_EQ(indexed.GetDepth(), 8);
  // Index bytes land at the start of each row of the (32-bit) device memory.
  auto indicesOf = [](CDirectSurf* s) {
    std::vector<BYTE> out;
    for (int y = 0; y < s->GetHeight(); ++y) {
      // Steps by the pitch but takes only the width in bytes; the rest of each row is not part of
      // the picture.
      const BYTE* row = s->GetSurface()->Pixels() + y * s->GetPitch();
      out.insert(out.end(), row, row + s->GetWidth());
    }
    return out;
  };
  const struct {
    const char* name;
    std::vector<BYTE> data;
    int type;
    const ImageIndexed& picture;
  } cases[] = {
      {"8-bit BMP", ImageWrite_Bmp8(Indexed(), false), kBmp, Indexed()},
      {"8-bit BMP, top-down", ImageWrite_Bmp8(Indexed(), true), kBmp, Indexed()},
      {"8-bit PCX", ImageWrite_Pcx8(Indexed(), {.runsCrossLines = true}), kPcx, Indexed()},
      {"PID without a palette", ImageWrite_Pid(PidPicture(), 0), kPid, PidPicture()},
  };
  for (const auto& c : cases) {
    COffscreenSurf* s = indexed.AddOffscreenSurface(c.data.data(), c.type, DWORD(c.data.size()), 0, kNoKey);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(indicesOf(s), c.picture.indices) << c.name;
  }
  // A true-colour picture needs the manager's colours to be brought down to 8 bits.
  const std::vector<BYTE> bmp24 = ImageWrite_Bmp24(Picture(), false);
  const std::vector<BYTE> pcx24 = ImageWrite_Pcx24(Picture(), {});
  for (const auto* data : {&bmp24, &pcx24}) {
    // The vectors are told apart by address, which works because the loop runs over pointers to
    // them and not over copies.
    const int type = data == &bmp24 ? kBmp : kPcx;
    EXPECT_EQ(indexed.AddOffscreenSurface(data->data(), type, DWORD(data->size()), 0, kNoKey), nullptr) << type;
  }
  PALETTEENTRY grey[256];
  for (int i = 0; i < 256; ++i) grey[i] = PALETTEENTRY{BYTE(i), BYTE(i), BYTE(i), 0};
  ASSERT_TRUE(indexed.SetConversionColors(grey, 0));
  EXPECT_NE(indexed.AddOffscreenSurface(bmp24.data(), kBmp, DWORD(bmp24.size()), 0, kNoKey), nullptr);
  EXPECT_NE(indexed.AddOffscreenSurface(pcx24.data(), kPcx, DWORD(pcx24.size()), 0, kNoKey), nullptr);
  // The fixture's TearDown ends its own manager only, so this one is ended here.
  indexed.Term(TRUE);
}

TEST_F(SurfaceLoad, SourceColourKeyTakesTheFormOfTheViewDepth) {
  PALETTEENTRY palette[256] = {};
  // The same magenta sits at 9 and 12, so the search has to stop at the first match. The remaining
  // entries are black.
  palette[9] = PALETTEENTRY{255, 0, 255, 0};
  palette[12] = PALETTEENTRY{255, 0, 255, 0};
  DWORD* shifts[6] = {&CDirectSurf::s_dwRedRightShift, &CDirectSurf::s_dwGreenRightShift,
                      &CDirectSurf::s_dwBlueRightShift, &CDirectSurf::s_dwRedLeftShift,
                      &CDirectSurf::s_dwGreenLeftShift, &CDirectSurf::s_dwBlueLeftShift};
  const DWORD fiveSixFive[6] = {3, 2, 3, 11, 5, 0};
  DWORD saved[6];
  // Saves and replaces each shared shift in one step; the comma keeps the order, so the old value
  // is read before it is overwritten.
  for (int i = 0; i < 6; ++i) saved[i] = *shifts[i], *shifts[i] = fiveSixFive[i];
  const struct {
    int depth;
    const PALETTEENTRY* palette;
    // For 32 and 24 bits the key is red, green and blue from the top byte down with the low byte
    // 0. For 16 bits it is (255 >> 3) << 11 | 255 >> 3 = 0xF81F, and for 8 bits it is a palette
    // index.
    DWORD key;
  } cases[] = {
      {32, nullptr, 0xFF00FF00},
      {24, nullptr, 0xFF00FF00},
      {16, nullptr, 0xF81F},
      {8, palette, 9},  // the first entry of that colour
      {8, nullptr, 0x1234},   // no palette: unchanged
      {0, palette, 0x1234},   // no such depth: unchanged
      {15, palette, 0x1234},
  };
  for (const auto& c : cases) {
    // Reset before each case, so that a depth which leaves the key alone shows 0x1234 and not the
    // result of the case before.
    DirectSurf_SetSourceColorKey(0x1234);
    DirectSurf_SetSourceColorKeyForBitDepth(255, 0, 255, c.depth, c.palette);
    EXPECT_EQ(DirectSurf_GetSourceColorKey(), c.key) << c.depth;
  }
  DirectSurf_SetSourceColorKey(0x1234);
  DirectSurf_SetSourceColorKeyForBitDepth(1, 2, 3, 8, palette);
  EXPECT_EQ(DirectSurf_GetSourceColorKey(), 0x1234u) << "a colour the palette lacks";
  // This is reached even when a check above fails, because EXPECT, unlike ASSERT, does not leave
  // the test.
  for (int i = 0; i < 6; ++i) *shifts[i] = saved[i];
}
