// The game manager started on a real (hidden) window with the sample archive: its faults (no main
// archive, the engine failing at each retry, a small display answered No, no user data folder),
// the shut-down that writes once and only once, the frame clock and the command table; and the
// program itself run headless, whose log must hold start-up and shut-down in their order.
#include <SDL.h>
#include <gtest/gtest.h>

#include "game/play/PlayState.h"
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "framework/FakeGameClock.h"
#include "GameTestEnv.h"
#include "ProgramRun.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/AtomicFile.h"
#include "base/platform/BrowseWeb.h"
#include "game/RecordingAlerts.h"
#include "base/platform/MessageBox.h"
#include "base/platform/PrivateProfile.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "base/rez/RezMgr.h"
#include "game/awards/AwardMgr.h"
#include "devices/display/DDraw.h"
#include "framework/FenGameApp.h"
#include "framework/FenGameWnd.h"
#include "game/app/DlgFuncs.h"
#include "game/app/DevMode.h"
#include "game/screenkit/SpriteSet.h"
#include "game/sound/AmbientMgr.h"
#include "game/app/GameApp.h"
#include "game/app/GameMgr.h"
#include "game/app/MessageBoxState.h"
#include "game/app/StateMgr.h"
#include "game/app/User.h"
#include "game/app/WholeGameApp.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"

namespace fs = std::filesystem;

namespace {

// A game manager whose machine the test chooses: the display's size, whether a user data folder
// exists, and how many engine starts fail.
class CTestGameMgr : public CGameMgr {
 public:
  int displayHeight = 1024;
  bool userFolder = true;
  int failStarts = 0;
  struct Start {
    int depth;
    DWORD flags;
  };
  std::vector<Start> starts;

 protected:
  void MeasureDisplay(int& width, int& height) override {
    width = 1280;
    height = displayHeight;
  }
  bool FindUserDataFolder(std::string& folder) override {
    return userFolder && CGameMgr::FindUserDataFolder(folder);
  }
  BOOL StartEngine(HWND window, int depth, DWORD flags) override {
    starts.push_back({depth, flags});
    if (failStarts-- > 0) return FALSE;
    return CGameMgr::StartEngine(window, depth, flags);
  }
};

class CTestGameApp : public CFenGameApp {
 public:
  explicit CTestGameApp(CTestGameMgr& mgr) : m_Mgr(mgr) {}
  ~CTestGameApp() override { CTestGameApp::Term(); }
  CFenGameMgr* OnCreateGameManager() override { return &m_Mgr; }
  void OnDestroyGameManager(CFenGameMgr*) override { m_Mgr.Term(); }
  CFenGameWnd* OnCreateGameWindow() override { return &m_Wnd; }
  void OnDestroyGameWindow(CFenGameWnd* window) override { window->Term(); }

 private:
  CTestGameMgr& m_Mgr;
  CGameWnd m_Wnd;
};

class GameMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(machine.video);
    g_FenInfo.Clear();
    // The sample archive of the build, and a window the test can run windowed.
    env.LinkSampleArchive();
    Put("Display", "FullScreen", "0");
  }
  void TearDown() override {
    app.Term();
    g_FenInfo.Clear();
  }
  static void Put(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, "x");
  }
  bool Start() { return WholeGame_Start(app); }
  std::vector<std::string> AlertTexts() const {
    std::vector<std::string> texts;
    for (const AlertRequest& a : alerts.shown) texts.push_back(a.caption + "|" + a.text);
    return texts;
  }

  GameTestEnv env;
  RecordingAlerts alerts;
  WholeGameMachine machine{&alerts, "Kim Player"};
  CTestGameMgr mgr;
  CTestGameApp app{mgr};
};

