// Start-up of the game (the build asks to skip the logo) beside the bare engine start (video system,
// window, OpenGL context, engine, archive open): to the first picture shown, where the title's
// opening transition begins, and to the title frame after that transition (which lasts 750 ms by
// design). The repetitions of all of them run shuffled together, and the run ends with each median
// start-up over the median bare start. The first picture is also given without the waits the start
// makes on purpose (the loading screen's pauses as it ends, timed as they are slept): what is left
// is the start's own work, set against the bare start's.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FloorRatio.h"
#include "base/fen/FenInfoLoad.h"
#include "base/platform/Clock.h"
#include "base/platform/Path.h"
#include "base/platform/PrivateProfile.h"
#include "base/rez/RezMgr.h"
#include "devices/display/DDrawGL.h"
#include "framework/FenGameApp.h"
#include "framework/FenGameClock.h"
#include "game/app/GameApp.h"
#include "game/app/GameMgr.h"
#include "game/app/StateMgr.h"
#include "game/screenkit/Fades.h"
#include "vex/Vex.h"

CVex g_Vex;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A data folder of its own: the build's sample archive and a loose build file that skips the logo;
// preferences and user data in the same scratch folder, never the user's.
struct Scratch {
  Scratch() {
    std::string exe;
    Path_GetExecutablePath(exe);
    root = fs::temp_directory_path() / ("ardv_bench_startup_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    fs::create_symlink(fs::path(exe).parent_path() / "data" / "ARDENVALE4.rez", root / "data" / "ARDENVALE4.rez");
    std::ofstream(root / "data" / "build.fif") << "[BUILD]\nSKIP_LOGO_1=true\n";
    setenv("ARDENVALE4_DATA", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "share").c_str(), 1);
    WritePrivateProfileString("Display", "FullScreen", "0", "x");
  }
  ~Scratch() { fs::remove_all(root); }
  fs::path root;
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

// The bare start; `videoEachTime`: the video system comes up and goes down with each start, as it
// does in the game's (a window cannot be had without it, and its start, the display connection and
// the OpenGL library, is a large share of either), else it stays up across the starts.
void RunBareEngineStart(benchmark::State& state, bool videoEachTime) {
  TheScratch();
  const bool videoUp = !videoEachTime && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const bool video = videoUp || (videoEachTime && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0);
    SDL_Window* window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    DDrawGL_SetWindow(window);
    const bool ok = video && window && g_Vex.Init(reinterpret_cast<HWND>(window), 1024, 768, 32, 0x1680) &&
                    g_RezMgr.Open("ARDENVALE4.rez", true, false);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (!ok) state.SkipWithError("the bare engine did not start");
    g_RezMgr.Close();
    g_Vex.Term();
    DDrawGL_SetWindow(nullptr);
    if (window) SDL_DestroyWindow(window);
    if (video && videoEachTime) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The floor: what the game's start does first, done bare.
void BM_BareEngineStart(benchmark::State& state) { RunBareEngineStart(state, true); }
BENCHMARK(BM_BareEngineStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// The same with the video system already up: its ratio to the floor shows the video start's share,
// and divides the start-up ratios into those to a floor without it.
void BM_BareEngineStartVideoUp(benchmark::State& state) { RunBareEngineStart(state, false); }
BENCHMARK(BM_BareEngineStartVideoUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// When the transitions first put a picture on the screen since the last start.
Clock::time_point s_firstShown;
bool s_shown = false;
void (*s_present)(CVirtPage*, const RECT&) = nullptr;
void NotePresent(CVirtPage* page, const RECT& rect) {
  if (!s_shown) {
    s_shown = true;
    s_firstShown = Clock::now();
  }
  s_present(page, rect);
}

// The system clock, with the time the game sleeps on it before its first picture added up.
class CWaitCountingClock : public IFenGameClock {
 public:
  DWORD Now() override { return timeGetTime(); }
  void Sleep(DWORD milliseconds) override {
    const auto start = Clock::now();
    ::Sleep(milliseconds);
    if (!s_shown) slept += Clock::now() - start;
  }
  bool WaitEvent(SDL_Event& event, DWORD timeout) override {
    if (timeout == kFenWaitForever) return SDL_WaitEvent(&event) == 1;
    if (timeout == 0) return SDL_PollEvent(&event) == 1;
    return SDL_WaitEventTimeout(&event, timeout > DWORD(INT_MAX) ? INT_MAX : int(timeout)) == 1;
  }
  Clock::duration slept{};
};

enum class StartupEnd { FirstPicture, FirstPictureLessWaits, TitleFrame };

// The game started to its title screen and its first frame there; the time to the first picture
// shown (with or without the waits slept before it), or to that title frame.
void RunGameStartup(benchmark::State& state, StartupEnd until) {
  TheScratch();
  s_present = g_pfnFadesPresent;
  g_pfnFadesPresent = NotePresent;
  CWaitCountingClock clock;
  FenGameClock_Set(&clock);
  for (auto _ : state) {
    s_shown = false;
    clock.slept = {};
    const auto start = Clock::now();
    const bool ok = g_GameApp.Init(nullptr, kGameTitle, kGameAppName, nullptr,
                                   kFenAppWindowed | kFenAppCentred | kFenAppHidden, 1024, 768) &&
                    g_StateMgr.GetCurStateID() == 3;
    if (ok) g_GameMgr.OnUpdate();
    auto taken = Clock::now() - start;
    if (until != StartupEnd::TitleFrame && s_shown) taken = s_firstShown - start;
    if (until == StartupEnd::FirstPictureLessWaits) taken -= clock.slept;
    state.SetIterationTime(std::chrono::duration<double>(taken).count());
    if (!ok) state.SkipWithError("the game did not reach the title screen");
    if (ok && !s_shown) state.SkipWithError("the game showed no picture");
    g_GameApp.Term();
    g_FenInfo.Clear();
  }
  FenGameClock_Set(nullptr);
  g_pfnFadesPresent = s_present;
}

void BM_GameStartupToFirstPicture(benchmark::State& state) { RunGameStartup(state, StartupEnd::FirstPicture); }
BENCHMARK(BM_GameStartupToFirstPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The same less the waits slept before that picture.
void BM_GameStartupToFirstPictureLessWaits(benchmark::State& state) {
  RunGameStartup(state, StartupEnd::FirstPictureLessWaits);
}
BENCHMARK(BM_GameStartupToFirstPictureLessWaits)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GameStartupToTitleFrame(benchmark::State& state) { RunGameStartup(state, StartupEnd::TitleFrame); }
BENCHMARK(BM_GameStartupToTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  floorratio::Reporter reporter("BM_BareEngineStart", {}, {}, "bare engine start");
  return floorratio::RunInterleaved(argc, argv, reporter);
}
