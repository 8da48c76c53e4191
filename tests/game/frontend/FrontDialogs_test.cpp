// The in-game menu, options, quit and mode dialogs on the memory display: their controls by mode,
// what OK and Cancel leave behind, the quit choices the play screen reads and the mode commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/platform/Clock.h"
#include "framework/FenGuiCtrl.h"
#include "game/MessageBoxScreen.h"
#include "game/app/GameMgr.h"
#include "game/app/GameTestEnv.h"
#include "game/app/User.h"
#include "game/frontend/MenuState.h"
#include "game/frontend/ModeState.h"
#include "game/frontend/OptionsState.h"
#include "game/frontend/QuitState.h"
#include "game/frontend/LevelState.h"
#include "game/frontend/CampaignState.h"
#include "vex/ImageSet.h"
#include "vex/LogicMgr.h"
#include "base/fen/GameGlobals.h"
#include "game/frontend/UserListState.h"
#include "game/frontend/UserNameState.h"
#include "game/GameEngine.h"
#include "game/play/PlayState.h"
#include "game/screenkit/Logics.h"
#include "game/talk/SignMgr.h"
#include "vex/VexSoundMgr.h"

namespace {

// A play screen that is never started: only its sub-state and its answer to the quit dialog.
class StillPlayState : public CPlayState {
 public:
  void SetSub(int s) { m_nSubState = s; }
};

class FrontDialogTest : public MessageBoxScreenTest {
 protected:
  void SetUp() override {
    MessageBoxScreenTest::SetUp();
    // Menu 420 x 470, options 520 x 440, quit 480 x 300: boxes centred on the 1024 x 768 page.
    MakeSet("GAME_MESSAGEBOXES", 400, 300, {0x203040});
    CImageMgr* images = g_Vex.GetImageMgr();
    ASSERT_NE(images->AddImage(420, 470, "GAME_MESSAGEBOXES", 3, 0), nullptr);
    ASSERT_NE(images->AddImage(520, 440, "GAME_MESSAGEBOXES", 4, 0), nullptr);
    ASSERT_NE(images->AddImage(480, 300, "GAME_MESSAGEBOXES", 36, 0), nullptr);
    for (const char* set : {"GAME_BUTTONS_INGAMEMENU_RESUME", "GAME_BUTTONS_INGAMEMENU_QUITSAVE",
                            "GAME_BUTTONS_INGAMEMENU_RESTART", "GAME_BUTTONS_INGAMEMENU_PASSPORT",
                            "GAME_BUTTONS_INGAMEMENU_OPTIONS", "GAME_BUTTONS_INGAMEMENU_HELP",
                            "GAME_BUTTONS_CLEARRECORDS"})
      for (int f = 1; f <= 4; ++f) ASSERT_NE(images->AddImage(108, 40, set, f, 0), nullptr) << set;
    for (int f = 1; f <= 4; ++f) ASSERT_NE(images->AddImage(24, 24, "GAME_CHECKBOXES", f, 0), nullptr);
    ASSERT_NE(images->AddImage(16, 24, "GAME_SLIDERKNOB", 1, 0), nullptr);
    ASSERT_NE(images->AddImage(200, 8, "GAME_SLIDERKNOB", 2, 0), nullptr);
    m_nPlayMode = g_nPlayMode;
    m_nMaster = CSoundMgr::GetMasterVolume();
    m_nMusic = g_nMusicVolume;
  }
  void TearDown() override {
    g_pPlayState = nullptr;
    g_nPlayMode = m_nPlayMode;
    CSoundMgr::SetMasterVolume(m_nMaster);
    g_nMusicVolume = m_nMusic;
    g_bForceDisableInternetHighScores = false;
    MessageBoxScreenTest::TearDown();
  }
  // The dialog's own sets live in its folder, which these tests do not have: made after the
  // push would be too late for the box, so they are made before every opening.
  static void MakeDialogSets() {
    CImageMgr* images = g_Vex.GetImageMgr();
    for (int f = 1; f <= 2; ++f) images->AddImage(480, 300, "MODE_MESSAGEBOXES", f, 0);
    for (const char* set : {"MODE_BUTTONS_CONTINUE", "MODE_BUTTONS_NEWENDLESS", "MODE_BUTTONS_HIGHSCORES",
                            "MODE_BUTTONS_SELECTLEVEL", "QUIT_BUTTONS_QUITTOTITLE", "QUIT_BUTTONS_QUITTODESKTOP"})
      for (int f = 1; f <= 4; ++f) images->AddImage(120, 40, set, f, 0);
  }
  static CFenGuiMgr& Gui() { return Box()->GetGuiMgr(); }
  // The controls of the open dialog as (command-bearing id, centre x, centre y), in order.
  static std::vector<CFenGuiCtrl*> Controls() {
    std::vector<CFenGuiCtrl*> all;
    for (CFenGuiCtrl* c = Gui().GetFirstControl(); c; c = Gui().GetNextControl()) all.push_back(c);
    return all;
  }
  static std::vector<std::pair<int, int>> CentresOf(int id) {
    std::vector<std::pair<int, int>> centres;
    for (CFenGuiCtrl* c : Controls())
      if (c->GetID() == id) centres.push_back({c->GetCenterX(), c->GetCenterY()});
    return centres;
  }
  static void Click(int x, int y) {
    g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnLButtonDown(0, x, y); });
    g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnLButtonUp(0, x, y); });
  }
  static bool Key(int key) {
    return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnKeyDown(key, 0); });
  }
  static int Count(const std::vector<PostedCommand>& seen, DWORD command) {
    return int(std::count_if(seen.begin(), seen.end(), [&](const PostedCommand& c) { return c.command == command; }));
  }

  int m_nPlayMode = 0, m_nMaster = 100, m_nMusic = 100;
};

TEST_F(FrontDialogTest, MenuRowsFollowTheModeAndThePlaySubState) {
  struct Case {
    int mode;
    int subState;  // 0: no play screen
    int rows;
    bool restartEnabled;
  } cases[] = {
      {0, 0, 6, true},
      {1, 0, 5, true},
      {0, 2, 6, true},
      {0, 9, 6, false},
      {1, 7, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " sub-state " << c.subState);
    g_nPlayMode = c.mode;
    StillPlayState play;
    play.SetSub(c.subState);
    g_pPlayState = c.subState ? &play : nullptr;
    ASSERT_TRUE(g_StateMgr.PushState(kMenuStateID));
    ASSERT_NE(Box(), nullptr);
    const RECT box = Box()->GetBoxRect();
    EXPECT_EQ(box.top, (768 - 470) / 2 - 50);
    ASSERT_EQ(Gui().GetNumControls(), c.rows);
    std::vector<int> commands(8);
    commands.resize(CMenuState::GetRowCommands(c.mode, commands.data(), 8));
    const std::vector<CFenGuiCtrl*> rows = Controls();
    for (int i = 0; i < c.rows; ++i) {
      CFenGuiCtrl* row = rows[size_t(i)];
      EXPECT_EQ(row->GetCenterY(), box.top + (c.mode == 1 ? 140 : 120) + 43 * i) << "row " << i;
      EXPECT_EQ(row->GetCenterX(), 512);
      const bool needsPlay = commands[size_t(i)] == 45241 || commands[size_t(i)] == 45257;
      EXPECT_EQ(row->IsDisabled(), needsPlay && !c.restartEnabled) << "row " << i;
    }
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 45257), c.mode == 1 ? 0 : 1) << "passport in career only";
    // Escape resumes: 42052 comes back, then the menu closes with it as the result.
    EXPECT_TRUE(Key(27));
    const std::vector<PostedCommand> seen = Deliver();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].command, 42052u);
    EXPECT_EQ(seen[1], (PostedCommand{42053, 42052}));
    EXPECT_FALSE(g_StateMgr.ExistSaveState());
    g_pPlayState = nullptr;
  }
}

