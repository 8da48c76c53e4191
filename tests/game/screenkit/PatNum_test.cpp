// The painted number: what it stamps for a value and its flags, the older fixed-cell layout, its
// repaint rule, the splash over its glyphs (which shows where the glyphs go) and its record.
#include "game/screenkit/PatNum.h"

#include <vector>

#include "LogicFixture.h"
#include "vex/FixedMgr.h"
#include "vex/ImageSet.h"

namespace {

class PatNumTest : public LogicFixture {
 protected:
  void SetUp() override {
    LogicFixture::SetUp();
    AddSet("GLYPHS", 0, 12, 10, 12);  // digits, suffix, comma, prefix: 10 px each
    AddSet("ERASER", 0, 0, 60, 12);
    AddSet("GAME_SPLASH", 0, 3, 10, 10);
  }
  static int Stamps() { return g_Vex.GetFixedMgr()->GetCount(); }
  // Stamps one paint adds.
  static int Painted(CPatNum& n, int value) {
    const int before = Stamps();
    n.SetNumber(value, true);
    return Stamps() - before;
  }
};

TEST_F(PatNumTest, StampsTheGlyphsItsTextCallsFor) {
  struct {
    int value;
    DWORD flags;
    int width;
    int stamps;
  } cases[] = {
      {1234, 0, 0, 4},
      {1234, CPatNum::kCommas, 0, 5},
      {1234, CPatNum::kCommas | CPatNum::kSuffix | CPatNum::kPrefix, 0, 7},
      {0, 0, 0, 1},                        // zero itself shows
      {7, CPatNum::kZeroFill, 3, 3},       // "  7": blanks painted as zeros
      {-5, 0, 0, 1},                       // the sign has no glyph
      {99, CPatNum::kHidden, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " flags " << c.flags);
    CPatNum n;
    ASSERT_TRUE(n.Init("GLYPHS", 100, 50, c.width, c.flags));
    EXPECT_EQ(Painted(n, c.value), c.stamps);
  }
  CPatNum missing;
  EXPECT_FALSE(missing.Init("NOSUCHSET", 0, 0, 0, 0));
  EXPECT_FALSE(missing.Draw());
}

TEST_F(PatNumTest, RepaintsOnlyOnANewValueOrForce) {
  CPatNum n;
  ASSERT_TRUE(n.Init("GLYPHS", 100, 50, 0, 0));
  ASSERT_TRUE(n.SetEraseInfo(100, 50, "ERASER", 0));
  int before = Stamps();
  n.SetNumber(42, false);
  EXPECT_EQ(Stamps() - before, 3) << "the first value always paints, erase image first";
  before = Stamps();
  n.SetNumber(42, false);
  EXPECT_EQ(Stamps(), before);
  n.SetNumber(42, true);
  EXPECT_EQ(Stamps() - before, 3);
  EXPECT_FALSE(n.SetEraseInfo(0, 0, "ERASER", 5));
  EXPECT_FALSE(n.ExistEraseInfo());
}

TEST_F(PatNumTest, OlderLayoutPaintsFixedCells) {
  struct {
    int value;
    DWORD flags;
    int width;
    bool erase;
    int stamps;
  } cases[] = {
      {12345, 0, 3, false, 3},                   // longer than the field: blank cells only
      {42, 0, 4, false, 4},                      // two digits, two blanks
      {42, 0, 4, true, 3},                       // erase image instead of blanks
      {42, CPatNum::kNeverErase, 4, false, 2},   // no blanks at all
      {42, CPatNum::kRight | CPatNum::kZeroFill, 4, true, 5},  // zeros still fill the field
      {42, CPatNum::kCentred, 4, false, 6},      // the whole field blanked, then the digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " flags " << c.flags);
    CPatNum n;
    ASSERT_TRUE(n.Init("GLYPHS", 100, 50, c.width, c.flags | CPatNum::kOldLayout));
    if (c.erase) {
      ASSERT_TRUE(n.SetEraseInfo(100, 50, "ERASER", 0));
    }
    EXPECT_EQ(Painted(n, c.value), c.stamps);
  }
}

// The splash follows the painted glyphs, so its sprites show where each glyph went.
TEST_F(PatNumTest, GlyphsStandWhereTheSpriteDisplaysPutThem) {
  struct {
    int value;
    DWORD flags;
    std::vector<int> xs;
  } cases[] = {
      {123, 0, {100, 110, 120}},
      {123, CPatNum::kCentred, {90, 100, 110}},
      {123, CPatNum::kRight, {80, 90, 100}},
      {7, CPatNum::kZeroFill, {100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " flags " << c.flags);
    CPatNum n;
    ASSERT_TRUE(n.Init("GLYPHS", 100, 50, 0, c.flags));
    n.SetNumber(c.value, false);
    ASSERT_TRUE(n.AddDigitSplash("any", 30));
    std::vector<int> xs;
    for (CDynamic* d = g_Vex.GetDynamicMgr()->GetFirstSprite(); d; d = g_Vex.GetDynamicMgr()->GetNextSprite())
      if (d->GetID() == 2401) {
        xs.push_back(d->GetX());
        EXPECT_EQ(d->GetY(), 50);
        EXPECT_EQ(d->GetZ(), 30);
      }
    EXPECT_EQ(xs, c.xs);
    g_Vex.GetDynamicMgr()->RemoveAll();
  }
  CPatNum n;
  ASSERT_TRUE(n.Init("GLYPHS", 100, 50, 0, 0));
  EXPECT_FALSE(n.AddDigitSplash(nullptr, 0));
}

TEST_F(PatNumTest, RecordRoundTripsAndFindsTheGlyphsByName) {
  CPatNum n;
  ASSERT_TRUE(n.Init("GLYPHS", -3, 700, 6, CPatNum::kCommas | CPatNum::kRight));
  n.SetSpacing(2);
  n.SetNumber(65536, false);
  BYTE record[CPatNum::kRecordSize + 4];
  ASSERT_EQ(n.Save(record, record + sizeof record), record + CPatNum::kRecordSize);
  EXPECT_EQ(record[48], 'G');
  CPatNum copy;
  ASSERT_EQ(copy.Load(record, record + CPatNum::kRecordSize), record + CPatNum::kRecordSize);
  EXPECT_EQ(copy.GetImageSet(), n.GetImageSet());
  EXPECT_EQ(copy.GetNumber(), 65536);
  EXPECT_EQ(copy.GetDrawX(), -3);
  BYTE again[CPatNum::kRecordSize];
  copy.Save(again, again + sizeof again);
  EXPECT_EQ(std::memcmp(record, again, sizeof again), 0);
  EXPECT_EQ(copy.Load(record, record + CPatNum::kRecordSize - 1), nullptr);
  record[48 + 127] = 'x';  // the name without its terminator
  std::memset(record + 48, 'x', 128);
  EXPECT_EQ(copy.Load(record, record + CPatNum::kRecordSize), nullptr);
}

}  // namespace
