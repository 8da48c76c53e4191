// The developer's level-goals editor on the scripted dialog backend: the level file it writes and
// the goals that read back from it, Cancel and a closed window, the panel buttons, a missing or
// unwritable level file, the goal types' editor lines and the clipboard dump.
#include "game/goals/GoalDlg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "GoalFixture.h"
#include "RezPackTree.h"
#include "base/platform/DialogScript.h"
#include "base/platform/PrivateProfile.h"
#include "base/platform/WinConst.h"
#include "base/rez/RezMgr.h"
#include "game/RecordingAlerts.h"
#include "game/goals/GoalLevelFile.h"
#include "game/play/PlayState.h"
#include "game/town/MapGlobals.h"

namespace {

namespace fs = std::filesystem;

// The controls of "LEVEL_GOALS" as the shipped interface file lays them out: every "ctl:" widget
// of the window, the text combo boxes as combo boxes.
std::vector<CDialogScriptBackend::Control> LevelGoalsControls() {
  // The ids come from the interface file itself, not from a list kept here, so a control dropped
  // or renumbered there makes these tests fail.
  const std::string ui = GoalTest_ReadSource("content/ui/main.ui");
  const size_t begin = ui.find("id=\"LEVEL_GOALS\"");
  // The search starts at the window's id, past its own class attribute, so the next match opens
  // the following window. When no window follows, end is npos and the text runs to the end of the
  // file.
  const size_t end = ui.find("class=\"GtkWindow\"", begin);
  const std::string window = ui.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  std::vector<CDialogScriptBackend::Control> controls;
  // Group 1 is the widget class and group 2 the number after "ctl:". Just whitespace and plain
  // properties may stand between the object tag and its name, so a container cannot claim the name
  // of a widget nested inside it.
  const std::regex widget(R"re(<object class="(\w+)"[^>]*>\s*(?:<property name="[^"]*">[^<]*</property>\s*)*?<property name="name">ctl:(\d+)</property>)re");
  for (std::sregex_iterator it(window.begin(), window.end(), widget), last; it != last; ++it) {
    CDialogScriptBackend::Control c;
    c.id = std::stoi((*it)[2]);
    c.isCombo = (*it)[1] == "GtkComboBoxText";
    controls.push_back(c);
  }
  return controls;
}

// A snapshot of one goal that can be compared by value. A goal without a trigger keeps
// triggerType, t and reveal at zero, so the defaulted comparison also tells a removed trigger from
// one that is still there.
struct GoalState {
  int type = 0;
  int d[4] = {};
  int triggerType = 0;
  int t[4] = {};
  DWORD reveal = 0;
  bool operator==(const GoalState&) const = default;
};

// Reads the goals from g_GoalMgr in index order, so comparing two results checks the order of the
// goals as well as their words.
std::vector<GoalState> Goals() {
  std::vector<GoalState> out;
  for (int i = 0; i < g_GoalMgr.GetNumGoals(); ++i) {
    CGoalBase* g = g_GoalMgr.GetGoalAtIndex(i);
    GoalState s;
    s.type = g->GetType();
    g->GetRawDataValues(s.d[0], s.d[1], s.d[2], s.d[3]);
    if (CGoalBase* t = g->GetTriggerGoal()) {
      s.triggerType = t->GetType();
      t->GetRawDataValues(s.t[0], s.t[1], s.t[2], s.t[3]);
      s.reveal = g->GetTriggerDelay();
    }
    out.push_back(s);
  }
  return out;
}

// These are globals because the lambdas that SetUp installs as hooks capture nothing. SetUp resets
// the four of them before each test.
int g_nConfirmations = 0;
std::vector<std::pair<DWORD, LONG>> g_Posted;
std::string g_Clipboard;
bool g_bClipboardWorks = true;

class GoalDlgTest : public GoalTest {
 protected:
  // Builds a developer folder of its own for the test, puts level 7 in it and loads the same text
  // as the level in play. The scripted window, the alert recorder and the hooks then stand in for
  // the screen, the message boxes, the sound, the clipboard and the command queue.
  void SetUp() override {
    GoalTest::SetUp();
    // The process id and the test name keep test runs that go on at the same time out of each
    // other's folder.
    m_Root = fs::temp_directory_path() / ("ardv_goaldlg_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_Root);
    m_Levels = m_Root / "dev" / "MAPS" / "TRACKS" / "TRACK2" / "LEVELS";
    fs::create_directories(m_Levels);
    // Set before the profile is written below, so that settings looked up through XDG_CONFIG_HOME
    // land in the test's folder and go away with it.
    setenv("XDG_CONFIG_HOME", (m_Root / "config").c_str(), 1);
    g_bDevMode = true;
    WritePrivateProfileString("Internal", "DeveloperDataFolder", (m_Root / "dev").c_str(), nullptr);
    m_Fixture = GoalTest_ReadSource("tests/game/goals/golden/track2-level07.fif");
    ASSERT_FALSE(m_Fixture.empty());
    // The same text goes to disk and into the running level, so the editor starts with the two in
    // agreement and a later difference comes from the dialog.
    std::ofstream(m_Levels / "LEVEL07.FIF", std::ios::binary) << m_Fixture;
    OpenLevel(7, m_Fixture);

    m_Script.DefineWindow("LEVEL_GOALS", LevelGoalsControls());
    MessageBox_SetBackend(&m_Alerts);
    g_nConfirmations = 0;
    g_Posted.clear();
    g_Clipboard.clear();
    g_bClipboardWorks = true;
    CGoalDlg::s_pfnConfirmSound = [] { return BOOL(++g_nConfirmations); };
    // The text is recorded even when the hook reports failure, so g_bClipboardWorks changes just
    // the answer the dump gets.
    CGoalDlg::s_pfnSetClipboard = [](const char* text) {
      g_Clipboard = text;
      return g_bClipboardWorks;
    };
    CPlayState::s_pfnPostCommand = [](DWORD id, LONG value) { g_Posted.emplace_back(id, value); };
  }
  void TearDown() override {
    CPlayState::s_pfnPostCommand = nullptr;
    MessageBox_SetBackend(nullptr);
    g_RezMgr.Close();
    // The restart test ends with developer mode off, so it is turned on again here before the
    // folder setting is emptied.
    g_bDevMode = true;
    WritePrivateProfileString("Internal", "DeveloperDataFolder", "", nullptr);
    g_bLoadLevelsFromFile = g_bLoadLayoutFromFile = g_bLoadGoalsFromFile = false;
    g_GoalDlg.Clear();
    // The test for unwritable files takes the write permission off this folder, and without it
    // remove_all could not delete what is inside.
    fs::permissions(m_Levels, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(m_Root);
    GoalTest::TearDown();
  }
  // The level being played: its definition and goals from the level text.
  static void OpenLevel(int level, const std::string& text) {
    // Term comes before LoadLevel so that Goals() afterwards holds the goals of the new text and
    // none of the level before.
    g_nLevel = level;
    UseLevel(level);
    g_GoalMgr.Term();
    LoadLevel(text);
  }
  // Reads the bytes unchanged, line ends included. A file that cannot be opened gives an empty
  // string, not a failure.
  std::string LevelFile(const char* name = "LEVEL07.FIF") const {
    std::ifstream in(m_Levels / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path m_Root, m_Levels;
  std::string m_Fixture;
  CDialogScriptBackend m_Script;
  // Declared after m_Script because it takes its address. Members are destroyed in reverse order,
  // so the scope ends while the script backend still exists.
  CDialogBackendScope m_Scope{&m_Script};
  RecordingAlerts m_Alerts;
};

TEST_F(GoalDlgTest, TheWindowHoldsEveryControlTheEditorUses) {
  const auto controls = LevelGoalsControls();
  // The first control with the id decides, so a missing control and one of the wrong kind both
  // give false.
  const auto has = [&](int id, bool combo) {
    for (const auto& c : controls)
      if (c.id == id) return c.isCombo == combo;
    return false;
  };
  for (int id : {1, 2, 3, 2031, 1038, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1052, 1053, 1056})
    EXPECT_TRUE(has(id, false)) << id;
  // Panel n has its controls at 2000 + 100 * n plus an offset that is the same in the five panels.
  // For panel 3, offset 1 is the goal type list 2301 and offset 55 is the add button 2355.
  for (int n = 1; n <= 5; ++n) {
    for (int k : {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 53, 54, 55})
      EXPECT_TRUE(has(2000 + 100 * n + k, false)) << 2000 + 100 * n + k;
    for (int k : {1, 10, 20, 21, 22, 50, 51, 52}) EXPECT_TRUE(has(2000 + 100 * n + k, true)) << 2000 + 100 * n + k;
  }
}

TEST_F(GoalDlgTest, OkWritesTheLevelFileThatReadsBackToTheSameGoals) {
  // Level fields, a goal replaced by type 26 with a type 26 trigger, an untouched goal with its
  // trigger, and a goal added and made an upgrade goal.
  m_Script.Call([](HWND h) {
    EXPECT_EQ(GetDlgItemInt(h, 1038, nullptr, TRUE), 11);  // the fields show the current values
    EXPECT_EQ(GetDlgItemInt(h, 1039, nullptr, TRUE), 10);
    EXPECT_EQ(GetDlgItemInt(h, 1042, nullptr, TRUE), 135000);
  });
  m_Script.Type(1038, "12");
  m_Script.Type(1039, "5");
  m_Script.Type(1042, "99000");
  // Changes the type first, since the fields typed next belong to the new type. 2103, 2121 and
  // 2107 then give the goal's words 3, 4 and 12.
  m_Script.Choose(2101, 26);
  m_Script.Type(2103, "3");
  m_Script.Choose(2121, 4);
  m_Script.Type(2107, "12");
  // Set gives the check box its new state, and the Hit on its check-box part passes the click on
  // to the dialog. Removing a trigger in the Cancel test takes the same two steps.
  m_Script.Set(2109, 1);
  m_Script.Hit(2109, kDialogPartCheckBox);
  m_Script.Choose(2110, 26);
  m_Script.Type(2112, "2");
  m_Script.Choose(2151, 6);
  m_Script.Type(2116, "8");
  m_Script.Type(2118, "4500");
  // The level starts with two goals, so this adds the third. The steps after it make it type 15
  // with the words 2, 3 and 2.
  m_Script.Hit(2355);
  m_Script.Choose(2301, 15);
  m_Script.Type(2303, "2");
  m_Script.Choose(2321, 3);
  m_Script.Choose(2322, 2);
  m_Script.Hit(IDOK);

  // The steps above were just queued; they run in order while DoDialog has the window open. OK
  // returns 1.
  EXPECT_EQ(g_GoalDlg.DoDialog(), 1);
  // A window that closed too early would leave steps behind, and the checks below would then be
  // judging half an edit.
  EXPECT_EQ(m_Script.StepsLeft(), 0u);
  EXPECT_TRUE(m_Alerts.shown.empty());
  EXPECT_EQ(g_nConfirmations, 1);
  EXPECT_TRUE(g_Posted.empty());

  // Goals in memory keep a type 26 trigger as count, model, appeal: 2, 6, 8. The file lines
  // checked further down hold the same trigger as 2, 8, 6.
  const std::vector<GoalState> expected = {
      {26, {3, 4, 12, 0}, 26, {2, 6, 8, 0}, 4500},
      {22, {40, 0, 0, 0}, 26, {1, 2, 5, 0}, 3000},
      {15, {2, 3, 2, 0}, 0, {}, 0},
  };
  EXPECT_EQ(Goals(), expected);
  // The minutes field 12 and the seconds field 5 make 12 * 60 + 5 = 725. The level began at 11 and
  // 10, which is 670.
  EXPECT_EQ(g_LevelMgr.GetLevelTimeSecs(), 725);

  const std::string written = LevelFile();
  // Every line the editor does not own stays as it was.
  for (const char* line : {"# Track 2, level 7, as the level team keeps it\n", "LevelSeed=1007\n",
                           "MapTheme=Snow\n", "MapImageRez=MAPS_IMAGES_MAP01\n", "MapPlotRez=MAPS_PLOTS_PLOT01\n",
                           "MapLayoutRez=MAPS_LAYOUTS_LAYOUT07\n", "SellFirstTimeSecs=45   # sooner than the default\n",
                           "\n[Triggers]\n", "[Notes]\nAuthor=level team\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line;
  // A type 26 trigger is written in the trigger reader's order: count, appeal, model.
  for (const char* line : {"TriggerGoal1_Data1=2\n", "TriggerGoal1_Data2=8\n", "TriggerGoal1_Data3=6\n",
                           "Goal1_Data2=4\n", "Goal1_Name=House Appeal\n", "TriggerGoal3_Type=0\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line;

  // The level and trigger readers see the same level and goals.
  OpenLevel(7, written);
  // Equal goals after the reload show that the reader undoes the changed word order of the type 26
  // trigger that the writer used.
  EXPECT_EQ(Goals(), expected);
  EXPECT_EQ(g_LevelMgr.GetLevelTimeSecs(), 725);
  EXPECT_EQ(g_LevelMgr.GetPlayerStartMoney(), 99000);
  EXPECT_EQ(g_LevelMgr.GetPersonID(), 7);
  EXPECT_STREQ(g_LevelMgr.GetMapTheme(), "Snow");
  EXPECT_EQ(g_LevelMgr.GetLevelSeed(), 1007);
}

TEST_F(GoalDlgTest, CancelAndAClosedWindowRestoreTheGoalsAndWriteNothing) {
  const std::vector<GoalState> before = Goals();
  const struct {
    const char* what;
    std::function<void(CDialogScriptBackend&)> steps;
  } cases[] = {
      {"Cancel after an added goal", [](CDialogScriptBackend& s) { s.Hit(2355); s.Hit(IDCANCEL); }},
      {"closed after a removed goal", [](CDialogScriptBackend& s) { s.Hit(2153); }},
      {"Cancel after a type change", [](CDialogScriptBackend& s) { s.Choose(2201, 1); s.Hit(IDCANCEL); }},
      {"closed after a trigger removed", [](CDialogScriptBackend& s) { s.Set(2209, 0); s.Hit(2209, kDialogPartCheckBox); }},
  };
  // The cases share one loaded level, so each one also depends on the case before it having put
  // the goals back.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A case without IDOK or IDCANCEL lets the script run out, which closes the window. DoDialog
    // returns 2 for that as it does for Cancel.
    c.steps(m_Script);
    EXPECT_EQ(g_GoalDlg.DoDialog(), 2);
    EXPECT_EQ(m_Script.StepsLeft(), 0u);
    EXPECT_EQ(Goals(), before);
    // GoalState does not hold the hidden flag, so it is checked on its own. The second goal has a
    // trigger, and restoring it must hide the goal again; the last case takes that very trigger
    // away.
    EXPECT_TRUE(g_GoalMgr.GetGoalAtIndex(1)->IsHidden());
    EXPECT_EQ(LevelFile(), m_Fixture);
    EXPECT_EQ(g_nConfirmations, 0);
  }
}

TEST_F(GoalDlgTest, PanelButtonsAddAndRemoveGoalsWithTheDialogOpen) {
  std::vector<int> counts;
  const auto count = [&counts](HWND) { counts.push_back(g_GoalMgr.GetNumGoals()); };
  m_Script.Call([](HWND h) {
    // Two goals: the add button only in panel 3.
    EXPECT_FALSE(Dialog_IsControlShown(h, 2255));
    EXPECT_TRUE(Dialog_IsControlShown(h, 2355));
    EXPECT_FALSE(Dialog_IsControlShown(h, 2455));
  });
  // The two added goals bring the count from 2 to 4. The button in panel 4 can be pressed because
  // the first addition moved the next free place there.
  m_Script.Hit(2355);
  m_Script.Hit(2455);
  m_Script.Call(count);
  // The answer is changed in a queued step, so it takes effect between the two removals. Set
  // directly, it would have its last value before the dialog even opened.
  m_Script.Call([this](HWND) { m_Alerts.answer = 2; });
  m_Script.Hit(2253);  // declined
  m_Script.Call(count);
  m_Script.Call([this](HWND) { m_Alerts.answer = 1; });
  m_Script.Hit(2253);  // goal 2 of 4 goes, the later ones move left
  m_Script.Call(count);
  m_Script.Call([](HWND h) {
    // Panel 2 now shows the first of the added goals, which still has type 1, in place of the type
    // 22 goal that was removed.
    EXPECT_EQ(g_GoalDlg.GetSelComboItemData(h, 2201), 1);
    // With three goals left, panel 4 is the next free place: it offers the add button and hides
    // its goal fields, while panel 5 offers nothing yet.
    EXPECT_TRUE(Dialog_IsControlShown(h, 2455));
    EXPECT_FALSE(Dialog_IsControlShown(h, 2555));
    EXPECT_FALSE(Dialog_IsControlShown(h, 2401));
    EXPECT_TRUE(Dialog_IsControlShown(h, 2301));
  });
  m_Script.Hit(2453);  // an empty panel's remove does nothing
  m_Script.Hit(IDOK);
  EXPECT_EQ(g_GoalDlg.DoDialog(), 1);
  EXPECT_EQ(counts, (std::vector<int>{4, 4, 3}));
  // Both alerts come from the two presses on panel 2, the declined one and the accepted one. The
  // press on the empty panel asks nothing.
  ASSERT_EQ(m_Alerts.shown.size(), 2u);
  EXPECT_EQ(m_Alerts.shown[0].caption + "|" + m_Alerts.shown[0].text,
            "Remove Goal #2|Remove this goal and shift other goals to the left, are you sure?");
  EXPECT_EQ(g_GoalMgr.GetNumGoals(), 3);
  // A slot without a goal is written with type 0, so the file states outright that it is empty.
  EXPECT_NE(LevelFile().find("Goal4_Type=0\n"), std::string::npos);
}

TEST_F(GoalDlgTest, AMissingLevelFileIsCreatedOrDeclined) {
  const struct {
    const char* what;
    int track;
    int answer;
    int result;
    bool dialog;
    bool file;
    size_t alerts;
  } cases[] = {
      {"created", 2, 1, 1, true, true, 1},
      {"declined", 2, 2, 2, false, false, 1},
      {"no folder to create it in", 3, 1, 2, false, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(m_Levels / "LEVEL08.fif");
    m_Alerts.shown.clear();
    m_Alerts.answer = c.answer;
    // The backend's record of shown windows grows through the whole test, so a case is judged by
    // the difference.
    const size_t dialogs = m_Script.Shown().size();
    // SetUp makes a folder for track 2 alone, so with track 3 the accepted offer has nowhere to
    // put the file. That is why a second alert follows the question.
    g_nTrack = c.track;
    OpenLevel(8, "[Goals]\nLevelTimeSecs=600\nGoal1_Type=1\nGoal1_Data1=50000\n");
    // Where no dialog opens, this step stays in the queue. The loop at the end of the case opens
    // the window directly to use it up, or it would run in the next case.
    m_Script.Hit(IDOK);
    EXPECT_EQ(g_GoalDlg.DoDialog(), c.result);
    EXPECT_EQ(m_Script.Shown().size() - dialogs, c.dialog ? 1u : 0u);
    EXPECT_EQ(fs::exists(m_Levels / "LEVEL08.fif"), c.file);
    ASSERT_EQ(m_Alerts.shown.size(), c.alerts);
    EXPECT_EQ(m_Alerts.shown[0].caption, "Level File Does Not Exist");
    if (c.file) {
      // The definition was given in memory alone, so reading it back from disk shows that the new
      // file received the level in play: 600 seconds and one money goal.
      OpenLevel(8, LevelFile("LEVEL08.fif"));
      EXPECT_EQ(g_LevelMgr.GetLevelTimeSecs(), 600);
      EXPECT_EQ(Goals(), (std::vector<GoalState>{{1, {50000, 0, 0, 0}, 0, {}, 0}}));
    }
    while (m_Script.StepsLeft()) DialogBox(nullptr, "LEVEL_GOALS", nullptr, LevelGoalsDialog);
  }
}

TEST_F(GoalDlgTest, ALevelFileThatCannotBeWrittenIsReportedAndKept) {
  const bool root = ::geteuid() == 0;
  const struct {
    const char* what;
    std::function<void(const fs::path& levels, const fs::path& root)> make;
    int result;
  } cases[] = {
      {"a read-only folder", [](const fs::path& levels, const fs::path&) {
         // The folder loses its write permission while the file keeps its own, so the case rests
         // on saving needing to make or replace an entry in the folder. DoDialog then returns 0.
         fs::permissions(levels, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
       }, 0},
      {"a link out of the developer data folder", [](const fs::path& levels, const fs::path& root) {
         // The real file moves outside the developer folder and a link takes its place.
         // LevelFile() reads through the link, so the comparison below also shows that the file
         // outside kept its text.
         fs::rename(levels / "LEVEL07.FIF", root / "outside.fif");
         fs::create_symlink(root / "outside.fif", levels / "LEVEL07.FIF");
       }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (root && c.result == 0) continue;  // permissions do not stop the superuser
    c.make(m_Levels, m_Root);
    m_Alerts.shown.clear();
    m_Script.Type(1042, "1");
    m_Script.Hit(IDOK);
    EXPECT_EQ(g_GoalDlg.DoDialog(), c.result);
    EXPECT_FALSE(m_Alerts.shown.empty());
    EXPECT_EQ(g_nConfirmations, 0);
    EXPECT_TRUE(g_Posted.empty());
    EXPECT_EQ(LevelFile(), m_Fixture);
    // Restored inside the loop because the next case renames a file in this folder.
    fs::permissions(m_Levels, fs::perms::owner_all, fs::perm_options::add);
    while (m_Script.StepsLeft()) DialogBox(nullptr, "LEVEL_GOALS", nullptr, LevelGoalsDialog);
  }
}

TEST_F(GoalDlgTest, OkAndRestartAsksForTheLooseFilesAndOnlyInDeveloperMode) {
  m_Script.Hit(kGoalDlgOkRestart);
  EXPECT_EQ(g_GoalDlg.DoDialog(), 3);
  EXPECT_TRUE(g_bLoadLevelsFromFile && g_bLoadLayoutFromFile && g_bLoadGoalsFromFile);
  EXPECT_EQ(g_Posted, (std::vector<std::pair<DWORD, LONG>>{{43034, 1}}));

  // A window that cannot be built is reported and changes nothing.
  const std::string written = LevelFile();
  {
    // This backend has no window defined, so the dialog cannot be built. The inner scope ends at
    // the closing brace, and m_Script is in use again after it.
    CDialogScriptBackend none;
    CDialogBackendScope scope(&none);
    EXPECT_EQ(g_GoalDlg.DoDialog(), 2);
  }
  // One alert in total also shows that the successful OK and restart above raised none.
  ASSERT_EQ(m_Alerts.shown.size(), 1u);
  EXPECT_EQ(m_Alerts.shown[0].caption, "Level Goals Not Shown");
  EXPECT_EQ(LevelFile(), written);

  g_bDevMode = false;
  // Outside developer mode DoDialog returns 0 without opening a window, which the unchanged count
  // of shown windows proves.
  const size_t dialogs = m_Script.Shown().size();
  EXPECT_EQ(g_GoalDlg.DoDialog(), 0);
  EXPECT_EQ(m_Script.Shown().size(), dialogs);
}

// ---- The goal types' editor lines ----

struct LineCase {
  int type;
  int words[3];
  bool edited;  // the editor has controls for the words
};

TEST_F(GoalDlgTest, EachGoalTypeRoundTripsItsWordsThroughItsControls) {
  const LineCase cases[] = {
      {1, {250000}, true},  {2, {38, 4}, true},      {3, {6}, true},           {4, {45}, true},
      {6, {2}, true},       {7, {3}, true},          {8, {4}, true},           {9, {9000}, true},
      {10, {2}, true},      {11, {5}, true},         {12, {6}, true},          {13, {3, 2}, true},
      {14, {2}, true},      {15, {2, 5, 3}, true},   {16, {3}, true},          {18, {2}, true},
      {19, {7}, true},      {20, {2}, true},         {21, {3}, true},          {22, {-15}, true},
      {23, {4, 6, 5}, true}, {24, {3, 0}, true},     {26, {2, 3, -4}, true},   {27, {9}, true},
      {28, {4, 5}, true},   {29, {2}, true},         {31, {4}, false},         {32, {2, 1, 1}, true},
      {33, {2, 47}, true},  {34, {1, 40}, true},
  };
  for (const LineCase& c : cases) {
    for (bool trigger : {false, true}) {
      SCOPED_TRACE(std::to_string(c.type) + (trigger ? " trigger" : ""));
      // The source holds the case's words and the target starts from zeros. The source fills the
      // controls and the target reads them, so the words can reach the target through the dialog
      // alone.
      std::unique_ptr<CGoalBase> source(CGoalMgr::CreateGoalObjectFromType(c.type));
      std::unique_ptr<CGoalBase> target(CGoalMgr::CreateGoalObjectFromType(c.type));
      ASSERT_TRUE(source && target);
      // Trigger order only swaps the last two words of type 26.
      const int* w = c.words;
      // For type 26 the words 2, 3, -4 are handed over as 2, -4, 3, which is the count, appeal,
      // model order of a trigger in the level file.
      ASSERT_TRUE(CGoalMgr::InitGoalObjectFromRawData(source.get(), c.type, w[0], c.type == 26 ? w[2] : w[1],
                                                      c.type == 26 ? w[1] : w[2], 0));
      ASSERT_TRUE(CGoalMgr::InitGoalObjectFromRawData(target.get(), c.type, 0, 0, 0, 0));
      int want[4] = {}, got[4] = {}, before[4] = {};
      source->GetRawDataValues(want[0], want[1], want[2], want[3]);
      // The starting words are read from the target itself, as they are what a type without
      // controls must still hold after the dialog.
      target->GetRawDataValues(before[0], before[1], before[2], before[3]);
      m_Script.Call([&](HWND h) {
        auto* dialog = reinterpret_cast<OpaqueWindowPtr*>(h);
        EXPECT_TRUE(source->FillDialog(dialog, 3, trigger));
        EXPECT_TRUE(target->ReadDialog(dialog, 3, trigger));
        // There are five panels, so panel 6 must be refused, and so must a null dialog. Both calls
        // return false.
        EXPECT_FALSE(source->FillDialog(dialog, 6, trigger));
        EXPECT_FALSE(source->ReadDialog(nullptr, 3, trigger));
      });
      DialogBox(nullptr, "LEVEL_GOALS", nullptr, LevelGoalsDialog);
      target->GetRawDataValues(got[0], got[1], got[2], got[3]);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.edited ? want[i] : before[i]) << "word " << i;
    }
  }
}

TEST_F(GoalDlgTest, EditorLinesShowTheirControlsAndCaptions) {
  // A paint goal of panel 2 and, as the trigger of panel 4, a house-appeal goal.
  std::unique_ptr<CGoalBase> paint(CGoalMgr::CreateGoalObjectFromType(23));
  std::unique_ptr<CGoalBase> appeal(CGoalMgr::CreateGoalObjectFromType(26));
  ASSERT_TRUE(CGoalMgr::InitGoalObjectFromRawData(paint.get(), 23, 2, 0, 3, 0));
  ASSERT_TRUE(CGoalMgr::InitGoalObjectFromRawData(appeal.get(), 26, 1, 7, 2, 0));
  std::vector<std::string> captions;
  m_Script.Call([&](HWND h) {
    // Hiding the controls first means that one found visible afterwards was shown by FillDialog
    // and not by the window's layout.
    for (int id : {2203, 2204, 2205, 2206, 2207, 2208, 2220, 2221, 2222, 2412, 2413, 2416, 2417, 2451})
      Dialog_ShowControl(h, id, FALSE);
    paint->FillDialog(reinterpret_cast<OpaqueWindowPtr*>(h), 2, false);
    appeal->FillDialog(reinterpret_cast<OpaqueWindowPtr*>(h), 4, true);
    char text[64];
    for (int id : {2204, 2206, 2208, 2413, 2415, 2417}) {
      GetDlgItemText(h, id, text, sizeof text);
      captions.push_back(text);
    }
  });
  DialogBox(nullptr, "LEVEL_GOALS", nullptr, LevelGoalsDialog);
  const auto& record = m_Script.Shown().back();
  for (int id : {2203, 2204, 2206, 2208, 2221, 2222, 2412, 2413, 2451, 2416, 2417}) EXPECT_TRUE(record.Find(id)->visible) << id;
  // These stay hidden for the paint goal: its house model and colour are picked from the lists
  // 2221 and 2222, so the other controls for those words are not needed.
  for (int id : {2205, 2207, 2220}) EXPECT_FALSE(record.Find(id)->visible) << id;
  EXPECT_EQ(captions, (std::vector<std::string>{"Num to paint:", "House model:", "Paint color:", "Num houses:",
                                                "House model:", "Appeal:"}));
  // The colour list offers "Any Color" first, and the paint goal's colour is selected.
  const auto* colours = record.Find(2222);
  ASSERT_EQ(colours->items.size(), 7u);
  EXPECT_EQ(colours->items[0], (std::pair<std::string, int32_t>{"Any Color", 0}));
  // The selected field is an index into the items, and the item's second part is its value. The
  // value 3 is the third word the paint goal was given.
  EXPECT_EQ(colours->items[size_t(colours->selected)].second, 3);
}

TEST(GoalDlgNames, TheGoalListLeavesOutTypesWithoutAName) {
  g_GoalDlg.FillComboArraysWithGoalNames();
  EXPECT_EQ(g_GoalDlg.GetComboItemCount(), 31);
  for (int type : {0, 5, 29, 30, 35, -1}) EXPECT_EQ(CGoalDlg::GetGoalName(type), nullptr) << type;
  // Type 29 is left out of the list for want of a name, yet it still has a description. An unknown
  // type such as 99 gets a fixed text instead of null.
  EXPECT_STREQ(CGoalDlg::GetGoalDesc(29), "Must restore a specific amount of rundown houses");
  EXPECT_STREQ(CGoalDlg::GetGoalDesc(99), "This goal does not have description text!");
  const struct {
    int panel, base;
    bool trigger;
    int id;
  } ids[] = {{1, 2103, false, 2103}, {3, 2103, true, 2312}, {5, 2122, true, 2552}, {2, 2118, true, 2218}};
  // The base is the id in panel 1, and a higher panel adds 100 for each step. A trigger shifts the
  // field as well: 2103 for panel 3 becomes 2303 and then 2312, and 2122 for panel 5 becomes 2522
  // and then 2552. The reveal field 2118 belongs to the trigger already, so panel 2 gives plain
  // 2218.
  for (const auto& c : ids) EXPECT_EQ(CGoalDlg::GetControlID(c.panel, c.base, c.trigger), c.id);
  // These come on top of the 31 names already there. Once the array is full, further items are
  // dropped and the count stays at the limit.
  for (int i = 0; i < 120; ++i) g_GoalDlg.AddComboArrayItem("x", i);
  EXPECT_EQ(g_GoalDlg.GetComboItemCount(), kGoalDlgMaxComboItems);
  // g_GoalDlg is global and this test has no fixture to clean up after it, so the array is emptied
  // here.
  g_GoalDlg.Clear();
}

// ---- The dump ----

class GoalDumpTest : public GoalDlgTest {
 protected:
  // The position in the vector decides the level number: the first text becomes LEVEL01, the
  // second LEVEL02.
  void OpenTrack(const std::vector<std::string>& levels) {
    CRezPackDir root;
    for (size_t i = 0; i < levels.size(); ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "MAPS/TRACKS/TRACK2/LEVELS/LEVEL%02zu.FIF", i + 1);
      RezTest_Add(root, name, levels[i]);
    }
    std::string error;
    ASSERT_TRUE(RezPack_Build(root, "", m_Archive, error)) << error;
    ASSERT_TRUE(g_RezMgr.OpenFromMemory(m_Archive.data(), m_Archive.size()));
  }
  // Holds the archive's bytes for as long as g_RezMgr has them open, since TearDown closes the
  // manager before this member is destroyed.
  std::vector<BYTE> m_Archive;
};

TEST_F(GoalDumpTest, TheTrackDumpMatchesTheGoldenTextAndKeepsTheLevel) {
  OpenTrack({"[Goals]\nLevelTimeSecs=600\nLevelExpertTimeSecs=425\nPlayerStartMoney=1250000\nPlayerStartWorkers=3\n"
             "PlayerStartMaterials=2500\nGoal1_Type=1\nGoal1_Data1=200000\nGoal2_Type=302\nGoal2_Data1=2\n"
             "Goal2_Data2=10\n[Triggers]\nTriggerGoal2_Type=6\nTriggerGoal2_Data1=3\n",
             m_Fixture, "[Goals]\nGoal1_Type=29\nGoal2_Type=104\nGoal2_Data1=2\nGoal2_Data2=4\n"});
  // The level in play is 7, but the archive holds just levels 1 to 3. The dump therefore cannot
  // get the old state back by loading level 7 from it.
  const std::vector<GoalState> before = Goals();
  const std::string text = g_GoalDlg.BuildGoalDump();
  const std::string path = std::string(ARDV_SOURCE_DIR) + "/tests/game/goals/golden/dump.txt";
  // With the variable set, the golden file is rewritten first and the comparison below then passes
  // on the new text, so the change has to be checked by eye.
  if (std::getenv("ARDV_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << text;
  EXPECT_EQ(GoalTest_ReadSource("tests/game/goals/golden/dump.txt"), text);
  EXPECT_EQ(g_LevelMgr.GetLevel(), 7);
  EXPECT_EQ(g_LevelMgr.GetLevelTimeSecs(), 670);
  EXPECT_EQ(Goals(), before);
  EXPECT_EQ(g_nLevel, 7);
}

TEST_F(GoalDumpTest, ALongDumpReachesTheClipboardWholeAndAFailureIsReported) {
  // Long texts fill every label to its room: 45 levels of five goals with triggers pass 64 KiB.
  const std::string filler(110, 'w');
  // The filler makes the money and buy texts more than 110 characters long. To pass 65536
  // characters, 45 levels need about 1457 each, or some 291 for a goal together with its trigger.
  UseLanguage("[string]\nID=FIS_GOAL_MONEY_1\nval=Have $%s " + filler + "\n[string]\nID=FIS_GOAL_BUY_2\nval=Buy %i " +
              filler + "\n");
  std::string level = "[Goals]\n", triggers = "[Triggers]\n";
  for (int g = 1; g <= 5; ++g) {
    level += "Goal" + std::to_string(g) + "_Type=1\nGoal" + std::to_string(g) + "_Data1=100000\n";
    triggers += "TriggerGoal" + std::to_string(g) + "_Type=6\nTriggerGoal" + std::to_string(g) + "_Data1=2\n";
  }
  OpenTrack(std::vector<std::string>(45, level + triggers));
  EXPECT_TRUE(g_GoalDlg.DumpGoals());
  EXPECT_GT(g_Clipboard.size(), 65536u);
  // Building the dump a second time must give the same text, so the first pass may leave nothing
  // behind that changes the next one.
  EXPECT_EQ(g_Clipboard, g_GoalDlg.BuildGoalDump());
  // The closing blank lines and the last level's heading show that the end of the text arrived,
  // which the size alone would not prove.
  EXPECT_EQ(g_Clipboard.substr(g_Clipboard.size() - 6), "\r\n\r\n\r\n");
  EXPECT_NE(g_Clipboard.find("Level 45\r\n"), std::string::npos);
  // Success is reported with an alert as well, so the failure below is the second one.
  ASSERT_EQ(m_Alerts.shown.size(), 1u);

  g_bClipboardWorks = false;
  EXPECT_FALSE(g_GoalDlg.DumpGoals());
  ASSERT_EQ(m_Alerts.shown.size(), 2u);
  EXPECT_NE(m_Alerts.shown[1].text.find("clipboard"), std::string::npos);
}

TEST_F(GoalDumpTest, TheDumpButtonKeepsTheEditsAndRestartsTheLevel) {
  OpenTrack({m_Fixture});
  m_Script.Type(1042, "77000");
  m_Script.Hit(kGoalDlgDump);
  // The dump button ends the dialog the way OK and restart does: it saves the edits, returns 3 and
  // posts the same command. The dump lists the archive's one level as 01, while the edited money
  // goes to the file of level 7.
  EXPECT_EQ(g_GoalDlg.DoDialog(), 3);
  EXPECT_NE(g_Clipboard.find("Level 01\r\n"), std::string::npos);
  EXPECT_NE(LevelFile().find("PlayerStartMoney=77000\n"), std::string::npos);
  EXPECT_EQ(g_Posted, (std::vector<std::pair<DWORD, LONG>>{{43034, 1}}));
}

// ---- The level-file rewriter ----

TEST(LevelFileKeys, KeysAreSetInPlaceAndEverythingElseKept) {
  // A replaced line is written anew as Key=value in the caller's spelling, so its indent and
  // trailing note go: "  money = 5 # note" becomes "Money=7". Values get a backslash before # and
  // before a backslash, and a line break inside a value is dropped because it would end the line.
  const struct {
    const char* what;
    const char* text;
    std::vector<SLevelFileKey> keys;
    const char* expected;
  } cases[] = {
      {"replaced in place, blanks and letter case as the reader",
       "[goals]\n  money = 5 # note\nB=1\n", {{"Goals", "Money", "7"}}, "[goals]\nMoney=7\nB=1\n"},
      {"added after the section's last key, before the blank line",
       "[Goals]\nA=1\n\n[Other]\nA=2\n", {{"Goals", "B", "2"}, {"Other", "A", "3"}}, "[Goals]\nA=1\nB=2\n\n[Other]\nA=3\n"},
      {"the first section of that name only",
       "[Goals]\nA=1\n[Goals]\nA=2\n", {{"Goals", "A", "9"}}, "[Goals]\nA=9\n[Goals]\nA=2\n"},
      {"a missing section at the end, a last line ended", "# c\nX=1", {{"Triggers", "T", "1"}}, "# c\nX=1\n[Triggers]\nT=1\n"},
      {"an empty section and an empty text", "[Goals]", {{"Goals", "A", "1"}}, "[Goals]\nA=1\n"},
      {"the text's line ends", "[Goals]\r\nA=1\r\n", {{"Goals", "A", "2"}, {"Goals", "B", "3"}}, "[Goals]\r\nA=2\r\nB=3\r\n"},
      {"escaped values", "[Goals]\n", {{"Goals", "Name", "a#b\\c\nd"}}, "[Goals]\nName=a\\#b\\\\cd\n"},
      {"a commented-out key is no key", "[Goals]\n#A=1\n", {{"Goals", "A", "2"}}, "[Goals]\nA=2\n#A=1\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(LevelFile_SetKeys(c.text, c.keys), c.expected) << c.what;
  // The escaped value reads back as written.
  CFenInfo info;
  // The value 4#\x is stored as 4\#\\x. Unescaped, the # would start a comment and the reader
  // would return just the part before it. The empty text also makes the rewriter add the section
  // itself.
  const std::string text = LevelFile_SetKeys("", {{"Goals", "Name", "4#\\x"}});
  ASSERT_TRUE(info.LoadFromBuf(text.data(), int32_t(text.size())));
  EXPECT_STREQ(info.GetValString("Goals", nullptr, nullptr, "Name", ""), "4#\\x");
}

}  // namespace
