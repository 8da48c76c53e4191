// A scripted headless run of the purchase road on a recording sound device with the game clock
// stepped: buying a package, the purchase menu with its loop and meter, leaving mid-order and
// coming back, and the order's end handing back the resource menu, for all three resources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../sound/SoundsFixture.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "framework/FenGuiMgr.h"
#include "game/bar/Bar.h"
#include "game/bar/BarLogics.h"
#include "game/bar/BarMenuBase.h"
#include "game/bar/BarSounds.h"
#include "game/bar/BarReach.h"
#include "game/play/PlayState.h"
#include "game/app/GameMgr.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapGlobals.h"
#include "game/town/Player.h"
#include "game/talk/TipMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

bool NoPointer(int& x, int& y) {
  x = y = -100;
  return true;
}

class BarPurchaseRunTest : public SoundsTest {
 protected:
  void SetUp() override {
    SoundsTest::SetUp();
    ASSERT_TRUE(BarLogics_Register(g_Vex.GetLogicMgr()));
    g_pTownEngine = &g_Vex;
    ASSERT_TRUE(gui.Init(nullptr, nullptr));
    g_pPlayGui = &gui;
    CBarMenuBase::SetPointerQuery(NoPointer);
    g_xCursor = g_yCursor = -100;
    g_nPlaySubState = 2;
    g_nTrack = 2;
    g_LevelMgr.SetLevel(5, 0, 2);
    g_TipMgr.SetTutorialActive(false);
    Add("GAME_BAR_MENUS_PLATES", 1, 1, 1002, 120);
    for (const char* tab : {"MONEY", "WORKERS", "MATERIALS", "TECHS", "PLOT"}) {
      Add((std::string("GAME_BAR_TABS_") + tab).c_str(), 1, 1, 1024, 134);
      Add((std::string("GAME_BAR_TABS_") + tab).c_str(), 2, 4, 172, 48);
    }
    for (const char* meter : {"MONEY", "WORKERS", "MATERIALS", "TECHS"})
      Add((std::string("GAME_BAR_METERS_") + meter).c_str(), 1, 2, 200, 16);
    for (const char* kind : {"WORKERS_WORK", "TECHS_TECH", "MATERIALS_MAT"})
      for (int i = 1; i <= 6; ++i) Add((std::string("GAME_BAR_RES_BUTTONS_") + kind + std::to_string(i)).c_str(), 1, 4, 80, 48);
    Register(kBarSoundTrainingWorkers, 22050);
    Register(kBarSoundDeliveringMaterials, 22050);
    g_Player.Init();
    g_Player.AddMoney(1000000, false);
    ASSERT_TRUE(g_Bar.Init(1, 1));
    ASSERT_TRUE(WinMessage_Init());
    WinMessage_SetApplicationHandler([this](const WinEvent& e) {
      if (e.message == WM_COMMAND && (e.wParam & 0xFFFF) == 45223) {
        posted.push_back(int(e.lParam));
        g_Bar.SetMenu(int(e.lParam), false);
      }
      return true;
    });
  }
  void TearDown() override {
    WinMessage_SetApplicationHandler({});
    WinMessage_Term();
    g_Bar.Term();
    g_Player.Term();
    CBarMenuBase::SetPointerQuery(nullptr);
    g_pPlayGui = nullptr;
    gui.Term();
    g_pTownEngine = nullptr;
    g_LevelMgr.Clear();
    g_nTrack = 2;
    g_TipMgr.SetTutorialActive(false);
    g_dwDeltaTime = 0;
    SoundsTest::TearDown();
  }

  void Add(const char* set, int first, int last, int w, int h) {
    for (int frame = first; frame <= last; ++frame)
      ASSERT_NE(g_Vex.GetImageMgr()->AddImage(w, h, set, frame, 0), nullptr) << set;
  }
  // One frame of play of ms: the orders, the bar, the window queue, the sprites and the sound.
  void Frame(DWORD ms) {
    g_dwDeltaTime = ms;
    g_Player.Update();
    g_Bar.Update();
    WinMessage_PumpPosted();
    g_Vex.UpdateObjects(ms);
    Advance(ms);
  }
  void Click(int id) {
    g_Bar.OnCommand(id);
    WinMessage_PumpPosted();
  }
  // The time of the last fade asked of the sound's own buffer; 0 for none.
  DWORD LastFadeMs(const char* name) const {
    const std::vector<SSoundsEvent> fades = Events(SSoundsEvent::kFade, name);
    return fades.empty() ? 0 : fades.back().ms;
  }
  int MeterRight(DWORD id) {
    auto* meter = static_cast<CSprite*>(g_Vex.GetDynamicMgr()->GetDynamicFromID(id));
    return meter ? meter->GetClipRect().right : -1;
  }

