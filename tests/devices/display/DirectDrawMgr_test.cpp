// The display manager over the memory device: set-up, display modes, registries of
// surfaces and palettes, conversion colours and error reports.
#include "devices/display/DirectDrawMgr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "devices/display/DDrawBackend.h"
#include "devices/display/DirectPal.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/SurfKinds.h"

namespace {

// Runs the display manager against an in-memory display instead of real hardware. Each test starts
// from a fresh display, builds its own manager, usually calls Init, and then checks both the
// manager's answers and the state left in the device. Surfaces belong to the manager's registry,
// so tests drop them through RemoveSurface or Term. Shift counts, blend tables, hooks and error
// switches are static and outlive a manager, so whatever a test changes there has to be put back.
class DisplayManager : public ::testing::Test {
 protected:
  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    // Assigning a new value drops modes and failure flags set by an earlier test, so mode counts
    // start from nothing.
    DDrawMemory_Display() = DDrawMemoryDisplay{};
  }
  void TearDown() override {
    // The switches and hooks are static; left on, they would make a later test's reports reach
    // this test's lambdas.
    CDirectDrawMgr::SetErrorReporting(FALSE, FALSE, FALSE, FALSE);
    CDirectDrawMgr::s_pfnTrace = nullptr;
    CDirectDrawMgr::s_pfnMessageBox = nullptr;
    // TearDown runs after the test body has returned, so the test's local manager is already
    // destroyed when the purge happens.
    DDraw_PurgeReleased();
  }
  void AddMode(DWORD w, DWORD h) {
    DDSURFACEDESC m{};
    m.dwWidth = w;
    m.dwHeight = h;
    m.dwRefreshRate = 60;
    DDrawMemory_Display().modes.push_back(m);
  }
};

TEST_F(DisplayManager, WindowedInitKeepsTheModeAndLearnsTheDepth) {
  CDirectDrawMgr mgr;
  // Zero width, height and depth ask for nothing: the 1024-pixel width and 32-bit depth checked
  // below come from the display itself.
  ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
  EXPECT_EQ(mgr.GetDepth(), 32);
  EXPECT_TRUE(mgr.IsWindowed());
  EXPECT_FALSE(DDrawMemory_Display().fullScreen);
  EXPECT_EQ(mgr.GetInitError(), 0u);
  EXPECT_EQ(mgr.IsBankSwitched(), 0u);
  // Init publishes the manager to CDirectPal as a static pointer. Term must clear it again, or
  // palettes would keep the address of a dead manager.
  EXPECT_EQ(CDirectPal::GetDirectDrawMgr(), &mgr);
  int w = 0, h = 0, d = 0;
  EXPECT_TRUE(mgr.GetDisplayMode(&w, &h, &d));
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(d, 32);
  mgr.Term(TRUE);
  EXPECT_EQ(CDirectPal::GetDirectDrawMgr(), nullptr);
  EXPECT_EQ(mgr.GetDirectDraw(), nullptr);
}

TEST_F(DisplayManager, InitAgainAfterTermKeepsTheFirstError) {
  CDirectDrawMgr mgr;
  DDrawMemory_Display().failFullScreen = true;
  EXPECT_FALSE(mgr.Init(nullptr, nullptr, 1024, 768, 32, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE));
  EXPECT_EQ(mgr.GetInitError(), DDMGR_ERR_DISPLAYMODE);
  mgr.Term(TRUE);
  DDrawMemory_Display().failFullScreen = false;
  // The second Init succeeds, yet GetInitError still gives the earlier failure. Judge an Init by
  // its return value, not by the stored error.
  ASSERT_TRUE(mgr.Init(nullptr, nullptr, 800, 600, 32, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE));
  EXPECT_FALSE(mgr.IsWindowed());
  EXPECT_TRUE(DDrawMemory_Display().fullScreen);
  EXPECT_EQ(mgr.GetDirectDraw(), g_DDraw) << "each Init makes a new display object";
  EXPECT_EQ(mgr.GetInitError(), DDMGR_ERR_DISPLAYMODE);
  // SetInitError returns the error that is kept, so a later code neither replaces the first nor
  // comes back to the caller.
  EXPECT_EQ(mgr.SetInitError(DDMGR_ERR_PIXELFORMAT), DDMGR_ERR_DISPLAYMODE);
  mgr.Term(TRUE);
  EXPECT_FALSE(DDrawMemory_Display().fullScreen) << "Term leaves full screen when asked";
}

