// The level boards on the game's engine over the memory display: what each kind paints (header,
// talk text, footer and stamps) and which buttons it adds, the commands its buttons move the level
// on with once the board has gone, and the pointer arrow's placement and dismissal.
#include "game/talk/SignMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "game/GameEngine.h"
#include "game/GoldenPicture.h"
#include "base/fen/GameGlobals.h"
#include "game/screenkit/SpriteUtils.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/app/DevMode.h"
#include "game/app/User.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/talk/TalkFixture.h"
#include "game/town/LevelMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Sprite.h"

namespace {

// Each entry is a command and its value, in the order posted. It stands outside the fixture
// because the post hook is a lambda without captures.
std::deque<std::pair<DWORD, LONG>> s_posted;

// Red goes in the lowest byte and the top byte is opaque: Rgb(20, 40, 90) is 0xFF5A2814. Board()
// sets the same top byte, so the two can be compared directly.
constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u; }
constexpr uint32_t kClean = Rgb(20, 40, 90);
// The frame number shows in the green part, 30 for frame 3 and 110 for frame 11, so a single pixel
// tells which header was painted.
uint32_t HeaderColour(int frame) { return Rgb(200, 10 * frame, 30); }
constexpr uint32_t kGoalColour = Rgb(10, 200, 10), kGiftColour = Rgb(200, 200, 10), kPerfectColour = Rgb(250, 120, 0),
                   kEndColour = Rgb(90, 10, 160);
// The footer of a track's end board that names the next track.
constexpr uint32_t NextTrackColour(int next) { return Rgb(20, 40 * next, 200); }

const char* const kButtonSets[] = {"GAME_BUTTONS_CONTINUE", "GAME_BUTTONS_CONTINUEBIG", "GAME_BUTTONS_REPLAY",
                                   "GAME_BUTTONS_PASSPORT", "GAME_BUTTONS_QUIT", "GAME_BUTTONS_MAINMENU",
                                   "GAME_BUTTONS_NEXTCAMPAIGN"};

