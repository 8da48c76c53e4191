// The score-board client against a loopback server: the bodies the server receives, the ranks read
// from replies, the result codes, a failed request given back so that the next one goes out, and
// the item reader and stored form on their own.
#include "game/online/FenNetScores.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "base/fen/FenEncrypt.h"
#include "base/platform/PrivateProfile.h"
#include "game/app/GameTestEnv.h"
#include "game/online/FenServerPost.h"
#include "game/online/NetRunLoop.h"

namespace {

using Clock = std::chrono::steady_clock;

// Turns a received body back into the plain request text. A body that does not unscramble is
// reported, but the test goes on.
std::string Unscrambled(const std::string& body) {
  // The buffer starts out as zeros, so if nothing is written the result is an empty string.
  std::vector<char> out(body.size() + 16);
  std::string text(body.c_str());  // the envelope ends at its zero, when it has one
  EXPECT_TRUE(fenDecryptFromHTTPString(text.c_str(), out.data(), static_cast<int>(out.size()), 0)) << body;
  return out.data();
}

// Sets up the two layers the tests need: the posting service, and on top of it a score client that
// keeps a pointer to that service. The connect override sends requests for scores.test to the
// loopback server.
class NetScoresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Ok());
    FenNet_SetConnectTo(server.HostPort().c_str());
    ASSERT_TRUE(service.Init());
    ASSERT_TRUE(client.Init(&service, "scores.test", "/board", "avn4", "v1.2", "english", "northamerica", 0, "", ""));
  }
  void TearDown() override {
    // The client goes first because its request may still be with the service; the override is
    // lifted last, when nothing can connect any more.
    client.Term();
    service.Term();
    FenNet_SetConnectTo(nullptr);
  }
  // Polls the client as a frame would until it stops working.
  int Poll(double seconds = 15) {
    int code = client.UpdateServerComm();
    for (auto t0 = Clock::now();
         code == FENNETSCORES_STARTED && std::chrono::duration<double>(Clock::now() - t0).count() < seconds;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      code = client.UpdateServerComm();
    }
    return code;
  }
  std::string LastBody() {
    auto requests = server.Requests();
    return requests.empty() ? std::string() : Unscrambled(requests.back().body);
  }

  loopback::Server server;
  CFenServerPost service;
  CFenNetScores client;
};

}  // namespace

TEST_F(NetScoresTest, AddScoresBodyAsReceived) {
  // A second Init replaces the settings from SetUp. Language and region are null here, and the
  // body below must still carry english and northamerica.
  ASSERT_TRUE(client.Init(&service, "scores.test", "/board", "avn4", "v1.2", nullptr, nullptr, 0, "p7", "ch&9"));
  // Characters that have a meaning in the item format are stored as a backslash and three octal
  // digits: [ as \133, ] as \135, = as \075 and & as \046. The space goes out unchanged.
  client.AddEntryItem(1, "name", "Ann [x]=&");
  client.AddEntryItem(1, "completiontime", 600000);
  // The cast picks the 64-bit overload; the value is far too large for a 32-bit int.
  client.AddEntryItem(1, "gameend", int64_t(-132000000000000000LL));
  client.AddEntryItem(1, "demo", false);
  server.SetReply(loopback::Body("retval=ok&rank[1]=4"));
  int rank = 0;
  // The client writes to rank when the reply is read, during the polling, so the variable must
  // live until the request has ended. The 1 asks for the item rank[1].
  ASSERT_EQ(FENNETSCORES_STARTED, client.BeginPutToServer("casual_1_daily", nullptr, 0, 1, &rank, 0, nullptr));
  ASSERT_EQ(FENNETSCORES_DONE, Poll());
  EXPECT_EQ(4, rank);
  EXPECT_EQ(
      "name[1]=Ann \\133x\\135\\075\\046&completiontime[1]=600000&gameend[1]=-132000000000000000&demo[1]=false&"
      "action=addscores&game=avn4&board=casual_1_daily&version=v1.2&region=northamerica&language=english"
      "&partnerid=p7&channelid=ch&9",
      LastBody());
  EXPECT_EQ("/board", server.Requests().back().path);
  // An accepted submission empties the list of entries and gives its request back, so the next one
  // starts clean.
  EXPECT_EQ(0, client.GetOutputLength());
  EXPECT_FALSE(client.IsRequestHeld());
}

