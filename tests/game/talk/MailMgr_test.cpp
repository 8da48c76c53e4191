// The mail pool: reading mail files (edge forms and the shipped files), the two choosers with
// triggers, level ranges and use counts, cursor browsing, and the snapshot block with its refusals.
#include "game/talk/MailMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RezPackTree.h"
#include "base/fen/FenBlock.h"
#include "base/fen/FenInfo.h"
#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/rez/RezMgr.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/town/Player.h"

namespace {

// Exercises the mail pool through the global g_MailMgr. Letters enter it from parsed text, from
// AddItem or from a saved block, and leave it through the choosers, the cursor or Save. A trigger
// is a goal object hung on a letter, and the money goals used here (type 1, "money" in a mail
// file) look at what g_Player holds, so pool and player must both be emptied for a test to start
// from a known state. Choosing a letter does not use it up; the caller does that with IncUseCount.
constexpr int kMoneyGoal = 1;

class MailPool : public testing::Test {
 protected:
  // Both globals outlive a test. Money left over from another one could meet a trigger that should
  // still be waiting.
  void SetUp() override {
    g_MailMgr.Term();
    g_Player.Term();
  }
  // The play mode goes back to 0 because Init picks its mail file by it.
  void TearDown() override {
    g_MailMgr.Term();
    g_Player.Term();
    g_RezMgr.Close();
    g_nPlayMode = 0;
  }
  // False when the text does not parse or the pool refuses it. The parsed info is gone on return,
  // so the letters must hold their own text.
  static bool Read(const std::string& text) {
    CFenInfo info;
    return info.LoadFromBuf(text.data(), int32_t(text.size())) && g_MailMgr.InitFromInfo(info);
  }
  // A letter whose trigger is a money goal for that sum (met once the player holds it).
  static CMailItem* AddTriggered(const char* text, int minLevel, int maxLevel, int money) {
    CMailItem* item = g_MailMgr.AddItem(text, 0, minLevel, maxLevel, 0);
    if (!item) return nullptr;
    CGoalBase* goal = CGoalMgr::CreateGoalObjectFromType(kMoneyGoal);
    if (!goal || !CGoalMgr::InitGoalObjectFromRawData(goal, kMoneyGoal, money, 0, 0, 0)) {
      delete goal;
      return nullptr;
    }
    item->SetTrigger(goal);
    return item;
  }
  // The archive bytes live in a member so that they outlast this call; TearDown closes g_RezMgr
  // before the fixture and its bytes go away. An ASSERT that fails in here leaves only this
  // function, not the calling test.
  void Open(const std::vector<std::pair<std::string, std::string>>& files) {
    CRezPackDir root;
    for (const auto& [path, text] : files) RezTest_Add(root, path, text);
    std::string error;
    ASSERT_TRUE(RezPack_Build(root, "", m_Archive, error)) << error;
    ASSERT_TRUE(g_RezMgr.OpenFromMemory(m_Archive.data(), m_Archive.size()));
  }
  // Gives null a printable name, so a table can expect "no letter" like any other text.
  static std::string Text(const CMailItem* item) { return item ? item->GetString() : "(none)"; }
  std::vector<unsigned char> m_Archive;
};

TEST_F(MailPool, FileEdgeForms) {
  ASSERT_TRUE(Read("[NoText]\nMoney=5\n"
                   "[Plain]\nText=plain\n"
                   "[Full]\nText=full\nMoney=300\nMinLevel=2\nMaxLevel=7\nFontAdj=-50\n"
                   "[ZeroMax]\nText=zero\nMaxLevel=0\n"
                   "[Met]\nText=met\nTriggerGoal_Type=money\nTriggerGoal_Data1=1\n"
                   "[Unknown]\nText=unknown\nTriggerGoal_Type=NOSUCHGOAL\nTriggerGoal_Data1=1\n"
                   "[Refused]\nText=refused\nTriggerGoal_Type=MONEY\nTriggerGoal_Data1=-5\n"));
  ASSERT_EQ(g_MailMgr.GetNumItems(), 6);  // the section without text gives no letter
  struct SCase {
    const char* text;
    int money, minLevel, maxLevel, fontAdj;
    bool trigger;
  };
  // A missing MaxLevel reads as 9999, while a written 0 becomes 99. An unknown goal name, or a
  // goal that refuses its data such as a sum of -5, costs the letter its trigger but not its place
  // in the pool.
  const SCase kCases[] = {{"plain", 0, 0, 9999, 0, false}, {"full", 300, 2, 7, -50, false},
                          {"zero", 0, 0, 99, 0, false},    {"met", 0, 0, 9999, 0, true},
                          {"unknown", 0, 0, 9999, 0, false}, {"refused", 0, 0, 9999, 0, false}};
  for (int i = 0; i < 6; ++i) {
    const SCase& c = kCases[i];
    const CMailItem* item = g_MailMgr.GetItem(i);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->GetString(), c.text);
    EXPECT_EQ(item->GetMoney(), c.money) << c.text;
    EXPECT_EQ(item->GetMinLevel(), c.minLevel) << c.text;
    EXPECT_EQ(item->GetMaxLevel(), c.maxLevel) << c.text;
    EXPECT_EQ(item->GetFontAdj(), c.fontAdj) << c.text;
    EXPECT_EQ(item->ExistTrigger(), c.trigger) << c.text;
  }
}

