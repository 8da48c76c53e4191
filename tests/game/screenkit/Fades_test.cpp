// The screen transitions on the memory display under a fake clock: every frame a wipe presents is
// checked pixel by pixel against the order the wipe reveals the screen in, with the time each
// takes, the 0 ms case, the random pick and the fade through black in full screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/fen/FenRand.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "framework/FakeGameClock.h"
#include "game/screenkit/Fades.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

extern CVex g_Vex;

namespace {

constexpr int kW = 1024, kH = 768;
constexpr uint32_t kOld = 0xFF0000FFu;  // red: the screen before the wipe
constexpr uint32_t kNew = 0xFFFF0000u;  // blue: the work page it reveals

bool IsNew(uint32_t pixel) { return (pixel & 0xFF) < 0x80 && ((pixel >> 16) & 0xFF) >= 0x80; }

// Records every frame a transition presents: the screen it would show, kept here from the old
// picture and the presented rectangles of the pages; and lets each present cost some time on the
// fake clock.
struct Recorder {
  struct Frame {
    DWORD at;                      // clock when presented
    std::vector<uint32_t> screen;  // the whole screen after the present
  };
  static Recorder* s_pActive;
  static void (*s_pfnReal)(CVirtPage*, const RECT&);

  explicit Recorder(FakeGameClock& c) : clock(c), screen(size_t(kW * kH), kOld) {
    s_pActive = this;
    s_pfnReal = g_pfnFadesPresent;
    g_pfnFadesPresent = &Recorder::Present;
  }
  ~Recorder() {
    g_pfnFadesPresent = s_pfnReal;
    s_pActive = nullptr;
  }
  static void Present(CVirtPage* page, const RECT& rect) {
    Recorder& r = *s_pActive;
    if (r.keepScreens) {
      const std::vector<uint32_t> picture = Picture(*g_DDraw, page->GetSurface()->GetSurface());
      for (LONG y = std::max<LONG>(rect.top, 0); y < std::min<LONG>(rect.bottom, kH); ++y)
        for (LONG x = std::max<LONG>(rect.left, 0); x < std::min<LONG>(rect.right, kW); ++x)
          r.screen[size_t(y) * kW + x] = picture[size_t(y) * kW + x];
    }
    r.frames.push_back({r.clock.now, r.keepScreens ? r.screen : std::vector<uint32_t>{}});
    const DWORD cost = r.frames.size() == r.stallFrame ? r.stall : r.presentCost;
    r.clock.now += cost;
  }

  FakeGameClock& clock;
  std::vector<uint32_t> screen;
  std::vector<Frame> frames;
  DWORD presentCost = 50;
  size_t stallFrame = 0;  // 1-based frame after which the present takes `stall` ms
  DWORD stall = 0;
  bool keepScreens = true;  // off where a test checks only when the frames come
};
Recorder* Recorder::s_pActive = nullptr;
void (*Recorder::s_pfnReal)(CVirtPage*, const RECT&) = nullptr;

class FadesTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(true); }
  void TearDown() override { Stop(); }

  void Start(bool windowed) {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    static int window;
    ASSERT_TRUE(g_Vex.Init(reinterpret_cast<HWND>(&window), kW, kH, 32, windowed ? VEXF_WINDOWED : 0));
  }
  void Stop() {
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
  }

  // The screen shows the old picture; the work page holds the new one.
  static void ComposeOldAndNew() {
    CPageMgr* pages = g_Vex.GetPageMgr();
    CVirtPage* work = pages->GetWorkPage();
    ASSERT_TRUE(work->GetSurface()->Fill(kOld));
    RECT whole{0, 0, kW, kH};
    pages->GetViewPage()->Display(work, &whole);
    ASSERT_TRUE(work->GetSurface()->Fill(kNew));
    ASSERT_EQ(DDrawMemory_Display().screen.size(), size_t(kW * kH));
    ASSERT_FALSE(IsNew(DDrawMemory_Display().screen[0]));
  }

  FakeGameClock clock{5000};
};

// The step at which a line wipe first presents a pixel, as each wipe is described.
using StepOf = int (*)(int x, int y);
struct LineWipe {
  const char* name;
  void (*run)(DWORD);
  int steps;    // steps including those that only pause
  int divisor;  // the step time is ms / divisor
  StepOf stepOf;
};

const LineWipe kLineWipes[] = {
    // A rectangle grows from the centre: a pixel comes with the farther of its two distances.
    {"all-out", Fades_DoAllOutTransition, 513, 512, [](int x, int y) { return std::max(std::abs(x - 512), std::abs(y - 384)); }},
    // The four edges move in: a pixel comes with its nearest edge; half the steps only pause.
    {"all-in", Fades_DoAllInTransition, 1025, 512,
     [](int x, int y) { return std::min(std::min(x, 1023 - x), std::min(y, 767 - y)); }},
    {"side-out", Fades_DoSideOutTransition, 513, 512, [](int x, int) { return std::abs(x - 512); }},
    {"side-in", Fades_DoSideInTransition, 512, 512, [](int x, int) { return std::min(x, 1023 - x); }},
    {"into-middle", Fades_DoIntoMiddleTransition, 384, 384, [](int, int y) { return std::min(y, 767 - y); }},
    {"middle-out", Fades_DoMiddleOutTransition, 385, 384, [](int, int y) { return std::abs(y - 384); }},
};