TEST_F(FrontDialogTest, OptionsKeepTheVolumesAtOkAndPutThemBackAtCancel) {
  struct Case {
    bool ok;
    bool tickFullScreen;
    int fullScreenPosts;
  } cases[] = {{true, false, 0}, {true, true, 1}, {false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.ok ? "OK" : "Cancel") << (c.tickFullScreen ? " ticked" : ""));
    CSoundMgr::SetMasterVolume(80);
    g_nMusicVolume = 60;
    g_bDisableRecordsServerCommunications = false;
    ASSERT_TRUE(COptionsState::Do(false));
    auto* options = dynamic_cast<COptionsState*>(Box());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetMasterVolume(), 80);
    EXPECT_EQ(options->GetMusicVolume(), 60);
    const RECT box = options->GetBoxRect();
    const int L = box.left, T = box.top;
    // OK, Cancel, full screen, server, clear records and the two sliders.
    EXPECT_EQ(Gui().GetNumControls(), 7);
    // A press at the middle of the master track sets about half volume at once.
    g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnLButtonDown(0, L + 187, T + 295); });
    g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnLButtonUp(0, L + 187, T + 295); });
    Deliver();
    EXPECT_NEAR(CSoundMgr::GetMasterVolume(), 50, 2) << "live while the slider moves";
    if (c.tickFullScreen) {
      Click(L + 69 + 60, T + 113);  // on the label beside the box
      Deliver();
      EXPECT_TRUE(options->GetFullScreen());
    }
    Click(L + 69, T + 138);  // online scores off
    Deliver();
    Key(c.ok ? 13 : 27);
    const std::vector<PostedCommand> seen = Deliver();
    EXPECT_EQ(Count(seen, 42054), 1);
    EXPECT_EQ(Count(seen, 40009), c.fullScreenPosts);
    EXPECT_FALSE(g_StateMgr.ExistSaveState());
    if (c.ok) {
      EXPECT_NEAR(CSoundMgr::GetMasterVolume(), 50, 2);
      EXPECT_TRUE(g_bDisableRecordsServerCommunications);
    } else {
      EXPECT_EQ(CSoundMgr::GetMasterVolume(), 80) << "the opening volume is back";
      EXPECT_FALSE(g_bDisableRecordsServerCommunications) << "the switch changes only at OK";
    }
  }
}

TEST_F(FrontDialogTest, OptionsWithOnlineScoresForcedOffHaveNoServerBoxAndLeaveTheSwitch) {
  g_bForceDisableInternetHighScores = true;
  g_bDisableRecordsServerCommunications = true;
  ASSERT_TRUE(COptionsState::Do(true));
  EXPECT_EQ(Gui().GetNumControls(), 6);
  g_bDisableRecordsServerCommunications = false;
  Key(13);
  Deliver();
  EXPECT_FALSE(g_bDisableRecordsServerCommunications);
  // A second opening while a state is pushed is refused.
  ASSERT_TRUE(COptionsState::Do(true));
  EXPECT_FALSE(COptionsState::Do(true));
  EXPECT_FALSE(CQuitState::Do(true));
  Key(27);
  Deliver();
}

