// The plain controls: geometry and flashing of the base, the toggle's clicks and states and
// the slider's value, thumb placement and drag, each driven through a control manager.
#include "framework/FenGuiCtrl.h"

#include "FakeGameClock.h"
#include "FenGuiTestSink.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiRadioCtrl.h"
#include "framework/FenGuiSliderCtrl.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Right and bottom name the last pixel that belongs to a control, so Rect(0, 0, 9, 9) covers 10 x
// 10 pixels although right - left is 9.
tagRECT Rect(int l, int t, int r, int b) { return tagRECT{l, t, r, b}; }

// Each test gets a manager bound to the sink's window, so what the controls post through the
// manager can be read back from the sink.
class FenGuiCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mgr.Init(sink.window, nullptr)); }

  void Click(int x, int y) {
    mgr.OnLButtonDown(kFenMouseLeft, x, y);
    mgr.OnLButtonUp(0, x, y);
  }

  // Declared before the manager, the sink is constructed first and destroyed last, so its window
  // outlasts the manager that was given it.
  FenGuiCommandSink sink;
  CFenGuiMgr mgr;
};

TEST(FenGuiCtrlGeometry, CentreFollowsTheRectangleWhereAsked) {
  CFenGuiCtrl c;
  EXPECT_FALSE(c.IsValid());
  // The centre is left or top plus half the extent: x is -11 + 31 / 2 = -11 + 15 = 4 and y is 10 +
  // 21 / 2 = 20.
  ASSERT_TRUE(c.Init(5, Rect(-11, 10, 20, 31), 0, kFenGuiButtonFlags));
  EXPECT_TRUE(c.IsValid());
  // Init adds the dirty flag to the flags it is given, which gets a new control painted by the
  // first draw.
  EXPECT_EQ(kFenGuiButtonFlags | kFenGuiDirty, c.GetFlags());
  // (right - left) / 2 truncates toward zero.
  EXPECT_EQ(4, c.GetCenterX());
  EXPECT_EQ(20, c.GetCenterY());

  c.SetRect(Rect(0, 0, 9, 9), false);
  EXPECT_EQ(4, c.GetCenterX());
  c.SetRect(Rect(100, 200, 109, 209), true);
  EXPECT_EQ(104, c.GetCenterX());
  EXPECT_EQ(204, c.GetCenterY());

  // With true the rectangle moves along and keeps its extent of 9: left is 0 - 9 / 2 = -4 and
  // right is -4 + 9 = 5.
  c.SetCenter(0, 0, true);
  EXPECT_EQ(-4, c.GetRectLeft());
  EXPECT_EQ(-4, c.GetRectTop());
  EXPECT_EQ(5, c.GetRect().right);
  // With false only the stored centre moves, so centre and rectangle may disagree from here on.
  c.SetCenter(50, 50, false);
  EXPECT_EQ(-4, c.GetRectLeft());

  // Adds to the right edge, 5 + 10 = 15, and leaves the stored centre at the 50 set above instead
  // of deriving it anew.
  c.ExtendRectToRight(10);
  EXPECT_EQ(15, c.GetRect().right);
  EXPECT_EQ(50, c.GetCenterX());

  // Edges belong to the control.
  c.SetRect(Rect(10, 20, 30, 40), true);
  // Two opposite corners count as inside; each of the other points is one pixel beyond a single
  // edge.
  struct Row { int x, y; bool in; };
  const Row rows[] = {{10, 20, true}, {30, 40, true}, {9, 20, false}, {31, 40, false},
                      {20, 19, false}, {20, 41, false}};
  for (const Row& r : rows) EXPECT_EQ(r.in, c.IsPointInRect(r.x, r.y)) << r.x << "," << r.y;
}

TEST(FenGuiCtrlGeometry, BaseControlPlaysNoSoundWithoutASoundManager) {
  CFenGuiCtrl c;
  c.Init(1, Rect(0, 0, 9, 9), 7, 0);
  // The false result is how a caller learns that nothing was played.
  EXPECT_FALSE(c.PlayGuiSound(kFenGuiSoundHover));
  EXPECT_FALSE(c.PlayGuiSound(kFenGuiSoundClick));
}

