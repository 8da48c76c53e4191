// The state icon and the price tag on the memory display device with the game clock stepped by
// hand: the icon's pop-in and settling frame, its fade between two states, the tag's digit set and
// value by sale, its fades, its removal with its owner, and a missing digit set retried.
#include "game/mapview/HouseIconLogics.h"

#include <gtest/gtest.h>

#include "PlotOverlayFixture.h"
#include "game/screenkit/SpriteNum.h"
#include "game/town/House.h"

namespace {

class HouseIcon : public PlotOverlayFixture {
 protected:
  void SetUp() override {
    PlotOverlayFixture::SetUp();
    for (const char* set : {"GAME_HOUSES_ICONS_DAMAGED", "GAME_HOUSES_ICONS_BUYOFFER", "GAME_HOUSES_ICONS_FORSALE_RED",
                            "GAME_HOUSES_ICONS_FORSALE_BLUE", "GAME_HOUSES_ICONS_FORSALE_GOLD"})
      AddSet(set, 20);
    g_dwLevelTime = 5000;
  }
  void TearDown() override {
    g_dwLevelTime = 0;
    PlotOverlayFixture::TearDown();
  }
  static void AddDigits() {
    for (const char* set : {"GAME_NUMBERS_GOLD", "GAME_NUMBERS_RED", "GAME_NUMBERS_BLUE"}) AddSet(set, 15);
  }
  static CSpriteNum* TagOf(CSprite* price) { return static_cast<CSpriteNum*>(price->GetLogic()->m_pData2); }
};

TEST_F(HouseIcon, PopsInSettlesOnFrameTwelveAndPopsAgainForTheNextState) {
  Plot(0)->SetStateSpecial(kPlotDamaged);
  CSprite* icon = AddOverlay(5503, 110, "HouseStateLogic", 0);
  Run(50);
  EXPECT_TRUE(Shown(icon));
  EXPECT_STREQ(SetName(icon), "GAME_HOUSES_ICONS_DAMAGED");
  Run(100);  // 150 ms into 300: half way from frame 1 to 20
  EXPECT_GT(icon->GetImageIndex(), 5);
  EXPECT_LT(icon->GetImageIndex(), 15);
  Run(200);  // up at 20, then 19 down towards 12
  EXPECT_GE(icon->GetImageIndex(), 12);
  EXPECT_LE(icon->GetImageIndex(), 19);
  Run(150);
  EXPECT_EQ(icon->GetImageIndex(), 12);
  Run(500);
  EXPECT_EQ(icon->GetImageIndex(), 12) << "settled: only the reminder moves it";

  // For sale on the game's lot: the icon fades out over 250 ms, then the sale's icon pops in.
  Plot(0)->SetStateSpecial(kPlotForSale);
  Run(100);
  EXPECT_TRUE(Shown(icon));
  EXPECT_TRUE(icon->IsDrawFlagSet(DRAWF_ALPHA));
  Run(250);  // hidden for one call between the two
  EXPECT_STREQ(SetName(icon), "GAME_HOUSES_ICONS_FORSALE_RED");
  Run(500);
  EXPECT_EQ(icon->GetImageIndex(), 12);
  EXPECT_TRUE(Shown(icon));

  // A state without an icon hides it after the fade out.
  Plot(0)->SetStateSpecial(0);
  Run(350);
  EXPECT_FALSE(Shown(icon));
}

TEST_F(HouseIcon, StateTablesAndTheSaleColours) {
  for (int state = 0; state <= 30; ++state) {
    const bool icon = state == 1 || state == 3 || state == 7 || state == 8 || state == 9 || state == 13 ||
                      state == 14 || state == 17 || state == 20 || state == 22 || state == 24 || state == 27;
    EXPECT_EQ(IsIconState(state), icon) << state;
  }
  g_dwLevelTime = 999;
  EXPECT_EQ(PlayStateSound(1), 0) << "silent in the level's first second";
  g_dwLevelTime = 5000;
  EXPECT_EQ(PlayStateSound(2), 0) << "no cue";

  struct Case {
    int state, owner, prime;
    const char* icon;
    const char* digits;
  } cases[] = {{kPlotForSale, 0, 1, "GAME_HOUSES_ICONS_FORSALE_GOLD", "GAME_NUMBERS_GOLD"},
               {kPlotForSale, 1, 0, "GAME_HOUSES_ICONS_FORSALE_BLUE", "GAME_NUMBERS_BLUE"},
               {kPlotForSale, 0, 0, "GAME_HOUSES_ICONS_FORSALE_RED", "GAME_NUMBERS_RED"},
               {kPlotOfferToBuy, 1, 1, "GAME_HOUSES_ICONS_BUYOFFER", "GAME_NUMBERS_RED"},
               {kPlotDamaged, 1, 0, "GAME_HOUSES_ICONS_DAMAGED", "GAME_NUMBERS_RED"}};
  CSprite* sprite = AddOverlay(5503, 110, "DoNothing", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, 1, c.owner));
    Plot(0)->SetPrime(c.prime);
    Plot(0)->SetStateSpecial(c.state);
    ASSERT_TRUE(SetImageSetForPlotState(sprite, Plot(0)));
    EXPECT_STREQ(SetName(sprite), c.icon);
    EXPECT_STREQ(PriceDigitSet(Plot(0)), c.digits);
  }
  EXPECT_FALSE(SetImageSetForPlotState(nullptr, Plot(0)));
  EXPECT_FALSE(SetImageSetForPlotState(sprite, nullptr));
}

