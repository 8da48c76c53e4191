// The older score client against a scripted server: items as built and as read back, the scrambled
// get and put exchanges with their second attempt on the next rotating name, damaged replies,
// storage in the preference store, and the blocking transport calls.
#include "game/online/FenScores.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../app/GameTestEnv.h"
#include "LoopbackServer.h"
#include "base/fen/FenEncrypt.h"
#include "base/platform/PrivateProfile.h"
#include "game/online/NetRunLoop.h"

namespace {

using loopback::Fault;

// Scrambling makes the text longer, so the buffer gets twice its length plus 64 characters. The
// returned string is built from the char pointer and therefore ends at the first zero, which
// leaves the unused room out of it.
std::string Scrambled(const std::string& text) {
  std::vector<char> out(2 * text.size() + 64);
  EXPECT_TRUE(fenEncryptToHTTPString(text.c_str(), out.data(), static_cast<int>(out.size()), 0));
  return out.data();
}
// Reverses Scrambled for a request body the server received, so a test can compare the plain
// items. The room is the scrambled length plus one, which is enough because the plain text is
// shorter than its envelope.
std::string Plain(const std::string& scrambled) {
  std::vector<char> out(scrambled.size() + 1);
  EXPECT_TRUE(fenDecryptFromHTTPString(scrambled.c_str(), out.data(), static_cast<int>(out.size()), 0));
  return out.data();
}

TEST(FenScoresItems, AddEntryItem) {
  const std::string v128(128, 'v'), v129(129, 'v');
  // Characters with a meaning in the item syntax are written as a backslash and three octal digits
  // of their code: '&' is 38, so \046, '[' is 91, so \133, and '=' is 61, so \075. A backslash is
  // doubled. Entry 0, an empty name and a value of 129 characters are refused, while 128 still
  // passes. A null added means that only the return value is checked.
  const struct {
    int entry;
    const char* name;
    std::string value;
    bool ok;
    const char* added;
  } cases[] = {
      {1, "name", "A&B", true, "name[1]=A\\046B&"},
      {2, "x", "[a]=b\\", true, "x[2]=\\133a\\135\\075b\\\\&"},
      {-3, "n", "v", true, "n[-3]=v&"},
      {0, "name", "v", false, ""},
      {1, "", "v", false, ""},
      {1, "name", v128, true, nullptr},
      {1, "name", v129, false, ""},
  };
  // Items are appended to the output and the comparison covers all of it, so each row needs a
  // client of its own.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto s = std::make_unique<CFenScores>();
    EXPECT_EQ(s->AddEntryItem(c.entry, c.name, c.value.c_str()), c.ok);
    if (c.added) {
      EXPECT_STREQ(s->GetOutputEntries(), c.added);
    }
  }
  auto s = std::make_unique<CFenScores>();
  EXPECT_FALSE(s->AddEntryItem(1, nullptr, "v"));
  EXPECT_FALSE(s->AddEntryItem(1, "n", static_cast<const char*>(nullptr)));
  EXPECT_TRUE(s->AddEntryItem(1, "i", 42));
  // 1LL << 40 needs more than 32 bits; cut to an int it would come out as 0 instead of
  // 1099511627776.
  EXPECT_TRUE(s->AddEntryItem(1, "l", 1LL << 40));
  EXPECT_TRUE(s->AddEntryItem(1, "b", true));
  EXPECT_STREQ(s->GetOutputEntries(), "i[1]=42&l[1]=1099511627776&b[1]=true&");
  // The output area is never overfilled: adding stops with the last item that fits.
  int added = 0;
  while (s->AddEntryItem(1, "k", v128.c_str())) ++added;
  // An item here takes 134 characters: "k[1]=" is 5, the value 128 and the '&' 1. More than 100 of
  // them shows that the loop ended for lack of room and not on an early refusal. The length stays
  // below kEntriesRoom, which leaves a place for the terminating zero.
  EXPECT_LT(s->GetOutputLength(), CFenScores::kEntriesRoom);
  EXPECT_GT(added, 100);
}

