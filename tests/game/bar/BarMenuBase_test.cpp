// Tests of the menu base: buttons made under a resting pointer, hover tracking and the plate
// recompositions it causes, disabled clicks, rebuilds after data changes, line items, text cuts,
// the saved record and the construction unlock schedule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "BarMenuFixture.h"
#include "base/fen/FenBlock.h"

namespace {

// A menu with an enabled button 3061 at x 500 and a disabled 3062 at x 600 that writes its hover
// id into the header of every plate it composes.
class TwoButtonMenu : public CBarMenuBase {
 public:
  int GetTabType() const override { return 5; }
  const char* GetRezDir() const override { return "GAME_BAR_MENUS_PLOT"; }
  bool OnDisabledButtonClick(int id) override {
    disabledClicks.push_back(id);
    return true;
  }
  bool AddGuiButtons() override {
    RemoveGuiButtons();
    return AddGuiButton(3061, 500, 704, "GAME_BAR_BUTTONS_HOUSE01", false, false, 5) &&
           AddGuiButton(3062, 600, 704, "GAME_BAR_BUTTONS_HOUSE02", true, false, 5);
  }
  void RemoveGuiButtons() override {
    RemoveGuiButton(3061);
    RemoveGuiButton(3062);
  }
  bool RenderPlate() override {
    CBarMenuBase::RenderPlate();
    return DrawHeaderText(std::to_string(GetMouseID()).c_str());
  }
  // The line-item operations, opened for the tests.
  using CBarMenuBase::DrawLineItem_Cost;
  using CBarMenuBase::DrawLineItem_Permit;
  using CBarMenuBase::DrawLineItem_Workers;
  using CBarMenuBase::DrawLineItemFif_Money;
  using CBarMenuBase::DrawLineItemText;
  using CBarMenuBase::DrawFooterText;
  using CBarMenuBase::CutToCharacter;
  using CBarMenuBase::UpperForLanguage;

