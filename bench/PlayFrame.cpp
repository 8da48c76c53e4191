// Cost of the play frame of a sample level on the OpenGL display beside two floors of the same run:
// the floor (a screen-sized framebuffer copied into the window and swapped), and the equal-work
// floor, bare OpenGL doing the work of the frame's changed places as the display shows them
// (EqualWork.h): 16 frames in a row recorded once, and of those the display put on the screen by
// redrawing only what changed, each patch's places restored, the page's draws cut to them and
// batched, and the places copied into the window, one patch an iteration in turn. The frames: the
// whole frame of a 24-plot level with every plot's overlays, a construction, a damage, a price tag
// and a blackout under way (the model's update, the behaviours, the draw and the present), at most
// 1.3x its equal-work floor; the same frame under 320 raindrops or 250 snowflakes with a
// celebration of fireworks bursting over it, at most 1.3x its own; the whole game's play frame on
// the busiest town the sample levels allow (the same level and jobs, rain, the bars and the
// advisor talking), at most 1.3x its own; a floor whose recorded frames change nothing says so
// instead of giving a ratio. And, against the floor, the map picture rebuilt whole (24 buildings
// drawn into it) and one plot's cell redrawn. Each steady frame also counts the
// allocations made in the whole process: the calls of operator new (ours, and a software driver's
// shader compiler's) and in all (malloc, which takes in the driver's); at most 10 a frame. Apart
// from the frames, our allocations over 1,000 steady frames of each, told apart from the driver's
// by their callers, which should be none.
#include <SDL.h>
#include <GL/gl.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

#include "../tests/game/FrameStepClock.h"
#include "../tests/game/InputDriver.h"
#include "../tests/game/app/WholeGameApp.h"
#include "EqualWork.h"
#include "FloorRatio.h"
#include "PresentFloor.h"
#include "SampleLevel.h"
#include "devices/display/DDrawBackend.h"
#include "devices/display/DDrawGL.h"
#include "base/platform/HeapPolicy.h"
#include "base/platform/MessageBox.h"
#include "base/platform/WinMessage.h"
#include "framework/FenGameClock.h"
#include "game/app/StateMgr.h"
#include "game/app/User.h"
#include "game/bar/BarMenuBase.h"
#include "game/frontend/FrontDialog.h"
#include "game/play/Person.h"
#include "game/talk/SignMgr.h"
#include "game/town/Player.h"
#include "game/screenkit/Fireworks.h"
#include "game/mapview/MapDisplay.h"
#include "game/screenkit/Particles.h"
#include "game/screenkit/WeatherEffects.h"
#include "vex/DynamicMgr.h"

CVex g_Vex;

