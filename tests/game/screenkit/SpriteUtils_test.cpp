// The sprite utilities over the game's engine: finding, counting, removing and poking sprites by
// id, brand and behaviour state, depth changes and the rectangle and hit tests.
#include "game/screenkit/SpriteUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "game/town/MapGlobals.h"
#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"
#include "vex/LogicMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// Starts g_Vex on the memory display device, fills it with sprites whose behaviour is Probe, and
// calls the utilities on them. Results are checked through return counts, through the state held
// by each sprite's logic, and through g_ranStates, which shows when and in which state a behaviour
// really ran. The utilities take no engine argument, so the fixture points g_pTownEngine at g_Vex
// before each test.
extern CVex g_Vex;

namespace {

// Which states the probe behaviour ran in, in order.
std::vector<DWORD> g_ranStates;
// Logs the state the logic holds at the moment of the call, which is how a state sent only for one
// run becomes visible although the sprite returns to its own afterwards.
int Probe(CDynamic* d) {
  g_ranStates.push_back(d->GetLogic()->GetState());
  return 1;
}

class SpriteUtils : public ::testing::Test {
 protected:
  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    static int window;
    ASSERT_TRUE(g_Vex.Init(reinterpret_cast<HWND>(&window), 160, 120, 32, VEXF_WINDOWED));
    g_pTownEngine = &g_Vex;
    // Registered before any sprite is added, because Add names the behaviour by this string.
    g_Vex.GetLogicMgr()->AddLogic(Probe, "Probe", 0);
    // The log is a global and would otherwise carry entries over from an earlier test.
    g_ranStates.clear();
  }
  void TearDown() override {
    g_pTownEngine = nullptr;
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
  }
  // Places every sprite at 10,10 and sets its state directly; this does not run Probe, so
  // g_ranStates stays empty until a utility calls it.
  CSprite* Add(DWORD id, DWORD state, int z = 0) {
    CSprite* s = g_Vex.GetDynamicMgr()->AddSprite(id, 10, 10, z, "Probe", 0);
    s->GetLogic()->SetState(state);
    return s;
  }
};

TEST_F(SpriteUtils, CountsAndFindsByIdAndState) {
  Add(5501, 15);
  CSprite* idle = Add(5501, 5);
  Add(5502, 15);
  EXPECT_EQ(Utils_GetNumSpritesWithID(5501), 2);
  EXPECT_EQ(Utils_GetNumSpritesWithIDAndLogicState(5501, 15), 1);
  EXPECT_EQ(Utils_GetSpriteWithIDAndLogicState(5501, 5), idle);
  EXPECT_EQ(Utils_GetSpriteWithIDAndLogicState(5502, 5), nullptr);
  EXPECT_TRUE(Utils_ExistSpriteWithIDAndLogicState(5502, 15));
  // Both ends of the range count: 5502 is found as the lower bound here and 5501 as the upper
  // bound on the next line, while 5503 to 5525 holds neither.
  EXPECT_TRUE(Utils_ExistSpriteIDRange(5502, 5525));
  EXPECT_TRUE(Utils_ExistSpriteIDRange(5490, 5501));
  EXPECT_FALSE(Utils_ExistSpriteIDRange(5503, 5525));
  EXPECT_FALSE(Utils_ExistSpriteID(7101));
}

TEST_F(SpriteUtils, RemovalMarksUntilTheEngineDeletesOrAPurge) {
  struct Case {
    const char* what;
    bool purge;
    bool existAfter;
  } cases[] = {{"marked only", false, true}, {"purged", true, false}};
  for (const Case& c : cases) {
    Add(201, 15);
    Add(201, 29);
    // The count is 2 with or without a purge; only whether the sprites can still be found straight
    // afterwards differs.
    EXPECT_EQ(Utils_RemoveSpriteID(201, c.purge), 2) << c.what;
    EXPECT_EQ(Utils_ExistSpriteID(201), c.existAfter) << c.what;
    // Deletes the sprites that were only marked, so the next case starts with none of id 201.
    g_Vex.UpdateObjects(0);
    EXPECT_FALSE(Utils_ExistSpriteID(201)) << c.what;
  }
}

TEST_F(SpriteUtils, RemovalByStateAndByBrand) {
  Add(1701, 15);
  Add(1701, 29);
  Add(1701, 29);
  // Of the states 15, 29 and 29 the two 29s go. After one more 29 is added, the inverse call
  // removes the remaining 15 and leaves that 29.
  EXPECT_EQ(Utils_RemoveSpritesWithIDAndLogicState(1701, 29, true), 2);
  EXPECT_EQ(Utils_GetNumSpritesWithID(1701), 1);
  Add(1701, 29);
  EXPECT_EQ(Utils_RemoveSpritesWithIDAndNotLogicState(1701, 29, true), 1);
  EXPECT_EQ(Utils_GetNumSpritesWithIDAndLogicState(1701, 29), 1);

  const DWORD brand = Add(6002, 0)->GetBrand();
  EXPECT_TRUE(Utils_RemoveSpriteBrand(brand, true));
  // The brand belonged to one sprite, already purged, so a second removal finds nothing and
  // returns false.
  EXPECT_FALSE(Utils_RemoveSpriteBrand(brand, true));
}

