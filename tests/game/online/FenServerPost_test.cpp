// The posting service against scripted mirrors: every tracker outcome, the order in which mirror
// hosts are tried, the reply check and unscrambling, shut-down, and what reaches the log.
#include "game/online/FenServerPost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "LoopbackServer.h"
#include "base/fen/FenEncrypt.h"
#include "base/fen/FenLog.h"
#include "base/fen/FenTime.h"
#include "game/online/NetRunLoop.h"

namespace {

using loopback::Fault;
using Clock = std::chrono::steady_clock;
// The service's clock counts in units of 100 nanoseconds, so ten million of them make a second.
constexpr LONGLONG kSecond = 10000000;

// Reads up to the first zero, so it suits text replies only. The vectors passed in start out
// filled with zeros, which makes an untouched buffer read as an empty string.
std::string Text(const std::vector<BYTE>& b) { return reinterpret_cast<const char*>(b.data()); }

std::string Scrambled(const std::string& text) {
  std::vector<char> out(2 * text.size() + 64);
  EXPECT_TRUE(fenEncryptToHTTPString(text.c_str(), out.data(), static_cast<int>(out.size()), 0));
  return out.data();
}

// Runs a real service against the loopback server. Two clocks are in play: the service measures
// its intervals and deadlines on the one that Fen_ShiftSystemTime moves, while the waits in the
// tests use real time. A test can thus pass a deadline of half a minute without waiting for it.
class ServerPostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Ok());
    FenNet_SetConnectTo(server.HostPort().c_str());
    ASSERT_TRUE(service.Init());
  }
  void TearDown() override {
    // The service is stopped first, so that no post is still running when the redirection to the
    // loopback server is taken away.
    service.Term();
    FenNet_SetConnectTo(nullptr);
  }

  // The tracker's state once it is no longer working (or after the wait).
  int WaitDone(CFenServerPostTracker* t, double seconds = 15) {
    // Polls every 5 milliseconds of real time, so shifting the service's clock does not shorten
    // the wait. When the time is up it returns the working state, and a stuck post then shows as a
    // failed comparison instead of a hanging test.
    int state = service.GetState(t);
    for (auto t0 = Clock::now();
         state == FENSERVERPOST_STATE_WORKING && std::chrono::duration<double>(Clock::now() - t0).count() < seconds;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      state = service.GetState(t);
    }
    return state;
  }

  // The service writes the reply into the caller's vector while the post runs, so the vector must
  // neither be resized nor destroyed before the post is over. A null reply posts without a buffer.
  // If the post is refused, the null tracker is returned. Times are in seconds: by default a new
  // try may start every 10, with at most 3 tries and a deadline of 60.
  CFenServerPostTracker* PostText(const char* suffix, const char* body, unsigned flags, std::vector<BYTE>* reply,
                                  int timeOut = 60, int tries = 3, int interval = 10) {
    CFenServerPostTracker* t = nullptr;
    EXPECT_TRUE(service.Post(suffix, "/scores.php", body, flags, reply ? reply->data() : nullptr,
                             reply ? static_cast<int>(reply->size()) : 0, &t, 0, timeOut, tries, interval, nullptr));
    return t;
  }

  loopback::Server server;
  CFenServerPost service;
};

