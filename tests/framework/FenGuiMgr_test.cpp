// The control manager: mouse sequences and the commands they post, hover and its sound,
// focus and its watchdog, the 64-control limit, removal and the saved control info.
#include "framework/FenGuiMgr.h"

#include "framework/FenGameWnd.h"
#include "framework/FenGuiButtonCtrl.h"
#include "FenGuiTestSink.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A button that records its sounds and draws and counts its destructions.
class ProbeButton : public CFenGuiButtonCtrl {
 public:
  // Static because the count is read after the buttons are gone. It also counts probes that a test
  // creates on the stack or deletes itself.
  static inline int destroyed = 0;
  // Points to a vector local to a test, so TearDown resets it; otherwise a draw in a later test
  // would write to a vector that no longer exists.
  static inline std::vector<int>* drawLog = nullptr;

  ~ProbeButton() override { ++destroyed; }
  // Stands in for playing: the kind is noted, 1 for hover and 0 for click, and the sound is
  // reported as played.
  bool PlayGuiSound(int kind) override {
    sounds.push_back(kind);
    return true;
  }
  // Leaves the dirty flag alone; clearing it is up to the manager, as the second Draw(false) in
  // the last test shows.
  bool Draw() override {
    if (drawLog) drawLog->push_back(GetID());
    return true;
  }
  std::vector<int> sounds;
};

tagRECT Rect(int l, int t, int r, int b) { return tagRECT{l, t, r, b}; }

enum Ev { Move, LDown, LUp, RDown, RUp, LDbl };
struct Step {
  Ev ev;
  int x, y;
  bool taken;  // what the manager answers
};

// Four buttons in a row: A and B plain, C disabled, D ignoring the mouse.
constexpr int kA = 1, kB = 2, kC = 3, kD = 4;
// Each button is 40 x 20 pixels with its edges included, and ten free pixels separate neighbours,
// here x 50 to 59.
const tagRECT kRectA = Rect(10, 10, 49, 29);
const tagRECT kRectB = Rect(60, 10, 99, 29);
const tagRECT kRectC = Rect(110, 10, 149, 29);
const tagRECT kRectD = Rect(160, 10, 199, 29);
// Each point lies ten pixels right of and below its button's top left corner; kOut hits no button.
constexpr int kInA[] = {20, 20}, kInB[] = {70, 20}, kInC[] = {120, 20}, kInD[] = {170, 20};
constexpr int kOut[] = {300, 300};

class FenGuiMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProbeButton::destroyed = 0;
    ASSERT_TRUE(mgr.Init(sink.window, nullptr));
  }
  void TearDown() override { ProbeButton::drawLog = nullptr; }

  // Owned by default, so the manager deletes the button and the returned pointer is good until it
  // is removed or the manager is emptied. The checks are EXPECT because ASSERT can't be used in a
  // function that returns a value.
  ProbeButton* Add(int id, tagRECT rect, int command, int flags, bool owned = true) {
    auto* b = new ProbeButton;
    EXPECT_TRUE(b->Init(id, rect, command, 0, flags));
    EXPECT_TRUE(mgr.AddControl(b, owned));
    return b;
  }
  void AddRow() {
    a = Add(kA, kRectA, 101, kFenGuiButtonFlags);
    b = Add(kB, kRectB, 102, kFenGuiButtonFlags);
    c = Add(kC, kRectC, 103, kFenGuiButtonFlags);
    // Disabled after it was added: a disabled control is still held and found by position.
    c->SetDisabled();
    d = Add(kD, kRectD, 104, kFenGuiButtonFlags | kFenGuiIgnoreMouse);
  }
  // Returns the manager's own answer. Presses pass the button's flag, while moves and releases
  // pass 0, as no button is down.
  bool Run(const Step& s) {
    switch (s.ev) {
      case Move: return mgr.OnMouseMove(0, s.x, s.y);
      case LDown: return mgr.OnLButtonDown(kFenMouseLeft, s.x, s.y);
      case LUp: return mgr.OnLButtonUp(0, s.x, s.y);
      case RDown: return mgr.OnRButtonDown(kFenMouseRight, s.x, s.y);
      case RUp: return mgr.OnRButtonUp(0, s.x, s.y);
      case LDbl: return mgr.OnLButtonDblClick(kFenMouseLeft, s.x, s.y);
    }
    return false;
  }

  FenGuiCommandSink sink;
  CFenGuiMgr mgr;
  ProbeButton *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

