// Engine-drawn controls on a headless engine: looks per state from a tiny image set, stamp
// and sprite drawing, the sprite button's fades on a hand-moved engine clock, removal and
// the interface click sounds.
#include "framework/FenGuiVexCtrls.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "devices/sound/DSMStrm.h"
#include "devices/sound/SoundMixer.h"
#include "framework/FenGameWnd.h"
#include "FenGuiTestSink.h"
#include "HeadlessVex.h"
#include "vex/FixedMgr.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Sprite.h"
#include "vex/VexSound.h"
#include "vex/VexSoundMgr.h"

namespace {

// Toggles in these tests post this id when switched off and the next one, 41001, when switched on.
constexpr DWORD kCmd = 41000;

// Fixture with two image sets and an engine clock that moves only when a test moves it. The frames
// of BTN stand for looks: 1 normal, 2 pressed or on, 3 disabled, 4 highlighted or in the flash
// phase.
class VexCtrlTest : public HeadlessVexTest {
 protected:
  void SetUp() override {
    HeadlessVexTest::SetUp();
    // Four frames of one odd size, so the centring's rounding shows.
    for (int n = 1; n <= 4; ++n) ASSERT_NE(vex.GetImageMgr()->AddImage(7, 5, "BTN", n, 0), nullptr);
    // The set lives in the engine's image manager, so this pointer has to be fetched again after
    // the engine is restarted.
    set = vex.GetImageMgr()->GetImageSet("BTN");
    // Holds frame 1 alone, so a control switched to this set can show nothing but its normal look.
    ASSERT_NE(vex.GetImageMgr()->AddImage(7, 5, "OTHER", 1, 0), nullptr);
    // A fixed start lets the tests write times as absolute numbers: a fade of 650 ms begun here
    // ends at 1650.
    CVexObj::s_timeCur = 1000;
  }
  // One engine update with the engine clock moved to `ms`.
  void At(DWORD ms) {
    // The delta has to be taken before the clock is overwritten, or it would be 0. Both values are
    // unsigned, so `ms` must not lie before the current time.
    CVexObj::s_timeDelta = ms - CVexObj::s_timeCur;
    CVexObj::s_timeCur = ms;
    vex.UpdateObjects(0);
  }
  // Finds the frame by comparing image pointers, so it recognises images of `set` alone; a sprite
  // showing another set's image gives 0.
  int FrameOf(CSprite* s) {
    for (int n = 1; n <= 4; ++n)
      if (s->GetImage() == set->GetImage(n)) return n;
    return 0;
  }