TEST(FenGuiCtrlFlashing, TogglesEveryPeriodUntilTheTimeIsUp) {
  // Time moves when the test changes clock.now, so the periods below are exact and nothing waits.
  FakeGameClock clock(5000);
  CFenGuiCtrl c;
  c.Init(1, Rect(0, 0, 9, 9), 0, 0);
  // Flash for 500 ms and switch the phase every 200 ms. The phase starts off, so the first hilite
  // shows after one full period.
  c.SetFlashing(500, 200);
  EXPECT_TRUE(c.IsFlashing());
  EXPECT_FALSE(c.IsFlashingHilite());

  // advance is the time since the previous Update, and the rows build on each other, so their
  // order matters.
  struct Row {
    DWORD advance;
    bool flashing, hilite;
  };
  const Row rows[] = {
      {100, true, false},
      {99, true, false},
      {1, true, true},     // 200 ms: first toggle
      {1000, true, true},  // a stalled frame counts as 100 ms only (300 ms)
      {100, true, false},  // 400 ms: second toggle
      {99, true, false},   // 499 ms
      {1, false, false},   // 500 ms: over, phase off
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    clock.now += rows[i].advance;
    // Cleared before each Update so that the dirty check after the loop speaks for the last Update
    // alone.
    c.ClearDirty();
    EXPECT_TRUE(c.Update());
    EXPECT_EQ(rows[i].flashing, c.IsFlashing());
    // Reads the phase flag itself, so a phase left on after the flash has ended would show up
    // here.
    EXPECT_EQ(rows[i].hilite, c.IsFlagSet(kFenGuiFlashPhase));
  }
  EXPECT_TRUE(c.IsDirty());  // the end of a flash repaints

  c.SetFlashing(1000, 10);
  clock.now += 10;
  c.Update();
  EXPECT_TRUE(c.IsFlashingHilite());
  // Stopped in the hilited phase on purpose: stopping has to drop the phase flag too, or the
  // control would stay hilited.
  c.ClearFlashing();
  EXPECT_FALSE(c.IsFlashing());
  EXPECT_FALSE(c.IsFlagSet(kFenGuiFlashPhase));
}

// The command names the state being entered: switching on posts kOn, switching off posts kOff.
constexpr int kOff = 201, kOn = 202;