TEST_F(MailPool, LongTextIsCutAndThePoolHoldsTwoHundred) {
  const std::string longText(600, 'x');
  ASSERT_NE(g_MailMgr.AddItem(longText.c_str(), 0, 0, 1, 0), nullptr);
  EXPECT_EQ(std::strlen(g_MailMgr.GetFirstItem()->GetString()), CMailItem::kMaxText);
  EXPECT_EQ(g_MailMgr.AddItem(nullptr, 0, 0, 1, 0), nullptr);
  std::string file;
  // One letter is already there, so 202 are offered to 200 places. The text t0 lands at index 1
  // and t198 at 199; t199 and t200 are dropped, and the read still counts as a success.
  for (int i = 0; i < 201; ++i) file += "[L" + std::to_string(i) + "]\nText=t" + std::to_string(i) + "\n";
  ASSERT_TRUE(Read(file));  // appends to the letter already there
  EXPECT_EQ(g_MailMgr.GetNumItems(), CMailMgr::kMaxItems);
  EXPECT_STREQ(g_MailMgr.GetItem(199)->GetString(), "t198");
}

// A met trigger comes first, then level range and use decide.
TEST_F(MailPool, ChoosersPreferAMetTriggerThenLevelAndUse) {
  struct SCase {
    bool triggerMet;
    int level;
    const char* random;
    const char* triggered;
  };
  // A is used up, B is free for levels 1 to 5, and C waits for 1000 in money at levels 3 to 9.
  // Unmet at level 4, C is passed over, which leaves B to the random chooser and nothing to the
  // triggered one. At level 10 even a met trigger does not help, since the range still applies.
  const SCase kCases[] = {{true, 4, "C", "C"},      {true, 6, "C", "C"},          {false, 4, "B", "(none)"},
                          {false, 6, "(none)", "(none)"}, {true, 10, "(none)", "(none)"}};
  for (const SCase& c : kCases) {
    g_MailMgr.Term();
    // Money from a case with a met trigger would otherwise meet the trigger in the next case too.
    g_Player.Term();
    ASSERT_NE(g_MailMgr.AddItem("A", 0, 1, 5, 0), nullptr);
    g_MailMgr.GetItem(0)->IncUseCount();
    ASSERT_NE(g_MailMgr.AddItem("B", 0, 1, 5, 0), nullptr);
    ASSERT_NE(AddTriggered("C", 3, 9, 1000), nullptr);
    if (c.triggerMet) g_Player.AddMoney(5000, false);
    // Several seeds, because a wrong candidate would turn up only on some draws. The repeated
    // calls also rely on choosing not marking a letter as used.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
      Fen_Randomize(seed);
      EXPECT_EQ(Text(g_MailMgr.GetRandomUnusedItemForLevel(c.level)), c.random)
          << "met " << c.triggerMet << " level " << c.level << " seed " << seed;
    }
    EXPECT_EQ(Text(g_MailMgr.GetTriggeredItemForLevel(c.level)), c.triggered);
  }
}

TEST_F(MailPool, AUsedLetterIsNeverChosenAgain) {
  for (const char* t : {"a", "b", "c"}) ASSERT_NE(g_MailMgr.AddItem(t, 0, 0, 9999, 0), nullptr);
  ASSERT_NE(AddTriggered("d", 0, 9999, 1), nullptr);
  g_Player.AddMoney(5, false);  // the trigger is met at once
  std::vector<std::string> seen;
  while (CMailItem* item = g_MailMgr.GetRandomUnusedItemForLevel(1)) {
    seen.push_back(item->GetString());
    // Without this the chooser would go on returning "d", whose trigger stays met.
    item->IncUseCount();
    // Ends the loop if used letters keep coming back, so the test fails instead of hanging.
    ASSERT_LE(seen.size(), 4u);
  }
  ASSERT_EQ(seen.size(), 4u);
  // Only the first place is fixed: "d" was added last but its trigger is met, while the other
  // three come in random order.
  EXPECT_EQ(seen[0], "d");
  EXPECT_EQ(g_MailMgr.GetTriggeredItemForLevel(1), nullptr);
  EXPECT_EQ(g_MailMgr.GetRandomUnusedItemForLevel(1), nullptr);
}