// A value ends at '&', at a control character or at a byte outside ASCII, and octal escapes are
// turned back into characters. A value cut to the room still counts as found: room 4 gives "abc"
// and its zero. An empty value counts as not found, and the caller's buffer then holds an empty
// string.
TEST(FenScoresItems, GetItemFromBuffer) {
  const struct {
    const char* buffer;
    const char* name;
    int room;
    bool found;
    const char* value;
  } cases[] = {
      {"dailyrank[1]=3&rank[1]=7", "rank[1]", 64, true, "7"},  // not read out of the longer name
      {"dailyrank[1]=3", "rank[1]", 64, false, ""},
      {"retval=ok&x=1", "retval", 64, true, "ok"},
      {"a=1&retval=", "retval", 64, false, ""},
      {"name=A\\046B&z=1", "name", 64, true, "A&B"},
      {"name=abc\x01zz", "name", 64, true, "abc"},
      {"name=abc\xc3\xa9", "name", 64, true, "abc"},
      {"name=abcdef", "name", 4, true, "abc"},
      {"name", "name", 64, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buffer);
    char out[64];
    // The fill makes a missing terminator visible, and also a failed lookup that leaves the
    // caller's buffer as it was.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(CFenScores::GetItemFromBuffer(c.buffer, c.name, out, c.room), c.found);
    EXPECT_STREQ(out, c.value);
  }
}

// Connections to any host name end up at the loopback server, and the name asked for is read back
// from the recorded request. The server name and its rotation are static in CFenScores, so they
// are cleared before and after a test to keep one test's rotation out of the next.
class FenScoresServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Ok());
    FenNet_SetConnectTo(server.HostPort().c_str());
    CFenScores::TermShared();
    scores = std::make_unique<CFenScores>();
  }
  void TearDown() override {
    CFenScores::TermShared();
    FenNet_SetConnectTo(nullptr);
  }
  GameTestEnv env;
  loopback::Server server;
  std::unique_ptr<CFenScores> scores;
};

TEST_F(FenScoresServer, GetSendsScrambledRequestAndReadsBoard) {
  ASSERT_TRUE(scores->Init("scores.test", "/hs/scores.php", "game1", 7, false));
  server.SetReply(loopback::Body(Scrambled("retval=ok&name[1]=Ada&score[1]=120&demo[1]=TRUE")));
  char copy[256];
  ASSERT_TRUE(scores->GetEntriesFromServer("casual_1", 1, 10, copy, sizeof copy));
  EXPECT_STREQ(copy, "retval=ok&name[1]=Ada&score[1]=120&demo[1]=TRUE");
  char name[32];
  EXPECT_TRUE(scores->GetEntryItem(1, "name", name, sizeof name));
  EXPECT_STREQ(name, "Ada");
  EXPECT_EQ(scores->GetEntryItemInt(1, "score", 0), 120);
  // Entry 2 is not on the board that was read, so the caller's default of -5 comes back.
  EXPECT_EQ(scores->GetEntryItemInt64(2, "score", -5), -5);
  EXPECT_TRUE(scores->GetEntryItemBool(1, "demo", false));

  const auto reqs = server.Requests();
  // A good first reply must not be followed by the second attempt.
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].host, "scores.test");
  EXPECT_EQ(reqs[0].path, "/hs/scores.php");
  EXPECT_EQ(Plain(reqs[0].body), "action=getscores&board=casual_1&game=game1&version=7&start=1&end=10");
}

