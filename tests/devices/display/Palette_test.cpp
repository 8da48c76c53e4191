// The palette class on its own: loading colour tables from memory and files, range edits,
// saved colours and fades on the palette's own colours, and the device that refuses palettes.
#include "devices/display/DirectPal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/platform/Clock.h"
#include "base/platform/TempFolder.h"
#include "devices/display/DirectDrawMgr.h"

// The Windows colour-table quad, as the bitmap code lays it out.
struct tagRGBQUAD {
  // The order is blue first, the reverse of PALETTEENTRY, so loading has to swap red and blue. The
  // fourth byte is not taken over: the range test puts 99 there and expects flags of 0.
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

namespace {

// Milliseconds of the fake clock. Time stands still until a test moves it, which makes the fade
// steps exact.
DWORD g_now = 0;
DWORD FakeClock() { return g_now; }

// One call of the manager's error callback. The file name is copied into a string, so the record
// does not depend on the caller's pointer.
struct Report {
  std::string file;
  int line;
  HRESULT code;
};
// Cleared before each test, and again inside a test just before the step whose reports are to be
// counted.
std::vector<Report> g_reports;

class Palette : public ::testing::Test {
 protected:
  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    g_now = 5000;
    CDirectPal::s_pfnTime = FakeClock;
    g_reports.clear();
    // The lambda captures nothing, so it can become a plain function pointer; that is why it
    // writes to the global g_reports.
    CDirectDrawMgr::s_pErrCallback = [](void*, const char* file, int line, HRESULT code) {
      g_reports.push_back({file ? file : "", line, code});
    };
  }
  void TearDown() override {
    // Both hooks are static and outlive the test, so they must be put back or later tests would
    // run on the fake clock.
    CDirectPal::s_pfnTime = timeGetTime;
    CDirectDrawMgr::s_pErrCallback = nullptr;
  }

  // A palette whose own colours hold entry i = (i, 255 - i, i / 2, flags 9); its Init fails
  // at the device as every Init does on this system.
  void Load(CDirectPal& pal) {
    PALETTEENTRY e[256];
    for (int i = 0; i < 256; ++i) e[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i / 2), 9};
    // The failed Init is expected and harmless here: the colours are copied before the device
    // refuses the palette. Entry 4, for example, becomes (4, 251, 2, 9).
    EXPECT_FALSE(pal.Init(nullptr, e, 0));
    // ASSERT leaves just this helper; the calling test goes on.
    ASSERT_NE(pal.GetColors(), nullptr);
  }
  static PALETTEENTRY At(const CDirectPal& pal, int i) { return pal.GetColors()[i]; }
};

// Turns an entry into decimal text, so a failed comparison prints readable numbers and covers four
// fields at once.
std::string Show(const PALETTEENTRY& e) {
  return std::to_string(e.peRed) + "," + std::to_string(e.peGreen) + "," + std::to_string(e.peBlue) + "," +
         std::to_string(e.peFlags);
}
// The braces forbid narrowing, so arguments that are not constants have to be BYTE already; this
// is why the calls wrap theirs in BYTE(...).
#define EXPECT_ENTRY(actual, r, g, b, f) EXPECT_EQ(Show(actual), Show(PALETTEENTRY{r, g, b, f}))

TEST_F(Palette, DeviceRefusesPalettesAfterTheColoursAreCopied) {
  CDirectDrawMgr mgr;
  ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
  BYTE rgb[768];
  // Entry 1 takes bytes 3, 4 and 5, which hold 21, 28 and 35.
  for (int i = 0; i < 768; ++i) rgb[i] = BYTE(i * 7);
  CDirectPal pal;
  // Drops whatever the manager's own Init may have reported, so the count below belongs to the
  // palette alone.
  g_reports.clear();
  EXPECT_FALSE(pal.Init(mgr.GetDirectDraw(), rgb, 0));
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].file, "vex32/libs/DDrawMgr/DIRPAL");
  EXPECT_EQ(g_reports[0].line, 79);
  EXPECT_EQ(g_reports[0].code, DDERR_GENERIC);
  // The failed Init leaves two different states: no device palette, but a filled table of own
  // colours that edits and fades can work on.
  EXPECT_EQ(pal.GetPalette(), nullptr);
  ASSERT_NE(pal.GetColors(), nullptr);
  EXPECT_ENTRY(At(pal, 1), BYTE(21), BYTE(28), BYTE(35), BYTE(0));
  // The manager deletes such a palette and hands out nothing.
  EXPECT_EQ(mgr.AddPalette(rgb, 0), nullptr);
  EXPECT_EQ(mgr.WaitForVerticalBlank(1, nullptr), DD_OK);
  EXPECT_EQ(pal.WaitForVerticalBlank(), DD_OK);
  mgr.Term(FALSE);
  // The palette outlives the manager's Term here and must answer with an error code instead of
  // waiting.
  EXPECT_EQ(pal.WaitForVerticalBlank(), -2) << "no manager";
}

