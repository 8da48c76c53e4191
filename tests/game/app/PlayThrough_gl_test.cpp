// A career played by input alone on the sample archive: a profile made on the title screen, the
// first career level begun, the level saved and left through its menu, and a second run of the
// program (a process of its own) that continues it and finds the same town; a level lost by its
// deadline; and the game killed while it saves, leaving files that load. The second runs and the
// copies killed are this test program started again with a test filter.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameByHand.h"
#include "GameTestEnv.h"
#include "ProgramRun.h"
#include "RezPackTree.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/PrefStore.h"
#include "game/app/GameMgr.h"
#include "game/awards/AwardMgr.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/play/SaveFile.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Screen ids the walk passes through.
constexpr DWORD kTitle = 3, kPlay = 4, kInGameMenu = 6, kQuitQuestion = 25, kProfileName = 29,
                 kProfileList = 30, kCampaigns = 52;
// The play screen's phase once a level is lost.
constexpr int kLevelFailed = 8;

// Where the player clicks (the controls' centres).
constexpr int kChangeProfileX = 512, kChangeProfileY = 700;
constexpr int kNewProfileX = 400, kNewProfileY = 553;
constexpr int kPlayCareerX = 287, kPlayCareerY = 723;
constexpr int kTrack2X = 420, kTrack2PlayY = 455, kTrack2ContinueY = 435;
constexpr int kSignContinueX = 512, kSignContinueY = 548;
constexpr int kMenuX = 875, kMenuY = 650;
constexpr int kQuitAndSaveX = 512, kQuitAndSaveY = 262;
constexpr int kQuitToTitleX = 512, kQuitToTitleY = 439;

// What the player sees of the town: the track and level, the money, every plot's state, owner and
// house, and the goals met.
std::string TownSeen() {
  std::ostringstream out;
  out << "track " << g_nTrack << " level " << g_nLevel << " money " << g_Player.GetMoney() << "\n";
  for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {
    CMapPlot* plot = g_MapMgr.GetPlot(i);
    if (!plot) continue;
    out << "plot " << i << " state " << plot->GetState() << " owner " << plot->GetOwner() << " house "
        << plot->GetHouseType() << "/" << plot->GetHouseModel() << "\n";
  }
  for (int i = 0; i < g_GoalMgr.GetNumGoals(); ++i)
    if (const CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(i)) out << "goal " << i << " met " << goal->IsMet() << "\n";
  return out.str();
}

// The intro sign of a level, once it has come down, clicked away.
void DismissTheIntro(GameByHand& game) {
  game.Frames(200);
  game.Click(kSignContinueX, kSignContinueY, 30);
}

// Menu, then Quit & Save: back on the title screen with the level saved; the town as it stood
// under the menu in seen.
void SaveAndQuitTheLevel(GameByHand& game, std::string* seen) {
  game.Click(kMenuX, kMenuY, 30);
  ASSERT_TRUE(game.Reach(kInGameMenu)) << "screen " << game.State();
  *seen = TownSeen();
  game.Click(kQuitAndSaveX, kQuitAndSaveY, 30);
  ASSERT_TRUE(game.Reach(kQuitQuestion)) << "screen " << game.State();
  game.Keep("play_through_quit_question");
  game.Click(kQuitToTitleX, kQuitToTitleY, 30);
  ASSERT_TRUE(game.Reach(kTitle)) << "screen " << game.State();
}

// From the title screen: a profile of one's own (Change Profile, New, a name, Enter), then the
// career's first level (Play Career, the main career's Play) with its intro clicked away.
void MakeAProfileAndBeginTheCareer(GameByHand& game) {
  game.Click(kChangeProfileX, kChangeProfileY, 40);
  ASSERT_TRUE(game.Reach(kProfileList)) << "screen " << game.State();
  game.Click(kNewProfileX, kNewProfileY, 20);
  ASSERT_TRUE(game.Reach(kProfileName)) << "screen " << game.State();
  game.TypeKeys("kim");
  game.Key(SDLK_RETURN, SDL_SCANCODE_RETURN, 20);
  ASSERT_TRUE(game.Reach(kTitle)) << "screen " << game.State();
  EXPECT_STREQ("kim", g_User.GetName());
  game.Click(kPlayCareerX, kPlayCareerY, 30);
  ASSERT_TRUE(game.Reach(kCampaigns)) << "screen " << game.State();
  game.Click(kTrack2X, kTrack2PlayY, 20);
  ASSERT_TRUE(game.Reach(kPlay)) << "screen " << game.State();
  EXPECT_EQ(2, g_nTrack);
  EXPECT_EQ(1, g_nLevel);
  DismissTheIntro(game);
}