TEST_F(MailPool, NextItemStopsAtTheEnd) {
  EXPECT_EQ(g_MailMgr.GetFirstItem(), nullptr);
  // Finding nothing must not use up a place: "a", added afterwards, is still the next letter.
  EXPECT_EQ(g_MailMgr.GetNextItem(), nullptr);
  g_MailMgr.AddItem("a", 0, 0, 1, 0);
  g_MailMgr.AddItem("b", 0, 0, 1, 0);
  EXPECT_EQ(Text(g_MailMgr.GetNextItem()), "a");
  EXPECT_EQ(Text(g_MailMgr.GetNextItem()), "b");
  EXPECT_EQ(g_MailMgr.GetNextItem(), nullptr);
  // Asked again at the end, the cursor neither wraps round nor runs on.
  EXPECT_EQ(g_MailMgr.GetNextItem(), nullptr);
}

TEST_F(MailPool, InitReadsThePlayModesFileAndAMissingFileLeavesNoLetter) {
  Open({{"MAIL/CAREERMAIL.FIF", "[a]\nText=career\n"}, {"MAIL/ENDLESSMAIL.FIF", "[a]\nText=endless\n[b]\nText=x\n"}});
  g_nPlayMode = 1;
  ASSERT_TRUE(g_MailMgr.Init());
  EXPECT_EQ(Text(g_MailMgr.GetFirstItem()), "endless");
  EXPECT_EQ(g_MailMgr.GetNumItems(), 2);
  g_MailMgr.Term();
  g_nPlayMode = 0;
  ASSERT_TRUE(g_MailMgr.Init());
  EXPECT_EQ(Text(g_MailMgr.GetFirstItem()), "career");
  g_MailMgr.Term();
  // Both mail files are still in the archive, so the refusal comes from the play mode and not from
  // a missing file.
  g_nPlayMode = 2;
  EXPECT_FALSE(g_MailMgr.Init());
  // The next Open rebuilds m_Archive, so the manager must let go of the old bytes first.
  g_RezMgr.Close();
  Open({{"MAIL/OTHER.FIF", "[a]\nText=x\n"}});
  g_nPlayMode = 0;
  EXPECT_FALSE(g_MailMgr.Init());
  EXPECT_EQ(g_MailMgr.GetNumItems(), 0);
  EXPECT_EQ(g_MailMgr.GetRandomUnusedItemForLevel(1), nullptr);
}

