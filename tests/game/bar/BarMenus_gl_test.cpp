// Snapshots of composed plates on the OpenGL display in a real window, compared with their golden
// pictures under tests/fixtures/golden: the lot menu of a lot for sale with Buy hovered, the house
// construction menu with its one locked model hovered, and one plate for each resource, purchase,
// house, building and structure menu on a small lot fixture. The art is plain fills made here (the
// button frames in distinct greys, so enabled, disabled and hovered buttons tell apart) and the
// texts are the shipped English strings, so the goldens follow the plate's composition (texts,
// lines, icons, pictures, button positions), not the sample art. ARDV_UPDATE_GOLDEN=1 rewrites the
// goldens from this run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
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
#include "game/bar/BarReach.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/app/GameMgr.h"
#include "game/app/GameText.h"
#include "game/town/House.h"
#include "game/town/HouseData.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/MapGlobals.h"
#include "game/town/Player.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/LogicMgr.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"
#include "../GlTestWindow.h"
#include "../GoldenPicture.h"
#include "FixedGoal.h"

namespace {

constexpr int kTolerance = 4;  // levels per channel: rasteriser rounding

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u; }

int NoLogic(CDynamic*) { return 1; }

int s_nPointerX = -100;
bool Pointer(int& x, int& y) {
  x = s_nPointerX;
  y = 704;
  return true;
}

