// The top bar: its sprites by layout, the goal text's check boxes and shrink to fit, the hook's
// lifetime, missing art, the award-cabinet click and the record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TopBarFixture.h"
#include "base/fen/FenBlock.h"
#include "game/screenkit/SpriteNum.h"
#include "vex/FixedMgr.h"
#include "game/goals/GoalMgr.h"

namespace {

constexpr DWORD kIds[] = {kTopBarIdDeadlineMeter, kTopBarIdDeadlineFill, kTopBarIdDeadlineNotch,
                          kTopBarIdDeadlineBack,  kTopBarIdPowerMeter,   kTopBarIdPowerUsed,
                          kTopBarIdPowerGen,      kTopBarIdPowerBack,    kTopBarIdSmiley,
                          kTopBarIdAwards,        kTopBarIdGoalsIcon,    kTopBarIdGoalCheck,
                          kTopBarIdAppeal,        kTopBarIdElapsedTime};

TEST_F(TopBarTest, EachLayoutAddsItsSprites) {
  AddArt();
  g_LevelMgr.GetLevelDesc()->nLevelTimeSecs = 600;
  struct {
    const char* name;
    int mode;
    int track;
    std::vector<int> counts;  // by kIds
  } const cases[] = {
      // The award counter and the awards button share their id.
      {"career", 0, 2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 5, 1, 0}},
      // The tutorial track shows only the goals.
      {"tutorial", 0, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5, 0, 0}},
      // Endless: the elapsed time, no awards; on the endless track the deadline meter is only its icon.
      {"endless", 1, 5, {1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 5, 1, 1}},
      {"endless, another track", 1, 2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 5, 1, 1}},
  };
  for (const auto& c : cases) {
    g_nTrack = c.track;
    ASSERT_TRUE(g_TopBar.Init(c.mode)) << c.name;
    Frame();  // the meters build themselves on their first call
    std::vector<int> counts;
    for (DWORD id : kIds) counts.push_back(Count(id));
    EXPECT_EQ(counts, c.counts) << c.name;
    g_TopBar.Term();
    Frame();
    for (DWORD id : kIds) EXPECT_EQ(Count(id), 0) << c.name << " " << id;
  }
  EXPECT_FALSE(g_TopBar.Init(2));
  EXPECT_EQ(Count(kTopBarIdGoalCheck), 0);
}

TEST_F(TopBarTest, AMeterThatCannotBeAddedFailsInitWithNothingLeft) {
  {
    // An engine without the power meter's behaviour: the deadline meter goes in, the power meter not.
    BarEngineScope bare;
    ASSERT_TRUE(bare.Ok());
    bare.vex.GetLogicMgr()->AddLogic(TopBarDeadlineMeterLogic, "TopBarDeadlineMeterLogic", 0);
    EXPECT_FALSE(g_TopBar.Init(0));
    bare.vex.UpdateObjects(0);
    for (DWORD id = kTopBarIdFirst; id <= kTopBarIdLast; ++id) EXPECT_EQ(bare.Count(id), 0) << id;
    g_TopBar.Term();
  }
  g_pTownEngine = &engine.vex;
  EXPECT_TRUE(g_TopBar.Init(0));
}

TEST_F(TopBarTest, CheckBoxesLandOnTheVisibleGoalsMarkers) {
  AddArt();
  AddGoals(4, {1, 2});  // visible, hidden, hidden, visible
  ASSERT_TRUE(g_TopBar.Init(0));
  EXPECT_TRUE(g_TopBar.Draw());
  EXPECT_FALSE(g_TopBar.IsDirty());
  for (int slot : {1, 2, 4}) {
    EXPECT_EQ(Box(slot)->GetX(), kTopBarParkedXY) << slot;
    EXPECT_EQ(Box(slot)->GetY(), kTopBarParkedXY) << slot;
  }
  // One line, centred on y 22; the box stands 6 and 5 pixels from the marker's pen.
  EXPECT_GE(Box(0)->GetX(), kTopBarGoalLeft);
  EXPECT_GT(Box(3)->GetX(), Box(0)->GetX() + 40);
  EXPECT_LE(Box(3)->GetX(), kTopBarGoalRight);
  EXPECT_EQ(Box(0)->GetY(), Box(3)->GetY());
  EXPECT_NEAR(Box(0)->GetY(), kTopBarGoalY, 10);

  // Revealed later, a goal's box shows at its marker after the next redraw, not before.
  g_GoalMgr.GetGoalAtIndex(1)->Reveal();
  EXPECT_EQ(Box(1)->GetX(), kTopBarParkedXY);
  g_TopBar.SetDirty();
  g_TopBar.Update();
  // Three goals take two lines: the first two above, the fourth below, 20 pixels apart.
  EXPECT_GT(Box(1)->GetX(), Box(0)->GetX());
  EXPECT_EQ(Box(1)->GetY(), Box(0)->GetY());
  EXPECT_EQ(Box(3)->GetY() - Box(0)->GetY(), 20);

  // Five goals: three above, two below.
  g_GoalMgr.GetGoalAtIndex(2)->Reveal();
  AddGoals(1);
  g_TopBar.SetDirty();
  g_TopBar.Update();
  for (int slot = 0; slot < 5; ++slot) EXPECT_NE(Box(slot)->GetX(), kTopBarParkedXY) << slot;
  EXPECT_EQ(Box(2)->GetY(), Box(0)->GetY());
  EXPECT_EQ(Box(3)->GetY() - Box(0)->GetY(), 20);
}

