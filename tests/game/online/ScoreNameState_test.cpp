// The score-name box headless: typing into the name, the limits on it, a composition, the cheater
// notice, and the whole exchange with a loopback server, also when the server fails.
#include "game/online/ScoreNameState.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "base/fen/FenTime.h"
#include "base/fen/FenUtf.h"
#include "base/fen/GameGlobals.h"
#include "game/MessageBoxScreen.h"
#include "game/app/GameMgr.h"
#include "game/app/GameTestEnv.h"
#include "game/online/FenServerPost.h"
#include "game/online/HighScoreMgr.h"
#include "game/online/NetRunLoop.h"
#include "game/online/ScoresState.h"
#include "game/frontend/TitlePost.h"

namespace {

// Drives the score-name box through the state manager as the game would: characters, keys,
// commands and frame updates go to the current state, and the posted commands are then delivered.
// The first fixture keeps score traffic off, so OK only adds the local score and closes the box.
// The second turns traffic on and points the network at a loopback server, where OK starts
// submissions and fetches that run frame by frame. Globals carry the game's level, time and
// cheater flag into the box and the ranks and tables out of it, so they must be set before the box
// opens.
int64_t s_nFakeNow = 0;
// What the screen under the box posts once the box has gone.
std::vector<DWORD> s_TitlePosted;

class ScoreNameTest : public MessageBoxScreenTest {
 protected:
  // The base fixture comes first, since the pictures go into its image manager. Level 2 means the
  // tests look at index 1 of the score tables, and the level time of 90000 must come back as the
  // entry's completion time.
  void SetUp() override {
    MessageBoxScreenTest::SetUp();
    CImageMgr* images = g_Vex.GetImageMgr();
    for (int frame : {12, 34}) ASSERT_NE(images->AddImage(480, 340, "GAME_MESSAGEBOXES", frame, 0), nullptr);
    ASSERT_NE(images->AddImage(480, 300, "GAME_WORKING", 1, 0), nullptr);
    for (int frame = 1; frame <= 5; ++frame) images->AddImage(48, 48, "GAME_WORKING_ANIMATION", frame, 0);
    for (int frame = 1; frame <= 4; ++frame) images->AddImage(24, 24, "GAME_CHECKBOXES", frame, 0);
    for (CHighScoreMgr* t = g_aryHighScoresLocal; t != g_aryHighScoresLocal + 6; ++t) ASSERT_TRUE(t->Init("c", 25));
    // A state under the box makes it ask for a name. Without this hook it stands over the title
    // and goes straight to the exchange.
    CScoreNameState::s_pfnUnderStateID = [] { return DWORD(4); };
    CScoreNameState::s_nHighScoreNameLengthLimit = 128;
    s_nFakeNow = 0;
    s_TitlePosted.clear();
    g_TitlePoster.post = [](DWORD command, LONG) { s_TitlePosted.push_back(command); };
    // Each reading moves the clock on by 400 ms, so the box's own timing advances without real
    // waiting: the first reading gives 400, the second 800.
    CScoreNameState::s_pfnNowMs = [] { return s_nFakeNow += 400; };
    g_bCheater = false;
    g_bDisableRecordsServerCommunications = true;
    g_nPlayMode = 1;
    g_nLevel = 2;
    g_dwLevelTime = 90000;
    std::snprintf(g_sGameGuid, sizeof g_sGameGuid, "the-game");
  }
  // The base tears down first, while the hooks are still in place. The clock hook goes back to the
  // real clock rather than to null.
  void TearDown() override {
    MessageBoxScreenTest::TearDown();
    g_TitlePoster.post = nullptr;
    CScoreNameState::s_pfnUnderStateID = nullptr;
    CScoreNameState::s_pfnNowMs = [] { return static_cast<int64_t>(Fen_GetSystemTime_MS()); };
    for (CHighScoreMgr& t : g_aryHighScoreMgrsRegularAll) t.Term();
    g_bDisableRecordsServerCommunications = false;
    g_bCheater = false;
  }
  // Null when another state is current, which is how the tests see that the box has gone.
  static CScoreNameState* NameBox() { return dynamic_cast<CScoreNameState*>(g_StateMgr.GetCurState()); }
  // Passes on the handler's own result: true means the unit was handled, not that the name
  // changed.
  static bool Type(WORD unit) {
    return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnImeChar(unit, 0); });
  }
  // Drops one trailing underscore, the cursor, so "Bea_" reads as "Bea". The box must be open, as
  // its pointer is not checked here.
  static std::string Name() {
    std::string text = NameBox()->GetNameText();
    if (!text.empty() && text.back() == '_') text.pop_back();
    return text;
  }
  // The default name has to be set before the box is made, because the box starts out with it.
  void Open(const char* defaultName = "") {
    g_GameMgr.SetHighScoreDefaultName(defaultName);
    ASSERT_TRUE(CScoreNameState::Do(true));
    ASSERT_NE(NameBox(), nullptr);
  }
  void Command(int command) {
    g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnCommand(0, command, 0); });
  }
  // Frames until the box has gone (or the limit); the commands posted meanwhile.
  std::vector<PostedCommand> RunUntilClosed(int frames = 4000) {
    std::vector<PostedCommand> posted;
    // Ends in one of three ways: the box has gone, the error is shown, or the frames run out.
    // Callers therefore check the box afterwards. The sleep gives the loopback exchange real time
    // to move between frames.
    for (int i = 0; i < frames && NameBox(); ++i) {
      g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
      for (const PostedCommand& c : Deliver()) posted.push_back(c);
      // Delivering commands may have closed the box in this same frame, so the pointer is fetched
      // again before use.
      if (NameBox() && NameBox()->IsErrorShown()) break;
      usleep(1000);
    }
    return posted;
  }

  GameTestEnv env;
};

}  // namespace