TEST_F(DisplayManager, DisplayModesAreSortedAndCounted) {
  CDirectDrawMgr mgr;
  AddMode(1024, 768);
  ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
  EXPECT_EQ(mgr.EnumDisplayModes(), 1);
  // The modes are added out of order, and two share the width 800, so the expected list proves
  // sorting by width and then by height. The total of 5 rather than 6 shows that a second
  // enumeration replaces the earlier list.
  for (auto [w, h] : {std::pair{800u, 600u}, {1280u, 1024u}, {800u, 500u}, {640u, 480u}}) AddMode(w, h);
  EXPECT_EQ(mgr.EnumDisplayModes(), 4) << "five modes count as four";
  const DWORD expected[][2] = {{640, 480}, {800, 500}, {800, 600}, {1024, 768}, {1280, 1024}};
  // Loops need GetModeCount: it gives 5 here, while EnumDisplayModes returned 4.
  ASSERT_EQ(mgr.GetModeCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(mgr.GetMode(i)->dwWidth, expected[i][0]) << i;
    EXPECT_EQ(mgr.GetMode(i)->dwHeight, expected[i][1]) << i;
  }
  // Every mode reports bit count 0, so look-ups match only depth 0.
  EXPECT_EQ(mgr.FindMode(800, 600, 0), 2);
  EXPECT_EQ(mgr.FindMode(800, 600, 32), -1);
  // Closest means the smallest mode that covers the request: 800 is only 10 short of 810 but too
  // narrow, so index 3, 1024 x 768, is chosen.
  EXPECT_EQ(mgr.FindClosestMode(810, 600, 0), 3);
  // Sizes come back packed, width in the low 32 bits and height in the high 32. The int64_t cast
  // is needed before the shift, and -1 means no such mode.
  EXPECT_EQ(mgr.GetClosestDisplayModeSize(810, 600, 0), int64_t(1024) | int64_t(768) << 32);
  EXPECT_EQ(mgr.GetNextBiggerDisplayModeSize(800, 600, 0), int64_t(1024) | int64_t(768) << 32);
  // The next smaller mode is the neighbour in sorted order, so it may have the same width and
  // differ only in height.
  EXPECT_EQ(mgr.GetNextSmallerDisplayModeSize(800, 600, 0), int64_t(800) | int64_t(500) << 32);
  EXPECT_EQ(mgr.GetNextSmallerDisplayModeSize(640, 480, 0), -1);
  EXPECT_EQ(mgr.GetNextBiggerDisplayModeSize(1280, 1024, 0), -1);
  EXPECT_EQ(mgr.GetClosestDisplayModeSize(2000, 2000, 0), -1);
}