// Allocation counts of the whole process. Our code's allocations go through operator new; the
// driver's only through malloc, which is counted where the C library lets a program stand in for
// it (not under the address sanitizer, which stands in for it itself).
namespace allocs {
std::atomic<unsigned long> newCalls{0};  // every call of operator new
std::atomic<unsigned long> all{0};

// While `watching` is on (the windows of the allocation counts), each call of operator new (and of
// malloc, where the C library lets it be counted) is put down to whoever called it: walking up its
// call stack past the allocation functions and the C and C++ libraries, the first frame is either
// in this program (our code, which includes the standard library's templates we instantiate) or in
// a shared library (the driver: a software driver compiles shaders with a C++ compiler library;
// SDL). With ARDV_ALLOC_TRACE set, the stacks are kept too and printed as module+offset, for a
// symbolizer, when the window ends.
std::atomic<bool> watching{false};
std::atomic<unsigned long> byOurs{0};
std::atomic<unsigned long> byDriver{0};
std::atomic<int> g_frame{0};  // the frame of the window being run, for the traces
constexpr int kTraceDepth = 16;
constexpr int kTraces = 4096;
struct Trace {
  int frame;
  int depth;
  void* frames[kTraceDepth];
};
Trace g_traces[kTraces];
std::atomic<int> g_traced{0};
bool g_keepTraces = false;
thread_local bool t_inWatch = false;
const void* g_ourBase = nullptr;  // where this program is loaded

bool IsOurs(void* const* frames, int depth) {
  for (int i = 1; i < depth; ++i) {  // frames[0] is Watch
    Dl_info info{};
    if (!dladdr(frames[i], &info) || !info.dli_fname) return false;
    if (info.dli_sname && (std::strncmp(info.dli_sname, "_Zn", 3) == 0 || std::strcmp(info.dli_sname, "malloc") == 0 ||
                           std::strcmp(info.dli_sname, "calloc") == 0 || std::strcmp(info.dli_sname, "realloc") == 0))
      continue;  // operator new, new[] and the C allocation functions counted below
    if (std::strstr(info.dli_fname, "libstdc++") || std::strstr(info.dli_fname, "libc.so")) continue;
    // The standard library's templates this program instantiates stand in for the library's own
    // copies for every caller, a driver's too: whoever called them decides.
    const char* name = info.dli_sname ? info.dli_sname : "";
    if (std::strncmp(name, "_ZSt", 4) == 0 || std::strncmp(name, "_ZNSt", 5) == 0 ||
        std::strncmp(name, "_ZNKSt", 6) == 0)
      continue;
    return info.dli_fbase == g_ourBase;
  }
  return false;
}

thread_local bool t_inNew = false;  // the malloc under operator new is not counted again

// `fromMalloc`: a call of malloc, calloc or realloc, counted when our code made it (the driver's
// and the libraries' own are many, and are counted per frame apart).
void Watch(bool fromMalloc) {
  if (t_inWatch || (fromMalloc && t_inNew)) return;
  t_inWatch = true;
  void* frames[kTraceDepth];
  const int depth = backtrace(frames, kTraceDepth);
  const bool ours = IsOurs(frames, depth);
  if (ours) {
    byOurs.fetch_add(1, std::memory_order_relaxed);
  } else if (!fromMalloc) {
    byDriver.fetch_add(1, std::memory_order_relaxed);
  }
  if (g_keepTraces && (ours || !fromMalloc)) {
    const int n = g_traced.fetch_add(1, std::memory_order_relaxed);
    if (n < kTraces) {
      g_traces[n].frame = g_frame.load(std::memory_order_relaxed);
      g_traces[n].depth = depth;
      std::copy(frames, frames + depth, g_traces[n].frames);
    }
  }
  t_inWatch = false;
}

void PrintTraces(const char* what) {
  const int n = std::min(g_traced.load(), kTraces);
  std::map<std::vector<void*>, std::vector<int>> stacks;  // the frames each stack was met in
  for (int i = 0; i < n; ++i)
    stacks[std::vector<void*>(g_traces[i].frames + 1, g_traces[i].frames + g_traces[i].depth)].push_back(
        g_traces[i].frame);
  std::fprintf(stderr, "== %s: %d calls of operator new, %zu stacks\n", what, g_traced.load(), stacks.size());
  for (const auto& [frames, when] : stacks) {
    const bool ours = IsOurs(frames.data() - 1, int(frames.size()) + 1);
    std::fprintf(stderr, "-- %zu %s, in frames", when.size(), ours ? "ours" : "driver's");
    for (size_t i = 0; i < when.size() && i < 8; ++i) std::fprintf(stderr, " %d", when[i]);
    std::fprintf(stderr, "\n");
    for (void* frame : frames) {
      Dl_info info{};
      if (dladdr(frame, &info) && info.dli_fname)
        std::fprintf(stderr, "   %s+0x%zx\n", info.dli_fname,
                     size_t(static_cast<char*>(frame) - static_cast<char*>(info.dli_fbase)) - 1);
      else
        std::fprintf(stderr, "   ?%p\n", frame);
    }
  }
}

// The calls of operator new made in the life of the object, by whose they are.
class Window {
 public:
  explicit Window(std::string what) : m_what(std::move(what)) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Watch), &info)) g_ourBase = info.dli_fbase;
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder before the window
    g_keepTraces = std::getenv("ARDV_ALLOC_TRACE") != nullptr;
    g_traced = 0;
    byOurs = 0;
    byDriver = 0;
    watching = true;
  }
  ~Window() {
    watching = false;
    if (g_keepTraces) PrintTraces(m_what.c_str());
  }
  unsigned long Ours() const { return byOurs.load(); }
  unsigned long Driver() const { return byDriver.load(); }

 private:
  std::string m_what;
};
}  // namespace allocs