// Counts the renames onto the preference file: each is one complete write of the store.
class StoreWriteCounter {
 public:
  explicit StoreWriteCounter(const fs::path& folder) {
    fs::create_directories(folder);
    m_fd = inotify_init1(IN_NONBLOCK);
    if (m_fd >= 0) inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO);
  }
  ~StoreWriteCounter() {
    if (m_fd >= 0) close(m_fd);
  }
  int Count() {
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(m_fd, buffer, sizeof buffer)) > 0;)
      for (char* p = buffer; p < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        if (event->len && std::strcmp(event->name, "preferences") == 0) ++count;
        p += sizeof(inotify_event) + event->len;
      }
    return count;
  }

 private:
  int m_fd = -1;
};

}  // namespace

TEST_F(GameMgrTest, StartsOnTheLogoScreenAndSavesOnceAtShutDown) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(1u, g_StateMgr.GetCurStateID());
  EXPECT_STREQ("v1.1.unl.linux", g_sVersionString);
  EXPECT_STREQ("Kim Player", g_User.GetName());
  EXPECT_EQ(1, mgr.GetNumRuns());
  EXPECT_NE(nullptr, g_pCoverSpriteSet);
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_STRNE("", g_sUserDataPath);
  EXPECT_EQ(g_sUserDataPath + std::string("Ardenvale4.ini"), g_sIniFile);

  StoreWriteCounter writes(env.PrefsFile().parent_path());
  mgr.Term();
  // The options and the profiles went to disk in one write of the store.
  EXPECT_EQ(1, writes.Count());
  EXPECT_EQ("1", GameTestEnv::Stored("Misc:NumRuns"));
  EXPECT_EQ("unl.linux", GameTestEnv::Stored("Misc:VersionSuffix"));
  EXPECT_EQ("v1.1.unl.linux", GameTestEnv::Stored("Software\\Velmoor\\Ardenvale4:Version"));
  EXPECT_EQ("Kim Player", GameTestEnv::Stored("User0:Name"));
  EXPECT_EQ("0", GameTestEnv::Stored("Display:FullScreen"));

  // The second Term (the static destructor's at process end) writes nothing.
  Put("Misc", "NumRuns", "77");
  writes.Count();
  mgr.Term();
  EXPECT_EQ(0, writes.Count());
  EXPECT_EQ("77", GameTestEnv::Stored("Misc:NumRuns"));
}

// A full disk at shut-down: the player is told once for the awards and once for the preferences,
// with the reason, each failure is on stderr, and the files from before stay whole.
TEST_F(GameMgrTest, FailedWritesAtShutDownAreToldOnceAndTheOldFilesStay) {
  ASSERT_TRUE(Start());
  char award[512];
  ASSERT_TRUE(g_User.GetAwardFileName(award, sizeof award));
  ASSERT_TRUE(g_AwardMgr.Save());
  const auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string awardsBefore = read(award);
  ASSERT_FALSE(awardsBefore.empty());
  Put("Misc", "Changed", "1");  // something for the shut-down to write
  const std::string prefsWithChange = read(env.PrefsFile());

  AtomicFile_FailWritesAfter(0);
  testing::internal::CaptureStderr();
  mgr.Term();
  const std::string err = testing::internal::GetCapturedStderr();
  AtomicFile_FailWritesAfter(SIZE_MAX);

  const std::vector<std::string> told = AlertTexts();
  ASSERT_EQ(2u, told.size());
  EXPECT_NE(std::string::npos, told[0].find("The awards could not be saved: No space left on device")) << told[0];
  EXPECT_NE(std::string::npos, told[1].find("The preferences could not be saved: No space left on device")) << told[1];
  EXPECT_NE(std::string::npos, err.find("The awards could not be saved to " + std::string(award))) << err;
  EXPECT_NE(std::string::npos, err.find("the preferences could not be saved")) << err;
  EXPECT_EQ(awardsBefore, read(award));
  EXPECT_EQ(prefsWithChange, read(env.PrefsFile()));
}

