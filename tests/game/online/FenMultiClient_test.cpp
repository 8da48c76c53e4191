// The party-game client: payload records over short and damaged buffers, the frame assembler, and
// the client itself against the scripted server: lobby polls over HTTP, then the game-server socket
// with its join frame and heartbeat, oversize frames, a lost connection and shut-down.
#include "game/online/FenMultiClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "base/fen/FenTime.h"
#include "game/online/NetRunLoop.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// Low byte first. The cast keeps just the bottom eight bits, so -2 goes out as FE FF.
void Add16(Bytes& b, int v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// The value is made unsigned before the shift so that a negative number is cut into its plain
// two's-complement bytes: -1 gives FF FF FF FF.
void Add32(Bytes& b, int v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
void Add64(Bytes& b, int64_t v) {
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
}
// Copies the text with its closing zero byte, which is what ends a text inside a record: "room"
// takes five bytes.
void AddText(Bytes& b, const char* s) { b.insert(b.end(), s, s + std::strlen(s) + 1); }
// Builds one frame as it goes over the wire: four 16-bit fields (length, type, v2, v1), then the
// payload. The length does not count its own two bytes, so a three-byte payload gives 6 + 3 = 9 in
// a frame of 11 bytes. A length of zero or more overrides the true one, which is how the tests
// make frames that lie about their size.
Bytes Frame(int type, int v2, int v1, const Bytes& payload, int length = -1) {
  Bytes b;
  Add16(b, length >= 0 ? length : 6 + static_cast<int>(payload.size()));
  Add16(b, type);
  Add16(b, v2);
  Add16(b, v1);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}
// A std::string keeps its zero bytes, so whole frames can be joined, compared and searched for as
// text.
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Waits until the condition holds (or the bounded wait ends).
template <class F>
bool WaitUntil(F f, int ms = 5000) {
  for (auto t0 = Clock::now(); Clock::now() - t0 < std::chrono::milliseconds(ms);) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One last look after the deadline, so a condition that came true during the final sleep still
  // counts.
  return f();
}

// The message lists against a plain deque: pushes past the ring's size while its front has
// wrapped, removals anywhere (the front, the back, the middle, a message not listed), swaps.
TEST(MultiClientMessageRing, BehavesLikeADeque) {
  // The pool owns the messages and outlives both rings, which are handed plain pointers. It holds
  // 80, more than the 70 a list may reach, so there are messages left that are not listed.
  std::vector<std::unique_ptr<CFenMultiClientMessage>> pool;
  for (int i = 0; i < 80; ++i) pool.push_back(std::make_unique<CFenMultiClientMessage>(1));
  CFenMultiClientMessageRing ring, other;
  std::deque<CFenMultiClientMessage*> model, otherModel;
  // Compares size, every index from the front, and back() on its own, since back() may find its
  // slot by a different sum than the index operator does.
  auto same = [](const CFenMultiClientMessageRing& r, const std::deque<CFenMultiClientMessage*>& d) {
    if (r.size() != d.size()) return false;
    for (size_t i = 0; i < d.size(); ++i)
      if (r[i] != d[i]) return false;
    return d.empty() || r.back() == d.back();
  };
  // A fixed seed and a hand-written generator give the same 4000 steps on every run, so the step
  // number in a failure trace is enough to reproduce it.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so the number is taken from the
    // upper half.
    return (seed >> 16) % n;
  };
  size_t nextMsg = 0;
  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE(step);
    const uint32_t op = next(10);
    // Of ten draws, 0 to 3 push, 4 and 5 pop, 6 to 8 remove, and 9 swaps. A draw that cannot be
    // used falls through to the next branch: a push onto a list of 70 becomes a pop, and a pop
    // from an empty list becomes a removal, which must then report false.
    if (op < 4 && model.size() < 70) {
      CFenMultiClientMessage* m = pool[nextMsg++ % pool.size()].get();
      // A message is not listed twice in the same ring, as the model could not then tell which of
      // the two Remove should take out. nextMsg has already moved on, so the next push tries
      // another message.
      if (std::find(model.begin(), model.end(), m) != model.end()) continue;
      ring.push_front(m);
      model.push_front(m);
    } else if (op < 6 && !model.empty()) {
      ring.pop_back();
      model.pop_back();
    } else if (op < 9) {
      CFenMultiClientMessage* m = pool[next(static_cast<uint32_t>(pool.size()))].get();
      const auto it = std::find(model.begin(), model.end(), m);
      // Remove reports whether the message was listed; the model is asked first because the erase
      // below changes the answer.
      EXPECT_EQ(ring.Remove(m), it != model.end());
      if (it != model.end()) model.erase(it);
    } else {
      // After a swap the later steps work on what was the other ring, so both build up their own
      // contents and their own front positions. That is why both are compared after every step.
      ring.swap(other);
      model.swap(otherModel);
    }
    ASSERT_TRUE(same(ring, model));
    ASSERT_TRUE(same(other, otherModel));
  }
  ring.clear();
  EXPECT_TRUE(ring.empty());
}