TEST_F(ScoreNameTest, TypingIntoTheName) {
  // Sixty two-byte letters fill 120 bytes with only 60 units. The whole case types 64 units, well
  // below the limit of 128, so only the byte limit can stop it.
  const std::u16string e60(60, u'\u00E9');
  std::string e120;
  for (int i = 0; i < 60; ++i) e120 += "\xC3\xA9";
  // The expected name with the surrogate pair is split before its "b", because b is a hex digit
  // and would otherwise be read as part of the escape before it.
  const struct {
    const char* what;
    int limit;
    std::u16string units;
    std::string name;
  } cases[] = {
      {"letters", 128, u"Ann", "Ann"},
      {"backspace", 128, u"Anx\bn", "Ann"},
      {"backspace on empty", 128, u"\b\b", ""},
      {"control characters change nothing", 128, u"A\x01\tB", "AB"},
      {"a surrogate pair is one character", 128, u"a\U0001F600b", "a\xF0\x9F\x98\x80" "b"},
      {"backspace takes the whole pair", 128, u"a\U0001F600\b", "a"},
      {"the unit limit", 3, u"abcdef", "abc"},
      // 125 bytes; a second euro sign would make 128.
      {"127 UTF-8 bytes at most", 128, e60 + u"ab\u20AC\u20AC", e120 + "ab\xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    CScoreNameState::s_nHighScoreNameLengthLimit = c.limit;
    Open();
    // Units that add nothing, such as a backspace on an empty name or a letter past the limit,
    // must still be reported as handled.
    for (char16_t u : c.units) EXPECT_TRUE(Type(WORD(u))) << c.what;
    EXPECT_EQ(c.name, Name()) << c.what;
    EXPECT_LE(Name().size(), 127u) << c.what;
    // Removes the box without pressing a button, so the next case opens a new one under its own
    // limit.
    g_StateMgr.PopState();
  }
}

TEST_F(ScoreNameTest, CompositionHidesTheCursorAndKeysFollowTheBox) {
  Open("Bea");
  EXPECT_EQ("Bea_", std::string(NameBox()->GetNameText()));
  EXPECT_TRUE(FenGameWnd_IsTextEntry());
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnImeStartComposition(nullptr, 0, 0); });
  EXPECT_TRUE(CScoreNameState::m_bInIMEComposition);
  EXPECT_EQ("Bea", std::string(NameBox()->GetNameText()));
  // Units arriving during the composition go into the name. Each takes three bytes in UTF-8:
  // 0x6F22 becomes E6 BC A2 and 0x5B57 becomes E5 AD 97.
  for (WORD u : {0x6F22, 0x5B57}) Type(u);
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnImeEndComposition(nullptr, 0, 0); });
  EXPECT_FALSE(CScoreNameState::m_bInIMEComposition);
  EXPECT_EQ("Bea\xE6\xBC\xA2\xE5\xAD\x97", Name());

  // Escape acts as OK: the score is added under the name and, with traffic off, the box closes.
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnKeyDown(27, 0); });
  const auto posted = Deliver();
  EXPECT_EQ(nullptr, NameBox());
  EXPECT_FALSE(FenGameWnd_IsTextEntry());
  ASSERT_NE(nullptr, g_pLastGameEntry);
  EXPECT_STREQ("Bea\xE6\xBC\xA2\xE5\xAD\x97", g_pLastGameEntry->GetName());
  EXPECT_EQ(90000, g_pLastGameEntry->GetCompletionTime());
  EXPECT_EQ(1, g_aryHighScoresLocal[1].GetNumEntries());
  // The typed name becomes the default offered for the next score.
  EXPECT_STREQ("Bea\xE6\xBC\xA2\xE5\xAD\x97", g_GameMgr.GetHighScoreDefaultName());
  bool closed = false;
  for (const auto& c : posted) closed = closed || (c.command == kScoreNameClosed && c.value == kMessageBoxOK);
  EXPECT_TRUE(closed);
}