// The survey page opens at shut-down only for a web address, only through the desktop's opener,
// and only once a run.
TEST_F(GameMgrTest, SurveyLinkOpensOnlyWebAddressesOnce) {
  static std::vector<std::string> s_opened;
  Utils_SetUrlOpener([](const char* url) {
    s_opened.push_back(url);
    return 0;
  });
  const struct {
    const char* link;
    std::vector<std::string> opened;
  } rows[] = {{"https://survey.example.invalid/a?b=1", {"https://survey.example.invalid/a?b=1"}},
              {"http://survey.example.invalid/", {"http://survey.example.invalid/"}},
              {"file:///etc", {}},
              {"mailto:someone@example.invalid", {}},
              {"https://x.invalid/; rm -rf ~", {}},
              {"/usr/bin/xterm", {}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.link);
    env.PutData("build.fif", std::string("[BUILD]\nDO_SURVEY_LINK=true\nSURVEY_LINK=") + row.link + "\n");
    s_opened.clear();
    CTestGameMgr fresh;
    CTestGameApp freshApp(fresh);
    ASSERT_TRUE(WholeGame_Start(freshApp));
    freshApp.Term();
    EXPECT_EQ(row.opened, s_opened);
  }
  Utils_SetUrlOpener(nullptr);
}

TEST_F(GameMgrTest, SkipLogoStartsOnTheTitleScreen) {
  env.PutData("build.fif", "[BUILD]\nSKIP_LOGO_1=true\n");
  ASSERT_TRUE(Start());
  EXPECT_EQ(3u, g_StateMgr.GetCurStateID());
}

// A missing main archive, or a pipe where it should be (never waited on), is reported in the box
// and on stderr, and nothing is written.
TEST_F(GameMgrTest, MissingMainArchiveIsReportedAndNothingIsWritten) {
  const fs::path archive = env.root / "data" / "ARDENVALE4.rez";
  enum class Kind { Missing, Pipe, EmptyFolder, FolderWithoutLogo, LinkLoop };
  const struct {
    const char* name;
    Kind kind;
    const char* onStderr;
  } cases[] = {
      {"missing", Kind::Missing, "cannot load the main data file"},
      {"named pipe", Kind::Pipe, "a named pipe"},
      // A folder of that name is an archive by design, but one without what start-up reads would
      // leave a black window for ever.
      {"empty folder", Kind::EmptyFolder, "no language file"},
      {"folder without the logo", Kind::FolderWithoutLogo, "no LOGO folder"},
      {"link loop", Kind::LinkLoop, "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(archive);
    alerts.shown.clear();
    switch (c.kind) {
      case Kind::Missing: break;
      case Kind::Pipe: ASSERT_EQ(0, mkfifo(archive.c_str(), 0600)); break;
      case Kind::EmptyFolder: ASSERT_TRUE(fs::create_directory(archive)); break;
      case Kind::FolderWithoutLogo:
        ASSERT_TRUE(fs::create_directories(archive / "INFO"));
        { std::ofstream(archive / "INFO" / "LANGUAGE.FIF") << "[language]\ndefault=english\n"; }
        break;
      case Kind::LinkLoop: ASSERT_EQ(0, symlink(archive.c_str(), archive.c_str())); break;
    }
    const auto stamp = fs::last_write_time(env.PrefsFile());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Start());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find(c.onStderr)) << err;
    EXPECT_EQ(std::vector<std::string>{"Ardenvale 4: Sunward|ERROR - Can't load main data file. Please re-install the game."},
              AlertTexts());
    EXPECT_EQ(stamp, fs::last_write_time(env.PrefsFile()));
    EXPECT_EQ("(missing)", GameTestEnv::Stored("Misc:NumRuns"));
    app.Term();
  }
}

