// The top bar's behaviours on stepped game time: the deadline fill and its notch, the power fills'
// glide and moving flags, the faces, the check boxes and the awards button.
#include <gtest/gtest.h>

#include "TopBarFixture.h"
#include "game/app/DevMode.h"
#include "game/town/GameStats.h"

#include <SDL.h>

#include <cstdlib>

namespace {

class TopLogicsTest : public TopBarTest {
 protected:
  void SetUp() override {
    TopBarTest::SetUp();
    AddArt();
    LevelDesc& d = *g_LevelMgr.GetLevelDesc();
    d.nLevelTimeSecs = 600;
    d.nLevelExpertTimeSecs = 450;
    d.nPowerMax = 1000;
  }
  void TearDown() override {
    DevMode_SetMouseButtonsQuery(nullptr);
    TopBarTest::TearDown();
  }
  // The bar's sprites, built by their meters' first calls.
  void Start(int mode = 0) {
    ASSERT_TRUE(g_TopBar.Init(mode));
    Frame();
  }
};

TEST_F(TopLogicsTest, DeadlineFillFramesAndTheExpertNotch) {
  g_dwLevelTimer = 600000;
  Start();
  CSprite* fill = Sprite(kTopBarIdDeadlineFill);
  ASSERT_NE(fill, nullptr);
  const int home = 20 + 69;
  EXPECT_EQ(fill->GetX(), home);  // full time: the fill stands at home
  struct {
    DWORD remainingMs;
    int frame;
  } const cases[] = {
      {600000, 2}, {150000, 2},  // 25 %
      {149999, 4},               // 24 %
      {60000, 4},                // 10 %
      {59999, 5}, {1, 5},        // 9 % and below
  };
  int lastX = home + 1;
  for (const auto& c : cases) {
    g_dwLevelTimer = c.remainingMs;
    Frame(25);
    EXPECT_EQ(fill->GetImageIndex(), c.frame) << c.remainingMs;
    EXPECT_FALSE(Hidden(fill)) << c.remainingMs;
    EXPECT_LT(fill->GetX(), lastX) << c.remainingMs;  // sliding left out of its clip
    lastX = fill->GetX();
  }
  g_dwLevelTimer = 0;
  Frame(25);
  EXPECT_TRUE(Hidden(fill));
  EXPECT_EQ(fill->GetClipRect().left, home - 65);

  // The notch stands where the fill's right edge is once the expert's 450 s have passed.
  g_dwLevelTimer = 150000;
  Frame(25);
  CSprite* notch = Sprite(kTopBarIdDeadlineNotch);
  ASSERT_NE(notch, nullptr);
  EXPECT_NEAR(notch->GetX(), fill->GetX() + 65, 1);
  EXPECT_EQ(notch->GetImageIndex(), 3);
  EXPECT_EQ(notch->GetZ(), kTopBarZ + 3);
}

TEST_F(TopLogicsTest, DeadlineFillKeepsTryingWithoutItsFrame) {
  engine.vex.GetImageMgr()->RemoveImageSet("GAME_TOPBAR_METERS_DEADLINE");
  g_dwLevelTimer = 300000;
  Start();
  CSprite* fill = Sprite(kTopBarIdDeadlineFill);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->GetLogic()->GetState(), 0u);
  EXPECT_EQ(Count(kTopBarIdDeadlineNotch), 0);  // no fill width, no notch
  for (int frame : {2, 4, 5}) engine.vex.GetImageMgr()->AddImage(130, 10, "GAME_TOPBAR_METERS_DEADLINE", frame, 0);
  Frame(25);
  EXPECT_EQ(fill->GetLogic()->GetState(), 15u);
  EXPECT_NEAR(fill->GetX(), 89 - 65, 1);  // half the time left: half the fill shows
}