TEST_F(FrontDialogTest, QuitLeavesItsChoiceForThePlayScreen) {
  struct Case {
    int x, dy;  // a click; dy 0: Escape instead
    bool exitApp, esc;
    DWORD playPosts;  // what the play screen posts when it sees the dialog popped (0: repaints)
  } cases[] = {
      {512, 55, false, false, 40012},
      {512, 102, true, false, 0},
      {0, 0, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dy " << c.dy);
    MakeDialogSets();
    CQuitState::m_bExitApp = !c.exitApp;
    ASSERT_TRUE(CQuitState::Do(true));
    ASSERT_NE(dynamic_cast<CQuitState*>(Box()), nullptr);
    EXPECT_EQ(CMessageBoxState::m_nTextYAdjust, -30);
    EXPECT_EQ(Gui().GetNumControls(), 2);
    const RECT box = Box()->GetBoxRect();
    if (c.dy)
      Click(c.x, (box.top + box.bottom) / 2 + c.dy);
    else
      Key(27);
    const std::vector<PostedCommand> seen = Deliver();
    EXPECT_FALSE(g_StateMgr.ExistSaveState());
    EXPECT_EQ(CQuitState::m_bExitApp, c.exitApp);
    EXPECT_EQ(CQuitState::m_bEscDialog, c.esc);
    EXPECT_EQ(Count(seen, 40012) + Count(seen, 42023), 0) << "the dialog itself posts no way out";
    static std::vector<PostedCommand> s_playPosted;
    s_playPosted.clear();
    CPlayState::s_pfnPostCommand = [](DWORD command, LONG value) { s_playPosted.push_back({command, value}); };
    StillPlayState play;
    EXPECT_TRUE(play.OnPop(kQuitStateID));
    CPlayState::s_pfnPostCommand = nullptr;
    EXPECT_EQ(Count(s_playPosted, 40012), c.playPosts == 40012 ? 1 : 0);
  }
}

TEST_F(FrontDialogTest, ModeDialogLaysOutEndlessAndPostsTheChosenWay) {
  g_nPlayMode = 1;
  g_nTrack = 5;
  struct Case {
    int command;
    PostedCommand posted;
  } cases[] = {{24103, {42023, 47}}, {24104, {45243, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    MakeDialogSets();
    ASSERT_TRUE(CModeState::Do(true));
    ASSERT_NE(dynamic_cast<CModeState*>(Box()), nullptr);
    const RECT box = Box()->GetBoxRect();
    const int cx = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2 + 30;
    // No endless save: two buttons 150 apart, centred 4 px left of the box centre.
    EXPECT_EQ(CentresOf(24103), (std::vector<std::pair<int, int>>{{cx - 4 - 75, y}}));
    EXPECT_EQ(CentresOf(24104), (std::vector<std::pair<int, int>>{{cx - 4 + 75, y}}));
    EXPECT_TRUE(CentresOf(24100).empty());
    EXPECT_FALSE(Key(13)) << "Return does nothing in the mode dialog";
    EXPECT_TRUE(m_Sink.Take().empty());
    const int x = c.command == 24103 ? cx - 79 : cx + 71;
    Click(x, y);
    const std::vector<PostedCommand> seen = Deliver();
    EXPECT_FALSE(g_StateMgr.ExistSaveState());
    EXPECT_EQ(Count(seen, c.posted.command), 1);
    EXPECT_NE(std::find(seen.begin(), seen.end(), c.posted), seen.end());
  }
  // Escape and Backspace only close it.
  for (int key : {27, 8}) {
    MakeDialogSets();
    ASSERT_TRUE(CModeState::Do(true));
    EXPECT_TRUE(Key(key));
    EXPECT_FALSE(g_StateMgr.ExistSaveState());
    EXPECT_TRUE(Deliver().empty());
  }
}

// The profile dialogs with their pictures, the primary font for the names and an empty profile
// manager; the tick clock of the double click is the test's.
class ProfileDialogTest : public FrontDialogTest {
 protected:
  void SetUp() override {
    FrontDialogTest::SetUp();
    GameEngine_LoadPrimaryFont();
    g_UserMgr.Init();
    g_User.Term();
    s_dwTick = 10000;
    CUserListState::s_pfnGetTickCount = [] { return s_dwTick; };
  }
  void TearDown() override {
    CUserListState::s_pfnGetTickCount = GetTickCount;
    g_UserMgr.Init();
    g_User.Term();
    GameEngine_UnloadFonts();
    FrontDialogTest::TearDown();
  }
  static void MakeProfileSets() {
    CImageMgr* images = g_Vex.GetImageMgr();
    images->AddImage(460, 460, "USERLIST_DIALOG", 1, 0);
    images->AddImage(480, 300, "USERNAME_DIALOG", 1, 0);
    for (int f = 1; f <= 2; ++f) images->AddImage(380, 44, "USERNAME_EDIT", f, 0);
    for (const char* set : {"USERLIST_BUTTONS_NEW", "USERLIST_BUTTONS_DELETE", "USERLIST_BUTTONS_ACCEPT"})
      for (int f = 1; f <= 4; ++f) images->AddImage(100, 40, set, f, 0);
    for (int i = 0; i < 5; ++i)
      for (int f = 1; f <= 4; ++f) images->AddImage(360, 40, ("USERLIST_BUTTONS_USER" + std::to_string(i)).c_str(), f, 0);
    for (const char* colour : {"WHITE", "ORANGE"})
      for (const char* part : {"TOP", "MID", "BOT"})
        for (int f = 1; f <= 4; ++f)
          images->AddImage(360, 40, (std::string("USERLIST_BARS_") + colour + "_" + part).c_str(), f, 0);
  }
  // Types the text into the open name dialog and presses Return; what the dialog answered.
  std::vector<PostedCommand> EnterName(const char* name) {
    MakeProfileSets();
    EXPECT_TRUE(CUserNameState::Do(true));
    for (const char* c = name; *c; ++c)
      g_StateMgr.CallCurState([&](CFenGameState& st) { return st.OnChar((unsigned char)*c, 0); });
    Key(13);
    std::vector<PostedCommand> seen = Deliver();
    // The title below answers a refused name by opening the list again.
    m_nOpenAfter = g_StateMgr.ExistSaveState() ? int(g_StateMgr.GetCurStateID()) : 0;
    if (m_nOpenAfter) g_StateMgr.PopState();
    return seen;
  }
  int m_nOpenAfter = 0;
  static DWORD s_dwTick;
};
DWORD ProfileDialogTest::s_dwTick = 0;

TEST_F(ProfileDialogTest, NamesMakeOrChooseProfilesAndARefusedOneIsNeverReportedAsMade) {
  struct Case {
    const char* typed;
    LONG answer;
    int profilesAfter;
    const char* current;  // the current profile's name after
  } cases[] = {
      {"Ann", 44070, 1, "Ann"},
      {"Bob", 44070, 2, "Bob"},
      {"aNN", 44070, 2, "Ann"},  // the same name in another case chooses, not adds
      {"   ", 0, 2, "Ann"},      // blanks only: the dialog stays and says a name is needed
      {"", 0, 2, "Ann"},
      {"Cy\xe9", 44070, 3, "Cy"},  // a character above 126 cannot be typed
      {"Dee", 44070, 4, "Dee"},
      {"Eve", 44070, 5, "Eve"},
      {"Fay", 42033, 5, "Eve"},  // a sixth is refused by the manager: answered as a refused name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::vector<PostedCommand> seen = EnterName(c.typed);
    const int openAfter = c.answer == 44070 ? 0 : c.answer == 0 ? int(kUserNameStateID) : int(kUserListStateID);
    EXPECT_EQ(m_nOpenAfter, openAfter);
    EXPECT_EQ(Count(seen, 44069), c.answer == 0 ? 0 : 1);
    if (c.answer) {
      EXPECT_NE(std::find(seen.begin(), seen.end(), PostedCommand{44069, c.answer}), seen.end());
    }
    EXPECT_EQ(g_UserMgr.GetNumUsers(), c.profilesAfter);
    EXPECT_STREQ(g_User.GetName(), c.current);
  }
}

TEST_F(ProfileDialogTest, NameFieldTakesTwentyFivePrintableCharacters) {
  MakeProfileSets();
  ASSERT_TRUE(CUserNameState::Do(true));
  auto* dialog = dynamic_cast<CUserNameState*>(Box());
  ASSERT_NE(dialog, nullptr);
  for (int i = 0; i < 30; ++i) dialog->OnChar('a' + i % 26, 0);
  EXPECT_EQ(std::string(dialog->GetField().GetText()).size(), 25u);
  for (int ch : {9, 13, 127, 200}) dialog->OnChar(ch, 0);
  EXPECT_EQ(std::string(dialog->GetField().GetText()).size(), 25u);
  for (int i = 0; i < 30; ++i) dialog->OnChar(8, 0);
  EXPECT_STREQ(dialog->GetField().GetText(), "");
  Key(27);
  const std::vector<PostedCommand> seen = Deliver();
  EXPECT_NE(std::find(seen.begin(), seen.end(), PostedCommand{44069, 42033}), seen.end());
  EXPECT_EQ(g_UserMgr.GetNumUsers(), 0);
}

// Pixels near a colour in the rows of the name field, inside and outside its picture (380 wide,
// centred on the field's point); the page is read back from the display.
struct FieldInk {
  int inside = 0, outside = 0;
};
FieldInk InkAroundField(const RECT& box, uint32_t colour) {
  const int px = box.left + 225, py = box.top + 167 + 16;
  DIRECTDRAWSURFACE3* s = g_Vex.GetPageMgr()->GetWorkPage()->GetSurface()->GetSurface();
  const std::vector<uint32_t> picture = Picture(*g_DDraw, s);
  const auto near = [&](uint32_t p) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((p >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > 24) return false;
    return true;
  };
  FieldInk ink;
  for (int y = py - 22; y < py + 22; ++y)
    for (int x = std::max(0, px - 300); x < std::min(int(s->Width()), px + 300); ++x)
      if (near(picture[size_t(y) * s->Width() + size_t(x)])) ++(x >= px - 190 && x < px + 190 ? ink.inside : ink.outside);
  return ink;
}

// The widest name the field takes is drawn whole inside the field's picture, never past it.
TEST_F(ProfileDialogTest, ALongNameStaysInsideItsField) {
  MakeProfileSets();
  ASSERT_TRUE(CUserNameState::Do(true));
  auto* dialog = dynamic_cast<CUserNameState*>(Box());
  ASSERT_NE(dialog, nullptr);
  for (int i = 0; i < 30; ++i) dialog->OnChar('W', 0);
  EXPECT_EQ(std::string(dialog->GetField().GetText()), std::string(25, 'W'));
  dialog->GetField().SetFocus(false);  // no blinking cursor: the plain grey text
  dialog->DrawEditControl(dialog->GetField());
  const FieldInk name = InkAroundField(dialog->GetBoxRect(), 0xC8C8C8);
  EXPECT_GT(name.inside, 100);
  EXPECT_EQ(name.outside, 0);

  Key(27);
  Deliver();
}

TEST_F(ProfileDialogTest, ListChoosesAtOnceAndAQuickSecondClickAccepts) {
  for (const char* name : {"Ann", "Bob", "Cy", "Dee", "Eve"}) ASSERT_TRUE(g_UserMgr.AddUser(name, false));
  g_User.Copy(*g_UserMgr.GetUserAt(0));
  MakeProfileSets();
  ASSERT_TRUE(CUserListState::Do(true));
  auto* list = dynamic_cast<CUserListState*>(Box());
  ASSERT_NE(list, nullptr);
  // New, Delete, Accept and one button per profile, the fifth 7 px higher than the spacing.
  EXPECT_EQ(Gui().GetNumControls(), 8);
  const RECT box = list->GetBoxRect();
  std::vector<int> ys;
  for (int i = 0; i < 5; ++i) {
    const std::vector<std::pair<int, int>> at = CentresOf(51001 + i);
    ASSERT_EQ(at.size(), 1u) << i;
    ys.push_back(at[0].second - box.top);
  }
  EXPECT_EQ(ys, (std::vector<int>{190, 231, 271, 311, 344}));

  // A click selects at once; 400 ms later another is a second selection, 300 ms later it accepts.
  EXPECT_TRUE(list->OnCommand(0, 51002, 0));
  EXPECT_STREQ(g_User.GetName(), "Bob");
  EXPECT_TRUE(Gui().GetControlFromID(44071)->IsFlashing());
  s_dwTick += 400;
  EXPECT_TRUE(list->OnCommand(0, 51003, 0));
  EXPECT_STREQ(g_User.GetName(), "Cy");
  EXPECT_EQ(list->GetSelectionCount(), 2);
  EXPECT_TRUE(m_Sink.Take().empty());
  s_dwTick += 300;
  EXPECT_TRUE(list->OnCommand(0, 51004, 0));
  EXPECT_STREQ(g_User.GetName(), "Cy") << "the quick second click accepts what was chosen";
  const std::vector<PostedCommand> seen = Deliver();
  EXPECT_NE(std::find(seen.begin(), seen.end(), PostedCommand{44074, 42032}), seen.end());
  EXPECT_FALSE(g_StateMgr.ExistSaveState());

  // New and Delete are only reported; the title below refuses a sixth profile and asks before a
  // deletion, and with one profile left refuses to delete it.
  struct Report {
    int command;
    int profiles;
    int dialog;  // the message box the title opens
  } reports[] = {{44073, 5, 44077}, {44072, 5, 44076}, {44072, 1, 44077}};
  for (const Report& r : reports) {
    SCOPED_TRACE(testing::Message() << r.command << " with " << r.profiles);
    while (g_UserMgr.GetNumUsers() > r.profiles) g_UserMgr.DeleteUser(g_UserMgr.GetUserAt(0)->GetGuid());
    g_User.Copy(*g_UserMgr.GetUserAt(0));
    MakeProfileSets();
    ASSERT_TRUE(CUserListState::Do(true));
    EXPECT_FALSE(Box()->OnCommand(0, 51006, 0)) << "no profile there";
    ASSERT_TRUE(Box()->OnCommand(0, DWORD(r.command), 0));
    const std::vector<PostedCommand> reported = Deliver();
    EXPECT_NE(std::find(reported.begin(), reported.end(), PostedCommand{44074, r.command}), reported.end());
    EXPECT_EQ(g_UserMgr.GetNumUsers(), r.profiles) << "nothing is deleted or made without the title's box";
    ASSERT_EQ(g_StateMgr.GetCurStateID(), kMessageBoxStateID);
    EXPECT_EQ(CMessageBoxState::m_nID, r.dialog);
    g_StateMgr.PopState();
  }
}

// The chooser over the title on the memory display, its behaviours registered on the engine.
class LevelChooserTest : public FrontDialogTest {
 protected:
  void SetUp() override {
    FrontDialogTest::SetUp();
    g_Vex.GetLogicMgr()->AddLogic(&LevelDialogLogic, "LevelDialogLogic", 0);
    g_Vex.GetLogicMgr()->AddLogic(&LevelGlowLogic, "LevelGlowLogic", 0);
    g_User.Term();
    m_nTrack = g_nTrack;
    m_nLevel = g_nLevel;
  }
  void TearDown() override {
    g_nTrack = m_nTrack;
    g_nLevel = m_nLevel;
    g_User.Term();
    FrontDialogTest::TearDown();
  }
  static void MakeLevelSets() {
    CImageMgr* images = g_Vex.GetImageMgr();
    for (int f = 0; f <= 1; ++f) images->AddImage(560, 500, "LEVEL_DIALOG", f, 0);
    for (int f = 0; f <= 3; ++f) images->AddImage(40, 40, "LEVEL_STATUS", f, 0);
    for (int t : {1, 2}) images->AddImage(400, 40, "LEVEL_HEADERS", t, 0);
    for (int n = 1; n <= 45; ++n)
      for (int f = 1; f <= 4; ++f) images->AddImage(200, 56, ("LEVEL_BUTTONS_LEVEL" + std::string(n < 10 ? "0" : "") + std::to_string(n)).c_str(), f, 0);
    for (const char* set : {"LEVEL_BUTTONS_CLOSE", "LEVEL_BUTTONS_PREVIOUS", "LEVEL_BUTTONS_NEXT"})
      for (int f = 1; f <= 4; ++f) images->AddImage(108, 40, set, f, 0);
  }
  static bool Cmd(DWORD command) {
    return g_StateMgr.CallCurState([&](CFenGameState& st) { return st.OnCommand(0, command, 0); });
  }
  // Frames of the chooser until it has faded out and popped, the game clock stepping with them.
  std::vector<PostedCommand> RunUntilClosed() {
    std::vector<PostedCommand> seen;
    for (int i = 0; i < 400 && g_StateMgr.ExistSaveState(); ++i) {
      g_dwGameTime += 25;
      CVexObj::s_timeDelta = 25;
      CVexObj::s_timeCur += 25;
      g_StateMgr.CallCurState([](CFenGameState& st) { return st.OnUpdate(); });
      for (const PostedCommand& c : Deliver()) seen.push_back(c);
    }
    return seen;
  }
  int m_nTrack = 0, m_nLevel = 0;
};

TEST_F(LevelChooserTest, OpensOnTheCurrentLevelsPageAndTurnsPagesOfFive) {
  struct Case {
    int track, level;
    int page, lastPage;
    bool hasPaging;
  } cases[] = {{2, 12, 3, 9, true}, {1, 1, 1, 1, false}, {3, 10, 2, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "track " << c.track << " level " << c.level);
    g_nTrack = c.track;
    g_nLevel = c.level;
    g_User.SetLevelStatus(c.track, 2, 2);
    MakeLevelSets();
    ASSERT_TRUE(CLevelState::Do(512, 320));
    ASSERT_EQ(g_StateMgr.GetCurStateID(), kLevelStateID);
    EXPECT_FALSE(CLevelState::Do(512, 320)) << "one pushed state at a time";
    EXPECT_EQ(CLevelState::GetCurPage(), c.page);
    EXPECT_EQ(CLevelState::GetLastPage(), c.lastPage);
    Cmd(42038);
    Cmd(42038);
    EXPECT_EQ(CLevelState::GetCurPage(), std::max(1, c.page - 2));
    for (int i = 0; i < 12; ++i) Cmd(42034);
    EXPECT_EQ(CLevelState::GetCurPage(), c.lastPage) << "Next stops at the last page";
    for (int i = 0; i < 12; ++i) Cmd(42038);
    EXPECT_EQ(CLevelState::GetCurPage(), 1);
    // Page 1: level 1 open, level 2 passed, level 3 closed; a short track hides the rows it lacks.
    EXPECT_EQ(LevelDialog_GetLevelStatusFromPageRow(1, 2), 2);
    EXPECT_EQ(LevelDialog_GetLevelStatusFromPageRow(1, 3), 0);
    Cmd(53401);
    const std::vector<PostedCommand> seen = RunUntilClosed();
    EXPECT_FALSE(g_StateMgr.ExistSaveState()) << "faded out and popped";
    EXPECT_EQ(Count(seen, 40005) + Count(seen, 43034), 0) << "closing without a choice sends nothing";
  }
}

TEST_F(LevelChooserTest, AChoiceFromTheTitleStartsANewGameAtThatLevel) {
  g_nTrack = 2;
  g_nLevel = 1;
  g_User.SetLevelStatus(2, 4, 1);
  MakeLevelSets();
  ASSERT_TRUE(CLevelState::Do(512, 320));
  Cmd(53204);
  EXPECT_TRUE(CLevelState::IsClosing());
  const std::vector<PostedCommand> seen = RunUntilClosed();
  EXPECT_FALSE(g_StateMgr.ExistSaveState());
  EXPECT_EQ(g_nLevel, 4);
  EXPECT_EQ(g_nStartLevel, 4);
  EXPECT_EQ(Count(seen, 40005), 1);
}

TEST_F(LevelChooserTest, TheSeventhUnlockOpensEveryLevelOfTheTrack) {
  g_nTrack = 3;
  g_nLevel = 1;
  MakeLevelSets();
  ASSERT_TRUE(CLevelState::Do(512, 320));
  for (int i = 1; i <= 8; ++i) {
    Cmd(45239);
    EXPECT_EQ(g_User.GetLevelStatus(3, 5) >= 2, i >= 7) << "arrival " << i;
  }
  Cmd(53401);
  RunUntilClosed();
  EXPECT_FALSE(g_StateMgr.ExistSaveState());
}

// A still chooser shows its page as the composed picture would, from the clean picture with the
// heading and each row's status over it, so a page turn leaves the page picture alone; the picture
// is composed for the fades, and composed at every turn when there is no clean picture to start
// from. Read off the presented screen and the page picture (frame 1) at the rows' status places.
// Frames of 25 ms on the game's and the engine's clocks, as the screens count them.
void StepFrames(int n) {
  for (int i = 0; i < n; ++i) {
    g_dwGameTime += 25;
    CVexObj::s_timeDelta = 25;
    CVexObj::s_timeCur += 25;
    g_StateMgr.CallCurState([](CFenGameState& st) { return st.OnUpdate(); });
  }
}

TEST_F(LevelChooserTest, AStillChooserShowsThePageWithoutComposingItsPictureAgain) {
  AddLogics(&g_Vex);
  constexpr uint32_t kClean = 0x705030, kHeader = 0x3030C0;
  const uint32_t statusColours[] = {0x505050, 0x30D0E0, 0x40C040, 0x1080F0};
  const auto paint = [](const char* set, int f, uint32_t colour) {
    CImage* image = g_Vex.GetImageMgr()->GetImage(set, f);
    ASSERT_NE(image, nullptr) << set << " " << f;
    Paint(image->GetSurface()->GetSurface(), [&](int, int) { return colour | 0xFF000000u; });
  };
  const auto shown = [](int x, int y) {
    const DDrawMemoryDisplay& d = DDrawMemory_Display();
    return d.screen.empty() ? 0u : d.screen[size_t(y) * size_t(d.screenWidth) + size_t(x)] & 0xFFFFFFu;
  };
  // Row r's status picture is centred 150 px right of the page picture's middle, 105 + 72 (r - 1)
  // px below its top; the picture (560 x 500) is centred on (512, 320).
  const auto composedAt = [](int r) {
    CImage* page = g_Vex.GetImageMgr()->GetImage("LEVEL_DIALOG", 1);
    return page ? PixelAt(page->GetSurface()->GetSurface(), 430, 105 + 72 * (r - 1)) & 0xFFFFFFu : 0u;
  };
  // Levels 1-5 with the statuses 1, 2, 3, 0, 1; levels 6-10 with 3, 0, 2, 1, 0.
  const int page1[] = {1, 2, 3, 0, 1}, page2[] = {3, 0, 2, 1, 0};
  for (bool clean : {true, false}) {
    SCOPED_TRACE(clean ? "with a clean picture" : "without one");
    g_User.Term();
    g_nTrack = 2;
    g_nLevel = 1;
    for (int r = 1; r <= 5; ++r) {
      g_User.SetLevelStatus(2, r, page1[r - 1]);
      g_User.SetLevelStatus(2, 5 + r, page2[r - 1]);
    }
    MakeLevelSets();
    if (!clean) g_Vex.GetImageMgr()->GetImageSet("LEVEL_DIALOG")->RemoveImage(0);
    if (clean) paint("LEVEL_DIALOG", 0, kClean);
    paint("LEVEL_DIALOG", 1, clean ? 0xFF00FF : kClean);
    for (int st = 0; st <= 3; ++st) paint("LEVEL_STATUS", st, statusColours[st]);
    paint("LEVEL_HEADERS", 2, kHeader);
    ASSERT_TRUE(CLevelState::Do(512, 320));
    // The dialog fades in on the game clock and then waits 250 ms of the engine's, which follows
    // the wall clock, before it stands still.
    const DWORD opened = GetTickCount();
    while (CLevelState::GetSubState() != 3 && GetTickCount() - opened < 10000) StepFrames(1);
    ASSERT_EQ(CLevelState::GetSubState(), 3);
    StepFrames(1);
    const auto expectPage = [&](const int (&statuses)[5]) {
      for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(shown(662, 175 + 72 * (r - 1)), statusColours[statuses[r - 1]]) << "row " << r;
      EXPECT_EQ(shown(512, 99), kHeader);
      EXPECT_EQ(shown(612, 320), kClean);
      // Not a pixel off: the edges of row 1's status (x 642-681, y 155-194) and of the heading
      // (x 312-711, y 79-118).
      for (auto [x, y, colour] : {std::tuple{642, 155, statusColours[statuses[0]]}, std::tuple{641, 175, kClean},
                                  std::tuple{681, 194, statusColours[statuses[0]]}, std::tuple{682, 175, kClean},
                                  std::tuple{662, 195, kClean}, std::tuple{312, 79, kHeader},
                                  std::tuple{311, 99, kClean}, std::tuple{711, 118, kHeader},
                                  std::tuple{512, 119, kClean}})
        EXPECT_EQ(shown(x, y), colour) << x << ", " << y;
    };
    expectPage(page1);
    EXPECT_EQ(composedAt(1), statusColours[page1[0]]) << "composed for the fade-in";
    Cmd(42034);
    StepFrames(1);
    EXPECT_EQ(CLevelState::GetCurPage(), 2);
    expectPage(page2);
    EXPECT_EQ(composedAt(1), statusColours[clean ? page1[0] : page2[0]]);
    Cmd(42038);
    Cmd(42034);
    StepFrames(1);
    expectPage(page2);
    // Closing fades the composed picture of the page shown, once the dialog has waited 250 ms of
    // the engine's clock.
    Cmd(53401);
    const DWORD closed = GetTickCount();
    while (CLevelState::GetSubState() == 3 && GetTickCount() - closed < 10000) StepFrames(1);
    ASSERT_EQ(CLevelState::GetSubState(), 4);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(composedAt(r), statusColours[page2[r - 1]]) << "row " << r;
    RunUntilClosed();
    EXPECT_FALSE(g_StateMgr.ExistSaveState());
  }
}

// Over the play screen with the fail board up, a choice waits for the board: the chooser closes,
// the board leaves, and only then does the play screen hear of the chosen level.
TEST_F(LevelChooserTest, AChoiceOverTheFailBoardWaitsForTheBoardToLeave) {
  AddLogics(&g_Vex);
  CImageMgr* images = g_Vex.GetImageMgr();
  for (int f = 0; f <= 1; ++f) ASSERT_NE(images->AddImage(560, 470, "GAME_SIGNS_MAYORMESSAGE", f, 0), nullptr);
  // A board without its buttons would move the level on by itself.
  for (const char* set : {"GAME_BUTTONS_CONTINUE", "GAME_BUTTONS_CONTINUEBIG", "GAME_BUTTONS_REPLAY",
                          "GAME_BUTTONS_PASSPORT", "GAME_BUTTONS_QUIT", "GAME_BUTTONS_MAINMENU"})
    for (int f = 1; f <= 4; ++f) ASSERT_NE(images->AddImage(108, 40, set, f, 0), nullptr) << set;
  static std::vector<PostedCommand> s_playPosted;
  s_playPosted.clear();
  CPlayState::s_pfnPostCommand = [](DWORD command, LONG value) { s_playPosted.push_back({command, value}); };
  StillPlayState play;
  play.SetSub(9);
  g_pPlayState = &play;
  g_nTrack = 2;
  g_nLevel = 5;
  g_User.SetLevelStatus(2, 3, 1);
  ASSERT_TRUE(g_SignMgr.StartSign(2, 0));
  MakeLevelSets();
  ASSERT_TRUE(CLevelState::Do(512, 320));
  Cmd(53203);
  const std::vector<PostedCommand> seen = RunUntilClosed();
  EXPECT_FALSE(g_StateMgr.ExistSaveState());
  EXPECT_EQ(g_nLevel, 3);
  EXPECT_EQ(Count(seen, 43034) + Count(seen, 40005), 0) << "no new game, and nothing past the board";
  EXPECT_TRUE(s_playPosted.empty()) << "the board is still up";
  EXPECT_FALSE(g_SignMgr.IsSignActive()) << "but on its way out";
  // The board's own frames: it falls away and hands on the choice.
  for (int i = 0; i < 100 && s_playPosted.empty(); ++i) {
    g_dwGameTime += 100;
    g_SignMgr.Update();
    g_Vex.UpdateObjects(0);
  }
  EXPECT_EQ(s_playPosted, (std::vector<PostedCommand>{{43034, 12}}));
  g_SignMgr.Term();
  CPlayState::s_pfnPostCommand = nullptr;
}

// The campaign picker over the title on the memory display.
class CampaignPickerTest : public LevelChooserTest {
 protected:
  void SetUp() override {
    LevelChooserTest::SetUp();
    for (auto [f, name] : {std::pair{&CampaignDialogLogic, "CampaignDialogLogic"},
                           std::pair{&CampaignColumnLogic, "CampaignColumnLogic"},
                           std::pair{&CampaignColumnCoverLogic, "CampaignColumnCoverLogic"},
                           std::pair{&CampaignCompleteLogic, "CampaignCompleteLogic"},
                           std::pair{&CampaignGlowLogic, "CampaignGlowLogic"}})
      g_Vex.GetLogicMgr()->AddLogic(f, name, 0);
  }
  static void MakeCampaignSets() {
    CImageMgr* images = g_Vex.GetImageMgr();
    images->AddImage(700, 480, "CAMPAIGNS_DIALOGS", 1, 0);
    for (int t : {1, 2, 3, 4}) {
      for (int f = 1; f <= 4; ++f)
        images->AddImage(140, 300, ("CAMPAIGNS_COLUMNS_TRACK" + std::to_string(t)).c_str(), f, 0);
      for (const char* b : {"PLAY", "CONTINUE", "PLANNER"})
        for (int f = 1; f <= 4; ++f)
          images->AddImage(110, 32, ("CAMPAIGNS_COLUMNS_TRACK" + std::to_string(t) + "_BUTTONS_" + b).c_str(), f, 0);
    }
    images->AddImage(140, 300, "CAMPAIGNS_COLUMNS_COMMON", 1, 0);
    images->AddImage(150, 310, "CAMPAIGNS_COLUMNS_COMMON_GLOW", 1, 0);
  }
};

TEST_F(CampaignPickerTest, OpenTracksOfferPlayAndAChoicePostsAfterTheFade) {
  struct Case {
    DWORD command;  // 0: Escape
    DWORD posted;   // after the fade; 0 nothing
    int track;
  } cases[] = {{0, 0, 0}, {46401, 40005, 1}, {46501, 45265, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    g_nTrack = 0;
    MakeCampaignSets();
    ASSERT_TRUE(CCampaignState::Do(false));
    ASSERT_EQ(g_StateMgr.GetCurStateID(), kCampaignStateID);
    EXPECT_FALSE(Cmd(12345)) << "other commands are not the picker's";
    EXPECT_TRUE(Cmd(46409)) << "a choice of no track is taken and ignored";
    EXPECT_TRUE(m_Sink.Take().empty());
    if (c.command)
      Cmd(c.command);
    else
      Key(27);
    const std::vector<PostedCommand> seen = RunUntilClosed();
    EXPECT_FALSE(g_StateMgr.ExistSaveState()) << "faded out and popped";
    if (c.posted) {
      EXPECT_EQ(Count(seen, c.posted), 1);
      EXPECT_EQ(g_nTrack, c.track);
      EXPECT_EQ(g_nPlayMode, 0);
    } else {
      EXPECT_EQ(Count(seen, 40005) + Count(seen, 43042) + Count(seen, 45265), 0);
    }
  }
}

TEST_F(CampaignPickerTest, TheSeventhUnlockClosesAtOnceAndAsksTheTitleToReopen) {
  MakeCampaignSets();
  ASSERT_TRUE(CCampaignState::Do(false));
  for (int i = 1; i <= 6; ++i) Cmd(45239);
  EXPECT_TRUE(g_StateMgr.ExistSaveState()) << "six do nothing visible";
  Cmd(45239);
  const std::vector<PostedCommand> seen = Deliver();
  EXPECT_EQ(Count(seen, 24201), 1);
  for (int t : {1, 2, 3, 4}) EXPECT_TRUE(g_User.AreAllTrackLevelsPlayed(t)) << t;
  // The title below opens the picker again (here without its pictures, which left with it).
  while (g_StateMgr.ExistSaveState()) g_StateMgr.PopState();
}

// A fresh folder for the profiles' saves, for the test's life, and an endless game (track 5).
struct EndlessSaveFolder {
  GameTestEnv env;
  std::string oldPath = g_sUserDataPath;
  EndlessSaveFolder() {
    std::filesystem::create_directories(env.root / "saves");
    std::snprintf(g_sUserDataPath, sizeof g_sUserDataPath, "%s/", (env.root / "saves").c_str());
    g_nPlayMode = 1;
    g_nTrack = 5;
  }
  ~EndlessSaveFolder() { std::snprintf(g_sUserDataPath, sizeof g_sUserDataPath, "%s", oldPath.c_str()); }
  EndlessSaveFolder(const EndlessSaveFolder&) = delete;
  EndlessSaveFolder& operator=(const EndlessSaveFolder&) = delete;
  // Gives the profile in use a save of the track (the endless one unless named) the game takes
  // as valid.
  static void GiveSave(int track = 5) {
    char name[512];
    ASSERT_TRUE(g_User.GetSaveFileName(name, sizeof name, track));
    std::ofstream(name, std::ios::binary) << "saved";
    ASSERT_TRUE(g_GameMgr.ExistValidSaveFile(track));
  }
};

// What a profile sees in the campaign picker, by track: each column's picture, cover, completion
// mark and buttons read off the presented screen, the glow under the pointer, and where a click
// on the column leads. Every picture has its own colour, so a wrong frame, a missing cover or a
// button in the wrong place shows at the probe.
TEST_F(CampaignPickerTest, EachTrackShowsItsLockCompletionAndButtonsAsTheProfileStands) {
  constexpr uint32_t kDialog = 0x203040, kCover = 0x101010, kGlow = 0xE0E0E0;
  // Column frames 1 (open), 2 (locked), 3 (passed), 4 (perfect) of track t; buttons by kind.
  const auto columnColour = [](int t, int frame) { return uint32_t(0x300000 * frame + 0x30 * t + 0x0800); };
  const auto buttonColour = [](int t, int kind) { return uint32_t(0x004000 * kind + 0x300000 + 0x20 * t); };
  enum { kNone = 0, kPlayButton = 1, kContinueButton = 2, kPlannerButton = 3 };
  const auto makeSets = [&] {
    CImageMgr* images = g_Vex.GetImageMgr();
    const auto frame = [&](const std::string& set, int f, int w, int h, uint32_t colour) {
      CImage* image = images->AddImage(w, h, set.c_str(), f, 0);
      ASSERT_NE(image, nullptr) << set << " " << f;
      Paint(image->GetSurface()->GetSurface(), [&](int, int) { return colour | 0xFF000000u; });
    };
    frame("CAMPAIGNS_DIALOGS", 1, 700, 480, kDialog);
    for (int t : {1, 2, 3, 4}) {
      const std::string column = "CAMPAIGNS_COLUMNS_TRACK" + std::to_string(t);
      for (int f = 1; f <= 2; ++f) frame(column, f, 140, 300, columnColour(t, f));
      for (int f = 3; f <= 4; ++f) frame(column, f, 100, 40, columnColour(t, f));
      for (auto [kind, name] : {std::pair{kPlayButton, "PLAY"}, std::pair{kContinueButton, "CONTINUE"},
                                std::pair{kPlannerButton, "PLANNER"}})
        for (int f = 1; f <= 4; ++f) frame(column + "_BUTTONS_" + name, f, 110, 16, buttonColour(t, kind));
    }
    frame("CAMPAIGNS_COLUMNS_COMMON", 1, 140, 200, kCover);
    frame("CAMPAIGNS_COLUMNS_COMMON_GLOW", 1, 150, 310, kGlow);
  };
  const auto shown = [](int x, int y) {
    const DDrawMemoryDisplay& d = DDrawMemory_Display();
    return d.screen.empty() ? 0u : d.screen[size_t(y) * size_t(d.screenWidth) + size_t(x)] & 0xFFFFFFu;
  };
  // The dialog of 700 px puts the first column's origin 101 px in from its left edge, 12 px below
  // its centre; the columns stand 156 px apart.
  const auto columnX = [](int t) { return 512 - 350 + 101 + 156 * (t - 1); };
  constexpr int kColumnY = 312;

  struct Track {
    bool locked;
    int mark;    // the completion frame shown, 0 none
    int button;  // kPlayButton, or kContinueButton with Planner below it; kNone when locked
  };
  struct ClickOn {
    int track, button;
    DWORD posted;       // after the fade; 0 nothing
  };
  struct Case {
    const char* name;
    void (*profile)();
    int save;  // a save of this track, 0 none
    Track tracks[4];
    ClickOn click;  // on a locked column: nothing, then Escape
  } cases[] = {
      {"new profile", [] {}, 0,
       {{false, 0, kPlayButton}, {false, 0, kPlayButton}, {true, 0, kNone}, {true, 0, kNone}},
       {3, kPlayButton, 0}},
      {"track 1 partly passed, track 2 one level short",
       [] {
         g_User.SetLevelStatus(1, 1, 3);
         g_User.SetLevelStatus(1, 2, 2);
         for (int l = 1; l <= 44; ++l) g_User.SetLevelStatus(2, l, 3);
       },
       0, {{false, 0, kPlayButton}, {false, 0, kPlayButton}, {true, 0, kNone}, {true, 0, kNone}},
       {1, kPlayButton, 40005}},
      {"a save on track 2",
       [] {
         for (int l = 1; l <= 3; ++l) g_User.SetLevelStatus(1, l, 2);
         g_User.SetLevelStatus(2, 1, 2);
       },
       2, {{false, 3, kPlayButton}, {false, 0, kContinueButton}, {true, 0, kNone}, {true, 0, kNone}},
       {2, kContinueButton, 43042}},
      {"every track done, track 3 not perfectly",
       [] {
         for (int t : {1, 2, 3, 4})
           for (int l = 1; l <= g_User.GetNumLevelsForTrack(t); ++l) g_User.SetLevelStatus(t, l, 3);
         g_User.SetLevelStatus(3, 10, 2);
       },
       4, {{false, 3, kPlayButton}, {false, 4, kPlayButton}, {false, 3, kPlayButton}, {false, 4, kContinueButton}},
       {4, kPlannerButton, 45265}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EndlessSaveFolder saves;
    g_nPlayMode = 0;
    g_nTrack = 0;
    // A profile of the manager in use, so that asking for its saves keeps it.
    g_UserMgr.Init();
    g_User.Term();
    ASSERT_FALSE(g_GameMgr.ExistValidSaveFile(1));
    c.profile();
    if (c.save) EndlessSaveFolder::GiveSave(c.save);
    makeSets();
    g_xCursor = g_yCursor = 0;
    ASSERT_TRUE(CCampaignState::Do(false));
    // The dialog fades in over 500 ms of game clock, its buttons over 650 ms of the engine's,
    // which follows the wall clock.
    const DWORD opened = GetTickCount();
    StepFrames(40);
    while (GetTickCount() - opened < 750) StepFrames(1);
    for (int t = 1; t <= 4; ++t) {
      SCOPED_TRACE(testing::Message() << "track " << t);
      const Track& want = c.tracks[t - 1];
      const int x = columnX(t), y = kColumnY;
      // Below the cover and beside the buttons: the column's own picture.
      EXPECT_EQ(shown(x - 60, y + 140), columnColour(t, want.locked ? 2 : 1));
      EXPECT_EQ(shown(x, y), want.locked ? kCover : columnColour(t, 1));
      const uint32_t atMark = want.locked ? kCover : columnColour(t, 1);
      EXPECT_EQ(shown(x, y - 69), want.mark ? columnColour(t, want.mark) : atMark);
      // Continue and Planner 20 px above and below where Play stands.
      const uint32_t plain = columnColour(t, want.locked ? 2 : 1);
      EXPECT_EQ(shown(x + 2, y + 125), want.button == kContinueButton ? buttonColour(t, kContinueButton) : plain);
      EXPECT_EQ(shown(x + 2, y + 145), want.button == kPlayButton ? buttonColour(t, kPlayButton) : plain);
      EXPECT_EQ(shown(x + 2, y + 165),
                want.button == kContinueButton ? buttonColour(t, kPlannerButton) : kDialog);
    }
    // The glow lights over an open column only, and follows the pointer from track 2 straight
    // onto track 3 (locked in all but the last case).
    const auto glowOn = [&](int t) { return shown(columnX(t) - 73, kColumnY) == kGlow; };
    for (int t : {2, 3}) {
      g_xCursor = columnX(t);
      g_yCursor = kColumnY;
      StepFrames(16);  // a fade-out of 100 ms from the column left, a fade-in of 200 ms
      EXPECT_EQ(glowOn(t), !c.tracks[t - 1].locked) << "over track " << t;
      EXPECT_FALSE(glowOn(5 - t)) << "over track " << t;
    }
    g_xCursor = g_yCursor = 0;
    StepFrames(6);  // a fade-out of 100 ms
    EXPECT_FALSE(glowOn(2) || glowOn(3)) << "the glow left with the pointer";
    const ClickOn& k = c.click;
    const int offset = k.button == kContinueButton ? 125 : k.button == kPlannerButton ? 165 : 145;
    Click(columnX(k.track) + 2, kColumnY + offset);
    std::vector<PostedCommand> seen = Deliver();
    if (!k.posted) {
      EXPECT_TRUE(g_StateMgr.ExistSaveState()) << "a click on a locked column does nothing";
      Key(27);
    }
    for (const PostedCommand& p : RunUntilClosed()) seen.push_back(p);
    EXPECT_FALSE(g_StateMgr.ExistSaveState()) << "faded out and popped";
    const int started = Count(seen, 40005) + Count(seen, 43042) + Count(seen, 45265);
    if (k.posted) {
      EXPECT_EQ(Count(seen, k.posted), 1);
      EXPECT_EQ(started, 1);
      EXPECT_EQ(g_nTrack, k.track);
      EXPECT_EQ(g_nPlayMode, 0);
    } else {
      EXPECT_EQ(started, 0);
    }
  }
  g_UserMgr.Init();
  g_User.Term();
}

// New endless with an endless save warns once per profile: the mode dialog asks the title, which
// marks the profile and shows the box; the next time it goes straight to the picker, and another
// profile with a save is warned again.
TEST_F(ProfileDialogTest, TheSaveGameWarningComesOncePerProfile) {
  EndlessSaveFolder saves;
  // What choosing New endless leads to: whether the warning box came up.
  const auto newEndless = [&] {
    MakeDialogSets();
    EXPECT_TRUE(CModeState::Do(true));
    g_StateMgr.CallCurState([](CFenGameState& st) { return st.OnCommand(0, 24103, 0); });
    const std::vector<PostedCommand> seen = Deliver();
    const bool warned = g_StateMgr.ExistSaveState() && CMessageBoxState::m_nID == 45164;
    EXPECT_EQ(Count(seen, 45163), warned ? 1 : 0);
    EXPECT_EQ(Count(seen, 42023), warned ? 0 : 1) << "straight to the picker";
    while (g_StateMgr.ExistSaveState()) g_StateMgr.PopState();
    return warned;
  };
  for (const char* name : {"Ann", "Bob"}) ASSERT_TRUE(g_UserMgr.AddUser(name, false));
  g_User.Copy(*g_UserMgr.GetUserAt(0));
  EXPECT_FALSE(newEndless()) << "no save, no warning";
  EndlessSaveFolder::GiveSave();
  EXPECT_TRUE(newEndless());
  EXPECT_TRUE(g_User.DidSaveGameWarning());
  EXPECT_FALSE(newEndless());

  g_UserMgr.GetUserAt(0)->Copy(g_User);
  g_User.Copy(*g_UserMgr.GetUserAt(1));
  EndlessSaveFolder::GiveSave();
  EXPECT_TRUE(newEndless()) << "another profile is warned too";
  EXPECT_FALSE(newEndless());
}

}  // namespace

namespace {

// With an endless save the mode dialog offers Continue first: three buttons 125 px apart, the
// middle one 4 px left of the box centre; Continue asks the title to load the game.
TEST_F(ProfileDialogTest, ModeDialogWithAnEndlessSaveOffersContinue) {
  EndlessSaveFolder saves;
  ASSERT_TRUE(g_UserMgr.AddUser("Ann", true));
  EndlessSaveFolder::GiveSave();
  MakeDialogSets();
  ASSERT_TRUE(CModeState::Do(true));
  const RECT box = Box()->GetBoxRect();
  const int cx = (box.left + box.right) / 2 - 4, y = (box.top + box.bottom) / 2 + 30;
  EXPECT_EQ(CentresOf(24100), (std::vector<std::pair<int, int>>{{cx - 125, y}}));
  EXPECT_EQ(CentresOf(24103), (std::vector<std::pair<int, int>>{{cx, y}}));
  EXPECT_EQ(CentresOf(24104), (std::vector<std::pair<int, int>>{{cx + 125, y}}));
  Click(cx - 125, y);
  const std::vector<PostedCommand> seen = Deliver();
  EXPECT_FALSE(g_StateMgr.ExistSaveState());
  EXPECT_NE(std::find(seen.begin(), seen.end(), PostedCommand{43078, 0}), seen.end());
}

}  // namespace
