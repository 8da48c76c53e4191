// The sprite digit row on a headless engine with a small ten-frame digit set: which frame
// each digit shows, where the digits stand, and that the sprites leave the engine with it.
#include "framework/SpriteDigitDisplay.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/HeadlessVex.h"
#include "vex/ImageMgr.h"
#include "vex/Sprite.h"

namespace {

// Runs CSpriteDigitDisplay on a headless engine and reads the sprites back by frame index and
// position, not by pixels. The main fixture registers the "DoNothing" logic and ten "DIGITS"
// images before each test, since Init refuses a row without either. A test then calls Init with
// engine, set, digit count, value, x, y and z, changes the row through SetVal or SetPos, and
// compares the result of the static helpers. The later tests count the engine's sprites to show
// who removes them and when.
constexpr int kDigitWidth = 12;

class DigitRowTest : public HeadlessVexTest {
 protected:
  void SetUp() override {
    HeadlessVexTest::SetUp();
    ASSERT_TRUE(vex.GetLogicMgr()->AddLogic([](CDynamic*) { return 1; }, "DoNothing", 0));
    // The image index equals the digit, so a frame list reads as the number shown.
    for (int n = 0; n < 10; ++n) ASSERT_TRUE(vex.GetImageMgr()->AddImage(kDigitWidth, 8, "DIGITS", n, 0));
  }
  static std::vector<int> Frames(const CSpriteDigitDisplay& row) {
    std::vector<int> frames;
    for (int i = 0; i < row.GetNumDigits(); ++i) {
      CSprite* s = row.GetDigit(i);
      // -100 is the frame of no digit, so a missing sprite fails the comparison instead of
      // crashing the test.
      frames.push_back(s ? s->GetImageIndex() : -100);
    }
    return frames;
  }
  static std::vector<int> Xs(const CSpriteDigitDisplay& row) {
    std::vector<int> xs;
    // Has no null check, unlike Frames, so it needs a row whose digits all exist.
    for (int i = 0; i < row.GetNumDigits(); ++i) xs.push_back(row.GetDigit(i)->GetX());
    return xs;
  }
};

TEST_F(DigitRowTest, ShowsTheLowestDigitsWithLeadingZeros) {
  struct {
    int n, value;
    std::vector<int> frames;
  } rows[] = {
      {4, 42, {0, 0, 4, 2}},
      {4, 12345, {2, 3, 4, 5}},
      {1, 7, {7}},
      {3, 0, {0, 0, 0}},
      {10, 2147483647, {2, 1, 4, 7, 4, 8, 3, 6, 4, 7}},
      {12, 2147483647, {0, 0, 2, 1, 4, 7, 4, 8, 3, 6, 4, 7}},
  };
  for (auto& r : rows) {
    // Four places turn 42 into 0042 and cut 12345 to 2345; the largest 32-bit int fills ten places
    // exactly and gets two zeros in twelve.
    CSpriteDigitDisplay row;
    ASSERT_TRUE(row.Init(&vex, "DIGITS", r.n, r.value, 0, 0, 5)) << r.value;
    EXPECT_EQ(Frames(row), r.frames) << r.value;
    EXPECT_EQ(row.GetVal(), r.value);
  }
  CSpriteDigitDisplay row;
  ASSERT_TRUE(row.Init(&vex, "DIGITS", 4, 42, 0, 0, 5));
  row.SetVal(1903);
  EXPECT_EQ(Frames(row), (std::vector<int>{1, 9, 0, 3}));
}

TEST_F(DigitRowTest, TheShownValueIsNotDrawnAgain) {
  CSpriteDigitDisplay row;
  ASSERT_TRUE(row.Init(&vex, "DIGITS", 2, 42, 0, 0, 5));
  // A 9 planted over the 4 makes a redraw visible: it survives setting 42 again, and 43 rewrites
  // both digits.
  row.GetDigit(0)->SetImage(DWORD(9));
  row.SetVal(42);
  EXPECT_EQ(Frames(row), (std::vector<int>{9, 2})) << "the same value changes nothing";
  row.SetVal(43);
  EXPECT_EQ(Frames(row), (std::vector<int>{4, 3}));
  // The first value of a row is always drawn, whatever it is.
  CSpriteDigitDisplay zero;
  ASSERT_TRUE(zero.Init(&vex, "DIGITS", 2, 0, 0, 0, 5));
  EXPECT_EQ(Frames(zero), (std::vector<int>{0, 0}));
}

TEST_F(DigitRowTest, DigitsAreCentredOnTheRowPosition) {
  CSpriteDigitDisplay row;
  ASSERT_TRUE(row.Init(&vex, "DIGITS", 4, 0, 100, 50, 5));
  EXPECT_EQ(row.GetDigitSpacing(), kDigitWidth) << "the digit image's width";
  // The first digit stands (count - 1) * spacing / 2 left of the centre: 100 - 3 * 12 / 2 = 82,
  // then steps of 12.
  EXPECT_EQ(Xs(row), (std::vector<int>{82, 94, 106, 118}));
  EXPECT_EQ(row.GetDigit(2)->GetY(), 50);
  EXPECT_EQ(row.GetDigit(2)->GetZ(), 5);

  row.SetPos(10, 20);
  EXPECT_EQ(Xs(row), (std::vector<int>{-8, 4, 16, 28}));
  EXPECT_EQ(row.GetDigit(0)->GetY(), 20);

  // A new spacing shows at the next move; a "move" to the same place is no move.
  row.SetDigitSpacing(20);
  row.SetPos(10, 20);
  EXPECT_EQ(Xs(row), (std::vector<int>{-8, 4, 16, 28}));
  row.SetPos(11, 20);
  // With spacing 20 the first digit is at 11 - 30 = -19.
  EXPECT_EQ(Xs(row), (std::vector<int>{-19, 1, 21, 41}));

  // An odd count has its middle digit on the centre.
  CSpriteDigitDisplay three;
  ASSERT_TRUE(three.Init(&vex, "DIGITS", 3, 0, 30, 0, 5));
  EXPECT_EQ(Xs(three), (std::vector<int>{18, 30, 42}));
}

// Each row breaks one precondition and keeps the others valid, so a refusal has a single cause.
TEST_F(DigitRowTest, RefusedRowsLeaveNothingInTheEngine) {
  struct {
    const char* what;
    CVex* engine;
    const char* set;
    int n;
  } rows[] = {
      {"no engine", nullptr, "DIGITS", 3},
      {"no set name", &vex, nullptr, 3},
      {"no digits", &vex, "DIGITS", 0},
      {"negative count", &vex, "DIGITS", -2},
      {"unknown set", &vex, "LETTERS", 3},
  };
  for (auto& r : rows) {
    CSpriteDigitDisplay row;
    EXPECT_FALSE(row.Init(r.engine, r.set, r.n, 5, 0, 0, 0)) << r.what;
    EXPECT_FALSE(row.IsInitialized());
    row.SetVal(7);  // refused quietly
    Step();
    EXPECT_EQ(vex.GetDynamicMgr()->GetCount(), 0) << r.what;
  }
}

using DigitRowWithoutBehaviourTest = HeadlessVexTest;

TEST_F(DigitRowWithoutBehaviourTest, RefusedWhenDoNothingIsNotRegistered) {
  // DigitRowTest::SetUp does not run here, so the images are added by hand; the missing logic is
  // then the sole reason to refuse.
  for (int n = 0; n < 10; ++n) ASSERT_TRUE(vex.GetImageMgr()->AddImage(kDigitWidth, 8, "DIGITS", n, 0));
  CSpriteDigitDisplay row;
  EXPECT_FALSE(row.Init(&vex, "DIGITS", 3, 5, 0, 0, 0));
  EXPECT_EQ(vex.GetDynamicMgr()->GetCount(), 0);
}

TEST_F(DigitRowTest, SpritesLeaveWithTheRow) {
  CSpriteDigitDisplay row;
  ASSERT_TRUE(row.Init(&vex, "DIGITS", 3, 5, 0, 0, 0));
  ASSERT_TRUE(row.Init(&vex, "DIGITS", 4, 5, 0, 0, 0)) << "a second Init replaces the row";
  Step();
  // Four, not seven: the three sprites of the first Init are gone.
  EXPECT_EQ(vex.GetDynamicMgr()->GetCount(), 4);
  // Taken before Term, so the engine itself can be asked for the sprite afterwards.
  const DWORD brand = row.GetDigitBrand(0);
  row.Term();
  EXPECT_FALSE(row.IsInitialized());
  Step();
  EXPECT_EQ(vex.GetDynamicMgr()->GetCount(), 0);
  EXPECT_EQ(vex.GetDynamicMgr()->GetSpriteFromBrand(brand), nullptr);
  row.Term();  // twice is harmless
}

TEST_F(DigitRowTest, OutlivingTheEngineIsSafe) {
  CSpriteDigitDisplay row;
  ASSERT_TRUE(row.Init(&vex, "DIGITS", 3, 5, 0, 0, 0));
  // The engine ends first, so the calls below reach a row whose sprites no longer exist; GetDigit
  // has to answer null, not a stale pointer.
  vex.Term();  // deletes the sprites under the row
  row.SetVal(6);
  row.SetPos(1, 1);
  EXPECT_EQ(row.GetDigit(0), nullptr);
  row.Term();
}

}  // namespace
