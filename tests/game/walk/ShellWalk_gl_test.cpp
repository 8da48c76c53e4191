// What the game keeps while it runs, by input alone: a profile made on the title and an option
// changed in the options dialog are on disk before any quit; and a display that goes away under a
// level in progress (the X server ended, as at a logout) has the game write the level's save and
// end by itself at once, where Xlib's own exit would have run the destructors into the dead display.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "game/app/MessageBoxCtrls.h"
#include "game/app/ProgramRun.h"
#include "game/walk/GameWalk.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kTitlePlay = 24201, kLevelBoardContinue = 19501, kTitleOptions = 40014, kOptionsOK = 42032;
// Set in the environment of the run the display test starts: where that run says it is ready.
constexpr const char* kReadyVariable = "ARDV_DISPLAY_LOST_READY";

class ShellWalk : public GameWalk {};

// Whether any profile of the store on disk has that name.
bool StoredProfileNamed(const std::string& name) {
  for (int i = 0; i < 5; ++i)
    if (GameTestEnv::Stored("User" + std::to_string(i) + ":Name") == name) return true;
  return false;
}

}  // namespace

TEST_F(ShellWalk, AProfileAndAnOptionAreOnDiskBeforeAnyQuit) {
  ASSERT_NO_FATAL_FAILURE(StartAtTheTitle());
  ASSERT_NO_FATAL_FAILURE(NewProfileFromTheTitle("Robin"));
  EXPECT_STREQ("Robin", g_User.GetName());
  EXPECT_TRUE(StoredProfileNamed("Robin"));
  EXPECT_EQ(g_User.GetGuid(), GameTestEnv::Stored("Misc:DefaultUserGuid"));

  // Options: the "stop sending scores" box ticked, then OK.
  ASSERT_EQ("0", GameTestEnv::Stored("Misc:DisableWorldRecords"));
  ASSERT_TRUE(Press(kTitleOptions));
  ASSERT_TRUE(FramesUntil([] { return ButtonFor(kOptionsOK) != nullptr; }, 200));
  Frames(10);
  std::vector<CFenGuiCtrl*> boxes;
  for (CFenGuiCtrl* c = CurrentControls()->GetFirstControl(); c; c = CurrentControls()->GetNextControl())
    if (dynamic_cast<CMessageBoxRadioCtrl*>(c)) boxes.push_back(c);
  ASSERT_EQ(2u, boxes.size());  // full screen, then the score server
  const tagRECT box = boxes[1]->GetRect();
  Click(int(box.left) + 8, int(box.top + box.bottom) / 2);
  Frames(5);
  ASSERT_TRUE(Press(kOptionsOK));
  ASSERT_TRUE(Reach(3));
  Frames(5);
  EXPECT_EQ("1", GameTestEnv::Stored("Misc:DisableWorldRecords"));
  EXPECT_TRUE(alerts.shown.empty());
}

// The run the display test starts: full screen and drawn through OpenGL, as a player's game runs,
// into the first level by input, played until a snapshot of it exists, then on until its display
// goes (never ending by itself within the test's time).
class DisplayLostChild : public GameWalk {
 protected:
  void SetUp() override {
    if (!std::getenv(kReadyVariable)) GTEST_SKIP() << "run by DisplayLost only";
    GameWalk::SetUp();
    DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
    WritePrivateProfileString("Display", "FullScreen", "1", "x");
  }
  void TearDown() override {
    if (std::getenv(kReadyVariable)) GameWalk::TearDown();
  }
  // A click on a point of the picture where the full-screen window shows it, scaled to fit.
  void ClickPicture(int x, int y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(app.GetGameWnd()->GetSdlWindow(), &w, &h);
    const double scale = std::min(w / 1024.0, h / 768.0);
    const double left = (w - 1024 * scale) / 2, top = (h - 768 * scale) / 2;
    hands.Click(int(left + (x + 0.5) * scale), int(top + (y + 0.5) * scale));
  }
  ::testing::AssertionResult PressShown(int command) {
    if (!FramesUntil([command] { return ButtonFor(command) != nullptr; }, 600))
      return ::testing::AssertionFailure() << "no button for " << command << " on screen " << Current();
    const tagRECT r = ButtonFor(command)->GetRect();
    ClickPicture(int(r.left + r.right) / 2, int(r.top + r.bottom) / 2);
    return ::testing::AssertionSuccess();
  }
};

