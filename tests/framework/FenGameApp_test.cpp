// The application object without a window: the initialisation record and its refusals, and
// the frame loop's schedule on a fake clock (25 ms ticks, late ticks bunching, no frame
// inside a frame, events never starving frames).
#include "framework/FenGameApp.h"

#include "FakeGameClock.h"
#include "framework/FenGameMgr.h"
#include "framework/FenGameWnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A manager that records when each frame reached it.
class CFrameMgr : public CFenGameMgr {
 public:
  bool OnUpdate() override {
    frames.push_back(FenGameClock().Now());
    CFenGameMgr::OnUpdate();
    times.push_back(GetFrameTime());
    if (reenter) reenter->OnUpdate();
    if (quitAfter && frames.size() == quitAfter && app) app->QuitEventLoop();
    return true;
  }
  bool OnInactiveUpdate() override {
    ++inactive;
    if (quitAfter && size_t(inactive) == quitAfter && app) app->QuitEventLoop();
    return false;
  }
  std::vector<DWORD> frames, times;
  int inactive = 0;
  size_t quitAfter = 0;
  CFenGameApp* app = nullptr;
  CFenGameApp* reenter = nullptr;
};

// An application whose manager is set by hand and which makes no window.
class CLoopApp : public CFenGameApp {
 public:
  CLoopApp() {
    m_pGameMgr = &mgr;
    mgr.app = this;
    SetUpdating(true);
    SetActive(true);
  }
  ~CLoopApp() override { m_pGameMgr = nullptr; }
  CFenGameWnd* OnCreateGameWindow() override {
    ++windowsMade;
    return nullptr;
  }
  void RunFrames(size_t count) {
    mgr.quitAfter = count;
    GetMainTimer().Install(this, FenGameClock().Now());
    RunEventLoop();
  }
  CFrameMgr mgr;
  int windowsMade = 0;
};

std::vector<DWORD> Relative(const std::vector<DWORD>& times, DWORD start) {
  std::vector<DWORD> r;
  for (DWORD t : times) r.push_back(t - start);
  return r;
}

TEST(FenGameAppLoop, FramesComeEvery25msWhileIdle) {
  FakeGameClock clock(1000);
  CLoopApp app;
  app.RunFrames(5);
  EXPECT_EQ((std::vector<DWORD>{0, 25, 50, 75, 100}), Relative(app.mgr.frames, 1000));
}

TEST(FenGameAppLoop, LateTicksKeepTheScheduleAndBunch) {
  FakeGameClock clock(1000);
  clock.Add(1010, 30);  // an event whose handling runs past the next tick
  clock.Add(1130, 80);  // one that swallows three ticks
  CLoopApp app;
  app.mgr.SetFpsLimit(60);
  app.mgr.SetUsingSleep(true);
  app.RunFrames(7);
  // 1025 comes late at 1040 and 1050 follows 10 ms after it; missed ticks are not repeated.
  EXPECT_EQ((std::vector<DWORD>{0, 40, 50, 75, 100, 125, 210}), Relative(app.mgr.frames, 1000));
  // Only the bunched frame made the limiter wait (16 - 10 ms).
  EXPECT_EQ(std::vector<DWORD>{6}, clock.sleeps);
}

TEST(FenGameAppLoop, EventsInBetweenDoNotDelayFrames) {
  FakeGameClock clock(1000);
  for (DWORD t = 1002; t < 1100; t += 5) clock.Add(t, 1);  // none at a tick itself
  CLoopApp app;
  app.RunFrames(4);
  EXPECT_EQ((std::vector<DWORD>{0, 25, 50, 75}), Relative(app.mgr.frames, 1000));
}

TEST(FenGameAppLoop, NoFrameRunsInsideAFrame) {
  FakeGameClock clock(1000);
  CLoopApp app;
  app.mgr.reenter = &app;  // the frame's own code asks for a frame
  app.RunFrames(3);
  EXPECT_EQ(3u, app.mgr.frames.size());
}

TEST(FenGameAppLoop, InactiveFramesAndAbort) {
  FakeGameClock clock(1000);
  CLoopApp app;
  app.SetActive(false);
  app.RunFrames(2);
  EXPECT_EQ(2, app.mgr.inactive);
  EXPECT_TRUE(app.mgr.frames.empty());

  app.SetActive(true);
  app.Abort(1, 2);
  EXPECT_TRUE(app.IsAborting());
  EXPECT_FALSE(app.IsUpdating());
  app.OnUpdate();
  EXPECT_TRUE(app.mgr.frames.empty());  // after Abort no frame reaches the manager
  app.SetUpdating(true);
  app.Abort(3, 4);  // a second Abort changes nothing
  EXPECT_TRUE(app.IsUpdating());
}