  CImageSet* set = nullptr;
};

// Times outside the range give the nearer end value. Inside it the offset from the start value is
// truncated toward zero: halfway from 0 to 255 is 127.5, giving 127, while halfway from 255 to 0
// is 255 - 127 = 128. The last row has the figures of the fade-in checked further down.
TEST(FenGuiScaleToRange, ClampsAndTruncates) {
  const struct {
    int start, end, from, to, time, want;
  } cases[] = {
      {100, 200, 0, 255, 150, 127},  {100, 200, 255, 0, 150, 128}, {100, 200, 0, 255, 100, 0},
      {100, 200, 0, 255, 200, 255},  {100, 200, 0, 255, 40, 0},    {100, 200, 255, 0, 999, 0},
      {1000, 1650, 255, 0, 1325, 128},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FenGui_ScaleToRange(c.start, c.end, c.from, c.to, c.time), c.want) << c.time << " " << c.from;
}

TEST_F(VexCtrlTest, InitPlacesByCentreAndRefusesWhatIsMissing) {
  CFenGuiVex32ButtonCtrl b;
  // The position is the centre and halves round down: 20 - 7/2 = 17 and 10 - 5/2 = 8. Right and
  // bottom are the last pixels covered, 17 + 6 = 23 and 8 + 4 = 12.
  ASSERT_TRUE(b.Init(3, 20, 10, kCmd, &vex, "BTN", 0, 0));
  const tagRECT r = b.GetRect();
  EXPECT_EQ(r.left, 17);
  EXPECT_EQ(r.top, 8);
  EXPECT_EQ(r.right, 23);
  EXPECT_EQ(r.bottom, 12);
  EXPECT_EQ(b.GetImageSet(), set);

  ASSERT_NE(vex.GetImageMgr()->AddImage(4, 4, "LATE", 2, 0), nullptr);  // first frame 2
  ASSERT_NE(vex.GetImageMgr()->GetImageSet("LATE"), nullptr);
  // An initialised set without a single image must be refused just like a missing one.
  CImageSet empty(&vex, 0, 0);
  ASSERT_TRUE(empty.Init("EMPTY"));

  CFenGuiVex32ButtonCtrl c;
  EXPECT_FALSE(c.Init(1, 0, 0, kCmd, nullptr, set, 0, 0));
  // The cast picks the overload, since a bare nullptr would fit both the image set and the name
  // parameter.
  EXPECT_FALSE(c.Init(1, 0, 0, kCmd, &vex, static_cast<CImageSet*>(nullptr), 0, 0));
  EXPECT_FALSE(c.Init(1, 0, 0, kCmd, &vex, &empty, 0, 0));
  EXPECT_FALSE(c.Init(1, 0, 0, kCmd, &vex, "NOSUCH", 0, 0));
  EXPECT_FALSE(c.Init(1, 0, 0, kCmd, &vex, static_cast<const char*>(nullptr), 0, 0));
  // A set without frame 1 is accepted and sized from the first frame it has: 4 wide around 0 runs
  // from -2 to 1.
  EXPECT_TRUE(c.Init(1, 0, 0, kCmd, &vex, "LATE", 0, 0));
  EXPECT_EQ(c.GetRect().right, 1);

  CFenGuiVex32SpriteButtonCtrl s;
  EXPECT_FALSE(s.Init(1, 0, 0, 0, kCmd, &vex, "NOSUCH", 0));
  EXPECT_FALSE(s.Init(1, 0, 0, 0, kCmd, &vex, &empty, 0));
  // A refused Init must leave no sprite behind in the engine.
  EXPECT_EQ(vex.GetDynamicMgr()->GetCount(), 0);
}

// Checks the order in which states win: disabled beats pressed, pressed beats highlight and flash
// phase, and either of those beats normal. The stamped and the sprite button must agree in every
// row.
TEST_F(VexCtrlTest, ButtonLooks) {
  const struct {
    bool pressed, hilited, flashPhase, disabled;
    int frame;
  } cases[] = {
      {false, false, false, false, 1}, {true, false, false, false, 2}, {false, true, false, false, 4},
      {false, false, true, false, 4},  {true, true, false, false, 2},  {false, false, false, true, 3},
      {true, true, false, true, 3},    {false, true, true, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pressed << c.hilited << c.flashPhase << c.disabled);
    CFenGuiVex32ButtonCtrl stamp;
    CFenGuiVex32SpriteButtonCtrl sprite;
    ASSERT_TRUE(stamp.Init(1, 30, 30, kCmd, &vex, set, 0, 0));
    ASSERT_TRUE(sprite.Init(2, 60, 30, 0, kCmd, &vex, set, 0));
    for (CFenGuiButtonCtrl* b : {static_cast<CFenGuiButtonCtrl*>(&stamp), static_cast<CFenGuiButtonCtrl*>(&sprite)}) {
      // Flashing starts in every row and comes before the press, so that the press has something
      // to end. The phase flag is then set by hand instead of waiting for the clock.
      b->SetFlashing(10000, 100);
      if (c.flashPhase) b->SetFlag(kFenGuiFlashPhase);
      if (c.pressed) b->ChangeFocus(true);
      if (c.hilited) b->SetHilited();
      if (c.disabled) b->SetDisabled();
    }
    EXPECT_EQ(stamp.ChooseFrame(), c.frame);
    // A pressed button ends its flashing.
    EXPECT_EQ(stamp.IsFlashing(), !c.pressed);
    // Tiles from earlier rows stay in the engine, so the count is compared with its value just
    // before this draw.
    const int tiles = vex.GetFixedMgr()->GetCount();
    EXPECT_TRUE(stamp.Draw());
    EXPECT_EQ(vex.GetFixedMgr()->GetCount(), tiles + 1);
    EXPECT_TRUE(sprite.Draw());
    ASSERT_NE(sprite.GetSprite(), nullptr);
    EXPECT_EQ(FrameOf(sprite.GetSprite()), c.frame);
  }
}

// Unlike a button, a toggle that is on keeps frame 2 even when highlighted; highlight and flash
// phase show only while it is off. Disabled wins in both states.
TEST_F(VexCtrlTest, ToggleLooks) {
  const struct {
    int state;
    bool hilited, flashPhase, disabled;
    int frame;
  } cases[] = {
      {0, false, false, false, 1}, {1, false, false, false, 2}, {1, true, false, false, 2},
      {0, true, false, false, 4},  {0, false, true, false, 4},  {0, true, false, true, 3},
      {1, false, false, true, 3},
  };
  for (const auto& c : cases) {
    CFenGuiVex32RadioCtrl t;
    ASSERT_TRUE(t.Init(1, 30, 30, kCmd, kCmd + 1, &vex, "BTN", 0, 0));
    t.SetState(c.state);
    t.SetFlashing(10000, 100);
    if (c.flashPhase) t.SetFlag(kFenGuiFlashPhase);
    if (c.hilited) t.SetHilited();
    if (c.disabled) t.SetDisabled();
    EXPECT_EQ(t.ChooseFrame(), c.frame) << c.state << c.hilited << c.flashPhase << c.disabled;
  }
}

// A tab clicked again stays on and repeats its on command instead of switching off.
TEST_F(VexCtrlTest, TabTakesAPressWhenAlreadyOn) {
  // Declared before the manager so that it is destroyed after it: the window handler stays in
  // place until the manager and its controls are gone.
  FenGuiCommandSink sink;
  CFenGuiMgr mgr;
  ASSERT_TRUE(mgr.Init(sink.window, nullptr));
  // Allocated because the manager takes the control over; the test must not delete it.
  auto* tab = new CFenGuiVex32RadioCtrlNoUp;
  ASSERT_TRUE(tab->Init(1, 30, 30, kCmd, kCmd + 1, &vex, set, 0, 0));
  ASSERT_TRUE(mgr.AddControl(tab, true));
  // The first round switches the tab on, the second clicks it while on. TakeIds empties the
  // record, so each round sees just its own command, and the off command kCmd must not appear in
  // either.
  for (int round = 0; round < 2; ++round) {
    mgr.OnLButtonDown(kFenMouseLeft, 30, 30);
    mgr.OnLButtonUp(0, 30, 30);
    EXPECT_EQ(tab->GetState(), 1);
    EXPECT_EQ(sink.TakeIds(), (std::vector<DWORD>{kCmd + 1})) << round;
  }
}

TEST_F(VexCtrlTest, SliderStampsTrackThenThumbOrMovesItsSprite) {
  CFenGuiVex32SliderCtrl stamped;
  // The rectangle covers the thumb at both ends of its path: 20 - 3 = 17 on the left and 120 + 3 =
  // 123 on the right.
  ASSERT_TRUE(stamped.Init(1, -1, -1, -1, &vex, "BTN", 20, 40, 120, 40, 0, 100, 50, 70, 40, true, nullptr, 0, 0));
  EXPECT_EQ(stamped.GetRect().left, 17);
  EXPECT_EQ(stamped.GetRect().right, 123);
  EXPECT_TRUE(stamped.Draw());
  // One tile for the track and one for the thumb.
  EXPECT_EQ(vex.GetFixedMgr()->GetCount(), 2);
  EXPECT_FALSE(stamped.PlayGuiSound(kFenGuiSoundClick));

  // The thumb sprite runs a do-nothing behaviour the game registers.
  vex.GetLogicMgr()->AddLogic([](CDynamic*) { return 1; }, "DoNothing", 0);
  CFenGuiVex32SliderCtrl slider;
  ASSERT_TRUE(slider.Init(2, -1, -1, -1, &vex, set, 20, 40, 120, 40, 0, 100, 0, 70, 40, false, nullptr, 0, 0));
  EXPECT_TRUE(slider.Draw());
  CSprite* thumb = slider.GetThumbSprite();
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(FrameOf(thumb), 1);
  // The value is the top of the range 0 to 100, which puts the thumb at the right end of its path,
  // x = 120.
  slider.SetVal(100);
  EXPECT_TRUE(slider.Draw());
  // The second draw must move the existing sprite; a new one per draw would raise this count and
  // leave `thumb` outdated.
  EXPECT_EQ(vex.GetDynamicMgr()->GetCount(), 1);
  EXPECT_EQ(thumb->GetX(), slider.GetThumbX());
  EXPECT_EQ(thumb->GetX(), 120);
  slider.Term();
  // The sprite leaves the engine's list during an engine step, so the count is read after one.
  Step();
  EXPECT_EQ(vex.GetDynamicMgr()->GetCount(), 0);
}

TEST_F(VexCtrlTest, SpriteButtonFollowsItsControlAndFadesIn) {
  CFenGuiVex32SpriteButtonCtrl b;
  // With the fade-in flag the sprite starts hidden, so it cannot flash up at full strength before
  // the fade begins.
  ASSERT_TRUE(b.Init(5, 40, 30, 2, kCmd, &vex, set, kFenGuiFadeIn));
  CSprite* s = b.GetSprite();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetID(), 5u);
  EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_HIDDEN));

  At(1000);  // the fade starts with the first update
  // The flag is a request that the first update uses up; from then on the fade runs on the clock
  // from 1000 to 1650.
  EXPECT_FALSE(b.IsFlagSet(kFenGuiFadeIn));
  EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_HIDDEN));
  const struct {
    DWORD at;
    // Here 255 is fully transparent and 0 opaque, so the value falls as the button appears. At
    // 1649 it is 255 - 649*255/650 = 255 - 254 = 1.
    int alpha;
  } fade[] = {{1001, 255}, {1325, 128}, {1649, 1}};
  for (const auto& f : fade) {
    At(f.at);
    EXPECT_FALSE(s->IsDrawFlagSet(DRAWF_HIDDEN)) << f.at;
    EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_ALPHA)) << f.at;
    EXPECT_EQ(s->GetAlphaValue(), f.alpha) << f.at;
  }
  At(1650);
  // Once the fade is over the alpha flag goes as well, and the sprite is drawn as an ordinary
  // opaque one.
  EXPECT_FALSE(s->IsDrawFlagSet(DRAWF_HIDDEN | DRAWF_ALPHA));

  // Moving the control is enough; the sprite takes over the new centre by the next update.
  b.SetCenter(80, 90, true);
  At(1660);
  EXPECT_EQ(s->GetX(), 80);
  EXPECT_EQ(s->GetY(), 90);
}

