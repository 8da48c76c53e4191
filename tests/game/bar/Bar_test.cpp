// Tests of the bottom bar on a headless engine: menu changes and their order, deferred changes
// through the window queue, data changes, command gating, the tab headers, the saved block and the
// tutorial adjustments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BarFixture.h"
#include "base/fen/FenBlock.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "framework/FenGuiCtrl.h"
#include "framework/FenGuiMgr.h"
#include "game/bar/BarMenuBase.h"
#include "game/bar/BarReach.h"
#include "game/goals/GoalBase.h"
#include "game/town/GameStats.h"
#include "game/app/GameMgr.h"
#include "game/play/PlayState.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/town/MapMgr.h"
#include "game/town/Player.h"
#include "vex/ImageMgr.h"

namespace {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

std::string Joined() {
  std::string s;
  for (const std::string& e : Log()) s += (s.empty() ? "" : " ") + e;
  return s;
}

// A menu that writes every call into the log; command 3100 switches to the job-in-progress menu
// at once from inside its own handler and then reads its own fields, as the construction menus do.
class RecordingMenu : public CBarMenuBase {
 public:
  explicit RecordingMenu(const SBarMenuType& row) : m_Row(row) {}
  ~RecordingMenu() override { Log().push_back("delete" + std::to_string(m_Row.type)); }
  bool Init(int type) override {
    Log().push_back("Init" + std::to_string(type));
    return type != 35 && CBarMenuBase::Init(type);  // menu 35 fails to start
  }
  void Term() override {
    if (IsActive()) Log().push_back("Term" + std::to_string(m_Row.type));
    CBarMenuBase::Term();
  }
  int GetTabType() const override { return m_Row.tab; }
  const char* GetRezDir() const override { return m_Row.rezDir; }
  void Draw() override { Log().push_back("Draw" + std::to_string(m_Row.type)); }
  bool OnCommand(int id) override {
    Log().push_back("Cmd" + std::to_string(id));
    if (id == 3100) {
      g_Bar.SetMenu(16, false);
      // Still alive: the manager deletes the old menu after this handler returns.
      Log().push_back("after" + std::to_string(m_Row.type));
    }
    return true;
  }
  void OnDataChange() override {
    Log().push_back("Data" + std::to_string(m_Row.type));
    g_Bar.OnDataChange();  // a change reported during the rebuild is part of it
  }
  void OnEnter() override { Log().push_back("Enter" + std::to_string(m_Row.type)); }
  void OnExit() override { Log().push_back("Exit" + std::to_string(m_Row.type)); }

 private:
  SBarMenuType m_Row;
};

CBarMenuBase* RecordingFactory(int type) {
  const SBarMenuType* row = BarMenu_FindType(type);
  return row ? new RecordingMenu(*row) : nullptr;
}

class BarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.Ok());
    CBarMenuMgr::SetFactory(RecordingFactory);
    g_nPlaySubState = 2;
    g_dwGameTime = 1000;
    g_dwDeltaTime = 0;
    g_GoalMgr.Term();
    g_LevelStats.Clear();
    g_xCursor = g_yCursor = -100;
    g_bLeftClick = false;
    g_Player.Init();
    g_MapMgr.Term();
    ASSERT_TRUE(g_Bar.Init(1, 1));
    Log().clear();
  }
  void TearDown() override {
    g_Bar.Term();
    CBarMenuMgr::SetFactory(nullptr);
    StopQueue();
    g_Player.Term();
    g_pPlayGui = nullptr;
  }

  void StartQueue() { ASSERT_TRUE(queue.Start()); }
  void StopQueue() { queue.Stop(); }
  // Blank header frames, so the headers have a size to be hovered in.
  void AddHeaderFrames(const char* set) {
    for (int frame = 1; frame <= 4; ++frame)
      ASSERT_NE(engine.vex.GetImageMgr()->AddImage(frame == 1 ? 1024 : 172, frame == 1 ? 134 : 48, set, frame, 0),
                nullptr);
  }
  std::vector<BYTE> SaveBar() {
    std::vector<BYTE> block(400);
    BYTE* end = g_Bar.Save(block.data(), block.data() + block.size());
    EXPECT_NE(end, nullptr);
    block.resize(end ? size_t(end - block.data()) : 0);
    return block;
  }

  BarEngineScope engine;
  CommandRecorder queue;
  std::vector<std::string>& posted = queue.posted;
};