TEST_F(DisplayLostChild, PlaysUntilTheDisplayGoes) {
  ASSERT_NO_FATAL_FAILURE(StartAtTheTitle());
  ASSERT_TRUE(PressShown(kTitlePlay));
  ASSERT_TRUE(Reach(52));
  Frames(40);
  CImage* picker = g_Vex.GetImageMgr()->GetImage("CAMPAIGNS_DIALOGS", 1);
  ASSERT_NE(picker, nullptr);
  ClickPicture(512 - int(picker->GetWidth()) / 2 + 103, 300 + 12 + 145);  // the first track's Play
  ASSERT_TRUE(Reach(4, 1500));
  ASSERT_TRUE(FramesUntil([] { return ButtonFor(kLevelBoardContinue) != nullptr; }, 600));
  Frames(30);
  ASSERT_TRUE(PressShown(kLevelBoardContinue));
  ASSERT_TRUE(FramesUntil([] { return g_dwSaveDataSize > 0; }, 3000));
  char save[512];
  ASSERT_TRUE(g_User.GetSaveFileName(save, sizeof save, g_nTrack));
  ASSERT_FALSE(fs::exists(save));
  {
    const std::string ready = std::getenv(kReadyVariable);
    std::ofstream(ready + ".part") << save << "\n" << env.root.string() << "\n";
    fs::rename(ready + ".part", ready);
  }
  const auto until = std::chrono::steady_clock::now() + 120s;
  while (std::chrono::steady_clock::now() < until) Frame();
  FAIL() << "the display never went";
}

// The game in a process of its own on an X server of its own, in a level; the server is killed.
TEST(DisplayLost, TheGameSavesTheLevelAndEndsWhenItsDisplayGoes) {
  if (std::getenv(kReadyVariable)) GTEST_SKIP() << "the run it starts";
  GameTestEnv env;
  int pipeFds[2];
  ASSERT_EQ(0, pipe(pipeFds));
  const pid_t server = fork();
  ASSERT_GE(server, 0);
  if (server == 0) {
    dup2(pipeFds[1], 3);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
           static_cast<char*>(nullptr));
    _exit(99);
  }
  close(pipeFds[1]);
  std::string display;
  pollfd wait{pipeFds[0], POLLIN, 0};
  while (display.find('\n') == std::string::npos && poll(&wait, 1, 30000) > 0) {
    char c[16];
    const ssize_t n = read(pipeFds[0], c, sizeof c);
    if (n <= 0) break;
    display.append(c, size_t(n));
  }
  close(pipeFds[0]);
  const auto stopServer = [server] {
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
  };
  if (display.find('\n') == std::string::npos) {
    stopServer();
    FAIL() << "the X server did not start";
  }
  display = ":" + display.substr(0, display.find('\n'));

  const fs::path ready = env.root / "ready";
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const pid_t game = ProgramRun_Start(self, {"--gtest_filter=DisplayLostChild.*"}, env.root,
                                      {{"DISPLAY", display}, {kReadyVariable, ready.string()}});
  ASSERT_GT(game, 0);
  bool gameEnded = false;
  for (auto until = std::chrono::steady_clock::now() + 600s;
       !fs::exists(ready) && !gameEnded && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(50ms);
    gameEnded = waitpid(game, nullptr, WNOHANG) == game;
  }
  if (!fs::exists(ready)) {
    if (!gameEnded) ProgramRun_Wait(game, 0ms);
    stopServer();
    FAIL() << "the game never reached its level";
  }
  std::string save, childRoot;
  {
    std::ifstream in(ready);
    std::getline(in, save);
    std::getline(in, childRoot);
  }

  stopServer();
  const auto lost = std::chrono::steady_clock::now();
  const int status = ProgramRun_Wait(game, 60s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - lost);
  EXPECT_EQ(kDisplayLostExitStatus, status) << "ended after " << took.count() << " ms";
  EXPECT_TRUE(fs::exists(save)) << save;
  if (fs::exists(save)) {
    EXPECT_EQ(218000u, fs::file_size(save));
  }
  std::error_code ec;
  if (!childRoot.empty() && childRoot.find("ardv_game_") != std::string::npos) fs::remove_all(childRoot, ec);
}
