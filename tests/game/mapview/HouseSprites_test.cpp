// A plot's overlay set: 21 sprites made once per plot, each with its plot, remade on load, gone
// on Term; the registry of behaviour names; and the blackout picture that darkens buildings one
// after another.
#include "game/mapview/HouseSprites.h"
#include "game/mapview/HouseMeterLogics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "base/fen/FenInfo.h"
#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "game/mapview/HousePictureLogics.h"
#include "game/screenkit/Logics.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/MapGlobals.h"
#include "game/talk/TipMgr.h"
#include "MapViewFixture.h"
#include "../sound/SoundLog.h"
#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/LogicMgr.h"
#include "vex/Sprite.h"
#include "game/talk/MailMgr.h"

namespace {

int Idle(CDynamic*) { return 1; }

class HouseSprites : public MapViewFixture {
 protected:
  void SetUp() override {
    MapViewFixture::SetUp();
    g_MailMgr.Term();
    g_MapPostedCommands.clear();
    AddLogics(&g_Vex);
    // Every overlay behaviour not built yet stands still, so the set can be made whole.
    for (int row = 0; row < CHouseSprites::kNumRows; ++row)
      if (!g_Vex.GetLogicMgr()->GetLogic(CHouseSprites::RowInfo(row).logic))
        g_Vex.GetLogicMgr()->AddLogic(Idle, CHouseSprites::RowInfo(row).logic, 0);
    std::string text = "[Plots]\nNumPlots=3\n";
    for (int i = 0; i < 3; ++i)
      text += "[Plot " + std::to_string(i + 1) + "]\nxMap=" + std::to_string(200 + 300 * i) + "\nyMap=400\n";
    CFenInfo info;
    ASSERT_TRUE(info.LoadFromBuf(text.data(), int32_t(text.size())));
    g_MapMgr.Term();
    ASSERT_TRUE(g_MapMgr.InitPlotsFromInfo(info));
  }
  void TearDown() override {
    g_MapMgr.Term();
    MapViewFixture::TearDown();
  }
  // One engine update that sees ms of engine time pass.
  static void Tick(DWORD ms) {
    CVexObj::s_timeDelta = ms;
    g_Vex.UpdateObjects(0);
  }
  static constexpr DWORD kPrimeMark = 5511;
  static int Count(DWORD id) { return Utils_GetNumSpritesWithID(id); }
  // Sprites of the overlay ids not marked for removal (the job meters' fill bars, which the
  // meters make themselves, and the prime marks, which leave a plot that is not prime at their
  // first call, aside).
  static int Live() {
    int n = 0;
    CDynamicMgr* dynamics = g_Vex.GetDynamicMgr();
    for (CDynamic* d = dynamics->GetFirstSprite(); d; d = dynamics->GetNextSprite())
      if (d->GetID() >= 5501 && d->GetID() <= 5525 && !d->IsFlagSet(OBJF_REMOVE) &&
          d->GetLogic()->GetFunction() != HouseJobBarLogic && d->GetID() != kPrimeMark)
        ++n;
    return n;
  }
};

TEST_F(HouseSprites, EachPlotMakesItsTwentyOneOverlaysOnce) {
  // Setting up the map made every plot's set.
  EXPECT_EQ(Live(), 3 * 20);
  CMapPlot* plot = g_MapMgr.GetPlotAtIndex(1);
  CHouseSprites* set = plot->GetSprites();
  for (int row = 0; row < CHouseSprites::kNumRows; ++row) {
    const DWORD brand = set->GetBrand(row);
    if (row == CHouseSprites::kPermit) {
      EXPECT_EQ(brand, 0u);
      continue;
    }
    CDynamic* sprite = g_Vex.GetDynamicMgr()->GetDynamicFromBrand(brand);
    ASSERT_NE(sprite, nullptr) << row;
    EXPECT_EQ(sprite->GetID(), CHouseSprites::RowInfo(row).id) << row;
    EXPECT_EQ(sprite->GetZ(), CHouseSprites::RowInfo(row).z) << row;
    EXPECT_EQ(static_cast<CSprite*>(sprite)->GetX(), 500) << row;
    EXPECT_EQ(sprite->GetLogic()->m_pData1, plot) << row;
  }
  EXPECT_EQ(Count(5513), 0);  // the permit badge is never made

  // Init again: still exactly one sprite per row once the engine has removed the old ones.
  ASSERT_TRUE(set->Init(1));
  g_Vex.UpdateObjects(0);
  EXPECT_EQ(Live(), 3 * 20);
  EXPECT_EQ(Count(5524), 3);

  EXPECT_FALSE(set->Init(-1));
  set->Term();
  EXPECT_EQ(Live(), 2 * 20);
  EXPECT_EQ(set->GetPlotIndex(), -1);
}

TEST_F(HouseSprites, LoadRemakesTheSetAndAnIndexOffTheMapMakesNothing) {
  CHouseSprites* set = g_MapMgr.GetPlotAtIndex(2)->GetSprites();
  BYTE record[8];
  BYTE* end = set->Save(record, record + sizeof record);
  ASSERT_EQ(end - record, 4);
  EXPECT_EQ(set->Load(record, end), end);
  EXPECT_EQ(Live(), 3 * 20);
  EXPECT_EQ(set->Load(nullptr, end), nullptr);

  CHouseSprites far;
  EXPECT_TRUE(far.Init(7));  // no seventh plot on this map
  for (int row = 0; row < CHouseSprites::kNumRows; ++row) EXPECT_EQ(far.GetBrand(row), 0u);
  const BYTE bad[4] = {24, 0, 0, 0};
  EXPECT_EQ(far.Load(bad, bad + 4), nullptr);
}

TEST_F(HouseSprites, ASetWhoseSpritesWereClearedForgetsItsBrands) {
  CHouseSprites* set = g_MapMgr.GetPlotAtIndex(0)->GetSprites();
  g_Vex.GetDynamicMgr()->FreeAll();
  set->RemoveSprites();
  for (int row = 0; row < CHouseSprites::kNumRows; ++row) EXPECT_EQ(set->GetBrand(row), 0u);
}

TEST_F(HouseSprites, TheRegistryKeepsItsOrderAndRegistersWhatIsBuilt) {
  const SLogicEntry* table = Logics_GetTable();
  std::set<std::string> names;
  for (int i = 0; i < kNumLogics; ++i) names.insert(table[i].name);
  EXPECT_EQ(names.size(), size_t(kNumLogics));
  EXPECT_STREQ(table[0].name, "AniCycle");
  EXPECT_STREQ(table[72].name, "HouseBlackoutLogic");
  EXPECT_STREQ(table[121].name, "GoalMiniLogic");
  EXPECT_STREQ(table[122].name, "GoalMiniBarLogic");
  EXPECT_STREQ(table[145].name, "AwardGiveDialogLogic");
  EXPECT_STREQ(table[146].name, "AwardGiveTrophyLogic");
  EXPECT_STREQ(table[152].name, "AwardViewDialogLogic");
  // Every row has its function (the logo screen's three rows come with that screen), and each
  // is registered under its name with that very function.
  CLogicMgr* registry = g_Vex.GetLogicMgr();
  for (int i = 0; i < kNumLogics; ++i) {
    const std::string name = table[i].name;
    if (!table[i].function) {
      EXPECT_EQ(name.rfind("Logo", 0), 0u) << name << " has no function";
      EXPECT_EQ(registry->GetLogic(name.c_str()), nullptr) << name;
      continue;
    }
    const CLogic* logic = registry->GetLogic(name.c_str());
    ASSERT_NE(logic, nullptr) << name;
    EXPECT_EQ(logic->GetFunction(), table[i].function) << name;
  }
  // Each overlay row names a behaviour of the registry.
  for (int row = 0; row < CHouseSprites::kNumRows; ++row)
    EXPECT_TRUE(names.count(CHouseSprites::RowInfo(row).logic)) << row;
  AddLogics(nullptr);  // nothing, and no failure
}

// The blackout: buildings go dark one after another about 250 ms apart, lots and power plants
// after about a second without a sound; all light up again when it ends.
TEST_F(HouseSprites, BlackoutDarkensBuildingsOneAfterAnother) {
  SoundLog sounds;
  Fen_Randomize(3);
  AddHouse(2);
  AddHouse(37);
  g_MapMgr.InitPlotHouse(0, 2, 1, false, false);
  g_MapMgr.InitPlotHouse(1, 2, 0, false, false);
  g_MapMgr.InitPlotHouse(2, 37, 1, false, false);  // a power plant
  ASSERT_TRUE(g_MapMgr.GetMapDisplay()->Init("BACKGROUND01", "NORMAL"));
  Tick(0);  // every blackout picture prepares itself
  g_MapMgr.StartBlackout();
  ASSERT_TRUE(g_MapMgr.IsBlackout());
  DWORD darkAt[3] = {0, 0, 0};
  for (DWORD t = 0; t <= 3000; t += 10) {
    Tick(10);
    for (int i = 0; i < 3; ++i)
      if (!darkAt[i] && g_MapMgr.GetPlotAtIndex(i)->IsInDarkness()) darkAt[i] = t + 10;
  }
  for (int i = 0; i < 3; ++i) ASSERT_NE(darkAt[i], 0u) << i;
  // The plant: 1050 +- 75 ms. The two houses: 1050 and 1300 in some order, +- 75 each.
  EXPECT_NEAR(double(darkAt[2]), 1050, 90);
  const DWORD first = std::min(darkAt[0], darkAt[1]), second = std::max(darkAt[0], darkAt[1]);
  EXPECT_NEAR(double(first), 1050, 90);
  EXPECT_NEAR(double(second), 1300, 90);
  EXPECT_EQ(sounds.Count("GAME_HOUSE_BLACKOUTSTART"), 2);
  CSprite* dark = static_cast<CSprite*>(
      g_Vex.GetDynamicMgr()->GetDynamicFromBrand(g_MapMgr.GetPlotAtIndex(0)->GetSprites()->GetBlackoutSpriteBrand()));
  EXPECT_FALSE(dark->IsDrawFlagSet(DRAWF_HIDDEN));
  EXPECT_EQ(dark->GetImage(), g_Vex.GetImageMgr()->GetImage("MAPS_HOUSES_NORMAL_HOUSE2", 4));

  g_MapMgr.EndBlackout();
  for (DWORD t = 0; t <= 3000; t += 10) Tick(10);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(g_MapMgr.GetPlotAtIndex(i)->IsInDarkness()) << i;
  EXPECT_EQ(sounds.Count("GAME_HOUSE_BLACKOUTEND"), 2);
  EXPECT_TRUE(dark->IsDrawFlagSet(DRAWF_HIDDEN));
}

}  // namespace