TEST_F(BarTest, SetMenuRunsItsStepsInOrderAndRebuildsTheSameType) {
  ASSERT_TRUE(g_Bar.SetMenu(13, false));
  EXPECT_EQ(Joined(), "Init13 Enter13 Draw13");
  Log().clear();
  ASSERT_TRUE(g_Bar.SetMenu(13, false));
  EXPECT_EQ(Joined(), "Exit13 Term13 delete13 Init13 Enter13 Draw13");
  Log().clear();
  // A type without a menu closes the open one and leaves the plot tab current.
  EXPECT_FALSE(g_Bar.SetMenu(4, false));
  EXPECT_EQ(Joined(), "Exit13 Term13 delete13");
  EXPECT_EQ(g_Bar.GetCurMenuType(), 0);
  EXPECT_EQ(g_Bar.GetCurrentTabType(), kBarTabPlot);
  // A menu that fails to start is torn down again.
  Log().clear();
  EXPECT_FALSE(g_Bar.SetMenu(35, false));
  EXPECT_EQ(Joined(), "Init35 delete35");
  ASSERT_TRUE(g_Bar.SetMenu(2, false));
  EXPECT_EQ(g_Bar.GetCurrentTabType(), kBarTabWorkers);
  Log().clear();
  EXPECT_TRUE(g_Bar.SetMenu(0, false));
  EXPECT_EQ(Joined(), "Exit2 Term2 delete2");
}

TEST_F(BarTest, AnImmediateChangeFromInsideOnCommandDeletesTheOldMenuAfterItReturns) {
  ASSERT_TRUE(g_Bar.SetMenu(10, false));
  Log().clear();
  EXPECT_TRUE(g_Bar.OnCommand(3100));
  EXPECT_EQ(Joined(), "Cmd3100 Exit10 Term10 Init16 Enter16 Draw16 after10 delete10");
  EXPECT_EQ(g_Bar.GetCurMenuType(), 16);
  EXPECT_EQ(g_Bar.GetLastMenuCommandClicked(), 3100);
}

TEST_F(BarTest, DeferredChangesPostOncePerRequestAndRetryARefusedPush) {
  // No queue yet: the push is refused and waits.
  EXPECT_TRUE(g_Bar.SetMenu(2, true));
  EXPECT_EQ(g_Bar.GetPendingMenu(), 2);
  EXPECT_EQ(g_Bar.GetCurMenuType(), 0);
  StartQueue();
  g_Bar.Update();  // the retry
  // A menu asking again every frame adds nothing to the queue.
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_TRUE(g_Bar.SetMenu(2, true));
    g_Bar.Update();
  }
  WinMessage_PumpPosted();
  EXPECT_EQ(posted, std::vector<std::string>{"45223:2"});
  // Another type is a new request; once the menu changes the same type may be asked for again.
  EXPECT_TRUE(g_Bar.SetMenu(6, true));
  ASSERT_TRUE(g_Bar.SetMenu(6, false));
  EXPECT_EQ(g_Bar.GetPendingMenu(), -1);
  EXPECT_TRUE(g_Bar.SetMenu(6, true));
  WinMessage_PumpPosted();
  EXPECT_EQ(posted, (std::vector<std::string>{"45223:2", "45223:6", "45223:6"}));
}

TEST_F(BarTest, ManyDataChangesMakeOneGoalUpdateAndOneRebuildAtTheNextUpdate) {
  ASSERT_TRUE(g_Bar.SetMenu(9, false));
  g_Bar.Update();  // the redraw that follows Init
  Log().clear();
  // A buy goal shows whether the goals were evaluated.
  g_GoalMgr.AddGoalFromRawData(6, 1, 0, 0, 0);
  CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(0);
  g_LevelStats.Add(kStatBuys, 1);
  for (int i = 0; i < 5; ++i) g_Bar.OnDataChange();
  EXPECT_FALSE(goal->IsMet());
  g_Bar.Update();
  EXPECT_TRUE(goal->IsMet());
  EXPECT_EQ(Joined(), "Data9");
  Log().clear();
  g_LevelStats.Clear();
  g_Bar.Update();
  EXPECT_TRUE(goal->IsMet()) << "no second evaluation without a data change";
  EXPECT_EQ(Joined(), "");
  g_GoalMgr.Term();
}

