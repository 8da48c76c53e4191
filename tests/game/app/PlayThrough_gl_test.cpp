// A career played by input alone on the sample archive: a profile made on the title screen, the
// first career level begun, the level saved and left through its menu, and a second run of the
// program (a process of its own) that continues it and finds the same town; a level lost by its
// deadline; and the game killed while it saves, leaving files that load. The second runs and the
// copies killed are this test program started again with a test filter.
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameByHand.h"
#include "GameTestEnv.h"
#include "LeftBehind.h"
#include "ProgramRun.h"
#include "RezPackTree.h"
#include "base/fen/GameGlobals.h"
#include "game/app/GameMgr.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/online/FenServerPost.h"
#include "game/play/PlayState.h"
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
  ASSERT_NO_FATAL_FAILURE(env.LinkSampleArchiveWithFixtureLevels());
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

// A level whose deadline passes with its goals unmet is failed: the first career level (the
// fixture level that stands in for it, laid over the game's archive as "EXTRA.REZ"), made short so
// that the deadline comes in seconds.
TEST(PlayThroughDeadline, ALevelWhoseDeadlinePassesWithItsGoalsUnmetIsFailed) {
  GameTestEnv env;
  env.PutData("build.fif", "[BUILD]\nSKIP_LOGO_1=true\n");
  const char* kLevelItem = "MAPS/TRACKS/TRACK2/LEVELS/LEVEL01.FIF";
  std::string level = FixtureLevels_Text(kLevelItem);
  const size_t at = level.find("LevelTimeSecs=");
  ASSERT_NE(std::string::npos, at);
  level.replace(at, level.find('\n', at) - at, "LevelTimeSecs=20");
  CRezPackDir levels = FixtureLevels_Tree();
  ASSERT_TRUE(FixtureLevels_Replace(levels, kLevelItem, level));
  ASSERT_NO_FATAL_FAILURE(env.LinkSampleArchiveWithFixtureLevels(levels));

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

// The words between the kill test and a copy of the game on their channel: the test orders a fork
// or the copy's end; the copy says when it stands in the level, then for each fork its process id
// and, once the fork has ended, its wait status.
constexpr char kCopyReady = 'r', kForkASaver = 'f', kEndTheCopy = 'q';

// Reads exactly the bytes asked for within the limit; false on the channel's end, an error or the
// limit.
bool ReadWithin(int fd, void* into, size_t size, std::chrono::milliseconds limit) {
  auto* at = static_cast<char*>(into);
  const auto until = std::chrono::steady_clock::now() + limit;
  while (size > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd wait{fd, POLLIN, 0};
    const int ready = poll(&wait, 1, int(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t got = read(fd, at, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    size -= size_t(got);
  }
  return true;
}

// Every file a level saved and left under way writes, as the next run reads it: the save file,
// the guest's and the player's award files, and the preference store with its profiles.
void ExpectTheFilesLeftBehindLoad(const fs::path& root) {
  const std::vector<fs::path> saves = LeftBehind_ProfileFiles(root, "Ardenvale4_Track2_");
  ASSERT_EQ(1u, saves.size());
  std::string why;
  EXPECT_TRUE(LeftBehind_SaveFileLoads(saves[0], &why)) << why;
  const std::vector<fs::path> awards = LeftBehind_ProfileFiles(root, "Ardenvale4_Award_");
  ASSERT_EQ(2u, awards.size());
  for (const fs::path& file : awards) EXPECT_TRUE(LeftBehind_AwardFileLoads(file)) << file;
  std::string error;
  EXPECT_EQ("2", LeftBehind_Stored(root, "Misc:NumUsers", &error)) << error;
  EXPECT_EQ("", error);
}

// One copy of the game at a time on a machine of its own, and the forks it makes on order.
class SavingLane {
 public:
  SavingLane(fs::path root, std::string program) : m_root(std::move(root)), m_program(std::move(program)) {}
  ~SavingLane() {
    // A failed check ends the test with the copy still running: it goes with the lane.
    if (m_copy > 0) {
      kill(m_copy, SIGKILL);
      waitpid(m_copy, nullptr, 0);
    }
    if (m_channel >= 0) close(m_channel);
  }
  SavingLane(const SavingLane&) = delete;
  SavingLane& operator=(const SavingLane&) = delete;

  const fs::path& Root() const { return m_root; }
  // Starts a copy of the game; true once it stands in the saved level. The lane's first copy makes
  // the profile and the saved level itself, as a player would, and then the lane watches the
  // folders the save wrote in.
  bool StartCopy() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    ProgramEnvironment environment = ProgramRun_OwnMachine(m_root);
    // A fork shares its parent's display connection: the copies draw on no display at all.
    environment.insert(environment.end(),
                       {{"ARDV_SAVING_COPY", "3"}, {"SDL_VIDEODRIVER", "offscreen"}, {"GTEST_OUTPUT", ""}});
    if (!m_watching) environment.push_back({"ARDV_SAVING_COPY_BEGINS", "1"});
    m_copy = ProgramRun_Start(m_program, {"--gtest_filter=SavingCopy.*"}, m_root, environment, ends[1]);
    close(ends[1]);
    m_channel = ends[0];
    char ready = 0;
    if (m_copy <= 0 || !ReadWithin(m_channel, &ready, 1, std::chrono::minutes(15)) || ready != kCopyReady) return false;
    m_watching = m_watching || Watch();
    EXPECT_TRUE(m_watching) << "the folders the save wrote in cannot be watched";
    return m_watching;
  }
  // Ends the copy (it writes nothing then); its exit code.
  int EndCopy() {
    const int code = write(m_channel, &kEndTheCopy, 1) == 1 ? ProgramRun_Wait(m_copy, std::chrono::minutes(2)) : -1;
    m_copy = -1;
    close(m_channel);
    m_channel = -1;
    return code;
  }
  // A fork that saves and leaves the level, then shuts the game down; killed `delay` after the
  // file numbered `strike` of its writes is made (never when 0). The files it made in made; its
  // wait status, or -1 when the copy or the fork stopped answering.
  int Save(int strike, std::chrono::microseconds delay, int* made) {
    *made = 0;
    m_watch.Made();
    pid_t saver = -1;
    if (write(m_channel, &kForkASaver, 1) != 1 ||
        !ReadWithin(m_channel, &saver, sizeof saver, std::chrono::minutes(1)) || saver <= 0)
      return -1;
    // The fork is the copy's child: a handle on it, not its number, is what is killed, so a number
    // used again after its end is never struck.
    const int handle = int(syscall(SYS_pidfd_open, saver, 0));
    if (handle < 0) return -1;
    bool ended = false, stuck = false;
    while (!ended && !stuck && (strike == 0 || *made < strike)) {
      pollfd wait[2] = {{m_watch.Descriptor(), POLLIN, 0}, {handle, POLLIN, 0}};
      stuck = poll(wait, 2, 120000) == 0;
      *made += m_watch.Made();
      ended = wait[1].revents != 0;
    }
    if (!ended) {
      std::this_thread::sleep_for(delay);
      syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0);
    }
    close(handle);
    int status = -1;
    if (!ReadWithin(m_channel, &status, sizeof status, std::chrono::minutes(1)) || stuck) return -1;
    *made += m_watch.Made();
    return status;
  }

 private:
  fs::path m_root;
  std::string m_program;
  pid_t m_copy = -1;
  int m_channel = -1;
  FolderWatch m_watch;
  bool m_watching = false;

  // The folders the save writes in: the profile's and the preference store's (made now when the
  // store was never written yet).
  bool Watch() {
    const std::vector<fs::path> saves = LeftBehind_ProfileFiles(m_root, "Ardenvale4_Track2_");
    std::error_code ec;
    fs::create_directories(LeftBehind_Store(m_root).parent_path(), ec);
    return saves.size() == 1 && m_watch.Add(saves[0].parent_path()) &&
           m_watch.Add(LeftBehind_Store(m_root).parent_path());
  }
};

// A copy is ended and another started after this many kills: the start-up and Continue of the new
// one read what the last kill left.
constexpr int kKillsPerCopy = 10;

// One lane's share of the kills, taken one at a time from those left. Its first fork runs uncut
// and counts the files a save makes; each kill after it strikes when one of them is made (each in
// turn) or up to 3 ms later.
void KillWhileSaving(SavingLane& lane, std::atomic<int>& left, std::atomic<int>& kills, std::atomic<int>& tries) {
  int writes = 0;
  for (bool more = true; more;) {
    SCOPED_TRACE(lane.Root().string() + " after kill " + std::to_string(kills.load()));
    ASSERT_TRUE(lane.StartCopy()) << "the copy did not continue the saved level: its output above says why";
    if (writes == 0) {
      ASSERT_EQ(0, lane.Save(0, {}, &writes)) << "an uncut save failed: its output above says why";
      ASSERT_GT(writes, 0) << "the save made no file in the watched folders";
      ASSERT_NO_FATAL_FAILURE(ExpectTheFilesLeftBehindLoad(lane.Root()));
    }
    for (int k = 0; k < kKillsPerCopy && (more = left.fetch_sub(1) > 0); ++k) {
      // A fork that ends on its own before the kill strikes is followed by another.
      for (bool struck = false; !struck;) {
        // Another lane's failure ends them all.
        if (::testing::Test::HasFailure()) return;
        const int n = tries.fetch_add(1);
        ASSERT_LT(n, 1000) << "too few kills struck the writes: " << kills.load();
        int made = 0;
        const int status = lane.Save(1 + n % writes, std::chrono::microseconds((n * 389) % 3000), &made);
        ASSERT_NE(-1, status) << "the copy or its fork stopped answering";
        struck = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!struck) {
          ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed on its own";
        }
        kills += struck;
        ASSERT_NO_FATAL_FAILURE(ExpectTheFilesLeftBehindLoad(lane.Root()));
      }
    }
    ASSERT_EQ(0, lane.EndCopy()) << "the copy failed: its output above says why";
  }
}

// The game killed while it saves a level and shuts down: the save file, the award files and the
// preference store are written each time, and a kill strikes as one of them is made or a little
// after. Whatever moment it strikes, every file left behind loads through the game's own loaders,
// and the next copy of the game reads them: its profile is there and Continue reaches the saved
// level. A copy of the game (this test program started again; the first on each machine makes the
// profile and begins the career) continues the saved level once and then forks on order: each
// fork is the whole game as it stands, so a kill costs a save, not a start-up and a level's load.
// ARDV_PROGRAM_KILLS sets how many kills (6 when unset); more than ten are shared by three copies
// side by side, each on a machine of its own.
TEST(GameKilledWhileSaving, TheSaveAwardAndPreferenceFilesLeftBehindLoad) {
  GameTestEnv env;
  ASSERT_NO_FATAL_FAILURE(env.LinkSampleArchiveWithFixtureLevels());
  env.PutData("build.fif", "[BUILD]\nSKIP_LOGO_1=true\n");
  const char* asked = std::getenv("ARDV_PROGRAM_KILLS");
  const int wanted = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 6;
  const int copies = wanted > kKillsPerCopy ? 3 : 1;
  const std::string self = fs::read_symlink("/proc/self/exe").string();

  std::vector<std::unique_ptr<SavingLane>> lanes;
  for (int i = 0; i < copies; ++i) {
    const fs::path root = env.root / ("lane" + std::to_string(i));
    fs::create_directories(root / "home");
    lanes.push_back(std::make_unique<SavingLane>(root, self));
  }
  std::atomic<int> left{wanted}, kills{0}, tries{0};
  std::vector<std::thread> running;
  for (auto& lane : lanes) running.emplace_back([&, lane = lane.get()] { KillWhileSaving(*lane, left, kills, tries); });
  for (std::thread& t : running) t.join();
  EXPECT_GE(kills.load(), wanted);
}

// A copy the kill test starts: the game started on the files the last kill left (the lane's first
// copy makes them), the saved level continued, then a fork on each order that saves and leaves the level and shuts the game down.
TEST(SavingCopy, ForksThatSaveAndLeaveOnOrder) {
  const char* channelNumber = std::getenv("ARDV_SAVING_COPY");
  if (!channelNumber) GTEST_SKIP() << "started by the kill test as a copy of the game";
  const int channel = std::atoi(channelNumber);
  GameByHand game;
  ASSERT_TRUE(game.Start());
  ASSERT_TRUE(game.Reach(kTitle)) << "screen " << game.State();
  if (std::getenv("ARDV_SAVING_COPY_BEGINS")) {
    // The lane's first copy: a level under way, saved, as a player leaves it.
    game.Frames(30);
    ASSERT_NO_FATAL_FAILURE(MakeAProfileAndBeginTheCareer(game));
    std::string town;
    ASSERT_NO_FATAL_FAILURE(SaveAndQuitTheLevel(game, &town));
  }
  EXPECT_STREQ("kim", g_User.GetName());
  ASSERT_NO_FATAL_FAILURE(ContinueTheCareer(game));
  game.Frames(10);
  EXPECT_TRUE(game.alerts.shown.empty()) << game.alerts.shown.front().text;
  // A fork has only the thread that makes it: whatever another thread held would stay held, and
  // the shut-down would wait for a thread that is not there. The one thread the game runs between
  // frames, the posting service's, stops here (as at shut-down) and each fork starts its own.
  g_FenServerPost.Term();
  const auto threads = std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
  ASSERT_EQ(1, threads) << "the game runs threads between frames";
  if (::testing::Test::HasFailure()) return;
  ASSERT_EQ(1, write(channel, &kCopyReady, 1));
  for (char order = 0; read(channel, &order, 1) == 1 && order == kForkASaver;) {
    std::fflush(nullptr);
    const pid_t saver = fork();
    if (saver == 0) {
      close(channel);
      g_FenServerPost.Init();
      std::string town;
      SaveAndQuitTheLevel(game, &town);
      game.app.Term();
      std::fflush(nullptr);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = -1;
    if (write(channel, &saver, sizeof saver) != sizeof saver) break;
    if (saver > 0) waitpid(saver, &status, 0);
    if (write(channel, &status, sizeof status) != sizeof status) break;
  }
  // Ended without the shut-down's writes: the files stay as the last kill left them.
  std::fflush(nullptr);
  _exit(::testing::Test::HasFailure() ? 1 : 0);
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