TEST_F(DisplayManager, ShiftsAndBlendTablesFollowThePixelFormat) {
  CDirectDrawMgr mgr;
  ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
  ASSERT_TRUE(mgr.SetRgbFormat());
  // In this 32-bit format red sits in the lowest byte, green at bit 8 and blue at bit 16. Full
  // 8-bit channels lose no bits, hence the right shift of 0.
  EXPECT_EQ(CDirectSurf::s_dwRedRightShift, 0u);
  EXPECT_EQ(CDirectSurf::s_dwRedLeftShift, 0u);
  EXPECT_EQ(CDirectSurf::s_dwGreenLeftShift, 8u);
  EXPECT_EQ(CDirectSurf::s_dwBlueLeftShift, 16u);

  struct Case {
    DWORD mask, right, left;
  } masks[] = {{0xF800, 3, 11}, {0x07E0, 2, 5}, {0x001F, 3, 0}, {0x7C00, 3, 10}, {0, 8, DWORD(-1)}};
  for (const Case& c : masks) {
    DWORD right = 0, left = 0;
    DDrawMgr_MaskShifts(c.mask, right, left);
    EXPECT_EQ(right, c.right) << std::hex << c.mask;
    EXPECT_EQ(left, c.left) << std::hex << c.mask;
  }

  // 5-6-5: green results are doubled into the 6-bit field; level 0 is the source, 32 the destination.
  CDirectSurf::s_dwRedRightShift = 3, CDirectSurf::s_dwGreenRightShift = 2, CDirectSurf::s_dwBlueRightShift = 3;
  CDirectSurf::s_dwRedLeftShift = 11, CDirectSurf::s_dwGreenLeftShift = 5, CDirectSurf::s_dwBlueLeftShift = 0;
  CDirectSurf::CalculateAlphaLookups();
  // The second index is destination * 32 + source, both 5-bit values, so this entry blends source
  // 20 over destination 7.
  EXPECT_EQ(CDirectSurf::s_wAlphaRedLookup[0][7 * 32 + 20], 20 << 11);
  EXPECT_EQ(CDirectSurf::s_wAlphaRedLookup[32][7 * 32 + 20], 7 << 11);
  // Level 16 is an even mix: 31 * 16 / 32 is 15.5, cut to 15. Shifted by 5 that is 480, and
  // doubled 960.
  EXPECT_EQ(CDirectSurf::s_wAlphaGreenLookup[16][31 * 32 + 0], (15 << 5) * 2);
  EXPECT_EQ(CDirectSurf::s_wAlphaBlueLookup[16][31 * 32 + 0], 15);
  // A green right shift of 3 means a 5-bit field, so the doubling must stop: the same entry
  // becomes 480.
  CDirectSurf::s_dwGreenRightShift = 3, CDirectSurf::s_dwRedLeftShift = 10;
  CDirectSurf::CalculateAlphaLookups();
  EXPECT_EQ(CDirectSurf::s_wAlphaGreenLookup[16][31 * 32 + 0], 15 << 5);
  // Puts the static shift counts back to the display's format for the tests that follow.
  mgr.SetRgbFormat();
}

TEST_F(DisplayManager, SurfacesAreRegisteredAndEndWithTerm) {
  CDirectDrawMgr mgr;
  ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
  CPrimarySurf* primary = mgr.AddPrimarySurface(0, 0, 0);
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(primary->GetType(), 1);
  EXPECT_EQ(primary->GetWidth(), 1024);
  EXPECT_EQ(mgr.GetDepth(), 32);
  // The last argument is the colour key; 0xFFFFFFFF stands for no key and leaves the surface
  // opaque.
  COffscreenSurf* keyed = mgr.AddOffscreenSurface(16, 8, 0, 0, 0x123456);
  ASSERT_NE(keyed, nullptr);
  EXPECT_TRUE(keyed->IsTransparent());
  EXPECT_EQ(keyed->GetSurface()->ColorKey(), 0x123456u);
  COffscreenSurf* plain = mgr.AddOffscreenSurface(16, 8, 0, 0, 0xFFFFFFFF);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->IsTransparent());
  EXPECT_EQ(mgr.AddOffscreenSurface(40000, 8, 0, 0, 0xFFFFFFFF), nullptr) << "a failed surface is not registered";
  EXPECT_EQ(mgr.GetSurfaceCount(), 3);

  struct Kind {
    CDirectSurf* surface;
    int type;
  } kinds[] = {
      {mgr.AddSystemMemorySurface(4, 4, 0, 0, 0xFFFFFFFF), 2},
      {mgr.AddOverlaySurface(4, 4, 0), 3},
      {mgr.AddZBufferSurface(4, 4, 0, 0, 0, 16), 4},
      {mgr.AddCustomSurface(mgr.GetTempSurfaceDesc()), 0},  // no size: the window's
  };
  // All four surfaces are already registered when the loop starts; removing each must bring the
  // count back to the primary, keyed and plain surfaces.
  for (const Kind& k : kinds) {
    ASSERT_NE(k.surface, nullptr) << k.type;
    EXPECT_EQ(k.surface->GetType(), k.type);
    mgr.RemoveSurface(k.surface);
  }
  EXPECT_EQ(mgr.GetSurfaceCount(), 3);

  // A null surface is ignored, so the two calls together lower the count by one.
  mgr.RemoveSurface(nullptr);
  mgr.RemoveSurface(keyed);
  EXPECT_EQ(mgr.GetSurfaceCount(), 2);
  mgr.Term(TRUE);
  EXPECT_EQ(mgr.GetSurfaceCount(), 0);
}

