// The shipped talk files against the list of topics the game asks for: every name is there in its
// group, no file holds more topics than a group takes, every worker topic a bar menu names is on
// the list, and the layered files override what they should.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/fen/FenInfo.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/play/Person.h"
#include "game/talk/TalkFixture.h"
#include "game/talk/TalkMgr.h"
#include "game/talk/TalkTopics.h"
#include "game/town/HouseData.h"
#include "game/town/ResData.h"

namespace {

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(ARDV_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct SFile {
  const char* group;
  const char* path;
};
const SFile kFiles[] = {{"General", "content/archive/TALKS/GENERAL.FIF"},
                        {"Worker", "content/archive/TALKS/WORKER.FIF"},
                        {"Glober", "content/archive/TALKS/GLOBER.FIF"},
                        {"Level", "content/archive/TALKS/TRACKS/TRACK2/LEVELS/LEVEL01.FIF"},
                        {"Hood", "content/archive/TALKS/HOODS/HOOD1.FIF"},
                        {"Person", "content/archive/TALKS/PEOPLE/PERSON1.FIF"},
                        {"Tutorial1", "content/archive/TALKS/TRACKS/TRACK1/LEVELS/LEVEL01.FIF"},
                        {"Tutorial2", "content/archive/TALKS/TRACKS/TRACK1/LEVELS/LEVEL02.FIF"},
                        {"Tutorial3", "content/archive/TALKS/TRACKS/TRACK1/LEVELS/LEVEL03.FIF"}};

class TalkContent : public testing::Test {
 protected:
  void TearDown() override { g_TalkMgr.Term(); }
};

TEST_F(TalkContent, EveryListedTopicIsShippedAndNoFileOverflows) {
  for (const SFile& f : kFiles) {
    const std::string text = ReadSource(f.path);
    ASSERT_FALSE(text.empty()) << f.path;
    CFenInfo info;
    ASSERT_TRUE(info.LoadFromBuf(text.data(), int32_t(text.size()))) << f.path;
    int sections = 0;
    for (CFenInfoType* t = info.GetFirstType(); t; t = t->Next()) ++sections;
    EXPECT_LE(sections, CTalkGroup::kMaxTopics) << f.path;
    ASSERT_TRUE(TalkTest_AddGroup(f.group, text)) << f.path;
  }
  for (size_t i = 0; i < kNumTalkTopicNames; ++i) {
    const STalkTopicName& t = kTalkTopicNames[i];
    CTalkTopic* topic = g_TalkMgr.GetGroupTopic(t.group, t.name);
    ASSERT_NE(topic, nullptr) << t.group << " " << t.name;
    EXPECT_GT(topic->GetNumItems(), 0) << t.name;
  }
}

TEST_F(TalkContent, EveryWorkerTopicABarMenuNamesIsOnTheList) {
  std::set<std::string> listed;
  for (size_t i = 0; i < kNumTalkTopicNames; ++i) listed.insert(kTalkTopicNames[i].name);
  const std::regex literal("\"(Worker_[A-Za-z0-9_]+)\"");
  const std::string folder = std::string(ARDV_SOURCE_DIR) + "/src/game/bar";
  DIR* dir = opendir(folder.c_str());
  ASSERT_NE(dir, nullptr);
  int found = 0;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() < 4 || name.substr(name.size() - 4) != ".cpp") continue;
    const std::string text = ReadSource("src/game/bar/" + name);
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it, ++found)
      EXPECT_TRUE(listed.count((*it)[1].str())) << name << ": " << (*it)[1].str();
  }
  closedir(dir);
  EXPECT_GT(found, 0);
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(listed.count("NewGoal" + std::to_string(i))) << i;
}