TEST_F(BarTest, CommandsWorkOnlyInPlayAndTabCommandsFollowTheOrders) {
  ASSERT_TRUE(g_Bar.SetMenu(13, false));
  g_nPlaySubState = 3;
  EXPECT_FALSE(g_Bar.OnCommand(3001));
  EXPECT_FALSE(g_Bar.OnCommand(3050));
  EXPECT_EQ(g_Bar.GetCurMenuType(), 13);
  EXPECT_EQ(g_Bar.GetLastMenuCommandClicked(), 0);
  g_nPlaySubState = 2;
  EXPECT_FALSE(g_Bar.OnCommand(2999));
  EXPECT_FALSE(g_Bar.OnCommand(6000));

  g_Player.AddMoney(10000000, false);
  struct {
    int command;
    bool ordering;
    int menu;
  } const cases[] = {{3000, false, 1}, {3001, false, 2}, {3002, false, 3}, {3003, false, 33},
                     {3001, true, 6},  {3002, true, 7},  {3003, true, 34}};
  for (const auto& c : cases) {
    if (c.ordering) {
      const bool started = c.command == 3001   ? g_Player.StartGetWorkers(0)
                           : c.command == 3002 ? g_Player.StartGetMaterials(0)
                                               : g_Player.StartGetTechs(0);
      ASSERT_TRUE(started);
    }
    EXPECT_TRUE(g_Bar.OnCommand(c.command)) << c.command;
    EXPECT_EQ(g_Bar.GetCurMenuType(), c.menu) << c.command << " " << c.ordering;
    EXPECT_EQ(g_Bar.GetLastMenuCommandClicked(), c.command);
  }
}

TEST_F(BarTest, APlotHeaderClickWithTheWorkersMenuOpenPostsNothingAndBuysNothing) {
  AddHeaderFrames("GAME_BAR_TABS_PLOT");
  AddHeaderFrames("GAME_BAR_TABS_WORKERS");
  ASSERT_TRUE(g_Bar.Init(1, 1));
  ASSERT_TRUE(g_Bar.SetMenu(1, false));
  StartQueue();
  engine.vex.UpdateObjects(0);  // the headers take their sets
  // The plot header at x 0 is under the pointer and clicked.
  g_xCursor = 10;
  g_yCursor = 613;
  g_bLeftClick = true;
  engine.vex.UpdateObjects(0);
  // The workers header posts its tab command.
  g_xCursor = 252;
  engine.vex.UpdateObjects(0);
  WinMessage_PumpPosted();
  EXPECT_EQ(posted, std::vector<std::string>{"3001:0"});
  // With the workers menu open, whose first package button is 3004, a plot header click buys nothing.
  ASSERT_TRUE(g_Bar.SetMenu(2, false));
  const int money = g_Player.GetMoney();
  Log().clear();
  g_bLeftClick = true;
  g_xCursor = 10;
  engine.vex.UpdateObjects(0);
  WinMessage_PumpPosted();
  EXPECT_EQ(posted.size(), 1u);
  EXPECT_EQ(Joined(), "");
  EXPECT_EQ(g_Player.GetMoney(), money);
}

TEST_F(BarTest, LockedHeadersIgnoreTheMouseAndTheCurrentTabShowsItsLook) {
  AddHeaderFrames("GAME_BAR_TABS_MATERIALS");
  AddHeaderFrames("GAME_BAR_TABS_MONEY");
  ASSERT_TRUE(g_Bar.Init(1, 1));
  ASSERT_TRUE(g_Bar.SetMenu(1, false));
  StartQueue();
  CSprite* header = static_cast<CSprite*>(
      engine.vex.GetDynamicMgr()->GetDynamicFromBrand(g_Bar.GetTab(kBarTabMaterials)->GetHeaderBrand()));
  CSprite* money = static_cast<CSprite*>(
      engine.vex.GetDynamicMgr()->GetDynamicFromBrand(g_Bar.GetTab(kBarTabMoney)->GetHeaderBrand()));
  ASSERT_NE(header, nullptr);
  g_Bar.LockAllTabs(3);
  EXPECT_FALSE(g_Bar.GetTab(3)->IsLocked());
  EXPECT_TRUE(g_Bar.GetTab(1)->IsLocked() && g_Bar.GetTab(5)->IsLocked());
  g_Bar.SetIgnoreMouseEvents();
  g_xCursor = 417;
  g_yCursor = 613;
  g_bLeftClick = true;
  engine.vex.UpdateObjects(0);
  engine.vex.UpdateObjects(0);
  EXPECT_EQ(header->GetImageIndex(), 2);
  EXPECT_EQ(money->GetImageIndex(), 4);  // current, though locked
  g_Bar.ClearIgnoreMouseEvents();
  engine.vex.UpdateObjects(0);
  EXPECT_EQ(header->GetImageIndex(), 3);
  EXPECT_EQ(header->GetZ(), kBarTabHeaderZ - 3);
  WinMessage_PumpPosted();
  EXPECT_EQ(posted, std::vector<std::string>{"3002:0"});
}

