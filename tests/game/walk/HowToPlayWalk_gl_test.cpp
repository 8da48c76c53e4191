// The how-to-play book during a level, by input alone, opened from the bar's How to play button and
// from the level's menu: Next and Previous turn its pages on the screen, Resume closes it, and
// nothing of the level is drawn over it.
#include <string>
#include <vector>

#include "game/app/MessageBoxState.h"
#include "game/play/GameplayState.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/walk/GameWalk.h"
#include "vex/DynamicMgr.h"
#include "vex/Vex.h"

// Named as well: the walk's files are compiled together, and their constants share names.
namespace how_to_play_walk {
namespace {

constexpr DWORD kPlay = 4, kMenu = 6, kBook = 21, kCampaigns = 52;
constexpr int kPlayCareer = 24201, kIntroContinue = 19501, kBarHowToPlay = 42060, kMenuHowToPlay = 42050;
constexpr int kResume = 42032;
constexpr int kPlaying = 2;

class HowToPlayWalk : public SteppedGameWalk {
 protected:
  void IntoTheCareer() {
    ASSERT_NO_FATAL_FAILURE(NewProfileFromTheTitle("Kim"));
    ASSERT_TRUE(Press(kPlayCareer));
    ASSERT_TRUE(Reach(kCampaigns));
    Frames(40);
    ASSERT_NO_FATAL_FAILURE(ClickPlayOnTrackColumn(1));
    ASSERT_TRUE(Reach(kPlay, 1500));
    ASSERT_TRUE(FramesUntil([] { return ButtonFor(kIntroContinue) != nullptr; }, 600));
    Frames(60);
    ASSERT_TRUE(Press(kIntroContinue));
    ASSERT_TRUE(FramesUntil([] { return SubState() == kPlaying; }, 600)) << "sub-state " << SubState();
  }
  // The presented picture inside the book's page.
  static std::vector<uint32_t> Page() {
    auto* book = dynamic_cast<CMessageBoxState*>(g_StateMgr.GetCurState());
    std::vector<uint32_t> page;
    if (!book) return page;
    const RECT r = book->GetBoxRect();
    for (int y = int(r.top) + 4; y < int(r.bottom) - 70; ++y)
      for (int x = int(r.left) + 4; x < int(r.right) - 4; ++x) page.push_back(ShownAt(x, y));
    return page;
  }
  // Turns the pages forth and back by their buttons, checking each turn on the screen, then
  // closes the book with Resume.
  void ReadTheBook(const std::string& from) {
    ASSERT_TRUE(Reach(kBook));
    Frames(10);
    ASSERT_EQ(g_nTipFrame, 1);
    ASSERT_NO_FATAL_FAILURE(Shot("how_to_play_" + from + "_page1"));
    const std::vector<uint32_t> first = Page();
    ASSERT_FALSE(first.empty());
    if (firstPage.empty()) firstPage = first;
    EXPECT_EQ(first, firstPage) << from << ": the first page shows otherwise than before";
    // Nothing of the level (the advisor, a bubble) comes over the book while it stays open.
    Frames(40);
    EXPECT_EQ(Page(), first) << from << ": the book changed under no input";
    struct {
      int command, page;
    } const turns[] = {{kTipsNextCommand, 2}, {kTipsNextCommand, 3}, {kTipsPrevCommand, 2}, {kTipsPrevCommand, 1}};
    std::vector<uint32_t> shown = first;
    for (const auto& turn : turns) {
      ASSERT_TRUE(Press(turn.command));
      Frames(10);
      EXPECT_EQ(g_nTipFrame, turn.page) << from;
      const std::vector<uint32_t> now = Page();
      EXPECT_NE(now, shown) << from << ": page " << turn.page << " looks as the page before";
      if (turn.page == 2) {
        ASSERT_NO_FATAL_FAILURE(Shot("how_to_play_" + from + "_page2"));
      }
      shown = now;
    }
    EXPECT_EQ(shown, first) << from << ": back on page 1, the first page shows again";
    ASSERT_TRUE(Press(kResume));
    ASSERT_TRUE(Reach(kPlay, 60)) << from << ": Resume leaves the book up";
    Frames(10);
    ASSERT_NO_FATAL_FAILURE(Shot("how_to_play_" + from + "_closed"));
  }

  // Whether the character's body and bubble are drawn.
  static bool CharacterShown(const CPerson& person) {
    CDynamicMgr* dynamics = g_Vex.GetDynamicMgr();
    for (DWORD id : {person.GetBodySpriteID(), person.GetBodySpriteID() + 2}) {
      CDynamic* sprite = dynamics->GetDynamicFromID(id);
      if (!sprite || (sprite->GetDrawFlags() & DRAWF_HIDDEN)) return false;
    }
    return true;
  }
  // The screen's corner where the advisor's face stands, every fourth pixel.
  static std::vector<uint32_t> AdvisorCorner() {
    std::vector<uint32_t> shown;
    for (int y = 70; y < 210; y += 4)
      for (int x = 910; x < 1000; x += 4) shown.push_back(ShownAt(x, y));
    return shown;
  }

  std::vector<uint32_t> firstPage;  // page 1 as the book first showed it
};

TEST_F(HowToPlayWalk, PagesTurnAndResumeClosesFromTheBarAndFromTheMenu) {
  ASSERT_NO_FATAL_FAILURE(IntoTheCareer());
  Frames(30);
  ASSERT_TRUE(Press(kBarHowToPlay));
  ASSERT_NO_FATAL_FAILURE(ReadTheBook("bar"));
  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(Reach(kMenu));
  Frames(10);
  ASSERT_TRUE(Press(kMenuHowToPlay));
  ASSERT_NO_FATAL_FAILURE(ReadTheBook("menu"));
  // Opened while the advisor speaks (its last line again, by its key): the advisor, its bubble and
  // their leaving are not drawn over the book, which shows as it did with the advisor away.
  ASSERT_TRUE(hands.TypeKeys("R"));
  ASSERT_TRUE(FramesUntil([] { return g_Person.IsReallyTalking(); }, 100)) << "the advisor says nothing";
  Frames(10);
  ASSERT_NO_FATAL_FAILURE(Shot("how_to_play_advisor_talking"));
  ASSERT_TRUE(CharacterShown(g_Person));
  const std::vector<uint32_t> advisor = AdvisorCorner();
  ASSERT_TRUE(Press(kBarHowToPlay));
  ASSERT_TRUE(Reach(kBook));
  Frames(10);
  // The advisor is not left standing beside the book with its words under it: neither its face
  // nor its bubble is on the screen while the book is up.
  EXPECT_FALSE(CharacterShown(g_Person)) << "the advisor stands frozen beside the book";
  const std::vector<uint32_t> under = AdvisorCorner();
  size_t same = 0;
  for (size_t i = 0; i < under.size(); ++i) same += under[i] == advisor[i];
  EXPECT_LT(same * 2, under.size()) << "the advisor's face shows beside the book";
  ASSERT_NO_FATAL_FAILURE(ReadTheBook("bar_while_talking"));
  // Back in the town, the advisor is there again with its line and its bubble.
  if (g_Person.IsReallyTalking()) {
    EXPECT_TRUE(CharacterShown(g_Person)) << "the advisor's line went on unseen";
  }
  EXPECT_TRUE(alerts.shown.empty());
}

}  // namespace
}  // namespace how_to_play_walk