TEST(ServerPostReply, CheckAndStore) {
  const std::string envelope = Scrambled("retval=ok&board=1");
  // Flag 4 takes the reply raw, so an envelope is not opened and, as it does not begin with an
  // accepted answer, is refused. Adding 8, as in 12, drops the check on the content. A plain reply
  // too long for the room is cut: in a room of 11, ten characters and the zero fit. An envelope is
  // not cut: its text has 17 characters, so a room of 10 refuses it and leaves the buffer
  // untouched.
  const struct {
    const char* name;
    std::string reply;
    unsigned flags;
    int room;
    bool accepted;
    std::string stored;  // "-" for untouched
  } rows[] = {
      {"form ok", "retval=ok&n=1", 0, 64, true, "retval=ok&n=1"},
      {"ok in any case", "OK", 0, 64, true, "OK"},
      {"Retval", "RETVAL=OK", 4, 64, true, "RETVAL=OK"},
      {"envelope", envelope, 0, 64, true, "retval=ok&board=1"},
      {"envelope with a raw reply", envelope, 4, 256, false, "-"},
      {"foreign", "<html>", 0, 64, false, "-"},
      {"empty", "", 0, 64, false, "-"},
      {"looked-over raw", "<html>", 12, 64, true, "<html>"},
      {"just fits", "ok23456789", 4, 11, true, "ok23456789"},
      // A plain reply too long for the room is cut there and kept: the server did answer.
      {"one too long", "ok234567890", 4, 11, true, "ok23456789"},
      {"far too long, scrambled flags", "retval=ok&" + std::string(100, 'x'), 0, 11, true, "retval=ok&"},
      {"envelope past the room", envelope, 0, 10, false, "-"},
      {"damaged envelope", "action=decrypt&type=fenenc1&key=0&data=!!!!", 0, 64, false, "-"},
  };
  for (const auto& r : rows) {
    std::vector<BYTE> reply(r.reply.begin(), r.reply.end());
    // The zero behind the reply is not counted in the length passed on.
    reply.push_back(0);
    // The buffer is one byte longer than the room the call is told of. That last byte holds 0xEE
    // and must survive, which shows that nothing was written past the end. The '#' fill shows
    // whether a refused reply touched the buffer.
    std::vector<BYTE> out(static_cast<size_t>(r.room) + 1, '#');
    out[static_cast<size_t>(r.room)] = 0xEE;
    EXPECT_EQ(r.accepted, FenServerPost_TakeReply(reply.data(), static_cast<int>(r.reply.size()), r.flags, out.data(),
                                                  r.room))
        << r.name;
    // An untouched buffer contains no zero, so strnlen keeps the read within the room.
    EXPECT_EQ(r.stored == "-" ? std::string(static_cast<size_t>(r.room), '#') : r.stored,
              std::string(reinterpret_cast<char*>(out.data()), strnlen(reinterpret_cast<char*>(out.data()),
                                                                        static_cast<size_t>(r.room))))
        << r.name;
    EXPECT_EQ(0xEE, out[static_cast<size_t>(r.room)]) << r.name;
  }
  // Without a buffer only the check counts.
  const BYTE ok[] = "ok";
  EXPECT_TRUE(FenServerPost_TakeReply(ok, 2, 0, nullptr, 0));
}

TEST_F(ServerPostTest, Refusals) {
  std::vector<BYTE> reply(64);
  const BYTE body[] = "a=1";
  // A row spoils one argument and leaves the others valid, so the refusal can only come from that
  // argument: suffix and file null or empty, body null, and length, time-out, tries or interval
  // zero.
  const struct {
    const char* suffix;
    const char* file;
    const BYTE* body;
    unsigned long len;
    int timeOut, tries, interval;
  } rows[] = {
      {nullptr, "/f", body, 3, 60, 3, 10}, {"", "/f", body, 3, 60, 3, 10},     {"s.test", nullptr, body, 3, 60, 3, 10},
      {"s.test", "", body, 3, 60, 3, 10},  {"s.test", "/f", nullptr, 3, 60, 3, 10}, {"s.test", "/f", body, 0, 60, 3, 10},
      {"s.test", "/f", body, 3, 0, 3, 10}, {"s.test", "/f", body, 3, 60, 0, 10}, {"s.test", "/f", body, 3, 60, 3, 0},
  };
  for (const auto& r : rows) {
    CFenServerPostTracker* t = nullptr;
    EXPECT_FALSE(service.PostBin(r.suffix, r.file, r.body, r.len, 0, reply.data(), 64, &t, 0, r.timeOut, r.tries,
                                 r.interval, nullptr));
    // A refused post hands out no tracker, so there is nothing to release.
    EXPECT_EQ(nullptr, t);
  }
  // A reply size whose room for a try would not fit an int.
  EXPECT_FALSE(service.Post("s.test", "/f", "a=1", 0, reply.data(), 0x7fffffff, nullptr, 0, 60, 3, 10, nullptr));
  // The refusals must not leave a tracker marked as in use.
  EXPECT_EQ(0, service.NumPostsWorking());
  // This service was never initialised, so it refuses even a post whose arguments are good.
  CFenServerPost idle;
  EXPECT_FALSE(idle.Post("s.test", "/f", "a=1", 0, nullptr, 0, nullptr, 0, 60, 3, 10, nullptr));
  EXPECT_EQ(0, idle.GetState(nullptr));
}

