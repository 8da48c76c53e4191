// Tests of the bar's behaviours and of its faults on a headless engine: the meter fill and its
// subjects, the tab flash, and a bar whose behaviours, image sets or frames are missing.
#include <gtest/gtest.h>

#include "BarFixture.h"
#include "base/fen/GameGlobals.h"
#include "game/bar/BarReach.h"
#include "game/play/PlayState.h"
#include "game/town/MapMgr.h"
#include "game/town/Player.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"

namespace {

class BarLogicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.Ok());
    g_nPlaySubState = 2;
    g_dwDeltaTime = 0;
    g_Player.Init();
    g_MapMgr.Term();
  }
  void TearDown() override {
    g_Bar.Term();
    g_Player.Term();
    g_dwDeltaTime = 0;
  }
  CSprite* AddMeter(const char* logic, void* subject, const char* set) {
    if (set) engine.vex.GetImageMgr()->AddImage(200, 16, set, 1, 0);
    CSprite* meter = engine.vex.GetDynamicMgr()->AddSprite(40001, 300, 700, 1000, logic, 0);
    if (meter && set) meter->SetImage(set, 1);
    if (meter) meter->GetLogic()->m_pData1 = subject;
    return meter;
  }

  BarEngineScope engine;
};

TEST_F(BarLogicsTest, TheFillCutsTheFrameAtTheProgress) {
  CSprite* meter = AddMeter("BarMenuResGetMeterLogic", nullptr, "GAME_BAR_METERS_WORKERS");
  ASSERT_NE(meter, nullptr);
  struct {
    float percent;
    int right;
  } const cases[] = {{0, 200}, {50, 300}, {99.9f, 400}, {100, 400}, {12.5f, 225}};
  for (const auto& c : cases) {
    BarMeter_ApplyFill(meter, c.percent);
    EXPECT_EQ(meter->GetClipRect().right, c.right) << c.percent;
    EXPECT_EQ(meter->GetClipRect().bottom, 768);
  }
}

TEST_F(BarLogicsTest, AResourceMeterFollowsItsOrderAndKeepsItsLastLook) {
  // Without a subject the behaviour cannot work.
  CSprite* lost = AddMeter("BarMenuResGetMeterLogic", nullptr, nullptr);
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(BarMenuResGetMeterLogic(lost), 0);

  g_Player.AddMoney(1000000, false);
  ASSERT_TRUE(g_Player.StartGetWorkers(0));  // 5 s
  CSprite* meter = AddMeter("BarMenuResGetMeterLogic", g_Player.GetWorkersResGet(), "GAME_BAR_METERS_WORKERS");
  g_dwDeltaTime = 100;
  for (int i = 0; i < 25; ++i) g_Player.Update();
  EXPECT_EQ(BarMenuResGetMeterLogic(meter), 1);
  EXPECT_EQ(meter->GetClipRect().right, 300);
  for (int i = 0; i < 30; ++i) g_Player.Update();
  EXPECT_FALSE(g_Player.IsGettingWorkers());
  EXPECT_EQ(BarMenuResGetMeterLogic(meter), 1);
  EXPECT_EQ(meter->GetClipRect().right, 300);  // unchanged after the order ended

  // The rent cycle's meter hides while the player owns no house.
  if (!g_Player.GetMoneyResGet()->IsValid()) {
    ASSERT_TRUE(g_Player.StartGetMoney());
  }
  CSprite* rent = AddMeter("BarMenuResGetMeterLogic", g_Player.GetMoneyResGet(), "GAME_BAR_METERS_MONEY");
  EXPECT_EQ(BarMenuResGetMeterLogic(rent), 1);
  EXPECT_TRUE(rent->IsDrawFlagSet(1));
}