// From the title screen, the saved level of the main career continued.
void ContinueTheCareer(GameByHand& game) {
  game.Click(kPlayCareerX, kPlayCareerY, 30);
  ASSERT_TRUE(game.Reach(kCampaigns)) << "screen " << game.State();
  game.Click(kTrack2X, kTrack2ContinueY, 20);
  ASSERT_TRUE(game.Reach(kPlay)) << "screen " << game.State();
}

TEST(PlayThrough, ALevelSavedAndLeftIsContinuedByASecondRunWithTheSameTown) {
  GameTestEnv env;
  fs::create_symlink(fs::path(ARDV_BINARY_DIR) / "data" / "ARDENVALE4.rez", env.root / "data" / "ARDENVALE4.rez");
  env.PutData("build.fif", "[BUILD]\nSKIP_LOGO_1=true\n");
  const fs::path seen = env.root / "town-seen.txt";
  {
    GameByHand game;
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.Reach(kTitle)) << "screen " << game.State();
    game.Frames(30);

    ASSERT_NO_FATAL_FAILURE(MakeAProfileAndBeginTheCareer(game));
    game.Keep("play_through_level_begun");

    // Half a minute of the town running on a machine drawing ten frames a second.
    game.clock.msPerFrame = 100;
    game.Frames(300);
    game.clock.msPerFrame = 17;
    std::string town;
    ASSERT_NO_FATAL_FAILURE(SaveAndQuitTheLevel(game, &town));
    std::ofstream(seen) << town;
    EXPECT_TRUE(game.alerts.shown.empty()) << game.alerts.shown.front().text;
  }

  // The second run: a process of its own, on the same folders.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const pid_t child = ProgramRun_Start(
      self, {"--gtest_filter=PlayThroughSecondRun.*"}, env.root,
      {{"ARDV_PLAY_THROUGH_SEEN", seen.string()}, {"GTEST_OUTPUT", ""}});
  ASSERT_GT(child, 0);
  EXPECT_EQ(0, ProgramRun_Wait(child, 900s)) << "the second run failed: its own output above says why";
}

// A level whose deadline passes with its goals unmet is failed: the first career level, made short
// by an extra archive beside the game's own (the game lays "EXTRA.REZ" over its archive), so that
// the deadline comes in seconds while the career itself keeps its full time.
TEST(PlayThroughDeadline, ALevelWhoseDeadlinePassesWithItsGoalsUnmetIsFailed) {
  GameTestEnv env;
  fs::create_symlink(fs::path(ARDV_BINARY_DIR) / "data" / "ARDENVALE4.rez", env.root / "data" / "ARDENVALE4.rez");
  env.PutData("build.fif", "[BUILD]\nSKIP_LOGO_1=true\n");
  const char* kLevelItem = "MAPS/TRACKS/TRACK2/LEVELS/LEVEL01.FIF";
  std::ifstream in(fs::path(ARDV_BINARY_DIR) / "content" / "stage" / kLevelItem, std::ios::binary);
  std::string level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = level.find("LevelTimeSecs=");
  ASSERT_NE(std::string::npos, at);
  level.replace(at, level.find('\n', at) - at, "LevelTimeSecs=20");
  CRezPackDir extra;
  RezTest_Add(extra, kLevelItem, level);
  ASSERT_NO_FATAL_FAILURE(env.PutArchive("EXTRA.REZ", extra));

  GameByHand game;
  ASSERT_TRUE(game.Start());
  ASSERT_TRUE(game.Reach(kTitle)) << "screen " << game.State();
  game.Frames(30);
  ASSERT_NO_FATAL_FAILURE(MakeAProfileAndBeginTheCareer(game));
  // Nothing done: the twenty seconds run out on a machine drawing ten frames a second.
  game.clock.msPerFrame = 100;
  const bool failed = game.FramesUntil([] { return g_pPlayState && g_pPlayState->GetSubState() == kLevelFailed; }, 600);
  game.clock.msPerFrame = 17;
  game.Frames(60);
  game.Keep("play_through_level_failed");
  ASSERT_TRUE(failed) << "the level's phase: " << (g_pPlayState ? g_pPlayState->GetSubState() : -1);
  EXPECT_FALSE(g_User.IsLevelPassed(2, 1));
  EXPECT_EQ(kPlay, game.State());
  EXPECT_TRUE(game.alerts.shown.empty()) << game.alerts.shown.front().text;
}