TEST_F(Palette, ColourTablesFromMemory) {
  std::vector<BYTE> data(800);
  for (size_t i = 0; i < data.size(); ++i) data[i] = BYTE(i);
  struct Case {
    // The table is the last 768 bytes of the data. With 800 bytes it starts at 32, and entry 255
    // starts at 32 + 765 = 797, which is 29 in a byte, the same as 32 + 253 wrapped.
    DWORD length;
    bool loaded;
    BYTE firstRed;  // the byte 768 before the end
  } cases[] = {{0, false, 0}, {767, false, 0}, {768, true, 0}, {800, true, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    CDirectPal pal;
    // Init answers false whether or not the colours were loaded, as there is no device palette
    // either way. GetColors() is what tells the two apart.
    EXPECT_FALSE(pal.InitPcx(nullptr, data.data(), c.length, 0));
    ASSERT_EQ(pal.GetColors() != nullptr, c.loaded);
    if (c.loaded) {
      EXPECT_ENTRY(At(pal, 0), c.firstRed, BYTE(c.firstRed + 1), BYTE(c.firstRed + 2), BYTE(0));
      EXPECT_ENTRY(At(pal, 255), BYTE(c.firstRed + 253), BYTE(c.firstRed + 254), BYTE(c.firstRed + 255), BYTE(0));
    }
  }
  CDirectPal pal;
  EXPECT_FALSE(pal.InitPcx(nullptr, nullptr, 768, 0));
  EXPECT_FALSE(pal.Init(nullptr, static_cast<const PALETTEENTRY*>(nullptr), 0));
  EXPECT_EQ(pal.GetColors(), nullptr);
}

TEST_F(Palette, ColourTablesFromFilesByExtension) {
  TempFolder dir;
  // Byte i holds i + offset, wrapped at 256, so a value in the palette tells where in the file it
  // was read.
  auto bytes = [](size_t n, int offset) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char(BYTE(i + offset));
    return s;
  };
  // A bitmap's table holds quads blue, green, red, reserved after 54 header bytes.
  const std::string bmp = std::string(54, 'H') + bytes(1024, 0) + "pixels";
  struct Case {
    const char* name;
    std::string content;
    bool loaded;
    // Entry 1 shows both place and byte order. A .pal file is read from its start: bytes 3 to 5
    // plus 10 give 13, 14, 15. A .pcx file is read from its last 768 bytes, so the 128 leading
    // bytes are skipped. In the bitmap the quad 4, 5, 6, 7 becomes red 6, green 5, blue 4, and the
    // 7 is dropped.
    PALETTEENTRY entry1;
  } cases[] = {
      {"raw.pal", bytes(768, 10) + "tail", true, {13, 14, 15, 0}},
      {"RAW.PaL", bytes(768, 10), true, {13, 14, 15, 0}},
      {"short.pal", bytes(767, 10), false, {}},
      {"pic.bmp", bmp, true, {6, 5, 4, 0}},
      {"pic.BMP", bmp, true, {6, 5, 4, 0}},
      {"cut.bmp", bmp.substr(0, 54 + 1023), false, {}},
      {"header.bmp", std::string(40, 'H'), false, {}},
      {"pic.pcx", bytes(128, 0) + bytes(768, 100), true, {103, 104, 105, 0}},
      {"exact.Pcx", bytes(768, 100), true, {103, 104, 105, 0}},
      {"tiny.pcx", bytes(767, 100), false, {}},
      {"empty.pcx", "", false, {}},
      {"colours.gif", bytes(768, 10), false, {}},
      {"noextension", bytes(768, 10), false, {}},
      {"dir.pal/colours", bytes(768, 10), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Put(c.name, c.content);
    CDirectPal pal;
    // The extension picks the loader, whatever its case, and it counts only in the last part of
    // the path: a folder named dir.pal does not make its file a palette.
    EXPECT_FALSE(pal.Init(nullptr, (dir / c.name).c_str(), 0));
    ASSERT_EQ(pal.GetColors() != nullptr, c.loaded);
    if (c.loaded) {
      EXPECT_ENTRY(At(pal, 1), c.entry1.peRed, c.entry1.peGreen, c.entry1.peBlue, BYTE(0));
    }
  }
  // A missing file loads nothing; resource names call the break hook.
  CDirectPal pal;
  EXPECT_FALSE(pal.Init(nullptr, (dir / "missing.pal").c_str(), 0));
  EXPECT_FALSE(pal.InitBmp(nullptr, (dir / "missing.bmp").c_str(), 0));
  EXPECT_FALSE(pal.InitPcx(nullptr, (dir / "missing.pcx").c_str(), 0));
  EXPECT_EQ(pal.GetColors(), nullptr);
  const unsigned breaks = DDraw_DebuggerCalls();
  EXPECT_FALSE(pal.Init(nullptr, "PALETTE_RESOURCE", 0));
  // The counter runs on across tests, so the difference is compared and not the total.
  EXPECT_EQ(DDraw_DebuggerCalls(), breaks + 1);
}

TEST_F(Palette, SingleEntriesAsOneValue) {
  CDirectPal pal;
  EXPECT_EQ(pal.GetColor(0), 0u) << "before Init";
  Load(pal);
  // Flags are the top byte, then blue, green and red: entry 4 is (4, 251, 2, 9), giving 09 02 FB
  // 04.
  EXPECT_EQ(pal.GetColor(4), 0x0902FB04u);
  EXPECT_EQ(pal.GetColor(255), 0x097F00FFu);
  // An index outside 0 to 255 gives 0, the same as a palette without colours, so 0 alone does not
  // say whether an entry exists.
  EXPECT_EQ(pal.GetColor(256), 0u);
  EXPECT_EQ(pal.GetColor(-1), 0u);
  pal.Term();
  EXPECT_EQ(pal.GetColors(), nullptr);
}

TEST_F(Palette, RangeEditsChangeOnlyTheirRange) {
  CDirectPal pal;
  Load(pal);
  const PALETTEENTRY entries[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  const BYTE rgb[6] = {11, 12, 13, 14, 15, 16};
  const tagRGBQUAD quads[2] = {{21, 22, 23, 99}, {24, 25, 26, 99}};
  // The device refuses every push, which changes nothing for the palette's own colours.
  EXPECT_EQ(pal.SetColorRange(10, 2, entries, 0), DDERR_GENERIC);
  EXPECT_EQ(pal.SetColorRange(20, 2, rgb, 0), DDERR_GENERIC);
  EXPECT_EQ(pal.SetColorRange(30, 2, quads, 0), DDERR_GENERIC);
  g_reports.clear();
  EXPECT_EQ(pal.SetRangeToRgb(40, 2, 200, 201, 202, 0), DDERR_GENERIC);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].line, 684);
  // The 77 in the given colour is ignored; entry 50 keeps its flags of 9.
  EXPECT_EQ(pal.SetRangeToRgb(50, 1, PALETTEENTRY{7, 8, 9, 77}), DDERR_GENERIC);
  // Entries 9, 12 and 42 lie right beside edited ranges and must still hold what Load put there.
  EXPECT_ENTRY(At(pal, 9), BYTE(9), BYTE(246), BYTE(4), BYTE(9));
  EXPECT_ENTRY(At(pal, 10), BYTE(1), BYTE(2), BYTE(3), BYTE(4));
  EXPECT_ENTRY(At(pal, 11), BYTE(5), BYTE(6), BYTE(7), BYTE(8));
  EXPECT_ENTRY(At(pal, 12), BYTE(12), BYTE(243), BYTE(6), BYTE(9));
  EXPECT_ENTRY(At(pal, 20), BYTE(11), BYTE(12), BYTE(13), BYTE(0));
  EXPECT_ENTRY(At(pal, 21), BYTE(14), BYTE(15), BYTE(16), BYTE(0));
  EXPECT_ENTRY(At(pal, 30), BYTE(23), BYTE(22), BYTE(21), BYTE(0));
  EXPECT_ENTRY(At(pal, 31), BYTE(26), BYTE(25), BYTE(24), BYTE(0));
  EXPECT_ENTRY(At(pal, 40), BYTE(200), BYTE(201), BYTE(202), BYTE(9)) << "flags kept";
  EXPECT_ENTRY(At(pal, 41), BYTE(200), BYTE(201), BYTE(202), BYTE(9));
  EXPECT_ENTRY(At(pal, 42), BYTE(42), BYTE(213), BYTE(21), BYTE(9));
  EXPECT_ENTRY(At(pal, 50), BYTE(7), BYTE(8), BYTE(9), BYTE(9));
}