TEST_F(ServerPostTest, EachOutcomeFromItsFault) {
  // Done: the reply, as sent, in the caller's buffer; the body went scrambled.
  std::vector<BYTE> reply(64);
  server.SetReply(loopback::Body("retval=ok&rank=3"));
  auto* t = PostText("done.test", "name[0]=Ann", 0, &reply);
  EXPECT_EQ(FENSERVERPOST_STATE_DONE, WaitDone(t));
  EXPECT_EQ("retval=ok&rank=3", Text(reply));
  // "retval=ok" has 9 characters and "&rank=3" has 7. The terminating zero in the buffer is not
  // counted.
  EXPECT_EQ(16, service.GetNumBytesRead(t));
  service.ReleaseTracker(t);
  const std::string sent = server.Requests().back().body;
  // The envelope's head is readable and only the part after "data=" is scrambled. Undoing it below
  // shows that the server could recover the items.
  EXPECT_EQ(0u, sent.find("action=decrypt&type=fenenc1&key=0&data="));
  std::vector<char> plain(64);
  EXPECT_TRUE(fenDecryptFromHTTPString(sent.c_str(), plain.data(), 64, 0));
  EXPECT_STREQ("name[0]=Ann", plain.data());

  // Rejected: every mirror answers something that is no reply.
  server.SetReply(loopback::Body("<html>busy</html>"));
  // The buffer still holds the reply of the post before; without clearing it, the check that a
  // refused reply stores nothing would fail.
  std::fill(reply.begin(), reply.end(), 0);
  t = PostText("rejected.test", "a=1", 0, &reply);
  EXPECT_EQ(FENSERVERPOST_STATE_REJECTED, WaitDone(t));
  EXPECT_EQ("", Text(reply));
  service.ReleaseTracker(t);

  // Failed at once: nobody listens.
  FenNet_SetConnectTo(("127.0.0.1:" + std::to_string(loopback::Server::UnusedPort())).c_str());
  // The clock is not moved here, so the failure comes within the time that counts as fast. The
  // later case differs in that its clock jumps by 3 seconds during the try.
  t = PostText("nonet.test", "a=1", 0, &reply);
  EXPECT_EQ(FENSERVERPOST_STATE_FAILED_FAST, WaitDone(t));
  service.ReleaseTracker(t);
  // The cases below need a server that answers again.
  FenNet_SetConnectTo(server.HostPort().c_str());

  // Failed later: the one try breaks off after the clock has moved on.
  auto reset = loopback::WithFault(Fault::ResetMidBody, std::string(40, 'r'));
  // The hold leaves 400 milliseconds of real time between the arrival of the request and the
  // broken reply, and the clock has to be shifted within that gap.
  reset.holdMs = 400;
  server.SetReply(reset);
  const size_t before = server.Count();
  // With a single try allowed, the first failure ends the post.
  t = PostText("late.test", "a=1", 0, &reply, 60, 1, 10);
  ASSERT_TRUE(server.WaitFor(before + 1, 5000));
  Fen_ShiftSystemTime(3 * kSecond);
  EXPECT_EQ(FENSERVERPOST_STATE_FAILED, WaitDone(t));
  service.ReleaseTracker(t);

  // Cancelled.
  server.SetReply(loopback::WithFault(Fault::Silent));
  // The server counts requests over the whole test, so waits are relative to the count before the
  // post. Waiting for the request makes sure that Cancel meets a try already in progress and not a
  // post that has yet to start.
  const size_t seen = server.Count();
  t = PostText("cancel.test", "a=1", 0, &reply);
  ASSERT_TRUE(server.WaitFor(seen + 1, 5000));
  EXPECT_TRUE(service.Cancel(t));
  EXPECT_EQ(FENSERVERPOST_STATE_CANCELLED, WaitDone(t, 3));
  service.ReleaseTracker(t);
}