TEST_F(TopBarTest, AHashInsideALabelIsTextNotABox) {
  UseLanguage("[string]\nID=FIS_GOAL_BUY_4\nval=Buy \\#%i lots\n");
  AddArt();
  AddGoals(2);
  ASSERT_TRUE(g_TopBar.Init(0));
  g_TopBar.Draw();
  // Each goal's box at its own marker: the label's "#" takes none, so the third box stays parked.
  EXPECT_NE(Box(0)->GetX(), kTopBarParkedXY);
  EXPECT_GT(Box(1)->GetX(), Box(0)->GetX() + 60);
  EXPECT_EQ(Box(2)->GetX(), kTopBarParkedXY);
}

TEST_F(TopBarTest, TheHookIsOnTheFontsOnlyWhileTheGoalTextIsDrawn) {
  AddGoals(2);
  ASSERT_TRUE(g_TopBar.Init(0));
  // Without the bar image every draw fails; the hook is gone all the same.
  EXPECT_FALSE(g_TopBar.Draw());
  EXPECT_FALSE(g_TopBar.DrawGoalText(1, " # a", nullptr, 617, 1022, 22, 1, 0));
  EXPECT_EQ(g_FenText.GetCustomCharHandler("Primary"), nullptr);
  AddArt();
  EXPECT_TRUE(g_TopBar.Draw());
  EXPECT_EQ(g_FenText.GetCustomCharHandler("Primary"), nullptr);
  // No lines, or a missing line, is refused before the hook goes on.
  EXPECT_FALSE(g_TopBar.DrawGoalText(0, " # a", nullptr, 617, 1022, 22, 1, 0));
  EXPECT_FALSE(g_TopBar.DrawGoalText(2, " # a", nullptr, 617, 1022, 22, 1, 0));
  EXPECT_EQ(g_FenText.GetCustomCharHandler("Primary"), nullptr);
}

TEST_F(TopBarTest, GoalTextShrinksBy25DownTo500) {
  AddArt();
  ASSERT_TRUE(g_TopBar.Init(0));
  const int width = kTopBarGoalRight - kTopBarGoalLeft;
  auto fits = [&](const std::string& text, int size) {
    int l = kTopBarGoalLeft, t = 0, r = kTopBarGoalRight, b = 42;
    g_FenText.Draw(nullptr, nullptr, nullptr, text.c_str(), l, t, r, b, "Primary", 0, size, 0xFFFFFF, 255, 1, 1, 0,
                   128, 0, FENTEXT_CLIP | FENTEXT_NO_WRAP | FENTEXT_LEFT, 0);
    return !g_FenText.DidLastDrawExceedMaxX();
  };
  int last = 800;
  std::vector<int> seen;
  for (int words = 1; words <= 40; words += 3) {
    std::string text;
    for (int i = 0; i < words; ++i) text += "goal ";
    ASSERT_TRUE(g_TopBar.DrawText(text.c_str(), kTopBarGoalLeft + width / 2, 22, 800, 1, width, 0, true, 4));
    const int size = g_TopBar.GetLastTextSize();
    EXPECT_EQ((800 - size) % 25, 0) << words;
    EXPECT_LE(size, last) << words;
    EXPECT_GE(size, 500) << words;
    // The largest step that fits: the size above it runs over, unless it is the start.
    if (size < 800) {
      EXPECT_FALSE(fits(text, size + 25)) << words;
    }
    if (size > 500) {
      EXPECT_TRUE(fits(text, size)) << words;
    }
    last = size;
    if (seen.empty() || seen.back() != size) seen.push_back(size);
  }
  EXPECT_EQ(seen.front(), 800);
  EXPECT_EQ(seen.back(), 500);  // the floor, though the longest text still does not fit
  EXPECT_GT(seen.size(), 3u);
  // Without shrinking the text keeps its size.
  EXPECT_TRUE(g_TopBar.DrawText(std::string(200, 'w').c_str(), 800, 22, 800, 1, width, 0, false, 4));
  EXPECT_EQ(g_TopBar.GetLastTextSize(), 800);
}

