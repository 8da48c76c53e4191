// A snapshot of the five tab headers with the player's money, workers, materials and technicians
// drawn into their normal, hovered and current looks, on the OpenGL display in a real window,
// compared with its golden picture under tests/fixtures/golden. The header frames are plain
// fills made here, so the golden follows the text placement, not the sample art.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fen/FenInfo.h"
#include "base/fen/FenInfoLoad.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/ImageKit.h"
#include "devices/display/ImageWriters.h"
#include "../GlTestWindow.h"
#include "../GoldenPicture.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/bar/Bar.h"
#include "game/bar/BarLogics.h"
#include "game/app/GameText.h"
#include "game/town/MapMgr.h"
#include "game/town/MapGlobals.h"
#include "game/town/Player.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Vex.h"

namespace {

constexpr int kTolerance = 4;  // levels per channel: rasteriser rounding
constexpr int kW = 172;
constexpr int kH = 48;
const char* const kSets[] = {"GAME_BAR_TABS_MONEY", "GAME_BAR_TABS_WORKERS", "GAME_BAR_TABS_MATERIALS",
                             "GAME_BAR_TABS_TECHS", "GAME_BAR_TABS_PLOT"};

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u; }

class BarHeadersGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_Open(window, "bar"));
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_StartEngine(vex, window));
    BarLogics_Register(vex.GetLogicMgr());
    g_pTownEngine = &vex;
    ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
    ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Primary", false, 0, true, false,
                                 3000),
              nullptr);
    const std::string strings =
        "[string]\nID=FIS_BAR_TAB_MONEY_AND_GOALS\nval=Money\n"
        "[string]\nID=FIS_BAR_TAB_WORKERS\nval=Workers\n"
        "[string]\nID=FIS_BAR_TAB_MATERIALS\nval=Materials\n"
        "[string]\nID=FIS_BAR_TAB_TECHS\nval=Technicians\n"
        "[string]\nID=FIS_BAR_RES_WORKERS_TEMPLATE\nval=%d (%d free)\n"
        "[string]\nID=FIS_BAR_RES_TECHS_TEMPLATE\nval=%d (%d free)\n";
    g_FenInfo.Clear();
    ASSERT_TRUE(g_FenInfo.LoadFromBuf(strings.data(), int32_t(strings.size())));
    // Each tab's header looks in its own hue, darker when hovered, lighter when current; the clean
    // twins hold the same fills.
    int hue = 0;
    for (const char* set : kSets) {
      for (const std::string& name : {std::string(set), std::string(set) + "_CLEAN"})
        for (int frame = 2; frame <= 4; ++frame) {
          CImage* image = vex.GetImageMgr()->AddImage(kW, kH, name.c_str(), frame, 0);
          ASSERT_NE(image, nullptr);
          const int shade = frame == 3 ? 40 : frame == 4 ? 120 : 80;
          Paint(image->GetSurface()->GetSurface(), [&](int x, int y) {
            return (x < 2 || y < 2 || x >= kW - 2) ? Rgb(20, 20, 20) : Rgb(shade + hue, shade, shade + 60 - hue);
          });
        }
      hue += 12;
    }
    g_Player.Init();
    g_MapMgr.Term();
  }
  void TearDown() override {
    g_Bar.Term();
    g_Player.Term();
    g_FenInfo.Clear();
    g_FenText.Term();
    CFenFont::TermFreeTypeLibrary();
    g_pTownEngine = nullptr;
    vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    GlTestWindow_Close(window);
  }

  // Frames 2..4 of every tab, one tab per column.
  ImageRgba Montage() {
    ImageRgba out{DWORD(kW * 5), DWORD(kH * 3)};
    for (int tab = 0; tab < 5; ++tab)
      for (int frame = 2; frame <= 4; ++frame) {
        CImage* image = vex.GetImageMgr()->GetImage(kSets[tab], frame);
        EXPECT_NE(image, nullptr);
        if (!image) continue;
        const std::vector<uint32_t> picture = Picture(*g_DDraw, image->GetSurface()->GetSurface());
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x)
            GoldenPicture_Put(out, DWORD(tab * kW + x), DWORD((frame - 2) * kH + y), picture[size_t(y) * kW + x]);
      }
    return out;
  }

  SDL_Window* window = nullptr;
  CVex vex;
};

TEST_F(BarHeadersGl, TheFiveHeadersCarryTheirResourceTexts) {
  g_Player.AddMoney(1234567, false);
  g_Player.AddMaterials(2500);
  g_Player.AddWorkers(12);
  g_Player.AddTechs(3);
  ASSERT_TRUE(g_Bar.Init(1, 1));
  ASSERT_TRUE(g_Bar.SetMenu(0, false));
  ASSERT_TRUE(g_Bar.Update());  // the first update writes all four resource headers

  ExpectMatchesGolden(Montage(), "bar_tab_headers.png", kTolerance);
}

}  // namespace