TEST_F(ScoreNameTest, ACheaterCannotTypeAndAddsNoScore) {
  g_bCheater = true;
  Open("Cy");
  EXPECT_FALSE(Type('x'));
  // Neither the default name nor the cursor appears, so the text is wholly empty.
  EXPECT_STREQ("", NameBox()->GetNameText());
  EXPECT_FALSE(FenGameWnd_IsTextEntry());
  Command(kMessageBoxOK);
  EXPECT_EQ(nullptr, NameBox());
  EXPECT_EQ(nullptr, g_pLastGameEntry);
  EXPECT_EQ(0, g_aryHighScoresLocal[1].GetNumEntries());
}

TEST_F(ScoreNameTest, ExchangeBoxWithTrafficOffClosesAtOnce) {
  CScoreNameState::s_pfnUnderStateID = nullptr;  // over the title
  ASSERT_TRUE(CScoreNameState::Do(true));
  ASSERT_NE(nullptr, NameBox());
  // The box is already closing when it opens, but it stays the current state until its first
  // update.
  EXPECT_TRUE(NameBox()->IsClosing());
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
  EXPECT_EQ(nullptr, NameBox());
  EXPECT_EQ(std::vector<DWORD>{42070}, s_TitlePosted);
}

// ---- The exchange against a loopback server ----

namespace {

class ScoreExchangeTest : public ScoreNameTest {
 protected:
  // The base setup switches traffic off, so it must run before the flag is cleared here. The
  // connection is redirected before the poster and the server tables start, which keeps requests
  // on the loopback server. TearDown undoes this in reverse.
  void SetUp() override {
    ScoreNameTest::SetUp();
    g_bDisableRecordsServerCommunications = false;
    ASSERT_TRUE(server.Ok());
    FenNet_SetConnectTo(server.HostPort().c_str());
    ASSERT_TRUE(g_FenServerPost.Init());
    HighScores_InitServerTables();
  }
  void TearDown() override {
    HighScores_TermServerTables();
    g_FenServerPost.Term();
    FenNet_SetConnectTo(nullptr);
    ScoreNameTest::TearDown();
  }
  // As a member it is destroyed only after TearDown, so it outlives the poster and the tables that
  // talk to it.
  loopback::Server server;
};

// A server error page, whatever it says.
loopback::Reply ServerError() {
  loopback::Reply r = loopback::Body("retval=ok");
  // The body alone would count as success, so this case can only fail through the status.
  r.status = 500;
  return r;
}

}  // namespace