// The files of a profile's own under the folder whose names begin with the prefix.
std::vector<fs::path> ProfileFilesNamed(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".sav")
      found.push_back(it->path());
  }
  return found;
}

// Whether the save file loads as the game's Continue reads it; why not in why.
bool SaveFileLoads(const fs::path& file, std::string* why) {
  std::vector<BYTE> bytes;
  if (!GameMgr_ReadSaveFile(file.c_str(), bytes, why)) return false;
  std::vector<BYTE> scratch(kSaveFileSize);
  DWORD length = 0;
  int mode = 0;
  return SaveFile_Decode(bytes.data(), bytes.size(), scratch.data(), length, mode, *why);
}

// Whether the award file loads as a second run would read it.
bool AwardFileOfAKillLoads(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != kAwardFileSize) return false;
  CAwardMgr awards;
  if (!awards.Init()) return false;
  const auto* body = reinterpret_cast<const BYTE*>(bytes.data());
  return awards.LoadFromBuffer(body, body + bytes.size()) != nullptr;
}

// The game killed while it saves a level: a copy continues the saved level and saves and leaves it
// again and again (the save file, the award file and the preference store written each time) and
// is killed 0..29 ms after a file appears in the save folder or the preference store's folder.
// Whatever moment the kill strikes, the save file, the award file and the store left behind load.
// A run spends most of its time starting up, so several copies run side by side, each on a machine
// of its own. ARDV_PROGRAM_KILLS sets how many kills must meet a write (3 when unset).
TEST(GameKilledWhileSaving, TheSaveAwardAndPreferenceFilesLeftBehindLoad) {
  GameTestEnv env;
  fs::create_symlink(fs::path(ARDV_BINARY_DIR) / "data" / "ARDENVALE4.rez", env.root / "data" / "ARDENVALE4.rez");
  env.PutData("build.fif", "[BUILD]\nSKIP_LOGO_1=true\n");
  // A level under way, saved, as a player leaves it.
  {
    GameByHand game;
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.Reach(kTitle)) << "screen " << game.State();
    game.Frames(30);
    ASSERT_NO_FATAL_FAILURE(MakeAProfileAndBeginTheCareer(game));
    std::string town;
    ASSERT_NO_FATAL_FAILURE(SaveAndQuitTheLevel(game, &town));
  }
  const char* asked = std::getenv("ARDV_PROGRAM_KILLS");
  const int wanted = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 3;
  constexpr int kLanes = 3;
  const std::string self = fs::read_symlink("/proc/self/exe").string();

  struct Lane {
    fs::path root;
    pid_t child = -1;
    int watch = -1;
    bool struck = false;
    std::chrono::steady_clock::time_point killAt;
    ~Lane() {
      if (watch >= 0) close(watch);
      if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
      }
    }
    bool WriteBegan() const {
      bool made = false;
      alignas(inotify_event) char buffer[4096];
      for (ssize_t n; watch >= 0 && (n = read(watch, buffer, sizeof buffer)) > 0;) made = true;
      return made;
    }
    std::vector<std::pair<std::string, std::string>> Environment() const {
      return {{"HOME", (root / "home").string()},
              {"XDG_CONFIG_HOME", (root / "config").string()},
              {"XDG_DATA_HOME", (root / "share").string()},
              {"ARDV_SAVE_AGAIN", "1"}};
    }
  };
  std::vector<Lane> lanes(kLanes);
  for (int i = 0; i < kLanes; ++i) {
    Lane& lane = lanes[size_t(i)];
    lane.root = env.root / ("lane" + std::to_string(i));
    for (const char* folder : {"home", "config", "share"}) {
      fs::create_directories(lane.root / folder);
      fs::copy(env.root / folder, lane.root / folder, fs::copy_options::recursive);
    }
    const std::vector<fs::path> saves = ProfileFilesNamed(lane.root, "Ardenvale4_Track2_");
    ASSERT_EQ(1u, saves.size());
    lane.watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(lane.watch, 0);
    ASSERT_GE(inotify_add_watch(lane.watch, saves[0].parent_path().c_str(), IN_CREATE), 0);
    ASSERT_GE(inotify_add_watch(lane.watch, (lane.root / "config" / "ardenvale4").c_str(), IN_CREATE), 0);
  }
  int kills = 0, started = 0;
  auto next = [&](Lane& lane) {
    lane.WriteBegan();
    lane.child = ProgramRun_Start(self, {"--gtest_filter=SaveAgainAndAgain.*"}, lane.root, lane.Environment());
    lane.struck = false;
    ++started;
  };
  for (Lane& lane : lanes) next(lane);
  const auto until = std::chrono::steady_clock::now() + 60min;
  while (kills < wanted) {
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "kills that met a write: " << kills;
    for (Lane& lane : lanes) {
      if (lane.child <= 0) continue;
      if (!lane.struck && lane.WriteBegan()) {
        lane.struck = true;
        lane.killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds((started * 7 + kills * 3) % 30);
      }
      int status = 0;
      const pid_t done = waitpid(lane.child, &status, WNOHANG);
      if (done == 0 && (!lane.struck || std::chrono::steady_clock::now() < lane.killAt)) continue;
      if (done == 0) {
        kill(lane.child, SIGKILL);
        ASSERT_EQ(lane.child, waitpid(lane.child, &status, 0));
        ++kills;
      } else {
        ASSERT_EQ(done, lane.child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a saving run failed on its own";
      }
      lane.child = -1;
      SCOPED_TRACE(lane.root.string() + " after kill " + std::to_string(kills));
      const std::vector<fs::path> saves = ProfileFilesNamed(lane.root, "Ardenvale4_Track2_");
      ASSERT_EQ(1u, saves.size());
      std::string why;
      EXPECT_TRUE(SaveFileLoads(saves[0], &why)) << why;
      // The guest's and the player's.
      const std::vector<fs::path> awards = ProfileFilesNamed(lane.root, "Ardenvale4_Award_");
      ASSERT_EQ(2u, awards.size());
      for (const fs::path& file : awards) EXPECT_TRUE(AwardFileOfAKillLoads(file)) << file;
      const std::string store = (lane.root / "config" / "ardenvale4" / "preferences").string();
      CPrefStore prefs([store] { return store; });
      std::string users;
      EXPECT_TRUE(prefs.Get("Misc:NumUsers", &users)) << prefs.LastError();
      EXPECT_EQ("", prefs.LastError());
      if (::testing::Test::HasFailure()) return;
      if (kills < wanted) next(lane);
    }
    std::this_thread::sleep_for(1ms);
  }
}