TEST_F(VexCtrlTest, FadeOutWaitsThenFadesAndTheManagerDropsTheButton) {
  FenGuiCommandSink sink;
  CFenGuiMgr mgr;
  ASSERT_TRUE(mgr.Init(sink.window, nullptr));
  auto* b = new CFenGuiVex32SpriteButtonCtrl;
  ASSERT_TRUE(b->Init(5, 40, 30, 0, kCmd, &vex, set, 0));
  ASSERT_TRUE(mgr.AddControl(b, true));
  At(1000);
  CSprite* s = b->GetSprite();
  ASSERT_NE(s, nullptr);
  // The wait counts from the update that sees this flag, at 1000. It lasts 250 ms, then the fade
  // takes 650 ms, so it runs from 1250 to 1900.
  b->SetFlag(kFenGuiFadeOut);
  At(1000);
  At(1249);
  EXPECT_FALSE(s->IsDrawFlagSet(DRAWF_ALPHA));  // still waiting
  At(1575);
  EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_ALPHA));
  // Halfway through the fade: (1575 - 1250)*255/650 = 127.5, truncated to 127.
  EXPECT_EQ(s->GetAlphaValue(), 127);
  // Clicks still work while it fades.
  mgr.OnLButtonDown(kFenMouseLeft, 40, 30);
  mgr.OnLButtonUp(0, 40, 30);
  EXPECT_EQ(sink.TakeIds(), (std::vector<DWORD>{kCmd}));
  At(1899);
  EXPECT_FALSE(b->IsFlagSet(kFenGuiRemove));
  // The end of the fade just hides the sprite and marks the control. The control itself exists
  // until the manager's next Update, so `b` may still be read here but not after that call.
  At(1900);
  EXPECT_TRUE(b->IsFlagSet(kFenGuiRemove));
  EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_HIDDEN));
  mgr.Update();
  EXPECT_EQ(mgr.GetNumControls(), 0);
  // Deleting the control marked its sprite for removal; the next update drops it.
  At(1910);
  EXPECT_EQ(vex.GetDynamicMgr()->GetCount(), 0);
}