TEST_F(MailPool, ShippedMailFiles) {
  // A file that cannot be opened yields an empty string here, with no error of its own; the letter
  // counts checked after reading expose it.
  const auto load = [](const char* relative) {
    std::ifstream in(std::string(ARDV_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  ASSERT_TRUE(Read(load("content/archive/MAIL/CAREERMAIL.FIF")));
  ASSERT_EQ(g_MailMgr.GetNumItems(), 6);
  int triggers = 0, gifts = 0, zeroMax = 0;
  for (int i = 0; i < 6; ++i) {
    triggers += g_MailMgr.GetItem(i)->ExistTrigger();
    gifts += g_MailMgr.GetItem(i)->GetMoney() > 0;
    // A written MaxLevel of 0 is stored as 99, so that is the value to look for.
    zeroMax += g_MailMgr.GetItem(i)->GetMaxLevel() == 99;
  }
  EXPECT_EQ(triggers, 1);  // the unknown goal name gives an ordinary letter
  EXPECT_GE(gifts, 1);
  EXPECT_EQ(zeroMax, 1);
  g_MailMgr.Term();
  ASSERT_TRUE(Read(load("content/archive/MAIL/ENDLESSMAIL.FIF")));
  EXPECT_EQ(g_MailMgr.GetNumItems(), 2);
}

// The pool's block: letters, uses, cursor and triggers come back as they were saved.
TEST_F(MailPool, SnapshotRoundTrip) {
  g_MailMgr.AddItem("first", 250, 1, 5, 100);
  g_MailMgr.GetItem(0)->IncUseCount();
  ASSERT_NE(AddTriggered("second", 2, 8, 4000), nullptr);
  g_MailMgr.AddItem("third", 0, 0, 9999, 0);
  // Moves the cursor off its starting place, so that the 1 expected after loading must have come
  // from the block.
  g_MailMgr.GetNextItem();
  std::vector<BYTE> block(4096);
  BYTE* end = g_MailMgr.Save(block.data(), block.data() + block.size());
  ASSERT_NE(end, nullptr);
  // Count and cursor take 4 bytes each, followed by one fixed-size record per letter. The
  // trigger's goal data adds to that, hence "at least".
  EXPECT_GE(size_t(end - block.data()), 8 + 3 * CMailItem::kRecordSize);
  // Emptying the pool makes sure that what is checked below was read from the block and not left
  // over.
  g_MailMgr.Term();
  ASSERT_EQ(g_MailMgr.Load(block.data(), end), end);
  ASSERT_EQ(g_MailMgr.GetNumItems(), 3);
  EXPECT_EQ(g_MailMgr.GetCursor(), 1);
  const CMailItem* first = g_MailMgr.GetItem(0);
  EXPECT_STREQ(first->GetString(), "first");
  EXPECT_EQ(first->GetMoney(), 250);
  EXPECT_EQ(first->GetMinLevel(), 1);
  EXPECT_EQ(first->GetMaxLevel(), 5);
  EXPECT_EQ(first->GetFontAdj(), 100);
  EXPECT_TRUE(first->IsUsed());
  CMailItem* second = g_MailMgr.GetItem(1);
  ASSERT_TRUE(second->ExistTrigger());
  EXPECT_EQ(second->GetTrigger()->GetType(), kMoneyGoal);
  EXPECT_FALSE(second->IsTriggerMet());
  g_Player.AddMoney(5000, false);
  EXPECT_TRUE(second->IsTriggerMet());  // the target came back with the goal
  EXPECT_FALSE(g_MailMgr.GetItem(2)->ExistTrigger());
}

// Damaged blocks fail and leave the pool as it was.
TEST_F(MailPool, DamagedBlocksFailCleanly) {
  g_MailMgr.AddItem("a", 1, 0, 9, 0);
  ASSERT_NE(AddTriggered("b", 0, 9, 10), nullptr);
  std::vector<BYTE> good(4096);
  BYTE* goodEnd = g_MailMgr.Save(good.data(), good.data() + good.size());
  ASSERT_NE(goodEnd, nullptr);
  const size_t size = size_t(goodEnd - good.data());
  // The first letter has no trigger, so its record is followed directly by the second one. A
  // trigger's data starts right behind its letter's record, with the goal type first.
  const size_t secondLetter = 8 + CMailItem::kRecordSize;
  // Uses the block writer, so the changed word has the same byte form as a saved one.
  const auto putInt = [](std::vector<BYTE>& b, size_t at, int v) {
    CFenBlockWriter w(b.data() + at, b.data() + b.size());
    w.Int(v);
  };
  struct SCase {
    const char* name;
    size_t at;     // where a word is changed (SIZE_MAX: none)
    int value;
    size_t keep;   // bytes handed to Load
  };
  // Each row breaks one rule of a block with two letters: 201 is one more than the pool holds, and
  // 3 lies beyond the end. Keeping 3 bytes stops inside the 4-byte count; dropping the last 2 cuts
  // into the trigger of the second letter, which ends the block.
  const SCase kCases[] = {
      {"count 201", 0, 201, size},
      {"count negative", 0, -1, size},
      {"cursor past the end", 4, 3, size},
      {"cursor negative", 4, -1, size},
      {"cut in the count", SIZE_MAX, 0, 3},
      {"cut in a letter", SIZE_MAX, 0, 8 + 100},
      {"cut in the trigger", SIZE_MAX, 0, size - 2},
      {"trigger type unknown", secondLetter + CMailItem::kRecordSize, 9999, size},
  };
  for (const SCase& c : kCases) {
    std::vector<BYTE> block(good.begin(), good.begin() + ptrdiff_t(size));
    if (c.at != SIZE_MAX) putInt(block, c.at, c.value);
    // An unterminated text is refused too.
    g_MailMgr.Term();
    // This letter must survive each refused load, so Load may not give up the old pool before the
    // whole block has been accepted.
    g_MailMgr.AddItem("kept", 7, 0, 1, 0);
    EXPECT_EQ(g_MailMgr.Load(block.data(), block.data() + c.keep), nullptr) << c.name;
    ASSERT_EQ(g_MailMgr.GetNumItems(), 1) << c.name;
    EXPECT_STREQ(g_MailMgr.GetFirstItem()->GetString(), "kept") << c.name;
  }
  std::vector<BYTE> block(good.begin(), good.begin() + ptrdiff_t(size));
  // Fills the whole text field of the first letter, leaving no terminating zero in it.
  std::memset(block.data() + 8, 'x', CMailItem::kTextField);
  EXPECT_EQ(g_MailMgr.Load(block.data(), block.data() + size), nullptr);
  EXPECT_EQ(g_MailMgr.Load(nullptr, block.data()), nullptr);
  EXPECT_EQ(g_MailMgr.Save(nullptr, block.data()), nullptr);
  // Ten bytes hold the count and the cursor but not a letter's record, so Save answers null.
  EXPECT_EQ(g_MailMgr.Save(block.data(), block.data() + 10), nullptr);
}

}  // namespace