void* operator new(std::size_t size) {
  allocs::newCalls.fetch_add(1, std::memory_order_relaxed);
  if (allocs::watching.load(std::memory_order_relaxed)) allocs::Watch(false);
  allocs::t_inNew = true;
  void* p = std::malloc(size ? size : 1);
  allocs::t_inNew = false;
  if (p) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocs::newCalls.fetch_add(1, std::memory_order_relaxed);
  if (allocs::watching.load(std::memory_order_relaxed)) allocs::Watch(false);
  allocs::t_inNew = true;
  void* p = std::malloc(size ? size : 1);
  allocs::t_inNew = false;
  return p;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
// They pair with the operator new above, which takes its memory from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// Clang tells of its address sanitizer only through __has_feature (its sanitizer build crashed at
// start with these in place).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARDV_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(ARDV_UNDER_ADDRESS_SANITIZER) && defined(__GLIBC__)
#define ARDV_COUNT_MALLOC 1
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t size) {
  allocs::all.fetch_add(1, std::memory_order_relaxed);
  if (allocs::watching.load(std::memory_order_relaxed)) allocs::Watch(true);
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  allocs::all.fetch_add(1, std::memory_order_relaxed);
  if (allocs::watching.load(std::memory_order_relaxed)) allocs::Watch(true);
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
  allocs::all.fetch_add(1, std::memory_order_relaxed);
  if (allocs::watching.load(std::memory_order_relaxed)) allocs::Watch(true);
  return __libc_realloc(p, size);
}
}
#endif

namespace {

// The allocations made while the benchmark's frames run, per frame, as counters of the benchmark.
class AllocCounter {
 public:
  AllocCounter()
      : m_newCalls(allocs::newCalls.load()), m_all(allocs::all.load()), m_uploads(DDraw_Stats().textureUploads) {}
  void Report(benchmark::State& state) const {
    const double frames = std::max<double>(double(state.iterations()), 1.0);
    state.counters["uploads/frame"] = double(DDraw_Stats().textureUploads - m_uploads) / frames;
    state.counters["allocs/frame new"] = double(allocs::newCalls.load() - m_newCalls) / frames;
#ifdef ARDV_COUNT_MALLOC
    state.counters["allocs/frame all"] = double(allocs::all.load() - m_all) / frames;
#endif
  }

 private:
  unsigned long m_newCalls, m_all;
  unsigned m_uploads;
};

constexpr int kTrack = 2;
constexpr int kLevel = 6;  // map 06: 24 plots

// A window, the engine and the sample level with its script run and settled; runs body() and
// takes it all down again.
template <class Body>
void WithSampleLevel(benchmark::State& state, Body body) {
  presentfloor::WithDeviceWindow(state, [&] {
    if (!presentfloor::StartEngine(state, g_Vex)) {
      // skipped; what follows takes down whatever did start
    } else if (const std::string error = samplelevel::Open(samplelevel::ArchivePath(ARDV_BINARY_DIR), kTrack, kLevel);
               !error.empty()) {
      state.SkipWithError(error.c_str());
    } else if (!samplelevel::RunScript()) {
      state.SkipWithError("the script's jobs did not start");
    } else {
      for (int i = 0; i < 320; ++i) samplelevel::Frame(25, true);  // every building dark
      state.counters["sprites"] = g_Vex.GetDynamicMgr()->GetCount();
      body();
    }
    samplelevel::Close();
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
  });
}

// The floor: a screen-sized framebuffer copied into the window, one swap.
void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond)->UseRealTime();


// The firework launcher running, and a ball's 16 pieces bursting every 200 ms on top of what it
// launches, so some 50 pieces are always in the air.
class Celebration {
 public:
  Celebration() {
    m_launcher.Init(0);
    m_launcher.Start();
  }
  ~Celebration() { m_launcher.Term(); }
  void Frame() {
    m_launcher.Update();
    if (m_nFrame++ % 8 == 0) {
      static const int kX[16] = {0, 7, 16, 17, 0, 9, 12, 18, 0, 5, 14, 21, 0, 2, 14, 21};
      static const int kY[16] = {0, 0, 1, 0, 6, 9, 0, 6, 11, 11, 10, 14, 23, 18, 23, 18};
      ExplodeImagePieces({"GAME_FIREWORKS_F_BREAKUP01", kX, kY, 16}, Fen_GetRandom(200, 800), Fen_GetRandom(100, 400),
                         1990, 32, 32, 50, 100, 75, 150, 25, 100, 750, 0, 600, kFireworkPieceId, 0, 0);
    }
  }