TEST_F(ServerPostTest, SilentMirrorsGetATryPerIntervalThenTheDeadline) {
  server.SetReply(loopback::WithFault(Fault::Silent));
  std::vector<BYTE> reply(64);
  auto* t = PostText("silent.test", "a=1", 0, &reply, 30, 3, 10);
  ASSERT_TRUE(server.WaitFor(1, 5000));
  // Real time for a wrongly early second try to show up; the service's own clock has moved only by
  // these 200 milliseconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(1u, server.Count());  // the next mirror waits for the interval
  Fen_ShiftSystemTime(10 * kSecond);
  ASSERT_TRUE(server.WaitFor(2, 5000));
  Fen_ShiftSystemTime(10 * kSecond);
  ASSERT_TRUE(server.WaitFor(3, 5000));
  // About 20 of the 30 seconds have passed. All three tries have been started, but none has ended,
  // so the post is still open.
  EXPECT_EQ(FENSERVERPOST_STATE_WORKING, service.GetState(t));
  // The shifts add up to 10 + 10 + 11 = 31 seconds, just past the deadline of 30. A post ended by
  // its deadline reports the cancelled state and not a failed one.
  Fen_ShiftSystemTime(11 * kSecond);
  EXPECT_EQ(FENSERVERPOST_STATE_CANCELLED, WaitDone(t, 5));
  const auto hosts = server.Hosts();
  int srv = 0;
  // The server a chooser starts at is not fixed, so its number is read from the first host and the
  // other names are built from it.
  ASSERT_EQ(1, std::sscanf(hosts[0].c_str(), "try1.srv%d.silent.test", &srv));
  EXPECT_EQ("try2.srv" + std::to_string(srv) + ".silent.test", hosts[1]);
  EXPECT_EQ("try3.srv" + std::to_string(srv) + ".silent.test", hosts[2]);
  service.ReleaseTracker(t);
}

// Which of the two failed states a post ends in depends on how long it took, so tests that don't
// control the clock accept either.
bool Failed(int state) { return state == FENSERVERPOST_STATE_FAILED || state == FENSERVERPOST_STATE_FAILED_FAST; }

// The body would be accepted with status 200, so only the status can make the try fail.
loopback::Reply ServerError(int status = 503) {
  loopback::Reply r = loopback::Body("retval=ok");
  r.status = status;
  return r;
}

TEST_F(ServerPostTest, FailedMirrorsMoveOnToTheNextServer) {
  server.SetReply(ServerError());
  std::vector<BYTE> reply(64);
  auto* t = PostText("rotate.test", "a=1", 0, &reply);
  // WaitAndRelease also gives the tracker back, so t must not be used afterwards.
  EXPECT_TRUE(Failed(service.WaitAndRelease(t, 5)));
  int srv = 0;
  auto hosts = server.Hosts();
  ASSERT_EQ(3u, hosts.size());
  ASSERT_EQ(1, std::sscanf(hosts[0].c_str(), "try1.srv%d.rotate.test", &srv));
  ASSERT_GE(srv, 1);
  ASSERT_LE(srv, 12);
  const std::string s = std::to_string(srv);
  EXPECT_EQ((std::vector<std::string>{"try1.srv" + s + ".rotate.test", "try2.srv" + s + ".rotate.test",
                                      "try3.srv" + s + ".rotate.test"}),
            hosts);
  // Each was started as soon as the one before had failed, not an interval later.
  const auto reqs = server.Requests();
  // Waiting out the interval between three tries would take 20 seconds; the limit of 5 leaves room
  // for a slow machine and still tells the two apart.
  EXPECT_LT(std::chrono::duration<double>(reqs[2].when - reqs[0].when).count(), 5.0);
  t = PostText("rotate.test", "a=1", 0, &reply);
  service.WaitAndRelease(t, 5);
  // The fourth request is the first try of the second post. The rotation is kept between posts to
  // the same suffix, so it goes on with the next server: 5 is followed by 6, and 12 by 1.
  EXPECT_EQ("try1.srv" + std::to_string(srv % 12 + 1) + ".rotate.test", server.Hosts()[3]);
}