// The engine is tried again in 16 bits and then windowed, only when starting full screen.
TEST_F(GameMgrTest, EngineFailingAtEachRetry) {
  const struct {
    const char* fullScreen;
    const char* bits32;
    int failures;
    bool started;
    std::vector<int> depths;
    DWORD lastFlags;
  } rows[] = {
      {"0", "1", 1, false, {32}, 0x1280 | 0x400 | 0x200},
      {"1", "1", 3, false, {32, 16, 16}, 0x1480 | 0x200},
      {"1", "1", 2, true, {32, 16, 16}, 0x1480 | 0x200},
      {"1", "0", 1, false, {16}, 0x1480},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.fullScreen) + row.bits32 + std::to_string(row.failures));
    Put("Display", "FullScreen", row.fullScreen);
    Put("Display", "FullScreen32Bit", row.bits32);
    alerts.shown.clear();
    mgr.starts.clear();
    mgr.failStarts = row.failures;
    // Full screen is asked of the engine only: the hidden window stays as it is.
    EXPECT_EQ(row.started, Start());
    std::vector<int> depths;
    for (const auto& start : mgr.starts) depths.push_back(start.depth);
    EXPECT_EQ(row.depths, depths);
    ASSERT_FALSE(mgr.starts.empty());
    EXPECT_EQ(row.lastFlags, mgr.starts.back().flags);
    EXPECT_EQ(row.started ? 0u : 1u, alerts.shown.size());
    if (!row.started) {
      EXPECT_NE(std::string::npos, alerts.shown[0].text.find("The display could not be started"));
    }
    app.Term();
  }
}

TEST_F(GameMgrTest, SmallDisplayAsksBeforeAWindowedStart) {
  const struct {
    int height;
    int answer;
    bool started;
    size_t questions;
  } rows[] = {{768, IDYES, true, 0}, {767, 2, false, 1}, {767, 1, true, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.height);
    alerts.shown.clear();
    alerts.answer = row.answer == IDYES ? 1 : row.answer;
    mgr.displayHeight = row.height;
    mgr.starts.clear();
    EXPECT_EQ(row.started, Start());
    EXPECT_EQ(row.questions, alerts.shown.size());
    if (row.questions && row.started) {
      // Yes: this start goes full screen.
      ASSERT_FALSE(mgr.starts.empty());
      EXPECT_EQ(0u, mgr.starts[0].flags & VEXF_WINDOWED);
    }
    if (!row.started) {
      EXPECT_TRUE(mgr.starts.empty());
    }
    app.Term();
  }
}

// Without a user data folder the game still runs, says so once, and never names a file under "/".
TEST_F(GameMgrTest, NoUserDataFolder) {
  mgr.userFolder = false;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(Start());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("no user data folder")) << err;
  EXPECT_STREQ("", g_sUserDataPath);
  EXPECT_STREQ("Ardenvale4.ini", g_sIniFile);
  ASSERT_EQ(1u, alerts.shown.size());
  EXPECT_NE(std::string::npos, (alerts.shown[0].caption + alerts.shown[0].text).find("No folder for your data"));
  char name[256];
  EXPECT_FALSE(g_User.GetSaveFileName(name, sizeof name, 1));
  EXPECT_FALSE(g_User.GetAwardFileName(name, sizeof name));
}

TEST_F(GameMgrTest, ChangedVersionSuffixDiscardsTheProfilesOnce) {
  const struct {
    const char* stored;
    bool discarded;
  } rows[] = {{"", false},         {"UNL.MAC", false},   {"unl.linux", false}, {"Fen", false},
               {"int", false},      {"old.mac", true},    {"old.linux", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored);
    Put("Misc", "NumUsers", "1");
    Put("User0", "Name", "Stored Player");
    Put("User0", "Guid", "AB-1");
    Put("Misc", "DefaultUserGuid", "AB-1");
    Put("Misc", "VersionSuffix", row.stored);
    ASSERT_TRUE(Start());
    EXPECT_STREQ(row.discarded ? "Kim Player" : "Stored Player", g_User.GetName());
    app.Term();
    EXPECT_EQ("unl.linux", GameTestEnv::Stored("Misc:VersionSuffix"));
  }
}