TEST_F(Palette, RangesOutsideThePaletteAreRefused) {
  CDirectPal pal;
  // The source is all zero, so a write that slips through would clear a red value that the loop
  // below checks.
  const PALETTEENTRY entries[300] = {};
  EXPECT_NE(pal.SetColorRange(0, 1, entries, 0), DD_OK) << "before Init";
  Load(pal);
  const struct {
    // {255, 2} runs over by one entry. In {0x7FFFFFFF, 2} the sum of first and count does not fit
    // in an int, and the range must still be refused.
    int first, count;
  } bad[] = {{-1, 2}, {0, -1}, {255, 2}, {256, 1}, {0, 257}, {0x7FFFFFFF, 2}};
  for (const auto& r : bad) {
    SCOPED_TRACE(std::to_string(r.first) + "+" + std::to_string(r.count));
    // The value -2 means that the range was refused before the device was asked; a range that gets
    // as far as the device ends in DDERR_GENERIC.
    EXPECT_EQ(pal.SetColorRange(r.first, r.count, entries, 0), -2);
    EXPECT_EQ(pal.SetColorRange(r.first, r.count, reinterpret_cast<const BYTE*>(entries), 0), -2);
    EXPECT_EQ(pal.SetRangeToRgb(r.first, r.count, 1, 1, 1, 0), -2);
    pal.ScaleRangeToRgb(50, r.first, r.count, 1, 1, 1);
    EXPECT_FALSE(pal.StartRangeFade(r.first, r.count, entries, 100));
    EXPECT_FALSE(pal.StartRangeFade(r.first, r.count, 1, 1, 1, 100));
    // This fade blocks until its time is over, and the fake clock does not move here, so the call
    // can return only because the range is refused.
    pal.FadeRangeToRgb(r.first, r.count, 1, 1, 1, 100);
  }
  EXPECT_EQ(pal.SetEntries(0, 0xFFFFFFFFu, 2, entries), -2);
  EXPECT_EQ(pal.SetEntries(0, 1, 0xFFFFFFFFu, entries), -2);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(At(pal, i).peRed, BYTE(i)) << i;
  // The whole palette and an empty range are fine.
  EXPECT_EQ(pal.SetColorRange(0, 256, entries, 0), DDERR_GENERIC);
  // An empty range may start right behind the last entry. It passes the range check, as the
  // device's error code shows.
  EXPECT_EQ(pal.SetColorRange(256, 0, entries, 0), DDERR_GENERIC);
  EXPECT_EQ(At(pal, 255).peRed, 0);
}