  std::vector<int> disabledClicks;
};

class BarMenuBaseTest : public BarMenuTest {
 protected:
  void SetUp() override {
    BarMenuTest::SetUp();
    AddButton("GAME_BAR_BUTTONS_HOUSE01");
    AddButton("GAME_BAR_BUTTONS_HOUSE02");
  }
  int Recompositions() const { return CBarMenuBase::GetPlateStampCount() - stamps; }
  void Mark() {
    stamps = CBarMenuBase::GetPlateStampCount();
    PlateLog().Clear();
  }
  int stamps = 0;
};

TEST_F(BarMenuBaseTest, AButtonMadeUnderTheRestingPointerIsHighlightedAtOnce) {
  MovePointer(505, 700);
  g_xCursor = g_yCursor = -1;  // the menu samples the pointer itself
  TwoButtonMenu menu;
  ASSERT_TRUE(menu.Init(10));
  ASSERT_NE(Control(3061), nullptr);
  EXPECT_TRUE(Control(3061)->IsHilited());
  EXPECT_EQ(gui.GetHoverControl(), Control(3061));
  EXPECT_EQ(g_xCursor, 505);
  // The widened rectangle counts: 5 pixels beyond the picture's edge.
  EXPECT_EQ(Control(3061)->GetRect().left, 500 - 30 - 5);
  // The first frame takes the hover id without any movement.
  menu.Update();
  EXPECT_EQ(menu.GetMouseID(), 3061);
  // A disabled button under the pointer is not lit.
  MovePointer(600, 700);
  TwoButtonMenu other;
  menu.Term();
  ASSERT_TRUE(other.Init(10));
  EXPECT_FALSE(Control(3062)->IsHilited());
}

TEST_F(BarMenuBaseTest, HoverChangesRecomposeThePlateOncePerChange) {
  TwoButtonMenu menu;
  ASSERT_TRUE(menu.Init(10));
  Mark();
  MovePointer(500, 700);
  menu.Update();
  menu.Update();
  EXPECT_EQ(menu.GetMouseID(), 3061);
  EXPECT_EQ(Recompositions(), 1);
  EXPECT_EQ(PlateLog().Joined(), "3061|");
  // Onto the empty plate: back to 0, once.
  Mark();
  MovePointer(800, 700);
  menu.Update();
  menu.Update();
  EXPECT_EQ(menu.GetMouseID(), 0);
  EXPECT_EQ(Recompositions(), 1);
  // A control outside the hover area (a tab's place) never becomes the hover id.
  MovePointer(500, 700);
  menu.Update();
  auto* tab = new CFenGuiCtrl;
  ASSERT_TRUE(tab->Init(3001, RECT{100, 620, 200, 680}, 0, 0));
  ASSERT_TRUE(gui.AddControl(tab, true));
  Mark();
  MovePointer(150, 650);
  menu.Update();
  EXPECT_EQ(menu.GetMouseID(), 3061);
  EXPECT_EQ(Recompositions(), 0);
}

TEST_F(BarMenuBaseTest, DisabledClicksCountOnlyWhilePlayingAndInsideTheHoverArea) {
  TwoButtonMenu menu;
  ASSERT_TRUE(menu.Init(10));
  struct {
    int x, subState;
    bool raw;
    bool called;
  } const cases[] = {
      {600, 2, true, true},    // a disabled button while playing
      {600, 2, false, false},  // no press this frame
      {600, 5, true, false},   // the pause after the goals
      {500, 2, true, false},   // an enabled button
      {800, 2, true, false},   // empty plate
  };
  for (const auto& c : cases) {
    menu.disabledClicks.clear();
    MovePointer(c.x, 700);
    g_nPlaySubState = c.subState;
    g_bRawLeftClick = c.raw;
    menu.Update();
    EXPECT_EQ(!menu.disabledClicks.empty(), c.called) << c.x << " " << c.subState << " " << c.raw;
    if (c.called) {
      EXPECT_EQ(menu.disabledClicks[0], 3062);
    }
  }
}

TEST_F(BarMenuBaseTest, ADataChangeRebuildsFindsTheHoverInTheWiderAreaAndAlwaysRecomposes) {
  TwoButtonMenu menu;
  ASSERT_TRUE(menu.Init(10));
  Mark();
  menu.OnDataChange();
  EXPECT_EQ(Recompositions(), 1);
  EXPECT_EQ(menu.GetMouseID(), 0);
  // A button reaching below the hover area's bottom (760) is found up to y 765 after a rebuild.
  auto* low = new CFenGuiCtrl;
  ASSERT_TRUE(low->Init(3070, RECT{900, 740, 1010, 766}, 0, 0));
  ASSERT_TRUE(gui.AddControl(low, true));
  MovePointer(1005, 763);
  menu.OnDataChange();
  EXPECT_EQ(menu.GetMouseID(), 3070);
  ASSERT_NE(Control(3061), nullptr);  // the buttons are back
  // Without a play screen nothing happens.
  g_pPlayGui = nullptr;
  Mark();
  menu.OnDataChange();
  menu.Update();
  EXPECT_EQ(Recompositions(), 0);
  g_pPlayGui = &gui;
}

TEST_F(BarMenuBaseTest, LineItemsSitOnTheirRowsAndPickKeyAndIconByTheRequirement) {
  TwoButtonMenu menu;
  ASSERT_TRUE(menu.Init(10));
  Mark();
  EXPECT_FALSE(menu.DrawLineItem_Cost(0, 100, true));
  EXPECT_FALSE(menu.DrawLineItem_Cost(6, 100, true));
  EXPECT_TRUE(PlateLog().texts.empty());
  EXPECT_TRUE(PlateLog().images.empty());

  EXPECT_TRUE(menu.DrawLineItem_Cost(5, 1500, false));
  EXPECT_TRUE(PlateLog().HasImage("GAME_BAR_ICONS_MONEY:3@147,106"));
  ASSERT_EQ(PlateLog().rects.size(), 1u);
  EXPECT_EQ(PlateLog().rects[0].left, 162);
  EXPECT_EQ(PlateLog().rects[0].top, 99);
  const std::string unpaid = PlateLog().texts[0];
  Mark();
  menu.DrawLineItem_Cost(5, 1500, true);
  EXPECT_TRUE(PlateLog().HasImage("GAME_BAR_ICONS_MONEY:2@147,106"));
  EXPECT_EQ(PlateLog().texts[0], unpaid);  // the same text paid or not
  EXPECT_NE(unpaid.find("1,500"), std::string::npos) << unpaid;

  struct {
    bool met;
    const char* key;
    const char* icon;
  } const pairs[] = {{true, "FIS_BASE_10", "GAME_BAR_ICONS_PERMIT:2@147,49"},
                     {false, "FIS_BASE_11", "GAME_BAR_ICONS_PERMIT:3@147,49"}};
  for (const auto& p : pairs) {
    Mark();
    menu.DrawLineItem_Permit(2, 1, p.met);
    EXPECT_TRUE(PlateLog().HasKey(p.key)) << p.key;
    EXPECT_TRUE(PlateLog().HasImage(p.icon)) << p.icon;
  }
  // A money line has no icon and starts 28 pixels further left.
  Mark();
  menu.DrawLineItemFif_Money(1, "FIS_GENERAL_LOT_VALUE", 2500);
  ASSERT_EQ(PlateLog().rects.size(), 1u);
  EXPECT_EQ(PlateLog().rects[0].left, 134);
  EXPECT_TRUE(PlateLog().images.empty());
  // An empty text draws neither text nor icon.
  Mark();
  EXPECT_FALSE(menu.DrawLineItemText(1, "", false));
  // The small footer is drawn at 686.
  Mark();
  menu.DrawFooterText("x", true);
  menu.DrawFooterText("y", false);
  ASSERT_EQ(PlateLog().heights.size(), 2u);
  EXPECT_EQ(PlateLog().heights[0], 686);
  EXPECT_EQ(PlateLog().heights[1], 750);
}

TEST(BarMenuTextTest, CutsAndUpperCaseKeepMultibyteCharactersWhole) {
  struct {
    const char* in;
    const char* cut;
  } const cuts[] = {
      {"abc", "abc"},
      {"ab\xC3", "ab"},                    // a two-byte character missing its second byte
      {"ab\xE2\x82", "ab"},                // three-byte, one missing
      {"ab\xE2\x82\xAC", "ab\xE2\x82\xAC"},  // whole
      {"\xF0\x9F\x98", ""},
      {"", ""},
  };
  for (const auto& c : cuts) {
    char buf[16] = {};
    std::strcpy(buf, c.in);
    TwoButtonMenu::CutToCharacter(buf);
    EXPECT_STREQ(buf, c.cut) << c.in;
  }
  const bool wasEnglish = g_bLanguageIsEnglish;
  g_bLanguageIsEnglish = true;
  char name[] = "caf\xC3\xA9 \xC3\xA0 la";
  TwoButtonMenu::UpperForLanguage(name);
  EXPECT_STREQ(name, "CAF\xC3\xA9 \xC3\xA0 LA");
  g_bLanguageIsEnglish = false;
  char other[] = "maison";
  TwoButtonMenu::UpperForLanguage(other);
  EXPECT_STREQ(other, "maison");
  g_bLanguageIsEnglish = wasEnglish;
}

TEST_F(BarMenuBaseTest, TheRecordHoldsTheTypeAndLoadRestoresTheButtonTextLine) {
  TwoButtonMenu menu;
  ASSERT_TRUE(menu.Init(10));
  BYTE block[4];
  ASSERT_EQ(menu.Save(block, block + 4), block + 4);
  EXPECT_EQ(menu.Save(block, block + 3), nullptr);
  TwoButtonMenu loaded;
  ASSERT_EQ(loaded.Load(block, block + 4), block + 4);
  EXPECT_EQ(loaded.GetType(), 10);
  EXPECT_EQ(loaded.Load(block, block + 2), nullptr);
}

TEST(BarMenuUnlockTest, TheScheduleFollowsModeTrackLevelAndTheDeveloperUnlock) {
  const int wasLevel = g_nLevel;
  struct {
    int mode, track, level;
    bool dev, devUnlock;
    std::vector<int> unlocked;  // of the scheduled ids
  } const cases[] = {
      {0, 2, 1, false, false, {3061, 3202, 3213, 3214, 4201}},
      {0, 2, 2, false, false, {3061, 3062, 3202, 3213, 3214, 4201}},
      {0, 2, 37, false, false, {3061, 3062, 3063, 3064, 3065, 3066, 3202, 3213, 3214, 3216, 3217, 3515, 3516, 3517,
                                3518, 3605, 3606, 3607, 3608, 4201, 4202, 4203}},
      {0, 2, 38, false, false, {3061, 3062, 3063, 3064, 3065, 3066, 3202, 3213, 3214, 3216, 3217, 3515, 3516, 3517,
                                3518, 3605, 3606, 3607, 3608, 4201, 4202, 4203, 4204}},
      {0, 1, 1, false, false, {3061}},  // the tutorial: the workshop and wind plant locked too
      {0, 1, 1, true, true, {3061}},    // the developer unlock does not reach the tutorial
      {1, 2, 1, false, false, {3061, 3062, 3063, 3064, 3065, 3066, 3202, 3213, 3214, 3216, 3217, 3515, 3516, 3517,
                                3518, 3605, 3606, 3607, 3608, 4201, 4202, 4203, 4204}},  // endless
      {0, 3, 1, false, false, {3061, 3062, 3063, 3064, 3065, 3066, 3202, 3213, 3214, 3216, 3217, 3515, 3516, 3517,
                                3518, 3605, 3606, 3607, 3608, 4201, 4202, 4203, 4204}},  // another track
      {0, 2, 1, true, true, {3061, 3062, 3063, 3064, 3065, 3066, 3202, 3213, 3214, 3216, 3217, 3515, 3516, 3517,
                             3518, 3605, 3606, 3607, 3608, 4201, 4202, 4203, 4204}},  // developer unlock
      {0, 2, 1, false, true, {3061, 3202, 3213, 3214, 4201}},  // the unlock needs developer mode
  };
  const int scheduled[] = {3061, 3062, 3063, 3064, 3065, 3066, 3202, 3213, 3214, 3216, 3217, 3515,
                           3516, 3517, 3518, 3605, 3606, 3607, 3608, 4201, 4202, 4203, 4204};
  for (const auto& c : cases) {
    g_nPlayMode = c.mode;
    g_nTrack = c.track;
    g_nLevel = c.level;
    g_bDevMode = c.dev;
    g_bDevUnlockStructures = c.devUnlock;
    g_LevelMgr.SetLevel(c.level, c.mode, c.track);
    for (int id : scheduled) {
      const bool unlocked = std::find(c.unlocked.begin(), c.unlocked.end(), id) != c.unlocked.end();
      EXPECT_EQ(CBarMenuBase::IsBarMenuButtonLocked(id), !unlocked)
          << "mode " << c.mode << " track " << c.track << " level " << c.level << " id " << id;
    }
    // Ids outside the schedule are locked only in the tutorial.
    EXPECT_EQ(CBarMenuBase::IsBarMenuButtonLocked(3300), c.mode == 0 && c.track == 1);
  }
  g_nPlayMode = 0;
  g_nTrack = 2;
  g_bDevMode = false;
  g_bDevUnlockStructures = false;
  g_nLevel = wasLevel;
  g_LevelMgr.Clear();
}

}  // namespace
