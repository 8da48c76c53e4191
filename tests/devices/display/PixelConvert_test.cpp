// Pixel-format conversion into surfaces: palette and triplet rows to 32-bit pixels, the
// colour key turned into alpha, row order, and the 16-bit and palette helpers.
#include <gtest/gtest.h>

#include "devices/display/DDrawBackend.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/SurfKinds.h"

namespace {

// The hook installed in SetUp is a lambda without captures, since it has to convert to a plain
// function pointer, so the key it returns must live at namespace scope.
DWORD g_key = 0;

class PixelConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
    // The hook reads g_key at the time of each call, so a test can change the key between two
    // conversions without installing it again.
    CDirectSurf::s_pfnGetSourceColorKey = [] { return g_key; };
    g_key = 0;
    // Three different ramps make swapped channels visible: index 4 is red 4, green 251, blue 2.
    for (int i = 0; i < 256; ++i) palette[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
  }
  void TearDown() override {
    // The hook is a static member and would otherwise stay set after this fixture is gone.
    CDirectSurf::s_pfnGetSourceColorKey = nullptr;
    mgr.Term(TRUE);
    DDraw_PurgeReleased();
  }
  static uint32_t At(CDirectSurf* s, int x, int y) { return PixelAt(s->GetSurface(), x, y); }
  CDirectDrawMgr mgr;
  PALETTEENTRY palette[256];
};

TEST_F(PixelConvert, IndicesBecomeOpaquePixelsInRowOrder) {
  COffscreenSurf* s = mgr.AddOffscreenSurface(2, 2, 0, 0, 0xFFFFFFFF);
  const BYTE rows[4] = {1, 2, 3, 4};
  // The two-pixel rows are {1, 2} and {3, 4}, so order 1 puts index 4 at (1, 1).
  ASSERT_TRUE(s->ConvertCopyPixels(rows, 8, palette, 1));
  EXPECT_EQ(At(s, 0, 0), RGBA(1, 254, 0, 255));
  EXPECT_EQ(At(s, 1, 1), RGBA(4, 251, 2, 255));
  ASSERT_TRUE(s->ConvertCopyPixels(rows, 8, palette, 2));
  EXPECT_EQ(At(s, 0, 1), RGBA(1, 254, 0, 255)) << "order 2: the first row is the bottom one";

  // Without a palette nothing is written.
  s->Fill(0x12345678);
  EXPECT_FALSE(s->ConvertCopyPixels(rows, 8, nullptr, 1));
  EXPECT_EQ(At(s, 0, 0), 0x12345678u);
  EXPECT_FALSE(s->ConvertCopyPixels(rows, 16, palette, 1)) << "no conversion from 16 to 32 bits";
}

TEST_F(PixelConvert, TripletsTakeAlphaFromTheEngineKey) {
  // The first pixel, 255 0 255, reads the same in both byte orders and matches the key 0xFF00FF00,
  // so it gets alpha 0. The second differs by one in a single channel and stays opaque, which
  // shows that the match is exact.
  COffscreenSurf* s = mgr.AddOffscreenSurface(2, 1, 0, 0, 0xFFFFFFFF);
  // Order 2 rows are blue, green, red; others red, green, blue.
  const BYTE bgr[6] = {255, 0, 255, 255, 0, 254};
  struct Case {
    DWORD key;
    int order;
    uint32_t first, second;
  } cases[] = {
      {0xFF00FF00, 2, RGBA(255, 0, 255, 0), RGBA(254, 0, 255, 255)},
      {0xFF00FF00, 1, RGBA(255, 0, 255, 0), RGBA(255, 0, 254, 255)},
      {0, 2, RGBA(255, 0, 255, 255), RGBA(254, 0, 255, 255)},  // no key: alpha 255 throughout
  };
  for (const Case& c : cases) {
    g_key = c.key;
    ASSERT_TRUE(s->ConvertCopyPixels(bgr, 24, nullptr, c.order));
    EXPECT_EQ(At(s, 0, 0), c.first) << std::hex << c.key << " order " << c.order;
    EXPECT_EQ(At(s, 1, 0), c.second) << std::hex << c.key << " order " << c.order;
  }
  // A source pitch set by the reader steps over row padding.
  COffscreenSurf* two = mgr.AddOffscreenSurface(1, 2, 0, 0, 0xFFFFFFFF);
  const BYTE padded[8] = {1, 2, 3, 9, 4, 5, 6, 9};
  // Each row is three colour bytes and one padding byte, so row 1 starts at byte 4 and gives 4, 5,
  // 6. With a pitch of 3 it would start at the 9.
  two->SetSrcPitch(4);
  ASSERT_TRUE(two->ConvertCopyPixels(padded, 24, nullptr, 1));
  EXPECT_EQ(At(two, 0, 1), RGBA(4, 5, 6, 255));
}

