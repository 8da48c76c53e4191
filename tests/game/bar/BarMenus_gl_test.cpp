// Snapshots of two composed plates on the OpenGL display in a real window, compared with their
// golden pictures under tests/fixtures/golden: the lot menu of a lot for sale with Buy hovered,
// and the house construction menu with its one locked model hovered. The art is plain fills made
// here and the texts are the shipped English strings, so the goldens follow the plate's
// composition (texts, lines, icons, picture), not the sample art. ARDV_UPDATE_GOLDEN=1 rewrites
// the goldens from this run.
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
#include "base/fen/GameGlobals.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/ImageKit.h"
#include "devices/display/ImageWriters.h"
#include "framework/FenFont.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenText.h"
#include "game/bar/Bar.h"
#include "game/bar/BarLogics.h"
#include "game/bar/BarMenuBase.h"
#include "game/bar/BarStandIns.h"
#include "game/play/PlayState.h"
#include "game/town/GameMgr.h"
#include "game/town/GameText.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/MapStandIns.h"
#include "game/town/Player.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Vex.h"
#include "../GoldenPicture.h"

namespace {

constexpr int kTolerance = 4;  // levels per channel: rasteriser rounding

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u; }

int s_nPointerX = -100;
bool Pointer(int& x, int& y) {
  x = s_nPointerX;
  y = 704;
  return true;
}

class BarMenusGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("bar", 0, 0, 1024, 768, SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
    DDrawGL_SetWindow(window);
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    ASSERT_TRUE(vex.Init(reinterpret_cast<HWND>(window), 1024, 768, 32, VEXF_WINDOWED));
    BarLogics_Register(vex.GetLogicMgr());
    g_pTownEngine = &vex;
    ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
    ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Primary", false, 0, true, false,
                                 3000),
              nullptr);
    // The shipped English strings.
    std::ifstream lang(std::filesystem::path(ARDV_SOURCE_DIR) / "content/archive/INFO/LANG-ENGLISH.FIF",
                       std::ios::binary);
    const std::string strings((std::istreambuf_iterator<char>(lang)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(strings.empty());
    g_FenInfo.Clear();
    ASSERT_TRUE(g_FenInfo.LoadFromBuf(strings.data(), int32_t(strings.size())));
    wasEnglish = g_bLanguageIsEnglish;
    g_bLanguageIsEnglish = true;
    // Plain fills: a dark blue tab background with a lighter band, grey model pictures, green
    // and red requirement icons.
    Add("GAME_BAR_MENUS_PLATES", 1, 1002, 120, [](int, int) { return Rgb(0, 0, 0); });
    Add("GAME_BAR_TABS_PLOT", 1, 1024, 134,
        [](int, int y) { return y >= 13 && y < 40 ? Rgb(40, 60, 110) : Rgb(20, 30, 70); });
    for (int model = 0; model <= 6; ++model)
      for (int frame = 0; frame <= 1; ++frame)
        Add(("GAME_BAR_HOUSES_MODELS_HOUSE" + std::to_string(model)).c_str(), frame, 100, 84,
            [model](int x, int) { return Rgb(90 + 20 * model, 90, 90 + (x & 8) * 4); });
    for (const char* icon : {"GAME_BAR_ICONS_MONEY", "GAME_BAR_ICONS_WORKERS", "GAME_BAR_ICONS_MATERIALS"}) {
      Add(icon, 2, 16, 16, [](int, int) { return Rgb(40, 200, 60); });
      Add(icon, 3, 16, 16, [](int, int) { return Rgb(220, 40, 40); });
    }
    for (const char* set : {"GAME_BAR_BUTTONS_BUY", "GAME_BAR_BUTTONS_BUYOFFERLESS", "GAME_BAR_BUTTONS_BUYLOWBALL",
                            "GAME_BAR_BUTTONS_BACK", "GAME_BAR_BUTTONS_HOUSE01", "GAME_BAR_BUTTONS_HOUSE02",
                            "GAME_BAR_BUTTONS_HOUSE03", "GAME_BAR_BUTTONS_HOUSE04", "GAME_BAR_BUTTONS_HOUSE05",
                            "GAME_BAR_BUTTONS_HOUSE06_LOCKED"})
      for (int frame = 1; frame <= 4; ++frame) Add(set, frame, 80, 48, [](int, int) { return Rgb(128, 128, 128); });

    std::string plots = "[Plots]\nNumPlots=1\n[Plot 1]\nxMap=200\nyMap=200\n";
    CFenInfo info;
    ASSERT_TRUE(info.LoadFromBuf(plots.data(), int32_t(plots.size())));
    g_MapMgr.Term();
    g_MapMgr.InitPlotsFromInfo(info);
    g_MapMgr.SetSelectedPlot(g_MapMgr.GetPlotAtIndex(0));
    g_Player.Init();
    g_Player.AddMoney(100000, false);
    g_Player.AddWorkers(20);
    g_Player.AddMaterials(5000);
    g_nPlayMode = 0;
    g_nTrack = 2;
    g_LevelMgr.SetLevel(28, 0, 2);
    g_nLevel = 28;  // every house model but the sixth
    ASSERT_TRUE(gui.Init(nullptr, nullptr));
    g_pPlayGuiStandIn = &gui;
    CBarMenuBase::SetPointerQuery(Pointer);
    ASSERT_TRUE(g_Bar.Init(1, 1));
  }
  void TearDown() override {
    g_Bar.Term();
    CBarMenuBase::SetPointerQuery(nullptr);
    g_pPlayGuiStandIn = nullptr;
    gui.Term();
    g_MapMgr.Term();
    g_Player.Term();
    g_LevelMgr.Clear();
    g_FenInfo.Clear();
    g_bLanguageIsEnglish = wasEnglish;
    g_FenText.Term();
    CFenFont::TermFreeTypeLibrary();
    g_pTownEngine = nullptr;
    vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDrawGL_SetWindow(nullptr);
    if (window) SDL_DestroyWindow(window);
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
  }

  template <class F>
  void Add(const char* set, int frame, int w, int h, F colourAt) {
    CImage* image = vex.GetImageMgr()->AddImage(w, h, set, frame, 0);
    ASSERT_NE(image, nullptr) << set;
    Paint(image->GetSurface()->GetSurface(), colourAt);
  }

  // Opens the menu, rests the pointer on a button and returns the composed plate.
  ImageRgba ComposePlate(int menu, int pointerX) {
    s_nPointerX = pointerX;
    g_xCursor = pointerX;
    g_yCursor = 704;
    EXPECT_TRUE(g_Bar.SetMenu(menu, false));
    if (CBarMenuBase* current = g_Bar.GetMenuMgr().GetCurMenu()) current->Update();
    CImage* plate = vex.GetImageMgr()->GetImage("GAME_BAR_MENUS_PLATES", 1);
    ImageRgba out{1002, 120};
    if (!plate) return out;
    const std::vector<uint32_t> picture = Picture(*g_DDraw, plate->GetSurface()->GetSurface());
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 1002; ++x) {
        const uint32_t p = picture[size_t(y) * 1002 + x];
        GoldenPicture_Put(out, DWORD(x), DWORD(y), p);
      }
    return out;
  }

  void CompareWithGolden(const ImageRgba& shot, const char* name) { ExpectMatchesGolden(shot, name, kTolerance); }

  SDL_Window* window = nullptr;
  CVex vex;
  CFenGuiMgr gui;
  bool wasEnglish = false;
};

TEST_F(BarMenusGl, TheLotPlateWithBuyHovered) {
  g_MapMgr.InitPlotHouse(0, 0, 0, false, false);
  g_MapMgr.GetSelectedPlot()->SetStateSpecial(kPlotForSale);
  CompareWithGolden(ComposePlate(9, 549), "bar_plate_lot_buy.png");
}

TEST_F(BarMenusGl, TheHousePlateWithItsLockedModelHovered) {
  g_MapMgr.InitPlotHouse(0, 0, 1, false, false);
  CompareWithGolden(ComposePlate(10, 820), "bar_plate_house_locked.png");
}

}  // namespace