TEST_F(FenGuiCtrlTest, ToggleClicksSwitchAndPostTheirCommand) {
  enum Gesture { ClickOn, PressThenReleaseOutside, PressThenWatchdog };
  // A command of 0 means there is nothing to post; the toggle still changes its state. posted
  // lists what the whole gesture must leave in the sink.
  struct Row {
    const char* name;
    int initial;
    int flags;
    int offCommand, onCommand;
    Gesture gesture;
    int state;
    std::vector<DWORD> posted;
  };
  const Row rows[] = {
      {"off, click", 0, 0, kOff, kOn, ClickOn, 1, {kOn}},
      {"on, click", 1, 0, kOff, kOn, ClickOn, 0, {kOff}},
      {"on, cannot be switched off", 1, kFenGuiStayOn, kOff, kOn, ClickOn, 1, {}},
      {"off, cannot be switched off", 0, kFenGuiStayOn, kOff, kOn, ClickOn, 1, {kOn}},
      {"off, no on command", 0, 0, kOff, 0, ClickOn, 1, {}},
      {"on, no off command", 1, 0, 0, kOn, ClickOn, 0, {}},
      {"off, released outside", 0, 0, kOff, kOn, PressThenReleaseOutside, 0, {}},
      {"on, released outside", 1, 0, kOff, kOn, PressThenReleaseOutside, 1, {}},
      {"off, release lost", 0, 0, kOff, kOn, PressThenWatchdog, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Init empties the manager. A toggle left from the previous row would come first at (20, 20)
    // and take the press instead of the new one.
    ASSERT_TRUE(mgr.Init(sink.window, nullptr));
    auto* t = new CFenGuiRadioCtrl;
    ASSERT_TRUE(t->Init(1, Rect(10, 10, 29, 29), row.offCommand, row.onCommand, 0, row.flags));
    // Added as owned, so the manager deletes the toggle and the test must not.
    ASSERT_TRUE(mgr.AddControl(t, true));
    // Setting the state from code posts no command; otherwise the rows that start switched on
    // would find an extra one in the sink.
    ASSERT_TRUE(t->SetState(row.initial));

    mgr.OnLButtonDown(kFenMouseLeft, 20, 20);
    // A held toggle reads 1 whatever it was before, so the control must remember the earlier
    // state: a release inside switches from it, a cancelled press returns to it.
    EXPECT_EQ(1, t->GetState()) << "shown on while held";
    switch (row.gesture) {
      case ClickOn: EXPECT_TRUE(mgr.OnLButtonUp(0, 20, 20)); break;
      case PressThenReleaseOutside: EXPECT_FALSE(mgr.OnLButtonUp(0, 200, 200)); break;
      case PressThenWatchdog:
        // The watchdog drops the focus after four updates in a row with the mouse button up, and
        // losing the focus has to undo the press as a release outside does.
        for (int i = 0; i < 4; ++i) mgr.Update();
        break;
    }
    EXPECT_EQ(row.state, t->GetState());
    EXPECT_FALSE(t->IsPressing());
    EXPECT_EQ(row.posted, sink.TakeIds());
  }
}

TEST(FenGuiRadio, SetStateTakesOnlyZeroOrOne) {
  CFenGuiRadioCtrl t;
  t.Init(1, Rect(0, 0, 9, 9), kOff, kOn, 0, 0);
  t.ClearDirty();
  // Setting the current state succeeds without marking the control dirty, which saves a repaint; a
  // refused value leaves the state as it was.
  EXPECT_TRUE(t.SetState(0));  // unchanged
  EXPECT_FALSE(t.IsDirty());
  EXPECT_FALSE(t.SetState(2));
  EXPECT_FALSE(t.SetState(-1));
  EXPECT_EQ(0, t.GetState());
  EXPECT_TRUE(t.SetState(1));
  EXPECT_TRUE(t.IsDirty());
  // ToggleState returns the new state, not the one it left.
  EXPECT_EQ(0, t.ToggleState());
  EXPECT_EQ(1, t.ToggleState());
}

// A track from x 100 to x 200 at y 50, values 0 to 100, a 10 x 20 thumb; its rectangle holds
// the track and half a thumb beyond each end.
struct SliderSpec {
  // The defaults let a row name just the fields in which its track differs.
  int startX = 100, startY = 50, endX = 200, endY = 50;
  int minimum = 0, maximum = 100, value = 50;
  // For the slider, -1 means no command, unlike the toggle, where 0 does.
  int down = 301, move = 302, up = 303;
};

bool InitSlider(CFenGuiSliderCtrl& s, const SliderSpec& p, HWND window = nullptr) {
  // min and max keep left <= right and top <= bottom for tracks that run backwards. The default
  // track gives (95, 40) to (205, 60).
  const tagRECT rect = Rect(std::min(p.startX, p.endX) - 5, std::min(p.startY, p.endY) - 10,
                            std::max(p.startX, p.endX) + 5, std::max(p.startY, p.endY) + 10);
  return s.Init(9, rect, p.down, p.move, p.up, p.startX, p.startY, p.endX, p.endY, p.minimum,
                p.maximum, p.value, 10, 20, window, 0, 0);
}

TEST(FenGuiSlider, ValuePlacesTheThumbOnTheTrack) {
  struct Row {
    const char* name;
    SliderSpec track;
    int value;
    int held, thumbX, thumbY;
  };
  // Start is where the minimum lies, so with startX above endX the thumb moves left as the value
  // grows.
  const SliderSpec reversed{.startX = 200, .endX = 100};
  const SliderSpec vertical{.startX = 40, .startY = 300, .endX = 40, .endY = 100};
  const SliderSpec diagonal{.startX = 0, .startY = 0, .endX = 100, .endY = 200};
  // Values are clamped to the range before the thumb is placed. The thumb is not at the plain
  // proportion of the track: value 25 upward from 300 over 200 pixels lands on 251, not 250, and
  // the diagonal's half lands on 99, not 100.
  const Row rows[] = {
      {"minimum", {}, 0, 0, 100, 50},
      {"maximum", {}, 100, 100, 200, 50},
      {"middle", {}, 50, 50, 150, 50},
      {"below the range", {}, -5, 0, 100, 50},
      {"above the range", {}, 500, 100, 200, 50},
      {"reversed minimum", reversed, 0, 0, 200, 50},
      {"reversed maximum", reversed, 100, 100, 100, 50},
      {"vertical, upward", vertical, 25, 25, 40, 251},
      {"diagonal moves both", diagonal, 50, 50, 50, 99},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CFenGuiSliderCtrl s;
    ASSERT_TRUE(InitSlider(s, row.track));
    s.SetVal(row.value);
    EXPECT_EQ(row.held, s.GetVal());
    EXPECT_EQ(row.thumbX, s.GetThumbX());
    EXPECT_EQ(row.thumbY, s.GetThumbY());
  }
}

TEST(FenGuiSlider, PositionGivesTheValue) {
  struct Row {
    const char* name;
    SliderSpec track;
    int x, y;
    int value, thumbX, thumbY;
  };
  const SliderSpec reversed{.startX = 200, .endX = 100};
  const SliderSpec vertical{.startX = 40, .startY = 300, .endX = 40, .endY = 100, .value = 0};
  // Starting at value 0 puts the thumb at y 0, which makes visible that a position set through x
  // leaves y alone; starting at 50 would have put it at 99.
  const SliderSpec diagonal{.startX = 0, .startY = 0, .endX = 100, .endY = 200, .value = 0};
  // The counted coordinate is clamped to the track and becomes the thumb's place, and the value
  // follows from the distance to the start: reversed, x 160 is 40 of 100 pixels from 200 and gives
  // 40.
  const Row rows[] = {
      {"past the end", {}, 250, 0, 100, 200, 50},
      {"inside", {}, 160, 999, 60, 160, 50},  // y does not count on a level track
      {"on the start", {}, 100, 50, 0, 100, 50},
      {"before the start", {}, 90, 50, 0, 100, 50},
      {"one before the end", {}, 199, 50, 99, 199, 50},
      {"reversed, before the end", reversed, 90, 50, 100, 100, 50},
      {"reversed, past the start", reversed, 210, 50, 0, 200, 50},
      {"reversed, inside", reversed, 160, 50, 40, 160, 50},
      // A vertical track counts y only; its thumb x stays.
      {"vertical", vertical, 999, 200, 50, 40, 200},
      // Any other track counts x; the thumb's y stays where the value last put it.
      {"diagonal", diagonal, 50, 0, 50, 50, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CFenGuiSliderCtrl s;
    ASSERT_TRUE(InitSlider(s, row.track));
    s.SetValFromPos(row.x, row.y);
    EXPECT_EQ(row.value, s.GetVal());
    EXPECT_EQ(row.thumbX, s.GetThumbX());
    EXPECT_EQ(row.thumbY, s.GetThumbY());
  }
}

TEST(FenGuiSlider, FullIntegerRangeStaysInRange) {
  CFenGuiSliderCtrl s;
  // The span INT_MAX - INT_MIN is 2^32 - 1 and overflows an int, so the slider has to calculate in
  // a wider type.
  ASSERT_TRUE(InitSlider(s, {.startX = 0, .endX = 1000, .minimum = INT_MIN, .maximum = INT_MAX}));
  s.SetVal(INT_MAX);
  EXPECT_EQ(1000, s.GetThumbX());
  s.SetVal(0);
  EXPECT_EQ(500, s.GetThumbX());
  s.SetValFromPos(999, 0);
  // One of the 1000 pixels stands for about 4.3 million values, so the tolerance of 1 << 24, about
  // 16.8 million, is just under four pixels.
  EXPECT_GT(s.GetVal(), INT_MAX - (1 << 24));
  s.SetValFromPos(1, 0);
  EXPECT_LT(s.GetVal(), INT_MIN + (1 << 24));
}

TEST_F(FenGuiCtrlTest, SliderRefusesAnUnusableTrack) {
  struct Row {
    const char* name;
    SliderSpec track;
    int thumbW, thumbH;
  };
  // A track without length or a range without width leaves nothing to map between, so Init has to
  // refuse instead of dividing by zero later.
  const Row rows[] = {
      {"one point", {.startX = 100, .endX = 100}, 10, 20},
      {"empty range", {.minimum = 5, .maximum = 5}, 10, 20},
      {"inverted range", {.minimum = 6, .maximum = 5}, 10, 20},
      {"no thumb width", {}, 0, 20},
      {"no thumb height", {}, 10, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CFenGuiSliderCtrl s;
    const SliderSpec& p = row.track;
    EXPECT_FALSE(s.Init(9, Rect(0, 0, 300, 100), p.down, p.move, p.up, p.startX, p.startY,
                        p.endX, p.endY, p.minimum, p.maximum, p.value, row.thumbW, row.thumbH,
                        nullptr, 0, 0));
    // A slider whose Init failed is refused by the manager as well. It is passed as not owned
    // because it lives on the stack.
    EXPECT_FALSE(mgr.AddControl(&s, false));
    s.SetValFromPos(150, 50);  // harmless on a refused slider
  }
}

TEST_F(FenGuiCtrlTest, SliderDragPostsDownMovesAndUp) {
  auto* s = new CFenGuiSliderCtrl;
  ASSERT_TRUE(InitSlider(*s, {}));
  ASSERT_TRUE(mgr.AddControl(s, true));

  // Grabbed 2 pixels right of the thumb's centre (150): no jump.
  EXPECT_TRUE(mgr.OnLButtonDown(kFenMouseLeft, 152, 50));
  EXPECT_TRUE(s->IsDragging());
  EXPECT_EQ(50, s->GetVal());
  EXPECT_EQ(std::vector<DWORD>{301}, sink.TakeIds());

  struct Row {
    int x, y;
    int value;
    std::vector<DWORD> posted;
  };
  // The grab offset is subtracted first: pointer 162 puts the thumb at 160, value 60. Pointer 204
  // gives 202, clamped to 200, and 95 gives 93, clamped to 100. Each row starts where the previous
  // one left the thumb.
  const Row rows[] = {
      {162, 50, 60, {302}},  // the thumb keeps its 2-pixel offset to the pointer
      {162, 55, 60, {}},     // the thumb did not move: nothing posted
      {163, 50, 61, {302}},
      {250, 50, 61, {}},     // beyond the slider's rectangle the move never reaches it
      {204, 50, 100, {302}},
      {95, 60, 0, {302}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.x);
    mgr.OnMouseMove(0, row.x, row.y);
    EXPECT_EQ(row.value, s->GetVal());
    EXPECT_EQ(row.posted, sink.TakeIds());
  }
  EXPECT_TRUE(mgr.OnLButtonUp(0, 95, 60));
  EXPECT_FALSE(s->IsDragging());
  EXPECT_EQ(std::vector<DWORD>{303}, sink.TakeIds());

  // Moves after the drag do nothing.
  mgr.OnMouseMove(0, 150, 50);
  EXPECT_EQ(0, s->GetVal());
  EXPECT_TRUE(sink.TakeIds().empty());
}

TEST_F(FenGuiCtrlTest, SliderPressBesideTheThumbJumpsThere) {
  auto* s = new CFenGuiSliderCtrl;
  ASSERT_TRUE(InitSlider(*s, {}));
  ASSERT_TRUE(mgr.AddControl(s, true));
  struct Row {
    int x, y;
    int value;
  };
  // At value 50 the thumb covers x 145 to 155 and y 40 to 60, edges included. A press there keeps
  // the value; beside it the thumb's centre goes to the pointer.
  const Row rows[] = {
      {155, 50, 50},  // on the thumb's right edge: no jump
      {156, 50, 56},
      {150, 60, 50},  // on its bottom edge
      {120, 40, 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.x);
    // Puts the thumb back at 150 for the next row without posting anything.
    s->SetVal(50);
    mgr.OnLButtonDown(kFenMouseLeft, row.x, row.y);
    EXPECT_EQ(row.value, s->GetVal());
    mgr.OnLButtonUp(0, row.x, row.y);
    // The commands arrive after the jump, so their handler reads the new value.
    EXPECT_EQ((std::vector<DWORD>{301, 303}), sink.TakeIds());
  }
}

// A handler that starts something on the down command can't rely on the up command to finish it.
TEST_F(FenGuiCtrlTest, SliderLosingTheFocusEndsTheDragWithoutItsUpCommand) {
  auto* s = new CFenGuiSliderCtrl;
  ASSERT_TRUE(InitSlider(*s, {}));
  ASSERT_TRUE(mgr.AddControl(s, true));
  mgr.OnLButtonDown(kFenMouseLeft, 150, 50);
  mgr.OnLButtonDown(kFenMouseLeft, 500, 500);  // a press elsewhere takes the focus away
  EXPECT_FALSE(s->IsDragging());
  // Were the drag still going, this move would set the value to 80.
  mgr.OnMouseMove(0, 180, 50);
  EXPECT_EQ(50, s->GetVal());
  EXPECT_EQ(std::vector<DWORD>{301}, sink.TakeIds());
}

TEST_F(FenGuiCtrlTest, SliderWithoutCommandsPostsNothing) {
  auto* s = new CFenGuiSliderCtrl;
  ASSERT_TRUE(InitSlider(*s, {.down = -1, .move = -1, .up = -1}));
  ASSERT_TRUE(mgr.AddControl(s, true));
  // The press jumps to 20 and starts a drag with no offset, so the move to 170 gives 70: the value
  // follows the mouse even when no one is told.
  mgr.OnLButtonDown(kFenMouseLeft, 120, 50);
  mgr.OnMouseMove(0, 170, 50);
  mgr.OnLButtonUp(0, 170, 50);
  EXPECT_EQ(70, s->GetVal());
  EXPECT_TRUE(sink.Take().empty());
}

}  // namespace