TEST_F(FenScoresServer, DamagedOrRefusingRepliesFail) {
  const struct {
    const char* name;
    std::string reply;
    // Rows that leave out the status get 200, so what fails them is the content of the reply.
    int status = 200;
  } cases[] = {
      // A server error page is a failed attempt, whatever it says: the second attempt follows.
      {"server error", Scrambled("retval=ok&name[1]=Ada"), 500},
      {"unavailable", Scrambled("retval=ok&name[1]=Ada"), 503},
      {"capital OK", Scrambled("retval=OK&name[1]=Ada")},
      {"no retval", Scrambled("name[1]=Ada")},
      {"refusal", Scrambled("retval=error")},
      {"plain refusal", "retval=no"},
      {"broken envelope", "action=decrypt&type=fenenc1&key=0&data=%%%"},
      {"empty", ""},
      {"binary", std::string("\x01\xff\x00retval=ok", 12)},
  };
  ASSERT_TRUE(scores->Init("scores.test", "/s", "g", "1.0", false));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loopback::Reply reply = loopback::Body(c.reply);
    reply.status = c.status;
    server.SetReply(reply);
    const size_t before = server.Count();
    EXPECT_FALSE(scores->GetEntriesFromServer("casual_2", 1, 5, nullptr, 0));
    // Two requests for one call show that the error status used up the first attempt and that the
    // second one was really sent.
    if (c.status != 200) {
      EXPECT_EQ(before + 2, server.Count());
    }
  }
  // Bad arguments are refused before anything is sent.
  const size_t sent = server.Count();
  // The refused arguments are an empty board name, a start below 1 and an end before the start.
  EXPECT_FALSE(scores->GetEntriesFromServer("", 1, 5, nullptr, 0));
  EXPECT_FALSE(scores->GetEntriesFromServer("b", 0, 5, nullptr, 0));
  EXPECT_FALSE(scores->GetEntriesFromServer("b", 5, 4, nullptr, 0));
  EXPECT_FALSE(scores->PostEntriesToServer("b", nullptr, 0, 1, nullptr));  // nothing to post
  EXPECT_EQ(server.Count(), sent);
}

TEST_F(FenScoresServer, SecondAttemptGoesToNextRotatingName) {
  ASSERT_TRUE(scores->Init("rot.test", "/s", "g", 3, true));
  const std::string first = CFenScores::m_sServer;
  EXPECT_NE(first.find(".rot.test"), std::string::npos);
  server.SetReply(loopback::Body(Scrambled("retval=ok")));
  // A reply set for a host name takes precedence over the general one. Only the first name breaks
  // off, so the call can succeed only through its second attempt.
  server.SetReply(first, loopback::WithFault(Fault::ResetMidBody, Scrambled("retval=ok")));
  EXPECT_TRUE(scores->GetEntriesFromServer("b", 1, 2, nullptr, 0));
  const auto hosts = server.Hosts();
  ASSERT_EQ(hosts.size(), 2u);
  EXPECT_EQ(hosts[0], first);
  EXPECT_NE(hosts[1], first);
  // The shared server name has moved on with the failure, so later calls begin at the host that
  // answered.
  EXPECT_EQ(hosts[1], CFenScores::m_sServer);

  // A second client keeps the rotation the first set up, whatever its own server text.
  auto other = std::make_unique<CFenScores>();
  ASSERT_TRUE(other->Init("elsewhere.test", "/s", "g", 3, true));
  EXPECT_EQ(hosts[1], CFenScores::m_sServer);

  // Both attempts failing answers false.
  server.SetReply(loopback::WithFault(Fault::ResetMidBody));
  EXPECT_FALSE(other->GetEntriesFromServer("b", 1, 2, nullptr, 0));
}

TEST_F(FenScoresServer, PutReadsRankAndEmptiesOutput) {
  ASSERT_TRUE(scores->Init("scores.test", "/s", "g", 2, false));
  ASSERT_TRUE(scores->AddEntryItem(1, "name", "Ada"));
  ASSERT_TRUE(scores->AddEntryItem(1, "score", 900));
  // The daily rank comes first on purpose: a search for "rank[1]" that matched inside
  // "dailyrank[1]" would give 3 instead of 7.
  server.SetReply(loopback::Body(Scrambled("retval=ok&dailyrank[1]=3&rank[1]=7")));
  int rank = -1;
  EXPECT_TRUE(scores->PostEntriesToServer("casual_3", nullptr, 0, 1, &rank));
  EXPECT_EQ(rank, 7);
  EXPECT_EQ(scores->GetOutputLength(), 0);
  ASSERT_EQ(server.Count(), 1u);
  // The entries collected by AddEntryItem come first and the action items are appended behind
  // them. The '&' that ends the last item is not sent.
  EXPECT_EQ(Plain(server.Requests()[0].body), "name[1]=Ada&score[1]=900&action=addscores&game=g&board=casual_3&version=2");

  // A refused put keeps the entries with the action items appended.
  ASSERT_TRUE(scores->AddEntryItem(1, "name", "Bo"));
  server.SetReply(loopback::Body(Scrambled("retval=full")));
  EXPECT_FALSE(scores->PostEntriesToServer("casual_3", nullptr, 0, 1, &rank));
  EXPECT_STREQ(scores->GetOutputEntries(), "name[1]=Bo&action=addscores&game=g&board=casual_3&version=2");
}

