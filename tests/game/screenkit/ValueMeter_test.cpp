// The value meter: the frame a value calls for, the fill animation, the full-and-empty cycle with
// its command, and the record; and the font number's repaint rule and record.
#include "game/screenkit/ValueMeter.h"

#include <cstring>

#include "LogicFixture.h"
#include "game/screenkit/FontNum.h"
#include "vex/FixedMgr.h"

namespace {

class ValueMeterTest : public LogicFixture {
 protected:
  void SetUp() override {
    LogicFixture::SetUp();
    AddSet("GAME_METERS_GEM", 0, 5, 20, 20);  // 0 empty .. 5 full
    g_pPlayState = &m_Play;
  }
  void TearDown() override {
    g_pPlayState = nullptr;
    LogicFixture::TearDown();
  }
  static int Stamps() { return g_Vex.GetFixedMgr()->GetCount(); }
  CPlayState m_Play;
};

TEST_F(ValueMeterTest, TheFrameFollowsTheShareCollected) {
  struct {
    int total, current;
    int frame;
  } cases[] = {{10, 0, 0}, {10, 1, 0}, {10, 2, 1}, {10, 5, 3}, {10, 9, 4}, {1000, 999, 4}, {10, 10, 5}, {10, 14, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << "/" << c.total);
    CValueMeter meter;
    ASSERT_TRUE(meter.Init(50, 60, c.total, CValueMeter::kGemMeter, 0.0f));
    meter.AddCurrent(c.current);
    ASSERT_TRUE(meter.Draw(false));
    EXPECT_EQ(meter.GetTargetFrame(), c.frame);
    EXPECT_EQ(meter.GetShownFrame(), c.frame);
    EXPECT_FALSE(meter.IsDirty());
  }
  CValueMeter other;
  EXPECT_FALSE(other.Init(0, 0, 10, 2, 0.0f)) << "only the gem meter has frames";
  EXPECT_FALSE(other.Draw(false));
}

TEST_F(ValueMeterTest, FillsAtItsSpeedCarryingTheFraction) {
  g_pPlayState = nullptr;  // no full-and-empty cycle here
  CValueMeter meter;
  ASSERT_TRUE(meter.Init(50, 60, 10, CValueMeter::kGemMeter, 0.006f));  // 0.6 frame per 100 ms
  meter.SetCurrent(10);
  std::vector<int> shown;
  for (int i = 0; i < 10; ++i) {
    Advance(100);
    meter.Update();
    shown.push_back(meter.GetShownFrame());
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 1, 2, 2, 3, 4, 4, 5, 5, 5}));
}

TEST_F(ValueMeterTest, FullMeterPostsOnceAndEmptiesKeepingTheExcess) {
  CValueMeter meter;
  ASSERT_TRUE(meter.Init(50, 60, 10, CValueMeter::kGemMeter, 1.0f));
  meter.SetCurrent(9);
  Advance(10);
  meter.Update();
  EXPECT_EQ(meter.GetShownFrame(), 4) << "short of the total: never the last frame";
  EXPECT_TRUE(s_commands.empty());
  meter.AddCurrent(4);  // 13: beyond the total
  Advance(10);
  meter.Update();
  meter.Update();
  EXPECT_EQ(meter.GetShownFrame(), 5);
  ASSERT_EQ(s_commands.size(), 1u);
  EXPECT_EQ(s_commands[0], std::make_pair(43036, 1));
  Advance(199);
  meter.Update();
  EXPECT_EQ(meter.GetCurrent(), 13);
  Advance(1);
  meter.Update();
  EXPECT_EQ(meter.GetCurrent(), 3) << "the excess stays";
  EXPECT_EQ(meter.GetTargetFrame(), 2);
  EXPECT_EQ(s_commands.size(), 1u);

  g_pPlayState = nullptr;  // without a play screen nothing is posted
  meter.SetCurrent(10);
  for (int i = 0; i < 3; ++i) {
    Advance(10);
    meter.Update();
  }
  EXPECT_EQ(meter.GetShownFrame(), 5);
  EXPECT_EQ(s_commands.size(), 1u);
}