  CFenGuiMgr gui;
  std::vector<int> posted;
};

TEST_F(BarPurchaseRunTest, BuyLeaveComeBackAndReceiveForEveryResource) {
  struct {
    const char* name;
    bool tutorial;
    int tab, package, menu, purchase;
    DWORD meter, seconds;
    const char* loop;
    bool (*running)();
  } const cases[] = {
      {"workers", false, 3001, 3004, 2, 6, 40002, 5, kBarSoundTrainingWorkers,
       [] { return g_Player.IsGettingWorkers(); }},
      {"materials", false, 3002, 3008, 3, 7, 40003, 4, kBarSoundDeliveringMaterials,
       [] { return g_Player.IsGettingMaterials(); }},
      {"materials in the running tutorial", true, 3002, 3008, 3, 7, 40003, 7, kBarSoundDeliveringMaterials,
       [] { return g_Player.IsGettingMaterials(); }},
      {"technicians", false, 3003, 4301, 33, 34, 40005, 5, kBarSoundTrainingWorkers,
       [] { return g_Player.IsGettingTechs(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_nTrack = c.tutorial ? 1 : 2;
    g_LevelMgr.SetLevel(c.tutorial ? 1 : 5, 0, g_nTrack);
    g_TipMgr.SetTutorialActive(c.tutorial);
    posted.clear();
    Click(c.tab);
    ASSERT_EQ(g_Bar.GetCurMenuType(), c.menu);

    // 1. The package is bought: the money goes, one deferred change brings the purchase menu and
    // the loop swells in over half a second.
    const int money = g_Player.GetMoney();
    Click(c.package);
    EXPECT_LT(g_Player.GetMoney(), money);
    EXPECT_EQ(posted, std::vector<int>{c.purchase});
    ASSERT_EQ(g_Bar.GetCurMenuType(), c.purchase);
    EXPECT_TRUE(IsPlaying(c.loop));
    Frame(250);
    EXPECT_NEAR(VolumeOf(c.loop), 50, 2);
    Frame(250);
    EXPECT_NEAR(VolumeOf(c.loop), 100, 1);
    // The meter follows the order: 0.5 s of it gone, from the meter's left edge at 535.
    EXPECT_NEAR(MeterRight(c.meter), 535 + int(200 * 500 / (c.seconds * 1000)), 1);

    // 3. Left for another tab mid-order: the slow fade, the order runs on, the tab brings the
    // purchase menu back with the meter where the order is.
    Click(3000);
    ASSERT_EQ(g_Bar.GetCurMenuType(), 1);
    EXPECT_EQ(LastFadeMs(c.loop), 1500u);
    Frame(750);
    EXPECT_NEAR(VolumeOf(c.loop), 50, 2);
    EXPECT_TRUE(c.running());
    Frame(750);
    EXPECT_FALSE(IsPlaying(c.loop));
    Click(c.tab);
    ASSERT_EQ(g_Bar.GetCurMenuType(), c.purchase);
    EXPECT_TRUE(IsPlaying(c.loop));
    Frame(0);
    EXPECT_NEAR(MeterRight(c.meter), 535 + int(200 * 2000 / (c.seconds * 1000)), 1);

    // 2. The order completes: one deferred change hands back the resource menu and the loop
    // fades out over 350 ms.
    posted.clear();
    for (int frame = 0; frame < 100 && c.running(); ++frame) Frame(100);
    EXPECT_FALSE(c.running());
    for (int frame = 0; frame < 3; ++frame) Frame(0);
    EXPECT_EQ(posted, std::vector<int>{c.menu});
    EXPECT_EQ(g_Bar.GetCurMenuType(), c.menu);
    EXPECT_EQ(LastFadeMs(c.loop), 350u);
    Frame(350);
    EXPECT_FALSE(IsPlaying(c.loop));
    g_Bar.SetMenu(0, false);
  }
}

}  // namespace