class BarMenusGl : public ::testing::Test {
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
    g_pPlayGui = &gui;
    CBarMenuBase::SetPointerQuery(Pointer);
    ASSERT_TRUE(g_Bar.Init(1, 1));
  }
  void TearDown() override {
    g_Bar.Term();
    g_GoalMgr.Term();
    CBarMenuBase::SetPointerQuery(nullptr);
    g_pPlayGui = nullptr;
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
    GlTestWindow_Close(window);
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
  // Opens the menu with the pointer away, rests it on the control `hover` (none for 0), and
  // returns the plate's place on the drawn screen: the plate with the menu's buttons over it.
  ImageRgba ComposeScreenPlate(int menu, int hover) {
    s_nPointerX = g_xCursor = -100;
    EXPECT_TRUE(g_Bar.SetMenu(menu, false));
    if (hover) {
      CFenGuiCtrl* control = gui.GetControlFromID(hover);
      EXPECT_NE(control, nullptr) << hover;
      if (control) s_nPointerX = g_xCursor = control->GetCenterX();
      g_yCursor = 704;
    }
    if (CBarMenuBase* current = g_Bar.GetMenuMgr().GetCurMenu()) current->Update();
    // The buttons take their frames (normal, disabled, highlighted under the pointer).
    gui.OnMouseMove(0, s_nPointerX, 704);
    gui.Draw(true);
    g_dwDeltaTime = 0;
    vex.UpdateObjects(0);
    vex.DrawFixedObjects();
    vex.DrawDynamicObjects();
    // The plate is stamped centred on (512, 708).
    constexpr int kLeft = 11, kTop = 648;
    const std::vector<uint32_t> page = Picture(*g_DDraw, vex.GetPageMgr()->GetWorkPage()->GetSurface()->GetSurface());
    ImageRgba out{1002, 120};
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 1002; ++x)
        GoldenPicture_Put(out, DWORD(x), DWORD(y), page[size_t(y + kTop) * 1024 + size_t(x + kLeft)]);
    return out;
  }

  // Every bar image of the content list not made above, as plain fills: tab backgrounds with
  // their band, rimmed buttons grey by frame (normal, pressed, disabled, highlighted), met and unmet goal
  // and need icons green and red, meters yellow on grey, other pictures one colour per set and
  // frame.
  void AddContentArt() {
    std::ifstream in(std::filesystem::path(ARDV_SOURCE_DIR) / "content/images.tsv");
    ASSERT_TRUE(in);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("GAME_BAR_", 0) != 0) continue;
      std::istringstream fields(line);
      std::string set, frames, size;
      fields >> set >> frames >> size;
      if (vex.GetImageMgr()->GetImageSet(set.c_str())) continue;
      int w = 0, h = 0;
      ASSERT_EQ(std::sscanf(size.c_str(), "%dx%d", &w, &h), 2) << line;
      std::istringstream items(frames);
      for (std::string item; std::getline(items, item, ',');) {
        int first = 0, last = 0;
        if (std::sscanf(item.c_str(), "%d-%d", &first, &last) != 2) last = first = std::atoi(item.c_str());
        for (int frame = first; frame <= last; ++frame) {
          const uint32_t fill = FillFor(set, frame, w, h);
          if (w == 1024) {
            Add(set.c_str(), frame, w, h,
                [](int, int y) { return y >= 13 && y < 40 ? Rgb(40, 60, 110) : Rgb(20, 30, 70); });
          } else if (w == 80 && h == 48) {
            // A black rim, so that buttons side by side show their own edges.
            Add(set.c_str(), frame, w, h, [fill](int x, int y) {
              return x == 0 || y == 0 || x == 79 || y == 47 ? Rgb(0, 0, 0) : fill;
            });
          } else {
            Add(set.c_str(), frame, w, h, [fill](int, int) { return fill; });
          }
        }
      }
    }
  }
  static uint32_t FillFor(const std::string& set, int frame, int w, int h) {
    if (set == "GAME_BAR_ICONS_GOALS") return frame == 2 ? Rgb(40, 200, 60) : Rgb(220, 40, 40);
    if (w == 16 && h == 16) return frame == 2 ? Rgb(40, 200, 60) : Rgb(220, 40, 40);  // need met, unmet
    if (w == 200 && h == 16) return frame == 1 ? Rgb(230, 200, 40) : Rgb(70, 70, 70);  // meter fill, track
    if (w == 80 && h == 48) {
      static const int kGreys[] = {128, 96, 60, 200};
      const int grey = kGreys[(frame - 1) & 3];
      return Rgb(grey, grey, grey);
    }
    // Our own hash (FNV-1a), so the colours do not follow the library's.
    uint32_t hash = 2166136261u;
    for (const char ch : set) hash = (hash ^ uint8_t(ch)) * 16777619u;
    hash += uint32_t(frame) * 7919u;
    return Rgb(60 + int(hash % 160), 60 + int(hash / 160 % 160), 60 + int(hash / 25600 % 160));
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

// One plate per menu on the lot fixture it is made for, each with its golden picture.
TEST_F(BarMenusGl, EveryMenuComposesItsPlate) {
  vex.GetLogicMgr()->AddLogic(NoLogic, "DoNothing", 0);
  AddContentArt();
  enum Order { kNoOrder, kRent, kWorkers, kMaterials, kTechs };
  struct {
    const char* golden;
    int menu;
    int model, owner, state;
    bool rundown;
    int level;
    Order order;
    int hover;  // control under the pointer, 0 for none
  } const cases[] = {
      {"bar_plate_money_goals.png", 1, 1, 1, 0, false, 28, kRent, 0},
      {"bar_plate_workers.png", 2, 0, 0, 0, false, 28, kNoOrder, 0},
      {"bar_plate_materials.png", 3, 0, 0, 0, false, 28, kNoOrder, 0},
      {"bar_plate_techs.png", 33, 0, 0, 0, false, 28, kNoOrder, 0},
      {"bar_plate_workers_hire.png", 6, 0, 0, 0, false, 28, kWorkers, 0},
      {"bar_plate_materials_deliver.png", 7, 0, 0, 0, false, 28, kMaterials, 0},
      {"bar_plate_techs_hire.png", 34, 0, 0, 0, false, 28, kTechs, 0},
      {"bar_plate_construct_building.png", 12, 0, 1, 0, false, 50, kNoOrder, 0},
      {"bar_plate_house_towns_for_sale.png", 13, 1, 0, kPlotForSale, false, 28, kNoOrder, 0},
      {"bar_plate_house_damaged.png", 13, 1, 1, 1, false, 28, kNoOrder, 0},
      {"bar_plate_house_players.png", 13, 1, 1, 0, false, 28, kNoOrder, 0},
      {"bar_plate_house_rundown.png", 13, 1, 1, 18, true, 28, kNoOrder, 0},
      {"bar_plate_building.png", 15, kModelWorkshop, 1, 0, false, 28, kNoOrder, 0},
      {"bar_plate_buy_house.png", 17, 1, 0, kPlotForSale, false, 28, kNoOrder, 0},
      {"bar_plate_offer.png", 18, 1, 1, kPlotOfferToBuy, false, 28, kNoOrder, 0},
      {"bar_plate_paint.png", 20, 1, 1, 0, false, 28, kNoOrder, 0},
      {"bar_plate_construct_park.png", 21, 0, 1, 0, false, 50, kNoOrder, 0},
      {"bar_plate_construct_shop.png", 22, 0, 1, 0, false, 50, kNoOrder, 0},
      {"bar_plate_park_dirty.png", 26, 33, 1, 14, false, 28, kNoOrder, 0},
      {"bar_plate_shop.png", 27, 46, 1, 0, false, 28, kNoOrder, 0},
      {"bar_plate_service.png", 28, 10, 1, 0, false, 28, kNoOrder, 0},
      {"bar_plate_respond_fire.png", 29, 1, 1, 20, false, 28, kNoOrder, 0},
      {"bar_plate_construct_service.png", 31, 0, 1, 0, false, 50, kNoOrder, 0},
      // A plain lot: the hydro turbine is refused for want of a prime lot.
      {"bar_plate_construct_power_hydro.png", 32, 0, 1, 0, false, 50, kNoOrder, 4203},
      {"bar_plate_power_broken.png", 35, kModelWind, 1, 27, false, 28, kNoOrder, 0},
  };
  // Five goals: two met, one hidden, one whose label is far too long for its line.
  std::string longLabel;
  while (longLabel.size() < 200) longLabel += "Build a house on the hill ";
  const std::string labels[] = {"Collect rent", "Buy a lot", "Secret", longLabel, "Earn money"};
  const bool met[] = {true, false, false, true, false};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    g_GoalMgr.Term();
    if (c.menu == 1) {
      for (int i = 0; i < 5; ++i) ASSERT_TRUE(g_GoalMgr.AddGoal(new FixedGoal(labels[i], met[i], i == 2)));
    }
    g_LevelMgr.SetLevel(c.level, 0, 2);
    g_nLevel = c.level;
    g_Player.Init();
    g_Player.AddMoney(5000000, false);
    g_Player.AddWorkers(60);
    g_Player.AddTechs(60);
    g_Player.AddMaterials(500000);
    g_MapMgr.InitPlotHouse(0, c.model, c.owner, c.rundown, false);
    g_MapMgr.GetSelectedPlot()->SetStateSpecial(c.state);
    if (c.state == 1) g_MapMgr.GetSelectedPlot()->SetHouseDamage(1, 1);
    if (c.menu == 18) g_MapMgr.GetSelectedPlot()->GetHouse()->SetOfferInfo(150000, 0);
    if (c.menu == 20) g_MapMgr.GetSelectedPlot()->GetHouse()->SetPaintColor(4);  // its own colour refused
    if (c.order == kRent) {
      ASSERT_TRUE(g_Player.StartGetMoney());
    } else if (c.order == kWorkers) {
      ASSERT_TRUE(g_Player.StartGetWorkers(0));
    } else if (c.order == kMaterials) {
      ASSERT_TRUE(g_Player.StartGetMaterials(0));
    } else if (c.order == kTechs) {
      ASSERT_TRUE(g_Player.StartGetTechs(0));
    }
    const ImageRgba plate = ComposeScreenPlate(c.menu, c.hover);
    EXPECT_EQ(g_Bar.GetCurMenuType(), c.menu);
    CompareWithGolden(plate, c.golden);
  }
}

}  // namespace
