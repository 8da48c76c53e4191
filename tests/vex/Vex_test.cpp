// The engine root: init failure codes (innermost first), start-up twice, the engine clock,
// secondary engines sharing the primary's managers, and one whole frame.
#include <gtest/gtest.h>

#include "VexTestUtil.h"
#include "base/platform/Clock.h"
#include "devices/display/DDrawTestUtil.h"
#include "vex/Image.h"
#include "vex/VexDevices.h"
#include "vex/FixedMgr.h"
#include "vex/ImageMgr.h"
#include "vex/PageMgr.h"
#include "vex/Sprite.h"
#include "vex/VexSoundMgr.h"
#include "vex/WorldMgr.h"

namespace {

using Engine = VexTest;

// Each row upsets one stage of the start-up and leaves the others able to succeed, so the recorded
// code can be tied to that stage. The full-screen row passes no VEXF_WINDOWED, since a windowed
// start wouldn't reach the refusal it arranges.
TEST_F(Engine, InitFailuresRecordTheInnermostCode) {
  struct Row {
    const char* what;
    std::function<void()> arrange;
    DWORD flags;
    int width;
    DWORD code;
  } rows[] = {
      {"display mode refused", [] { DDrawMemory_Display().failFullScreen = true; }, 0, 64, 33004},
      {"no primary surface", [] { DDrawMemory_Display().hasWindow = false; }, VEXF_WINDOWED, 64, 3002},
      {"work page surface", [] {}, VEXF_WINDOWED, 40000, 4003},
      {"work page size", [] {}, VEXF_WINDOWED, 0, 4001},
      {"sound required", [] { TestSoundDevice::refuse = true; }, VEXF_WINDOWED | VEXF_SOUNDREQUIRED, 64, 1009},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.what);
    // The display settings and the refuse switch are global. Without this reset the first row's
    // failFullScreen would still be set in the rows after it.
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    TestSoundDevice::refuse = false;
    r.arrange();
    // A new engine for each row keeps the code of the row before from passing for this one's.
    CVex engine;
    EXPECT_EQ(engine.Init(TestWindow(), r.width, 48, 32, r.flags), 0);
    EXPECT_EQ(engine.GetInitError(), r.code);
    EXPECT_FALSE(engine.IsDrawOK());
    EXPECT_FALSE(engine.IsValidFast());
    engine.Term();
    EXPECT_EQ(engine.GetInitError(), r.code) << "Term keeps the code";
  }
}

// One engine goes through four starts with a Term between them: refused and required, refused but
// optional, available but unwanted, and available. Only the last ends with a device that the sound
// manager also holds.
TEST_F(Engine, MissingSoundIsNoFailureUnlessRequired) {
  TestSoundDevice::refuse = true;
  ASSERT_FALSE(Start(VEXF_WINDOWED | VEXF_SOUNDREQUIRED));
  EXPECT_TRUE(vex.IsValid()) << "the managers stand even though the start failed";
  vex.Term();

  ASSERT_TRUE(Start(VEXF_WINDOWED));
  EXPECT_EQ(vex.GetDirectSoundMgr(), nullptr);
  EXPECT_TRUE(vex.GetSoundMgr()->IsValid());
  EXPECT_TRUE(vex.GetSoundMgr()->HasNoDevice());
  vex.Term();

  TestSoundDevice::refuse = false;
  ASSERT_TRUE(Start(VEXF_WINDOWED | VEXF_NOSOUND));
  EXPECT_EQ(vex.GetDirectSoundMgr(), nullptr) << "a started device is released again";
  vex.Term();
  ASSERT_TRUE(Start(VEXF_WINDOWED));
  EXPECT_NE(vex.GetDirectSoundMgr(), nullptr);
  EXPECT_EQ(vex.GetSoundMgr()->GetDevice(), vex.GetDirectSoundMgrStreamRez());
}

// Zero here means no code was recorded, not that the start succeeded: Init has returned 0 as well,
// so the return value must be checked along with the code.
TEST_F(Engine, ANullWindowRecordsNothing) {
  EXPECT_EQ(vex.Init(nullptr, 64, 48, 32, VEXF_WINDOWED), 0);
  EXPECT_EQ(vex.GetInitError(), 0u);
  EXPECT_FALSE(vex.IsValid());
}

TEST_F(Engine, StartingAgainReleasesTheFirstEnginesObjects) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(vex.IsValid() && vex.IsDrawOK() && vex.IsValidFast());
  EXPECT_EQ(vex.GetPageMgr()->GetViewPage()->GetDepth(), 32) << "windowed pages take the display's depth";
  EXPECT_EQ(vex.GetColorDepth(), 32);
  // With OBJF_REMOVENOTICE the script is called as the object is released. No update runs in this
  // test, so the one logged call, object 1 in state 29, can only come from the second start.
  Objects()->AddSprite(1, 0, 0, 0, "Script", OBJF_REMOVENOTICE);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Script::calls, (std::vector<std::pair<DWORD, DWORD>>{{1, 29}}));
  EXPECT_EQ(Objects()->GetCount(), 0);
}