TEST_F(TopLogicsTest, PowerFillsGlideOnePixelPer30MsAndFlagTheirMove) {
  Start();
  CSprite* used = Sprite(kTopBarIdPowerUsed);
  CSprite* gen = Sprite(kTopBarIdPowerGen);
  ASSERT_NE(used, nullptr);
  ASSERT_NE(gen, nullptr);
  const int home = 190 + 78;
  // Nothing used: fully left of its clip, placed at once.
  EXPECT_EQ(used->GetX(), home - 130);
  EXPECT_FALSE(g_bPowerUsedMeterMoving);
  EXPECT_GT(used->GetZ(), gen->GetZ());

  // Half the cap: the target lies 67 pixels on (5..130 over 0..100 %).
  struct {
    DWORD frameMs;
    int framesToArrive;
  } const cases[] = {
      {10, 3 * 66 + 1},  // one pixel every third frame, the first at once
      {30, 67},
      {100, 67},         // never more than one pixel per frame
  };
  for (const auto& c : cases) {
    g_nPowerUsed = 0;
    g_TopBar.Init(0);
    Frame();
    used = Sprite(kTopBarIdPowerUsed);
    g_nPowerUsed = 500;
    int frames = 0;
    int x = used->GetX();
    while (used->GetX() != home + 67 - 130 && frames < 1000) {
      Frame(c.frameMs);
      ++frames;
      EXPECT_LE(std::abs(used->GetX() - x), 1) << c.frameMs;
      x = used->GetX();
      EXPECT_TRUE(g_bPowerUsedMeterMoving) << c.frameMs << " frame " << frames;
    }
    EXPECT_EQ(frames, c.framesToArrive) << c.frameMs;
    Frame(c.frameMs);
    EXPECT_FALSE(g_bPowerUsedMeterMoving) << c.frameMs;
    EXPECT_FALSE(g_bPowerGenMeterMoving) << c.frameMs;
  }

  // Frames of 0 ms: one step from the spent timer, then it waits, still moving.
  g_nPowerGenerated = 1000;
  gen = Sprite(kTopBarIdPowerGen);
  const int before = gen->GetX();
  for (int i = 0; i < 5; ++i) Frame(0);
  EXPECT_EQ(gen->GetX(), before + 1);
  EXPECT_TRUE(g_bPowerGenMeterMoving);

  // A loaded bar's fills jump straight to their values.
  BYTE record[4];
  ASSERT_NE(g_TopBar.Save(record, record + 4), nullptr);
  ASSERT_NE(g_TopBar.Load(record, record + 4), nullptr);
  EXPECT_FALSE(g_bPowerGenMeterMoving);
  Frame(25);
  EXPECT_EQ(Sprite(kTopBarIdPowerUsed)->GetX(), home + 67 - 130);
  EXPECT_EQ(Sprite(kTopBarIdPowerGen)->GetX(), home);
  EXPECT_FALSE(g_bPowerUsedMeterMoving);
  EXPECT_FALSE(g_bPowerGenMeterMoving);
}

TEST_F(TopLogicsTest, FacesFollowTheAppeal) {
  Start();
  CSprite* face = Sprite(kTopBarIdSmiley);
  for (auto [appeal, frame] : {std::pair{3, 2}, {0, 3}, {-2, 4}, {1, 2}}) {
    g_nAppeal = appeal;
    Frame(25);
    EXPECT_EQ(face->GetImageIndex(), frame) << appeal;
  }
}

TEST_F(TopLogicsTest, CheckBoxesShowTheirGoalsMetState) {
  AddGoals(3);  // 2, 3 and 4 lots bought
  Start();
  g_LevelStats.Add(kStatBuys, 2);
  g_GoalMgr.Update();
  Frame(25);
  struct {
    int slot;
    bool hidden;
    int frame;
  } const cases[] = {
      {0, false, 6}, {1, false, 5}, {2, false, 5},
      {3, true, -1}, {4, true, -1},  // no goal in the slot
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hidden(Box(c.slot)), c.hidden) << c.slot;
    if (!c.hidden) {
      EXPECT_EQ(Box(c.slot)->GetImageIndex(), c.frame) << c.slot;
    }
  }
}

TEST_F(TopLogicsTest, AwardsButtonLightsUnderThePointerAndPressesWithTheLeftButton) {
  static unsigned buttons = 0;
  DevMode_SetMouseButtonsQuery([]() { return buttons; });
  Start();
  CSprite* button = Sprite(kTopBarIdAwards);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetImageIndex(), 1);
  struct {
    int subState;
    int x;
    unsigned buttons;
    int frame;
  } const cases[] = {
      {2, 493, 0, 4},
      {2, 493, SDL_BUTTON_LMASK, 2},
      {2, 493, SDL_BUTTON_RMASK, 4},  // only the left button presses it
      {2, 474, SDL_BUTTON_LMASK, 1},  // on the rim: not on the button
      {1, 493, SDL_BUTTON_LMASK, 1},
  };
  for (const auto& c : cases) {
    g_nPlaySubState = c.subState;
    g_xCursor = c.x;
    g_yCursor = 28;
    buttons = c.buttons;
    Frame(25);
    EXPECT_EQ(button->GetImageIndex(), c.frame) << c.subState << " " << c.x << " " << c.buttons;
  }
}

TEST(DevModeKeys, TheLeftButtonCodeAsksTheMouse) {
  static unsigned buttons = 0;
  DevMode_SetMouseButtonsQuery([]() { return buttons; });
  buttons = SDL_BUTTON_LMASK;
  EXPECT_TRUE(macIsKeyDown(kKeyLeftButton));
  EXPECT_FALSE(macIsKeyDown(kKeySpace));
  buttons = SDL_BUTTON_RMASK | SDL_BUTTON_MMASK;
  EXPECT_FALSE(macIsKeyDown(kKeyLeftButton));
  DevMode_SetMouseButtonsQuery(nullptr);
}

}  // namespace
