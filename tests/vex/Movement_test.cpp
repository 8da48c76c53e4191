// Movement and collision on tile attributes: the attribute record's borders, attribute look-up,
// side-view walking, falling, jumping, ladders and long moves, and top-down blocking and bumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VexTestUtil.h"
#include "vex/Plane.h"
#include "vex/Sprite.h"
#include "vex/Trop.h"
#include "vex/WorldMgr.h"

namespace {

// Checks movement from the single tile record up to whole moves. The first test asks one record
// for its borders; the Movement fixture then registers a set of tile records, turns rows of text
// into a plane and places sprites on it. Moves go through the world manager, and the tests compare
// the sprite's end position and move state with the returned bits. The side view is the default
// here, and the top-down tests set a world flag before building their map.
TEST(DoubleTrop, BordersOfTheInnerRectangle) {
  // The inner rectangle takes columns 8 to 15 over the full height and has attribute 1; the rest
  // of the tile has 0.
  CDoubleTrop trop(32, 32, 0, 1, RECT{8, 0, 15, 31});
  EXPECT_EQ(trop.GetAttrib(10, 5), 1);
  EXPECT_EQ(trop.GetAttrib(20, 5), 0);
  // A query returns the first pixel across the border and that pixel's attribute: leftwards from x
  // = 20 this is 15 with 1, from x = 10 it is 7 with 0. Without a border in that direction inside
  // the tile the answer is 0.
  struct Case {
    const char* what;
    BOOL (CDoubleTrop::*query)(int, int, int*, int*);
    int x, y;
    BOOL ok;
    int pos, attrib;
  } cases[] = {
      {"left of a point right of the rectangle", &CDoubleTrop::GetLeftBorder, 20, 5, 1, 15, 1},
      {"left of a point inside", &CDoubleTrop::GetLeftBorder, 10, 5, 1, 7, 0},
      {"left of a point left of it", &CDoubleTrop::GetLeftBorder, 3, 5, 0, 0, 0},
      {"right of a point inside", &CDoubleTrop::GetRightBorder, 10, 5, 1, 16, 0},
      {"right of a point left of it", &CDoubleTrop::GetRightBorder, 3, 5, 1, 8, 1},
      {"top of a point inside, rectangle at the top edge", &CDoubleTrop::GetTopBorder, 10, 5, 0, 0, 0},
      {"bottom of a point inside, rectangle at the bottom edge", &CDoubleTrop::GetBottomBorder, 10, 5, 0, 0, 0},
      {"top outside the columns", &CDoubleTrop::GetTopBorder, 20, 5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int pos = 0, attrib = 0;
    // The brackets around trop.*c.query are needed because a call binds tighter than the .*
    // operator.
    EXPECT_EQ((trop.*c.query)(c.x, c.y, &pos, &attrib), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(pos, c.pos) << c.what;
      EXPECT_EQ(attrib, c.attrib) << c.what;
    }
  }
  int pos = 0;
  EXPECT_EQ(trop.GetLeftTargetBorder(20, 5, 1, &pos), 1);
  EXPECT_EQ(pos, 15);
  EXPECT_EQ(trop.GetLeftTargetBorder(20, 5, 0, &pos), 0) << "the attribute across is not the target";
  // The end pointer lets Init() see that the record stops after 20 bytes and refuse it.
  const BYTE shortRecord[20] = {2};
  EXPECT_EQ(CDoubleTrop().Init(shortRecord, shortRecord + sizeof(shortRecord)), 0);
}

// A world of 32-pixel tiles drawn as text: '.' empty, '#' solid, '=' ground, 'H' ladder,
// 'm' marking, 'h' solid in its columns 8..15, 'f' the fill value.
class Movement : public VexTest {
 protected:
  void SetUp() override {
    VexTest::SetUp();
    ASSERT_TRUE(Start());
    // The order of these calls fixes the tile values: 0 clear, 1 solid, 2 ground, 3 ladder, 4
    // marking and 5 the half-solid tile. It must match the order of the letters in Map(). The
    // inner rectangle ending at -1 is empty.
    World()->AddTrop(new CDoubleTrop(32, 32, TROP_CLEAR, TROP_CLEAR, RECT{0, 0, -1, -1}));
    for (int a : {TROP_SOLID, TROP_GROUND, TROP_LADDER, TROP_MARK})
      World()->AddTrop(new CDoubleTrop(32, 32, a, a, RECT{0, 0, -1, -1}));
    World()->AddTrop(new CDoubleTrop(32, 32, TROP_CLEAR, TROP_SOLID, RECT{8, 0, 15, 31}));
  }
  CWorldMgr* World() { return vex.GetWorldMgr(); }
  void Map(const std::vector<std::string>& rows) {
    while (World()->GetNumPlanes()) World()->RemovePlane(0);
    ASSERT_TRUE(World()->AddPlane(int(rows[0].size()), int(rows.size()), 32, 32, 100, 100, "map"));
    World()->SetMainPlane(0);
    const std::string codes = ".#=Hmh";
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) {
        const char ch = rows[r][c];
        // A letter's place in codes is its tile value, for example '=' gives 2. The letters '.'
        // and 'f' are handled first, because they stand for the plane's special values and 'f' is
        // not in codes.
        const DWORD value = ch == '.' ? CPlane::kEmpty : ch == 'f' ? CPlane::kFill : DWORD(codes.find(ch));
        World()->GetMainPlane()->SetValue(int(c), int(r), value);
      }
  }
  CSprite* Mover(DWORD id, int x, int y, int state, RECT rect = {-8, -16, 7, 0}) {
    CSprite* s = Objects()->AddSprite(id, x, y, 0, "Script", 0);
    // The rectangle is relative to the sprite's position. By default it is 16 wide with its bottom
    // at y itself, so a sprite standing on a floor that starts at 160 has y = 159.
    s->GetMoveRect() = rect;
    s->SetMoveState(state);
    return s;
  }
};

TEST_F(Movement, AttributesComeFromTheMainPlanesTiles) {
  EXPECT_EQ(World()->GetTropAttribFromCoord(5, 5), 0) << "no main plane: everything is clear";
  Map({"#=Hmhf.", "H......"});
  // Tile 4 starts at x = 128, so x = 130 is its column 2, clear, and x = 140 is its column 12,
  // solid. Points off the plane take the nearest edge tile: (-50, -50) reads the solid tile at the
  // top left.
  struct Case {
    int x, y, attrib;
  } cases[] = {{5, 5, TROP_SOLID}, {40, 5, TROP_GROUND}, {70, 31, TROP_LADDER}, {100, 0, TROP_MARK},
               {130, 5, TROP_CLEAR}, {140, 5, TROP_SOLID}, {170, 5, TROP_CLEAR}, {200, 5, TROP_CLEAR},
               {-50, -50, TROP_SOLID}, {10000, 50, TROP_CLEAR}};
  for (const Case& c : cases) EXPECT_EQ(World()->GetTropAttribFromCoord(c.x, c.y), c.attrib) << c.x << "," << c.y;
  World()->GetMainPlane()->SetValue(0, 0, 77);
  EXPECT_EQ(World()->GetTropAttribFromCoord(5, 5), 0) << "an index beyond the table is clear";
  int left = 0, right = 0;
  ASSERT_EQ(World()->GetTropLeftRightBorderFromCoord(70, 3, &left, &right), 1);
  // The ladder is tile 2, so its borders are its own first and last columns, 2 * 32 = 64 and 95.
  EXPECT_EQ(left, 64);
  EXPECT_EQ(right, 95);
  // A top needs a ladder tile with no ladder above it. In row 0 the tile above is read as the same
  // ladder tile, so the next check is false.
  EXPECT_TRUE(World()->IsLadderTop(5, 32));
  EXPECT_FALSE(World()->IsLadderTop(70, 10)) << "the plane's top row continues upwards";
  EXPECT_TRUE(World()->IsPointInHorizontalLineOfSight(160, 5, 220, 7));
  // Looking left from 220 to 100 crosses the solid columns 136 to 143 of the half-solid tile.
  EXPECT_FALSE(World()->IsPointInHorizontalLineOfSight(220, 5, 100, 0)) << "a step of 0 still advances";
}

TEST_F(Movement, SideViewMovesFollowTheMap) {
  const std::vector<std::string> map = {
      "........",
      ".#......",
      "...H....",
      "...H..#.",
      "...H..#.",
      "########",
  };
  // The floor starts at y = 160, the wall at x = 192 and the ceiling ends at y = 63. Walking to
  // 190 would put the right edge at 197, inside the wall, so the sprite stays at 180. Jumping
  // stops at 80, where the top edge is 80 - 16 = 64. The ladder covers columns 96 to 127 and pulls
  // a climber to x = 111. The bit 0x400000 appears in just those rows where the sprite does not
  // move at all.
  struct Case {
    const char* what;
    int x, y, state;
    int toX, toY;
    DWORD flags;
    int endX, endY, endState;
    DWORD result;
  } cases[] = {
      {"walks right on the floor", 40, 159, 1, 50, 159, 0, 50, 159, 1, 0},
      {"walks right into a wall", 180, 159, 1, 190, 159, 0, 180, 159, 1, 0x60000 | 0x10000 | 0x400000},
      {"walks left into a wall", 232, 159, 1, 220, 159, 0, 232, 159, 1, 0xA0000 | 0x10000 | 0x400000},
      {"walks off into the air", 40, 100, 1, 45, 100, 0, 45, 100, 4, 0},
      {"falls into the floor and lands on it", 40, 100, 4, 40, 170, 0, 40, 159, 1, 0x1000000 | 0x10000},
      {"falls freely", 40, 50, 4, 40, 60, 0, 40, 60, 4, 0},
      {"jumps into a ceiling", 48, 100, 3, 48, 60, 0, 48, 80, 4, 0x800000 | 0x10000},
      {"jump-or-fall rising into a ceiling", 48, 100, 8, 48, 60, 0, 48, 80, 8, 0x800000 | 0x10000},
      {"catches a ladder going up", 112, 159, 1, 112, 150, 0x11, 111, 150, 6, 0},
      {"walks past a ladder without the flag", 90, 159, 1, 100, 159, 0, 100, 159, 1, 0},
      {"walks up into the air and falls", 40, 159, 1, 40, 150, 0, 40, 150, 4, 0},
      {"climbs up the ladder", 111, 140, 6, 111, 120, 0, 111, 120, 6, 0},
      {"climbs off the top of the ladder", 111, 70, 6, 111, 60, 0, 111, 63, 1, 0},
      {"is placed freely", 10, 10, 7, 300, 20, 0, 300, 20, 7, 0},
      {"does not move in state 9", 40, 159, 9, 60, 159, 0, 40, 159, 9, 0x400000},
      {"does not move in state 0", 40, 159, 0, 60, 159, 0, 40, 159, 0, 0x400000},
  };
  Map(map);
  DWORD id = 1;
  for (const Case& c : cases) {
    // Each case gets a new sprite with its own id, so no move state carries over.
    CSprite* s = Mover(id++, c.x, c.y, c.state);
    const DWORD result = World()->MoveObjectEx(s, c.toX, c.toY, c.flags);
    EXPECT_EQ(s->GetX(), c.endX) << c.what;
    EXPECT_EQ(s->GetY(), c.endY) << c.what;
    EXPECT_EQ(s->GetMoveState(), c.endState) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
  }
}

TEST_F(Movement, LongMovesGoInStepsAndStopAtThinWalls) {
  Map({"........", "....#...", "########"});
  CSprite* s = Mover(1, 20, 63, 1);
  const DWORD result = World()->MoveObject(s, 220, 63, 0);
  // A single leap to 220 would put the box at 212 to 227, clean past the wall at 128 to 159. At
  // 148 the box covers 140 to 155 and hits it.
  EXPECT_EQ(s->GetX(), 84) << "steps of 64 from 20: 84, then 148 meets the wall at 128";
  EXPECT_EQ(result & 0x60000u, 0x60000u);
  Map({"........", "........", "########"});
  s->SetX(20);
  World()->MoveObject(s, 220, 63, 0);
  EXPECT_EQ(s->GetX(), 220) << "the last step is shortened to land on the target";

  Map({"........", "...m....", "########"});
  CSprite* faller = Mover(2, 100, 20, 4);
  const DWORD landed = World()->MoveObject(faller, 100, 40, 0);
  EXPECT_TRUE(landed & 0x100000) << "a marking tile below the feet is reported";
  // The second fall starts from above the marking tile again. It ends at 63, one pixel above the
  // floor at 64, so the marking is reported but does not stop the fall.
  faller->SetY(10);
  faller->SetMoveState(4);
  EXPECT_EQ(World()->MoveObjectToGround(faller, 0), 1);
  EXPECT_EQ(faller->GetY(), 63);
}

TEST_F(Movement, TopDownBlocksOnAllSidesAndGroundOnlyWithoutTheFlag) {
  World()->SetFlag(WORLDF_TOPDOWN);
  Map({"........", "...=.#..", "........"});
  const RECT box = {-8, -8, 7, 7};
  // The ground tile covers x 96 to 127 and the wall 160 to 191, both at y 32 to 63. The box
  // reaches 8 up and left but 7 down and right, so stops differ by side: 88 + 7 = 95 going east,
  // 24 + 7 = 31 going south, 72 - 8 = 64 going north.
  struct Case {
    const char* what;
    int x, y;
    DWORD flags;
    int toX, toY;
    int endX, endY;
    DWORD result;
  } cases[] = {
      {"east into ground stops at its edge", 80, 48, 0, 90, 48, 88, 48, 0x60000 | 0x10000},
      {"east over ground with the flag", 80, 48, OBJF_PASSGROUND, 90, 48, 90, 48, 0},
      {"west into a wall stays", 200, 48, 0, 185, 48, 200, 48, 0xA0000 | 0x10000 | 0x400000},
      {"south onto ground stops above it", 112, 16, 0, 112, 30, 112, 24, 0x1020000 | 0x10000},
      {"north into a wall stops below it", 176, 80, 0, 176, 66, 176, 72, 0x820000 | 0x10000},
      {"north against a wall stays", 176, 72, 0, 176, 60, 176, 72, 0x820000 | 0x10000 | 0x400000},
      {"diagonally in the open", 16, 16, 0, 26, 6, 26, 6, 0},
  };
  DWORD id = 1;
  for (const Case& c : cases) {
    CSprite* s = Mover(id++, c.x, c.y, 1, box);
    s->SetFlag(c.flags);
    const DWORD result = World()->MoveObjectEx(s, c.toX, c.toY, 0);
    EXPECT_EQ(s->GetX(), c.endX) << c.what;
    EXPECT_EQ(s->GetY(), c.endY) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
    // Taken out again so that sprites from earlier cases are not on the map during later ones.
    Objects()->Remove(s);
  }
}

TEST_F(Movement, TopDownBumpsOnlyWhenRectanglesComeTogether) {
  World()->SetFlag(WORLDF_TOPDOWN);
  Map({"........", "........"});
  const RECT box = {-8, -8, 7, 7};
  CSprite* a = Mover(1, 20, 20, 1, box);
  CSprite* b = Mover(2, 40, 20, 1, box);
  a->SetFlag(OBJF_BUMPTEST);
  b->SetFlag(OBJF_BUMPTEST);
  // A bump needs a common bit between the mover's bump flags and the other object's hit type; both
  // are 0x4 here.
  a->SetBumpTypeFlags(0x4);
  b->SetHitType(0x4);
  ASSERT_EQ(a->SetBumpLogic("Script"), 1);
  ASSERT_EQ(b->SetBumpLogic("Script"), 1);
  Script::calls.clear();
  // Box a covers columns 12 to 27 and b covers 32 to 47. At x = 30 a would reach 37 and overlap,
  // so it stays at 20.
  EXPECT_EQ(World()->MoveObjectEx(a, 30, 20, 0), 0x22000000u | 0x400000u);
  EXPECT_EQ(a->GetX(), 20);
  EXPECT_EQ(Script::calls.size(), 2u) << "both sides hear of the bump";
  b->SetHitType(0x8);
  // This move goes through and leaves a at 30, overlapping b, which is the starting position the
  // next check needs.
  EXPECT_EQ(World()->MoveObjectEx(a, 30, 20, 0), 0u) << "a hit type outside the bump flags does not bump";
  b->SetHitType(0x4);
  // At 25 the right edge of a is 32, still on b's first column. The move is allowed because the
  // two overlapped before it.
  EXPECT_EQ(World()->MoveObjectEx(a, 25, 20, 0), 0u) << "already overlapping objects move apart freely";
  EXPECT_EQ(a->GetX(), 25);
  EXPECT_FALSE(TopDown_IsBumpIntersecting(a, b, 25, 20));
}

}  // namespace
