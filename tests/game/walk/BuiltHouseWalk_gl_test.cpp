// A house the player builds is drawn on the map the moment it is finished, on the tutorial track
// and on the career's, as a new player builds it: by clicks alone, a lot of theirs picked (bought
// first when they own none), Build house, Bungalow. What the screen showed once the work was done
// is set beside what it shows after the whole map is drawn again (the level's menu opened and
// closed): the two must agree where the house stands.
#include <cstdlib>
#include <string>
#include <vector>

#include "game/walk/BuilderWalk.h"

// Named as well: the walk's files are compiled together, and their constants share names.
namespace built_house_walk {
namespace {

using namespace builder_walk;

class BuiltHouseWalk : public builder_walk::BuilderWalk {
 protected:
  // The presented picture where a house stands on the plot.
  static std::vector<uint32_t> HouseArea(const CMapPlot* plot) {
    std::vector<uint32_t> area;
    for (int y = plot->GetMapY() - 55; y <= plot->GetMapY() + 40; ++y)
      for (int x = plot->GetMapX() - 50; x <= plot->GetMapX() + 50; ++x) area.push_back(ShownAt(x, y));
    return area;
  }

  // Builds a Bungalow and compares the house's place as shown when it was finished with the
  // same place once the whole map has been drawn again.
  void BuildAndLook(const std::string& shot) {
    CMapPlot* plot = StartABungalow();
    ASSERT_NE(plot, nullptr) << "no Bungalow could be started: " << Where();
    for (int i = 0; i < 3000 && plot->GetJobType() == kJobConstruct; ++i) Play(1);
    ASSERT_EQ(plot->GetHouseModel(), 1);
    // Looked at soon after, before anything else changes there (a blackout the new house brings
    // darkens the houses from a second on).
    Play(3);
    ASSERT_EQ(kPlay, Current());
    ASSERT_NO_FATAL_FAILURE(Shot(shot));
    const std::vector<uint32_t> finished = HouseArea(plot);
    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Reach(kMenu));
    Frames(2);
    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Reach(kPlay));
    Frames(1);
    const std::vector<uint32_t> redrawn = HouseArea(plot);
    size_t same = 0;
    for (size_t i = 0; i < finished.size(); ++i) same += finished[i] == redrawn[i];
    // Moving overlays (fireworks, an icon) may differ a little; a missing house is most of it.
    EXPECT_GT(same * 100, finished.size() * 90) << shot << ": " << same << " of " << finished.size() << " alike";
  }
};

TEST_F(BuiltHouseWalk, OnTheTutorialTrack) {
  ASSERT_NO_FATAL_FAILURE(IntoTrack(0, 1));
  ASSERT_NO_FATAL_FAILURE(BuildAndLook("built_house_tutorial"));
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(BuiltHouseWalk, OnTheCareerTrack) {
  ASSERT_NO_FATAL_FAILURE(IntoTrack(1, 2));
  ASSERT_NO_FATAL_FAILURE(BuildAndLook("built_house_career"));
  EXPECT_TRUE(alerts.shown.empty());
}

}  // namespace
}  // namespace built_house_walk