// Taking the array by reference to exactly two ints rejects an array of another length at compile
// time.
Step At(Ev ev, const int (&p)[2], bool taken) { return Step{ev, p[0], p[1], taken}; }

TEST_F(FenGuiMgrTest, MouseSequencesPostCommands) {
  struct Row {
    const char* name;
    std::vector<Step> steps;
    std::vector<DWORD> posted;
    bool aLooksPressed = false;
  };
  // The release posts the command, and it must land on the control that holds the focus: pressing
  // A and releasing on B posts neither 101 nor 102. C and D take the press without getting the
  // focus, so their release is answered with false.
  const Row rows[] = {
      {"click on A", {At(LDown, kInA, true), At(LUp, kInA, true)}, {101}},
      {"click on A's bottom right corner", {{LDown, 49, 29, true}, {LUp, 49, 29, true}}, {101}},
      {"just past the corner", {{LDown, 50, 30, false}, {LUp, 49, 29, false}}, {}},
      {"press on A, release outside", {At(LDown, kInA, true), At(LUp, kOut, false)}, {}},
      {"press outside, release on A", {At(LDown, kOut, false), At(LUp, kInA, false)}, {}},
      {"press on A, release on B", {At(LDown, kInA, true), At(LUp, kInB, false)}, {}},
      {"press on A, wander off and back, release on A",
       {At(LDown, kInA, true), At(Move, kOut, false), At(Move, kInB, true), At(Move, kInA, true),
        At(LUp, kInA, true)},
       {101}},
      {"a second press moves the focus",
       {At(LDown, kInA, true), At(LDown, kInB, true), At(LUp, kInB, true)}, {102}},
      {"two clicks post twice",
       {At(LDown, kInA, true), At(LUp, kInA, true), At(LDown, kInA, true), At(LUp, kInA, true)},
       {101, 101}},
      {"disabled C swallows the press", {At(LDown, kInC, true), At(LUp, kInC, false)}, {}},
      {"mouse-ignoring D swallows the press", {At(LDown, kInD, true), At(LUp, kInD, false)}, {}},
      {"press on A, release on disabled C", {At(LDown, kInA, true), At(LUp, kInC, false)}, {}},
      // The right press takes the focus, which only the watchdog or another press ends.
      {"right click on a button posts nothing",
       {At(RDown, kInA, false), At(RUp, kInA, false)}, {}, true},
      // The window layer falls back to a plain press when the double click is not taken.
      {"double click gives the focus", {At(LDbl, kInA, false), At(LUp, kInA, true)}, {101}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Empties the manager; buttons of the previous row would otherwise lie first at the same
    // points and receive the steps.
    ASSERT_TRUE(mgr.Init(sink.window, nullptr));
    AddRow();
    for (size_t i = 0; i < row.steps.size(); ++i)
      EXPECT_EQ(row.steps[i].taken, Run(row.steps[i])) << "step " << i;
    EXPECT_EQ(row.posted, sink.TakeIds());
    EXPECT_EQ(row.aLooksPressed, a->IsPressed());
    for (ProbeButton* p : {b, c, d}) EXPECT_FALSE(p->IsPressed()) << p->GetID();
  }
}

TEST_F(FenGuiMgrTest, PressShowsButtonPressedUntilReleaseOrCancel) {
  AddRow();
  mgr.OnLButtonDown(kFenMouseLeft, kInA[0], kInA[1]);
  EXPECT_TRUE(a->IsPressed());
  EXPECT_TRUE(a->IsFlagSet(kFenGuiFocus));
  EXPECT_TRUE(sink.TakeIds().empty());  // nothing happens before the release
  // A release outside cancels: the pressed look and the focus go together, and later checks may
  // rely on a null focus control.
  mgr.OnLButtonUp(0, kOut[0], kOut[1]);
  EXPECT_FALSE(a->IsPressed());
  EXPECT_FALSE(a->IsFlagSet(kFenGuiFocus));
  EXPECT_EQ(nullptr, mgr.GetFocusControl());
}

TEST_F(FenGuiMgrTest, HoverSoundPlaysOncePerEntry) {
  AddRow();
  struct Row {
    const int* p;
    ProbeButton* hover;
    std::vector<int> soundsA, soundsB;
  };
  // The rows form one path of the mouse, and the sound lists grow along it; they are never cleared
  // between rows.
  const Row rows[] = {
      {kInA, a, {1}, {}},
      {kInA, a, {1}, {}},  // moving inside: no second sound
      {kInB, b, {1}, {1}},
      {kOut, nullptr, {1}, {1}},
      {kInA, a, {1, 1}, {1}},  // entering again sounds again
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    mgr.OnMouseMove(0, rows[i].p[0], rows[i].p[1]);
    EXPECT_EQ(rows[i].hover, mgr.GetHoverControl());
    EXPECT_EQ(rows[i].hover == a, a->IsHilited());
    EXPECT_EQ(rows[i].hover == b, b->IsHilited());
    EXPECT_EQ(rows[i].soundsA, a->sounds);
    EXPECT_EQ(rows[i].soundsB, b->sounds);
  }
}

TEST_F(FenGuiMgrTest, ClickDropsTheHoverUnlessTheButtonStaysHovered) {
  struct Row {
    int flags;
    bool hilitedAfterClick;
    std::vector<int> sounds;  // 1 hover, 0 click
  };
  // Without the stay flag the click drops the hover, so the next move counts as a new entry and
  // sounds again: hover, click, hover. With kFenGuiButtonFlags the hover survives the click and
  // the move is silent.
  const Row rows[] = {
      {kFenGuiHiliteOnHover, false, {1, 0, 1}},
      {kFenGuiButtonFlags, true, {1, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flags);
    ASSERT_TRUE(mgr.Init(sink.window, nullptr));
    ProbeButton* button = Add(7, kRectA, 107, row.flags);
    mgr.OnMouseMove(0, 20, 20);
    mgr.OnLButtonDown(kFenMouseLeft, 20, 20);
    mgr.OnLButtonUp(0, 20, 20);
    EXPECT_EQ(row.hilitedAfterClick, button->IsHilited());
    // One pixel further, still inside the button, is enough to bring a dropped hilite back.
    mgr.OnMouseMove(0, 21, 20);
    EXPECT_TRUE(button->IsHilited());
    EXPECT_EQ(row.sounds, button->sounds);
    EXPECT_EQ(std::vector<DWORD>{107}, sink.TakeIds());
  }
}

TEST_F(FenGuiMgrTest, MoveWithoutHiliteFlagNeitherHilitesNorSounds) {
  ProbeButton* plain = Add(8, kRectA, 108, 0);
  EXPECT_TRUE(mgr.OnMouseMove(0, 20, 20));
  EXPECT_FALSE(plain->IsHilited());
  EXPECT_EQ(nullptr, mgr.GetHoverControl());
  // The mouse control is the one under the pointer; the hover control is the one hilited for it.
  // Without the hilite flag a button becomes the first but not the second.
  EXPECT_EQ(plain, mgr.GetMouseControl());
  EXPECT_TRUE(plain->sounds.empty());
}

TEST_F(FenGuiMgrTest, OverlappingControlsFirstAddedWins) {
  ProbeButton* first = Add(1, Rect(0, 0, 50, 50), 101, kFenGuiButtonFlags);
  ProbeButton* second = Add(2, Rect(25, 25, 75, 75), 102, kFenGuiButtonFlags);
  // (30, 30) lies in both rectangles and goes to the control added earlier; (60, 60) below lies in
  // the second alone, so that one is still reachable where nothing covers it.
  EXPECT_EQ(first, mgr.GetControlFromPoint(30, 30));
  mgr.OnMouseMove(0, 30, 30);
  EXPECT_TRUE(first->IsHilited());
  EXPECT_FALSE(second->IsHilited());
  mgr.OnLButtonDown(kFenMouseLeft, 30, 30);
  mgr.OnLButtonUp(0, 30, 30);
  mgr.OnLButtonDown(kFenMouseLeft, 60, 60);
  mgr.OnLButtonUp(0, 60, 60);
  EXPECT_EQ((std::vector<DWORD>{101, 102}), sink.TakeIds());
}

TEST_F(FenGuiMgrTest, MouseIgnoringControlChangesNothingOnMove) {
  AddRow();
  mgr.OnMouseMove(0, kInA[0], kInA[1]);
  // Over D the move is taken, but A keeps its hilite and stays the control under the mouse.
  EXPECT_TRUE(mgr.OnMouseMove(0, kInD[0], kInD[1]));
  EXPECT_EQ(a, mgr.GetMouseControl());
  EXPECT_EQ(a, mgr.GetHoverControl());
  EXPECT_TRUE(a->IsHilited());
  EXPECT_FALSE(d->IsHilited());
  EXPECT_TRUE(d->sounds.empty());
}

TEST_F(FenGuiMgrTest, DisabledControlIsPointedAtButNeverHilitedOrFocused) {
  AddRow();
  mgr.OnMouseMove(0, kInA[0], kInA[1]);
  // Unlike the mouse-ignoring D, a disabled control does replace A as the mouse control, which
  // ends A's hilite.
  EXPECT_TRUE(mgr.OnMouseMove(0, kInC[0], kInC[1]));
  EXPECT_EQ(c, mgr.GetMouseControl());
  EXPECT_EQ(nullptr, mgr.GetHoverControl());
  EXPECT_FALSE(a->IsHilited());
  EXPECT_FALSE(c->IsHilited());

  // Setting the focus from code is held to the same rule as a press: a disabled control doesn't
  // get it.
  mgr.SetFocus(c);
  EXPECT_EQ(nullptr, mgr.GetFocusControl());

  EXPECT_TRUE(mgr.EnableControl(kC));
  mgr.OnLButtonDown(kFenMouseLeft, kInC[0], kInC[1]);
  mgr.OnLButtonUp(0, kInC[0], kInC[1]);
  EXPECT_EQ(std::vector<DWORD>{103}, sink.TakeIds());
  EXPECT_TRUE(mgr.DisableControl(kC));
  EXPECT_TRUE(c->IsDisabled());
  // False reports that no control has this id.
  EXPECT_FALSE(mgr.EnableControl(99));
  EXPECT_FALSE(mgr.DisableControl(99));
}

TEST_F(FenGuiMgrTest, WatchdogClearsAFocusLeftWithoutARelease) {
  AddRow();
  // The simulated button state is what the watchdog looks at; it is separate from the mouse
  // messages, so each has to be set on its own.
  FenGuiCommandSink::SetButtonDown(true);
  mgr.OnLButtonDown(kFenMouseLeft, kInA[0], kInA[1]);
  // While the button is down no number of updates ends the press; ten is well beyond the four that
  // would with the button up.
  for (int i = 0; i < 10; ++i) mgr.Update();
  EXPECT_EQ(a, mgr.GetFocusControl()) << "held down: the press goes on";

  // The release happened outside the window and never arrived.
  FenGuiCommandSink::SetButtonDown(false);
  // Three updates with the button up are one too few.
  for (int i = 0; i < 3; ++i) mgr.Update();
  EXPECT_EQ(a, mgr.GetFocusControl());
  FenGuiCommandSink::SetButtonDown(true);  // a button down again restarts the count
  mgr.Update();
  FenGuiCommandSink::SetButtonDown(false);
  // Had the count not started again, the first of these updates would have been the fourth and
  // cleared the focus.
  for (int i = 0; i < 3; ++i) mgr.Update();
  EXPECT_EQ(a, mgr.GetFocusControl());
  EXPECT_TRUE(a->IsPressed());
  mgr.Update();  // the fourth in a row
  EXPECT_EQ(nullptr, mgr.GetFocusControl());
  EXPECT_FALSE(a->IsPressed());

  // A release that arrives after the watchdog has acted finds no focus and must not post the
  // command.
  EXPECT_FALSE(mgr.OnLButtonUp(0, kInA[0], kInA[1]));
  EXPECT_TRUE(sink.TakeIds().empty());
}

TEST_F(FenGuiMgrTest, HoldsAtMostSixtyFourControls) {
  std::vector<int> drawn;
  ProbeButton::drawLog = &drawn;
  // Neighbouring rectangles without overlap: control 64 covers x 640 to 649 and posts 1064, which
  // the click further down relies on.
  for (int i = 1; i <= CFenGuiMgr::kMaxControls; ++i)
    Add(i, Rect(i * 10, 0, i * 10 + 9, 9), 1000 + i, 0);
  EXPECT_EQ(64, mgr.GetNumControls());

  ProbeButton extra;
  extra.Init(65, Rect(0, 100, 9, 109), 1065, 0, 0);
  // A refused control must leave no trace, so neither its id nor its position may find it
  // afterwards.
  EXPECT_FALSE(mgr.AddControl(&extra, false));
  EXPECT_EQ(64, mgr.GetNumControls());
  EXPECT_EQ(nullptr, mgr.GetControlFromID(65));
  EXPECT_EQ(nullptr, mgr.GetControlFromPoint(5, 105));

  std::vector<int> visited;
  // The manager keeps the position of the walk: GetFirstControl starts it over, and after the end
  // GetNextControl goes on returning null.
  for (CFenGuiCtrl* c = mgr.GetFirstControl(); c; c = mgr.GetNextControl())
    visited.push_back(c->GetID());
  std::vector<int> all;
  for (int i = 1; i <= 64; ++i) all.push_back(i);
  EXPECT_EQ(all, visited);
  EXPECT_EQ(nullptr, mgr.GetNextControl());

  EXPECT_EQ(64, mgr.Draw(true));
  EXPECT_EQ(all, drawn);

  // The last slot works like any other.
  mgr.OnLButtonDown(kFenMouseLeft, 645, 5);
  mgr.OnLButtonUp(0, 645, 5);
  EXPECT_EQ(std::vector<DWORD>{1064}, sink.TakeIds());

  mgr.Term();
  // extra is still alive and was not held, so the count is that of the owned controls.
  EXPECT_EQ(64, ProbeButton::destroyed);
  EXPECT_EQ(0, mgr.GetNumControls());
  // Emptied, it has room again.
  ASSERT_TRUE(mgr.Init(sink.window, nullptr));
  EXPECT_TRUE(mgr.AddControl(&extra, false));
  // extra is local while the manager belongs to the fixture and lives longer, so the manager has
  // to let go of it before it is destroyed.
  mgr.Term();
}

TEST_F(FenGuiMgrTest, AddControlRefusesWhatItCannotHold) {
  // Without Init the id stays -1, which the manager takes as the sign of an unusable control.
  ProbeButton uninitialised;
  EXPECT_FALSE(mgr.AddControl(nullptr, true));
  EXPECT_FALSE(mgr.AddControl(&uninitialised, false));  // id -1

  ProbeButton held;
  held.Init(1, kRectA, 101, 0, 0);
  EXPECT_TRUE(mgr.AddControl(&held, false));
  // Held twice, an owned control would be deleted twice.
  EXPECT_FALSE(mgr.AddControl(&held, true));
  EXPECT_EQ(1, mgr.GetNumControls());
  // The refused second call must not set the owned flag either; removal would then delete an
  // object on the stack.
  EXPECT_FALSE(held.IsFlagSet(kFenGuiOwned));
  EXPECT_TRUE(mgr.RemoveControl(&held));
  EXPECT_EQ(0, ProbeButton::destroyed);
}

TEST_F(FenGuiMgrTest, AddControlHandsOverWindowAndOwnership) {
  // A made-up handle that is only stored and compared here.
  HWND other = reinterpret_cast<HWND>(uintptr_t(0x1230));
  ProbeButton* own = Add(1, kRectA, 101, 0, true);
  auto* mine = new ProbeButton;
  mine->Init(2, kRectB, 102, 0, 0);
  // A control that already has a window keeps it; one without, like own, receives the manager's.
  mine->SetWnd(other);
  ASSERT_TRUE(mgr.AddControl(mine, false));
  EXPECT_EQ(sink.window, own->GetWnd());
  EXPECT_TRUE(own->IsFlagSet(kFenGuiOwned));
  EXPECT_EQ(other, mine->GetWnd());
  EXPECT_FALSE(mine->IsFlagSet(kFenGuiOwned));

  // A control without any window posts nothing and says so.
  ProbeButton orphan;
  orphan.Init(3, kRectC, 103, 0, 0);
  EXPECT_FALSE(orphan.PostMessage(WM_COMMAND, 103, 0));
  // The command id and the last argument arrive in the sink as a pair.
  EXPECT_TRUE(own->PostMessage(WM_COMMAND, 101, 5));
  EXPECT_EQ((std::vector<PostedCommand>{{101, 5}}), sink.Take());

  mgr.Term();
  EXPECT_EQ(1, ProbeButton::destroyed);  // only the owned one
  // Not owned, so the test deletes it, and after the count was checked, as this raises it to 2.
  delete mine;
}

TEST_F(FenGuiMgrTest, RemoveControlForgetsItEverywhere) {
  AddRow();
  ProbeButton kept;
  kept.Init(5, Rect(0, 100, 9, 109), 105, 0, 0);
  mgr.AddControl(&kept, false);

  mgr.OnMouseMove(0, kInB[0], kInB[1]);
  // B is now focus, hover and mouse control at once. Removal deletes it, so any of the three left
  // set would point to freed memory.
  mgr.OnLButtonDown(kFenMouseLeft, kInB[0], kInB[1]);
  ASSERT_EQ(b, mgr.GetFocusControl());
  EXPECT_TRUE(mgr.RemoveControl(kB));
  EXPECT_EQ(1, ProbeButton::destroyed);
  EXPECT_EQ(nullptr, mgr.GetFocusControl());
  EXPECT_EQ(nullptr, mgr.GetHoverControl());
  EXPECT_EQ(nullptr, mgr.GetMouseControl());
  EXPECT_FALSE(mgr.OnLButtonUp(0, kInB[0], kInB[1]));

  std::vector<int> order;
  for (CFenGuiCtrl* c = mgr.GetFirstControl(); c; c = mgr.GetNextControl()) order.push_back(c->GetID());
  // Removal closes the gap and keeps the order, which decides both drawing and which of two
  // overlapping controls is found.
  EXPECT_EQ((std::vector<int>{kA, kC, kD, 5}), order);

  EXPECT_FALSE(mgr.RemoveControl(kB));
  EXPECT_FALSE(mgr.RemoveControl(static_cast<CFenGuiCtrl*>(nullptr)));
  ProbeButton stranger;
  stranger.Init(6, kRectA, 106, 0, 0);
  // It has A's rectangle but was never added, so the pointer is what counts, not the place.
  EXPECT_FALSE(mgr.RemoveControl(&stranger));

  EXPECT_TRUE(mgr.RemoveControl(&kept));  // not owned: left alone
  EXPECT_EQ(1, ProbeButton::destroyed);
  EXPECT_EQ(3, mgr.GetNumControls());
}

TEST_F(FenGuiMgrTest, FlaggedControlsGoAtMostThirtyOnePerUpdate) {
  Add(100, Rect(0, 0, 9, 9), 1, 0);
  // With the two unflagged buttons around them this makes 34 controls. The flagged ones go in the
  // order they were added, so after 31 removals id 32 is the one that waits.
  for (int i = 1; i <= 32; ++i) Add(i, Rect(0, 20, 9, 29), i, kFenGuiRemove);
  Add(200, Rect(20, 0, 29, 9), 1, 0);

  EXPECT_EQ(34, mgr.Update());  // every control updates, also those on their way out
  EXPECT_EQ(3, mgr.GetNumControls());
  EXPECT_EQ(31, ProbeButton::destroyed);
  EXPECT_NE(nullptr, mgr.GetControlFromID(32));
  // Takes the flagged control left over, and the unflagged ones at both ends of the list stay.
  mgr.Update();
  EXPECT_EQ(2, mgr.GetNumControls());
  EXPECT_EQ(nullptr, mgr.GetControlFromID(32));
  EXPECT_NE(nullptr, mgr.GetControlFromID(100));
  EXPECT_NE(nullptr, mgr.GetControlFromID(200));
}

TEST_F(FenGuiMgrTest, RestoreControlInfoFindsRebuiltControlsById) {
  AddRow();
  mgr.OnMouseMove(0, kInB[0], kInB[1]);
  // The focus is on A and survives the following move outside, which clears hover and mouse
  // control; hover is then set to B by hand so that the three saved ids differ.
  mgr.OnLButtonDown(kFenMouseLeft, kInA[0], kInA[1]);
  mgr.OnMouseMove(0, kOut[0], kOut[1]);  // no control under the mouse: saved as 0
  mgr.SetHoverControl(b);
  mgr.SaveControlInfo();

  // Rebuilt: A comes back under its id, B does not.
  for (int id : {kA, kB, kC, kD}) mgr.RemoveControl(id);
  ProbeButton* newA = Add(kA, kRectA, 101, kFenGuiButtonFlags);
  // Lies where B was but has another id, so a restore that went by position would be caught.
  ProbeButton* marker = Add(9, kRectB, 109, 0);
  mgr.SetMouseControl(marker);
  mgr.RestoreControlInfo();
  EXPECT_EQ(newA, mgr.GetFocusControl());
  // B's id was saved but finds no control now, so the hover ends up empty.
  EXPECT_EQ(nullptr, mgr.GetHoverControl());
  EXPECT_EQ(marker, mgr.GetMouseControl());  // a saved 0 leaves the pointer alone

  // The saved ids are used once.
  mgr.SetFocus(nullptr);
  // Had the first restore kept its ids, this one would give the focus back to the new A.
  mgr.RestoreControlInfo();
  EXPECT_EQ(nullptr, mgr.GetFocusControl());
}

TEST_F(FenGuiMgrTest, DrawPaintsDirtyControlsInInsertionOrder) {
  std::vector<int> drawn;
  ProbeButton::drawLog = &drawn;
  AddRow();
  EXPECT_EQ(4, mgr.Draw(false));  // new controls are dirty
  EXPECT_EQ((std::vector<int>{kA, kB, kC, kD}), drawn);
  drawn.clear();
  // Nothing changed since the last draw, so nothing is painted: drawing has cleared the dirty
  // flags.
  EXPECT_EQ(0, mgr.Draw(false));
  // Gaining the hilite marks B dirty; the others stay clean and are skipped.
  mgr.OnMouseMove(0, kInB[0], kInB[1]);
  EXPECT_EQ(1, mgr.Draw(false));
  EXPECT_EQ(std::vector<int>{kB}, drawn);
  drawn.clear();
  // With true the dirty flags don't matter and each control is painted again.
  EXPECT_EQ(4, mgr.Draw(true));
  EXPECT_EQ((std::vector<int>{kA, kB, kC, kD}), drawn);
}

}  // namespace