// The plot tab's header stands at the bar's left edge and reaches under the money tab's: whichever
// tab is current, and wherever the mouse is, it is drawn below every resource header.
TEST_F(BarTest, ThePlotHeaderStaysBelowTheResourceHeaders) {
  for (const char* set : {"GAME_BAR_TABS_MONEY", "GAME_BAR_TABS_WORKERS", "GAME_BAR_TABS_MATERIALS",
                          "GAME_BAR_TABS_TECHS", "GAME_BAR_TABS_PLOT"})
    AddHeaderFrames(set);
  ASSERT_TRUE(g_Bar.Init(1, 1));
  const auto header = [&](int type) {
    return engine.vex.GetDynamicMgr()->GetDynamicFromBrand(g_Bar.GetTab(type)->GetHeaderBrand());
  };
  const struct {
    int menu;  // 0: no menu, the plot tab is current
    int cursorX;
  } cases[] = {{0, 10}, {0, 88}, {0, 600}, {1, 10}, {2, 88}};
  for (const auto& c : cases) {
    SCOPED_TRACE("menu " + std::to_string(c.menu) + ", mouse at x " + std::to_string(c.cursorX));
    g_Bar.SetMenu(c.menu, false);
    g_xCursor = c.cursorX;
    g_yCursor = 613;
    engine.vex.UpdateObjects(0);
    engine.vex.UpdateObjects(0);
    ASSERT_NE(header(kBarTabPlot), nullptr);
    for (int type = kBarTabMoney; type < kBarTabPlot; ++type) {
      ASSERT_NE(header(type), nullptr) << type;
      EXPECT_LT(header(kBarTabPlot)->GetZ(), header(type)->GetZ()) << type;
    }
  }
}

TEST_F(BarTest, ThemesAlternateAndOnlyOneAndTwoAreTaken) {
  g_Bar.Update();
  EXPECT_FALSE(g_Bar.IsDirty());
  EXPECT_FALSE(g_Bar.SetTheme(0));
  EXPECT_FALSE(g_Bar.SetTheme(3));
  EXPECT_FALSE(g_Bar.IsDirty());
  EXPECT_TRUE(g_Bar.SetNextTheme());
  EXPECT_EQ(g_Bar.GetTheme(), 2);
  EXPECT_TRUE(g_Bar.SetNextTheme());
  EXPECT_EQ(g_Bar.GetTheme(), 1);
  g_Bar.Term();
  EXPECT_FALSE(g_Bar.Init(3, 3));
  EXPECT_FALSE(g_Bar.IsActive());
  engine.vex.UpdateObjects(0);
  EXPECT_EQ(engine.Count(kBarTabHeaderSpriteId), 0);
  EXPECT_EQ(g_Bar.GetTab(0), nullptr);
  EXPECT_EQ(g_Bar.GetTab(6), nullptr);
}

// The block's words: the bar's flags and theme, the app, the cache, the opp, the menu manager, the
// tab manager's flag and its six slots.
std::vector<BYTE> Golden(bool withMenu) {
  std::vector<int> words = {1, 1, 0, 0, 2, 1, 1, -1, -1, -1, -1, -1, -1, 1, 1, 0, withMenu ? 3001 : 0,
                            withMenu ? 13 : 0};
  if (withMenu) words.push_back(13);
  for (int w : {1, 0, 0, 0, 0, 1, 88, 613, 0, 2, 252, 613, 1, 3, 417, 613, 0, 4, 579, 613, 0, 5, 0, 613, 0})
    words.push_back(w);
  std::vector<BYTE> bytes;
  for (int w : words)
    for (int i = 0; i < 4; ++i) bytes.push_back(BYTE(DWORD(w) >> (8 * i)));
  return bytes;
}