TEST_F(Palette, ScaleTowardAColour) {
  const struct {
    BYTE from;
    int percent;
    BYTE to;
    BYTE expected;
  } cases[] = {
      {0, 50, 255, 127}, {255, 50, 0, 128}, {100, 0, 0, 100}, {100, 100, 0, 0}, {10, 33, 110, 43}, {200, 10, 199, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.percent) + "% to " + std::to_string(c.to));
    CDirectPal pal;
    PALETTEENTRY e[256] = {};
    e[3] = PALETTEENTRY{c.from, c.from, c.from, 5};
    pal.Init(nullptr, e, 0);
    pal.ScaleRangeToRgb(c.percent, 3, 1, c.to, c.to, 0);
    EXPECT_ENTRY(At(pal, 3), c.expected, c.expected, BYTE(c.from + c.percent * (0 - c.from) / 100), BYTE(5));
    EXPECT_ENTRY(At(pal, 2), BYTE(0), BYTE(0), BYTE(0), BYTE(0));
  }
}

TEST_F(Palette, SavedColoursComeBack) {
  CDirectPal pal;
  // With no colours loaded there is nothing to restore, and that counts as success.
  EXPECT_EQ(pal.RestoreColors(0), DD_OK);
  Load(pal);
  // Nothing saved yet: restoring leaves the colours alone.
  EXPECT_EQ(pal.RestoreColors(0), DD_OK);
  EXPECT_EQ(At(pal, 7).peRed, 7);
  g_reports.clear();
  // The device cannot supply its entries, which is reported, but the palette's own colours are
  // saved all the same, as the restore below proves.
  pal.SaveColors();
  ASSERT_EQ(g_reports.size(), 1u) << "the device could not give its entries";
  EXPECT_EQ(g_reports[0].line, 622);
  pal.SetRangeToRgb(0, 256, 1, 2, 3, 0);
  // The error code comes from pushing the colours to the device. The palette's own table has been
  // restored by then, flags included.
  EXPECT_EQ(pal.RestoreColors(0), DDERR_GENERIC);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_ENTRY(At(pal, i), BYTE(i), BYTE(255 - i), BYTE(i / 2), BYTE(9));
  }
}