TEST_F(VexCtrlTest, SpriteButtonOutlivesItsSpriteAndItsSpriteOutlivesIt) {
  {
    CFenGuiVex32SpriteButtonCtrl b;
    ASSERT_TRUE(b.Init(5, 40, 30, 0, kCmd, &vex, set, 0));
    // The control is not told directly. Once the engine has dropped the sprite, it must hold no
    // pointer to it, and drawing or changing the image set must still succeed.
    b.GetSprite()->Remove();  // the screen removes it
    At(1010);
    EXPECT_EQ(b.GetSprite(), nullptr);
    EXPECT_TRUE(b.Draw());
    b.SetImageSet(vex.GetImageMgr()->GetImageSet("OTHER"));
    EXPECT_TRUE(b.Draw());
  }
  // A sprite with its own behaviour keeps running after its control is gone.
  static int calls = 0;
  vex.GetLogicMgr()->AddLogic(
      [](CDynamic* o) {
        ++calls;
        // This runs after the control was deleted, so the back pointer must have been cleared; a
        // behaviour that followed the old one would read freed memory.
        EXPECT_EQ(o->GetLogic()->m_pData1, nullptr);
        return 1;
      },
      "Own", 0);
  auto* b = new CFenGuiVex32SpriteButtonCtrl;
  char own[] = "Own";
  // With a behaviour of its own the sprite is not hidden at the start, even though the fade-in
  // flag is given.
  ASSERT_TRUE(b->Init(6, 40, 30, 0, kCmd, &vex, "BTN", own, kFenGuiFadeIn));
  EXPECT_FALSE(b->GetSprite()->IsDrawFlagSet(DRAWF_HIDDEN));
  EXPECT_EQ(b->GetSprite()->GetLogic()->m_pData1, b);
  // Fetched before the delete, as the control cannot be asked afterwards. The sprite stays valid
  // until the next update, because deletion just marks it for removal.
  CSprite* s = b->GetSprite();
  delete b;
  EXPECT_TRUE(s->IsFlagSet(OBJF_REMOVE));
  At(1020);
  // The behaviour still gets one run in the update that drops the marked sprite.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(vex.GetDynamicMgr()->GetCount(), 0);
}

