// The mail reader over a plain screen on the memory display: a letter or royalty check zooms in,
// shows, closes on OK, Escape or Return and pays once; the refusals when another state is pushed
// or the reader's pictures are missing.
#include "game/talk/MailState.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../GameEngine.h"
#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "game/app/StateMgr.h"
#include "game/bar/Bar.h"
#include "game/play/PlayState.h"
#include "game/talk/MailMgr.h"
#include "game/town/GameStats.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/VexObj.h"

namespace {

constexpr DWORD kPlainState = 3;
// A screen only this test makes: any overlay that is not the reader.
constexpr DWORD kOtherOverlay = 60;
std::vector<std::pair<int, LONG>> s_Posted;

class MailReader : public testing::Test {
 protected:
  void SetUp() override {
    GameEngine_StartWithLogics(1024, 768);
    g_StateMgr.Init([](DWORD id, int, void*, DWORD) -> CFenGameState* {
      return id == kOtherOverlay ? new CBaseState() : nullptr;
    });
    ASSERT_TRUE(g_StateMgr.SetState(kPlainState));
    s_Posted.clear();
    CPlayState::s_pfnPostCommand = [](DWORD id, LONG value) { s_Posted.emplace_back(int(id), value); };
    g_dwGameTime = 5000;
    g_nLevel = 4;
    g_GameStats.Clear();
    g_LevelStats.Clear();
    g_AwardStats.Clear();
  }
  void TearDown() override {
    g_StateMgr.Term();
    CPlayState::s_pfnPostCommand = nullptr;
    g_MailMgr.Term();
    g_Bar.ClearIgnoreMouseEvents();
    CVexObj::s_timeDelta = 0;
    GameEngine_Stop();
  }
  static void AddSet(const char* set, int first, int last, int w, int h) {
    for (int frame = first; frame <= last; ++frame)
      ASSERT_NE(g_Vex.GetImageMgr()->AddImage(w, h, set, frame, 0), nullptr) << set;
  }
  static void AddPictures(const char* kind) {
    const std::string base = std::string("GAME_HOUSES_ICONS_") + kind;
    AddSet((base + "_ZOOM").c_str(), 1, 30, 64, 48);
    AddSet((base + "_COVER").c_str(), 0, 1, 560, 240);
    AddSet("GAME_BUTTONS_OK", 1, 4, 108, 40);
  }
  // Runs frames of 20 ms for that long, handing posted commands to the current state; the
  // payments (45248) are kept.
  std::vector<LONG> Run(DWORD ms) {
    std::vector<LONG> paid;
    for (DWORD t = 0; t < ms; t += 20) {
      g_dwGameTime += 20;
      CVexObj::s_timeDelta = 20;
      if (CFenGameState* state = g_StateMgr.GetCurState()) state->OnUpdate();
      std::vector<std::pair<int, LONG>> posted;
      posted.swap(s_Posted);
      for (auto [id, value] : posted) {
        if (id == kMailCmdPay) {
          paid.push_back(value);
          continue;
        }
        if (CFenGameState* state = g_StateMgr.GetCurState()) state->OnCommand(0, DWORD(id), value);
      }
    }
    return paid;
  }
  static bool ReaderOpen() {
    CFenGameState* state = g_StateMgr.GetCurState();
    return state && state->GetID() == kMailStateID;
  }
};

TEST_F(MailReader, RoyaltyCheckShowsAndPaysAMultipleOf500) {
  AddPictures("ROYALTYCHECK");
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Fen_Randomize(seed * 7919);
    ASSERT_TRUE(CMailState::DoRoyaltyCheck(300, 500)) << seed;
    ASSERT_TRUE(ReaderOpen());
    const int amount = CMailState::GetLetter().GetMoney();
    EXPECT_EQ(amount % 500, 0);
    EXPECT_GE(amount, 20000);
    EXPECT_LE(amount, 75000);
    EXPECT_NE(std::string(CMailState::GetLetter().GetString()), "");
    EXPECT_TRUE(Run(1500).empty());
    EXPECT_EQ(CMailState::GetPhase(), 3);  // waiting for OK
    g_StateMgr.GetCurState()->OnCommand(0, kMailCmdOk, 0);
    EXPECT_EQ(Run(1500), std::vector<LONG>{amount}) << seed;
    EXPECT_FALSE(ReaderOpen());
  }
  EXPECT_EQ(g_GameStats.GetNumRoyaltyChecks(), 40);
  EXPECT_EQ(g_LevelStats.GetNumRoyaltyChecks(), 40);
}

// The keys that close the reader, at any phase; the pool letter's money is paid once and a
// letter without money pays nothing.
TEST_F(MailReader, KeysCloseItAndPayOnce) {
  AddPictures("MAIL");
  struct SCase {
    int key;
    DWORD after;  // ms of opening before the key
    int money;
  };
  const SCase kCases[] = {{27, 100, 250}, {13, 1500, 250}, {27, 1500, 0}, {'A', 1500, 250}};
  for (const SCase& c : kCases) {
    g_MailMgr.Term();
    ASSERT_NE(g_MailMgr.AddItem("Dear Mayor", c.money, 0, 99, 0), nullptr);
    ASSERT_TRUE(CMailState::Do(100, 100));
    EXPECT_TRUE(g_MailMgr.GetFirstItem()->IsUsed());
    EXPECT_TRUE(Run(c.after).empty());
    g_StateMgr.GetCurState()->OnKeyDown(c.key, 0);
    const std::vector<LONG> paid = Run(2000);
    if (c.key == 'A') {
      EXPECT_TRUE(ReaderOpen());
      g_StateMgr.GetCurState()->OnCommand(0, kMailCmdOk, 0);
      EXPECT_EQ(Run(2000), std::vector<LONG>{c.money});
      continue;
    }
    EXPECT_FALSE(ReaderOpen()) << c.key << " after " << c.after;
    EXPECT_EQ(paid, c.money ? std::vector<LONG>{c.money} : std::vector<LONG>{}) << c.key;
  }
}

TEST_F(MailReader, AnEmptyPoolGivesTheFixedLetter) {
  AddPictures("MAIL");
  ASSERT_TRUE(CMailState::Do(100, 100));
  EXPECT_STREQ(CMailState::GetLetter().GetString(), "You are doing a great job!");
  EXPECT_EQ(CMailState::GetLetter().GetMoney(), 100);
  g_StateMgr.GetCurState()->OnKeyDown(27, 0);
  EXPECT_EQ(Run(2000), std::vector<LONG>{100});
}

TEST_F(MailReader, RefusedWhileAStateIsPushedOrWithoutItsPictures) {
  AddPictures("MAIL");
  ASSERT_TRUE(g_StateMgr.PushState(kOtherOverlay));
  EXPECT_FALSE(CMailState::Do(1, 1));
  EXPECT_FALSE(CMailState::DoRoyaltyCheck(1, 1));
  EXPECT_EQ(g_GameStats.GetNumRoyaltyChecks(), 0);
  ASSERT_TRUE(g_StateMgr.PopState());
  // No royalty-check pictures: the reader does not open and the screen beneath goes on.
  EXPECT_FALSE(CMailState::DoRoyaltyCheck(1, 1));
  ASSERT_NE(g_StateMgr.GetCurState(), nullptr);
  EXPECT_EQ(g_StateMgr.GetCurState()->GetID(), kPlainState);
  EXPECT_FALSE(g_StateMgr.ExistSaveState());
  EXPECT_TRUE(Run(100).empty());
}

}  // namespace