TEST_F(Palette, FrameDrivenFadeTowardOneColour) {
  CDirectPal pal;
  Load(pal);
  EXPECT_FALSE(pal.UpdateFade()) << "no fade running";
  g_reports.clear();
  // Entry 100 starts at (100, 155, 50). The clock stands at 5000, so the first step is taken at 0
  // ms and changes no colour, though the device's refusal of it is reported.
  EXPECT_TRUE(pal.StartRangeFade(100, 2, 200, 0, 100, 500));
  ASSERT_FALSE(g_reports.empty());
  EXPECT_EQ(g_reports[0].line, 794);
  EXPECT_TRUE(pal.IsFading());
  EXPECT_ENTRY(At(pal, 100), BYTE(100), BYTE(155), BYTE(50), BYTE(9)) << "step 0 is the start";
  struct Step {
    DWORD at;
    bool running;
    BYTE red, green, blue;  // of entry 100
  } steps[] = {
      {125, true, 125, 117, 62}, {250, true, 150, 78, 75}, {499, true, 199, 1, 99}, {500, false, 200, 0, 100},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    g_now = 5000 + s.at;
    EXPECT_EQ(bool(pal.UpdateFade()), s.running);
    EXPECT_EQ(bool(pal.IsFading()), s.running);
    EXPECT_ENTRY(At(pal, 100), s.red, s.green, s.blue, BYTE(9));
  }
  EXPECT_ENTRY(At(pal, 101), BYTE(200), BYTE(0), BYTE(100), BYTE(9));
  EXPECT_ENTRY(At(pal, 99), BYTE(99), BYTE(156), BYTE(49), BYTE(9));
  EXPECT_ENTRY(At(pal, 102), BYTE(102), BYTE(153), BYTE(51), BYTE(9));
}

TEST_F(Palette, FrameDrivenFadeTowardEntries) {
  CDirectPal pal;
  Load(pal);
  {
    // The target array may go away once the fade has started.
    std::vector<PALETTEENTRY> target(256, PALETTEENTRY{0, 0, 0, 0});
    target[10] = PALETTEENTRY{110, 0, 0, 1};
    target[11] = PALETTEENTRY{0, 0, 255, 1};
    EXPECT_TRUE(pal.StartRangeFade(10, 2, target.data(), 100));
    // Overwriting the array before it is freed makes the check firm: a fade that still read it
    // would head for 9 instead of the first target.
    target.assign(256, PALETTEENTRY{9, 9, 9, 9});
  }
  g_now += 50;
  EXPECT_TRUE(pal.UpdateFade());
  // Half way from (10, 245, 5) to (110, 0, 0) the changes are +50, -122 and -2, cut toward zero.
  // The flags stay at 9 until the fade ends.
  EXPECT_ENTRY(At(pal, 10), BYTE(60), BYTE(123), BYTE(3), BYTE(9));
  EXPECT_ENTRY(At(pal, 11), BYTE(6), BYTE(122), BYTE(130), BYTE(9));
  // A second call in the same millisecond changes nothing.
  pal.GetColors()[10].peRed = 33;
  // The 33 written by hand is a marker: a repeated step would put 60 back.
  EXPECT_TRUE(pal.UpdateFade());
  EXPECT_EQ(At(pal, 10).peRed, 33);
  // The first update after the duration ends at the exact target, flags included.
  g_now += 600;
  EXPECT_FALSE(pal.UpdateFade());
  EXPECT_FALSE(pal.IsFading());
  EXPECT_ENTRY(At(pal, 10), BYTE(110), BYTE(0), BYTE(0), BYTE(1));
  EXPECT_ENTRY(At(pal, 11), BYTE(0), BYTE(0), BYTE(255), BYTE(1));
  EXPECT_FALSE(pal.UpdateFade());
}