TEST_F(NetScoresTest, GetScoresBodyAndBoardItems) {
  server.SetReply(loopback::Body("retval=ok&name[1]=Bo&completiontime[1]=61000&demo[1]=TRUE&name[2]=Cy&demo[2]=yes"));
  ASSERT_EQ(FENNETSCORES_STARTED,
            client.BeginGetFromServer("casual_2_alltime", 1, 20, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0));
  ASSERT_EQ(FENNETSCORES_DONE, Poll());
  // A fetch puts its items in another order than a submission does: the board comes before the
  // game, and the range goes last.
  EXPECT_EQ(
      "action=getscores&board=casual_2_alltime&game=avn4&version=v1.2&region=northamerica&language=english&start=1"
      "&end=20",
      LastBody());
  char name[32];
  ASSERT_TRUE(client.GetEntryItem(2, "name", name, sizeof name));
  EXPECT_STREQ("Cy", name);
  EXPECT_EQ(61000, client.GetEntryItemInt(1, "completiontime", -1));
  EXPECT_EQ(-1, client.GetEntryItemInt(2, "completiontime", -1));
  EXPECT_TRUE(client.GetEntryItemBool(1, "demo", false));
  // An item that is present counts as false unless it reads "true" in small or capital letters, so
  // "yes" gives false although the default is true. The default applies to a missing item, as with
  // entry 3 below and the missing time of entry 2 above.
  EXPECT_FALSE(client.GetEntryItemBool(2, "demo", true));
  EXPECT_TRUE(client.GetEntryItemBool(3, "demo", true));
}

TEST_F(NetScoresTest, RanksReadFromTheReply) {
  // A positive index reads rank[n], 0 reads nothing, and -1 reads the key without brackets. An
  // item that is not found leaves the caller's variable untouched, so -1 survives.
  const struct {
    const char* reply;
    int rankIndex, dailyIndex;
    int rank, daily;  // -1: left as it was
  } cases[] = {
      {"retval=ok&rank[3]=17", 3, 0, 17, -1},
      {"retval=ok&rank[3]=17", 0, 0, -1, -1},
      // The key counts only where an item begins.
      {"retval=ok&dailyrank[1]=5&rank[1]=9", 1, 1, 9, 5},
      {"retval=ok&dailyrank[1]=5", 1, 0, -1, -1},
      {"retval=ok&rank=12&dailyrank=2", -1, -1, 12, 2},
      {"retval=ok&xrank[2]=1&rank[2]=8", 2, 0, 8, -1},
      {"retval=ok", 1, 1, -1, -1},
  };
  for (const auto& c : cases) {
    server.SetReply(loopback::Body(c.reply));
    // An accepted submission leaves no entries behind, and one without entries would be answered
    // with FENNETSCORES_NOTHING, so each round adds one.
    client.AddEntryItem(1, "name", "x");
    int rank = -1, daily = -1;
    ASSERT_EQ(FENNETSCORES_STARTED, client.BeginPutToServer("b", nullptr, 0, c.rankIndex, &rank, c.dailyIndex, &daily));
    ASSERT_EQ(FENNETSCORES_DONE, Poll()) << c.reply;
    EXPECT_EQ(c.rank, rank) << c.reply;
    EXPECT_EQ(c.daily, daily) << c.reply;
  }
}