TEST(MultiClientRecords, PutLayouts) {
  uint8_t out[64];
  FenMultiClient_Player_Join_Data join{"ab", "c", 0x01020304};
  // "ab" with its zero is 3 bytes, "c" with its zero 2, and the number 4, lowest byte first: 9 in
  // all. With room for 8, Put returns 0 and not a shortened length.
  ASSERT_EQ(join.Put(out, sizeof out), 9);
  EXPECT_EQ(Bytes(out, out + 9), (Bytes{'a', 'b', 0, 'c', 0, 4, 3, 2, 1}));
  EXPECT_EQ(join.Put(out, 8), 0);

  FenMultiClient_Player_Update_Stats_Data stats{7, {1, 2, 3, -1}};
  Bytes want;
  // The 4 after the leading 7 is the number of values that follow. Six 32-bit numbers make 24
  // bytes.
  for (int v : {7, 4, 1, 2, 3, -1}) Add32(want, v);
  ASSERT_EQ(stats.Put(out, sizeof out), 24);
  EXPECT_EQ(Bytes(out, out + 24), want);
  EXPECT_EQ(stats.Put(out, 23), 0);

  FenMultiClient_Player_Get_State_Data state{{1, -2, 3}, {4, 5, -6}};
  want.clear();
  // Values and shorts are interleaved on the wire, not written as two arrays: three pairs of 8 + 2
  // bytes make 30.
  for (int i = 0; i < 3; ++i) {
    Add64(want, state.aryValues[i]);
    Add16(want, state.aryShorts[i]);
  }
  ASSERT_EQ(state.Put(out, sizeof out), 30);
  EXPECT_EQ(Bytes(out, out + 30), want);
  EXPECT_EQ(state.Put(out, 29), 0);
}