TEST_F(DisplayManager, FlippingPrimaryLendsItsBackBuffer) {
  CDirectDrawMgr mgr;
  ASSERT_TRUE(mgr.Init(nullptr, nullptr, 1024, 768, 32, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE));
  CPrimarySurf* primary = mgr.AddPrimaryFlippingSurface(2);
  ASSERT_NE(primary, nullptr);
  CDirectSurf* back = mgr.GetAttachedSurface(primary, DDSCAPS_BACKBUFFER);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetWidth(), 1024);
  EXPECT_NE(back->GetSurface()->Target(), nullptr);
  EXPECT_EQ(mgr.GetAttachedSurface(back, DDSCAPS_BACKBUFFER), nullptr);
  // GetAttachedSurface registers a wrapper for the back buffer, making two with the primary; the
  // failed look-up added nothing.
  EXPECT_EQ(mgr.GetSurfaceCount(), 2);
  // Removing the borrowed back buffer's wrapper leaves the device surface to the primary.
  mgr.RemoveSurface(back);
  DIRECTDRAWSURFACE3* stillThere = nullptr;
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  // Asks the device surface directly, because going through the manager would register a new
  // wrapper.
  EXPECT_EQ(primary->GetSurface()->GetAttachedSurface(&caps, &stillThere), DD_OK);
  EXPECT_NE(stillThere->Target(), nullptr);
}

TEST_F(DisplayManager, PalettesCannotBeMadeOnThisDevice) {
  CDirectDrawMgr mgr;
  ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
  BYTE rgb[768] = {};
  PALETTEENTRY entries[256] = {};
  std::vector<BYTE> pcx(1000, 7);
  EXPECT_EQ(mgr.AddPalette(rgb, 0), nullptr);
  EXPECT_EQ(mgr.AddPalette(entries, 0), nullptr);
  EXPECT_EQ(mgr.AddPaletteFromPcx(pcx.data(), DWORD(pcx.size()), 0), nullptr);
  // 256 colours of three bytes need 768, so this input is one byte short.
  EXPECT_EQ(mgr.AddPaletteFromPcx(pcx.data(), 767, 0), nullptr);
}

TEST_F(DisplayManager, ConversionColours) {
  CDirectDrawMgr mgr;
  EXPECT_EQ(mgr.GetConversionColors(), nullptr);
  std::vector<BYTE> data(1000);
  // Each byte holds the low 8 bits of its own offset, so a colour shows where it was read from.
  for (size_t i = 0; i < data.size(); ++i) data[i] = BYTE(i);
  EXPECT_FALSE(mgr.SetConversionColorsFromPcx(data.data(), 999, 0));
  EXPECT_EQ(mgr.GetConversionColors(), nullptr);
  // No Init is needed for conversion colours. The flags value 5 is kept beside the table and does
  // not enter peFlags.
  ASSERT_TRUE(mgr.SetConversionColorsFromPcx(data.data(), 1000, 5));
  // Bytes 232 to 999 are the colour table.
  const PALETTEENTRY* c = mgr.GetConversionColors();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c[0].peRed, 232);
  // Entry 255 starts at 232 + 255 * 3 = 997, so its blue byte is at 999, which is stored as 231.
  EXPECT_EQ(c[255].peBlue, BYTE(999));
  EXPECT_EQ(c[0].peFlags, 0);
  EXPECT_EQ(mgr.GetConversionFlags(), 5u);
  EXPECT_FALSE(mgr.SetConversionColors(static_cast<const CDirectPal*>(nullptr), 0));

  const std::filesystem::path path = std::filesystem::temp_directory_path() / "ddmgr_conversion.pcx";
  {
    // The inner block closes the stream, so the bytes are on disk before the manager opens the
    // file.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), 1000);
  }
  CDirectDrawMgr fromFile;
  ASSERT_TRUE(fromFile.SetConversionColorsFromPcx(path.string().c_str(), 0));
  EXPECT_EQ(fromFile.GetConversionColors()[1].peRed, 235);
  {
    // Opening without append truncates the file, leaving 700 bytes instead of 1000.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), 700);
  }
  CDirectDrawMgr shortFile;
  EXPECT_FALSE(shortFile.SetConversionColorsFromPcx(path.string().c_str(), 0));
  std::filesystem::remove(path);
  EXPECT_FALSE(shortFile.SetConversionColorsFromPcx(path.string().c_str(), 0));
}