TEST_F(HouseIcon, PriceTagFollowsTheSaleAndGoesWithItsOwner) {
  AddDigits();
  ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, 1, 1));
  Plot(0)->SetStateSpecial(kPlotForSale);
  CSprite* price = AddOverlay(5510, 112, "HousePriceLogic", 0);
  Run(50);
  CSpriteNum* tag = TagOf(price);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->GetNumber(), Plot(0)->GetValue());
  EXPECT_STREQ(tag->GetGlyphSet()->GetName(), "GAME_NUMBERS_BLUE");
  EXPECT_EQ(tag->GetX(), 300);
  EXPECT_EQ(tag->GetY(), 400 + 40);
  EXPECT_TRUE(tag->IsFlagSet(kSpriteNumCurrency | kSpriteNumCommas | kSpriteNumCentred));
  EXPECT_EQ(price->GetLogic()->GetState(), 12041u) << "waiting 350 ms, invisible";
  Run(700);
  EXPECT_EQ(price->GetLogic()->GetState(), 15u) << "faded in";

  // An offer: the offer price in red.
  Plot(0)->GetHouse()->SetOfferInfo(123000, 0);
  Plot(0)->SetStateSpecial(kPlotOfferToBuy);
  Run(50);
  EXPECT_EQ(TagOf(price), tag);
  EXPECT_EQ(tag->GetNumber(), 123000);
  EXPECT_STREQ(tag->GetGlyphSet()->GetName(), "GAME_NUMBERS_RED");

  // The sale ends: the tag fades out over 250 ms and goes.
  Plot(0)->SetStateSpecial(0);
  Run(150);
  EXPECT_EQ(TagOf(price), tag);
  Run(150);
  EXPECT_EQ(TagOf(price), nullptr);
  EXPECT_EQ(price->GetLogic()->GetState(), 5u);

  // On sale again, then the owner goes: no display is left behind.
  Plot(0)->SetStateSpecial(kPlotForSale);
  Run(50);
  ASSERT_NE(TagOf(price), nullptr);
  g_Vex.GetDynamicMgr()->Remove(price);
  Run(50);
  int displays = 0;
  for (CDynamic* d = g_Vex.GetDynamicMgr()->GetFirstSprite(); d; d = g_Vex.GetDynamicMgr()->GetNextSprite())
    displays += d->GetID() == 5510;
  EXPECT_EQ(displays, 0);
}

TEST_F(HouseIcon, AMissingDigitSetIsRetriedAtEveryCall) {
  Plot(0)->SetStateSpecial(kPlotForSale);
  CSprite* price = AddOverlay(5510, 112, "HousePriceLogic", 0);
  Run(200);
  EXPECT_EQ(TagOf(price), nullptr);
  AddDigits();
  Run(50);
  EXPECT_NE(TagOf(price), nullptr);
}

}  // namespace