TEST(MultiClientRecords, GetWithinBuffer) {
  // The record is 57 bytes: a number (4), "room" (5) and four numbers (16) come to 25, then the
  // array count (4), its two entries (8), and the closing 64-, 32- and 64-bit values (20). The
  // test of bad counts below cuts at that 25, just before the count.
  Bytes joined;
  Add32(joined, 99);
  AddText(joined, "room");
  for (int v : {1, 2, 3, 4}) Add32(joined, v);
  Add32(joined, 2);
  Add32(joined, 10);
  Add32(joined, 20);
  Add64(joined, 1LL << 40);
  Add32(joined, -5);
  Add64(joined, -7);
  {
    FenMultiClient_Server_Joined_Data rec;
    ASSERT_TRUE(rec.Get(joined.data(), static_cast<int>(joined.size())));
    EXPECT_STREQ(rec.sText, "room");
    EXPECT_EQ(rec.aryValues[3], 4);
    ASSERT_EQ(rec.nArrayCount, 2);
    EXPECT_EQ(rec.pArray[1], 20);
    EXPECT_EQ(rec.nValue64a, 1LL << 40);
    EXPECT_EQ(rec.nValue, -5);
    EXPECT_EQ(rec.nValue64b, -7);
  }
  // Every cut of the record fails without reading past its end.
  for (size_t n = 0; n < joined.size(); ++n) {
    SCOPED_TRACE(n);
    Bytes cut(joined.begin(), joined.begin() + static_cast<long>(n));
    // A new record for each cut, so nothing read from a longer cut can hide a failure.
    FenMultiClient_Server_Joined_Data rec;
    EXPECT_FALSE(rec.Get(cut.data(), static_cast<int>(cut.size())));
  }
  // A count larger than the bytes left could hold allocates nothing.
  for (int count : {-1, 8, 0x7fffffff}) {
    Bytes bad(joined.begin(), joined.begin() + 25);
    Add32(bad, count);
    Add32(bad, 10);
    Add32(bad, 20);
    Add64(bad, 0);
    Add32(bad, 0);
    Add64(bad, 0);
    FenMultiClient_Server_Joined_Data rec;
    EXPECT_FALSE(rec.Get(bad.data(), static_cast<int>(bad.size()))) << count;
    EXPECT_EQ(rec.pArray, nullptr);
  }

  Bytes round;
  Add32(round, 3);
  AddText(round, "a");
  AddText(round, "");
  AddText(round, "ccc");
  FenMultiClient_Server_Next_Round_Data next;
  ASSERT_TRUE(next.Get(round.data(), static_cast<int>(round.size())));
  EXPECT_EQ(next.nValue, 3);
  EXPECT_STREQ(next.aryTexts[2], "ccc");
  round.pop_back();  // the last text loses its zero byte
  EXPECT_FALSE(next.Get(round.data(), static_cast<int>(round.size())));
  // The same record held "ccc" from the good read above. A failed read has to clear that text, so
  // a caller cannot mistake the previous round's text for this one's.
  EXPECT_STREQ(next.aryTexts[2], "");
}

// Gives each test its own HTTP server and client. The client is told to use the host party.test,
// but the connect override sends its polls to the loopback server.
class MultiClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(http.Ok());
    // Must be set before a test calls Connect, or the first poll would look for the real host.
    FenNet_SetConnectTo(http.HostPort().c_str());
  }
  void TearDown() override {
    // The client is stopped while the override still stands, so no poll of its thread can go out
    // to another address.
    client.Term();
    FenNet_SetConnectTo(nullptr);
  }
  // Starts the client with small limits that a test can reach: sendLimit is how many messages may
  // wait to be sent, maxPayload the largest payload in bytes. Tests that need other settings call
  // Init themselves.
  bool Start(int sendLimit = 8, int maxPayload = 64) {
    return client.Init("party.test", "/party/poll", 0, 1024, maxPayload, 50, 8, sendLimit, 2, 0, {});
  }
  // Takes messages until GetMessage returns null, in the order they come out. What arrives after
  // that null is left for the next call. The caller then holds the messages, and hands back with
  // FreeMessage those it is done with.
  std::vector<CFenMultiClientMessage*> Drain() {
    std::vector<CFenMultiClientMessage*> out;
    while (CFenMultiClientMessage* m = client.GetMessage()) out.push_back(m);
    return out;
  }

  // Declared before the client, so the client is destroyed first and the server is still there
  // while it shuts down.
  loopback::Server http;
  CFenMultiClient client;
};