TEST_F(BarTest, TheBlockRoundTripsAt172And176BytesAndRefusesDamage) {
  for (bool withMenu : {false, true}) {
    SCOPED_TRACE(withMenu);
    g_Bar.Term();
    ASSERT_TRUE(g_Bar.Init(2, 2));
    g_Bar.GetTab(2)->SetLocked();
    if (withMenu) {
      ASSERT_TRUE(g_Bar.SetMenu(12, false));
      ASSERT_TRUE(g_Bar.OnCommand(3001));  // opens 2, remembered as the last command
      ASSERT_TRUE(g_Bar.SetMenu(13, false));
    }
    const std::vector<BYTE> block = SaveBar();
    ASSERT_EQ(block.size(), withMenu ? kBarBlockSizeWithMenu : kBarBlockSize);
    EXPECT_EQ(block, Golden(withMenu));

    // Every shorter block is refused with the bar left as it was.
    const std::vector<BYTE> before = SaveBar();
    for (size_t n = 0; n < block.size(); ++n)
      ASSERT_EQ(g_Bar.Load(block.data(), block.data() + n), nullptr) << n;
    EXPECT_EQ(SaveBar(), before);
    // A menu type the factory does not build, and a theme of 3.
    for (size_t offset : {size_t(68), size_t(16)}) {
      std::vector<BYTE> bad = block;
      bad[offset] = offset == 16 ? 3 : 4;
      EXPECT_EQ(g_Bar.Load(bad.data(), bad.data() + bad.size()), nullptr) << offset;
    }
    EXPECT_EQ(SaveBar(), before);

    g_Bar.Term();
    g_Bar.Update();
    ASSERT_EQ(g_Bar.Load(block.data(), block.data() + block.size()), block.data() + block.size());
    EXPECT_TRUE(g_Bar.IsDirty());
    EXPECT_EQ(g_Bar.GetCurMenuType(), withMenu ? 13 : 0);
    EXPECT_TRUE(g_Bar.GetTab(2)->IsLocked());
    engine.vex.UpdateObjects(0);
    EXPECT_EQ(engine.Count(kBarTabHeaderSpriteId), 5);
    EXPECT_EQ(SaveBar(), block);
    Utils_RemoveSpriteID(kBarTabHeaderSpriteId, false);
    engine.vex.UpdateObjects(0);
  }
}

TEST_F(BarTest, TutorialAdjustmentsReachTheirControlsAndSkipMissingOnes) {
  CFenGuiMgr gui;
  ASSERT_TRUE(gui.Init(nullptr, nullptr));
  const int ids[] = {3008, 3009, 3013, 3024, 3025, 3027, 3029, 3032, 3041, 3042, 3045, 3061, 3352};
  for (int id : ids) {
    auto* ctrl = new CFenGuiCtrl;
    ASSERT_TRUE(ctrl->Init(id, RECT{0, 0, 10, 10}, 0, 0));
    ASSERT_TRUE(gui.AddControl(ctrl, true));
  }
  auto disabled = [&](int id) { return gui.GetControlFromID(id)->IsDisabled(); };
  auto ignoring = [&](int id) { return gui.GetControlFromID(id)->IsFlagSet(kFenGuiIgnoreMouse); };
  // Nothing happens without a play screen.
  g_Bar.TutorialAdjust9();
  EXPECT_FALSE(disabled(3352));
  g_pPlayGui = &gui;
  struct {
    void (CBar::*adjust)();
    int id;
    bool disabled, ignoring;
  } const steps[] = {
      {&CBar::TutorialAdjust9, 3352, true, false},   {&CBar::TutorialAdjust17, 3041, true, false},
      {&CBar::TutorialAdjust17, 3045, false, true},  {&CBar::TutorialAdjust17a, 3045, false, false},
      {&CBar::TutorialAdjust17a, 3042, true, false}, {&CBar::TutorialAdjust5, 3025, false, true},
      {&CBar::TutorialAdjust5, 3027, false, true},   {&CBar::TutorialAdjust7, 3027, true, true},
      {&CBar::TutorialAdjust5a, 3027, false, false}, {&CBar::TutorialAdjust11, 3032, false, true},
      {&CBar::TutorialAdjust12, 3032, true, true},   {&CBar::TutorialAdjust15, 3008, false, true},
      {&CBar::TutorialAdjust15, 3013, true, false},  {&CBar::TutorialAdjust14, 3008, false, false},
      {&CBar::TutorialAdjust16, 3061, false, true},  {&CBar::TutorialAdjust13, 3029, true, true},
  };
  for (const auto& s : steps) {
    (g_Bar.*s.adjust)();
    EXPECT_EQ(disabled(s.id), s.disabled) << s.id;
    EXPECT_EQ(ignoring(s.id), s.ignoring) << s.id;
  }
  g_Bar.TutorialAdjust3(true);
  EXPECT_TRUE(disabled(3042));
  EXPECT_TRUE(ignoring(3045));
  g_Bar.TutorialAdjust3a();
  EXPECT_FALSE(ignoring(3045));
}

}  // namespace
