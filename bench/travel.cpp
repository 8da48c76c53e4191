// Cost of the travel map and the globe on the OpenGL display beside the framebuffer copy-and-swap
// floor of the same run: a travel frame while level 4's route is being drawn (clouds, flags, names,
// the route's clip growing, the guide), and a globe frame with the finished career's award resting
// while the guide speaks and its 64 sparkles up; each must stay within 1.5x the floor, and each is
// set beside its changed places' work by bare OpenGL (EqualWork.h). The counters
// give, per measured frame, the milliseconds spent before the present (the screens' and the
// engine's own work), the texture uploads and the frames put on the screen by redrawing only what
// changed.
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "EqualWork.h"
#include "FloorRatio.h"
#include "PresentFloor.h"
#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/rez/RezMgr.h"
#include "devices/display/DDraw.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/app/GameText.h"
#include "game/app/StateMgr.h"
#include "game/app/User.h"
#include "game/frontend/GlobeState.h"
#include "game/frontend/TitlePost.h"
#include "game/frontend/TravelMgr.h"
#include "game/frontend/TravelState.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/screenkit/Logics.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/talk/TalkMgr.h"
#include "game/town/MapGlobals.h"
#include "vex/AniMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Sprite.h"
#include "vex/VexObj.h"

CVex g_Vex;