TEST(FenGameAppInit, RecordRefusals) {
  CLoopApp app;
  EXPECT_FALSE(app.Init(nullptr, nullptr, nullptr));
  FenGameAppInit_struct record{};
  record.size = sizeof record - 1;
  EXPECT_FALSE(app.Init(&record, nullptr, nullptr));
  EXPECT_EQ(0, app.windowsMade);  // refused before anything was made
  record.size = sizeof record;
  EXPECT_FALSE(app.Init(&record, nullptr, nullptr));  // the factory made no window
  EXPECT_EQ(1, app.windowsMade);
}

TEST(FenGameAppInit, NamesDefaultFromTheApplicationName) {
  CLoopApp app;
  app.Init(nullptr, "ARDENVALE4");
  EXPECT_STREQ("ARDENVALE4", app.GetInitRecord().title);
  EXPECT_STREQ("ARDENVALE4Class", app.GetInitRecord().wndClassName);
  EXPECT_STREQ("", app.GetInitRecord().commandText);
  // No windowed flag: the window covers the main screen from its corner.
  EXPECT_EQ(0, app.GetCreateStruct().x);
  EXPECT_EQ(0, app.GetCreateStruct().y);
  EXPECT_GT(app.GetCreateStruct().cx, 0);
  EXPECT_STREQ("ARDENVALE4", app.GetCreateStruct().lpszName);
}

TEST(FenGameAppInit, LongStringsAreCutAndTerminated) {
  CLoopApp app;
  const std::string longName(500, 'n'), longTitle(600, 't'), longCommand(700, 'c');
  app.Init(nullptr, longTitle.c_str(), longName.c_str(), longCommand.c_str(), kFenAppWindowed, 1024, 768);
  const FenGameAppInit_struct& r = app.GetInitRecord();
  EXPECT_EQ(std::string(127, 'n'), r.appName);
  EXPECT_EQ(std::string(255, 't'), r.title);
  EXPECT_EQ(std::string(255, 'c'), r.commandText);
  EXPECT_EQ(std::string(127, 'n'), r.wndClassName);  // the suffix is cut off too

  // A record handed in whole is not trusted to end its texts either.
  FenGameAppInit_struct raw;
  std::memset(&raw, 'x', sizeof raw);
  raw.size = sizeof raw;
  raw.flags = kFenAppWindowed;
  raw.argv = nullptr;
  raw.width = 640;
  raw.height = 480;
  CLoopApp app2;
  app2.Init(&raw, nullptr, nullptr);
  EXPECT_EQ(127u, std::strlen(app2.GetInitRecord().appName));
  EXPECT_EQ(255u, std::strlen(app2.GetInitRecord().title));
  EXPECT_EQ(127u, std::strlen(app2.GetInitRecord().wndClassName));
}

TEST(FenGameAppInit, CreationRecordPlacesTheWindow) {
  struct Row { DWORD flags; LONG w, h; bool centred, useDefault; };
  const Row rows[] = {
      {kFenAppWindowed | kFenAppCentred, 1024, 768, true, false},
      {kFenAppWindowed | kFenAppCentred, 301, 201, true, false},
      {kFenAppWindowed, 1024, 768, false, true},
  };
  for (const Row& r : rows) {
    CLoopApp app;
    app.Init(nullptr, "T", "N", nullptr, r.flags, r.w, r.h);
    const CREATESTRUCT& c = app.GetCreateStruct();
    EXPECT_EQ(r.w, c.cx);
    EXPECT_EQ(r.h, c.cy);
    SDL_DisplayMode mode;
    if (r.centred && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      EXPECT_EQ(mode.w / 2 - r.w / 2, c.x);
      EXPECT_EQ(mode.h / 2 - r.h / 2, c.y);
    }
    if (r.useDefault) {
      EXPECT_EQ(kFenUseDefault, c.x);
      EXPECT_EQ(kFenUseDefault, c.y);
    }
    EXPECT_STREQ("T", c.lpszName);
    EXPECT_STREQ("NClass", c.lpszClass);
  }
}

}  // namespace