TEST_F(Palette, FadeEndsEarlyOrIsReplaced) {
  CDirectPal pal;
  Load(pal);
  // A late first update ends a 500 ms fade at once.
  EXPECT_TRUE(pal.StartRangeFade(0, 1, 50, 60, 70, 500));
  // No step was shown in between, so the first update has to go straight to the target and end the
  // fade.
  g_now += 600;
  EXPECT_FALSE(pal.UpdateFade());
  EXPECT_ENTRY(At(pal, 0), BYTE(50), BYTE(60), BYTE(70), BYTE(9));
  // Starting a fade finishes the running one at its target first.
  EXPECT_TRUE(pal.StartRangeFade(0, 1, 150, 160, 170, 1000));
  g_now += 10;
  EXPECT_TRUE(pal.UpdateFade());
  EXPECT_TRUE(pal.StartRangeFade(5, 1, 1, 2, 3, 1000));
  // Only 10 of 1000 ms had passed, so these values come from finishing the old fade, not from one
  // of its steps.
  EXPECT_ENTRY(At(pal, 0), BYTE(150), BYTE(160), BYTE(170), BYTE(9));
  pal.EndFade();
  EXPECT_FALSE(pal.IsFading());
  EXPECT_ENTRY(At(pal, 5), BYTE(1), BYTE(2), BYTE(3), BYTE(9));
  // A fade of no duration is over at its start.
  EXPECT_FALSE(pal.StartRangeFade(7, 1, 9, 9, 9, 0));
  EXPECT_ENTRY(At(pal, 7), BYTE(9), BYTE(9), BYTE(9), BYTE(9));
  // Term while fading leaves nothing running.
  EXPECT_TRUE(pal.StartRangeFade(8, 1, 9, 9, 9, 100));
  pal.Term();
  EXPECT_FALSE(pal.IsFading());
  EXPECT_FALSE(pal.UpdateFade());
}

// The blocking fades read the clock once per loop; each read moves it on 30 ms and notes the
// colour the fade has reached.
std::vector<int> g_seen;
// The palette whose entry 1 is recorded. It must have colours while it is set, and must be reset
// to null before the palette goes away.
CDirectPal* g_watched = nullptr;
// Records the colour first and then moves the time on, so each value in g_seen is what the
// previous step left behind.
DWORD SteppingClock() {
  if (g_watched) g_seen.push_back(g_watched->GetColors()[1].peRed);
  const DWORD now = g_now;
  g_now += 30;
  return now;
}

TEST_F(Palette, BlockingFadesStepThenLandOnTheTarget) {
  CDirectPal::s_pfnTime = SteppingClock;
  CDirectPal pal;
  Load(pal);
  // Set after Load, because the clock reads through GetColors().
  g_watched = &pal;
  pal.FadeRangeToRgb(1, 1, 201, 0, 0, 100);
  // Steps at 10, 30, 60 and 90 ms of 100 toward 201 from 1; then the exact target.
  EXPECT_EQ(g_seen, (std::vector<int>{1, 21, 61, 121, 181}));
  EXPECT_ENTRY(At(pal, 1), BYTE(201), BYTE(0), BYTE(0), BYTE(9));

  g_seen.clear();
  std::vector<PALETTEENTRY> target(256, PALETTEENTRY{0, 0, 0, 0});
  target[1] = PALETTEENTRY{1, 100, 0, 3};
  pal.FadeRangeToColors(1, 1, target.data(), 100);
  EXPECT_EQ(g_seen, (std::vector<int>{201, 181, 141, 81, 21}));
  // A fade toward entries takes over the target's flags at its end, while the fade toward one
  // colour above kept the 9.
  EXPECT_ENTRY(At(pal, 1), BYTE(1), BYTE(100), BYTE(0), BYTE(3));
  g_watched = nullptr;

  // Ten milliseconds or less: no steps at all.
  g_seen.clear();
  pal.FadeRangeToRgb(1, 1, 5, 5, 5, 10);
  EXPECT_ENTRY(At(pal, 1), BYTE(5), BYTE(5), BYTE(5), BYTE(3));
}

TEST_F(Palette, LeftoversOfOtherPlatforms) {
  CDirectPal pal;
  const unsigned breaks = DDraw_DebuggerCalls();
  // These calls come before Load, so they must work on a palette without colours. Both go through
  // the break hook, which explains the two extra calls counted below.
  EXPECT_TRUE(pal.ForceIdentity());
  EXPECT_EQ(pal.ClearSystemPalette(), DD_OK);
  EXPECT_EQ(DDraw_DebuggerCalls(), breaks + 2);
  Load(pal);
  g_reports.clear();
  pal.TraceColors();
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].line, 1272);
}

}  // namespace
