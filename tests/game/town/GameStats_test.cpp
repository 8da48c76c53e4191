// The activity counters: every counted action reaches all three records through one call, the
// records clear on their own, and the save block round-trips and refuses a short buffer.
#include <gtest/gtest.h>

#include <vector>

#include "TownFixture.h"
#include "game/town/GameStats.h"

namespace {

// Drives the activity counters through the free counting functions and through the player, then
// reads them back from the game, level and award records. One counting call is expected to reach
// the three records alike, while a reset touches a single one. The last test saves a level record,
// loads the bytes into a fresh record and compares the two blocks, so a counter lost on loading
// shows up.
class GameStatsTest : public TownTest {};

TEST_F(GameStatsTest, OneCallCountsInAllThreeRecords) {
  struct {
    EGameStat stat;
    int n;
    int (CGameStats::*get)() const;
  } const cases[] = {
      {kStatBuys, 1, &CGameStats::GetNumBuys},
      {kStatRepairs, 1, &CGameStats::GetNumRepairs},
      {kStatRentCollections, 1, &CGameStats::GetNumRentCollections},
      {kStatRoyaltyChecks, 1, &CGameStats::GetNumRoyaltyChecks},
      {kStatBlackouts, 1, &CGameStats::GetNumBlackouts},
      {kStatMaterialsUsed, 350, &CGameStats::GetNumMaterialsUsed},
  };
  for (const auto& c : cases) {
    // Counting twice tells adding from overwriting: 350 materials must read 700 in each record,
    // not 350.
    GameStats_Add(c.stat, c.n);
    GameStats_Add(c.stat, c.n);
    for (const CGameStats* s : {&g_GameStats, &g_LevelStats, &g_AwardStats}) EXPECT_EQ((s->*c.get)(), 2 * c.n) << c.stat;
  }
  GameStats_Add(kNumGameStats, 5);  // no such counter: ignored
  GameStats_Add(EGameStat(-1), 5);
}

TEST_F(GameStatsTest, ARestartOutlivesTheLevelRecord) {
  GameStats_Add(kStatRestarts);
  g_LevelStats.ResetStats();  // the level start
  EXPECT_EQ(g_GameStats.Get(kStatRestarts), 1);
  EXPECT_EQ(g_AwardStats.Get(kStatRestarts), 1);
  EXPECT_EQ(g_LevelStats.Get(kStatRestarts), 0);
}

TEST_F(GameStatsTest, ConstructionsCountByModel) {
  GameStats_CountConstruct(48);
  GameStats_CountConstruct(48);
  GameStats_CountConstruct(127);
  GameStats_CountConstruct(128);  // outside the model counters: only the total counts
  for (const CGameStats* s : {&g_GameStats, &g_LevelStats, &g_AwardStats}) {
    // Four in total: two of model 48, one of 127 and the one of 128, which has no counter of its
    // own.
    EXPECT_EQ(s->GetNumConstructs(), 4);
    EXPECT_EQ(s->GetNumModelConstructs(48), 2);
    EXPECT_EQ(s->GetNumModelConstructs(127), 1);
    EXPECT_EQ(s->GetNumModelConstructs(200), 0);
    EXPECT_EQ(s->GetNumModelConstructs(-1), 0);
  }
}

TEST_F(GameStatsTest, BuyingWorkersCountsMoneySpentThenWorkersAdded) {
  g_Player.AddMoney(50000, false);
  ASSERT_TRUE(g_Player.StartGetWorkers(0));
  EXPECT_EQ(g_LevelStats.Get(kStatMoneySpent), 50000);
  EXPECT_EQ(g_LevelStats.Get(kStatWorkersAdded), 0);
  // Fifty updates of 100 ms make up the 5000 ms in which the worker arrives; the money was already
  // counted when the order was placed.
  g_dwDeltaTime = 100;
  for (int i = 0; i < 50; ++i) g_Player.Update();
  EXPECT_EQ(g_LevelStats.Get(kStatWorkersAdded), 1);
}

TEST_F(GameStatsTest, SaveBlockRoundTripsAndAShortBufferIsRefused) {
  // Counter s gets 3s - 7, so the values differ and the first three are negative: -7, -4, -1.
  for (int s = 0; s < kNumGameStats; ++s) g_LevelStats.Add(EGameStat(s), s * 3 - 7);
  g_LevelStats.IncModelConstructs(0);
  g_LevelStats.IncModelConstructs(127);
  std::vector<BYTE> bytes(kGameStatsSaveSize);
  ASSERT_EQ(kGameStatsSaveSize, 616);
  ASSERT_EQ(g_LevelStats.Save(bytes.data(), bytes.data() + bytes.size()), bytes.data() + bytes.size());
  EXPECT_EQ(bytes[8], 0xFF);  // counter 2 is -1
  EXPECT_EQ(bytes[4 * 26], 1);
  // 616 bytes are 154 four-byte counters, 26 actions and then 128 models, which puts model 127 at
  // 104 + 127 * 4 = 612.
  EXPECT_EQ(bytes[612], 1);
  CGameStats back;
  ASSERT_EQ(back.Load(bytes.data(), bytes.data() + bytes.size()), bytes.data() + bytes.size());
  std::vector<BYTE> again(kGameStatsSaveSize);
  back.Save(again.data(), again.data() + again.size());
  EXPECT_EQ(again, bytes);
  CGameStats target;
  target.Add(kStatSells, 9);
  // One byte short is refused before anything is stored, so the 9 sells survive.
  EXPECT_EQ(target.Load(bytes.data(), bytes.data() + 615), nullptr);
  EXPECT_EQ(target.GetNumSells(), 9);
  EXPECT_EQ(target.Save(again.data(), again.data() + 615), nullptr);
}

}  // namespace