TEST_F(BarLogicsTest, ATabFlashLastsFiftyMillisecondsAndVanishesOnItsOwnTab) {
  engine.vex.GetImageMgr()->AddImage(172, 48, "GAME_BAR_TABS_FLASH", 1, 0);
  ASSERT_TRUE(g_Bar.Init(1, 1));
  ASSERT_TRUE(g_Bar.SetMenu(1, false));
  EXPECT_FALSE(g_Bar.DoTabFlash(nullptr));
  // Over the current tab: gone at its first call.
  ASSERT_TRUE(g_Bar.DoTabFlash(g_Bar.GetTab(kBarTabMoney)));
  engine.vex.UpdateObjects(0);
  engine.vex.UpdateObjects(0);
  EXPECT_EQ(engine.Count(kBarEffectSpriteId), 0);

  ASSERT_TRUE(g_Bar.DoTabFlash(g_Bar.GetTab(kBarTabMaterials)));
  CSprite* flash = engine.vex.GetDynamicMgr()->GetSpriteFromID(kBarEffectSpriteId);
  ASSERT_NE(flash, nullptr);
  g_dwDeltaTime = 25;
  engine.vex.UpdateObjects(0);
  EXPECT_EQ(flash->GetX(), 417);
  EXPECT_EQ(flash->GetY(), 613);
  EXPECT_EQ(flash->GetAlphaValue(), 128);
  engine.vex.UpdateObjects(0);  // 25 ms
  EXPECT_EQ(engine.Count(kBarEffectSpriteId), 1);
  engine.vex.UpdateObjects(0);  // 50 ms: removed
  engine.vex.UpdateObjects(0);
  EXPECT_EQ(engine.Count(kBarEffectSpriteId), 0);
}

TEST_F(BarLogicsTest, MissingBehavioursSetsAndFramesLeaveAQuietBar) {
  // No image sets at all: the headers show nothing and the text drawing skips every frame.
  ASSERT_TRUE(g_Bar.Init(1, 1));
  EXPECT_EQ(engine.Count(kBarTabHeaderSpriteId), 5);
  EXPECT_EQ(g_Bar.GetTab(kBarTabMoney)->GetImage(2), nullptr);
  EXPECT_FALSE(g_Bar.GetTab(kBarTabMoney)->CleanHeaderImages());
  EXPECT_TRUE(g_Bar.DrawTextOnTabHeaderImages(kBarTabWorkers));
  EXPECT_FALSE(g_Bar.GetTab(kBarTabWorkers)->DrawTextOnHeaderImages(nullptr, "1"));
  EXPECT_TRUE(g_Bar.Update());
  engine.vex.UpdateObjects(0);
  g_Bar.Draw();
  // A set with a missing frame: the others still take their texts.
  engine.vex.GetImageMgr()->AddImage(172, 48, "GAME_BAR_TABS_TECHS", 2, 0);
  engine.vex.GetImageMgr()->AddImage(172, 48, "GAME_BAR_TABS_TECHS_CLEAN", 2, 0);
  EXPECT_TRUE(g_Bar.GetTab(kBarTabTechs)->CleanHeaderImages());
  EXPECT_EQ(g_Bar.GetTab(kBarTabTechs)->GetImage(3), nullptr);
  EXPECT_TRUE(g_Bar.DrawTextOnTabHeaderImages(kBarTabTechs));
  // Without a running engine no sprite can be made: the tabs stand without their headers.
  g_Bar.Term();
  CVex bare;
  g_pTownEngine = &bare;
  EXPECT_TRUE(g_Bar.Init(1, 1));
  EXPECT_EQ(g_Bar.GetTab(kBarTabMoney)->GetHeaderBrand(), 0u);
  EXPECT_EQ(g_Bar.GetTab(kBarTabMoney)->GetType(), kBarTabMoney);
  EXPECT_FALSE(g_Bar.DoSplashAni(100, 100, "_WHITE"));
  EXPECT_FALSE(g_Bar.DoTabFlash(g_Bar.GetTab(1)));
  g_Bar.Term();
  g_pTownEngine = &engine.vex;
}

TEST_F(BarLogicsTest, AnUnregisteredHeaderBehaviourDropsTheHeadersButNotTheBar) {
  // The engine's registry emptied: AddSprite finds no behaviour of that name and answers null.
  engine.vex.GetLogicMgr()->Term();
  ASSERT_TRUE(engine.vex.GetLogicMgr()->Init());
  EXPECT_TRUE(g_Bar.Init(2, 2));
  for (int type = 1; type <= 5; ++type) EXPECT_EQ(g_Bar.GetTab(type)->GetHeaderBrand(), 0u) << type;
  EXPECT_EQ(engine.Count(kBarTabHeaderSpriteId), 0);
  EXPECT_FALSE(g_Bar.DoTabFlash(g_Bar.GetTab(2)));
  // The money menu cannot make its meter without the behaviour and is not opened; the bar goes on.
  EXPECT_FALSE(g_Bar.SetMenu(1, false));
  EXPECT_EQ(g_Bar.GetCurMenuType(), 0);
  EXPECT_TRUE(g_Bar.Update());
}

}  // namespace