TEST_F(ScoreExchangeTest, WholeExchangeAfterAGame) {
  // One reply answers every request: the rank ends up in the last game's ranks, the name and time
  // as a row on the fetched boards.
  server.SetReply(loopback::Body("retval=ok&rank[1]=2&name[1]=Top&completiontime[1]=1000"));
  Open("Dee");
  Command(kMessageBoxOK);
  ASSERT_NE(nullptr, NameBox());
  EXPECT_TRUE(NameBox()->IsWorking());
  const auto posted = RunUntilClosed();
  ASSERT_EQ(nullptr, NameBox());
  EXPECT_EQ(std::vector<DWORD>{42070}, s_TitlePosted);
  bool closedBox = false;
  for (const auto& c : posted) closedBox = closedBox || c.command == kScoreNameClosed;
  EXPECT_FALSE(closedBox);  // the box went by itself, not through a button

  // Two submissions (map 2's daily and all-time) and twelve fetches reached the server.
  EXPECT_EQ(14u, server.Count());
  EXPECT_EQ(2, g_nLastGameDailyRank);
  EXPECT_EQ(2, g_nLastGameAllTimeRank);
  // The fetched boards hold the server's row and, at its rank, the game just played.
  CHighScoreMgr& daily = g_aryHighScoresDaily[1];
  ASSERT_EQ(2, daily.GetNumEntries());
  EXPECT_STREQ("Top", daily.GetEntryAtIndex(0)->GetName());
  EXPECT_STREQ("Dee", daily.GetEntryAtIndex(1)->GetName());
  // The game was played on map 2, so map 1's board holds just the server's row.
  EXPECT_EQ(1, g_aryHighScoresDaily[0].GetNumEntries());
  EXPECT_EQ(1, g_aryHighScoresLocal[1].GetEntryAtIndex(0)->GetSuccessfulPostsDaily());

  // The scores screen opens on the all-time tab of the map played, the new row highlighted.
  ASSERT_TRUE(g_StateMgr.SetState(kScoresStateID));
  auto* scores9 = dynamic_cast<CScoresState*>(g_StateMgr.GetCurState());
  ASSERT_NE(nullptr, scores9);
  EXPECT_EQ(CScoresState::kAllTime, scores9->GetKindTab());
  EXPECT_EQ(2, scores9->GetLevelTab());
  EXPECT_TRUE(scores9->IsLastGameRowDrawn());
  // Rows count from 1, so rank 2 is row 2 here but index 1 in the table above.
  EXPECT_EQ(2, scores9->GetHighlightedRow());
}

TEST_F(ScoreExchangeTest, ServerFailuresShowTheErrorBoxAndKeepTheLocalResult) {
  const std::string closed = "127.0.0.1:" + std::to_string(loopback::Server::UnusedPort());
  const struct {
    const char* what;
    loopback::Reply reply;
    bool refused;
  } cases[] = {
      {"refused", loopback::Body("retval=ok"), true},
      {"reset mid-body", loopback::WithFault(loopback::Fault::ResetMidBody, "retval=ok&" + std::string(4000, 'x')),
       false},
      {"server error", ServerError(), false},
      {"retval=fail", loopback::Body("retval=fail"), false},
  };
  for (const auto& c : cases) {
    // Set anew for each case, so the cases after the refused one reach the live server again.
    FenNet_SetConnectTo(c.refused ? closed.c_str() : server.HostPort().c_str());
    server.SetReply(c.reply);
    // Emptied so that exactly one entry is expected in each case, not one more each time round.
    g_aryHighScoresLocal[1].RemoveAllEntries();
    Open("Eve");
    Command(kMessageBoxOK);
    RunUntilClosed();
    ASSERT_NE(nullptr, NameBox()) << c.what;
    EXPECT_TRUE(NameBox()->IsErrorShown()) << c.what;
    EXPECT_FALSE(NameBox()->IsWorking()) << c.what;
    EXPECT_EQ(1, g_aryHighScoresLocal[1].GetNumEntries()) << c.what;
    EXPECT_EQ(0, g_aryHighScoresLocal[1].GetEntryAtIndex(0)->GetSuccessfulPostsDaily()) << c.what;
    // Ticking the check box switches score traffic off; OK closes the box.
    Command(kScoreNameTrafficOff);
    EXPECT_TRUE(g_bDisableRecordsServerCommunications);
    // The flag is global. It must be clear again before the next case, or OK would close the box
    // without any exchange.
    Command(kScoreNameTrafficOn);
    EXPECT_FALSE(g_bDisableRecordsServerCommunications);
    Command(kMessageBoxOK);
    EXPECT_EQ(nullptr, NameBox()) << c.what;
    // Empties the queue so that no command of this case reaches the next box.
    Deliver();
  }
}