 private:
  CFireworks m_launcher;
  int m_nFrame = 0;
};

// The play frame, plain (no weather) or under the weather (rain or snow) with the celebration after
// two seconds of it so that every particle is falling: body(frame) with the frame to run.
void WithPlayFrame(benchmark::State& state, int (*addWeather)(),
                   const std::function<void(const std::function<void()>&)>& body) {
  WithSampleLevel(state, [&] {
    if (!addWeather) {
      body([] { samplelevel::Frame(25); });
      return;
    }
    addWeather();
    Celebration celebration;
    for (int i = 0; i < 80; ++i) {
      celebration.Frame();
      samplelevel::Frame(25, true);
    }
    state.counters["sprites"] = g_Vex.GetDynamicMgr()->GetCount();
    body([&] {
      celebration.Frame();
      samplelevel::Frame(25);
    });
  });
}

void RunPlayFrame(benchmark::State& state, int (*addWeather)()) {
  WithPlayFrame(state, addWeather, [&](const std::function<void()>& frame) {
    const AllocCounter counter;
    const DDrawStats before = DDraw_Stats();
    for (auto _ : state) {
      frame();
      glFinish();
    }
    counter.Report(state);
    // Beside the equal-work floor's own, to show that it times frames like these.
    state.counters["pixels restored"] = benchmark::Counter(
        double(DDraw_Stats().patchedPixels - before.patchedPixels), benchmark::Counter::kAvgIterations);
  });
}

void BM_PlayFrame(benchmark::State& state) { RunPlayFrame(state, nullptr); }
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayFrameRainCelebration(benchmark::State& state) { RunPlayFrame(state, Effects_AddRain); }
BENCHMARK(BM_PlayFrameRainCelebration)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayFrameSnowCelebration(benchmark::State& state) { RunPlayFrame(state, Effects_AddSnow); }
BENCHMARK(BM_PlayFrameSnowCelebration)->Unit(benchmark::kMillisecond)->UseRealTime();

// The calls of operator new over 1,000 steady frames of the plain level and of the level under
// rain or snow with the celebration, after the same settling as their benchmarks: none is the aim.
// Counted apart by caller (see allocs::Window): "ours over 1000 frames", our code's calls of
// operator new and malloc, and "driver's", the operator-new calls of the C++ parts of a driver (a
// software driver's shader compiler, when a state it has not met before shows up); the driver's
// and SDL's mallocs are not counted here. One pass each; not a frame time.
void CountAllocations(benchmark::State& state, const char* what, const std::function<void()>& frame) {
  // Past anything made once, and past the first of every state the frames go through (a software
  // driver compiles a shader for a state it meets for the first time).
  for (int i = 0; i < 400; ++i) frame();
  unsigned long ours = 0, driver = 0;
  for (auto _ : state) {
    const allocs::Window window(what);
    for (int i = 0; i < 1000; ++i) {
      allocs::g_frame = i;
      frame();
    }
    ours = window.Ours();
    driver = window.Driver();
  }
  state.counters["ours over 1000 frames"] = double(ours);
  state.counters["driver's"] = double(driver);
}

void RunAllocations(benchmark::State& state, int (*addWeather)(), const char* what) {
  WithPlayFrame(state, addWeather, [&](const std::function<void()>& frame) { CountAllocations(state, what, frame); });
}

void BM_AllocationsPlain(benchmark::State& state) { RunAllocations(state, nullptr, "plain"); }
BENCHMARK(BM_AllocationsPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);

void BM_AllocationsRainCelebration(benchmark::State& state) {
  RunAllocations(state, Effects_AddRain, "rain and fireworks");
}
BENCHMARK(BM_AllocationsRainCelebration)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);

void BM_AllocationsSnowCelebration(benchmark::State& state) {
  RunAllocations(state, Effects_AddSnow, "snow and fireworks");
}
BENCHMARK(BM_AllocationsSnowCelebration)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);

// The frames of the plain level (no weather), or of the level under rain or snow with the
// celebration, recorded once after the same settling as their benchmark: 16 in a row, of which
// those the display showed by redrawing only their changed places are kept, as the game shows
// them.
const equalwork::RecordedFrame& RecordedPlayFrames(benchmark::State& state, int (*addWeather)()) {
  static std::map<int (*)(), equalwork::RecordedFrame> frames;
  auto found = frames.find(addWeather);
  if (found != frames.end() && found->second.ok) return found->second;
  equalwork::RecordedFrame& recorded = frames[addWeather];
  WithPlayFrame(state, addWeather,
                [&](const std::function<void()>& frame) { recorded = equalwork::RecordPatched(frame); });
  return recorded;
}