// Initialised twice, the button keeps one sprite; the first no longer refers to the control.
TEST_F(VexCtrlTest, SecondInitLetsGoOfTheFirstSprite) {
  auto* b = new CFenGuiVex32SpriteButtonCtrl;
  ASSERT_TRUE(b->Init(5, 40, 30, 0, kCmd, &vex, set, 0));
  ASSERT_TRUE(b->Init(5, 60, 30, 0, kCmd, &vex, set, 0));
  // The first sprite goes in this update, leaving the one made by the second Init.
  At(1010);
  EXPECT_EQ(vex.GetDynamicMgr()->GetCount(), 1);
  delete b;
  At(1020);
  EXPECT_EQ(vex.GetDynamicMgr()->GetCount(), 0);
}

TEST_F(VexCtrlTest, NewImageSetShowsAtTheNextDraw) {
  CFenGuiVex32SpriteButtonCtrl b;
  ASSERT_TRUE(b.Init(5, 40, 30, 0, kCmd, &vex, set, 0));
  CImageSet* other = vex.GetImageMgr()->GetImageSet("OTHER");
  // No engine update comes between this call and the check, so Draw alone has to bring the new
  // image to the sprite.
  b.SetImageSet(other);
  ASSERT_TRUE(b.Draw());
  EXPECT_EQ(b.GetSprite()->GetImage(), other->GetImage(1));
}