TEST_F(TalkContent, LayeredFilesOverrideAndSpecialFormsRead) {
  for (const SFile& f : kFiles) ASSERT_TRUE(TalkTest_AddGroup(f.group, ReadSource(f.path))) << f.path;
  struct {
    const char* topic;
    const char* group;  // the group whose topic the look-up gives
  } cases[] = {{"Intro", "Level"}, {"Fail", "Person"}, {"Pass", "Hood"}, {"Gift", "General"},
               {"Worker_CantAffordLot", "Worker"}, {"Travel_ClickPlayReminder", "Glober"}};
  for (const auto& c : cases)
    EXPECT_EQ(g_TalkMgr.FindTopic(c.topic), g_TalkMgr.GetGroupTopic(c.group, c.topic)) << c.topic;
  CTalkGroup* general = g_TalkMgr.GetGroup("General");
  EXPECT_EQ(general->GetTopic("NoFirstLine"), nullptr);
  EXPECT_EQ(general->GetTopic("HowToMultiTask")->GetNumItems(), 2);
  EXPECT_EQ(general->GetTopic("Intro")->GetNumItems(), 3);
  EXPECT_GE(general->GetTopic("Intro")->GetSeed(), 1000);
  EXPECT_TRUE(general->GetTopic("ExplainPower")->IsChain());
  EXPECT_TRUE(general->GetTopic("DeadlineApproaching")->IsLoop());
  EXPECT_EQ(general->GetTopic("Fail")->GetMood(), 3);
  EXPECT_EQ(general->GetTopic("Pass")->GetMood(), 2);
  EXPECT_EQ(general->GetTopic("Pass")->GetBubbleSize(), 1);
  EXPECT_EQ(general->GetTopic("GoalMetWithDamage")->GetFontColor(), 1);
  EXPECT_EQ(general->GetTopic("GoalMetWithDamage")->GetFirstItem()->GetFontAdj(), -100);
  EXPECT_EQ(g_TalkMgr.GetGroupTopic("Worker", "Worker_CantAffordLot")->GetBubbleSize(), 2);
}

// Every talk file the archive ships, found on disk so that a new one is not left out.
std::vector<std::string> ShippedTalkFiles() {
  std::vector<std::string> files;
  const std::filesystem::path root = std::filesystem::path(ARDV_SOURCE_DIR) / "content/archive/TALKS";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.path().extension() == ".FIF")
      files.push_back(std::filesystem::relative(entry.path(), ARDV_SOURCE_DIR).string());
  return files;
}

// The player reads the lines as they stand: none carries its topic's name (an internal key) in
// front of it, and none is left empty.
TEST_F(TalkContent, NoLineShowsItsTopicName) {
  const std::vector<std::string> files = ShippedTalkFiles();
  ASSERT_GE(files.size(), std::size(kFiles));
  for (const std::string& path : files) {
    const std::string text = ReadSource(path);
    CFenInfo info;
    ASSERT_TRUE(info.LoadFromBuf(text.data(), int32_t(text.size()))) << path;
    for (CFenInfoType* t = info.GetFirstType(); t; t = t->Next()) {
      const std::string name = t->GetTypeName();
      const CFenInfoElem* elem = t->GetFirstElem();
      ASSERT_NE(elem, nullptr) << path << " " << name;
      for (int i = 1;; ++i) {
        const char* line = elem->GetVal(("text" + std::to_string(i)).c_str(), nullptr);
        if (!line) break;
        const std::string said = line;
        EXPECT_FALSE(said.empty()) << path << " " << name << " text" << i;
        EXPECT_NE(said.rfind(name, 0), 0u) << path << ": " << said;
        EXPECT_FALSE(std::regex_search(said, std::regex("^[A-Za-z0-9_]+:"))) << path << ": " << said;
      }
    }
  }
}

// Every shipped line fits the bubble it is said in, whole, at the size the talk file asks for.
TEST_F(TalkContent, EveryShippedLineFitsItsBubble) {
  ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
  if (!g_FenText.GetFont("Comic")) {
    ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Comic", false, 0, true, false,
                                 3000),
              nullptr);
  }
  int lines = 0;
  size_t longest = 0;
  for (const std::string& path : ShippedTalkFiles()) {
    g_TalkMgr.Term();
    ASSERT_TRUE(TalkTest_AddGroup("General", ReadSource(path))) << path;
    CTalkGroup* group = g_TalkMgr.GetGroup("General");
    ASSERT_NE(group, nullptr) << path;
    const bool worker = path.find("WORKER") != std::string::npos, guide = path.find("GLOBER") != std::string::npos;
    for (int t = 0; t < group->GetNumTopics(); ++t) {
      CTalkTopic* topic = group->GetTopicAtIndex(t);
      for (int i = 0; i < topic->GetNumItems(); ++i) {
        const CTalkItem* item = topic->GetItemAtIndex(i);
        int bubble = topic->GetBubbleSize();
        const int scale = CPerson::FitBubble(bubble, item->GetString(), item->GetFontAdj(), !worker && !guide);
        EXPECT_GE(scale, CPerson::kMinBubbleScale);
        EXPECT_TRUE(CPerson::TextFitsBubble(bubble, item->GetString(), item->GetFontAdj(), scale))
            << path << " " << topic->GetName() << ": " << item->GetString();
        ++lines;
        longest = std::max(longest, std::strlen(item->GetString()));
      }
    }
  }
  EXPECT_GT(lines, 300);
  RecordProperty("longest_line", int(longest));
}