// One bit flipped on the disk in the preferences (in a score table's line, as a player found it):
// the player is told in a box, and the profile comes back with its identifier, so the saved game
// and the awards named after it are found again. With the copy kept beside the file every value
// comes back; without it, the entries that still read.
TEST_F(GameMgrTest, PreferencesDamagedOnTheDiskKeepTheProfileAndItsSaves) {
  for (const bool withCopy : {true, false}) {
    SCOPED_TRACE(withCopy ? "copy kept" : "no copy");
    ASSERT_TRUE(Start());
    const std::string guid = g_User.GetGuid();
    char save[512];
    ASSERT_TRUE(g_User.GetSaveFileName(save, sizeof save, 2));
    app.Term();
    fs::create_directories(fs::path(save).parent_path());
    std::ofstream(save, std::ios::binary) << std::string(218000, 'x');

    std::fstream prefs(env.PrefsFile(), std::ios::in | std::ios::out | std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(prefs)), {});
    const size_t line = text.find("Scores:casual_2=");
    ASSERT_NE(std::string::npos, line);
    prefs.seekp(std::streamoff(line + 60));
    prefs.put(char(text[line + 60] ^ 0x40));
    prefs.close();
    const fs::path copy = CPrefStore::CopyPathOf(env.PrefsFile().string());
    ASSERT_TRUE(fs::exists(copy));
    if (!withCopy) fs::remove(copy);

    alerts.shown.clear();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Start());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(guid, g_User.GetGuid());
    EXPECT_STREQ("Kim Player", g_User.GetName());
    EXPECT_EQ(1, g_UserMgr.GetNumUsers());
    EXPECT_TRUE(mgr.ExistValidSaveFile(2));
    const std::vector<std::string> told = AlertTexts();
    ASSERT_EQ(1u, told.size());
    EXPECT_NE(std::string::npos, told[0].find(withCopy ? "read back from the copy" : "could still be read")) << told[0];
    EXPECT_NE(std::string::npos, told[0].find("preferences.damaged")) << told[0];
    EXPECT_TRUE(fs::exists(env.PrefsFile().string() + ".damaged"));
    // The store on disk reads whole again at once.
    CPrefStore other(&CPrefStore::DefaultPath);
    std::string value;
    EXPECT_TRUE(other.Get("User0:Guid", &value));
    EXPECT_EQ("", other.LastError());
    app.Term();
    fs::remove(env.PrefsFile().string() + ".damaged");
    fs::remove(save);
  }
}

// A profile made and an option changed are on disk at once, not only once the game quits.
TEST_F(GameMgrTest, ProfilesAndOptionsReachTheDiskWhenTheyChange) {
  ASSERT_TRUE(Start());
  // The first run's profile, made at start-up.
  EXPECT_EQ("Kim Player", GameTestEnv::Stored("User0:Name"));
  EXPECT_EQ(g_User.GetGuid(), GameTestEnv::Stored("Misc:DefaultUserGuid"));
  EXPECT_EQ("(missing)", GameTestEnv::Stored("Misc:NumRuns"));  // counted as the run ends

  ASSERT_TRUE(g_UserMgr.AddUser("Robin", true));
  mgr.UpdateAudioVolumes(100, 35);
  StoreWriteCounter writes(env.PrefsFile().parent_path());
  mgr.OnCommand(0, 42059, 0);  // any command a dialog's button posts
  EXPECT_EQ(1, writes.Count());
  EXPECT_EQ("Robin", GameTestEnv::Stored("User1:Name"));
  EXPECT_EQ(g_User.GetGuid(), GameTestEnv::Stored("Misc:DefaultUserGuid"));
  EXPECT_EQ("35", GameTestEnv::Stored("Audio:MusicVolume"));
  // Nothing changed: nothing written.
  mgr.OnCommand(0, 42059, 0);
  EXPECT_EQ(0, writes.Count());
}