// A second engine (the game restarting its engine) still gets working sprite buttons.
TEST_F(VexCtrlTest, EveryEngineHasTheBehaviour) {
  for (int round = 0; round < 2; ++round) {
    CFenGuiVex32SpriteButtonCtrl b;
    ASSERT_TRUE(b.Init(5, 40, 30, 0, kCmd, &vex, set, kFenGuiFadeIn)) << round;
    // Read after the first button's Init, which makes sure the behaviour is registered. A further
    // button on the same engine must reuse it rather than add another.
    const int registered = vex.GetLogicMgr()->GetNumLogics();
    CFenGuiVex32SpriteButtonCtrl again;
    ASSERT_TRUE(again.Init(6, 40, 30, 0, kCmd, &vex, set, 0));
    EXPECT_EQ(vex.GetLogicMgr()->GetNumLogics(), registered);
    // Both controls let go of their sprites while the engine that holds them is still running.
    b.Term();
    again.Term();
    vex.Term();
    ASSERT_TRUE(vex.Init(Window(), kWidth, kHeight, 32, VEXF_WINDOWED));
    ASSERT_NE(vex.GetImageMgr()->AddImage(7, 5, "BTN2", 1, 0), nullptr);
    // The old set went with the old engine. The second round therefore uses this new one, which
    // needs no more than frame 1.
    set = vex.GetImageMgr()->GetImageSet("BTN2");
  }
}

// A sound device that mixes into a private mixer and never opens the audio output.
class SilentSoundDevice : public CDirectSoundMgrStreamRez {
 public:
  // The device must shut down while the mixer still exists. Members are destroyed before the base
  // class destructor runs, so leaving the shut-down to the base would come too late.
  ~SilentSoundDevice() override { CDirectSoundMgr::Term(); }
  BOOL Init(HWND window, DWORD level, DWORD flags, CSoundMixer* = nullptr) override {
    // Calls the root class directly, passing over the streaming class's own Init, and puts the
    // private mixer in place of whatever the caller handed in.
    return CDirectSoundMgr::Init(window, level, flags, &m_Mixer);
  }

 private:
  CSoundMixer m_Mixer;
};

