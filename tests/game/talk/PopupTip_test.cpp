// The pop-up hint facility on the memory display: where the box and its tail go for a tip point
// on the 1024 x 768 page, the box's click gate and buttons, the hint sign's slide, click gate and
// buttons (OK, don't show again), and the profile's displayed marks.
#include "game/talk/PopupTipState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameEngine.h"
#include "base/fen/FenInfo.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/Clock.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "game/app/StateMgr.h"
#include "game/app/User.h"
#include "game/play/PlayState.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"

namespace {

// The numbers follow a keypad: 1 is the box's lower left corner, 8 the middle of its top edge, 4
// its left edge. The pairs 483/484 and 611/613 straddle the borders of the page's middle zone,
// about 100 pixels either side of (512, 384).
TEST(PopupTipPlacement, TailAndBoxForTipPoints) {
  struct SCase {
    int x, y;
    int direction;
    int boxCentreX, boxCentreY;  // for a 400 x 240 box
  };
  // The box lies on the far side of the tail, its tail's corner or edge on the tip point.
  const SCase kCases[] = {
      {512, 384, 4, 712, 384}, {700, 384, 6, 500, 384}, {300, 483, 4, 500, 483}, {300, 484, 1, 500, 364},
      {100, 700, 1, 300, 580}, {520, 700, 2, 520, 580}, {611, 700, 2, 611, 580}, {613, 700, 3, 413, 580},
      {900, 700, 3, 700, 580}, {100, 50, 7, 300, 170},  {520, 50, 8, 520, 170},  {900, 50, 9, 700, 170},
      {611, 284, 8, 611, 404}, {613, 284, 9, 413, 404},
  };
  for (const SCase& c : kCases) {
    const int direction = PopupTip_AutoDirection(c.x, c.y);
    EXPECT_EQ(direction, c.direction) << c.x << "," << c.y;
    int dx = 0, dy = 0;
    // The adjustment takes half the box's size and gives an offset from the page's centre, not a
    // position, so the centre is added back before comparing. For direction 1 at (300, 484) the
    // box centre is 300 + 200 and 484 - 120, which is (500, 364).
    PopupTip_BoxAdjust(direction, 200, 120, c.x, c.y, dx, dy);
    EXPECT_EQ(kPopupTipCentreX + dx, c.boxCentreX) << c.x << "," << c.y;
    EXPECT_EQ(kPopupTipCentreY + dy, c.boxCentreY) << c.x << "," << c.y;
  }
  // A target of a size moves the point beside it, by the whole size straight and 0.65 of it aslant.
  struct SMove {
    int direction, x, y;
  };
  // The point starts at (100, 200) with a 100 x 100 target and moves towards the side where the
  // box lies. Direction 1 gives 100 + 65 and 200 - 65, so (165, 135), while direction 5 has no
  // side and leaves the point alone.
  const SMove kMoves[] = {{1, 165, 135}, {2, 100, 100}, {3, 35, 135}, {4, 200, 200},
                          {6, 0, 200},   {7, 165, 265}, {8, 100, 300}, {5, 100, 200}};
  for (const SMove& m : kMoves) {
    int x = 100, y = 200;
    PopupTip_MoveTipPoint(m.direction, 100, 100, x, y);
    EXPECT_EQ(x, m.x) << m.direction;
    EXPECT_EQ(y, m.y) << m.direction;
  }
}

// The box's click gate reads this clock instead of the real one. It has static storage because the
// lambda put into the tick hook captures nothing.
DWORD s_Tick = 0;

class PopupTip : public testing::Test {
 protected:
  void SetUp() override {
    GameEngine_StartWithLogics(1024, 768);
    GameEngine_LoadPrimaryFont();
    g_StateMgr.Init(nullptr);
    // State 3 is the screen underneath. The tests recognise a closed or refused box by this state
    // being current again.
    ASSERT_TRUE(g_StateMgr.SetState(3));
    ASSERT_TRUE(WinMessage_Init());
    // Posted commands are recorded here and not carried out, so a posted resume leaves the box
    // open. The handler captures the fixture, so TearDown has to remove it before the fixture
    // dies.
    WinMessage_SetApplicationHandler([this](const WinEvent& e) {
      if (e.message == WM_COMMAND) posted.push_back(int(e.wParam & 0xFFFF));
      return true;
    });
    CPopupTipState::s_pfnGetTickCount = [] { return s_Tick; };
    s_Tick = 1000;
    g_dwGameTime = 1000;
    g_User.Clear();
    // Tip 1 gets texts and tip 2 gets none, which is what makes the box and the sign refuse tip 2
    // in the tests below.
    const std::string strings =
        "[string]\nID=FIS_PT_TITLE_HOW_TO_PLAY\nval=How to play\n[string]\nID=FIS_PT_BODY_HOW_TO_PLAY\nval=Build.\n"
        "[string]\nID=FIS_POPUP_TIP_1\nval=Click a house.\n";
    g_FenInfo.Clear();
    ASSERT_TRUE(g_FenInfo.LoadFromBuf(strings.data(), int32_t(strings.size())));
  }
  void TearDown() override {
    g_StateMgr.Term();
    WinMessage_SetApplicationHandler({});
    WinMessage_Term();
    CPopupTipState::s_pfnGetTickCount = GetTickCount;
    g_FenInfo.Clear();
    g_User.Clear();
    // A test that stops at a failed ASSERT while the button is held down would otherwise pass the
    // click on to the next test.
    g_bLeftClick = false;
    GameEngine_UnloadFonts();
    GameEngine_Stop();
  }
  // Both ends of the frame range are included. A failed ASSERT in here leaves this helper only,
  // and the calling test goes on.
  static void AddSet(const char* set, int first, int last, int w, int h) {
    for (int frame = first; frame <= last; ++frame)
      ASSERT_NE(g_Vex.GetImageMgr()->AddImage(w, h, set, frame, 0), nullptr) << set;
  }
  // The queue is pumped first so that the handler sees what was posted. The swap empties the
  // record, so each call returns just the commands since the one before.
  std::vector<int> Posted() {
    WinMessage_PumpPosted();
    std::vector<int> out;
    out.swap(posted);
    return out;
  }
  static CSprite* Sign() {
    return static_cast<CSprite*>(g_Vex.GetDynamicMgr()->GetSpriteFromID(kPopupSignSpriteId));
  }
  // Time moves in 20 ms steps, as the behaviours need frames and not one jump. The sign runs on
  // this game time; s_Tick, the box's clock, stays where it is.
  static void Frames(DWORD ms) {
    for (DWORD t = 0; t < ms; t += 20) {
      g_dwGameTime += 20;
      g_Vex.UpdateObjects(0);
    }
  }
  std::vector<int> posted;
};

TEST_F(PopupTip, BoxOpensAtItsPointClosesAfterTheClickGateAndMarksTheTip) {
  AddSet("GAME_POPUPTIPS_DIALOGS", 1, 9, 400, 240);
  EXPECT_FALSE(CPopupTipState::Do(0, 300, 200));
  EXPECT_FALSE(CPopupTipState::Do(2, 300, 200));  // no box texts
  ASSERT_TRUE(CPopupTipState::Do(1, 300, 200));
  auto* box = dynamic_cast<CPopupTipState*>(g_StateMgr.GetCurState());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(CPopupTipState::GetDirection(), 5);
  // With no direction given the box takes 5, so it is centred on its point and not set beside it.
  const RECT r = box->GetBoxRect();
  EXPECT_EQ((r.left + r.right) / 2, 300);
  EXPECT_EQ((r.top + r.bottom) / 2, 200);
  EXPECT_TRUE(g_User.IsTipDisplayed(1));
  EXPECT_FALSE(g_User.IsTipDisplayed(2));
  EXPECT_FALSE(CPopupTipState::Do(1, 300, 200));  // one box at a time
  s_Tick += 1400;
  box->OnLButtonUp(0, 10, 10);
  EXPECT_TRUE(Posted().empty());  // the first 1.5 s do not close it
  s_Tick += 200;
  box->OnLButtonUp(0, 10, 10);
  EXPECT_EQ(Posted(), std::vector<int>{kPopupTipCmdResume});
  // This command switches the hints off and also closes the box, which brings state 3 back.
  ASSERT_TRUE(box->OnCommand(0, kPopupTipCmdDisable, 0));
  EXPECT_TRUE(g_User.IsDisableTips());
  EXPECT_EQ(g_StateMgr.GetCurState()->GetID(), 3u);
}

// No dialog pictures are added here. The result of the call is left open, but state 3 must be
// current and no saved state may remain behind.
TEST_F(PopupTip, BoxWithoutItsPictureIsNotShown) {
  CPopupTipState::Do(1, 300, 200);
  EXPECT_EQ(g_StateMgr.GetCurState()->GetID(), 3u);
  EXPECT_FALSE(g_StateMgr.ExistSaveState());
}

TEST_F(PopupTip, SignSlidesInWaitsOutTheClickGateAndFades) {
  // The refusals are tried in stages, first without pictures and then with pictures but no text,
  // so each has one cause.
  EXPECT_FALSE(CPopupTipState::DoSign(1));  // no pictures
  AddSet("GAME_POPUPS_SIGN", 0, 1, 384, 160);
  AddSet("GAME_POPUPS_BUTTONS_OK", 1, 1, 108, 40);
  AddSet("GAME_POPUPS_BUTTONS_DISABLE", 1, 1, 108, 40);
  EXPECT_FALSE(CPopupTipState::DoSign(2));  // no text
  ASSERT_TRUE(CPopupTipState::DoSign(1));
  EXPECT_FALSE(CPopupTipState::DoSign(1));  // one sign at a time
  EXPECT_TRUE(g_User.IsTipDisplayed(1));
  Frames(1100);
  ASSERT_NE(Sign(), nullptr);
  EXPECT_EQ(Sign()->GetY(), 287);
  // The button stays down through the next two runs. After 500 ms the click still does not count;
  // 100 ms later the gate has passed and the sign starts to leave.
  g_bLeftClick = true;
  Frames(500);
  ASSERT_NE(Sign(), nullptr);
  EXPECT_EQ(Sign()->GetLogic()->GetState(), 5u);  // clicks within 650 ms are ignored
  Frames(100);
  g_bLeftClick = false;
  Frames(600);
  EXPECT_EQ(Sign(), nullptr);
  // The clock started at 1000 and had run 1100 + 500 + 100 ms when the click was released, so
  // 2700. The time of the last tip is therefore taken as the sign leaves, not when it appeared.
  EXPECT_GT(g_dwLastTipTime, 2700u);
}

// The sign's buttons reach the play screen: OK lets it fade, "don't show again" also switches
// the hints off.
TEST_F(PopupTip, SignButtonsOnThePlayScreen) {
  AddSet("GAME_POPUPS_SIGN", 0, 1, 384, 160);
  AddSet("GAME_POPUPS_BUTTONS_OK", 1, 1, 108, 40);
  AddSet("GAME_POPUPS_BUTTONS_DISABLE", 1, 1, 108, 40);
  for (int command : {kPopupSignCmdOk, kPopupSignCmdDisable}) {
    g_User.SetDisableTips(false);
    // The second round shows tip 1 again although it is already marked as displayed. DoSign does
    // not look at the mark; RequestPopupTip is what refuses a tip already shown.
    ASSERT_TRUE(CPopupTipState::DoSign(1));
    Frames(1100);
    CPlayState play;
    EXPECT_TRUE(play.OnCommand(0, DWORD(command), 0));
    // The command takes effect in the sign's own behaviour, so one frame has to pass before its
    // state changes.
    Frames(20);
    ASSERT_NE(Sign(), nullptr);
    EXPECT_EQ(Sign()->GetLogic()->GetState(), 19026u);
    EXPECT_EQ(g_User.IsDisableTips(), command == kPopupSignCmdDisable);
    Frames(600);
    EXPECT_EQ(Sign(), nullptr);
  }
}

TEST_F(PopupTip, DisplayedMarksIgnoreIndicesOutsideTheProfile) {
  for (int tip : {-1, 36, 99}) {
    g_User.SetTipDisplayed(tip);
    EXPECT_FALSE(g_User.IsTipDisplayed(tip));
  }
  AddSet("GAME_POPUPS", 1, 3, 64, 64);
  ASSERT_TRUE(CPopupTipState::DoSprite(3, 100, 100, 3));
  EXPECT_TRUE(g_User.IsTipDisplayed(3));
  CSprite* hint = static_cast<CSprite*>(g_Vex.GetDynamicMgr()->GetSpriteFromID(kPopupHintSpriteId));
  ASSERT_NE(hint, nullptr);
  // 132 is 100 plus half of the 64-pixel picture.
  EXPECT_EQ(hint->GetX(), 132);
  EXPECT_EQ(hint->GetY(), 132);
  EXPECT_FALSE(CPopupTipState::DoSprite(0, 100, 100, 3));
  EXPECT_FALSE(CPopupTipState::DoSprite(4, 100, 100, 3));
}

// The play screen's side: one pending request, refused where no hint may come, posted as the
// sign's command once due, and shown by whichever of the three commands arrives.
TEST_F(PopupTip, ThePlayScreenHoldsOneRequestAndShowsItByCommand) {
  AddSet("GAME_POPUPTIPS_DIALOGS", 1, 9, 400, 240);
  AddSet("GAME_POPUPS", 1, 3, 64, 64);
  AddSet("GAME_POPUPS_SIGN", 0, 1, 384, 160);
  AddSet("GAME_POPUPS_BUTTONS_OK", 1, 1, 108, 40);
  AddSet("GAME_POPUPS_BUTTONS_DISABLE", 1, 1, 108, 40);
  std::vector<DWORD> commands;
  // The hook's lambda captures nothing, so it reaches the local vector through this static
  // pointer. The hook has to be cleared before the vector goes.
  static std::vector<DWORD>* s_commands = nullptr;
  s_commands = &commands;
  CPlayState::s_pfnPostCommand = [](DWORD id, LONG) { s_commands->push_back(id); };
  EXPECT_FALSE(CPlayState::RequestPopupTip(1, 0)) << "no play screen";
  CPlayState play;
  g_pPlayState = &play;
  g_nPlaySubState = play.m_nSubState = 2;

  // Each row breaks one condition and keeps the others good, so a refusal can be put down to that
  // condition.
  struct Refusal {
    const char* what;
    int tip;
    int subState;
    bool tipsOff, shown;
  } const refusals[] = {{"hint 0", 0, 2, false, false},
                        {"not playing", 1, 9, false, false},
                        {"hints off", 1, 2, true, false},
                        {"already shown", 1, 2, false, true}};
  for (const Refusal& r : refusals) {
    play.m_nSubState = r.subState;
    g_User.SetDisableTips(r.tipsOff);
    if (r.shown) g_User.SetTipDisplayed(r.tip);
    EXPECT_FALSE(CPlayState::RequestPopupTip(r.tip, 0)) << r.what;
    EXPECT_EQ(play.m_nTipRequestIndex, 0) << r.what;
    // Clearing the profile takes back both the switched-off hints and the displayed mark before
    // the next row.
    g_User.Clear();
  }
  play.m_nSubState = 2;

  struct Show {
    DWORD command;
    int tip;
    bool box, sprite, sign;
  } const shows[] = {{45103, 1, false, false, true}, {44068, 1, true, false, false}, {45102, 3, false, true, false}};
  for (const Show& s : shows) {
    SCOPED_TRACE(s.command);
    g_User.Clear();
    ASSERT_TRUE(CPlayState::RequestPopupTip(s.tip, 500));
    EXPECT_EQ(play.m_nTipRequestX, s.tip == 1 ? 512 : 650);
    EXPECT_EQ(play.m_nTipRequestY, s.tip == 1 ? 384 : 190);
    EXPECT_FALSE(CPlayState::RequestPopupTip(2, 0)) << "one request at a time";
    commands.clear();
    play.UpdatePopupTip();
    EXPECT_TRUE(commands.empty()) << "not due yet";
    // The request was made with a delay of 500 ms, and it is due at exactly that age.
    g_dwGameTime += 500;
    play.UpdatePopupTip();
    EXPECT_EQ(commands, std::vector<DWORD>{45103});
    // UpdatePopupTip posts 45103 in every row. The row's own command is handed in directly, to
    // show that each of the three can spend the same request.
    EXPECT_TRUE(play.OnCommand(s.command, 0));
    EXPECT_EQ(play.m_nTipRequestIndex, 0) << "the request is spent";
    EXPECT_EQ(g_StateMgr.GetCurState()->GetID(), s.box ? kPopupTipStateID : 3u);
    EXPECT_EQ(Sign() != nullptr, s.sign);
    EXPECT_EQ(g_Vex.GetDynamicMgr()->GetSpriteFromID(kPopupHintSpriteId) != nullptr, s.sprite);
    EXPECT_TRUE(g_User.IsTipDisplayed(s.tip));
    if (s.sign || s.sprite) {
      EXPECT_FALSE(CPlayState::RequestPopupTip(2, 0)) << "a hint is up";
    }
    // The box is a state and the other two hints are sprites, so each needs its own removal. A
    // hint left up would make the next row's request fail.
    if (s.box) g_StateMgr.PopState();
    g_Vex.GetDynamicMgr()->RemoveAll();
  }
  CPlayState::s_pfnPostCommand = nullptr;
  g_pPlayState = nullptr;
  g_nPlaySubState = 0;
}

}  // namespace