TEST_F(GameMgrTest, FrameTimeIsCappedAndPostedCommandsWaitForTheLoop) {
  ASSERT_TRUE(Start());
  FakeGameClock clock(50000);
  clock.stepPerRead = 1;  // the frame limiter waits on the clock
  mgr.OnUpdate();
  const DWORD before = g_dwGameTime;
  const DWORD frames = g_dwUpdateCounter;
  clock.now += 300;  // a stall
  mgr.OnUpdate();
  EXPECT_EQ(100u, g_dwDeltaTime);
  EXPECT_EQ(before + 100, g_dwGameTime);
  EXPECT_EQ(frames + 1, g_dwUpdateCounter);

  // A command posted before the frame is not handled inside it: Sleep(0) dispatches nothing.
  app.GetGameWnd()->PostCommand(40001, 0);
  mgr.OnUpdate();
  EXPECT_EQ(1u, g_StateMgr.GetCurStateID());
  WinMessage_PumpPosted();
  EXPECT_EQ(3u, g_StateMgr.GetCurStateID());

  // Developer total pause: the Pause key stops the clock only in developer mode.
  EXPECT_FALSE(mgr.OnKeyDown(19, 0));
  g_bDevMode = true;
  EXPECT_TRUE(mgr.OnKeyDown(19, 0));
  const DWORD paused = g_dwGameTime;
  clock.now += 50;
  mgr.OnUpdate();
  EXPECT_EQ(paused, g_dwGameTime);
  EXPECT_TRUE(mgr.OnKeyDown(19, 0));
  g_bDevMode = false;
  clock.now += 50;
  mgr.OnUpdate();
  EXPECT_LT(paused, g_dwGameTime);
}

TEST_F(GameMgrTest, CommandTable) {
  ASSERT_TRUE(Start());
  FakeGameClock clock(90000);
  clock.stepPerRead = 1;
  CFenGameWnd* window = app.GetGameWnd();
  EXPECT_TRUE(mgr.OnCommand(0, 40001, 0));
  EXPECT_EQ(3u, g_StateMgr.GetCurStateID());
  EXPECT_TRUE(mgr.OnCommand(0, 42023, 1));
  EXPECT_EQ(1u, g_StateMgr.GetCurStateID());
  EXPECT_TRUE(mgr.OnCommand(0, 42080, 0));
  EXPECT_EQ(3u, g_StateMgr.GetCurStateID());
  const int plays = mgr.GetNumModePlays(0);
  g_dwSaveDataSize = 5;
  const DWORD frames = g_dwUpdateCounter;
  EXPECT_TRUE(mgr.OnCommand(0, 40005, 0));
  EXPECT_EQ(frames + 2, g_dwUpdateCounter);  // two frames first
  EXPECT_EQ(plays + 1, mgr.GetNumModePlays(0));
  // The old snapshot is gone; the new level's intro took its own.
  EXPECT_NE(5u, g_dwSaveDataSize);
  EXPECT_EQ(4u, g_StateMgr.GetCurStateID());
  ASSERT_NE(g_pPlayState, nullptr);
  EXPECT_EQ(9, g_pPlayState->GetSubState());
  EXPECT_TRUE(mgr.OnCommand(0, 42106, 0));
  EXPECT_TRUE(window->IsClosing());
  EXPECT_TRUE(mgr.OnCommand(0, 42107, 0));
  EXPECT_FALSE(window->IsClosing());
  EXPECT_FALSE(mgr.OnCommand(0, 41999, 0));

  // Quit in the play screen asks first; only Yes closes.
  EXPECT_TRUE(mgr.OnCommand(0, 40002, 0));
  EXPECT_EQ(kMessageBoxStateID, g_StateMgr.GetCurStateID());
  EXPECT_EQ(4u, g_StateMgr.GetSaveState()->GetID());
  g_StateMgr.PopState();
  CMessageBoxState::m_nButtonPressed = kMessageBoxNo;
  EXPECT_TRUE(mgr.OnCommand(0, 42045, 42046));
  WinMessage_PumpPosted();
  EXPECT_FALSE(window->IsClosing());

  // A command sent from inside a handler is handled at once: the display switch on a too small
  // display opens its message before it returns.
  EXPECT_TRUE(mgr.OnCommand(0, 40001, 0));
  mgr.displayHeight = 767;
  EXPECT_FALSE(mgr.OnDisplayChange());  // measures again, then switches from "full screen"
  EXPECT_STREQ("CANTRUNWINDOWED", g_sFifMsgID);
  EXPECT_EQ(kMessageBoxStateID, g_StateMgr.GetCurStateID());
  g_StateMgr.PopState();
  g_Vex.SetFlag(VEXF_WINDOWED);

  // Quit on the title screen closes at once.
  EXPECT_TRUE(mgr.OnCommand(0, 40002, 0));
  WinMessage_PumpPosted();
  EXPECT_TRUE(window->IsClosing());
}