namespace {

std::string ArchivePath() {
  char exe[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string();
  dir = dir.substr(0, dir.find_last_of('/') + 1);
  return dir + "data/ARDENVALE4.rez";
}

// The commands the pieces post, handed to the screen after the frame as the game window would.
std::vector<std::pair<DWORD, LONG>> s_posted;

// One frame of `ms`: the screen's own part, the behaviours, the commands, and when asked the draw
// and present. Returns the seconds spent before the present (the screen's and the engine's own
// work, the display's recording of the draws included).
template <class Screen, class Update>
double ScreenFrame(Screen* screen, Update update, DWORD ms, bool present) {
  const auto start = std::chrono::steady_clock::now();
  g_dwDeltaTime = ms;
  g_dwGameTime += ms;
  (screen->*update)();
  CVexObj::s_timeDelta = ms;
  CVexObj::s_timeCur += ms;
  g_Vex.UpdateObjects(0);
  std::vector<std::pair<DWORD, LONG>> posted;
  posted.swap(s_posted);
  for (const auto& [command, value] : posted) screen->OnCommand(0, command, value);
  if (present) {
    g_Vex.DrawFixedObjects();
    g_Vex.DrawDynamicObjects();
  }
  const double own = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (present) g_Vex.FullSwap();
  return own;
}

// What the measured frames cost before their present, and what the display did for them (the
// frames of a restart, which are not measured, left out).
class FrameCounters {
 public:
  template <class Frame>
  void Measure(Frame frame) {
    const DDrawStats before = DDraw_Stats();
    own_ += frame();
    uploads_ += DDraw_Stats().textureUploads - before.textureUploads;
    patched_ += DDraw_Stats().patchedFrames - before.patchedFrames;
    restored_ += double(DDraw_Stats().patchedPixels - before.patchedPixels);
  }
  void Report(benchmark::State& state) const {
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["own ms"] = own_ * 1000 / frames;
    state.counters["uploads/frame"] = double(uploads_) / frames;
    state.counters["patched/frame"] = double(patched_) / frames;
    // Beside the equal-work floor's own, to show that it times frames like these.
    state.counters["pixels restored"] = restored_ / frames;
  }

 private:
  double own_ = 0, restored_ = 0;
  unsigned uploads_ = 0, patched_ = 0;
};

// A window, the engine, the sample archive and the screen of the id at the level; runs body and
// takes it all down again.
template <class Body>
void WithScreen(benchmark::State& state, DWORD id, int level, Body body) {
  presentfloor::WithDeviceWindow(state, [&] {
    if (!presentfloor::StartEngine(state, g_Vex)) return;
    if (!g_RezMgr.Open(ArchivePath().c_str(), true, false)) {
      state.SkipWithError("no sample archive");
    } else {
      if (CRezDir* images = g_RezMgr.GetDirFromPath("GAME_IMAGES")) g_Vex.GetImageMgr()->AddImageSets(images, "GAME", "_");
      if (CRezDir* anis = g_RezMgr.GetDirFromPath("GAME_ANIS")) g_Vex.GetAniMgr()->AddAnis(anis, "GAME", "_");
      AddLogics(&g_Vex);
      // The texts' fonts: the guide's bubble and the screens' lines.
      CFenFont::InitFreeTypeLibrary();
      g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Comic", false, 0, true, false, 3000);
      g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Primary", false, 0, true, false, 3000);
      g_pTownEngine = &g_Vex;
      g_TitlePoster.post = [](DWORD command, LONG value) { s_posted.push_back({command, value}); };
      g_StateMgr.Init(nullptr);
      Fen_Randomize(1);
      g_dwGameTime = 1000;
      g_nTrack = 2;
      g_nLevel = level;
      if (!g_StateMgr.SetState(id) || !g_StateMgr.GetCurState())
        state.SkipWithError("the screen did not come up");
      else
        body(g_StateMgr.GetCurState());
      g_StateMgr.Term();
      g_TitlePoster = STitlePoster{};
    }
    g_FenText.Term();
    CFenFont::TermFreeTypeLibrary();
    g_RezMgr.Close();
    g_pTownEngine = nullptr;
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
  });
}

void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The travel map of level 4 with its route being drawn, a few frames presented; runs body(frame)
// with frame() one measured frame (the route drawn again whenever it has arrived, so every frame
// is one of its growth) returning its own work's seconds.
template <class Body>
void WithRoute(benchmark::State& state, Body body) {
  WithScreen(state, 50, 4, [&](CFenGameState* screen) {
    auto* travel = dynamic_cast<CTravelState*>(screen);
    // Up to the route's start: the greeting, the announcement and the country's fade-in.
    for (int i = 0; i < 4000 && travel->GetStep() < 3; ++i) ScreenFrame(travel, &CTravelState::UpdateTravel, 25, false);
    if (travel->GetStep() < 3) {
      state.SkipWithError("the route did not start");
      return;
    }
    CTravelPath* path = g_TravelMgr.GetPathAtIndex(4);
    // A few presented frames first: every picture on screen gets its texture before the measure.
    for (int i = 0; i < 8; ++i) ScreenFrame(travel, &CTravelState::UpdateTravel, 25, true);
    body([&] {
      if (!path->ExistPathSprite() || Utils_GetNumSpritesWithIDAndLogicState(path->GetPathSpriteID(), 5) > 0) {
        Utils_RemoveSpriteID(path->GetPathSpriteID(), true);
        path->DoPathAnimation(0, 3000);
      }
      return ScreenFrame(travel, &CTravelState::UpdateTravel, 25, true);
    });
  });
}

void BM_TravelRouteFrame(benchmark::State& state) {
  WithRoute(state, [&](const auto& frame) {
    FrameCounters counters;
    for (auto _ : state) {
      counters.Measure(frame);
      glFinish();
    }
    counters.Report(state);
    state.counters["sprites"] = g_Vex.GetDynamicMgr()->GetCount();
  });
}
BENCHMARK(BM_TravelRouteFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The route frame's equal-work floor: the changed places' work of 16 of its frames in a row,
// recorded once after the same warm-up, by bare OpenGL.
void BM_TravelRouteFrameEqualWork(benchmark::State& state) {
  static equalwork::RecordedFrame recorded;
  if (!recorded.ok)
    WithRoute(state, [&](const auto& frame) { recorded = equalwork::RecordPatched([&] { frame(); }); });
  equalwork::RunEqualWorkChanged(state, recorded);
}
BENCHMARK(BM_TravelRouteFrameEqualWork)->Unit(benchmark::kMillisecond)->UseRealTime();

// The live sprites of the id (and of the Z, when given).
int Live(DWORD id, int z = -1) {
  int n = 0;
  CDynamicMgr* dynamics = g_Vex.GetDynamicMgr();
  for (CDynamic* d = dynamics->GetFirstSprite(); d; d = dynamics->GetNextSprite())
    n += d->GetID() == id && (z < 0 || d->GetZ() == z) && !d->IsFlagSet(OBJF_REMOVE);
  return n;
}
int Sparkles() { return Live(1701, 9999); }

// The globe of a finished career with the award resting while the guide speaks and its 64 sparkles
// up; runs body(stale, restart, frame): stale() when the award, a sparkle or the guide's line is
// gone, restart() to bring them back, frame() one measured frame returning its own work's seconds.
template <class Body>
void WithGlobeAward(benchmark::State& state, Body body) {
  g_User.Term();
  for (int track : {2, 3, 4})
    for (int level = 1; level <= 45; ++level) g_User.SetLevelStatus(track, level, 2);
  // Reached from the last level's play, not in the mode of choosing a level, which the screen put
  // up last time (after the award) and which outlives the screen until the title screen clears it:
  // without this, every run but the first would time a globe with its 35 level buttons up.
  g_bGlobeSelectLevel = false;
  WithScreen(state, 46, 45, [&](CFenGameState* screen) {
    // The guide's bubble set lives in the travel map's folder; the globe borrows it.
    if (CRezDir* travel = g_RezMgr.GetDirFromPath("TRAVEL_IMAGES")) g_Vex.GetImageMgr()->AddImageSets(travel, "TRAVEL", "_");
    auto* globe = dynamic_cast<CGlobeState*>(screen);
    // The award and its 64 sparkles are made at once; the sparkles start playing from a second on
    // and the first ones end two seconds after. Frames are measured while all 64 are there.
    const auto restart = [&] {
      Utils_RemoveSpriteID(CGlobeState::kAwardSpriteId, true);
      CDynamicMgr* dynamics = g_Vex.GetDynamicMgr();
      for (CDynamic* d = dynamics->GetFirstSprite(); d; d = dynamics->GetNextSprite())
        if (d->GetID() == 1701 && d->GetZ() == 9999) d->Remove();
      ScreenFrame(globe, &CGlobeState::UpdateGlobe, 25, false);
      // The guide's line keeps the award resting (it leaves when the guide falls silent): a
      // fresh line each time, which outlasts the sparkles, started from its topic's first item
      // (the topic's own cursor is used up after one showing). The screen may have put up its
      // own award in the frame just run.
      g_Person.StopTalking();
      if (CTalkTopic* topic = g_TalkMgr.FindTopic("Glober_FinishedGame_0"))
        g_Person.StartTalking(topic, topic->GetFirstItem(), 0, false);
      if (!CGlobeState::ExistAwardSprite()) globe->DisplayAward(false);
      for (int i = 0; i < 44; ++i) ScreenFrame(globe, &CGlobeState::UpdateGlobe, 25, i >= 36);
    };
    restart();
    // One award at rest and its 64 sparkles, as the screen shows them while its guide speaks.
    if (Live(CGlobeState::kAwardSpriteId) != 1 || Sparkles() != 64 || !g_Person.IsTalking()) {
      state.SkipWithError("the award did not come up as the screen shows it");
      return;
    }
    const auto stale = [] { return Sparkles() < 64 || !CGlobeState::ExistAwardSprite() || !g_Person.IsTalking(); };
    body(stale, restart, [&] { return ScreenFrame(globe, &CGlobeState::UpdateGlobe, 25, true); });
  });
  g_User.Term();
}

void BM_GlobeAwardFrame(benchmark::State& state) {
  WithGlobeAward(state, [&](const auto& stale, const auto& restart, const auto& frame) {
    FrameCounters counters;
    for (auto _ : state) {
      if (stale()) {
        state.PauseTiming();
        restart();
        state.ResumeTiming();
      }
      counters.Measure(frame);
      glFinish();
    }
    counters.Report(state);
    state.counters["sparkles"] = Sparkles();
  });
}
BENCHMARK(BM_GlobeAwardFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The globe frame's equal-work floor: the changed places' work of 16 of its frames, recorded once
// after the same warm-up, by bare OpenGL. The timed frames run from a restart until a sparkle
// ends, the sparkles growing and fading meanwhile, so the 16 are spread evenly over such a
// stretch (its length found first) rather than taken from its start.
void BM_GlobeAwardFrameEqualWork(benchmark::State& state) {
  static equalwork::RecordedFrame recorded;
  if (!recorded.ok)
    WithGlobeAward(state, [&](const auto& stale, const auto& restart, const auto& frame) {
      int stretch = 0;
      while (!stale() && stretch < 4000) {
        frame();
        ++stretch;
      }
      restart();
      constexpr int kRecorded = 16;
      const int between = std::max(stretch / kRecorded - 1, 0);
      recorded = equalwork::RecordPatched([&] { frame(); }, kRecorded, [&] {
        for (int i = 0; i < between && !stale(); ++i) frame();
      });
    });
  equalwork::RunEqualWorkChanged(state, recorded);
}
BENCHMARK(BM_GlobeAwardFrameEqualWork)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return floorratio::Main(argc, argv,
                          {{"BM_TravelRouteFrame", "BM_TravelRouteFrameEqualWork"},
                           {"BM_GlobeAwardFrame", "BM_GlobeAwardFrameEqualWork"}});
}