TEST_F(TopBarTest, TheImageIsComposedAndStampedOnlyWhenDirty) {
  AddArt();
  AddGoals(2);
  ASSERT_TRUE(g_TopBar.Init(0));
  CFixedMgr* stamps = engine.vex.GetFixedMgr();
  const int before = stamps->GetCount();
  for (int frame = 0; frame < 3; ++frame) g_TopBar.Update();
  EXPECT_EQ(stamps->GetCount(), before);
  g_TopBar.SetDirty();
  g_TopBar.Update();
  g_TopBar.Update();
  EXPECT_EQ(stamps->GetCount(), before + 1);
  EXPECT_FALSE(g_TopBar.IsDirty());
}

// The glyph frames a number display shows, left to right.
std::vector<int> Shown(CSpriteNumBase* display) {
  std::vector<int> frames;
  for (CSprite* glyph = display ? display->GetFirstSprite() : nullptr; glyph; glyph = display->GetNextSprite())
    if (!glyph->IsDrawFlagSet(DRAWF_HIDDEN)) frames.push_back(glyph->GetImageIndex());
  return frames;
}

TEST_F(TopBarTest, AppealShowsItsSignAndSplashesWhenItChanges) {
  AddArt();
  ASSERT_TRUE(g_TopBar.Init(0));
  CSpriteNum* appeal = g_TopBar.GetAppealDisplay();
  ASSERT_NE(appeal, nullptr);
  struct {
    int appeal;
    int subState;
    std::vector<int> frames;  // career shows the absolute value after the sign glyph
    int splashes;             // in all, so far
  } const cases[] = {
      {3, 2, {14, 3}, 1},
      {3, 2, {14, 3}, 1},   // unchanged: no splash
      {-2, 2, {15, 2}, 2},
      {-12, 1, {15, 1, 2}, 2},  // while the level is set up: no splash
      {0, 2, {}, 3},        // no sign
  };
  for (const auto& c : cases) {
    g_nAppeal = c.appeal;
    g_nPlaySubState = c.subState;
    g_TopBar.Update();
    Frame();
    Frame();  // the display lays itself out once it runs
    EXPECT_EQ(appeal->GetNumber(), c.appeal);
    EXPECT_EQ(appeal->IsFlagSet(kSpriteNumPrefix), c.appeal != 0) << c.appeal;
    if (c.appeal != 0) {
      EXPECT_EQ(Shown(appeal), c.frames) << c.appeal;
    }
    EXPECT_EQ(Count(kBarEffectSpriteId), c.splashes) << c.appeal;
  }
  EXPECT_EQ(Sprite(kBarEffectSpriteId)->GetX(), 390);
}

TEST_F(TopBarTest, AwardCounterAndElapsedTimeFollowTheGame) {
  AddArt();
  SetAwardsAwarded(7);
  ASSERT_TRUE(g_TopBar.Init(0));
  g_TopBar.Update();
  EXPECT_EQ(g_TopBar.GetAwardDisplay()->GetNumber(), 7);
  EXPECT_EQ(g_TopBar.GetTimeDisplay(), nullptr);
  SetAwardsAwarded(0);

  g_nPlayMode = 1;
  g_dwLevelTime = 65000;
  ASSERT_TRUE(g_TopBar.Init(1));
  EXPECT_EQ(g_TopBar.GetAwardDisplay(), nullptr);
  g_TopBar.UpdateAwardCounter();  // nothing to show it on
  g_TopBar.Update();
  EXPECT_EQ(g_TopBar.GetTimeDisplay()->GetTime(), 65000u);
  // Endless appeal keeps its own sign.
  EXPECT_FALSE(g_TopBar.GetAppealDisplay()->IsFlagSet(kSpriteNumAbsolute));
}