TEST_F(GameMgrTest, AudioVolumesAreClamped) {
  ASSERT_TRUE(Start());
  mgr.UpdateAudioVolumes(150, -5);
  EXPECT_EQ(100, CSoundMgr::GetMasterVolume());
  EXPECT_EQ(0, g_nMusicVolume);
  EXPECT_EQ(0, g_AmbientMgr.GetVolume());
  mgr.UpdateAudioVolumes(40, 60);
  EXPECT_EQ(40, CSoundMgr::GetMasterVolume());
  EXPECT_EQ(60, g_nMusicVolume);
  EXPECT_EQ(60, g_AmbientMgr.GetVolume()) << "the ambient loop follows the music volume";
  mgr.UpdateAudioVolumes(100, 100);
}

TEST_F(GameMgrTest, CoverSpritesFollowTheLevel) {
  ASSERT_TRUE(Start());
  CDynamicMgr* objects = g_Vex.GetDynamicMgr();
  mgr.CreateCoverSpritesForLevel(1);
  EXPECT_EQ(1, g_nCoverSpriteLevel);
  EXPECT_EQ(3, objects->GetNumIDs(6401));
  EXPECT_TRUE(g_Vex.GetImageMgr()->ExistImageSet("MAPCOVERSPRITES"));
  mgr.CreateCoverSpritesForLevel(1);  // the loaded level: nothing changes
  objects->RemoveAllFlagged();
  EXPECT_EQ(3, objects->GetNumIDs(6401));
  mgr.CreateCoverSpritesForLevel(2);  // no cut-outs for map 02
  objects->RemoveAllFlagged();
  EXPECT_EQ(0, g_nCoverSpriteLevel);
  EXPECT_EQ(0, objects->GetNumIDs(6401));
  EXPECT_FALSE(g_Vex.GetImageMgr()->ExistImageSet("MAPCOVERSPRITES"));
  mgr.CreateCoverSpritesForLevel(1);
  mgr.CreateCoverSpritesForLevel(0);
  objects->RemoveAllFlagged();
  EXPECT_EQ(0, g_nCoverSpriteLevel);
  EXPECT_EQ(0, objects->GetNumIDs(6401));
}

// Shift held at start shows the start-up options; Cancel ends the program before anything starts.
TEST_F(GameMgrTest, ShiftAndCancelEndTheProgramWritingNothing) {
  fs::remove(env.PrefsFile());
  static int s_nDialogs;
  s_nDialogs = 0;
  GameMainHooks hooks;
  hooks.isKeyDown = [](int code) { return code == kMacKeyShift; };
  hooks.startupDialog = [] {
    ++s_nDialogs;
    return 2;
  };
  GameMain_SetHooks(&hooks);
  char program[] = "ardenvale4";
  char* argv[] = {program, nullptr};
  EXPECT_EQ(0, GameMain(1, argv));
  GameMain_SetHooks(nullptr);
  EXPECT_EQ(1, s_nDialogs);
  EXPECT_FALSE(env.PrefsWritten());
  EXPECT_FALSE(g_GameApp.GetGameWnd());
}

// Without a display there is no window to play in: the program says so on stderr and fails at
// once, instead of running its frames unseen and ending as if all went well.
TEST(GameProgram, WithoutADisplayTheStartFailsAndSaysWhy) {
  GameTestEnv env;
  env.LinkSampleArchive();
  const fs::path work = env.root / "work";
  fs::create_directories(work);
  const std::string program = (fs::path(ARDV_BINARY_DIR) / "ardenvale4").string();
  testing::internal::CaptureStderr();
  const int status = ProgramRun_Wait(
      ProgramRun_Start(program, {"--frames", "20"}, work, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}),
      std::chrono::minutes(2));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(0, status);
  EXPECT_NE(-1, status) << "the program did not end";
  EXPECT_NE(std::string::npos, err.find("no display")) << err;
}

