// The career's first level played by a player who builds houses and no power plant, by input, until
// the town uses more power than it makes: the blackout is explained at once, in words, with what
// to do, the power meter warns, and the advisor never stands on the screen without a line.
#include <fstream>
#include <set>
#include <string>

#include "base/fen/GameGlobals.h"
#include "game/bar/TopBar.h"
#include "game/walk/BuilderWalk.h"

// Named as well: the walk's files are compiled together, and their constants share names.
namespace blackout_walk {
namespace {

using namespace builder_walk;

// The middle of the power meter's icon on the top bar.
constexpr int kPowerIconX = 190, kPowerIconY = 28;

class BlackoutWalk : public BuilderWalk {
 protected:
  // One frame, watching the advisor: what it says and how long it has stood there silent.
  void Watch() {
    Play(1);
    if (g_Person.IsReallyTalking()) {
      const std::string topic = g_Person.GetTopicName();
      if (heard.empty() || heard.back().topic != topic || heard.back().start != g_Person.GetTalkStartTime())
        heard.push_back({topic, g_Person.GetLine().GetString(), g_Person.GetTalkStartTime(), g_MapMgr.IsBlackout()});
    }
    if (g_Person.IsAppear() && !g_Person.IsReallyTalking()) {
      silentOnScreen += g_dwDeltaTime;
      if (silentOnScreen > longestSilentOnScreen) longestSilentOnScreen = silentOnScreen;
    } else {
      silentOnScreen = 0;
    }
    if (!blackoutAt && g_MapMgr.IsBlackout()) blackoutAt = g_dwGameTime;
  }
  std::string Heard() const {
    std::string all;
    for (const auto& h : heard) all += std::to_string(h.start) + " " + h.topic + ": " + h.line + "\n";
    return all;
  }

  struct SHeard {
    std::string topic, line;
    DWORD start;
    bool dark;  // said while the town was dark
  };
  std::vector<SHeard> heard;
  DWORD silentOnScreen = 0, longestSilentOnScreen = 0, blackoutAt = 0;
};

TEST_F(BlackoutWalk, TheFirstBlackoutIsExplainedAtOnceAndTheAdvisorNeverStandsSilent) {
  ASSERT_NO_FATAL_FAILURE(IntoTrack(1, 2));
  ASSERT_EQ(1, g_nLevel);
  std::set<uint32_t> steady;
  for (int i = 0; i < 30; ++i) {
    Watch();
    steady.insert(ShownAt(kPowerIconX, kPowerIconY));
  }
  EXPECT_EQ(steady.size(), 1u) << "the power meter's icon flashes with power to spare";
  // Houses, one after the other, until the lights go out.
  for (int house = 0; house < 6 && !blackoutAt; ++house) {
    CMapPlot* plot = StartABungalow();
    ASSERT_NE(plot, nullptr) << "no Bungalow could be started\n" << Heard();
    for (int i = 0; i < 3000 && plot->GetJobType() == kJobConstruct; ++i) Watch();
    for (int i = 0; i < 30; ++i) Watch();
  }
  ASSERT_NE(blackoutAt, 0u) << "no blackout came\n" << Heard();
  // The power meter warns: its icon flashes while the town is dark.
  std::set<uint32_t> icon;
  for (int i = 0; i < 30; ++i) {
    Watch();
    icon.insert(ShownAt(kPowerIconX, kPowerIconY));
  }
  EXPECT_GE(icon.size(), 2u) << "the power meter shows the blackout no differently";
  ASSERT_NO_FATAL_FAILURE(Shot("blackout_at_once"));
  for (int i = 0; i < 600; ++i) Watch();
  ASSERT_NO_FATAL_FAILURE(Shot("blackout_a_minute_on"));

  std::ofstream(std::string(ARDV_BINARY_DIR) + "/walk/blackout_talk.txt")
      << "blackout at " << blackoutAt << "\n" << Heard();
  // Told at once: the first line after the lights go out comes within three seconds and says what
  // happened (a blackout, the power) and what to do (what to build).
  const SHeard* first = nullptr;
  for (const auto& h : heard)
    if (!first && h.start >= blackoutAt) first = &h;
  ASSERT_NE(first, nullptr) << "nothing said after the blackout at " << blackoutAt << "; heard:\n" << Heard();
  EXPECT_LE(first->start, blackoutAt + 3000) << Heard();
  EXPECT_NE(first->line.find("lackout"), std::string::npos) << first->line;
  EXPECT_NE(first->line.find("power"), std::string::npos) << first->line;
  EXPECT_NE(first->line.find("Build"), std::string::npos) << first->line;
  // While the town is dark the advisor talks about the power, not of rent that does not come.
  for (const auto& h : heard)
    if (h.dark) {
      EXPECT_NE(h.line.find("power"), std::string::npos) << h.topic << ": " << h.line;
    }
  EXPECT_LT(longestSilentOnScreen, 2000u) << "the advisor stood on the screen without a line; heard:\n" << Heard();
  EXPECT_TRUE(alerts.shown.empty());
}

}  // namespace
}  // namespace blackout_walk