TEST_F(FenScoresServer, BoardsKeptInPreferenceStore) {
  ASSERT_TRUE(scores->Init("scores.test", "/s", "g", 4, false));
  ASSERT_TRUE(scores->AddEntryItem(1, "name", "A=B"));
  ASSERT_TRUE(scores->WriteEntriesToIni("casual_1", "x.ini", "Scores"));
  // A second client has no entries of its own, so what it reads can only come from the preference
  // store.
  auto back = std::make_unique<CFenScores>();
  ASSERT_TRUE(back->GetEntriesFromIni("casual_1", "x.ini", "Scores"));
  // The input keeps the escaped form, with '=' as \075; GetEntryItem undoes the escape when the
  // item is read.
  EXPECT_STREQ(back->GetInputEntries(), "name[1]=A\\075B&game=g&board=casual_1&version=4");
  char name[16];
  EXPECT_TRUE(back->GetEntryItem(1, "name", name, sizeof name));
  EXPECT_STREQ(name, "A=B");
  EXPECT_FALSE(back->GetEntriesFromIni("missing", "x.ini", "Scores"));
  // A damaged stored value leaves no entries.
  ASSERT_TRUE(WritePrivateProfileString("Scores", "casual_2", "garbage", "x.ini"));
  EXPECT_FALSE(back->GetEntriesFromIni("casual_2", "x.ini", "Scores"));
  EXPECT_STREQ(back->GetInputEntries(), "");
}

TEST_F(FenScoresServer, TransportCalls) {
  server.SetReply(loopback::Body("retval=ok"));
  // This reply stays in force for nope.test when the general reply is changed further down.
  server.SetReply("nope.test", loopback::Body("retval=no"));
  EXPECT_TRUE(HttpPostData("plain.test", "a=1", nullptr));
  EXPECT_FALSE(HttpPostData("nope.test", "a=2", nullptr));
  // Both requests must be recorded before the first one's body is looked at.
  ASSERT_TRUE(server.WaitFor(2, 1000));
  EXPECT_EQ(server.Requests()[0].body, "a=1");  // the five-argument form really posts

  // The reply is cut to the buffer and always terminated.
  char small[5];
  std::memset(small, 'x', sizeof small);
  // The reply has nine characters and the buffer five, so four are kept and the fifth place takes
  // the zero. The call still succeeds, since the cut is no failure.
  EXPECT_TRUE(HttpPostDataAsync("plain.test", "/f", "b", small, sizeof small, 5));
  EXPECT_STREQ(small, "retv");

  // The redundant post moves on from names that refuse to the first that answers "ok".
  EXPECT_TRUE(HttpRedundantPostData("red.test", "c=3", nullptr));
  server.SetReply(loopback::Body("retval=no"));
  const size_t before = server.Count();
  EXPECT_FALSE(HttpRedundantPostData("red.test", "c=4", nullptr));
  // With all names refusing, the redundant post gives up after five requests.
  EXPECT_EQ(server.Count() - before, 5u);

  // The general reply is "retval=no" by now, so this check depends on the server being reached and
  // not on what it says.
  EXPECT_TRUE(ExistInternetConnection("http://reach.test/"));
  // Nothing listens on the unused port, so the connection itself fails for the calls that follow.
  FenNet_SetConnectTo(("127.0.0.1:" + std::to_string(loopback::Server::UnusedPort())).c_str());
  EXPECT_FALSE(ExistInternetConnection("http://reach.test/"));
  EXPECT_FALSE(HttpPostData("plain.test", "a=1", nullptr));
  EXPECT_FALSE(HttpPostDataAsync("plain.test", "/f", "b", small, sizeof small, 5));
}

}  // namespace