TEST_F(ValueMeterTest, NoPaintStampsOnlyTheDirectPaint) {
  CValueMeter meter;
  ASSERT_TRUE(meter.Init(50, 60, 10, CValueMeter::kGemMeter, 1.0f));
  meter.SetNoPaint(true);
  meter.SetCurrent(5);
  const int before = Stamps();
  Advance(100);
  meter.Draw(true);
  EXPECT_TRUE(meter.Erase());
  EXPECT_EQ(Stamps(), before);
  meter.Draw(false);
  EXPECT_EQ(Stamps(), before + 1);
}

TEST_F(ValueMeterTest, RecordKeepsEveryValueAndTheFloatsBits) {
  CValueMeter meter;
  ASSERT_TRUE(meter.Init(-7, 600, 12, CValueMeter::kGemMeter, 0.0125f));
  meter.SetCurrent(11);
  meter.SetNoPaint(true);
  Advance(33);
  meter.Update();
  BYTE record[CValueMeter::kRecordSize + 4];
  BYTE* end = meter.Save(record, record + sizeof record);
  ASSERT_EQ(end, record + CValueMeter::kRecordSize);
  float speed;
  std::memcpy(&speed, record + 32, 4);
  EXPECT_EQ(speed, 0.0125f);
  CValueMeter copy;
  ASSERT_EQ(copy.Load(record, record + CValueMeter::kRecordSize), record + CValueMeter::kRecordSize);
  BYTE again[CValueMeter::kRecordSize];
  copy.Save(again, again + sizeof again);
  EXPECT_EQ(std::memcmp(record, again, sizeof again), 0);
  EXPECT_TRUE(copy.Draw(false)) << "the gem frames are found again";
  EXPECT_EQ(copy.Load(record, record + CValueMeter::kRecordSize - 1), nullptr);
}

TEST_F(ValueMeterTest, FontNumberRepaintsOnlyOnChangeOrForce) {
  CFontNum number;
  FenFontInfo_struct font;
  FenFontInfo_Set(font, "NoSuchFont", 1000, 1000, 0xFFFFFF, 255, 0, 0, 0, 0, 0);
  ASSERT_TRUE(number.Init(font, RECT{10, 10, 200, 40}, 0));
  ASSERT_TRUE(number.SetEraseInfo(30, 30, "GAME_METERS_GEM", 0));
  number.SetNumber(5, false);
  EXPECT_EQ(number.GetNumber(), 5);
  EXPECT_TRUE(number.SetNumber(5, false)) << "same number: nothing to paint";
  EXPECT_FALSE(number.SetNumber(5, true)) << "forced: paints again (and the missing font fails)";
  EXPECT_FALSE(number.SetEraseInfo(0, 0, "GAME_METERS_GEM", 9));
  EXPECT_FALSE(number.ExistEraseInfo());

  CFontNum hidden;
  ASSERT_TRUE(hidden.Init(font, RECT{0, 0, 10, 10}, CFontNum::kHidden | CFontNum::kCommas));
  EXPECT_TRUE(hidden.SetNumber(1234, false)) << "hidden: nothing drawn, reported as done";

  BYTE record[CFontNum::kRecordSize];
  ASSERT_EQ(hidden.Save(record, record + sizeof record), record + sizeof record);
  CFontNum copy;
  ASSERT_EQ(copy.Load(record, record + sizeof record), record + sizeof record);
  EXPECT_EQ(copy.GetNumber(), 1234);
  EXPECT_TRUE(copy.IsFlagSet(CFontNum::kCommas));
  EXPECT_TRUE(copy.IsFlagSet(CFontNum::kHidden));
  EXPECT_EQ(copy.Load(record, record + sizeof record - 1), nullptr);
}

}  // namespace