// FeedBytes is called directly and Connect is not, so the assembler is tested without any network.
// FeedBytes returns false for a frame that cannot be taken, but frames completed before it in the
// same block are still delivered.
TEST_F(MultiClientTest, AssemblerStreams) {
  ASSERT_TRUE(Start(8, 100));
  Bytes two = Frame(5, 1, 2, {9, 8, 7});
  Bytes empty = Frame(6, 0, 0, {});
  two.insert(two.end(), empty.begin(), empty.end());
  Bytes goodThenBad = Frame(5, 1, 2, {9, 8, 7});
  // The header claims 2063 bytes to follow while just six do. The frame must be refused from its
  // length field, not after waiting for the rest.
  const Bytes bad = Frame(1, 0, 0, {}, 2063);
  goodThenBad.insert(goodThenBad.end(), bad.begin(), bad.end());
  const struct {
    const char* name;
    Bytes stream;
    bool ok;
    size_t messages;
  } cases[] = {
      {"two frames", two, true, 2},
      {"payload at the limit", Frame(1, 0, 0, Bytes(100, 1)), true, 1},
      {"payload over the limit", Frame(1, 0, 0, Bytes(101, 1)), false, 0},
      {"longer than the assembly buffer", Frame(1, 0, 0, {}, 2063), false, 0},
      {"shorter than its header", Frame(1, 0, 0, {}, 5), false, 0},
      {"a frame, then one that cannot be taken", goodThenBad, false, 1},
  };
  // One client takes all the rows in turn, so a refused frame must leave no bytes behind: they
  // would be read as the start of the next row's stream. The split frame below follows directly on
  // a refusal as well.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(client.FeedBytes(c.stream.data(), static_cast<int>(c.stream.size())), c.ok);
    const auto got = Drain();
    EXPECT_EQ(got.size(), c.messages);
    for (auto* m : got) client.FreeMessage(m);
  }
  // A frame split across two blocks arrives once, with its last byte.
  const Bytes f = Frame(5, 1, 2, {9, 8, 7});
  // The first four bytes hold the length, 9, and the type. The frame needs 11, so nothing may come
  // out until the other seven arrive.
  ASSERT_TRUE(client.FeedBytes(f.data(), 4));
  EXPECT_EQ(client.GetMessage(), nullptr);
  ASSERT_TRUE(client.FeedBytes(f.data() + 4, static_cast<int>(f.size()) - 4));
  CFenMultiClientMessage* m = client.GetMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->m_nType, 5);
  EXPECT_EQ(m->m_nValue2, 1);
  EXPECT_EQ(m->m_nValue1, 2);
  EXPECT_EQ(Bytes(m->m_pData.get(), m->m_pData.get() + m->m_nDataLen), (Bytes{9, 8, 7}));
  client.SaveMessage(m);
  // The saved message comes back as the same pointer and not as a copy.
  EXPECT_EQ(client.GetSavedMessage(), m);
}

// However the stream is cut into blocks, and with messages taken while later ones arrive, every
// frame arrives once, whole and in order, and the queue state counts those not yet taken.
TEST_F(MultiClientTest, AssemblerKeepsOrderAcrossBlocksAndTakes) {
  ASSERT_TRUE(Start(8, 100));
  constexpr int kFrames = 7;
  Bytes stream;
  for (int i = 0; i < kFrames; ++i) {
    // Frame i carries its index in v1, and its type (10 + i) and payload (5 * i bytes of value i)
    // follow from that, so a message can be checked without knowing when it arrived. Frame 0 has
    // no payload. The sizes 8, 13, 18 up to 38 add up to 161 bytes, which lets the block edges
    // fall at many places in headers and payloads.
    const Bytes f = Frame(10 + i, 0, i, Bytes(static_cast<size_t>(5 * i), static_cast<uint8_t>(i)));
    stream.insert(stream.end(), f.begin(), f.end());
  }
  auto take = [&](CFenMultiClientMessage* m, std::vector<int>& order) {
    EXPECT_EQ(m->m_nType, 10 + m->m_nValue1);
    EXPECT_EQ(Bytes(m->m_pData.get(), m->m_pData.get() + m->m_nDataLen),
              Bytes(static_cast<size_t>(5 * m->m_nValue1), static_cast<uint8_t>(m->m_nValue1)));
    order.push_back(m->m_nValue1);
    client.FreeMessage(m);
  };
  // Block sizes run from single bytes up to the whole stream in one piece.
  for (size_t block = 1; block <= stream.size(); ++block) {
    SCOPED_TRACE(block);
    std::vector<int> order;
    for (size_t at = 0; at < stream.size(); at += block) {
      ASSERT_TRUE(client.FeedBytes(stream.data() + at, static_cast<int>(std::min(block, stream.size() - at))));
      // At most one message is taken per block, so with large blocks the queue builds up while the
      // assembler goes on. With the whole stream in one block, seven arrive, one is taken here and
      // six are left for Drain.
      if (CFenMultiClientMessage* m = client.GetMessage()) take(m, order);
    }
    // With small blocks all seven may already have been taken in the loop, and then there is
    // nothing left to be queued.
    if (order.size() < kFrames) { EXPECT_EQ(client.GetReceiveQueueState(), CFenMultiClient::QUEUE_HAS_MESSAGES); }
    for (CFenMultiClientMessage* m : Drain()) take(m, order);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(client.GetReceiveQueueState(), CFenMultiClient::QUEUE_EMPTY);
  }
}

