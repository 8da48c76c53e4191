// The animation programs the builder compiles into the sample archive, read back by the engine's
// loader under the names the game asks for and run on a sprite: the frames each one shows, where it
// finishes, and the command flags the recipes set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/rez/RezMgr.h"
#include "game/GameEngine.h"
#include "game/screenkit/Logics.h"
#include "vex/AniMgr.h"
#include "vex/AniProg.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Sprite.h"

namespace {

const std::string kArchive = ARDV_BINARY_DIR "/data/ARDENVALE4.rez";

class ContentAnis : public ::testing::Test {
 protected:
  void SetUp() override {
    GameEngine_Start(64, 64);
    AddLogics(&g_Vex);
    ASSERT_TRUE(g_RezMgr.Open(kArchive.c_str(), true, false));
    CRezDir* dir = g_RezMgr.GetDirFromPath("GAME_ANIS");
    ASSERT_NE(dir, nullptr);
    ASSERT_GT(g_Vex.GetAniMgr()->AddAnis(dir, "GAME", "_"), 0);
  }
  void TearDown() override {
    g_RezMgr.Close();
    GameEngine_Stop();
  }
  // A sprite on a set of frames first..last, showing `start`.
  CSprite* Sprite(int first, int last, int start) {
    const std::string set = "SET" + std::to_string(first) + "_" + std::to_string(last);
    for (int n = first; n <= last; ++n)
      if (!g_Vex.GetImageMgr()->GetImage(set.c_str(), n)) g_Vex.GetImageMgr()->AddImage(1, 1, set.c_str(), n, 0);
    CSprite* s = g_Vex.GetDynamicMgr()->AddSprite(1, 10, 20, 0, "DoNothing", 0);
    if (s) s->SetImage(set.c_str(), DWORD(start));
    return s;
  }
};

using V = std::vector<int>;

TEST_F(ContentAnis, EachProgramStepsItsFramesAndEndsAsDescribed) {
  struct Case {
    const char* program;
    int first, last, start;  // the sprite's set and starting frame
    DWORD delta;             // milliseconds per update, each the program's frame time
    V frames;                // shown after each update
    bool finished;
  } const cases[] = {
      {"GAME_CYCLE50", 1, 4, 3, 50, {1, 2, 3, 4, 1, 2}, false},
      {"GAME_CYCLE100", 1, 4, 3, 100, {1, 2, 3, 4, 1, 2}, false},
      {"GAME_CYCLE200", 1, 4, 3, 200, {1, 2, 3, 4, 1, 2}, false},
      {"GAME_FORWARD50", 1, 4, 3, 50, {1, 2, 3, 4, 4}, true},
      {"GAME_FORWARD100", 1, 4, 3, 100, {1, 2, 3, 4, 4}, true},
      {"GAME_FORWARD125", 1, 4, 3, 125, {1, 2, 3, 4, 4}, true},
      {"GAME_BACKFORTH100", 1, 4, 3, 100, {1, 2, 3, 4, 3, 2, 1, 2, 3}, false},
      {"GAME_LETTERSPIN", 0, 15, 7, 40, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15}, true},
      {"GAME_PRIME", 1, 4, 3, 150, {1, 2, 3, 4, 1, 2, 3, 4}, false},
      {"GAME_HOUSES_HOUSE2", 1, 4, 2, 150, {1, 2, 3, 4, 1}, false},
      {"GAME_HOUSES_HOUSE16", 1, 4, 2, 150, {1, 2, 3, 4, 1}, false},
      {"GAME_HOUSES_HOUSE46", 1, 4, 2, 150, {1, 2, 3, 4, 3, 2, 1, 2}, false},
      {"GAME_HOUSES_HOUSE47", 1, 4, 2, 150, {1, 2, 3, 4, 1}, false},
      {"GAME_HOUSES_HOUSE48", 1, 4, 2, 150, {1, 2, 3, 4, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    CSprite* s = Sprite(c.first, c.last, c.start);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->SetAni(c.program, 0));
    V shown;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      s->GetAniProg()->Update(c.delta);
      shown.push_back(s->GetImageIndex());
    }
    EXPECT_EQ(shown, c.frames);
    EXPECT_EQ(bool(s->GetAniProg()->IsFinished()), c.finished);
    s->Remove();
  }
  EXPECT_STREQ(g_Vex.GetAniMgr()->GetAni("GAME_LETTERSPIN")->GetName(), "LETTERSPIN");
}

// Every reminder pulses frames 12-20 of its icon in 600 ms, rests on 12 for two seconds, and pulses
// again; by the rest, none has moved the icon.
TEST_F(ContentAnis, TheRemindersPulseRestAndPulseAgain) {
  for (const char* name : {"DAMAGE", "OFFER", "TAX", "MAIL", "HELPWANTED", "PARKDIRTY", "ROYALTYCHECK", "SMOKE",
                           "MEDIC", "ROWDY", "BREAKDOWN"}) {
    const std::string program = std::string("GAME_") + name + "REMINDER";
    SCOPED_TRACE(program);
    CSprite* s = Sprite(1, 20, 1);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->SetAni(program.c_str(), 0));
    V shown;
    for (int i = 0; i < 10; ++i) {
      s->GetAniProg()->Update(67);
      shown.push_back(s->GetImageIndex());
    }
    EXPECT_EQ(shown, (V{12, 13, 14, 15, 16, 17, 18, 19, 20, 12}));
    s->GetAniProg()->Update(1990);
    EXPECT_EQ(s->GetImageIndex(), 12) << "still resting";
    EXPECT_EQ(s->GetX(), 10);
    EXPECT_EQ(s->GetY(), 20);
    bool again = false;
    for (int i = 0; i < 5 && !again; ++i) {
      s->GetAniProg()->Update(67);
      again = s->GetImageIndex() == 13;
    }
    EXPECT_TRUE(again);
    s->Remove();
  }
}

TEST_F(ContentAnis, TheRecipesSetTheSoundAndDelayFlags) {
  struct Case {
    const char* program;
    int command;
    WORD flags;
  } const cases[] = {
      {"GAME_DAMAGEREMINDER", 0, CAniCmd::kHasSounds | CAniCmd::kVisibleSound},
      {"GAME_HOUSES_HOUSE16", 0, CAniCmd::kHasSounds | CAniCmd::kDirectionalSound},
      {"GAME_TAXREMINDER", 3, CAniCmd::kFrameDelay},
      {"GAME_CYCLE100", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const CAni* ani = g_Vex.GetAniMgr()->GetAni(c.program);
    ASSERT_NE(ani, nullptr);
    ASSERT_NE(ani->GetCommand(c.command), nullptr);
    EXPECT_EQ(ani->GetCommand(c.command)->GetFlags(), c.flags);
  }
}

}  // namespace