// The equal-work floors of the three: their changed places' work by bare OpenGL.
void BM_PlayFrameEqualWork(benchmark::State& state) {
  equalwork::RunEqualWorkChanged(state, RecordedPlayFrames(state, nullptr));
}
BENCHMARK(BM_PlayFrameEqualWork)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayFrameRainCelebrationEqualWork(benchmark::State& state) {
  equalwork::RunEqualWorkChanged(state, RecordedPlayFrames(state, Effects_AddRain));
}
BENCHMARK(BM_PlayFrameRainCelebrationEqualWork)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayFrameSnowCelebrationEqualWork(benchmark::State& state) {
  equalwork::RunEqualWorkChanged(state, RecordedPlayFrames(state, Effects_AddSnow));
}
BENCHMARK(BM_PlayFrameSnowCelebrationEqualWork)->Unit(benchmark::kMillisecond)->UseRealTime();

// Alerts answered at once, so that nothing waits for a person.
struct QuietAlerts : IAlertBackend {
  int ShowAlert(const AlertRequest&) override { return 1; }
};

// The whole game on the sample archive, with folders of its own for what it writes, started and
// taken to the play screen of the busiest town the sample levels allow: map 06's 24 plots with the
// script's construction, damage, price tag and blackout, rain, the bars, and the advisor talking
// without end; body(frame) with the frame to run, one turn of the program's loop (events, the game
// manager's update with the play screen's model, behaviours, bars, draw and present).
void WithBusiestTown(benchmark::State& state, const std::function<void(const std::function<void()>&)>& body) {
  static const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;  // held across the game's own
  if (!video) {
    state.SkipWithError("no video");
    return;
  }
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("ardv_bench_playframe_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "home");
  setenv("HOME", (root / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "share").c_str(), 1);
  setenv("ARDENVALE4_DATA", ARDV_BINARY_DIR "/data", 1);
  FrameStepClock clock;  // the game sees the same time however long its frames take
  QuietAlerts alerts;
  MessageBox_SetBackend(&alerts);
  CUserMgr::SetAccountNameSource([] { return std::string(); });
  CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
  DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
  {
    CWholeGameApp app;
    auto frame = [&] {
      clock.now += 17;
      SDL_Event e;
      while (SDL_PollEvent(&e)) app.DispatchEvent(e);
      app.Mgr().OnUpdate();
      WinMessage_PumpPosted();
    };
    auto reach = [&](auto done, int most) {
      for (int i = 0; i < most && !done(); ++i) frame();
      return done();
    };
    constexpr DWORD kTitle = 3, kPlay = 4;
    if (!app.Init(nullptr, kGameTitle, kGameAppName, nullptr, kFenAppWindowed | kFenAppCentred | kFenAppHidden,
                  presentfloor::kWidth, presentfloor::kHeight)) {
      state.SkipWithError("the game did not start");
    } else if (!reach([] { return g_StateMgr.GetCurStateID() == kTitle; }, 3000)) {
      state.SkipWithError("no title screen");
    } else {
      g_nPlayMode = 0;
      g_nTrack = kTrack;
      g_nStartLevel = g_nLevel = kLevel;
      FrontDialog_Post(40005, 0);
      // The level's board is left by its Continue button, as a player leaves it.
      InputDriver hands(app.GetGameWnd()->GetSdlWindow());
      int tries = 0;
      const bool playing = reach([] { return g_StateMgr.GetCurStateID() == kPlay; }, 600) &&
                           reach(
                               [&] {
                                 if (g_SignMgr.IsSignActive() && ++tries % 30 == 0) hands.Click(512, 548);
                                 return g_nPlaySubState == 2;
                               },
                               1200);
      if (!playing) {
        state.SkipWithError("the level did not start");
      } else if (!samplelevel::RunScript()) {
        state.SkipWithError("the script's jobs did not start");
      } else {
        Effects_AddRain();
        g_Person.StartTalking("Intro", 0, true);
        for (int i = 0; i < 400; ++i) frame();
        state.counters["sprites"] = g_Vex.GetDynamicMgr()->GetCount();
        state.counters["talking"] = g_Person.IsTalking() ? 1 : 0;
        body(frame);
      }
    }
    app.Term();
  }
  CVex::SetSoundDeviceFactory(nullptr);
  CUserMgr::SetAccountNameSource(nullptr);
  MessageBox_SetBackend(nullptr);
  unsetenv("ARDENVALE4_DATA");
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

// At most 1.3x its equal-work floor.
void BM_PlayFrameBusiestTown(benchmark::State& state) {
  WithBusiestTown(state, [&](const std::function<void()>& frame) {
    const AllocCounter counter;
    const DDrawStats before = DDraw_Stats();
    for (auto _ : state) {
      frame();
      glFinish();
    }
    counter.Report(state);
    // Beside the equal-work floor's own, to show that it times frames like these.
    state.counters["pixels restored"] = benchmark::Counter(
        double(DDraw_Stats().patchedPixels - before.patchedPixels), benchmark::Counter::kAvgIterations);
  });
}
BENCHMARK(BM_PlayFrameBusiestTown)->Unit(benchmark::kMillisecond)->UseRealTime();

// The equal-work floor of the busiest town's frame: the changed places' work of 16 of its frames in
// a row (those redrawn only where they changed), recorded once after the same warm-up, by bare
// OpenGL.
void BM_PlayFrameBusiestTownEqualWork(benchmark::State& state) {
  static equalwork::RecordedFrame recorded;
  if (!recorded.ok)
    WithBusiestTown(state, [&](const std::function<void()>& frame) { recorded = equalwork::RecordPatched(frame); });
  equalwork::RunEqualWorkChanged(state, recorded);
}
BENCHMARK(BM_PlayFrameBusiestTownEqualWork)->Unit(benchmark::kMillisecond)->UseRealTime();

// Rent comes in every 50 frames (the bar's money header is written again), and beside the count
// stand how often the window's frames changed the money and drew the bar's plate again (its texts
// laid out anew).
void BM_AllocationsBusiestTown(benchmark::State& state) {
  WithBusiestTown(state, [&](const std::function<void()>& frame) {
    int moneyChanges = 0, plateRedraws = 0, frames = 0;
    auto money = g_Player.GetMoney();
    CountAllocations(state, "busiest town", [&] {
      const int plates = CBarMenuBase::GetPlateStampCount();
      if (++frames % 50 == 0) g_Player.AddMoney(1250, false);
      frame();
      if (!allocs::watching.load(std::memory_order_relaxed)) return;
      plateRedraws += CBarMenuBase::GetPlateStampCount() - plates;
      if (g_Player.GetMoney() != money) ++moneyChanges;
      money = g_Player.GetMoney();
    });
    state.counters["money changes"] = moneyChanges;
    state.counters["plate redraws"] = plateRedraws;
  });
}
BENCHMARK(BM_AllocationsBusiestTown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);

void BM_DrawPlots(benchmark::State& state) {
  WithSampleLevel(state, [&] {
    CMapDisplay* display = g_MapMgr.GetMapDisplay();
    for (auto _ : state) {
      display->DrawPlots(&g_MapMgr);
      glFinish();
    }
  });
}
BENCHMARK(BM_DrawPlots)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cell of the player's house listed for sale: erased, drawn again and copied to the pages.
void BM_CellRedraw(benchmark::State& state) {
  WithSampleLevel(state, [&] {
    CMapPlot* plot = g_MapMgr.GetPlotAtIndex(samplelevel::Script{}.forSale);
    for (auto _ : state) {
      g_MapMgr.DrawPlotToScreen(plot);
      glFinish();
    }
  });
}
BENCHMARK(BM_CellRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  HeapPolicy_KeepLargeBlocks();  // as the game's main
  return floorratio::Main(argc, argv,
                          {{"BM_PlayFrame", "BM_PlayFrameEqualWork"},
                           {"BM_PlayFrameRainCelebration", "BM_PlayFrameRainCelebrationEqualWork"},
                           {"BM_PlayFrameSnowCelebration", "BM_PlayFrameSnowCelebrationEqualWork"},
                           {"BM_PlayFrameBusiestTown", "BM_PlayFrameBusiestTownEqualWork"}},
                          {"BM_AllocationsPlain", "BM_AllocationsRainCelebration", "BM_AllocationsSnowCelebration",
                           "BM_AllocationsBusiestTown"});
}