TEST_F(NetScoresTest, ResultCodes) {
  // A client that was never given Init must answer each call with a code or false, and not touch
  // its missing service.
  CFenNetScores idle;
  EXPECT_EQ(FENNETSCORES_NOT_INIT, idle.BeginPutToServer("b", nullptr, 0, 0, nullptr, 0, nullptr));
  EXPECT_EQ(FENNETSCORES_NOT_INIT, idle.UpdateServerComm());
  EXPECT_FALSE(idle.AddEntryItem(1, "name", "x"));
  EXPECT_FALSE(idle.Init(nullptr, "s", "f", "g", "v", nullptr, nullptr, 0, nullptr, nullptr));

  EXPECT_EQ(FENNETSCORES_NO_REQUEST, client.UpdateServerComm());
  EXPECT_EQ(FENNETSCORES_NO_REQUEST, client.CancelServerComm());
  EXPECT_EQ(FENNETSCORES_NOTHING, client.BeginPutToServer("b", nullptr, 0, 0, nullptr, 0, nullptr));
  // With an entry waiting, the empty board name below is the one reason left for a refusal.
  client.AddEntryItem(1, "name", "x");
  EXPECT_EQ(FENNETSCORES_BAD_ARGS, client.BeginPutToServer("", nullptr, 0, 0, nullptr, 0, nullptr));
  // Ranges count from 1 and may not end before they start, so 0 to 20 and 5 to 4 are both refused.
  EXPECT_EQ(FENNETSCORES_BAD_ARGS, client.BeginGetFromServer("b", 0, 20, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0));
  EXPECT_EQ(FENNETSCORES_BAD_ARGS, client.BeginGetFromServer("b", 5, 4, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0));
  // All the refusals above are made before anything is sent.
  EXPECT_EQ(0u, server.Count());

  server.SetReply(loopback::WithFault(loopback::Fault::Silent));
  ASSERT_EQ(FENNETSCORES_STARTED, client.BeginPutToServer("b", nullptr, 0, 0, nullptr, 0, nullptr));
  // Another entry is waiting, so the second submission cannot be turned down for having nothing to
  // send; it must be refused because the first is still unanswered.
  client.AddEntryItem(1, "name", "y");
  EXPECT_EQ(FENNETSCORES_BUSY, client.BeginPutToServer("b", nullptr, 0, 0, nullptr, 0, nullptr));
  EXPECT_EQ(FENNETSCORES_STARTED, client.UpdateServerComm());
  EXPECT_EQ(FENNETSCORES_CANCELLED, client.CancelServerComm());
  EXPECT_FALSE(client.IsRequestHeld());
}

TEST_F(NetScoresTest, ScrambledRefusalIsNoAcceptance) {
  // The envelope unscrambles well, but what it holds is the server saying no.
  std::vector<char> room(256);
  ASSERT_TRUE(fenEncryptToHTTPString("retval=fail&rank[1]=4", room.data(), int(room.size()), 0));
  server.SetReply(loopback::Body(room.data()));
  client.AddEntryItem(1, "name", "x");
  int rank = -1;
  ASSERT_EQ(FENNETSCORES_STARTED, client.BeginPutToServer("b", nullptr, 0, 1, &rank, 0, nullptr));
  EXPECT_EQ(FENNETSCORES_REJECTED, Poll());
  // The reply does contain rank[1]=4, but the result must be checked before the rank is read.
  EXPECT_EQ(-1, rank);
  // A refusal is an answer, so the request is given back at once. That differs from a failed
  // connection, after which it stays held.
  EXPECT_FALSE(client.IsRequestHeld());
  // Leaves an old board in the input, to show that a refused fetch clears it. Otherwise the old
  // entries could be taken for the answer.
  client.SetInput("name[1]=Old");
  ASSERT_EQ(FENNETSCORES_STARTED,
            client.BeginGetFromServer("b", 1, 20, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0));
  EXPECT_EQ(FENNETSCORES_REJECTED, Poll());
  EXPECT_EQ("", client.GetInput());
  // A scrambled acceptance is read as any other.
  ASSERT_TRUE(fenEncryptToHTTPString("retval=ok&rank[1]=4", room.data(), int(room.size()), 0));
  server.SetReply(loopback::Body(room.data()));
  client.AddEntryItem(1, "name", "x");
  ASSERT_EQ(FENNETSCORES_STARTED, client.BeginPutToServer("b", nullptr, 0, 1, &rank, 0, nullptr));
  EXPECT_EQ(FENNETSCORES_DONE, Poll());
  EXPECT_EQ(4, rank);
}