// The program, run headless for 200 frames, logs start-up and shut-down in their order.
TEST(GameProgram, HeadlessRunLogsStartUpAndShutDownInOrder) {
  GameTestEnv env;
  env.LinkSampleArchive();
  WritePrivateProfileString("Internal", "EnableLogging", "1", "x");
  WritePrivateProfileString("Display", "FullScreen", "0", "x");
  const fs::path work = env.root / "work";
  fs::create_directories(work);
  const std::string program = (fs::path(ARDV_BINARY_DIR) / "ardenvale4").string();
  ASSERT_TRUE(fs::exists(program));
  EXPECT_EQ(0, ProgramRun(program, {"--frames", "200"}, work, std::chrono::minutes(5)));

  const std::vector<std::string> expected = {
      "Application started.",
      "CGameMgr::Init() - Enter",
      "Initializing RezMgr by opening the main rez file...",
      "Added MAIN rez file",
      "Attempting to add optional PARTNER rez file...",
      "PARTNER rez file not found",
      "Attempting to add optional LOCALIZE rez file...",
      "LOCALIZE rez file not found",
      "Attempting to add optional EXTRA rez file...",
      "EXTRA rez file not found",
      "Initializing FreeType library...",
      "Loading fif files...",
      "loaded info\\language.fif",
      "loaded info\\lang-english.fif",
      "Loading build parameter overrides...",
      "Looking for a custom channel id...",
      "Custom channel id not found",
      "Loading build parameter overrides from the registry...",
      "Version string is v1.1.unl.linux...",
      "Version string with time stamp is v1.1.unl.linux (",
      "Channel ID is empty",
      "Initializing FenText...",
      "translation table low = 0 high = 0 file = info/xlate.tbl",
      "Translation table loaded successfully.",
      "Performing version adjustments...",
      "Initializing network communications...",
      "Loading option settings...",
      "Initializing and loading the user manager...",
      "Checking for valid window mode settings...",
      "Initializing VEX with Flags value = 5760",
      "StartFullScreen = false",
      "Sound Device Name is ",
      "VEX has been successfully initialized.",
      "Adding OggVorbis sound decoder...",
      "Adding Fim decoder...",
      "Adding logics...",
      "Setting up house data...",
      "Initializing the State manager...",
      "Loading global images...",
      "Loading global sounds...",
      "Loading global animations...",
      "Initializing message box draw statics...",
      "Successfully set primary audio buffer format to first sound's settings",
      "Initializing the music loader...",
      "Initializing the house image manager...",
      "Setting starting state (1)...",
      "CGameMgr::Init() - Exit",
      "CGameMgr::Term() - Enter",
      "Terminating the state manager...",
      "Saving options...",
      "Saving users...",
      "Terminating the User manager...",
      "Terminating the Award manager...",
      "Terminating the HighScores manager...",
      "Terminating the music loader...",
      "Terminating HouseImageMgr...",
      "Terminating VEX...",
      "Closing RezMgr...",
      "Terminating FenText...",
      "Terminating the FreeType library...",
      "Deleting the OggVorbis decoder...",
      "Deleting the Fim decoder...",
      "Terminating the leaderboards...",
      "Terminating the network communications...",
      "Terminating the base class...",
      "Terminating the log system - END",
  };
  // The game's own lines, in order; the info store's and the screens' diagnostics between them
  // are left out.
  std::ifstream log(work / "ARDENVALE4.log");
  ASSERT_TRUE(log.good());
  std::vector<std::string> lines, warnings;
  for (std::string line; std::getline(log, line);) {
    if (line.find("WARNING -") != std::string::npos) warnings.push_back(line);
    for (const std::string& want : expected)
      if (line.rfind(want, 0) == 0) {
        lines.push_back(want);
        break;
      }
  }
  EXPECT_EQ(expected, lines);
  // A start that goes as it should warns of nothing.
  EXPECT_EQ(std::vector<std::string>{}, warnings);
  EXPECT_EQ("1", GameTestEnv::Stored("Misc:NumRuns"));
}
