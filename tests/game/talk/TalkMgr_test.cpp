// The dialogue store over talk files packed into an archive: the layered look-up, the topics'
// keys and capacities, lines running out, loops and shuffles, display times, and the snapshot
// block with its refusals.
#include "game/talk/TalkMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "RezPackTree.h"
#include "base/rez/RezMgr.h"
#include "game/talk/TalkFixture.h"

namespace {

// Base fixture for tests that work on the two globals, g_TalkMgr and g_RezMgr. A test calls Open
// with its own talk files and then Init, and TearDown empties both globals.
class TalkStore : public testing::Test {
 protected:
  // Both globals outlive a test, so groups or an archive left behind would reach the next one. The
  // close runs while m_Archive still exists, since the fixture's members are destroyed only after
  // TearDown.
  void TearDown() override {
    g_TalkMgr.Term();
    g_RezMgr.Close();
  }
  // Packs the files (archive paths) and opens the archive as the game's.
  void Open(const std::vector<std::pair<std::string, std::string>>& files) {
    // The archive is built in memory, so a test writes no files. ASSERT macros need a void
    // function, and a failure here returns from Open only, not from the calling test.
    CRezPackDir root;
    for (const auto& [path, text] : files) RezTest_Add(root, path, text);
    std::string error;
    ASSERT_TRUE(RezPack_Build(root, "", m_Archive, error)) << error;
    ASSERT_TRUE(g_RezMgr.OpenFromMemory(m_Archive.data(), m_Archive.size()));
  }
  // Asking moves the topic on: each call takes a line through FindTopicItem, so the same name can
  // give a different answer next time. A null item becomes "(none)", which lets the tests compare
  // plain strings.
  static std::string Said(const char* topic) {
    const CTalkItem* item = g_TalkMgr.FindTopicItem(topic);
    return item ? item->GetString() : "(none)";
  }
  // A member, not a local of Open, so the bytes handed to OpenFromMemory stay valid until the
  // archive is closed. Open builds into it again, so a test that opens twice closes the first
  // archive before that.
  std::vector<unsigned char> m_Archive;
};

// Every layer has "Who"; each narrower file also overrides the ones below it.
const std::vector<std::pair<std::string, std::string>> kLayers = {
    {"TALKS/GENERAL.FIF", "[Who]\ntext1=general\n[OnlyGeneral]\ntext1=general only\n[Shared]\ntext1=general a\ntext2=general b\n"},
    {"TALKS/WORKER.FIF", "[Who]\ntext1=worker\n[Glober]\ntext1=worker glober\n"},
    {"TALKS/GLOBER.FIF", "[Who]\ntext1=glober\n[Glober]\ntext1=glober glober\n"},
    {"TALKS/TRACKS/TRACK2/LEVELS/LEVEL07.FIF", "[Who]\ntext1=level\n[Shared]\ntext1=level a\n"},
    {"TALKS/HOODS/HOOD3.FIF", "[Who]\ntext1=hood\n[Hood]\ntext1=hood hood\n"},
    {"TALKS/PEOPLE/PERSON5.FIF", "[Who]\ntext1=person\n[Hood]\ntext1=person hood\n"},
};

TEST_F(TalkStore, LooksUpLevelPersonHoodWorkerGloberGeneral) {
  Open(kLayers);
  // The four numbers pick the optional files by path: track 2, level 7, hood 3 and person 5 match
  // TRACK2/LEVELS/LEVEL07, HOOD3 and PERSON5 in kLayers.
  ASSERT_TRUE(g_TalkMgr.Init(2, 7, 3, 5));
  EXPECT_EQ(g_TalkMgr.GetNumGroups(), 6);
  // In call order: a used-up topic lets the next group holding the name speak; names match
  // without regard to case.
  struct {
    const char* topic;
    const char* said;
  } cases[] = {{"Who", "level"},         {"Who", "person"},         {"WHO", "hood"},
               {"Hood", "person hood"},  {"Glober", "worker glober"}, {"OnlyGeneral", "general only"},
               {"Missing", "(none)"}};
  // The order of the rows matters. Each "Who" has one line, so three questions use up the level's,
  // then the person's, then the hood's. "Hood" and "Glober" show person ahead of hood and worker
  // ahead of glober.
  for (const auto& c : cases) EXPECT_EQ(Said(c.topic), c.said) << c.topic;
  // FindTopic ignores whether lines are left: the level's "Who" was used up in the loop above and
  // is still the one found.
  EXPECT_EQ(g_TalkMgr.FindTopic("who"), g_TalkMgr.GetGroupTopic("Level", "Who"));
  // A look-up by group skips the layers. The hood's own line is still unread, because the loop
  // took the person's "Hood" line.
  EXPECT_STREQ(g_TalkMgr.GetGroupTopicItem("Hood", "Hood")->GetString(), "hood hood");
  EXPECT_TRUE(g_TalkMgr.ExistGroupTopic("General", "Shared"));
  EXPECT_FALSE(g_TalkMgr.ExistGroupTopic("Worker", "Shared"));
}

TEST_F(TalkStore, AUsedUpLevelTopicFallsThroughToGeneralWhileFindTopicKeepsTheLevels) {
  Open(kLayers);
  ASSERT_TRUE(g_TalkMgr.Init(2, 7, 3, 5));
  CTalkTopic* level = g_TalkMgr.GetGroupTopic("Level", "Shared");
  ASSERT_NE(level, nullptr);
  // The level's topic has one line and the general one two, so three questions are answered and
  // the fourth finds nothing in any group.
  EXPECT_EQ(Said("Shared"), "level a");
  EXPECT_EQ(Said("Shared"), "general a");
  EXPECT_EQ(Said("Shared"), "general b");
  EXPECT_EQ(Said("Shared"), "(none)");
  EXPECT_EQ(g_TalkMgr.FindTopic("Shared"), level);
  // The cursor has run past the only line, so GetNextItem gives null, while GetFirstItem does not
  // depend on the cursor and still answers.
  EXPECT_EQ(level->GetNextItem(), nullptr);
  EXPECT_STREQ(level->GetFirstItem()->GetString(), "level a") << "a board falls back on the first line";
}

TEST_F(TalkStore, RequiredFilesStopTheLoadOptionalOnesAreLeftOut) {
  struct {
    const char* left;  // the file left out of the archive
    bool ok;
    // Groups expected in load order, which is not the look-up order: General, Worker, Glober,
    // Level, Hood, Person. A missing required file ends Init at once but keeps what was already
    // loaded, so without GLOBER.FIF General and Worker remain.
    std::vector<std::string> groups;
  } cases[] = {
      {"TALKS/GLOBER.FIF", false, {"General", "Worker"}},
      {"TALKS/GENERAL.FIF", false, {}},
      {"TALKS/HOODS/HOOD3.FIF", true, {"General", "Worker", "Glober", "Level", "Person"}},
      {"TALKS/TRACKS/TRACK2/LEVELS/LEVEL07.FIF", true, {"General", "Worker", "Glober", "Hood", "Person"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& f : kLayers)
      if (f.first != c.left) files.push_back(f);
    Open(files);
    EXPECT_EQ(g_TalkMgr.Init(2, 7, 3, 5), c.ok);
    std::vector<std::string> groups;
    for (int i = 0; i < g_TalkMgr.GetNumGroups(); ++i) groups.emplace_back(g_TalkMgr.GetGroupAtIndex(i)->GetName());
    EXPECT_EQ(groups, c.groups);
    // Every case starts from an empty store and a closed archive, because the next Open rebuilds
    // m_Archive.
    g_TalkMgr.Term();
    g_RezMgr.Close();
  }
}

// Counts bytes, not characters, so the cut may fall inside a multi-byte character. The piece must
// not be empty, or the loop would never end.
std::string Repeat(const char* piece, size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += piece;
  return s.substr(0, bytes);
}

TEST_F(TalkStore, TopicKeysAndTheirDefaults) {
  struct {
    const char* name;
    std::string text;
    bool ok;
    // Expected numbers follow the word order in TalkTest_Attributes: mood 2 is happy and 3
    // concerned, bubble 2 is worker and 3 glober. Unknown words fall back to 0. In the "gap" row
    // reading stops at the missing text3, so text4 is dropped and two lines remain.
    int lines, mood, bubble, colour;
    bool chain, loop;
    int fontAdj1;
  } cases[] = {
      {"gap", "[T]\ntext1=a\ntext2=b\ntext4=d\n", true, 2, 0, 0, 0, false, false, 0},
      {"no first line", "[T]\ntext2=b\nMood=happy\n", false, 0, 0, 0, 0, false, false, 0},
      {"capitals", "[T]\ntext1=a\nMOOD=HAPPY\nbubblesize=Worker\nFontColor=RED\nChain=TRUE\nloop=true\nfontadj1=-100\n",
       true, 1, 2, 2, 1, true, true, -100},
      {"unknown words", "[T]\ntext1=a\nMood=grumpy\nBubbleSize=huge\nFontColor=blue\nLoop=yes\n", true, 1, 0, 0, 0,
       false, false, 0},
      {"small is default", "[T]\ntext1=a\nBubbleSize=small\nMood=looking\n", true, 1, 1, 0, 0, false, false, 0},
      {"glober", "[T]\ntext1=a\nBubbleSize=glober\nMood=concerned\n", true, 1, 3, 3, 0, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTalkTopic topic;
    ASSERT_EQ(TalkTest_Topic(topic, c.text), c.ok);
    // A refused topic is checked for the refusal alone; the other columns of its row are fillers.
    if (!c.ok) continue;
    EXPECT_EQ(topic.GetNumItems(), c.lines);
    EXPECT_EQ(topic.GetMood(), c.mood);
    EXPECT_EQ(topic.GetBubbleSize(), c.bubble);
    EXPECT_EQ(topic.GetFontColor(), c.colour);
    EXPECT_EQ(topic.IsChain(), c.chain);
    EXPECT_EQ(topic.IsLoop(), c.loop);
    EXPECT_EQ(topic.GetFirstItem()->GetFontAdj(), c.fontAdj1);
    // Seed 0 marks a topic that was never shuffled, as none of these rows has a Randomize key.
    EXPECT_EQ(topic.GetSeed(), 0);
  }
}

TEST_F(TalkStore, CapacitiesHoldAtLoad) {
  // 25 numbered lines give 20; a name of 80 bytes keeps 63; a line of 600 bytes keeps 511, and one
  // whose 511th byte falls inside a two-byte character keeps 510.
  std::string text = "[" + Repeat("N", 80) + "]\n";
  for (int i = 1; i <= 25; ++i) text += "text" + std::to_string(i) + "=line " + std::to_string(i) + "\n";
  CTalkTopic topic;
  ASSERT_TRUE(TalkTest_Topic(topic, text));
  EXPECT_EQ(topic.GetNumItems(), 20);
  EXPECT_EQ(std::strlen(topic.GetName()), 63u);
  // The topic is full after loading, so adding by hand is refused as well.
  EXPECT_FALSE(topic.AddItem("one more"));
  struct {
    std::string line;
    size_t kept;
  } cuts[] = {{Repeat("a", 600), 511}, {"a" + Repeat("\xC3\xA9", 600), 511}, {Repeat("\xE2\x82\xAC", 600), 510}, {Repeat("\xC3\xA9", 600), 510}};
  // The cut never splits a character. Three-byte characters fit 170 times in 511 bytes, which
  // makes 510. One "a" plus 255 two-byte characters fills exactly 511, so nothing more is lost
  // there.
  for (const auto& c : cuts) {
    CTalkItem item;
    ASSERT_TRUE(item.Init(c.line.c_str(), 0));
    EXPECT_EQ(std::strlen(item.GetString()), c.kept);
  }
  // A file of 130 topics gives 120; an eleventh group is refused.
  std::string big;
  // Names count from T0, so T119 is the 120th topic and the last one kept, and T120 is the first
  // one dropped.
  for (int i = 0; i < 130; ++i) big += "[T" + std::to_string(i) + "]\ntext1=x\n";
  ASSERT_TRUE(TalkTest_AddGroup("General", big));
  EXPECT_EQ(g_TalkMgr.GetGroup("General")->GetNumTopics(), 120);
  EXPECT_NE(g_TalkMgr.FindTopic("T119"), nullptr);
  EXPECT_EQ(g_TalkMgr.FindTopic("T120"), nullptr);
  // Starts at 1 because "General" already holds a place. Repeating the name "Extra" shows that
  // groups of the same name each take a place.
  for (int i = 1; i < CTalkMgr::kMaxGroups; ++i) ASSERT_TRUE(TalkTest_AddGroup("Extra", "[A]\ntext1=x\n"));
  EXPECT_FALSE(TalkTest_AddGroup("Eleventh", "[A]\ntext1=x\n"));
  EXPECT_EQ(g_TalkMgr.GetNumGroups(), CTalkMgr::kMaxGroups);
}

// Reads the lines by index, which leaves the cursor alone, so a test can note the order without
// using up any line.
std::vector<std::string> Order(CTalkTopic& topic) {
  std::vector<std::string> lines;
  for (int i = 0; i < topic.GetNumItems(); ++i) lines.emplace_back(topic.GetItemAtIndex(i)->GetString());
  return lines;
}

TEST_F(TalkStore, LinesComeInOrderLoopOrRunOutAndShuffleBySeed) {
  CTalkTopic loop, once;
  ASSERT_TRUE(TalkTest_Topic(loop, "[L]\ntext1=0\ntext2=1\ntext3=2\nLoop=true\n"));
  ASSERT_TRUE(TalkTest_Topic(once, "[O]\ntext1=0\ntext2=1\ntext3=2\n"));
  std::string looped, ran;
  // Five calls on three lines: the looping topic starts over after the third, and the other gives
  // null from the fourth on.
  for (int i = 0; i < 5; ++i) {
    const CTalkItem* a = loop.GetNextItem();
    const CTalkItem* b = once.GetNextItem();
    looped += a ? a->GetString() : "-";
    ran += b ? b->GetString() : "-";
  }
  EXPECT_EQ(looped, "01201");
  EXPECT_EQ(ran, "012--");

  // The same seed gives the same order every time; the cursor stays.
  std::string eight;
  for (int i = 1; i <= 8; ++i) eight += "text" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  CTalkTopic a, b;
  ASSERT_TRUE(TalkTest_Topic(a, "[S]\n" + eight));
  ASSERT_TRUE(TalkTest_Topic(b, "[S]\n" + eight));
  // Taking one line puts a's cursor at 1 while b's stays at 0, so the equal orders below show that
  // the shuffle depends on the seed and not on the cursor.
  a.GetNextItem();
  a.Randomize(4321);
  b.Randomize(4321);
  EXPECT_EQ(Order(a), Order(b));
  EXPECT_EQ(a.GetCursor(), 1);
  std::set<std::vector<std::string>> orders;
  for (int seed : {1000, 2345, 6789, 9999}) {
    CTalkTopic c;
    ASSERT_TRUE(TalkTest_Topic(c, "[S]\n" + eight));
    c.Randomize(seed);
    auto order = Order(c);
    // The order is stored before it is sorted; the sorted copy only proves that no line was lost
    // or doubled. Sorting as text works because all the lines are single digits.
    orders.insert(order);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"})) << "every line once";
  }
  // Asks only for two different orders among the four seeds, since different seeds may give the
  // same one.
  EXPECT_GT(orders.size(), 1u);

  // "Randomize" draws a seed; a single line keeps its place.
  CTalkTopic single;
  ASSERT_TRUE(TalkTest_Topic(single, "[R]\ntext1=only\nRandomize=true\n"));
  // Drawn seeds lie between 1000 and 9999, which keeps them apart from the 0 of an unshuffled
  // topic.
  EXPECT_GE(single.GetSeed(), 1000);
  EXPECT_LE(single.GetSeed(), 9999);
  EXPECT_STREQ(single.GetFirstItem()->GetString(), "only");
}

TEST_F(TalkStore, DisplayTimeFollowsTheLineLength) {
  struct {
    size_t bytes;
    // The times rise evenly from 5000 ms at 32 bytes to 15000 ms at 128, with fractions dropped,
    // and stay flat outside that range. For 33 bytes that is 5000 + 1 * 10000 / 96 = 5104, and for
    // 127 it is 5000 + 95 * 10000 / 96 = 14895.
    DWORD ms;
  } cases[] = {{0, 5000}, {32, 5000}, {33, 5104}, {80, 10000}, {127, 14895}, {128, 15000}, {511, 15000}};
  EXPECT_EQ(CTalkMgr::GetDurationForItem(nullptr), 0u);
  for (const auto& c : cases) {
    const CTalkItem item = TalkTest_Line(Repeat("x", c.bytes).c_str());
    EXPECT_EQ(CTalkMgr::GetDurationForItem(&item), c.ms) << c.bytes;
  }
}

TEST_F(TalkStore, LineRecordIsFiveHundredEighteenBytes) {
  const CTalkItem item = TalkTest_Line("Saved \xC3\xA9", -25);
  // The 0xEE filling makes the check of the text field's last byte meaningful: a zero there must
  // have been written by Save.
  std::vector<BYTE> bytes(CTalkItem::kRecordSize + 4, 0xEE);
  // Save and Load return the position just after the record, so that records can be chained, and
  // null on failure.
  ASSERT_EQ(item.Save(bytes.data(), bytes.data() + bytes.size()), bytes.data() + CTalkItem::kRecordSize);
  EXPECT_EQ(bytes[CTalkItem::kTextField - 1], 0);
  CTalkItem back;
  ASSERT_EQ(back.Load(bytes.data(), bytes.data() + CTalkItem::kRecordSize), bytes.data() + CTalkItem::kRecordSize);
  EXPECT_STREQ(back.GetString(), item.GetString());
  EXPECT_EQ(back.GetFontAdj(), -25);
  // The text field sits at the start of the record, and filling all of it leaves no terminator.
  // The refused load must keep the line read before.
  std::fill(bytes.begin(), bytes.begin() + CTalkItem::kTextField, BYTE('a'));
  EXPECT_EQ(back.Load(bytes.data(), bytes.data() + CTalkItem::kRecordSize), nullptr) << "no terminator";
  EXPECT_STREQ(back.GetString(), item.GetString());
  EXPECT_EQ(back.Load(bytes.data(), bytes.data() + 10), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Snapshot block

class TalkSnapshot : public TalkStore {
 protected:
  // Packs no level or hood file, so Init ends with four groups holding six topics: three in
  // General and one in each of the others. The block size and the offsets in the tests below rest
  // on this content.
  void SetUp() override {
    std::string shuffled = "[Shuffled]\nRandomize=true\n";
    for (int i = 1; i <= 12; ++i) shuffled += "text" + std::to_string(i) + "=line " + std::to_string(i) + "\n";
    Open({{"TALKS/GENERAL.FIF", shuffled + "[Plain]\ntext1=a\ntext2=b\ntext3=c\n[Loop]\ntext1=x\ntext2=y\nLoop=true\n"},
          {"TALKS/WORKER.FIF", "[W]\ntext1=w\nBubbleSize=worker\n"},
          {"TALKS/GLOBER.FIF", "[G]\ntext1=g\nBubbleSize=glober\n"},
          {"TALKS/PEOPLE/PERSON1.FIF", "[P]\ntext1=p\n"}});
    ASSERT_TRUE(g_TalkMgr.Init(2, 1, 1, 1));
  }
  // Saves into a buffer of the largest allowed size and trims it to the end that Save returns, so
  // the block's size is the number of bytes written.
  std::vector<BYTE> Save() {
    std::vector<BYTE> block(CTalkMgr::kMaxBlockSize);
    BYTE* end = g_TalkMgr.Save(block.data(), block.data() + block.size());
    EXPECT_NE(end, nullptr);
    block.resize(size_t(end - block.data()));
    return block;
  }
  // One cursor per topic, in group and then topic order, so two lists can be compared before and
  // after a load.
  static std::vector<int> Cursors() {
    std::vector<int> cursors;
    for (int g = 0; g < g_TalkMgr.GetNumGroups(); ++g)
      for (int t = 0; t < g_TalkMgr.GetGroupAtIndex(g)->GetNumTopics(); ++t)
        cursors.push_back(g_TalkMgr.GetGroupAtIndex(g)->GetTopicAtIndex(t)->GetCursor());
    return cursors;
  }
};

TEST_F(TalkSnapshot, RoundTripKeepsCursorsAndTheShuffledOrder) {
  CTalkTopic* shuffled = g_TalkMgr.FindTopic("Shuffled");
  ASSERT_NE(shuffled, nullptr);
  const int seed = shuffled->GetSeed();
  ASSERT_GE(seed, 1000);
  // Five lines read leave the cursor at 5, so after the load the next line must be order[5].
  for (int i = 0; i < 5; ++i) g_TalkMgr.FindTopicItem("Shuffled");
  g_TalkMgr.FindTopicItem("Plain");
  g_TalkMgr.FindTopicItem("Loop");
  g_TalkMgr.FindTopicItem("Loop");
  const std::vector<std::string> order = Order(*shuffled);
  const std::vector<int> cursors = Cursors();
  const std::vector<BYTE> block = Save();
  // Group count 4, then four groups of a 64-byte name and a 4-byte topic count, then six topics of
  // six 4-byte numbers: 4 + 272 + 144 = 420 bytes.
  EXPECT_EQ(block.size(), 4 + 4 * (64 + 4) + 6 * 24u);

  // A new level start draws a fresh seed; the load brings the saved order back.
  ASSERT_TRUE(g_TalkMgr.Init(2, 1, 1, 1));
  ASSERT_EQ(g_TalkMgr.Load(block.data(), block.data() + block.size()), block.data() + block.size());
  EXPECT_EQ(Cursors(), cursors);
  EXPECT_EQ(shuffled->GetSeed(), seed);
  EXPECT_EQ(Order(*shuffled), order);
  EXPECT_EQ(Said("Shuffled"), order[5]);
  EXPECT_EQ(Said("Plain"), "b");
  // Two reads of the two-line loop bring it round, so the first line comes next.
  EXPECT_EQ(Said("Loop"), "x");
  // Loading the same block again gives the same order, not a further shuffle.
  ASSERT_NE(g_TalkMgr.Load(block.data(), block.data() + block.size()), nullptr);
  EXPECT_EQ(Order(*shuffled), order);
}

// Writes the number lowest byte first: 11 becomes 0B 00 00 00. The cast to unsigned keeps the
// shifts well defined for negative values, so -1 becomes four FF bytes.
void PutInt(std::vector<BYTE>& b, size_t at, int v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = BYTE(DWORD(v) >> (8 * i));
}

TEST_F(TalkSnapshot, DamagedBlocksFailWholeAndLeaveTheStoreAsInitLeftIt) {
  // Moves one cursor before saving, so the block differs from a fresh store and a load that was
  // only partly applied would show.
  g_TalkMgr.FindTopicItem("Plain");
  const std::vector<BYTE> good = Save();
  // Offsets: group count at 0; "General" name at 4, its topic count at 68, its first topic at 72
  // (line count, cursor, loop, seed, bubble, colour), "Plain" at 96.
  struct {
    const char* name;
    // Each damage steps just outside a rule. "Plain" has three lines, so cursor 3 means used up
    // and 4 is too far; seed 12 is neither 0 nor within 1000 to 9999; bubble sizes end at 3; a
    // group count of 3 does not match the store's four.
    void (*damage)(std::vector<BYTE>&);
  } cases[] = {
      {"group count above capacity", [](std::vector<BYTE>& b) { PutInt(b, 0, 11); }},
      {"group count below the store's", [](std::vector<BYTE>& b) { PutInt(b, 0, 3); }},
      {"topic count above capacity", [](std::vector<BYTE>& b) { PutInt(b, 68, 121); }},
      {"renamed group", [](std::vector<BYTE>& b) { b[4] = 'X'; }},
      {"name without terminator", [](std::vector<BYTE>& b) { std::fill(b.begin() + 4, b.begin() + 68, BYTE('G')); }},
      {"line count above capacity", [](std::vector<BYTE>& b) { PutInt(b, 96, 21); }},
      {"cursor past the end", [](std::vector<BYTE>& b) { PutInt(b, 100, 4); }},
      {"negative cursor", [](std::vector<BYTE>& b) { PutInt(b, 100, -1); }},
      {"seed out of range", [](std::vector<BYTE>& b) { PutInt(b, 108, 12); }},
      {"bubble size out of range", [](std::vector<BYTE>& b) { PutInt(b, 112, 4); }},
      {"cut short", [](std::vector<BYTE>& b) { b.resize(b.size() - 1); }},
      {"empty", [](std::vector<BYTE>& b) { b.clear(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(g_TalkMgr.Init(2, 1, 1, 1));
    CTalkTopic* shuffled = g_TalkMgr.FindTopic("Shuffled");
    const std::vector<std::string> order = Order(*shuffled);
    const int seed = shuffled->GetSeed();
    const std::vector<int> cursors = Cursors();
    std::vector<BYTE> block = good;
    c.damage(block);
    BYTE spare = 0;
    // An empty vector may give a null pointer, so the address of a spare byte stands for an empty
    // but non-null range. Null itself is tried after the loop.
    const BYTE* in = block.empty() ? &spare : block.data();
    EXPECT_EQ(g_TalkMgr.Load(in, in + block.size()), nullptr);
    // Nothing may change on a refusal, even when the fault comes last: the block cut short is
    // sound up to its final topic, so Load must not keep what it read before that.
    EXPECT_EQ(Cursors(), cursors);
    EXPECT_EQ(shuffled->GetSeed(), seed);
    EXPECT_EQ(Order(*shuffled), order);
  }
  EXPECT_EQ(g_TalkMgr.Load(nullptr, nullptr), nullptr);
  EXPECT_EQ(g_TalkMgr.Save(nullptr, nullptr), nullptr);
}

}  // namespace