TEST_F(ServerPostTest, AHostThatAnsweredIsTriedFirst) {
  std::vector<BYTE> reply(64);
  auto* t = PostText("good.test", "a=1", 0, &reply);
  ASSERT_EQ(FENSERVERPOST_STATE_DONE, service.WaitAndRelease(t, 5));
  // The post succeeded, so the last host asked is the one that answered.
  const std::string good = server.Hosts().back();
  int srv = 0;
  ASSERT_EQ(1, std::sscanf(good.c_str(), "try1.srv%d.good.test", &srv));
  t = PostText("good.test", "a=1", 0, &reply);
  ASSERT_EQ(FENSERVERPOST_STATE_DONE, service.WaitAndRelease(t, 5));
  EXPECT_EQ(good, server.Hosts().back());
  // Once it fails, the next try stays on its server with the lowest try not just used.
  server.SetReply(good, loopback::WithFault(Fault::ResetMidBody, "retval=ok&xx"));
  t = PostText("good.test", "a=1", 0, &reply);
  ASSERT_EQ(FENSERVERPOST_STATE_DONE, service.WaitAndRelease(t, 5));
  const auto hosts = server.Hosts();
  EXPECT_EQ(good, hosts[hosts.size() - 2]);
  // Try 1 has just failed, which makes 2 the lowest one left.
  EXPECT_EQ("try2.srv" + std::to_string(srv) + ".good.test", hosts.back());
}

TEST_F(ServerPostTest, FixedHosts) {
  server.SetReply(ServerError());
  std::vector<BYTE> reply(64);
  // There are two ways to a fixed host: flag 1 with an ordinary suffix, or the marker inside the
  // suffix with no flag at all.
  for (const auto& [suffix, flags] : {std::pair<const char*, unsigned>{"one.test", 1u}, {"scores.fixedhost.test", 0u}}) {
    const size_t before = server.Count();
    auto* t = PostText(suffix, "a=1", flags, &reply);
    EXPECT_TRUE(Failed(service.WaitAndRelease(t, 5)));
    const auto hosts = server.Hosts();
    // A fixed host still gets its three tries, with the suffix itself as the host name in all of
    // them.
    ASSERT_EQ(before + 3, hosts.size());
    for (size_t i = before; i < hosts.size(); ++i) EXPECT_EQ(suffix, hosts[i]);
  }
}