TEST_F(PixelConvert, NearestPaletteColour) {
  PALETTEENTRY p[256];
  // The grey filler ties with itself at every index left unset, so the query (190, 200, 210) must
  // return 1, the first of them.
  for (auto& e : p) e = PALETTEENTRY{200, 200, 200, 0};
  p[0] = PALETTEENTRY{0, 0, 0, 0};
  // Entries 3 and 7 are each one step of green away from (10, 10, 10), on opposite sides.
  p[3] = PALETTEENTRY{10, 11, 10, 0};
  p[7] = PALETTEENTRY{10, 9, 10, 0};
  EXPECT_EQ(CDirectSurf::GetNearestColor(p, 10, 10, 10), 3) << "ties go to the lowest index";
  EXPECT_EQ(CDirectSurf::GetNearestColor(p, 0, 0, 0), 0);
  EXPECT_EQ(CDirectSurf::GetNearestColor(p, 190, 200, 210), 1);
}

TEST_F(PixelConvert, SixteenBitHelpers) {
  // The shifts are static and shared by all surfaces, so they are saved here in the order in which
  // the end of the conversion checks puts them back.
  const DWORD saved[6] = {CDirectSurf::s_dwRedRightShift, CDirectSurf::s_dwGreenRightShift,
                          CDirectSurf::s_dwBlueRightShift, CDirectSurf::s_dwRedLeftShift,
                          CDirectSurf::s_dwGreenLeftShift, CDirectSurf::s_dwBlueLeftShift};
  // This is a 5-6-5 layout: the right shift drops a channel's low bits and the left shift places
  // the rest, so red 255 becomes 31 and then 0xF800.
  CDirectSurf::s_dwRedRightShift = 3, CDirectSurf::s_dwGreenRightShift = 2, CDirectSurf::s_dwBlueRightShift = 3;
  CDirectSurf::s_dwRedLeftShift = 11, CDirectSurf::s_dwGreenLeftShift = 5, CDirectSurf::s_dwBlueLeftShift = 0;
  // Expanding a word leaves the dropped low bits at zero: 31 becomes 248 and 63 becomes 252, never
  // 255.
  struct Case {
    WORD word;
    BYTE r, g, b;
  } cases[] = {{0xFFFF, 248, 252, 248}, {0x07E0, 0, 252, 0}, {0xF800, 248, 0, 0}, {0x001F, 0, 0, 248}};
  for (const Case& c : cases) {
    BYTE r, g, b;
    CDirectSurf::WordToRgb(c.word, r, g, b);
    EXPECT_EQ(r, c.r) << std::hex << c.word;
    EXPECT_EQ(g, c.g) << std::hex << c.word;
    EXPECT_EQ(b, c.b) << std::hex << c.word;
  }
  // Rows of words written as 16-bit pixels (the first two bytes of each 32-bit one here).
  COffscreenSurf* s = mgr.AddOffscreenSurface(1, 1, 0, 0, 0xFFFFFFFF);
  s->Fill(0);
  const BYTE rgb[3] = {255, 0, 0};
  ASSERT_TRUE(s->ConvertCopyPixels24To16(rgb, 1));
  EXPECT_EQ(At(s, 0, 0) & 0xFFFF, 0xF800u);
  ASSERT_TRUE(s->ConvertCopyPixels24To16(rgb, 2));
  EXPECT_EQ(At(s, 0, 0) & 0xFFFF, 0x001Fu) << "order 2 reads blue first";
  CDirectSurf::s_dwRedRightShift = saved[0], CDirectSurf::s_dwGreenRightShift = saved[1];
  CDirectSurf::s_dwBlueRightShift = saved[2], CDirectSurf::s_dwRedLeftShift = saved[3];
  CDirectSurf::s_dwGreenLeftShift = saved[4], CDirectSurf::s_dwBlueLeftShift = saved[5];

  BYTE dst[2] = {7, 7};
  const BYTE src[2] = {1, 2};
  CDirectSurf::NormalMemcpy(dst, src, 0);
  // A negative length must copy nothing, not turn into a huge unsigned count; the 7s show whether
  // anything was written.
  CDirectSurf::NormalMemcpy(dst, src, -3);
  EXPECT_EQ(dst[0], 7);
  CDirectSurf::NormalMemcpy(dst, src, 2);
  EXPECT_EQ(dst[1], 2);
}

TEST_F(PixelConvert, DebugInfoListsTheSurface) {
  // The trace lambda cannot capture, so the list is static, and it is cleared because it outlives
  // a single run of the test.
  static std::vector<std::string> lines;
  lines.clear();
  CDirectDrawMgr::s_pfnTrace = [](const char* t) { lines.push_back(t); };
  COffscreenSurf* s = mgr.AddOffscreenSurface(3, 2, 0, 0, 0xFFFFFFFF);
  s->OutputDebugInfo(FALSE);
  // The hook was already in place when the surface was added, so one line also means that adding
  // it traced nothing.
  ASSERT_EQ(lines.size(), 1u);
  // The bit count is read as a depth flag: 32 is none of them.
  EXPECT_EQ(lines[0], "Surface: width = 3, height = 2, depth = 0, pitch = 12\n");
  CDirectDrawMgr::s_pfnTrace = nullptr;
}

}  // namespace