TEST_F(ScoreExchangeTest, EscapeDuringASilentExchangeShowsTheErrorBox) {
  server.SetReply(loopback::WithFault(loopback::Fault::Silent));
  Open("Flo");
  Command(kMessageBoxOK);
  ASSERT_TRUE(NameBox()->IsWorking());
  for (int i = 0; i < 5; ++i) g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
  // Return does nothing while working; Escape cancels.
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnKeyDown(13, 0); });
  // Shows that Return posted nothing, and leaves the queue empty for Escape's own command.
  EXPECT_TRUE(Deliver().empty());
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnKeyDown(27, 0); });
  Deliver();
  ASSERT_NE(nullptr, NameBox());
  EXPECT_TRUE(NameBox()->IsErrorShown());
  EXPECT_FALSE(NameBox()->IsExchangeActive());
  EXPECT_EQ(1, g_aryHighScoresLocal[1].GetNumEntries());
  // Cancelling must also end the requests themselves: no table may still be waiting for a
  // submission or a fetch.
  for (CHighScoreMgr& t : g_aryHighScoreMgrsRegularAll) {
    EXPECT_FALSE(t.IsPutBusy());
    EXPECT_FALSE(t.IsGetBusy());
  }
}

TEST_F(ScoreExchangeTest, ASilentServerEndsTheExchangeAtItsDeadline) {
  // The system clock is shifted in units of 100 nanoseconds, ten million to the second.
  constexpr LONGLONG kSecond = 10000000;
  server.SetReply(loopback::WithFault(loopback::Fault::Silent));
  Open("Gus");
  Command(kMessageBoxOK);
  ASSERT_TRUE(NameBox()->IsWorking());
  // Unlike RunUntilClosed, this always runs all its frames and delivers no commands.
  const auto frames = [](int n) {
    for (int i = 0; i < n; ++i) {
      g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
      usleep(2000);
    }
  };
  // At least 40 ms of real time, so the exchange is under way before the clock jumps.
  frames(20);
  // Short of the 90 seconds the requests are still waited for.
  Fen_ShiftSystemTime(85 * kSecond);
  frames(50);
  ASSERT_NE(nullptr, NameBox());
  EXPECT_TRUE(NameBox()->IsWorking());
  EXPECT_FALSE(NameBox()->IsErrorShown());
  // Past them every request ends, and the box says so without the player doing anything.
  Fen_ShiftSystemTime(10 * kSecond);
  // The shifts add up: 85 and 10 seconds make 95, past the limit of 90.
  RunUntilClosed();
  ASSERT_NE(nullptr, NameBox());
  EXPECT_TRUE(NameBox()->IsErrorShown());
  EXPECT_FALSE(NameBox()->IsWorking());
  EXPECT_EQ(1, g_aryHighScoresLocal[1].GetNumEntries());
  EXPECT_EQ(0, g_aryHighScoresLocal[1].GetEntryAtIndex(0)->GetSuccessfulPostsDaily());
  for (CHighScoreMgr& t : g_aryHighScoreMgrsRegularAll) {
    EXPECT_FALSE(t.IsPutBusy());
    EXPECT_FALSE(t.IsGetBusy());
  }
}