// Every pixel of every frame shows the new picture exactly when its step has come.
void ExpectFramesFollow(const LineWipe& wipe, DWORD ms, const std::vector<Recorder::Frame>& frames,
                        const std::vector<LONGLONG>& elapsedAt) {
  for (size_t f = 0; f < frames.size(); ++f) {
    const std::vector<uint32_t>& screen = frames[f].screen;
    int wrong = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool due = LONGLONG(wipe.stepOf(x, y)) * ms <= elapsedAt[f] * wipe.divisor;
        if (due != IsNew(screen[size_t(y) * kW + x]) && wrong++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    EXPECT_EQ(wrong, 0) << wipe.name << " frame " << f << " at " << elapsedAt[f] << " ms, first at (" << firstX
                        << ", " << firstY << ")";
  }
}

TEST_F(FadesTest, EachLineWipeRevealsEveryPixelAtItsStepAndTakesItsTime) {
  constexpr DWORD ms = 650;
  ComposeOldAndNew();
  for (const LineWipe& wipe : kLineWipes) {
    Recorder rec(clock);
    const DWORD start = clock.now;
    wipe.run(ms);
    ASSERT_FALSE(rec.frames.empty()) << wipe.name;
    std::vector<LONGLONG> elapsed;
    for (const Recorder::Frame& f : rec.frames) elapsed.push_back(LONGLONG(f.at - start));
    ExpectFramesFollow(wipe, ms, rec.frames, elapsed);
    // Paced by time: a 50 ms present shows many steps at once, and the wipe lasts its time.
    EXPECT_LT(rec.frames.size(), size_t(wipe.steps / 8)) << wipe.name;
    const LONGLONG nominal = (LONGLONG(wipe.steps) * ms + wipe.divisor - 1) / wipe.divisor;
    const LONGLONG took = LONGLONG(clock.now - start);
    EXPECT_GE(took, nominal) << wipe.name;
    EXPECT_LE(took, nominal + rec.presentCost) << wipe.name;
    // The last frame shows the whole new picture.
    for (uint32_t p : rec.frames.back().screen) ASSERT_TRUE(IsNew(p)) << wipe.name;
  }
}

TEST_F(FadesTest, FastPresentsShowEveryStepOnItsOwn) {
  // Presents that cost nothing: each step (1.27 ms apart at 650 ms) gets a frame of its own.
  ComposeOldAndNew();
  Recorder rec(clock);
  rec.presentCost = 0;
  rec.keepScreens = false;
  const DWORD start = clock.now;
  Fades_DoIntoMiddleTransition(384 * 4);  // a step every 4 ms
  ASSERT_EQ(rec.frames.size(), 384u);
  for (size_t f = 0; f < rec.frames.size(); ++f) EXPECT_EQ(rec.frames[f].at - start, DWORD(4 * f));
  EXPECT_EQ(clock.now - start, 384u * 4);
}

TEST_F(FadesTest, AStalledPresentCountsAsAtMostSixtyMilliseconds) {
  ComposeOldAndNew();
  Recorder rec(clock);
  rec.stallFrame = 2;
  rec.stall = 500;
  const DWORD start = clock.now;
  const LineWipe& wipe = kLineWipes[0];
  wipe.run(650);
  std::vector<LONGLONG> elapsed;
  for (size_t f = 0; f < rec.frames.size(); ++f) {
    // The frames after the stall run 440 ms behind the clock: they skip no steps.
    const LONGLONG late = f >= 2 ? 500 - 60 : 0;
    elapsed.push_back(LONGLONG(rec.frames[f].at - start) - late);
  }
  ExpectFramesFollow(wipe, 650, rec.frames, elapsed);
  EXPECT_EQ(elapsed[2] - elapsed[1], 60);
}

TEST_F(FadesTest, NoTimeMeansNoPresent) {
  ComposeOldAndNew();
  Recorder rec(clock);
  const DWORD start = clock.now;
  for (const LineWipe& wipe : kLineWipes) wipe.run(0);
  Fades_DoCheckerTransition(40, 30, 0);
  Fades_DoRandomTransition(0);
  EXPECT_TRUE(rec.frames.empty());
  EXPECT_EQ(clock.now, start);
}

TEST_F(FadesTest, CheckerRevealsWholeCellsInRandomOrderInStepWithTheClock) {
  constexpr DWORD ms = 650;
  constexpr int kCells = 25 * 25;
  std::set<std::vector<int>> orders;
  ComposeOldAndNew();
  for (uint32_t seed : {1u, 2u}) {
    Fen_Randomize(seed);
    Recorder rec(clock);
    rec.presentCost = 20;
    const DWORD start = clock.now;
    Fades_DoCheckerTransition(40, 30, ms);
    std::vector<int> order;
    std::vector<bool> shown(kCells, false);
    for (const Recorder::Frame& f : rec.frames) {
      const LONGLONG e = LONGLONG(f.at - start);
      int stripShown = 0, partCells = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const bool isNew = IsNew(f.screen[size_t(y) * kW + x]);
          if (x >= 1000 || y >= 750) {
            // The right and bottom strips are left to the caller's next frame.
            stripShown += isNew;
            continue;
          }
          const int cell = (y / 30) * 25 + x / 40;
          partCells += isNew != IsNew(f.screen[size_t(y / 30 * 30) * kW + x / 40 * 40]);
          if (isNew && !shown[size_t(cell)]) {
            shown[size_t(cell)] = true;
            order.push_back(cell);
          }
        }
      EXPECT_EQ(stripShown, 0) << "at " << e << " ms";
      EXPECT_EQ(partCells, 0) << "pixels of partly shown cells at " << e << " ms";
      // The first cell comes at once, the rest spread over the time after a 100 ms lead.
      int due = 1;
      for (int i = 1; i < kCells; ++i) due += 100 * LONGLONG(kCells - 1) + LONGLONG(i) * ms <= e * (kCells - 1);
      EXPECT_EQ(int(order.size()), due) << "at " << e << " ms";
    }
    EXPECT_EQ(int(order.size()), kCells);
    EXPECT_GE(LONGLONG(clock.now - start), 100 + LONGLONG(ms));
    // The last cell shows by the frame after its time.
    EXPECT_LE(LONGLONG(clock.now - start), 100 + LONGLONG(ms) + 2 * rec.presentCost);
    orders.insert(order);
  }
  // The order is drawn, not fixed.
  EXPECT_EQ(orders.size(), 2u);
}

