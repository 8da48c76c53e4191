// Run-length images: encoding, the validating reader, expansion, files, and the blitter's
// geometry and table effects on one- and two-byte surfaces.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "VexTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "vex/RleSprite.h"
#include "vex/VexDevices.h"

namespace {

// All three are distinct and non-zero, so in a cleared surface a drawn pixel can be told from an
// untouched one, and a wrongly drawn transparent pixel shows up as well.
constexpr BYTE P = 0x11, Q = 0x22, KEY = 7;

// A surface whose memory holds one or two bytes per pixel, as the blitter expects; the
// display device's rows are wider, which only leaves bytes unused.
class NarrowSurf : public CDirectSurf {
 public:
  NarrowSurf(CDirectDrawMgr* mgr, int width, int height, int bytesPerPixel) {
    // A constructor cannot use the ASSERT macros, because they contain a return with a value
    // expression of type void; a failure is recorded and the test goes on.
    EXPECT_TRUE(Init(mgr, width, height, 0, 0));
    // The overrides have to follow Init, which sets the surface up for the display's own pixel
    // size. From here on the blitter takes pixel width and depth from these two members.
    m_nMemPixelWidth = DWORD(bytesPerPixel);
    m_nDepth = 8 * bytesPerPixel;
    BYTE* p = LockBytes(nullptr);
    // Clears whole rows, pitch times height, so the unused bytes at the row ends are zero as well.
    std::fill(p, p + size_t(GetPitch()) * size_t(height), 0);
    Unlock();
  }
  int At(int x, int y) {
    const BYTE* p = LockBytes(nullptr) + size_t(y) * GetPitch() + size_t(x) * m_nMemPixelWidth;
    // Two-byte pixels are put together low byte first, so 0x00, 0x7C reads as 0x7C00. For any
    // other width only the first byte is returned.
    const int v = m_nMemPixelWidth == 2 ? p[0] | p[1] << 8 : p[0];
    Unlock();
    return v;
  }
  void Set(int x, int y, int v) {
    // Rows are found through the pitch, not through width times pixel size, since the rows are
    // wider than the narrow pixels need.
    BYTE* p = LockBytes(nullptr) + size_t(y) * GetPitch() + size_t(x) * m_nMemPixelWidth;
    p[0] = BYTE(v);
    if (m_nMemPixelWidth == 2) p[1] = BYTE(v >> 8);
    Unlock();
  }
};

// PID run-length data: header, runs and, with flag 0x80, a palette.
std::vector<BYTE> Pid(DWORD flags, int width, int height, const std::vector<BYTE>& runs, int key = 0,
                      const std::vector<BYTE>& palette = {}) {
  // The header is eight 32-bit words, low byte first, 32 bytes in all: flags at byte 4, width at
  // 8, height at 12 and the key index at 24. The runs follow at once and the palette comes last. A
  // negative size wraps into a DWORD here and keeps its bit pattern.
  std::vector<BYTE> out;
  auto word = [&](DWORD v) {
    for (int i = 0; i < 4; ++i) out.push_back(BYTE(v >> (8 * i)));
  };
  for (DWORD v : {0u, flags, DWORD(width), DWORD(height), 0u, 0u, DWORD(key), 0u}) word(v);
  out.insert(out.end(), runs.begin(), runs.end());
  out.insert(out.end(), palette.begin(), palette.end());
  return out;
}

// The 4 x 2 example: a transparent row, then p, q and two transparent pixels.
const std::vector<BYTE> kExampleRuns = {0x84, 0x02, P, Q, 0x82};

std::vector<BYTE> GreyPalette() {
  std::vector<BYTE> rgb(768);
  // Three bytes for each of the 256 entries, all equal to the index, which makes the 768 bytes a
  // palette needs.
  for (int i = 0; i < 256; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = BYTE(i);
  return rgb;
}

// Starts the engine for every test, because the narrow surfaces need its display manager, and
// gives access to the example image.
class RleTest : public VexTest {
 protected:
  void SetUp() override {
    VexTest::SetUp();
    ASSERT_TRUE(Start());
  }
  void TearDown() override {
    // The class-wide tables are plain pointers that outlive a test, while the tables they point to
    // are locals of the test body. Without this reset the next test would find dangling pointers.
    for (int t : {2, 3, 4, 6, 7, 9, 10}) CRLESprite::SetStaticLookup(nullptr, DWORD(t));
    VexTest::TearDown();
  }
  CDirectDrawMgr* Dd() { return vex.GetDirectDrawMgr(); }
  void LoadExample(CRLESprite& image, DWORD flags = 0, unsigned char depth = 8) {
    const auto data = Pid(flags, 4, 2, kExampleRuns);
    // Inside a helper a failed ASSERT returns only from the helper, so the calling test carries on
    // with an image that is not loaded.
    ASSERT_TRUE(image.Load(data.data(), int(data.size()), depth));
  }
};

TEST_F(RleTest, EncoderCutsRowsIntoRunsOfAtMost126) {
  CRLESprite image;
  const BYTE pixels[] = {KEY, KEY, KEY, KEY, P, Q, KEY, KEY};
  // The pitch of -1 stands for tightly packed rows. The first row gives 0x84, the second 2, P, Q
  // and then 0x82: the high bit marks a transparent run, which stores no pixels.
  ASSERT_TRUE(image.Create(pixels, 4, 2, -1, KEY, nullptr));
  EXPECT_EQ(std::vector<BYTE>(image.GetData(), image.GetData() + image.GetMemSize()), kExampleRuns);
  EXPECT_EQ(image.GetKeyIndex(), KEY);

  std::vector<BYTE> row(300, P);
  // A key of -1 means no index is transparent. The 300 pixels split into 126 + 126 + 48, and each
  // opaque run takes its count byte plus its pixels, so the counts sit at offsets 0, 127 and 254.
  ASSERT_TRUE(image.Create(row.data(), 300, 1, -1, -1, nullptr));
  const BYTE* d = image.GetData();
  EXPECT_EQ(d[0], 126);
  EXPECT_EQ(d[127], 126);
  EXPECT_EQ(d[254], 48);
  EXPECT_EQ(image.GetMemSize(), 3 + 300);

  std::vector<BYTE> clear(300, KEY);
  ASSERT_TRUE(image.Create(clear.data(), 300, 1, -1, KEY, nullptr));
  // Transparent runs have the same limit of 126, but the three count bytes follow each other
  // directly.
  EXPECT_EQ(std::vector<BYTE>(image.GetData(), image.GetData() + 3), (std::vector<BYTE>{0x80 + 126, 0x80 + 126, 0x80 + 48}));

  // A pitch wider than the row reads each row from its own start.
  const BYTE padded[] = {P, KEY, 0xEE, KEY, Q, 0xEE};
  // With a pitch of 3 the 0xEE bytes are padding and must not appear. The transparent pixel ending
  // row 0 and the one starting row 1 stay two runs of 0x81, because a run never crosses a row.
  ASSERT_TRUE(image.Create(padded, 2, 2, 3, KEY, nullptr));
  EXPECT_EQ(std::vector<BYTE>(image.GetData(), image.GetData() + image.GetMemSize()),
            (std::vector<BYTE>{1, P, 0x81, 0x81, 1, Q}));
  EXPECT_FALSE(image.Create(nullptr, 2, 2, -1, KEY, nullptr));
}

TEST_F(RleTest, DecodeFillsTransparentPixelsWithTheKeyIndex) {
  CRLESprite image;
  const auto keyed = Pid(CRLESprite::RLEF_KEYINDEX, 4, 2, kExampleRuns, KEY);
  ASSERT_TRUE(image.Load(keyed.data(), int(keyed.size()), 8));
  // Decode writes one byte per pixel, so the buffer holds 4 x 2 bytes.
  BYTE out[8];
  ASSERT_TRUE(image.Decode(out));
  EXPECT_EQ(std::vector<BYTE>(out, out + 8), (std::vector<BYTE>{KEY, KEY, KEY, KEY, P, Q, KEY, KEY}));

  // Loaded over the keyed image on purpose: the key index of the earlier load must not survive
  // data without the key flag, and transparent pixels then decode to 0.
  LoadExample(image);
  EXPECT_EQ(image.GetKeyIndex(), -1);
  ASSERT_TRUE(image.Decode(out));
  EXPECT_EQ(std::vector<BYTE>(out, out + 8), (std::vector<BYTE>{0, 0, 0, 0, P, Q, 0, 0}));
  EXPECT_FALSE(image.Decode(nullptr));
}

TEST_F(RleTest, LoadKeepsIndicesOrConvertsBySizeAndFlags) {
  // memSize counts the run data alone. The example has three count bytes and two opaque pixels, so
  // 5 bytes as indices and 3 + 2 * 2 = 7 after conversion. srcBpp is the size of a stored pixel,
  // dstBpp that of the surface it is meant for.
  struct Row {
    const char* what;
    DWORD flags;
    unsigned char depth;
    BOOL loads;
    int memSize, srcBpp, dstBpp;
  } rows[] = {
      {"8 bits keeps indices", CRLESprite::RLEF_PALETTE, 8, 1, 5, 1, 1},
      {"16 bits converts opaque pixels to two bytes", CRLESprite::RLEF_PALETTE, 16, 1, 7, 2, 2},
      {"0x40 keeps indices for a 16-bit display", CRLESprite::RLEF_PALETTE | 0x40, 16, 1, 5, 1, 2},
      {"0x200 likewise", CRLESprite::RLEF_PALETTE | 0x200, 16, 1, 5, 1, 2},
      // Nothing to convert with: the indices stay and draw as a plain copy.
      {"16 bits without a palette", 0, 16, 1, 5, 1, 2},
      {"32 bits is refused", CRLESprite::RLEF_PALETTE, 32, 0, 0, 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CRLESprite image;
    const auto data = Pid(r.flags, 4, 2, kExampleRuns, 0,
                          (r.flags & CRLESprite::RLEF_PALETTE) ? GreyPalette() : std::vector<BYTE>{});
    EXPECT_EQ(image.Load(data.data(), int(data.size()), r.depth), r.loads);
    // For the refused depth this expects the state of a fresh image: no data and one byte per
    // pixel on both sides.
    EXPECT_EQ(image.GetMemSize(), r.memSize);
    EXPECT_EQ(image.GetSrcBytesPerPixel(), r.srcBpp);
    EXPECT_EQ(image.GetDstBytesPerPixel(), r.dstBpp);
  }
}

TEST_F(RleTest, DamagedDataIsRefusedAndTheImageKept) {
  // Every row breaks one rule of the format. 31 bytes are one short of the header, 0x85 covers
  // five pixels in a row of four, and an opaque count of 4 with two bytes left would read past the
  // end.
  struct Row {
    const char* what;
    std::vector<BYTE> data;
  } rows[] = {
      {"header cut short", std::vector<BYTE>(31, 0)},
      {"width 0", Pid(0, 0, 2, kExampleRuns)},
      {"negative height", Pid(0, 4, -2, kExampleRuns)},
      {"run crosses the row end", Pid(0, 4, 2, {0x85, 0x02, P, Q, 0x82})},
      {"opaque run passes the data end", Pid(0, 4, 2, {0x84, 0x04, P, Q})},
      {"rows missing", Pid(0, 4, 3, kExampleRuns)},
      {"huge height", Pid(0, 4, 0x7FFFFFFF, kExampleRuns)},
      {"palette flag without the palette", Pid(CRLESprite::RLEF_PALETTE, 4, 2, kExampleRuns)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CRLESprite image;
    // A good image is loaded first, so that the checks below can show a refused load leaves size
    // and data as they were.
    LoadExample(image);
    // Both depths are tried, since a 16-bit load with a palette converts the pixels instead of
    // keeping the indices.
    for (unsigned char depth : {8, 16}) EXPECT_FALSE(image.Load(r.data.data(), int(r.data.size()), depth));
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetMemSize(), 5);
  }
}

TEST_F(RleTest, BltPlacesMirroredFlippedAndClippedPixels) {
  // The rectangles are inclusive, so {0, 0, 3, 1} is the whole 4 x 2 image. Mirrored, source
  // column c lands on 10 + 3 - c: P in column 0 goes to 13 and Q in column 1 to 12. Flipped, row 1
  // lands on row 10.
  struct Row {
    const char* what;
    RECT src;
    int mirror, flip;
    std::vector<std::pair<POINT, int>> expect;  // every other pixel stays 0
  } rows[] = {
      {"plain", {0, 0, 3, 1}, 0, 0, {{{10, 11}, P}, {{11, 11}, Q}}},
      {"mirrored", {0, 0, 3, 1}, 1, 0, {{{13, 11}, P}, {{12, 11}, Q}}},
      {"flipped", {0, 0, 3, 1}, 0, 1, {{{10, 10}, P}, {{11, 10}, Q}}},
      {"both", {0, 0, 3, 1}, 1, 1, {{{13, 10}, P}, {{12, 10}, Q}}},
      {"source (1, 0, 2, 1)", {1, 0, 2, 1}, 0, 0, {{{10, 11}, Q}}},
      // Mirrored source columns count from the right: column 3 of the drawing is p.
      {"mirrored source (3, 1, 3, 1)", {3, 1, 3, 1}, 1, 0, {{{10, 10}, P}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    NarrowSurf surface(Dd(), 16, 16, 1);
    CRLESprite image;
    LoadExample(image);
    // The destination gets the same extent as the source, placed at (10, 10), so the blit is never
    // asked to scale.
    RECT dst = {10, 10, 10 + r.src.right - r.src.left, 10 + r.src.bottom - r.src.top};
    RECT src = r.src;
    ASSERT_TRUE(image.Blt(&dst, &surface, &src, r.mirror, r.flip));
    // Counting all drawn pixels catches strays; the loop over the expected list alone would miss a
    // pixel painted somewhere else.
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) drawn += surface.At(x, y) != 0;
    EXPECT_EQ(drawn, int(r.expect.size()));
    for (auto& [pt, v] : r.expect) EXPECT_EQ(surface.At(pt.x, pt.y), v) << pt.x << "," << pt.y;
  }
}

TEST_F(RleTest, BltRefusesWhatWouldLeaveTheImageOrTheSurface) {
  NarrowSurf surface(Dd(), 16, 16, 1);
  NarrowSurf wide(Dd(), 16, 16, 4);
  CRLESprite image;
  LoadExample(image);
  // Each of the first four cases has one rectangle leaving its image or surface by a single pixel,
  // and equal extents, so the bounds are the only cause of the refusal.
  struct Row {
    const char* what;
    RECT dst, src;
    CDirectSurf* target;
  } rows[] = {
      {"source right edge equals the width", {0, 0, 4, 1}, {0, 0, 4, 1}, &surface},
      {"source above the image", {0, 0, 3, 1}, {0, -1, 3, 0}, &surface},
      {"destination past the right edge", {14, 0, 17, 1}, {0, 0, 3, 1}, &surface},
      {"destination above the top", {0, -1, 3, 0}, {0, 0, 3, 1}, &surface},
      {"four-byte pixels", {0, 0, 3, 1}, {0, 0, 3, 1}, &wide},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_FALSE(image.Blt(&r.dst, r.target, &r.src, 0, 0));
  }
  // A refused blit must not leave a part of the picture behind, not even the columns that would
  // have fitted.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(surface.At(x, y), 0);
  // At x = 13 the four columns would be 13 to 16, one past the last column of a 16-pixel surface.
  // At x = 12 and y = 14 the image ends exactly in the corner.
  EXPECT_FALSE(image.BltFast(&surface, 13, 0, 0, 0)) << "BltFast does not clip";
  EXPECT_TRUE(image.BltFast(&surface, 12, 14, 0, 0));
  EXPECT_EQ(surface.At(12, 15), P);

  // Converted to two-byte pixels, each row would take eight bytes where this surface has room for
  // four pixels of one byte.
  CRLESprite sixteen;
  const auto data = Pid(CRLESprite::RLEF_PALETTE, 4, 2, kExampleRuns, 0, GreyPalette());
  ASSERT_TRUE(sixteen.Load(data.data(), int(data.size()), 16));
  EXPECT_FALSE(sixteen.BltFast(&surface, 0, 0, 0, 0)) << "two-byte pixels never go into one-byte memory";
}

// Tables filled by a rule, so each effect's arithmetic shows in one pixel.
CColorLookup Table(size_t size, BYTE (*rule)(size_t)) {
  // The rule receives the table index, which an effect builds from a pair of pixel values. Lambdas
  // passed as the rule must not capture, or they would not convert to a function pointer.
  std::vector<BYTE> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = rule(i);
  return CColorLookup(bytes.data(), bytes.size());
}

TEST_F(RleTest, EightBitEffectsCombineThroughTheirTables) {
  // composite/destination/source tables hold (row + column) & 0xFF; d is 0x05 under p.
  CColorLookup sum = Table(65536, [](size_t i) { return BYTE((i >> 8) + (i & 0xFF)); });
  // transporter: positions are the indices themselves; indices of position i are i.
  CColorLookup transporter = Table(512, [](size_t i) { return BYTE(i & 0xFF); });
  // Far below the 65536 bytes an effect indexed by two bytes needs. Its 0xEE would show in the
  // result if it were read all the same.
  CColorLookup small = Table(100, [](size_t) { return BYTE(0xEE); });
  // Worked out with 0x05 below and P = 0x11: composite gives 0x16, destination 0x35 and source
  // 0x41. The constant 0x1A7 keeps only its low byte. The transporter adds 12 * 128 / 255 = 6 to
  // 5, which gives 11.
  struct Row {
    const char* what;
    DWORD type;
    CColorLookup* table;
    int value;
    int expect;
  } rows[] = {
      {"composite d*256+s", 2, &sum, 128, 0x05 + P},
      {"destination d*256+v", 3, &sum, 0x30, 0x05 + 0x30},
      {"source s*256+v", 4, &sum, 0x30, P + 0x30},
      {"constant", 5, nullptr, 0x1A7, 0xA7},
      {"transporter halfway", 6, &transporter, 128, 0x05 + (P - 0x05) * 128 / 255},
      {"missing table: plain copy", 2, nullptr, 128, P},
      {"table too small: plain copy", 3, &small, 128, P},
      {"type 9 draws nothing", 9, nullptr, 128, 0x05},
      {"type 12 draws nothing", 12, nullptr, 128, 0x05},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    NarrowSurf surface(Dd(), 8, 8, 1);
    // The image is drawn at (1, 1) and P is the first pixel of its second row, so it meets this
    // value at (1, 2).
    surface.Set(1, 2, 0x05);
    CRLESprite image;
    LoadExample(image);
    image.SetBlitType(r.type, r.table);
    image.SetSFXValue(r.value);
    // Types that draw nothing still report success, so the result alone does not tell whether
    // pixels changed.
    EXPECT_TRUE(image.BltFast(&surface, 1, 1, 0, 0));
    EXPECT_EQ(surface.At(1, 2), r.expect);
    EXPECT_EQ(surface.At(3, 2), 0) << "transparent pixels are untouched";
  }
}

TEST_F(RleTest, LowQualityEffectsDrawOddRowsTwice) {
  CColorLookup sum = Table(65536, [](size_t i) { return BYTE((i >> 8) + (i & 0xFF)); });
  CRLESprite image;
  LoadExample(image);
  // Over a cleared surface the composite is 0 + P, so an effect pixel looks like a copied one and
  // only its row matters.
  image.SetBlitType(2, &sum);
  image.SetLowQuality(1);
  // P lies in image row 1, so drawing at y = 0 puts it on surface row 1, at y = 1 on row 2 and at
  // y = 6 on row 7, the last one.
  NarrowSurf odd(Dd(), 8, 8, 1);
  ASSERT_TRUE(image.BltFast(&odd, 0, 0, 0, 0));
  EXPECT_EQ(odd.At(0, 1), P);
  EXPECT_EQ(odd.At(0, 2), P) << "doubled into the row below";
  NarrowSurf even(Dd(), 8, 8, 1);
  ASSERT_TRUE(image.BltFast(&even, 0, 1, 0, 0));
  EXPECT_EQ(even.At(0, 2), 0) << "an even destination row is skipped";
  NarrowSurf bottom(Dd(), 8, 8, 1);
  ASSERT_TRUE(image.BltFast(&bottom, 0, 6, 0, 0));
  EXPECT_EQ(bottom.At(0, 7), P) << "the last row has no row below to double into";
  // Low quality is still switched on here; only the type changes.
  image.SetBlitType(1, nullptr);
  NarrowSurf copy(Dd(), 8, 8, 1);
  ASSERT_TRUE(image.BltFast(&copy, 0, 1, 0, 0));
  EXPECT_EQ(copy.At(0, 2), P) << "plain copies ignore the switch";
}

TEST_F(RleTest, ClassWideTablesServeImagesWithoutTheirOwn) {
  CColorLookup sum = Table(65536, [](size_t i) { return BYTE((i >> 8) + (i & 0xFF)); });
  CColorLookup other = Table(65536, [](size_t) { return BYTE(0x99); });
  CRLESprite image;
  LoadExample(image);
  image.SetBlitType(2, nullptr);
  // Holds only while no class-wide table for type 2 is left from another test, which the fixture's
  // TearDown sees to.
  EXPECT_EQ(image.GetColorLookup(), nullptr);
  CRLESprite::SetStaticLookup(&sum, 2);
  // The class-wide table is looked up when the type is set, so the call is repeated after the
  // table has been registered.
  image.SetBlitType(2, nullptr);
  EXPECT_EQ(image.GetColorLookup(), &sum);
  image.SetBlitType(5, nullptr);
  EXPECT_EQ(image.GetColorLookup(), &sum) << "a type without a table keeps the one it had";
  image.SetBlitType(3, &other);
  EXPECT_EQ(image.GetColorLookup(), &other);
}

// Fixes the 16-bit pixel layout for its tests by replacing the static shifts of CDirectSurf, and
// puts the old ones back afterwards.
class Rle16Test : public RleTest {
 protected:
  void SetUp() override {
    RleTest::SetUp();
    // A 5-5-5 display, so that 16-bit pixels and the alpha tables have a known layout.
    saved = {CDirectSurf::s_dwRedRightShift, CDirectSurf::s_dwGreenRightShift, CDirectSurf::s_dwBlueRightShift,
             CDirectSurf::s_dwRedLeftShift,  CDirectSurf::s_dwGreenLeftShift, CDirectSurf::s_dwBlueLeftShift};
    // Each 8-bit component loses its low three bits and moves into place: red 0xF8 becomes 31 and
    // then 31 << 10, green is shifted by 5 and blue by 0.
    SetShifts({3, 3, 3, 10, 5, 0});
  }
  void TearDown() override {
    // The shifts are static and outlive the test, so they have to be restored for the tests that
    // follow.
    SetShifts(saved);
    RleTest::TearDown();
  }
  static void SetShifts(const std::vector<DWORD>& s) {
    CDirectSurf::s_dwRedRightShift = s[0];
    CDirectSurf::s_dwGreenRightShift = s[1];
    CDirectSurf::s_dwBlueRightShift = s[2];
    CDirectSurf::s_dwRedLeftShift = s[3];
    CDirectSurf::s_dwGreenLeftShift = s[4];
    CDirectSurf::s_dwBlueLeftShift = s[5];
    // The alpha tables depend on the shifts, so they are calculated again after every change;
    // otherwise blending would still use the previous layout.
    CDirectSurf::CalculateAlphaLookups();
  }
  std::vector<DWORD> saved;
};

std::vector<BYTE> RedPalette() {
  // Entries not set below stay black, so a pixel converted through the wrong index would show as
  // 0.
  std::vector<BYTE> rgb(768, 0);
  rgb[3 * P] = 0xF8;           // p: full red
  rgb[3 * Q + 2] = 0xF8;       // q: full blue
  return rgb;
}

TEST_F(Rle16Test, ConvertedPixelsCopyAndBlendOnTwoBytePixels) {
  const auto data = Pid(CRLESprite::RLEF_PALETTE, 4, 2, kExampleRuns, 0, RedPalette());
  CRLESprite image;
  ASSERT_TRUE(image.Load(data.data(), int(data.size()), 16));
  EXPECT_EQ(image.GetPalette(), nullptr) << "the palette goes once the pixels are converted";
  NarrowSurf surface(Dd(), 8, 8, 2);
  ASSERT_TRUE(image.BltFast(&surface, 0, 0, 1, 0));
  // Full red, 0xF8, is 31 in five bits. P sits in column 0 and mirroring moves it to column 3; Q
  // goes from column 1 to 2.
  EXPECT_EQ(surface.At(3, 1), 31 << 10) << "p, mirrored to the right";
  EXPECT_EQ(surface.At(2, 1), 31);

  // Alpha at effect value 128 (level 16) halves p over black.
  NarrowSurf blended(Dd(), 8, 8, 2);
  image.SetBlitType(8, nullptr);
  image.SetSFXValue(128);
  ASSERT_TRUE(image.BltFast(&blended, 0, 0, 0, 0));
  // Half of 31 is 15.5, and the fraction is dropped.
  EXPECT_EQ(blended.At(0, 1), 15 << 10);

  CRLESprite indices;
  // Flag 0x40 keeps one-byte indices even for a 16-bit display, which is exactly what alpha
  // blending cannot use.
  LoadExample(indices, 0x40, 16);
  indices.SetBlitType(8, nullptr);
  EXPECT_FALSE(indices.BltFast(&blended, 0, 0, 0, 0)) << "alpha needs 16-bit image pixels";
}

TEST_F(Rle16Test, IndexImagesPromoteThroughTheTableOrCopyWithoutIt) {
  CRLESprite image;
  LoadExample(image, 0x40, 16);
  NarrowSurf plain(Dd(), 8, 8, 2);
  image.SetBlitType(2, nullptr);  // what a 0x40 frame gets, with no table anywhere
  ASSERT_TRUE(image.BltFast(&plain, 0, 0, 0, 0));
  EXPECT_EQ(plain.At(0, 1), P) << "plain copy of the index";

  std::vector<BYTE> promote(512);
  // Each entry is two bytes, low byte first. Filling only the odd one gives index 0x11 the pixel
  // 0x1100, which cannot be mistaken for a plain copy of the index, 0x0011.
  for (int i = 0; i < 256; ++i) promote[2 * i + 1] = BYTE(i);  // index i -> i << 8
  CColorLookup table(promote.data(), promote.size());
  NarrowSurf promoted(Dd(), 8, 8, 2);
  image.SetBlitType(10, &table);
  ASSERT_TRUE(image.BltFast(&promoted, 0, 0, 0, 0));
  EXPECT_EQ(promoted.At(0, 1), P << 8);
  EXPECT_EQ(promoted.At(1, 1), Q << 8);

  NarrowSurf narrow(Dd(), 8, 8, 1);
  EXPECT_FALSE(image.BltFast(&narrow, 0, 0, 0, 0)) << "promotion needs a two-byte surface";
}

TEST_F(RleTest, FilesRoundTripWithHeaderAndPalette) {
  // The process id in the name keeps test programs running at the same time out of each other's
  // files.
  const auto dir = std::filesystem::temp_directory_path() / ("rle_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "image.pid").string();
  PALETTEENTRY palette[256] = {};
  palette[P] = {1, 2, 3, 0};
  const BYTE pixels[] = {KEY, KEY, KEY, KEY, P, Q, KEY, KEY};
  CRLESprite image;
  ASSERT_TRUE(image.Create(pixels, 4, 2, -1, KEY, palette));
  ASSERT_TRUE(image.Save(CString(path.c_str()), -3, 5));

  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator stop the line from being parsed as a function
  // declaration.
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The 32-byte header, the five bytes of runs and three bytes for each palette entry; the fourth
  // byte of a PALETTEENTRY is not written.
  ASSERT_EQ(bytes.size(), size_t(32 + 5 + 768));
  EXPECT_EQ(bytes[4] | bytes[5] << 8, 0x3D | 0x80 | 0x100);
  // The offset -3 is stored as a 32-bit word, low byte first, and the cast gives it back its sign.
  EXPECT_EQ(int32_t(bytes[16] | bytes[17] << 8 | bytes[18] << 16 | bytes[19] << 24), -3);
  EXPECT_EQ(bytes[24], KEY);
  // The palette starts at byte 37 and entry P is 51 bytes further on; adding 2 reaches its blue
  // value at byte 90.
  EXPECT_EQ(bytes[32 + 5 + 3 * P + 2], 3);

  CRLESprite back;
  ASSERT_TRUE(back.Load(CString(path.c_str()), 8));
  BYTE out[8];
  ASSERT_TRUE(back.Decode(out));
  EXPECT_EQ(std::vector<BYTE>(out, out + 8), std::vector<BYTE>(pixels, pixels + 8));

  // Asking for a palette the image lacks leaves header and runs and reports failure.
  CRLESprite bare;
  ASSERT_TRUE(bare.Create(pixels, 4, 2, -1, KEY, nullptr));
  ImageDataHdr_struc header;
  header.dwFlags = 0x3D | CRLESprite::RLEF_PALETTE;
  EXPECT_FALSE(bare.Save(CString(path.c_str()), header));
  // The failed save has still replaced the earlier 805-byte file with 37 bytes of header and runs,
  // so a false result does not mean the file was left untouched.
  EXPECT_EQ(std::filesystem::file_size(path), 32u + 5u);
  EXPECT_FALSE(back.Load(CString((dir / "missing.pid").string().c_str()), 8));
  std::filesystem::remove_all(dir);
}

}  // namespace