TEST_F(SpriteUtils, SettingAndSendingStates) {
  CSprite* busy = Add(5306, 15);
  CSprite* gone = Add(5306, 29);
  // Only busy changes, from 15 to 29; gone is already in 29 and is not counted.
  EXPECT_EQ(Utils_SetStateForSpriteIDIfNotState(5306, 29, 29), 1);
  EXPECT_EQ(busy->GetLogic()->GetState(), 29u);
  EXPECT_EQ(Utils_SetStateForSpriteID(5306, 15), 2);

  // A sent state runs the behaviour once in it and leaves the sprite in its own state.
  EXPECT_EQ(Utils_SendStateToSpriteID(5306, 29), 2);
  EXPECT_EQ(g_ranStates, (std::vector<DWORD>{29, 29}));
  EXPECT_EQ(busy->GetLogic()->GetState(), 15u);
  g_ranStates.clear();
  // A brand addresses a single sprite, so one run is logged although two sprites share id 5306.
  Utils_SendStateToSpriteBrand(gone->GetBrand(), 12041);
  Utils_SendStateToSpriteBrand(0xFFFFFFF0u, 12041);  // no such sprite: nothing
  EXPECT_EQ(g_ranStates, (std::vector<DWORD>{12041}));
  EXPECT_EQ(gone->GetLogic()->GetState(), 15u);

  g_ranStates.clear();
  // Runs each behaviour in the state it already has, here 15 for both sprites; the null sprite on
  // the next line adds no entry.
  EXPECT_EQ(Utils_UpdateSpriteLogicFunctionForID(5306), 2);
  Utils_UpdateSpriteLogicFunction(nullptr);
  EXPECT_EQ(g_ranStates, (std::vector<DWORD>{15, 15}));
}

TEST_F(SpriteUtils, RemovingWithTheEngineStoppedDoesNothing) {
  Add(201, 15);
  g_Vex.Term();
  EXPECT_EQ(Utils_RemoveSpriteID(201, true), 0);
  EXPECT_FALSE(Utils_RemoveSpriteBrand(1, true));
  static int window;
  // Starts the engine again so that TearDown has a running one to stop.
  ASSERT_TRUE(g_Vex.Init(reinterpret_cast<HWND>(&window), 160, 120, 32, VEXF_WINDOWED));
}

TEST_F(SpriteUtils, DepthChangesOnlyWhenItDiffers) {
  CSprite* low = Add(1, 15, 10);
  CSprite* high = Add(2, 15, 20);
  // Setting the depth it already has must leave the sprite at 20.
  SpecialSetZ(high, 20);
  EXPECT_EQ(high->GetZ(), 20);
  SpecialSetZ(low, 30);
  EXPECT_EQ(low->GetZ(), 30);
  SpecialSetZ(nullptr, 5);
}

TEST_F(SpriteUtils, RectanglesAndHitTests) {
  RECT r;
  // The last two arguments are half extents around the centre: 100 - 10 = 90 to 100 + 10 = 110
  // across, and 45 to 55 down.
  Utils_MakeRect(&r, 100, 50, 10, 5);
  EXPECT_EQ(r.left, 90);
  EXPECT_EQ(r.top, 45);
  EXPECT_EQ(r.right, 110);
  EXPECT_EQ(r.bottom, 55);
  // The right and bottom edges belong to the rectangle, unlike with the Win32 PtInRect.
  EXPECT_TRUE(Utils_IsPointInRect(110, 55, &r));
  EXPECT_FALSE(Utils_IsPointInRect(111, 55, &r));

  // A 20 x 10 frame at (50, 40) spans 40..59 x 35..44; margins of 5 reach 35..64 x 30..49.
  ASSERT_NE(g_Vex.GetImageMgr()->AddImage(20, 10, "HIT", 0, 0), nullptr);
  CSprite* s = Add(3, 15);
  s->SetImage("HIT", 0);
  s->SetX(50);
  s->SetY(40);
  struct Case {
    int x, y;
    bool in;
  } cases[] = {{35, 40, true}, {34, 40, false}, {64, 49, true}, {65, 40, false}, {50, 29, false}, {50, 30, true}};
  for (const Case& c : cases) EXPECT_EQ(Utils_IsPointInSprite(s, c.x, c.y, 5, 5), c.in) << c.x << "," << c.y;
  EXPECT_FALSE(Utils_IsPointInSprite(nullptr, 50, 40, 0, 0));
  // The point is exactly the sprite's own position, but without a frame there is no size to test
  // against, so it misses.
  EXPECT_FALSE(Utils_IsPointInSprite(Add(4, 15), 10, 10, 0, 0));  // no frame
}

}  // namespace