TEST_F(FadesTest, CheckerCellsOfNoSizePresentNothing) {
  ComposeOldAndNew();
  Recorder rec(clock);
  for (auto [w, h] : {std::pair{0, 30}, {40, 0}, {-40, 30}, {2000, 30}}) Fades_DoCheckerTransition(w, h, 650);
  EXPECT_TRUE(rec.frames.empty());
}

TEST_F(FadesTest, RandomPickCoversAllSevenWipes) {
  // What each wipe's first frame shows, at 0 ms: its step 0.
  const std::vector<std::pair<int, std::string>> firstFrames = {
      {1, "all-out"},           {2 * kW + 2 * kH - 4, "all-in"}, {kH, "side-out"},  {2 * kH, "side-in"},
      {2 * kW, "into-middle"}, {kW, "middle-out"},              {40 * 30, "checker"},
  };
  Fen_Randomize(7);
  std::set<std::string> seen;
  ComposeOldAndNew();
  for (int run = 0; run < 80 && seen.size() < firstFrames.size(); ++run) {
    Recorder rec(clock);
    Fades_DoRandomTransition(10);
    ASSERT_FALSE(rec.frames.empty());
    int revealed = 0;
    for (uint32_t p : rec.frames.front().screen) revealed += IsNew(p);
    std::string name = "unknown (" + std::to_string(revealed) + " pixels)";
    for (const auto& [count, wipe] : firstFrames)
      if (count == revealed) name = wipe;
    seen.insert(name);
  }
  EXPECT_EQ(seen.size(), firstFrames.size());
  for (const auto& [count, wipe] : firstFrames) EXPECT_EQ(seen.count(wipe), 1u) << wipe;
}

TEST_F(FadesTest, FullScreenFadesThroughBlackWithoutAWipe) {
  Stop();
  Start(false);
  ComposeOldAndNew();
  Fen_Randomize(3);
  const int nextDraw = Fen_GetRandom();
  Fen_Randomize(3);
  Recorder rec(clock);
  rec.presentCost = 25;
  const DWORD start = clock.now;
  Fades_DoRandomTransition(650);
  // Full screen draws no wipe, so takes nothing from the generator.
  EXPECT_EQ(Fen_GetRandom(), nextDraw);
  ASSERT_GT(rec.frames.size(), 10u);
  int red = 256, blue = -1;
  bool black = false, down = true;
  for (const Recorder::Frame& f : rec.frames) {
    const uint32_t p = f.screen[size_t(384) * kW + 512];
    const int r = int(p & 0xFF), b = int((p >> 16) & 0xFF);
    const LONGLONG e = LONGLONG(f.at - start);
    if (down && r == 0 && b == 0) {
      black = true;
      EXPECT_GE(e, 300);
      EXPECT_LE(e, 300 + 25);
    }
    if (down && b > 0) down = false;
    if (down) {
      // Darkening the old picture, which never shows the new one.
      EXPECT_LE(r, red) << e;
      EXPECT_EQ(b, 0) << e;
      red = r;
    } else {
      EXPECT_TRUE(black) << "the new picture showed before the screen was black";
      EXPECT_EQ(r, 0) << e;
      EXPECT_GE(b, blue) << e;
      blue = b;
    }
  }
  EXPECT_EQ(blue, 255);
  const LONGLONG took = LONGLONG(clock.now - start);
  EXPECT_GE(took, 800);
  EXPECT_LE(took, 800 + 2 * 25);
}

}  // namespace