TEST_F(TopBarTest, MissingArtFailsTheDrawsButTheBarStillUpdates) {
  for (const char* set : {"GAME_TOPBAR_MAIN", "GAME_TOPBAR_ICONS", "GAME_TOPBAR_NUMBERS"}) {
    AddArt(set);
    AddGoals(1);
    ASSERT_TRUE(g_TopBar.Init(0)) << set;
    g_nAppeal = -4;  // the numbers change without their glyphs
    SetAwardsAwarded(2);
    g_TopBar.SetDirty();
    g_TopBar.Update();
    EXPECT_FALSE(g_TopBar.IsDirty()) << set;  // the redraw was tried once, not every frame
    EXPECT_EQ(std::string(set) == "GAME_TOPBAR_MAIN", !g_TopBar.Draw()) << set;
    EXPECT_EQ(std::string(set) == "GAME_TOPBAR_MAIN", !g_TopBar.CleanMainImage()) << set;
    EXPECT_EQ(std::string(set) == "GAME_TOPBAR_MAIN", !g_TopBar.DrawText("x", 500, 20, 650, 0, 100, 0, false, 0));
    Frame();  // the faces, boxes and icons run without their frames
    g_TopBar.Term();
    g_GoalMgr.Term();
    Frame();  // the removed sprites go before their frames do
    engine.vex.GetImageMgr()->RemoveImageSets();
  }
  EXPECT_FALSE(g_TopBar.DrawIcon(2, 100, 20));
}

TEST_F(TopBarTest, TheAwardsButtonOpensTheCabinetOnlyInPlayAndOnlyOnIt) {
  AddArt();
  StartQueue();
  ASSERT_TRUE(g_TopBar.Init(0));
  Frame();  // the button takes its frame: 40x24 around (493, 28)
  struct {
    int subState;
    int x, y;
    bool taken;
  } const cases[] = {
      {2, 493, 28, true},  {2, 475, 18, true},  {2, 510, 37, true},
      {2, 474, 28, false},  // inside the frame but within its 2-pixel rim
      {2, 493, 17, false}, {2, 600, 28, false},
      {1, 493, 28, false},  // only while the level is played
      {0, 493, 28, false},
  };
  for (const auto& c : cases) {
    g_nPlaySubState = c.subState;
    EXPECT_EQ(g_TopBar.OnLButtonUp(0, c.x, c.y), c.taken) << c.subState << " " << c.x << "," << c.y;
  }
  WinMessage_PumpPosted();
  EXPECT_EQ(posted, (std::vector<std::string>{"45266:0", "45266:0", "45266:0"}));

  // Where there is no button (the tutorial track, endless) a click there does nothing.
  posted.clear();
  g_nPlaySubState = 2;
  for (auto [mode, track] : {std::pair{0, 1}, std::pair{1, 2}}) {
    g_nTrack = track;
    ASSERT_TRUE(g_TopBar.Init(mode));
    Frame();
    EXPECT_FALSE(g_TopBar.OnLButtonUp(0, 493, 28));
  }
  WinMessage_PumpPosted();
  EXPECT_TRUE(posted.empty());
}

TEST_F(TopBarTest, TheRecordCarriesTheModeAndRefusesOthers) {
  AddArt();
  BYTE record[8] = {};
  const BYTE* end = record + sizeof record;
  // Each saved mode comes back with its own sprites.
  for (int mode : {1, 0}) {
    ASSERT_TRUE(g_TopBar.Init(mode));
    EXPECT_EQ(g_TopBar.Save(record, end), record + 4);
    g_TopBar.Term();
    Frame();
    ASSERT_EQ(g_TopBar.Load(record, end), record + 4);
    EXPECT_EQ(g_TopBar.GetMode(), mode);
    Frame();
    EXPECT_EQ(Count(kTopBarIdAwards), mode == 0 ? 2 : 0) << mode;  // button and counter
    EXPECT_EQ(Count(kTopBarIdPowerMeter), 1) << mode;
    EXPECT_EQ(Count(kTopBarIdGoalCheck), 5) << mode;
  }
  EXPECT_EQ(g_TopBar.Save(record, record + 3), nullptr);
  EXPECT_EQ(g_TopBar.Save(nullptr, end), nullptr);

  // A refused record leaves the career bar as it was.
  for (int bad : {2, -1, 0x7FFFFFFF}) {
    CFenBlockWriter w(record, end);
    w.Int(bad);
    EXPECT_EQ(g_TopBar.Load(record, end), nullptr) << bad;
    EXPECT_EQ(g_TopBar.GetMode(), 0) << bad;
    EXPECT_EQ(Count(kTopBarIdAwards), 2) << bad;
  }
  EXPECT_EQ(g_TopBar.Load(record, record + 3), nullptr);
  EXPECT_EQ(g_TopBar.Load(nullptr, end), nullptr);
  EXPECT_EQ(Count(kTopBarIdGoalCheck), 5);
}

}  // namespace