// Every picture is one flat colour of its own kind, so the tests can tell from a few pixels what a
// board was painted with. The commands go to s_posted and are not carried out, and time moves only
// through Frame().
class Boards : public testing::Test {
 protected:
  void SetUp() override {
    GameEngine_StartWithLogics(1024, 768);
    ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
    if (!g_FenText.GetFont("Comic")) {
      ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Comic", false, 0, true, false,
                                   3000),
                nullptr);
    }
    // Frame 0 is the board that gets painted and frame 1 the clean one it starts from. Frame 0
    // begins black, so a board that was never laid clean would show as all text.
    Set("GAME_SIGNS_MAYORMESSAGE", 0, 560, 470, Rgb(0, 0, 0));
    Set("GAME_SIGNS_MAYORMESSAGE", 1, 560, 470, kClean);
    for (int frame : {1, 2, 3, 4, 5, 6, 11}) Set("GAME_SIGNS_HEADERS", frame, 300, 60, HeaderColour(frame));
    // The set and frame have to match the track 2 and level 7 set below, and the gift's frame 3
    // matches the level's nCityID.
    Set("GAME_SIGNS_GOALS_TRACK2", 7, 220, 90, kGoalColour);
    Set("GAME_SIGNS_GIFTS", 3, 220, 90, kGiftColour);
    Set("GAME_SIGNS_PERFECT", 1, 120, 60, kPerfectColour);
    Set("GAME_SIGNS_RATINGS", 1, 220, 90, kGiftColour);
    for (int frame = 0; frame <= 4; ++frame) Set("GAME_SIGNS_RATINGS_STARS", frame, 200, 40, kGiftColour);
    Set("GAME_SIGNS_ENDS", 1, 220, 90, kEndColour);
    Set("GAME_SIGNS_ENDS", 2, 220, 90, kGoalColour);
    // The footer naming the next track is frame 10 + next, so tracks 2 to 4 take frames 12 to 14
    // and stay apart from frames 1 and 2.
    for (int next : {2, 3, 4}) Set("GAME_SIGNS_ENDS", 10 + next, 220, 90, NextTrackColour(next));
    for (const char* set : kButtonSets)
      for (int frame = 1; frame <= 4; ++frame) Set(set, frame, 108, 40, Rgb(100, 100, 100));
    // Direction 5 gets no picture, and the arrow test relies on that for its refusal.
    for (int d : {1, 2, 3, 4, 6, 7, 8, 9}) Set(("GAME_POPUPS_ARROWS_DIR" + std::to_string(d)).c_str(), 1, 48, 48, kGoalColour);
    std::string talk;
    for (const char* topic : {"Intro", "Fail", "Pass", "PassEndless", "Gift", "Rate", "EndCampaign",
                              "EndCampaignExpert", "LevelPerfect", "EndTrack1", "EndTrack2", "EndTrack3", "EndTrack7"})
      talk += TalkTest_Section(topic, {"A line of the board, long enough to wrap over more than one line."});
    ASSERT_TRUE(TalkTest_AddGroup("General", talk));
    // The controls belong to the play state's class and not to one test, so buttons left from
    // before are dropped here.
    CPlayState::GetFenGui()->Term();
    g_pPlayState = &play;
    CPlayState::s_pfnPostCommand = [](DWORD id, LONG value) { s_posted.emplace_back(id, value); };
    s_posted.clear();
    g_dwGameTime = 1000;
    // The frame length has to agree with the 100 ms that Frame() adds to the clock.
    g_dwDeltaTime = 100;
    g_nPlayMode = 0;
    g_nTrack = 2;
    g_nLevel = 7;
    g_dwLevelTime = 60000;
    g_LevelMgr.Clear();
    // The expert time is in seconds and the level time in milliseconds: 60000 ms is twice these 30
    // seconds, so by default no pass is perfect.
    g_LevelMgr.GetLevelDesc()->nLevelExpertTimeSecs = 30;
    g_LevelMgr.GetLevelDesc()->nCityID = 3;
    g_User.ResetForNewCareer();
  }
  void TearDown() override {
    // The boards and their buttons go first and the engine last, since their sprites and pictures
    // live in it.
    g_SignMgr.Term();
    CPlayState::GetFenGui()->Term();
    g_pPlayState = nullptr;
    CPlayState::s_pfnPostCommand = nullptr;
    g_TalkMgr.Term();
    g_LevelMgr.Clear();
    g_FenText.Term();
    GameEngine_Stop();
    g_nTrack = 2;
    g_nLevel = 1;
  }
  static void Set(const char* set, int frame, int w, int h, uint32_t colour) {
    CImage* image = g_Vex.GetImageMgr()->AddImage(w, h, set, frame, 0);
    ASSERT_NE(image, nullptr) << set;
    Paint(image->GetSurface()->GetSurface(), [&](int, int) { return colour; });
  }
  static uint32_t Board(int x, int y) {
    CImage* board = g_Vex.GetImageMgr()->GetImage("GAME_SIGNS_MAYORMESSAGE", 0);
    return PixelAt(board->GetSurface()->GetSurface(), x, y) | 0xFF000000u;
  }
  // Pixels of the board's text area that are not the clean board: the text drawn.
  static int TextPixels(const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; y += 2)
      for (int x = r.left; x < r.right; x += 2) n += Board(x, y) != kClean;
    return n;
  }
  // One 100 ms frame: the clock, the boards' manager, the behaviours.
  static void Frame() {
    g_dwGameTime += 100;
    g_SignMgr.Update();
    g_Vex.UpdateObjects(0);
  }

  CPlayState play;
};

// The defaulted comparison lets whole lists of buttons be compared in one check, with id, place
// and picture set together.
struct SButton {
  int id, x;
  std::string set;
  bool operator==(const SButton&) const = default;
};

// The ids are walked upwards, so the result is in id order and the expected lists have to be
// written that way too. The cast drops ids without a control and controls of another kind.
std::vector<SButton> Buttons() {
  std::vector<SButton> out;
  CFenGuiMgr* gui = CPlayState::GetFenGui();
  for (int id = 19501; id <= 19511; ++id)
    if (auto* b = dynamic_cast<CFenGuiVex32SpriteButtonCtrl*>(gui->GetControlFromID(id)))
      out.push_back({id, b->GetCenterX(), b->GetImageSet() ? b->GetImageSet()->GetName() : ""});
  return out;
}