// The clock stands at 0 before the first sample, so the first delta equals the whole current time,
// even with VEXF_CAPTIMEDELAY set. Each script stores the delta it sees, to show that both engines
// work with the same one.
TEST_F(Engine, TheFirstSampleTakesTheWholeClockAndSecondariesShareIt) {
  CVex fresh;  // a new engine resets the clock
  ASSERT_TRUE(fresh.Init(TestWindow(), 64, 48, 32, VEXF_WINDOWED | VEXF_CAPTIMEDELAY));
  EXPECT_EQ(CVexObj::s_timeCur, 0u);
  fresh.GetLogicMgr()->AddLogic(&Script::Run, "Script", 0);

  CVex overlay;
  ASSERT_TRUE(overlay.InitAsSecondary(&fresh));
  DWORD seen[2] = {};
  Script::byId[1] = [&](CDynamic*) { seen[0] = CVex::GetDeltaTime(); };
  Script::byId[2] = [&](CDynamic*) { seen[1] = CVex::GetDeltaTime(); };
  fresh.GetDynamicMgr()->AddSprite(1, 0, 0, 0, "Script", 0);
  overlay.GetDynamicMgr()->AddSprite(2, 0, 0, 0, "Script", 0);
  // The argument 1 samples the clock and 0 leaves it alone. Sampling again for the overlay would
  // replace the shared delta with the short time since the first sample.
  fresh.UpdateObjects(1);
  overlay.UpdateObjects(0);
  EXPECT_EQ(CVexObj::s_timeDelta, CVexObj::s_timeCur);
  EXPECT_EQ(seen[0], CVexObj::s_timeCur);
  EXPECT_EQ(seen[1], seen[0]);
  // The overlay borrows managers from the other engine, so it ends first.
  overlay.Term();
  fresh.Term();
}

// Held to a clock of its own, the engine counts its time (delays, fades, animations) on that
// clock however long the frames really take; null gives it the wall clock back.
TEST_F(Engine, AnInstalledClockIsTheEngineTime) {
  ASSERT_TRUE(Start());
  // A static can be read by a lambda without captures, which the clock needs to be. It is set in a
  // statement of its own so that a repeated run starts from 5000 again.
  static DWORD now;
  now = 5000;
  CVex::SetClock([] { return now; });
  // The script starts a new 100 ms delay each time it runs, so the number of calls shows how many
  // delays have run out.
  Script::byId[1] = [](CDynamic* object) { object->GetLogic()->SetTimeDelay(100); };
  Objects()->AddSprite(1, 0, 0, 0, "Script", 0);
  // This update samples 5000 and makes the first call, which starts the delay the rows below
  // measure.
  vex.UpdateObjects(1);
  ASSERT_EQ(Script::CallsOf(1), 1);
  EXPECT_EQ(CVexObj::s_timeCur, 5000u);
  struct Row {
    DWORD advance;
    DWORD delta;
    int calls;
  } const rows[] = {
      {0, 0, 1},     // a frame of no engine time, however long it took
      {60, 60, 1},
      {39, 39, 1},   // 99 of the 100 ms
      {1, 1, 2},     // the delay is over
      {0, 0, 2},     // and a new one started
  };
  // The clock goes 5000, 5060, 5099, 5100, 5100. The second call comes at 5100, exactly 100 after
  // the first, and the last row adds no time and so no call. The expected calls are running
  // totals.
  for (const Row& r : rows) {
    now += r.advance;
    vex.UpdateObjects(1);
    EXPECT_EQ(CVexObj::s_timeCur, now);
    EXPECT_EQ(CVexObj::s_timeDelta, r.delta);
    EXPECT_EQ(Script::CallsOf(1), r.calls) << "at " << now;
  }
  CVex::SetClock(nullptr);  // (the fixture's end gives it back too)
  // Wall time can't be predicted, so the engine's sample is held between one reading before the
  // update and one after it.
  const DWORD before = timeGetTime();
  vex.UpdateObjects(1);
  EXPECT_GE(CVexObj::s_timeCur, before);
  EXPECT_LE(CVexObj::s_timeCur, timeGetTime());
}

