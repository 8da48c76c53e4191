// The goals' labels: every type's full and short label and the summaries of the fixture levels
// against a golden text file, the "order" permutations, the remaining count, the level's own
// labels, and hostile language and name texts that must fall back and stay within the buffer.
#include "GoalFixture.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "FixtureLevels.h"
#include "GoalSpecs.h"
#include "ThreadAllocations.h"
#include "game/town/HouseData.h"

namespace {

// Whole UTF-8 sequences only: a cut label must not end inside a character.
bool WholeUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

// The tests below localise house names with texts of their own; the rows are put back afterwards so
// later tests in the same process see the names the game set up.
class GoalLabelTest : public GoalTest {
 protected:
  void SetUp() override {
    GoalTest::SetUp();
    for (int model = 0; const HouseData_struct* row = HD_GetDataStructFromModel(model); ++model)
      savedRows.push_back(*row);
  }
  void TearDown() override {
    for (size_t model = 0; model < savedRows.size(); ++model)
      *HD_GetDataStructFromModel(int(model)) = savedRows[model];
    GoalTest::TearDown();
  }
  std::vector<HouseData_struct> savedRows;
  static CGoalBase* Add(const SGoalSpec& s) {
    g_GoalMgr.Term();
    return g_GoalMgr.AddGoalFromRawData(s.type, s.d1, s.d2, s.d3, 0) ? g_GoalMgr.GetGoalAtIndex(0) : nullptr;
  }
};

TEST_F(GoalLabelTest, EveryTypeAndTheSampleSummariesMatchTheGoldenFile) {
  UseLevel(7);  // no level label of its own
  std::string text;
  for (const SGoalSpec& s : GoalSpecs_All()) {
    CGoalBase* goal = Add(s);
    ASSERT_NE(nullptr, goal) << GoalSpecs_Name(s);
    text += GoalSpecs_Name(s) + "\t" + Full(goal) + "\t" + Mini(goal) + "\n";
  }
  // The summaries of the fixture levels, built as a level start builds them (hidden goals left out).
  for (int level : FixtureLevels_Numbers(2)) {
    g_GoalMgr.Term();
    char item[64];
    std::snprintf(item, sizeof item, "MAPS/TRACKS/TRACK2/LEVELS/LEVEL%02i.FIF", level);
    ASSERT_NO_FATAL_FAILURE(LoadLevel(FixtureLevels_Text(item)));
    char one[kGoalSummarySize], two[kGoalSummarySize] = "";
    const int lines = g_GoalMgr.FillBarGoalText_TwoLines(one, two);
    text += "level " + std::to_string(level) + "\t[" + one + "]" + (lines == 2 ? std::string("[") + two + "]" : "") + "\n";
  }
  const std::string path = std::string(ARDV_SOURCE_DIR) + "/tests/game/goals/golden/labels.txt";
  if (std::getenv("ARDV_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << text;
  EXPECT_EQ(GoalTest_ReadSource("tests/game/goals/golden/labels.txt"), text);
}

// The bar's goal list formats every visible goal's label each time its plate is redrawn: once the
// texts are loaded, formatting a label, full or short, takes no memory.
TEST_F(GoalLabelTest, FormattingALabelAgainTakesNoMemory) {
  if (!ThreadAllocations::Available()) GTEST_SKIP() << "allocations are counted under the address sanitizer";
  UseLevel(7);
  for (const SGoalSpec& s : GoalSpecs_All()) {
    CGoalBase* goal = Add(s);
    ASSERT_NE(nullptr, goal) << GoalSpecs_Name(s);
    char full[kGoalLabelSize] = "", mini[kGoalLabelSize] = "";
    const bool hasFull = goal->FormatLabelString(full), hasMini = goal->FormatMiniLabelString(mini);
    char fullAgain[kGoalLabelSize] = "", miniAgain[kGoalLabelSize] = "";
    long allocations = 0;
    bool fullAgainOk = false, miniAgainOk = false;
    {
      const ThreadAllocations counted;
      fullAgainOk = goal->FormatLabelString(fullAgain);
      miniAgainOk = goal->FormatMiniLabelString(miniAgain);
      allocations = counted.Count();
    }
    EXPECT_EQ(allocations, 0) << GoalSpecs_Name(s);
    EXPECT_EQ(fullAgainOk, hasFull) << GoalSpecs_Name(s);
    EXPECT_STREQ(fullAgain, full) << GoalSpecs_Name(s);
    EXPECT_EQ(miniAgainOk, hasMini) << GoalSpecs_Name(s);
    EXPECT_STREQ(miniAgain, mini) << GoalSpecs_Name(s);
  }
}

TEST_F(GoalLabelTest, OrderAttributesPermuteTheArgumentsAndUnfitTextsFallBackToTheNaturalOrder) {
  const std::string name = HD_GetPluralNameForModel(1);
  struct Case {
    const char* language;
    SGoalSpec spec;
    std::string full;
  } cases[] = {
      {"ID=FIS_GOAL_HOUSE_2\nval=%s: %i\norder=name_count", {2, 1, 2, 0}, name + ": 2"},
      {"ID=FIS_GOAL_HOUSE_2\nval=%i %s\norder=NONSENSE", {2, 1, 2, 0}, "2 " + name},
      {"ID=FIS_GOAL_HOUSE_2\nval=%i %s\norder=NAME_COUNT", {2, 1, 2, 0}, ""},
      {"ID=FIS_GOAL_UPGRADE_1_PLURAL\nval=%s %s %i\norder=STARS_MODEL_COUNT\n[string]\nID=FIS_GOAL_UPGRADE_7\nval=2*",
       {15, 2, 1, 2}, "2* " + name + " 2"},
      {"ID=FIS_GOAL_UPGRADE_1_PLURAL\nval=%s %s %i\norder=COUNT_MODEL_STARS", {15, 2, 1, 2},
       "Own 2 " + name + " upgraded with "},
      {"ID=FIS_GOAL_HOUSEAPPEAL_1_PLURAL\nval=%i / %i / %s\norder=appeal_count_name", {26, 2, 1, 7},
       "7 / 2 / " + name},
      // An empty plural text falls back to the singular text, still ordered by the plural key.
      {"ID=FIS_GOAL_LANDSCAPE_1\nval=%s x %i\n[string]\nID=FIS_GOAL_LANDSCAPE_1_PLURAL\nval=\norder=NAME_COUNT",
       {24, 2, 1, 0}, name + " x 2"},
  };
  for (const Case& c : cases) {
    UseLanguage(std::string("[string]\n") + c.language + "\n");
    EXPECT_EQ(c.full, Full(Add(c.spec))) << c.language;
  }
}

TEST_F(GoalLabelTest, RemainingCountIsFormattedOnItsOwnAndAppended) {
  UseLanguage("[string]\nID=FIS_GOAL_BUY_2\nval=Buy %i lots\n[string]\nID=FIS_GOAL_BASE_1\nval=(%i left, 100%%)\n");
  struct Case {
    int target, bought;
    const char* full;
  } cases[] = {{3, 1, "Buy 3 lots (2 left, 100%)"}, {3, 0, "Buy 3 lots"}, {3, 3, "Buy 3 lots"}, {3, 5, "Buy 3 lots"}};
  for (const Case& c : cases) {
    g_LevelStats.Clear();
    g_LevelStats.Add(kStatBuys, c.bought);
    EXPECT_EQ(c.full, Full(Add({6, c.target, 0, 0}))) << c.bought;
  }
}

TEST_F(GoalLabelTest, LevelLabelsTakeTheCountOnlyForListedGoalsInCareer) {
  UseLanguage("[string]\nID=FIS_GOAL_SELL_2\nval=Sell %i\n[string]\nID=FIS_GOAL_1_LEVEL_3\nval=Fair: %i %%s\n"
              "[string]\nID=FIS_GOAL_2_LEVEL_3\nval=Bad %s\n");
  UseLevel(3);
  g_GoalMgr.AddGoalFromRawData(7, 4, 0, 0, 0);
  g_GoalMgr.AddGoalFromRawData(7, 5, 0, 0, 0);
  EXPECT_EQ("Fair: 4 %s", Full(g_GoalMgr.GetGoalAtIndex(0)));
  EXPECT_EQ("Sell 5", Full(g_GoalMgr.GetGoalAtIndex(1))) << "a label that does not take the count";
  g_nPlayMode = 1;
  EXPECT_EQ("Sell 4", Full(g_GoalMgr.GetGoalAtIndex(0)));
  g_nPlayMode = 0;
  CGoalBase* trigger = CGoalMgr::CreateGoalObjectFromType(7);
  CGoalMgr::InitGoalObjectFromRawData(trigger, 7, 4, 0, 0, 0);
  g_GoalMgr.GetGoalAtIndex(1)->SetTrigger(trigger);
  EXPECT_EQ("Sell 4", Full(trigger)) << "a trigger goal is not in the list";
}

TEST_F(GoalLabelTest, ColourWordsAreLoweredWithoutBreakingCharacters) {
  UseLanguage("[string]\nID=FIS_GOAL_PAINT_2\nval=%i %s %s\n[string]\nID=FIS_COLOR_GREEN_WITH_PLURAL\nval=GRÜN %s\n");
  const std::string model = CGoalBase::GetHouseModelName(1, true, true, 1);
  EXPECT_EQ("2 " + model + " grÜn %s", Full(Add({202, 2, 1, 0})));
}

TEST_F(GoalLabelTest, HostileTextsFallBackAndStayWithinTheBuffer) {
  std::string longText(300, 'x');
  std::string multibyte;
  for (int i = 0; i < 70; ++i) multibyte += "\xC3\xA9";  // "é" across the 127-byte cut
  const std::string hostile[] = {
      "%n",  "%",  "%99999d", "%s%s%s%s%s", "%i%i%i%i", "%1$s", longText, "%i " + longText,
      "\\#%i \\#%s", multibyte + "%i", "x" + multibyte, "%-1000i|%-1000s", "%.1000s%i", "%c%c", "%p %p %p",
  };
  const char* orders[] = {"", "NAME_COUNT", "garbage_order", "COUNT_COUNT_COUNT", "%s"};
  // Names and colour words that carry conversions of their own stay literal.
  HouseData_struct* row = HD_GetDataStructFromModel(1);
  for (size_t h = 0; h < std::size(hostile); ++h) {
    std::string language;
    const auto add = [&](const std::string& key, const std::string& val, const char* order) {
      language += "[string]\nID=" + key + "\nval=" + val + "\n" + (order[0] ? std::string("order=") + order + "\n" : "");
    };
    // Every goal key of the English file gets the hostile text.
    std::istringstream english(GoalTest_ReadSource("content/archive/INFO/LANG-ENGLISH.FIF"));
    for (std::string line; std::getline(english, line);)
      if (line.rfind("ID=FIS_", 0) == 0) add(line.substr(3), hostile[h], orders[h % std::size(orders)]);
    add(row->szNameKey, "%s%n Villa", "");
    add(row->szPluralKey, "%s%n Villas", "");
    UseLanguage(language);
    HD_SetupStruct(row);
    for (const SGoalSpec& s : GoalSpecs_All()) {
      g_GoalMgr.Term();
      if (!g_GoalMgr.AddGoalFromRawData(s.type, s.d1, s.d2, s.d3, 0)) continue;
      g_LevelStats.Add(kStatBuys, 1);
      for (const std::string& label : {Full(g_GoalMgr.GetGoalAtIndex(0)), Mini(g_GoalMgr.GetGoalAtIndex(0))}) {
        EXPECT_LE(label.size(), 127u) << h << " " << GoalSpecs_Name(s);
        EXPECT_TRUE(WholeUtf8(label)) << h << " " << GoalSpecs_Name(s);
      }
      char one[kGoalSummarySize], two[kGoalSummarySize];
      g_GoalMgr.FillBarGoalText_TwoLines(one, two);
      EXPECT_TRUE(WholeUtf8(one)) << h;
    }
  }
  UseLanguage("[string]\nID=FIS_GOAL_HOUSE_1\nval=%i %s\n[string]\nID=" + std::string(row->szNameKey) + "\nval=%s Villa\n");
  HD_SetupStruct(row);
  EXPECT_EQ("1 %s Villa", Full(Add({2, 1, 1, 0})));
}

TEST_F(GoalLabelTest, NamesAndTheCutHelper) {
  struct Case {
    int model;
    bool plural, generic;
    int type;
    std::string name;
  } cases[] = {
      {0, true, true, 3, "shops"}, {0, false, true, 5, "power plant"}, {0, true, true, 1, "houses"},
      {0, true, false, 3, ""},     {49, false, true, 1, ""},           {1, false, false, 1, HD_GetNameForModel(1)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.name, CGoalBase::GetHouseModelName(c.model, c.plural, c.generic, c.type)) << c.model << c.type;
  EXPECT_STREQ("parks", CGoalBase::GetHouseTypeName(4, true));
  EXPECT_STREQ("", CGoalBase::GetHouseTypeName(6, false));
  // A two-byte character that would straddle the last byte is dropped whole.
  char cut[4];
  GoalText_Copy(cut, sizeof cut, "ab\xC3\xA9");
  EXPECT_STREQ("ab", cut);
  GoalText_Copy(cut, sizeof cut, "a\xC3\xA9z");
  EXPECT_STREQ("a\xC3\xA9", cut);
  char label[kGoalLabelSize] = "x";
  CGoalNone none;
  EXPECT_FALSE(none.AddNeededStringIfNeeded(label, 1, 3));
  EXPECT_FALSE(none.AddNeededStringIfNeeded(label, 5, 5));
  EXPECT_TRUE(none.AddNeededStringIfNeeded(label, 5, 2));
  EXPECT_STREQ("x (2 to go)", label);
  EXPECT_EQ("None", Full(&none));
}