TEST_F(MultiClientTest, LobbyPolls) {
  EXPECT_EQ(client.GetConnectionState(), CFenMultiClient::STATE_NOT_INITIALIZED);
  // Before Init there is no queue to hold a message, so the send is refused.
  EXPECT_FALSE(client.SendMessage(1, 0, 0, 0, nullptr, 0));
  ASSERT_TRUE(Start(4));
  EXPECT_EQ(client.GetConnectionState(), CFenMultiClient::STATE_DISCONNECTED);
  client.SetGameInfo("room", 7, "1.0", "abc", true);
  client.SetGameID(-2);
  const uint8_t payload[3] = {1, 2, 3};
  // Messages may be queued before Connect; they wait and go out with the first poll. The second
  // argument becomes v1 of the frame and the third v2, so 7 and 9 show up in the expected body as
  // Frame(type, 9, 7).
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(client.SendMessage(static_cast<uint16_t>(100 + i), 7, 9, 1, payload, 3));
  EXPECT_EQ(client.GetSendQueueState(), CFenMultiClient::QUEUE_FULL);
  EXPECT_FALSE(client.SendMessage(104, 7, 9, 1, payload, 3));  // the limit holds
  EXPECT_FALSE(client.SendMessage(104, 7, 9, 1, payload, 65));  // larger than any payload

  // The keys are in capitals here and in small letters in the other tests, and the client must
  // accept both. The frames follow DATA= as raw bytes, with no escaping.
  Bytes reply = {'R', 'E', 'T', 'V', 'A', 'L', '=', 'o', 'k', '&', 'D', 'A', 'T', 'A', '='};
  const Bytes f1 = Frame(200, 3, 4, {5, 6}), f2 = Frame(201, 0, 0, {});
  reply.insert(reply.end(), f1.begin(), f1.end());
  reply.insert(reply.end(), f2.begin(), f2.end());
  // One byte is half of a length field. It must be dropped with its reply: if it were kept, it
  // would shift the frames of the next one.
  reply.push_back(1);  // a cut frame after the good ones
  http.SetReply(loopback::Body(Str(reply)));
  ASSERT_TRUE(client.Connect());
  ASSERT_TRUE(WaitUntil([&] { return client.GetReceiveQueueState() == CFenMultiClient::QUEUE_HAS_MESSAGES; }));
  // The second request is needed for the check that the game id changes after the first poll.
  ASSERT_TRUE(http.WaitFor(2, 5000));
  const auto reqs = http.Requests();
  EXPECT_EQ(reqs[0].path, "/party/poll");
  std::string want = "action=message&game=-2&player=7&version=1.0&gameinstname=room&installguid=abc"
                     "&onlyoneorempty=true&demo=true&data=";
  // The four waiting messages go out together in one poll, oldest first, as raw frames of 11 bytes
  // after data=.
  for (int i = 0; i < 4; ++i) want += Str(Frame(100 + i, 9, 7, {1, 2, 3}));
  EXPECT_EQ(reqs[0].body, want);
  // Searching backwards from position 0 can match at the start alone, so this asks whether the
  // body begins with the text.
  EXPECT_EQ(reqs[1].body.rfind("action=message&game=-1&", 0), 0u);  // -2 is written once
  EXPECT_EQ(client.GetSendQueueState(), CFenMultiClient::QUEUE_EMPTY);

  auto got = Drain();
  // The server gives the same reply to each poll, so a second poll may have added the two frames
  // again; the first two are checked.
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0]->m_nType, 200);
  EXPECT_EQ(got[0]->m_nValue2, 3);
  EXPECT_EQ(got[0]->m_nValue1, 4);
  EXPECT_EQ(got[0]->m_nDataLen, 2);
  EXPECT_EQ(got[1]->m_nType, 201);
  EXPECT_EQ(got[1]->m_nDataLen, 0);
  EXPECT_EQ(client.GetConnectionState(), CFenMultiClient::STATE_CONNECTED);
  EXPECT_TRUE(client.Disconnect());
  EXPECT_EQ(client.GetConnectionState(), CFenMultiClient::STATE_DISCONNECTED);
}

