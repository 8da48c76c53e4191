// The shipped talk files against the list of topics the game asks for: every name is there in its
// group, no file holds more topics than a group takes, every worker topic a bar menu names is on
// the list, and the layered files override what they should.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "base/fen/FenInfo.h"
#include "game/talk/TalkFixture.h"
#include "game/talk/TalkMgr.h"
#include "game/talk/TalkTopics.h"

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

}  // namespace