TEST_F(Boards, EachKindPaintsItsHeaderTextAndPicturesAndAddsItsButtons) {
  struct {
    const char* name;
    // The types run from 1 to 6: intro, fail, pass, gift, rate and end of track.
    int type, mode, track;
    // In milliseconds. With 30 expert seconds, 30000 still earns the perfect stamp and 30001 does
    // not. The tutorial and endless rows take 1000, well inside the limit, to show that no stamp
    // is given there at all.
    DWORD levelTime;
    // The header's frame equals the type, except for the tutorial's pass, which has frame 11.
    int header;
    uint32_t footer;  // the colour at the footer's centre, 0 for none
    bool perfect;
    std::vector<SButton> buttons;
  } cases[] = {
      {"intro", 1, 0, 2, 60000, 1, kGoalColour, false, {{19501, 512, "GAME_BUTTONS_CONTINUE"}}},
      {"fail", 2, 0, 2, 60000, 2, 0, false,
       {{19506, 512, "GAME_BUTTONS_REPLAY"}, {19507, 312, "GAME_BUTTONS_QUIT"}, {19509, 702, "GAME_BUTTONS_PASSPORT"}}},
      {"pass in the expert time", 3, 0, 2, 30000, 3, 0, true,
       {{19502, 512, "GAME_BUTTONS_CONTINUEBIG"}, {19506, 312, "GAME_BUTTONS_REPLAY"},
        {19509, 712, "GAME_BUTTONS_PASSPORT"}}},
      {"pass a millisecond slower", 3, 0, 2, 30001, 3, 0, false,
       {{19502, 512, "GAME_BUTTONS_CONTINUEBIG"}, {19506, 312, "GAME_BUTTONS_REPLAY"},
        {19509, 712, "GAME_BUTTONS_PASSPORT"}}},
      {"pass of the tutorial", 3, 0, 1, 1000, 11, 0, false, {{19502, 512, "GAME_BUTTONS_CONTINUE"}}},
      {"pass in endless mode", 3, 1, 2, 1000, 3, 0, false, {{19502, 512, "GAME_BUTTONS_CONTINUE"}}},
      {"gift", 4, 0, 2, 60000, 4, kGiftColour, false, {{19504, 512, "GAME_BUTTONS_CONTINUE"}}},
      {"rate", 5, 0, 2, 60000, 5, kGiftColour, false, {{19508, 512, "GAME_BUTTONS_CONTINUE"}}},
      {"end of track 4", 6, 0, 4, 60000, 6, kEndColour, false,
       {{19509, 412, "GAME_BUTTONS_PASSPORT"}, {19510, 612, "GAME_BUTTONS_MAINMENU"}}},
      {"end of track 3", 6, 0, 3, 60000, 6, NextTrackColour(4), false,
       {{19509, 312, "GAME_BUTTONS_PASSPORT"}, {19510, 512, "GAME_BUTTONS_MAINMENU"},
        {19511, 712, "GAME_BUTTONS_NEXTCAMPAIGN"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_nPlayMode = c.mode;
    g_LevelMgr.Init(7, c.mode, c.track);
    // These come after Init so that the row's expert time and city hold whatever Init puts into
    // the level's description.
    g_LevelMgr.GetLevelDesc()->nLevelExpertTimeSecs = 30;
    g_LevelMgr.GetLevelDesc()->nCityID = 3;
    g_nTrack = c.track;
    g_dwLevelTime = c.levelTime;
    ASSERT_TRUE(g_SignMgr.StartSign(c.type, 0));
    EXPECT_EQ(g_SignMgr.GetCurSignType(), c.type);
    EXPECT_EQ(Board(337, 60), HeaderColour(c.header));
    EXPECT_GT(TextPixels(RECT{59, 118, 478, 293}), 50) << "the talk text";
    // A footer of 0 means that the row makes no claim about that pixel, not that it has to be
    // clean.
    if (c.footer) { EXPECT_EQ(Board(334, 392), c.footer); }
    EXPECT_EQ(Board(334, 374) == kPerfectColour, c.perfect);
    // The buttons come when the board starts to fall (the gift board: to fade in, 500 ms on).
    for (int i = 0; i < 10 && Buttons().empty(); ++i) Frame();
    EXPECT_EQ(Buttons(), c.buttons);
    EXPECT_EQ(Utils_ExistSpriteID(kRatingStarsId), c.type == 5);
    g_SignMgr.Term();
    g_Vex.GetDynamicMgr()->RemoveAll();
    CPlayState::GetFenGui()->Term();
    // A topic hands out its lines in turn, so the talk is thrown away and loaded again to give
    // each row the same start.
    g_TalkMgr.Term();
    std::string talk;
    for (const char* topic : {"Intro", "Fail", "Pass", "PassEndless", "Gift", "Rate", "EndCampaign",
                              "EndCampaignExpert", "LevelPerfect", "EndTrack1", "EndTrack2", "EndTrack3", "EndTrack7"})
      talk += TalkTest_Section(topic, {"A line of the board, long enough to wrap over more than one line."});
    ASSERT_TRUE(TalkTest_AddGroup("General", talk));
  }
  // Type 7 is past the last kind and is refused. No button was pressed in any row, so nothing may
  // have been posted either.
  EXPECT_FALSE(g_SignMgr.StartSign(7, 0));
  EXPECT_TRUE(s_posted.empty());
}

// The painted board of the intro (track 2, level 7) and of a perfect pass, against their goldens.
TEST_F(Boards, IntroAndPassBoardsLookAsBefore) {
  struct {
    int type;
    const char* file;
  } cases[] = {{1, "board_intro.png"}, {3, "board_pass.png"}};
  g_LevelMgr.Init(7, 0, 2);
  g_LevelMgr.GetLevelDesc()->nLevelExpertTimeSecs = 30;
  // 20000 ms is inside the 30 expert seconds, so the pass picture includes the perfect stamp.
  g_dwLevelTime = 20000;
  for (const auto& c : cases) {
    // Both boards are painted on the same image, so anything the intro left behind would show up
    // in the pass picture.
    ASSERT_TRUE(g_SignMgr.StartSign(c.type, 0));
    CImage* board = g_Vex.GetImageMgr()->GetImage("GAME_SIGNS_MAYORMESSAGE", 0);
    ImageRgba shot{DWORD(board->GetWidth()), DWORD(board->GetHeight())};
    for (int y = 0; y < board->GetHeight(); ++y)
      for (int x = 0; x < board->GetWidth(); ++x) GoldenPicture_Put(shot, DWORD(x), DWORD(y), Board(x, y));
    ExpectMatchesGolden(shot, c.file, 4, 0.01);
    g_SignMgr.Term();
    g_Vex.GetDynamicMgr()->RemoveAll();
  }
}

// The developer's time line on the pass board stands on one line above the buttons, whatever the times.
TEST_F(Boards, ThePassBoardsTimeLineReadsClearOfItsButtons) {
  struct {
    // Both are milliseconds. The rows go from 3 seconds used and 10:06 left up to 9:59:59 for
    // both, which gives a much longer line.
    DWORD used, remaining;
  } cases[] = {{3000, 606000}, {3599000, 3599000}, {35999000, 35999000}};
  g_LevelMgr.Init(7, 0, 2);
  // With one expert second even the 3000 ms row is too slow for the perfect stamp, whose pixels
  // would count as text wherever they fell in a measured area.
  g_LevelMgr.GetLevelDesc()->nLevelExpertTimeSecs = 1;
  g_bDevMode = true;
  CImage* board = g_Vex.GetImageMgr()->GetImage("GAME_SIGNS_MAYORMESSAGE", 0);
  // The buttons are 40 high and placed by their centre, so their top is 20 above it. With the
  // 470-high board that is 235 + kSignButtonDY - 20.
  const int buttonsTop = board->GetHeight() / 2 + kSignButtonDY - 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.used);
    g_dwLevelTime = c.used;
    g_dwLevelTimer = c.remaining;
    ASSERT_TRUE(g_SignMgr.StartSign(3, 0));
    EXPECT_GT(TextPixels(RECT{59, buttonsTop - 15, 478, buttonsTop}), 20) << "the line is drawn";
    // The buttons are controls and are not painted on the board's image, so anything found down
    // here is text that wrapped or slipped too low.
    EXPECT_EQ(TextPixels(RECT{0, buttonsTop, board->GetWidth(), board->GetHeight()}), 0) << "nothing under the buttons";
    g_SignMgr.Term();
    g_Vex.GetDynamicMgr()->RemoveAll();
  }
  // The switch is global and would add the time line to the boards of later tests.
  g_bDevMode = false;
}

// Finishing the tutorial, the career or the challenge track says which track comes next and leaves
// the game unfinished; only the expert track's end board ends the campaign and records it.
TEST_F(Boards, OnlyTheLastTracksEndBoardFinishesTheGame) {
  struct {
    int track;
    uint32_t footer;
    bool finished;
  } cases[] = {{1, NextTrackColour(2), false}, {2, NextTrackColour(3), false}, {3, NextTrackColour(4), false},
               {7, NextTrackColour(3), false}, {4, kEndColour, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.track);
    // A new career clears the finished mark, so what is read below was set by this row's board.
    g_User.ResetForNewCareer();
    g_LevelMgr.Init(3, 0, c.track);
    g_nTrack = c.track;
    ASSERT_TRUE(g_SignMgr.StartSign(6, 0));
    EXPECT_GT(TextPixels(RECT{59, 118, 478, 293}), 50) << "the talk text";
    EXPECT_EQ(Board(334, 392), c.footer);
    EXPECT_EQ(g_User.DidFinishedGame(), c.finished);
    // The board's Next track button leads to the track its footer names.
    if (!c.finished) {
      // The footer and the button find the next track separately, and this ties them together:
      // after track 7 both have to give 3. Track 4 has no next track and is left out.
      EXPECT_EQ(NextTrackColour(CSignEnd::NextTrack(c.track)), c.footer);
    }
    g_SignMgr.Term();
    g_Vex.GetDynamicMgr()->RemoveAll();
    CPlayState::GetFenGui()->Term();
  }
}

TEST_F(Boards, ButtonsMoveTheLevelOnOnlyOnceTheBoardHasGone) {
  // The number of levels is asked for and not written down, so the rows for the last level and the
  // one before it still fit if the track's length changes.
  const int lastOfTrack2 = g_User.GetNumLevelsForTrack(2);
  struct {
    const char* name;
    int type, track, level;
    // The buttons pressed, in order and with no frame between them.
    std::vector<int> presses;
    std::pair<DWORD, LONG> command;
    // Only the next campaign rows change these: from track 7, level 9 to track 3, level 1, and
    // from track 1, level 3 to track 2, level 1.
    int trackAfter, levelAfter;
  } cases[] = {
      {"replay on the fail board", 2, 2, 7, {19506}, {43034, 1}, 2, 7},
      {"continue on a track's last level", 3, 2, lastOfTrack2, {19502}, {45261, 0}, 2, lastOfTrack2},
      {"continue on another level", 3, 2, lastOfTrack2 - 1, {19502}, {43142, 0}, 2, lastOfTrack2 - 1},
      {"next campaign after track 7", 6, 7, 9, {19511}, {43034, 1}, 3, 1},
      {"next campaign after track 1", 6, 1, 3, {19511}, {43034, 1}, 2, 1},
      {"main menu", 6, 3, 10, {19510}, {42023, 3}, 3, 10},
      {"rate board", 5, 2, 7, {19508}, {45238, 0}, 2, 7},
      {"intro", 1, 2, 7, {19501}, {43034, 10}, 2, 7},
      {"a second press while it fades replaces the first", 2, 2, 7, {19506, 19510}, {42023, 3}, 2, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_nTrack = c.track;
    g_nLevel = c.level;
    ASSERT_TRUE(g_SignMgr.StartSign(c.type, 0));
    Frame();
    // True means that the button sends the board away. Its command is held back until then, and a
    // later press takes the place of the held one.
    for (int press : c.presses) EXPECT_TRUE(g_SignMgr.OnCommand(press));
    // The board stops being active at the press, although it is still on the screen and fading.
    EXPECT_FALSE(g_SignMgr.IsSignActive());
    EXPECT_TRUE(s_posted.empty()) << "nothing before the board has gone";
    // At most 60 frames, or 6 seconds, so a command that never comes fails the next check and does
    // not hang the test.
    for (int i = 0; i < 60 && s_posted.empty(); ++i) Frame();
    ASSERT_EQ(s_posted.size(), 1u);
    EXPECT_EQ(s_posted.front(), c.command);
    // The command comes after the sprite has gone, so whatever it starts does not meet the old
    // board.
    EXPECT_FALSE(Utils_ExistSpriteID(kSignSpriteId));
    EXPECT_EQ(g_nTrack, c.trackAfter);
    EXPECT_EQ(g_nLevel, c.levelAfter);
    // The manager lets go of the board one frame after the command, and the next row's StartSign
    // needs that, as it allows one board at a time.
    Frame();
    EXPECT_EQ(g_SignMgr.GetCurSign(), nullptr);
    s_posted.clear();
    CPlayState::GetFenGui()->Term();
  }
}

TEST_F(Boards, PassportAndQuitActAtOnceAndTheBoardStays) {
  ASSERT_TRUE(g_SignMgr.StartSign(2, 0));
  EXPECT_FALSE(g_SignMgr.StartSign(3, 0)) << "one board at a time";
  for (auto [button, command] : {std::pair{19509, 43143}, std::pair{19507, 40013}}) {
    // False means that the board stays. The command is posted at once and not kept as the final
    // one.
    EXPECT_FALSE(g_SignMgr.OnCommand(button));
    ASSERT_EQ(s_posted.size(), 1u);
    EXPECT_EQ(s_posted.front().first, DWORD(command));
    s_posted.clear();
    EXPECT_TRUE(g_SignMgr.IsSignActive());
  }
  // The level chooser picks a level while the board is up.
  g_SignMgr.SetFinalCommand(43034, 12);
  // Ending the board without a button sends the final command set just before. The value 12 has to
  // arrive, not the 1 of the fail board's Replay.
  g_SignMgr.EndSign();
  for (int i = 0; i < 60 && s_posted.empty(); ++i) Frame();
  ASSERT_EQ(s_posted.size(), 1u);
  EXPECT_EQ(s_posted.front(), (std::pair<DWORD, LONG>{43034, 12}));
  EXPECT_FALSE(g_SignMgr.OnCommand(19600));
}

TEST_F(Boards, ABoardThatCannotShowItsButtonsMovesTheLevelOnByItself) {
  // The board has no button that could end it here, so it has to leave by itself, or the level
  // would stay where it is for good.
  g_pPlayState = nullptr;  // no controls to add them to
  ASSERT_TRUE(g_SignMgr.StartSign(2, 0));
  for (int i = 0; i < 60 && s_posted.empty(); ++i) Frame();
  ASSERT_EQ(s_posted.size(), 1u);
  EXPECT_EQ(s_posted.front(), (std::pair<DWORD, LONG>{43034, 1})) << "the fail board's Replay";
}

TEST_F(Boards, ConfettiRainsAndEndsAndTheStarBurstFlies) {
  struct {
    // Endless mode, 1, gets half as many pieces as the career.
    int mode;
    int pieces;
  } cases[] = {{0, 120}, {1, 60}};
  for (const auto& c : cases) {
    g_nPlayMode = c.mode;
    ASSERT_TRUE(g_SignMgr.StartConfetti());
    EXPECT_EQ(GameEngine_CountRunning(SignConfettiLogic), c.pieces);
    // Six seconds on, confetti is still there, so it does not run out before it is told to end.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(g_SignMgr.ExistConfettiSprites());
    // The pieces are not removed at once by this call, so up to 8 seconds are allowed for the last
    // of them to go.
    g_SignMgr.EndConfetti(false);
    for (int i = 0; i < 80 && g_SignMgr.ExistConfettiSprites(); ++i) Frame();
    EXPECT_FALSE(g_SignMgr.ExistConfettiSprites()) << "every piece fades or never falls again";
  }
  g_SignMgr.DoStarBurst();
  EXPECT_EQ(GameEngine_CountRunning(SignStarBurstLogic), 28);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(GameEngine_CountRunning(SignStarBurstLogic), 0) << "every star lands and goes";
}

TEST_F(Boards, TipArrowsSitBesideTheirPointBobAndLeaveOnAClick) {
  struct {
    // The offset of the arrow's centre from its point. Direction 1 at (500, 400) gives (520, 380),
    // above and to the right, so the arrow points down to the left.
    int direction, dx, dy;
  } cases[] = {{1, 20, -20}, {2, 0, -20}, {3, -20, -20}, {4, -20, 0}, {6, -20, 0},
               {7, 20, 20},  {8, 0, 20},  {9, -20, 20}};
  for (const auto& c : cases) {
    CSprite* arrow = AddTipArrowSprite(500, 400, c.direction, true, 0);
    ASSERT_NE(arrow, nullptr) << c.direction;
    EXPECT_EQ(arrow->GetX(), 500 + c.dx) << c.direction;
    EXPECT_EQ(arrow->GetY(), 400 + c.dy) << c.direction;
    EXPECT_EQ(arrow->GetZ(), 9100);
  }
  EXPECT_EQ(AddTipArrowSprite(500, 400, 5, true, 0), nullptr) << "no picture for direction 5";
  g_Vex.GetDynamicMgr()->RemoveAll();

  CSprite* arrow = AddTipArrowSprite(500, 400, 6, true, 0);
  ASSERT_NE(arrow, nullptr);
  const int x0 = arrow->GetX();
  // The steps are cut to 25 ms so that the furthest point of the bob falls on a frame. At 100 ms
  // it could be stepped over.
  g_dwDeltaTime = 25;
  auto frame25 = [] {
    g_dwGameTime += 25;
    g_Vex.UpdateObjects(0);
  };
  // The 450 and 350 ms come to 800 ms, or 32 steps, so the limit of 40 leaves some room.
  for (int i = 0; i < 40 && arrow->GetLogic()->GetState() != 5; ++i) frame25();
  ASSERT_EQ(arrow->GetLogic()->GetState(), 5u) << "450 ms, then a 350 ms fade in";
  int lowest = x0, highest = x0;
  for (int i = 0; i < 44; ++i) {
    frame25();
    lowest = std::min(lowest, arrow->GetX());
    highest = std::max(highest, arrow->GetX());
  }
  // The arrow rests at 480, left of its point at 500, and swings out to 469 and back. It never
  // goes past its resting place towards the target.
  EXPECT_EQ(lowest, x0 - 11) << "it backs away from its target";
  EXPECT_EQ(highest, x0);
  // The click lasts for one frame. The 20 steps after it give the arrow 500 ms to disappear.
  g_bRawLeftClick = true;
  frame25();
  g_bRawLeftClick = false;
  for (int i = 0; i < 20; ++i) frame25();
  EXPECT_FALSE(Utils_ExistSpriteID(kTipArrowId)) << "a click anywhere sends it away";
}

// Once docked, the intro board continues on a click on the board itself; a click elsewhere (the
// top bar's award button) belongs to what it lands on and leaves the board up.
TEST_F(Boards, TheDockedIntroBoardTakesOnlyTheClicksOnIt) {
  struct Case {
    const char* what;
    int x, y;
    bool continues;
  } const cases[] = {{"on the board's text", 400, 250, true},
                     {"on the board's corner", 240, 95, true},
                     {"on the top bar's award button", 493, 28, false},
                     {"below the board", 512, 700, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(g_SignMgr.StartSign(1, 0));
    // Five seconds bring the board to its docked place, where clicks on it begin to count.
    for (int i = 0; i < 50; ++i) Frame();
    s_posted.clear();
    // Both click flags are set together with the place of the press, and they are cleared after
    // one frame like a real click.
    g_bLeftClick = g_bRawLeftClick = true;
    g_xLeftPress = c.x;
    g_yLeftPress = c.y;
    Frame();
    g_bLeftClick = g_bRawLeftClick = false;
    // A click on the board posts the Continue button's own id as a command. Other commands may
    // come too, so the list is searched and not compared whole.
    const bool continued = std::count(s_posted.begin(), s_posted.end(), std::make_pair(DWORD(19501), LONG(0))) > 0;
    EXPECT_EQ(continued, c.continues);
    g_SignMgr.Term();
    g_Vex.GetDynamicMgr()->RemoveAll();
    CPlayState::GetFenGui()->Term();
    s_posted.clear();
  }
}

// A press counts for a button only where it landed inside it, in the frame it happened; a button
// that comes to life shows three splashes across it, one after the other.
TEST_F(Boards, AClickInAButtonAndTheSplashOfAButtonComingToLife) {
  ASSERT_TRUE(g_SignMgr.StartSign(1, 0));
  // The button comes with the board and moves until it docks. Its place is read after that, or the
  // presses below would be aimed wrong.
  for (int i = 0; i < 50; ++i) Frame();
  CFenGuiCtrl* button = CPlayState::GetFenGui()->GetControlFromID(19501);
  ASSERT_NE(button, nullptr);
  const int cx = button->GetCenterX(), cy = button->GetCenterY();
  // The rows try the press flag and both directions one by one; one pixel inside the left edge
  // counts and five pixels outside does not.
  struct Case {
    const char* what;
    bool pressed;
    int x, y;
    bool in;
  } const cases[] = {{"a press in the middle", true, cx, cy, true},
                     {"a press on its left edge", true, button->GetRectLeft() + 1, cy, true},
                     {"no press this frame", false, cx, cy, false},
                     {"a press beside it", true, button->GetRectLeft() - 5, cy, false},
                     {"a press far above it", true, cx, 20, false}};
  for (const Case& c : cases) {
    g_bRawLeftClick = c.pressed;
    g_xLeftPress = c.x;
    g_yLeftPress = c.y;
    EXPECT_EQ(IsClickInButton(button), c.in) << c.what;
  }
  // The press flag is on here, so the refusal comes from there being no button and not from there
  // being no click.
  g_bRawLeftClick = true;
  EXPECT_FALSE(IsClickInButton(nullptr));
  g_bRawLeftClick = false;

  DoButtonEnableSplash(button);
  // No button means no splash. The list below would hold more than three if this call added some.
  DoButtonEnableSplash(nullptr);
  std::vector<int> xs;
  for (CDynamic* d = g_Vex.GetDynamicMgr()->GetFirstSprite(); d; d = g_Vex.GetDynamicMgr()->GetNextSprite())
    if (d->GetID() == kRatingSplashId) xs.push_back(static_cast<CSprite*>(d)->GetX());
  // The order in the sprite list is not part of the rule, so the places are sorted before
  // comparing.
  std::sort(xs.begin(), xs.end());
  // The button is 108 wide, 54 to each side of its centre, so splashes 45 to the left and right
  // still fall on it.
  EXPECT_EQ(xs, (std::vector<int>{cx - 45, cx, cx + 45}));
}

// After a display change the board paints itself again, with the same line it showed before
// (its topic would hand out the next), and its text keeps clear of the advisor's face.
TEST_F(Boards, AScreenChangeRepaintsTheBoardWithItsLineClearOfTheFace) {
  // The fixture's talk is replaced by an intro with two very different lines. If the repaint asked
  // the topic again it would get "Short." and the pictures would differ.
  g_TalkMgr.Term();
  ASSERT_TRUE(TalkTest_AddGroup(
      "General", TalkTest_Section("Intro", {"A first line, long enough to wrap over two or three lines of the "
                                            "board, right up to its edge and further still.",
                                            "Short."})));
  ASSERT_TRUE(g_SignMgr.StartSign(1, 0));
  CImage* board = g_Vex.GetImageMgr()->GetImage("GAME_SIGNS_MAYORMESSAGE", 0);
  ASSERT_NE(board, nullptr);
  auto picture = [&] {
    std::vector<uint32_t> p;
    for (int y = 0; y < board->GetHeight(); ++y)
      for (int x = 0; x < board->GetWidth(); ++x) p.push_back(Board(x, y));
    return p;
  };
  const std::vector<uint32_t> before = picture();
  // Where the face stands on the docked board: its centre moved from the board's by the face's offset.
  const int faceLeft = board->GetWidth() / 2 + kSignFaceDX - kSignFaceHalfWidth;
  EXPECT_GT(TextPixels(RECT{59, 130, faceLeft, 280}), 50) << "the text is drawn";
  EXPECT_EQ(TextPixels(RECT{faceLeft, 130, board->GetWidth() - 1, 280}), 0) << "nothing under the face";
  // The display change loses what was on the board.
  Paint(board->GetSurface()->GetSurface(), [](int, int) { return Rgb(0, 0, 0); });
  // This makes sure that the wipe really changed the board. Without it the last check would pass
  // even if nothing had been painted again.
  ASSERT_NE(picture(), before);
  play.OnScreenChange();
  // Every pixel has to agree, so the line, its wrapping, the header and the footer all come back
  // as they were.
  EXPECT_EQ(picture(), before);
}

}  // namespace