TEST_F(MultiClientTest, NoGoodPollForThirtySecondsIsLost) {
  http.SetReply(loopback::Body("retval=ok&data="));
  ASSERT_TRUE(Start());
  ASSERT_TRUE(client.Connect());
  // The second request shows that the first reply has been dealt with, so the state can be read
  // without a further wait.
  ASSERT_TRUE(http.WaitFor(2, 5000));
  EXPECT_EQ(client.GetConnectionState(), CFenMultiClient::STATE_CONNECTED);  // an empty good reply
  http.SetReply(loopback::Body("retval=error"));
  // The count may include a poll answered before the reply was changed, so two more requests are
  // waited for to be sure an error reply has come in. One error does not end the connection.
  ASSERT_TRUE(http.WaitFor(4, 5000));
  EXPECT_EQ(client.GetConnectionState(), CFenMultiClient::STATE_CONNECTED);
  // The clock counts in units of 100 nanoseconds, so this moves it on by 31 seconds, just past the
  // limit, without the test having to wait.
  Fen_ShiftSystemTime(31LL * 10000000);
  EXPECT_TRUE(WaitUntil([&] { return client.GetConnectionState() == CFenMultiClient::STATE_LOST; }));
}

TEST_F(MultiClientTest, SocketJoinHeartbeatAndFrames) {
  loopback::Server game;
  ASSERT_TRUE(game.Ok());
  const Bytes f1 = Frame(300, 1, 2, {4, 4, 4, 4});
  loopback::Reply raw;
  // Raw makes the server send the body as it stands, without HTTP headers, so it can play the game
  // server.
  raw.fault = loopback::Fault::Raw;
  raw.body = Str(f1) + Str(Frame(301, 0, 0, {}));
  game.SetReply(raw);
  http.SetReply(loopback::Body("retval=ok&data="));
  ASSERT_TRUE(Start());
  client.SetGameInfo(nullptr, 7, nullptr, nullptr, false);
  ASSERT_TRUE(client.Connect());
  ASSERT_TRUE(http.WaitFor(1, 5000));
  // The counters are static and so shared with the clients of earlier tests; just the differences
  // from here on mean anything.
  const int sent0 = CFenMultiClient::nSocketMessagesSent, received0 = CFenMultiClient::nSocketMessagesReceived;
  // The two 64-bit values here come back as the payload of the join frame checked below.
  client.SetGameServerSocketInfo("127.0.0.1", game.Port(), 0, 0, 0x1122334455667788LL, -2, 150);
  ASSERT_TRUE(WaitUntil([&] { return client.GetReceiveQueueState() == CFenMultiClient::QUEUE_HAS_MESSAGES; }));
  auto got = Drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0]->m_nType, 300);
  EXPECT_EQ(got[0]->m_nDataLen, 4);
  EXPECT_EQ(got[1]->m_nType, 301);
  const uint8_t hello[2] = {'h', 'i'};
  ASSERT_TRUE(client.SendMessage(400, 7, 3, 0, hello, 2));
  ASSERT_TRUE(WaitUntil([&] { return CFenMultiClient::nSocketMessagesSent >= sent0 + 3; }));  // join, 400, heartbeat
  const size_t polls = http.Count();
  client.Term();  // closes the socket; the server records what arrived
  ASSERT_TRUE(game.WaitFor(1, 5000));
  EXPECT_EQ(http.Count(), polls);  // no more polls once the socket is up

  Bytes join;
  Add64(join, 0x1122334455667788LL);
  Add64(join, -2);
  const std::string rawIn = game.Requests()[0].raw;
  // The join goes first; the heartbeat runs on its own timer, so on a slow machine it may go out
  // before or after the game's message.
  const std::string joinFrame = Str(Frame(8207, 0, 7, join));
  // The join frame is 24 bytes, a header of 8 and a payload of 16. The length is checked first so
  // that a short recording fails here and not in the substr calls.
  ASSERT_GE(rawIn.size(), joinFrame.size());
  EXPECT_EQ(rawIn.substr(0, joinFrame.size()), joinFrame);
  const std::string afterJoin = rawIn.substr(joinFrame.size());
  EXPECT_NE(afterJoin.find(Str(Frame(400, 3, 7, {'h', 'i'}))), std::string::npos);
  EXPECT_NE(afterJoin.find(Str(Frame(8206, 0, 7, {}))), std::string::npos);  // an 8-byte heartbeat
  EXPECT_EQ(CFenMultiClient::nSocketMessagesReceived - received0, 2);
}