TEST_F(NetScoresTest, FailedRequestIsGivenBackAndTheNextOneSent) {
  // Nothing listens: every try is refused at once.
  const std::string closed = "127.0.0.1:" + std::to_string(loopback::Server::UnusedPort());
  FenNet_SetConnectTo(closed.c_str());
  client.AddEntryItem(1, "name", "x");
  ASSERT_EQ(FENNETSCORES_STARTED, client.BeginPutToServer("b", nullptr, 0, 0, nullptr, 0, nullptr));
  const int failed = Poll();
  // Two codes stand for a failed connection, and either will do here.
  EXPECT_TRUE(failed == FENNETSCORES_FAILED || failed == FENNETSCORES_FAILED_FAST) << failed;
  EXPECT_TRUE(client.IsRequestHeld());
  // The code of a failure stays: asking again gives the same answer as long as the request is
  // held, and does not turn into FENNETSCORES_NO_REQUEST.
  EXPECT_EQ(failed, client.UpdateServerComm());

  // The server is back: the next submission is not refused as busy and reaches it.
  FenNet_SetConnectTo(server.HostPort().c_str());
  // Clears whatever the failed submission left, so that just the new entry goes out.
  client.RemoveOutputEntries();
  client.AddEntryItem(1, "name", "again");
  ASSERT_EQ(FENNETSCORES_STARTED, client.BeginPutToServer("b", nullptr, 0, 0, nullptr, 0, nullptr));
  ASSERT_EQ(FENNETSCORES_DONE, Poll());
  EXPECT_NE(std::string::npos, LastBody().find("name[1]=again&"));

  // A fetch replaces whatever request is held.
  server.SetReply(loopback::WithFault(loopback::Fault::Silent));
  client.AddEntryItem(1, "name", "x");
  ASSERT_EQ(FENNETSCORES_STARTED, client.BeginPutToServer("b", nullptr, 0, 0, nullptr, 0, nullptr));
  server.SetReply(loopback::Body("retval=ok&name[1]=Z"));
  // A submission in this state would be answered with FENNETSCORES_BUSY. A fetch drops the
  // unanswered request and starts its own.
  ASSERT_EQ(FENNETSCORES_STARTED, client.BeginGetFromServer("b", 1, 20, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0));
  ASSERT_EQ(FENNETSCORES_DONE, Poll());
  char name[8];
  EXPECT_TRUE(client.GetEntryItem(1, "name", name, sizeof name));
  EXPECT_STREQ("Z", name);
}