// The copy the kill test starts: the saved level continued, then saved and left, over and over.
TEST(SaveAgainAndAgain, ContinuesSavesAndLeaves) {
  if (!std::getenv("ARDV_SAVE_AGAIN")) GTEST_SKIP() << "run by the kill test as a copy of the game";
  GameByHand game;
  ASSERT_TRUE(game.Start());
  ASSERT_TRUE(game.Reach(kTitle)) << "screen " << game.State();
  for (int round = 0; round < 20; ++round) {
    ASSERT_NO_FATAL_FAILURE(ContinueTheCareer(game));
    game.Frames(10);
    std::string town;
    ASSERT_NO_FATAL_FAILURE(SaveAndQuitTheLevel(game, &town));
  }
}

// The second run the play-through starts; skipped when run on its own.
TEST(PlayThroughSecondRun, ContinuesTheSavedLevel) {
  const char* seenPath = std::getenv("ARDV_PLAY_THROUGH_SEEN");
  if (!seenPath) GTEST_SKIP() << "run by the play-through as its second run of the program";
  std::ifstream in(seenPath);
  const std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(seen.empty());

  GameByHand game;
  ASSERT_TRUE(game.Start());
  ASSERT_TRUE(game.Reach(kTitle)) << "screen " << game.State();
  game.Frames(30);
  EXPECT_STREQ("kim", g_User.GetName());
  ASSERT_NO_FATAL_FAILURE(ContinueTheCareer(game));
  game.Frames(5);
  game.Keep("play_through_continued");
  EXPECT_EQ(seen, TownSeen());
  EXPECT_TRUE(game.alerts.shown.empty()) << game.alerts.shown.front().text;
}

}  // namespace