TEST_F(MultiClientTest, SocketFailuresLoseTheConnection) {
  http.SetReply(loopback::Body("retval=ok&data="));
  const struct {
    const char* name;
    std::string fromServer;  // empty: nothing listens
  } cases[] = {
      {"refused", ""},
      {"frame over the assembly buffer", Str(Frame(1, 0, 0, {}, 3000))},
      {"payload over the largest", Str(Frame(1, 0, 0, Bytes(65, 0)))},
      {"frame shorter than its header", Str(Frame(1, 0, 0, {}, 2))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own game server, and the client is ended before that server goes out of
    // scope.
    loopback::Server game;
    loopback::Reply raw;
    raw.fault = loopback::Fault::Raw;
    raw.body = c.fromServer;
    game.SetReply(raw);
    // An empty reply text stands for the refused row: the port is one that nothing listens on, so
    // the connect itself fails.
    const int port = c.fromServer.empty() ? loopback::Server::UnusedPort() : game.Port();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(client.Connect());
    client.SetGameServerSocketInfo("127.0.0.1", port, 0, 0, 1, 2, 0);
    // Unlike failed polls, a failed socket or a frame that cannot be taken loses the connection
    // without any shift of the clock.
    EXPECT_TRUE(WaitUntil([&] { return client.GetConnectionState() == CFenMultiClient::STATE_LOST; }));
    // The damaged frame must not come out as a message, not even in part.
    EXPECT_EQ(client.GetMessage(), nullptr);
    client.Term();
  }
}

TEST_F(MultiClientTest, TermEndsThreadDuringSilentPoll) {
  http.SetReply(loopback::WithFault(loopback::Fault::Silent));
  ASSERT_TRUE(Start());
  ASSERT_TRUE(client.Connect());
  // Waits for the request to reach the server, so that Term is called with a poll under way and
  // not before it.
  ASSERT_TRUE(http.WaitFor(1, 5000));
  const auto t0 = Clock::now();
  client.Term();
  EXPECT_LT(Clock::now() - t0, std::chrono::seconds(5));  // bounded by the poll's own time-out
  EXPECT_EQ(client.GetConnectionState(), CFenMultiClient::STATE_NOT_INITIALIZED);
  EXPECT_TRUE(Start());  // and the client can start again
}

// Term with a lobby poll in flight ends the poll instead of waiting for its time-out.
TEST_F(MultiClientTest, TermDuringASilentPollIsPrompt) {
  http.SetReply(loopback::WithFault(loopback::Fault::Silent));
  ASSERT_TRUE(client.Init("party.test", "/party/poll", 0, 1024, 64, 50, 8, 8, 20, 0, {}));
  ASSERT_TRUE(client.Connect());
  ASSERT_TRUE(http.WaitFor(1, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // well inside the blocking post
  const auto t0 = Clock::now();
  client.Term();
  EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500));
}

// The game thread's calls never wait on the network, whatever the game server does: one that never
// completes a connect, one that never reads what it is sent.
TEST_F(MultiClientTest, GameThreadCallsNeverWaitOnTheNetwork) {
  loopback::FullBacklog stalled;
  loopback::Server deaf;
  ASSERT_TRUE(deaf.Ok());
  deaf.SetReply(loopback::WithFault(loopback::Fault::Deaf, ""));
  const struct {
    const char* name;
    int port;
  } rows[] = {{"connect never completes", stalled.Port()}, {"server never reads", deaf.Port()}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Some systems let a connect succeed although the accept queue is full. The row is then
    // reported as failed and skipped, because a quick connect would make the timings below pass
    // without testing anything.
    if (r.port == stalled.Port() && !stalled.Stalls(200)) {
      ADD_FAILURE() << "this system completes connects to a full accept queue; the row proves nothing";
      continue;
    }
    // Large payloads fill the system's socket buffers quickly: a frame is 2008 bytes and about a
    // thousand sends are tried per second, against a queue limit of 64.
    constexpr int kPayload = 2000;
    ASSERT_TRUE(client.Init("party.test", "/party/poll", 0, 1024, kPayload, 20, 8, 64, 2, 0, {}));
    client.SetGameServerSocketInfo("127.0.0.1", r.port, 0, 0, 1, 2, 0);
    ASSERT_TRUE(client.Connect());
    const std::vector<uint8_t> payload(kPayload, 0x5a);
    Clock::duration slowest{};
    bool sawFull = false;
    // Runs one call and keeps the longest time seen, so a single slow call among thousands is
    // enough to fail the row.
    auto timed = [&](auto call) {
      const auto t0 = Clock::now();
      call();
      slowest = std::max(slowest, Clock::now() - t0);
    };
    for (const auto start = Clock::now(); Clock::now() - start < std::chrono::seconds(3);) {
      timed([&] { client.GetConnectionState(); });
      timed([&] {
        if (CFenMultiClientMessage* m = client.GetMessage()) client.FreeMessage(m);
      });
      // The result is ignored on purpose: once the queue is full the send is refused, and what
      // matters is that the refusal comes at once.
      timed([&] { client.SendMessage(500, 1, 2, 0, payload.data(), kPayload); });
      timed([&] { sawFull |= client.GetSendQueueState() == CFenMultiClient::QUEUE_FULL; });
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(sawFull);  // the thread was held by the network meanwhile
    // A call that waited on this server would wait for the rest of the window and beyond; the
    // bounds leave room for a loaded machine's scheduling, not for a network wait.
    EXPECT_LT(slowest, std::chrono::milliseconds(1000));
    const auto t0 = Clock::now();
    // Term is called while the client's thread is still held by the server, so it has to break off
    // that wait and not sit it out.
    client.Term();
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(2000));
  }
}

}  // namespace