TEST(NetScoresItems, ValueLimitsAndReader) {
  CFenServerPost service;
  CFenNetScores client;
  // The service is not started, since this test sends nothing; Init just needs a pointer that is
  // not null. The number 7 uses the overload that takes the version as an int.
  ASSERT_TRUE(client.Init(&service, "s", "/f", "avn4", 7, nullptr, nullptr, 0, nullptr, nullptr));
  // The longest allowed value is still accepted and one character more is refused. Entry numbers
  // start at 1, a key may not be empty, and a key of 257 characters is too long.
  EXPECT_TRUE(client.AddEntryItem(1, "big", std::string(CFenNetScores::kMaxValue, 'a').c_str()));
  EXPECT_FALSE(client.AddEntryItem(1, "big", std::string(CFenNetScores::kMaxValue + 1, 'a').c_str()));
  EXPECT_FALSE(client.AddEntryItem(0, "name", "x"));
  EXPECT_FALSE(client.AddEntryItem(1, "", "x"));
  EXPECT_FALSE(client.AddEntryItem(1, std::string(257, 'k').c_str(), "x"));
  // The request never grows beyond its limit.
  for (int i = 0; i < 4; ++i) client.AddEntryItem(1, "big", std::string(CFenNetScores::kMaxValue, '=').c_str());
  EXPECT_EQ(CFenNetScores::kBufferSize - 1, client.GetOutputLength());

  const struct {
    const char* text;
    const char* key;
    bool found;
    const char* value;
  } cases[] = {
      {"a=1&b=2", "b", true, "2"},
      {"a=1&b=2", "a", true, "1"},
      {"ba=1&a=2", "a", true, "2"},
      {"a=", "a", false, ""},
      {"a=x\x01y", "a", true, "x"},
      {"a=\\061\\046", "a", true, "1&"},
      {"a", "a", false, ""},
      {"", "a", false, ""},
  };
  for (const auto& c : cases) {
    // Filled beforehand to show that the output is set to an empty string when nothing is found.
    char out[16] = "junk";
    EXPECT_EQ(c.found, CFenNetScores::GetItemFromBuffer(c.text, c.key, out, sizeof out)) << c.text;
    EXPECT_STREQ(c.value, out) << c.text;
  }
  // The value is decoded into the caller's room: one that does not fit is refused, never cut.
  const struct {
    const char* text;
    int room;
    bool found;
    const char* value;
  } rooms[] = {
      {"v=abcdef", 4, false, ""},
      {"v=abc", 4, true, "abc"},
      {"v=abcd", 4, false, ""},
      {"v=\\061\\062\\063", 4, true, "123"},  // escapes longer than the room that decode to fit
      {"v=\\061\\062\\063\\064", 4, false, ""},
      {"rank=1234567", 1, false, ""},
  };
  for (const auto& c : rooms) {
    char room[8] = "junk";
    EXPECT_EQ(c.found, CFenNetScores::GetItemFromBuffer(c.text, c.text[0] == 'r' ? "rank" : "v", room, c.room))
        << c.text;
    EXPECT_STREQ(c.value, room) << c.text;
  }
  char out[4];
  EXPECT_FALSE(CFenNetScores::GetItemFromBuffer(nullptr, "a", out, sizeof out));
  EXPECT_FALSE(CFenNetScores::GetItemFromBuffer("a=1", "", out, sizeof out));

  // Numbers too large for the type stop at its largest value, fractions are cut towards zero (-5.9
  // gives -5), exponents are understood (1e3 gives 1000), and what is not a number gives the
  // default.
  client.SetInput("n[1]=99999999999999999999&t[1]=-5.9&t[2]=1e3&t[3]=nan");
  EXPECT_EQ(INT32_MAX, client.GetEntryItemInt(1, "n", 0));
  EXPECT_EQ(INT64_MAX, client.GetEntryItemInt64(1, "n", 0));
  EXPECT_EQ(-5, client.GetEntryItemInt64(1, "t", 0));
  EXPECT_EQ(1000, client.GetEntryItemInt64(2, "t", 0));
  EXPECT_EQ(42, client.GetEntryItemInt64(3, "t", 42));
}

TEST(NetScoresStored, StoredFormRoundTripAndDamage) {
  GameTestEnv env;
  CFenServerPost service;
  CFenNetScores client;
  ASSERT_TRUE(client.Init(&service, "s", "/f", "avn4", "v9", "english", "europe", 0, "", "c1"));
  client.AddEntryItem(1, "name", "Dee");
  ASSERT_TRUE(client.WriteEntriesToIni("casual_3", "x.ini", "Scores"));
  // Once the entries are stored they are removed from the output, as after an accepted submission.
  EXPECT_EQ(0, client.GetOutputLength());
  const std::string stored = GameTestEnv::Stored("Scores:casual_3");
  // The stored text starts with a readable header that names its scrambling, and the scrambled
  // entries follow after data=.
  EXPECT_EQ(0u, stored.rfind("action=decrypt&type=fenenc1&key=0&data=", 0)) << stored;
  ASSERT_TRUE(client.GetEntriesFromIni("casual_3", "x.ini", "Scores"));
  // The stored text holds the entries first and then the settings, without the action item a
  // request would have. The partner id was empty, so its item is left out.
  EXPECT_EQ("name[1]=Dee&game=avn4&board=casual_3&version=v9&region=europe&language=english&channelid=c1",
            client.GetInput());

  // None of these has the whole header, so they are refused as stored entries, even the first,
  // which holds readable items.
  for (const char* damaged : {"name[1]=Dee", "action=decryp", "ACTION=DECRYPT"}) {
    WritePrivateProfileString("Scores", "casual_3", damaged, "x.ini");
    EXPECT_FALSE(client.GetEntriesFromIni("casual_3", "x.ini", "Scores")) << damaged;
    // The good read above had filled the input; a failed read must empty it so that the old
    // entries are not used in its place.
    EXPECT_EQ("", client.GetInput()) << damaged;
  }
  // Nothing was ever stored under this name.
  EXPECT_FALSE(client.GetEntriesFromIni("casual_4", "x.ini", "Scores"));
}