// Stands apart from the other fixture because the sound device factory has to be in place before
// the engine is initialised.
class VexCtrlSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return new SilentSoundDevice(); });
    ASSERT_TRUE(vex.Init(Window(), 64, 48, 32, VEXF_WINDOWED));
    ASSERT_NE(vex.GetImageMgr()->AddImage(8, 8, "BTN", 1, 0), nullptr);
    WAVEFORMATEX format{};
    format.wFormatTag = 1;
    format.nChannels = 1;
    format.nSamplesPerSec = 22050;
    format.wBitsPerSample = 16;
    // The sizes must agree with the fields above: one channel of 16 bits is 2 bytes a block, and
    // 22050 * 2 = 44100 bytes a second.
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = 44100;
    for (const char* name : {kFenVexClickSound, kFenVexGrowSound})
      ASSERT_NE(vex.GetSoundMgr()->AddSound(name, &format, 4000, SOUND_BUFFER_CAPS), nullptr) << name;
  }
  void TearDown() override {
    // The engine ends first, while its device is still in use; the factory is shared by all
    // engines and is reset so that later tests do not get the silent device.
    vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
  }
  static HWND Window() {
    static int window;
    // The address of a static gives a handle that is not null and stays the same for the whole
    // run.
    return reinterpret_cast<HWND>(&window);
  }
  // The names of the interface sounds that started, and stops them all.
  std::vector<std::string> Heard() {
    std::vector<std::string> heard;
    for (const char* name : {kFenVexClickSound, kFenVexGrowSound})
      if (vex.GetSoundMgr()->GetSound(name)->IsBufPlaying()) heard.push_back(name);
    // Without this a sound started by one case would still be playing, and be reported, in the
    // next.
    vex.GetSoundMgr()->StopAll();
    return heard;
  }

  CVex vex;
};

TEST_F(VexCtrlSoundTest, ClickAndHoverSoundsPerControl) {
  // As locals of the test body the controls are destroyed before TearDown ends the engine, so the
  // sprite button can still release its sprite.
  CFenGuiVex32ButtonCtrl button, growing;
  CFenGuiVex32SpriteButtonCtrl sprite;
  CFenGuiVex32RadioCtrl toggle;
  CFenGuiVex32SliderCtrl slider;
  ASSERT_TRUE(button.Init(1, 20, 20, kCmd, &vex, "BTN", 7, kFenGuiHiliteOnHover));
  ASSERT_TRUE(growing.Init(2, 20, 20, kCmd, &vex, "BTN", 0, kFenGuiButtonFlags));
  ASSERT_TRUE(sprite.Init(3, 20, 20, 0, kCmd, &vex, "BTN", kFenGuiButtonFlags));
  ASSERT_TRUE(toggle.Init(4, 20, 20, kCmd, kCmd + 1, &vex, "BTN", 0, kFenGuiButtonFlags));
  ASSERT_TRUE(slider.Init(5, -1, -1, -1, &vex, "BTN", 10, 20, 50, 20, 0, 10, 0, 30, 20, true, nullptr, 0, 0));
  using Names = std::vector<std::string>;
  const Names click{kFenVexClickSound}, grow{kFenVexGrowSound}, none;
  // The answer and the sound are checked apart, since a control may answer true and stay silent,
  // as the first button does on hover. Kind 5 is neither click nor hover: a button clicks for it,
  // a toggle keeps quiet.
  const struct {
    CFenGuiCtrl* control;
    int kind;
    bool result;
    Names heard;
  } cases[] = {
      {&button, kFenGuiSoundClick, true, click},  {&button, kFenGuiSoundHover, true, none},
      {&button, 5, true, click},                  {&growing, kFenGuiSoundHover, true, grow},
      {&sprite, kFenGuiSoundHover, true, grow},   {&sprite, kFenGuiSoundClick, true, click},
      {&toggle, kFenGuiSoundClick, true, click},  {&toggle, kFenGuiSoundHover, true, none},
      {&toggle, 5, true, none},                   {&slider, kFenGuiSoundClick, false, none},
      {&slider, kFenGuiSoundHover, false, none},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].control->PlayGuiSound(cases[i].kind), cases[i].result) << i;
    EXPECT_EQ(Heard(), cases[i].heard) << i;
  }

  // Without an engine nothing plays; only a toggle's other kinds still answer true.
  button.Clear();
  toggle.Clear();
  EXPECT_FALSE(button.PlayGuiSound(kFenGuiSoundClick));
  EXPECT_FALSE(toggle.PlayGuiSound(kFenGuiSoundClick));
  EXPECT_TRUE(toggle.PlayGuiSound(kFenGuiSoundHover));
  EXPECT_EQ(Heard(), none);
}

}  // namespace