// The hook lambdas capture nothing, so they can only record into globals.
std::vector<std::string> g_traced;
std::vector<std::string> g_boxes;

TEST_F(DisplayManager, ErrorReportsNameTheCode) {
  CDirectDrawMgr::s_pfnTrace = [](const char* text) { g_traced.push_back(text); };
  CDirectDrawMgr::s_pfnMessageBox = [](HWND, const char* text, const char* caption, UINT type) {
    g_boxes.push_back(std::string(caption) + "|" + std::to_string(type) + "|" + text);
    return 1;
  };
  CDirectDrawMgr::ReportError(-3);
  EXPECT_TRUE(g_traced.empty()) << "silent while every switch is off";

  CDirectDrawMgr::SetErrorReporting(TRUE, TRUE, FALSE, FALSE);
  CDirectDrawMgr::ReportError(-3);
  CDirectDrawMgr::ReportError("file", 12, -330);
  CDirectDrawMgr::ReportError("file", 0, -9999);
  ASSERT_EQ(g_traced.size(), 3u);
  // The number shown is the low 16 bits of the code: -3 becomes 65536 - 3 = 65533.
  EXPECT_EQ(g_traced[0], "DDERR_UNSUPPORTED (65533) - Action not supported\n");
  EXPECT_EQ(g_traced[1], "file, line 12: DDERR_NOTEXTUREHW (65206) - No message\n");
  EXPECT_EQ(g_traced[2], "Unknown Error Code (55537) - Unknown Error Message\n");
  ASSERT_EQ(g_boxes.size(), 3u);
  EXPECT_EQ(g_boxes[1], "DirectDrawMgr|48|file, line 12\n\nDDERR_NOTEXTUREHW (65206)\n\nNo message");

  static int calls = 0;
  CDirectDrawMgr::s_pErrCallback = [](void*, const char*, int line, HRESULT code) { calls += line + code; };
  CDirectDrawMgr::ReportError("x", 5, -1);
  // TearDown does not reset this callback, so the test must. The sum 5 + -1 = 4 shows it ran once.
  CDirectDrawMgr::s_pErrCallback = nullptr;
  EXPECT_EQ(calls, 4);
}

TEST_F(DisplayManager, RestoreHandlerAndTemporaryDescription) {
  EXPECT_EQ(CDirectDrawMgr::OnRestoreSurfaces(), 0);
  CDirectDrawMgr::RegisterRestoreSurfacesHandler([] { return 7; });
  EXPECT_EQ(CDirectDrawMgr::OnRestoreSurfaces(), 7);
  // The handler is static, so it is cleared before the test ends.
  CDirectDrawMgr::RegisterRestoreSurfacesHandler(nullptr);
  CDirectDrawMgr mgr;
  LPDDSURFACEDESC d = mgr.GetTempSurfaceDesc();
  d->dwWidth = 5;
  // Each call hands out a cleared description with dwSize preset, so fill it in and use it before
  // asking for another.
  EXPECT_EQ(mgr.GetTempSurfaceDesc()->dwWidth, 0u);
  EXPECT_EQ(mgr.GetTempSurfaceDesc()->dwSize, 108u);
}

}  // namespace