// A hint that asks for a building, or says what one brings, calls it by the name the bar shows for
// it (the building table's), and the figures it quotes are the table's: the model each hint's rule
// looks for, the materials its construction takes, the price of a technician.
TEST_F(TalkContent, HintsNameTheirBuildingsAndFiguresAsTheGameDoes) {
  ASSERT_TRUE(TalkTest_AddGroup("General", ReadSource("content/archive/TALKS/GENERAL.FIF")));
  auto money = [](int amount) {
    std::string digits = std::to_string(amount), out;
    for (size_t i = 0; i < digits.size(); ++i) {
      if (i && (digits.size() - i) % 3 == 0) out += ',';
      out += digits[i];
    }
    return "$" + out;
  };
  auto row = [](int model) { return HD_GetDataStructFromModel(model); };
  struct SCase {
    std::string topic;
    int model;
    std::string figure;  // also said, when not empty
  };
  std::vector<SCase> cases = {
      {"ConstructDuplex", 2, ""},
      {"ConstructPowerReminder", 37, ""},
      {"ConstructWindfarm", 37, ""},
      {"WindfarmBlackout", 37, ""},
      {"ExplainPower", 37, ""},
      {"NeedMoreMaterialsPower", 37, std::to_string(row(37)->i[kHDConstruct + 2])},
      {"NeedMoreMaterialsHouse", 1, std::to_string(row(1)->i[kHDConstruct + 2])},
      {"ConstructWorkshopFirst", 8, ""},
      {"CheaperWorkers", 8, ""},
      {"BuildingConstructed", 8, ""},
      {"ParkConstructed", 41, ""},
      {"CantBuyTech", -1, money(RD_GetTechProduct(0)->nPrice)},
  };
  for (size_t i = 0; i < kNumTalkTopicNames; ++i) {
    const std::string name = kTalkTopicNames[i].name;
    if (name.rfind("FirstTimeHouse_", 0) == 0) cases.push_back({name, std::stoi(name.substr(15)), ""});
  }
  CTalkGroup* general = g_TalkMgr.GetGroup("General");
  ASSERT_NE(general, nullptr);
  for (const SCase& c : cases) {
    CTalkTopic* topic = general->GetTopic(c.topic.c_str());
    ASSERT_NE(topic, nullptr) << c.topic;
    std::string said;
    for (int i = 0; i < topic->GetNumItems(); ++i) said += std::string(topic->GetItemAtIndex(i)->GetString()) + " ";
    if (c.model >= 0) {
      EXPECT_NE(said.find(HD_GetNameForModel(c.model)), std::string::npos) << c.topic << ": " << said;
    }
    if (!c.figure.empty()) {
      EXPECT_NE(said.find(c.figure), std::string::npos) << c.topic << ": " << said;
    }
  }
}

// The worker's excuse for a greyed-out button names the building the action is waiting for, as the
// bar names it: what the job catalogue asks of an inspection, landscaping, a fancy shop, a staffed
// power plant and a plant that stands only on a prime lot.
TEST_F(TalkContent, TheWorkerNamesTheBuildingAnActionWaitsFor) {
  ASSERT_TRUE(TalkTest_AddGroup("Worker", ReadSource("content/archive/TALKS/WORKER.FIF")));
  const struct {
    const char* topic;
    std::string needed;
  } cases[] = {{"Worker_CantInspectHouse", HD_GetNameForModel(8)},
               {"Worker_CantLandscapeHouse", HD_GetNameForModel(20)},
               {"Worker_CantFancifyShop", HD_GetNameForModel(22)},
               {"Worker_CantAssignPower", HD_GetNameForModel(45)},
               {"Worker_CantAssignPower2", HD_GetNameForModel(45)},
               {"Worker_CantConstructHydro", HD_GetNameForModel(39)},
               {"Worker_CantConstructHydro", "prime lot"},
               {"Worker_CantBuyPermit", HD_GetNameForModel(9)}};
  for (const auto& c : cases) {
    CTalkTopic* topic = g_TalkMgr.GetGroupTopic("Worker", c.topic);
    ASSERT_NE(topic, nullptr) << c.topic;
    std::string said;
    for (int i = 0; i < topic->GetNumItems(); ++i) said += std::string(topic->GetItemAtIndex(i)->GetString()) + " ";
    EXPECT_NE(said.find(c.needed), std::string::npos) << c.topic << ": " << said;
  }
}

}  // namespace
