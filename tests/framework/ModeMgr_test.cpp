// The play-mode object: its two modes, the background stamp, the signs as sprites, the redraw of
// their pictures and its snapshot record.
#include <gtest/gtest.h>

#include "HeadlessVex.h"
#include "framework/ModeMgr.h"
#include "vex/DynamicMgr.h"
#include "devices/display/DirectSurf.h"
#include "vex/FixedMgr.h"
#include "vex/Sprite.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/LogicMgr.h"

namespace {

// Takes one CModeMgr through its life on a headless engine: entering mode 1, saving and loading
// it, making both signs, redrawing a picture and terminating. It is a single test whose steps
// build on each other, so their order matters. The stub below does no work; it is there to be
// registered under the two logic names the signs need.
int Sign(CDynamic*) { return 1; }

using ModeMgr = HeadlessVexTest;

TEST_F(ModeMgr, ModesStampsSignsAndTheSnapshot) {
  vex.GetImageMgr()->AddImage(4, 4, "PLAY_SCREENS", 1, 0);
  CModeMgr mode(&vex);
  EXPECT_TRUE(mode.Init(1));
  EXPECT_EQ(mode.GetMode(), 1);
  EXPECT_EQ(vex.GetFixedMgr()->GetCount(), 1) << "the play background is stamped";
  for (int bad : {2, -1}) {
    EXPECT_FALSE(mode.Init(bad));
    EXPECT_EQ(mode.GetMode(), 1) << "a refused mode leaves the mode";
  }
  EXPECT_TRUE(mode.OnGameCommand(0, 50001, 0));
  EXPECT_FALSE(mode.OnGameCommand(0, 50002, 0));

  BYTE buffer[8] = {};
  // The record takes four bytes, so the eight-byte buffer has room while the three bytes offered
  // next are one too few.
  BYTE* end = mode.Save(buffer, buffer + sizeof(buffer));
  EXPECT_EQ(end, buffer + 4);
  EXPECT_EQ(mode.Save(buffer, buffer + 3), nullptr) << "no room";
  mode.Clear();
  EXPECT_EQ(mode.Load(buffer, buffer + sizeof(buffer)), buffer + 4);
  EXPECT_EQ(mode.GetMode(), 1);
  // The first byte of the record holds the mode: turning its 1 into 2 must make Load refuse and
  // leave the current mode alone.
  buffer[0] = 2;
  EXPECT_EQ(mode.Load(buffer, buffer + sizeof(buffer)), nullptr) << "only modes 0 and 1 come back";
  EXPECT_EQ(mode.GetMode(), 1);
  EXPECT_EQ(mode.Load(nullptr, nullptr), nullptr);

  EXPECT_FALSE(mode.IsDoingEndLevel());
  // This has to run before the AddLogic calls below, because the missing logic is what makes the
  // sign fail.
  EXPECT_EQ(mode.DoEndLevel(), nullptr) << "the sign's behaviour is not registered";
  vex.GetLogicMgr()->AddLogic(&Sign, "LevelEndSignLogic", 0);
  vex.GetLogicMgr()->AddLogic(&Sign, "GameOverSignLogic", 0);
  ASSERT_NE(mode.DoEndLevel(), nullptr);
  EXPECT_TRUE(mode.IsDoingEndLevel());
  EXPECT_FALSE(mode.IsDoingGameOver());
  ASSERT_NE(mode.DoGameOver(), nullptr);
  EXPECT_TRUE(mode.IsDoingGameOver());
  EXPECT_EQ(vex.GetDynamicMgr()->GetSpriteFromID(701)->GetZ(), 3000);

  CImage* source = vex.GetImageMgr()->AddImage(2, 2, "GAME_ENDLEVEL", 0, 0);
  CImage* target = vex.GetImageMgr()->AddImage(2, 2, "GAME_ENDLEVEL", 1, 0);
  // The fill goes to the first picture only; after the screen change the second must read 0x33,
  // the lowest byte of 0xFF112233.
  source->GetSurface()->Fill(0xFF112233);
  EXPECT_TRUE(mode.OnScreenChange());
  EXPECT_EQ(target->GetSurface()->GetPixel(1, 1), 0x33) << "the sign's picture is redrawn";
  mode.Term();
  EXPECT_EQ(mode.GetMode(), 0);
  EXPECT_EQ(g_pModeMgr, nullptr);
}

}  // namespace