// Once a server has answered a submission, the submission is never posted again: a reply too long
// for its buffer is kept cut, and a reply refused for what it says ends the post.
TEST_F(ServerPostTest, AnAnsweredSubmissionIsSentOnce) {
  // These ten characters start the long replies, so a cut reply still begins with an accepted
  // answer. In the first row 10 + 4085 = 4095 characters and the zero exactly fill the 4096 bytes.
  // One character more, as in the second row, already loses its last one.
  const std::string ok = "retval=ok&";
  const struct {
    const char* name;
    std::string reply;
    unsigned flags;
    int size;
    int state;
    std::string kept;
  } rows[] = {
      {"raw, size - 1", ok + std::string(4095 - ok.size(), 'a'), 4, 4096, FENSERVERPOST_STATE_DONE,
       ok + std::string(4095 - ok.size(), 'a')},
      {"raw, as long as the buffer", ok + std::string(4096 - ok.size(), 'b'), 4, 4096, FENSERVERPOST_STATE_DONE,
       ok + std::string(4095 - ok.size(), 'b')},
      {"raw, far longer", ok + std::string(20000, 'c'), 4, 4096, FENSERVERPOST_STATE_DONE,
       ok + std::string(4095 - ok.size(), 'c')},
      {"plain reply to scrambled flags, longer", ok + std::string(20000, 'd'), 0, 4096, FENSERVERPOST_STATE_DONE,
       ok + std::string(4095 - ok.size(), 'd')},
      {"refused reply", "<html>busy</html>", 0, 4096, FENSERVERPOST_STATE_REJECTED, ""},
      {"refused raw reply", "maybe", 4, 4096, FENSERVERPOST_STATE_REJECTED, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    server.SetReply(loopback::Body(r.reply));
    const size_t before = server.Count();
    std::vector<BYTE> reply(static_cast<size_t>(r.size));
    auto* t = PostText("once.test", "name[1]=Ann", r.flags, &reply);
    EXPECT_EQ(r.state, WaitDone(t));
    // For the refused rows the buffer must still be all zeros, which reads as an empty string.
    EXPECT_EQ(r.kept, Text(reply));
    service.ReleaseTracker(t);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a try started late would show here
    EXPECT_EQ(before + 1, server.Count());
  }
}

// A server error status is a failed try whatever the page says; the next mirror gets the post.
TEST_F(ServerPostTest, ServerErrorsAreFailedTries) {
  for (int status : {500, 503}) {
    SCOPED_TRACE(status);
    server.SetReply(ServerError(status));
    const size_t before = server.Count();
    std::vector<BYTE> reply(64, 0);
    auto* t = PostText("error.test", "a=1", 0, &reply);
    EXPECT_TRUE(Failed(WaitDone(t)));
    EXPECT_EQ("", Text(reply));
    service.ReleaseTracker(t);
    // All three tries were used, in contrast to an answered post, which stops at one request.
    EXPECT_EQ(before + 3, server.Count());
  }
  // A mirror that errs while the next one answers: the post is done with the good reply.
  loopback::Reply slowError = ServerError(500);
  slowError.holdMs = 200;  // time to change the reply before the next try can start
  server.SetReply(slowError);
  const size_t before = server.Count();
  std::vector<BYTE> reply(64, 0);
  auto* t = PostText("mixed.test", "a=1", 0, &reply);
  // The first request has to be in before the reply is changed; otherwise it could meet the good
  // reply and no try would fail.
  ASSERT_TRUE(server.WaitFor(before + 1, 5000));
  server.SetReply(loopback::Body("retval=ok&rank=2"));
  EXPECT_EQ(FENSERVERPOST_STATE_DONE, WaitDone(t));
  EXPECT_EQ("retval=ok&rank=2", Text(reply));
  service.ReleaseTracker(t);
}

TEST_F(ServerPostTest, RawFlagsAndUnscrambling) {
  // Flags 15 without a buffer: anything completed will do, the body goes as it is.
  server.SetReply(loopback::Body("<whatever>"));
  // 15 sets the four lowest flags together. With a single try and no buffer, the state is all the
  // caller learns about the outcome.
  auto* t = PostText("fixed.test", "email=a@b.test", 15, nullptr, 60, 1, 60);
  EXPECT_EQ(FENSERVERPOST_STATE_DONE, service.WaitAndRelease(t, 5));
  // The text has 14 characters; the fifteenth byte is its zero, which Post sends along when the
  // body goes raw.
  EXPECT_EQ(std::string("email=a@b.test", 15), server.Requests().back().body);  // with its zero byte

  // A plain OK where an envelope was expected is taken as it stands.
  std::vector<BYTE> reply(64);
  server.SetReply(loopback::Body("OK"));
  t = PostText("plain.test", "a=1", 0, &reply);
  EXPECT_EQ(FENSERVERPOST_STATE_DONE, service.WaitAndRelease(t, 5));
  EXPECT_EQ("OK", Text(reply));

  // A text envelope is unscrambled into the buffer.
  server.SetReply(loopback::Body(Scrambled("retval=ok&top=Ann")));
  t = PostText("env.test", "a=1", 0, &reply);
  EXPECT_EQ(FENSERVERPOST_STATE_DONE, service.WaitAndRelease(t, 5));
  EXPECT_EQ("retval=ok&top=Ann", Text(reply));

  // Binary scrambling both ways.
  const std::string payload("\x01\x02zz\x00\xff", 6);
  std::vector<char> env(payload.size() + 64);
  // The returned length is needed because a binary envelope may contain zeros, so its end can't be
  // found by searching for one.
  const int envLen = fenEncryptSimpleBinaryToHTTPString(reinterpret_cast<const BYTE*>(payload.data()), env.data(),
                                                        static_cast<int>(payload.size()), 0);
  server.SetReply(loopback::Body(std::string(env.data(), static_cast<size_t>(envLen))));
  CFenServerPostTracker* bt = nullptr;
  // PostBin takes the body's length from the caller, and flag 16 selects the binary envelope for
  // both directions.
  ASSERT_TRUE(service.PostBin("bin.test", "/b", reinterpret_cast<const BYTE*>(payload.data()), payload.size(), 16,
                              reply.data(), 64, &bt, 0, 60, 3, 10, nullptr));
  EXPECT_EQ(FENSERVERPOST_STATE_DONE, service.WaitAndRelease(bt, 5));
  // Compared by length, since Text would stop at the zero inside the payload.
  EXPECT_EQ(payload, std::string(reinterpret_cast<char*>(reply.data()), payload.size()));
  const std::string sent = server.Requests().back().body;
  EXPECT_EQ(0u, sent.find("action=decrypt&type=simpbin&key=0&data="));
  // Binary scrambling keeps the size: six payload bytes give six bytes after the head, with no
  // zero added.
  EXPECT_EQ(sent.size(), std::strlen("action=decrypt&type=simpbin&key=0&data=") + payload.size());

  // A raw reply longer than the buffer takes is cut to it, terminated, and kept.
  std::vector<BYTE> small(8, 0);
  server.SetReply(loopback::Body("ok-123456"));
  t = PostText("small.test", "a=1", 4, &small);
  EXPECT_EQ(FENSERVERPOST_STATE_DONE, service.WaitAndRelease(t, 5));
  // Eight bytes hold seven characters and the zero, so the last two of the nine sent are dropped.
  EXPECT_EQ("ok-1234", Text(small));
}

TEST_F(ServerPostTest, AHeldTrackerKeepsItsStateUntilReleased) {
  std::vector<BYTE> reply(64);
  server.SetReply(loopback::Body("no"));
  auto* t = PostText("held.test", "a=1", 0, &reply);
  EXPECT_EQ(FENSERVERPOST_STATE_REJECTED, WaitDone(t));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // several passes
  EXPECT_EQ(FENSERVERPOST_STATE_REJECTED, service.GetState(t));
  // A finished post still counts as working while its tracker is held, so a caller that forgets
  // ReleaseTracker keeps it occupied.
  EXPECT_EQ(1, service.NumPostsWorking());
  service.ReleaseTracker(t);
  // ReleaseTracker does not free the tracker on the spot. The service does that in a later pass,
  // so the count is polled for up to 5 seconds.
  for (auto t0 = Clock::now(); service.NumPostsWorking() && Clock::now() - t0 < std::chrono::seconds(5);)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(0, service.NumPostsWorking());
  // The tracker is reused for the next post.
  server.SetReply(loopback::Body("ok"));
  auto* again = PostText("held.test", "a=1", 0, &reply);
  // The same pointer comes back because no other post is in use. A caller must therefore drop its
  // pointer on release, as it may soon stand for someone else's post.
  EXPECT_EQ(t, again);
  EXPECT_EQ(FENSERVERPOST_STATE_DONE, service.WaitAndRelease(again, 5));
}

TEST_F(ServerPostTest, ManyPostsToSlowMirrorsAllFinish) {
  auto slow = loopback::Body("retval=ok&slow");
  slow.holdMs = 400;
  server.SetReply(slow);
  // One after another, 24 posts held for 400 milliseconds would take 9.6 seconds. The hold is far
  // below the interval of 10 seconds, so a slow answer does not start a second try.
  constexpr int kPosts = 24;
  // All buffers exist before the first post, so the outer vector never has to grow while posts are
  // running.
  std::vector<std::vector<BYTE>> replies(kPosts, std::vector<BYTE>(64));
  std::vector<CFenServerPostTracker*> trackers;
  for (int i = 0; i < kPosts; ++i) trackers.push_back(PostText("slow.test", "a=1", 0, &replies[i]));
  for (int i = 0; i < kPosts; ++i) {
    EXPECT_EQ(FENSERVERPOST_STATE_DONE, WaitDone(trackers[i])) << i;
    EXPECT_EQ("retval=ok&slow", Text(replies[i]));
    service.ReleaseTracker(trackers[i]);
  }
}

TEST_F(ServerPostTest, TermWithPostsRunningReturnsPromptly) {
  server.SetReply(loopback::WithFault(Fault::Silent));
  std::vector<std::vector<BYTE>> replies(6, std::vector<BYTE>(64));
  // These trackers are neither kept nor released, so Term has to end posts that still have an
  // owner. The buffers outlive the call because replies is destroyed only at the end of the test.
  for (auto& r : replies) PostText("term.test", "a=1", 0, &r);
  PostText("term.test", "a=1", 0, nullptr);
  // Six posts with a buffer and one without make seven requests, all in progress when Term is
  // called.
  ASSERT_TRUE(server.WaitFor(7, 5000));
  const auto t0 = Clock::now();
  service.Term();
  // Far below the deadline of 60 seconds, so Term must break off silent connections and not wait
  // for them.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 1.5);
  EXPECT_FALSE(service.GetInitialized());
  EXPECT_TRUE(service.Init());  // and it starts again
}

TEST_F(ServerPostTest, TheLogHoldsNoBodyAddressOrPassword) {
  // The process id keeps test runs going on at the same time from sharing one log.
  const auto path = std::filesystem::temp_directory_path() / ("ardv_postlog_" + std::to_string(::getpid()) + ".txt");
  std::filesystem::remove(path);
  CFenLog log;
  ASSERT_TRUE(log.Init(path.c_str(), false, false));
  // The fixture has already started the service, so it is stopped, given the log and started
  // again. The log is thus in place from the first step of Init.
  service.Term();
  service.SetFenLog(&log);
  ASSERT_TRUE(service.Init());
  server.SetReply(loopback::Body("retval=ok&mail=reply.secret@mail.test"));
  std::vector<BYTE> reply(128);
  CFenServerPostTracker* t = nullptr;
  ASSERT_TRUE(service.Post("planted-suffix.test", "/planted-file.php", "name=Ann&password=hunter2&email=ann@home.test",
                           0, reply.data(), 128, &t, 0, 60, 3, 10, nullptr));
  EXPECT_EQ(FENSERVERPOST_STATE_DONE, service.WaitAndRelease(t, 5));
  // The service stops before the log closes, so no running post can write to a closed log, and the
  // text is read only after both.
  service.Term();
  log.Term();
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  const std::string logged = text.str();
  // These two checks show that the post was really logged; an empty log would pass the search for
  // unwanted text below.
  EXPECT_NE(std::string::npos, logged.find("CFenServerPost::Post"));
  EXPECT_NE(std::string::npos, logged.find("CFenHTTPPost::Init"));
  // The words are taken from the body, the host suffix, the file name, the reply and the head of
  // the envelope, so a leak through any of these routes would be found.
  for (const char* secret : {"hunter2", "password", "ann@home", "Ann", "planted", "reply.secret", "action=decrypt"})
    EXPECT_EQ(std::string::npos, logged.find(secret)) << secret;
  std::filesystem::remove(path);
  // The log is local to this test while the service lives on in the fixture, so the pointer is
  // cleared before the service starts again.
  service.SetFenLog(nullptr);
  ASSERT_TRUE(service.Init());
}

}  // namespace