TEST_F(Engine, ASecondarySharesThePrimarysManagersAndOwnsItsObjects) {
  CVex overlay;
  EXPECT_EQ(overlay.InitAsSecondary(nullptr), 0);
  // The fixture's engine exists but Start hasn't run yet, so it has no managers to lend.
  EXPECT_EQ(overlay.InitAsSecondary(&vex), 0) << "the primary must be started";
  ASSERT_TRUE(Start(VEXF_WINDOWED | VEXF_TOPDOWNWORLD));
  ASSERT_TRUE(overlay.InitAsSecondary(&vex));
  EXPECT_TRUE(overlay.IsSecondary());
  EXPECT_EQ(overlay.GetFlags(), vex.GetFlags() | VEXF_SECONDARY);
  EXPECT_EQ(overlay.GetPageMgr(), vex.GetPageMgr());
  EXPECT_EQ(overlay.GetImageMgr(), vex.GetImageMgr());
  EXPECT_EQ(overlay.GetLogicMgr(), vex.GetLogicMgr());
  EXPECT_EQ(overlay.GetSoundMgr(), vex.GetSoundMgr());
  EXPECT_EQ(overlay.GetDirectDrawMgr(), vex.GetDirectDrawMgr());
  EXPECT_NE(overlay.GetDynamicMgr(), vex.GetDynamicMgr());
  EXPECT_NE(overlay.GetFixedMgr(), vex.GetFixedMgr());
  EXPECT_NE(overlay.GetWorldMgr(), vex.GetWorldMgr());
  EXPECT_TRUE(overlay.GetWorldMgr()->IsFlagSet(0x4));
  // The right edge is inclusive: a view 64 wide ends at 63.
  EXPECT_EQ(overlay.GetWorldMgr()->GetViewRect().right, kWidth - 1);

  ASSERT_NE(overlay.GetDynamicMgr()->AddSprite(5, 0, 0, 0, "Script", 0), nullptr) << "the shared registry names it";
  EXPECT_EQ(Objects()->GetCount(), 0);
  overlay.Term();
  EXPECT_EQ(overlay.GetFlags(), 0u);
  EXPECT_EQ(overlay.GetPageMgr(), nullptr);
  overlay.Term();  // a second Term has nothing left to release
  EXPECT_TRUE(vex.IsValid()) << "the primary keeps what it lent";
  // Adding by the name "Script" again shows that the shared logic registry outlived the overlay's
  // Term.
  EXPECT_NE(Objects()->AddSprite(1, 0, 0, 0, "Script", 0), nullptr);
}

TEST_F(Engine, AFrameDrawsSpritesOnTheWorkPageAndRestoresItFromTheBackPage) {
  ASSERT_TRUE(Start());
  CImage* frame = vex.GetImageMgr()->AddImage(4, 4, "SET", 1, 0);
  ASSERT_NE(frame, nullptr);
  // Red lies in the low byte of a pixel, so the checks below mask with 0xFF and look for 0x40.
  frame->GetSurface()->Fill(RGBA(0x40, 0, 0, 0xFF));
  CSprite* sprite = Objects()->AddSprite(1, 10, 10, 0, "Script", 0);
  sprite->SetImage("SET", 1);
  CVirtPage* work = vex.GetPageMgr()->GetWorkPage();
  // The order matters: objects are updated first, then drawn on the work page, and the pixel is
  // read before FullSwap wipes it.
  vex.UpdateObjects(1);
  vex.DrawFixedObjects();
  vex.DrawDynamicObjects();
  EXPECT_EQ(PagePixel(work, 10, 10) & 0xFF, 0x40u);
  EXPECT_TRUE(sprite->IsVisible());
  EXPECT_EQ(vex.FullSwap(), 0);
  EXPECT_EQ(PagePixel(work, 10, 10) & 0xFF, 0u) << "the back page was copied over the frame";
}

TEST_F(Engine, ScreenModeSwitchesRebuildThePagesAndSecondariesRefuse) {
  ASSERT_TRUE(Start());
  CVex overlay;
  ASSERT_TRUE(overlay.InitAsSecondary(&vex));
  EXPECT_EQ(overlay.ToggleScreen(), 0);
  EXPECT_EQ(overlay.SetWindowed(), 0);
  EXPECT_EQ(overlay.SetResolution(32, 32, 32), 0);
  // The overlay shares the page manager, so it lets go before the primary switches modes and
  // rebuilds the pages.
  overlay.Term();

  EXPECT_EQ(vex.SetWindowed(), 1) << "already windowed";
  // Both the engine's own flag and the display's state are checked after each switch, so that
  // neither can change without the other.
  ASSERT_EQ(vex.ToggleScreen(), 1);
  EXPECT_TRUE(vex.IsFullScreen());
  EXPECT_TRUE(DDrawMemory_Display().fullScreen);
  EXPECT_TRUE(vex.IsValid());
  EXPECT_TRUE(vex.IsDrawOK()) << "the no-draw switch is put back";
  EXPECT_EQ(vex.GetPageMgr()->GetWorkPage()->GetWidth(), kWidth);
  ASSERT_EQ(vex.ToggleScreen(), 1);
  EXPECT_TRUE(vex.IsWindowed());
  EXPECT_FALSE(DDrawMemory_Display().fullScreen);
  EXPECT_EQ(vex.SetResolution(kWidth, kHeight, 16), 1) << "the same size needs no change";
}

}  // namespace
