// The form post: its state codes, its refusals, the request the server sees, and how every server
// fault ends it in each of the three modes.
#include "game/online/FenHTTPPost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "base/fen/FenTime.h"
#include "base/platform/Clock.h"
#include "game/online/NetRunLoop.h"

namespace {

using loopback::Fault;
using Clock = std::chrono::steady_clock;

// Reads the steady clock, so limits measured with it stay in real time even in the test that
// shifts the game clock.
double SecondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Starting a post has its own code, 196610, whose upper half is 3 and not the 1 of the waiting
// class. Without the second test a driving loop would stop right after Post.
bool Running(int state) {
  return CFenHTTPPost::IsStateWaiting(state) || state == FENHTTPPOST_STATE_STARTING_POST;
}

class HTTPPostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Ok());
    FenNet_SetConnectTo(server.HostPort().c_str());
  }
  // Clears the global hook; otherwise later tests would be sent to the port of a server that no
  // longer exists.
  void TearDown() override { FenNet_SetConnectTo(nullptr); }

  // Posts and drives the request to its end as its mode wants; the state it ended in.
  int RunToEnd(CFenHTTPPost& post, const std::string& body, std::vector<BYTE>& reply, double limitSeconds = 15) {
    const int mode = mode_;
    // In blocking mode Post itself returns the final state, so the loop below is never entered.
    // The reply buffer belongs to the caller and must stay in place until the request has ended.
    int state = post.Post(reinterpret_cast<const BYTE*>(body.data()), static_cast<DWORD>(body.size()), reply.data(),
                          static_cast<DWORD>(reply.size()));
    const auto t0 = Clock::now();
    // The limit keeps a stuck request from hanging the test run. The state returned is then still
    // a running one, which fails a caller that expects a particular end state.
    while (Running(state) && SecondsSince(t0) < limitSeconds) {
      // A polled request is driven from this thread, with Update and the thread's run loop taking
      // turns. In the other modes it is enough to watch GetState.
      if (mode == FENHTTPPOST_MODE_POLLED) {
        state = post.Update();
        CNetRunLoop::Current().Run(5);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state = post.GetState();
      }
    }
    return state;
  }

  loopback::Server server;
  // Must match the mode the post was given in Init, because RunToEnd picks its way of driving from
  // this field. The parameterised tests overwrite it.
  int mode_ = FENHTTPPOST_MODE_POLLED;
};

// The upper 16 bits of a code are its class: 0 finished, 1 waiting, 2 error, 3 set up or starting.
// For example 131089 is 2 * 65536 + 17, an error, and 196610 is 3 * 65536 + 2, which is neither
// waiting nor an error.
TEST(HTTPPostStates, TextsAndClasses) {
  const struct {
    int code;
    const char* text;
  } rows[] = {
      {0, "none"},
      {1, "completed"},
      {65537, "waiting open"},
      {65538, "waiting create"},
      {65539, "waiting send request"},
      {65540, "waiting end request"},
      {65541, "waiting read file"},
      {131073, "error unknown"},
      {131074, "error invalid parameters"},
      {131075, "error no memory"},
      {131076, "error no server"},
      {131077, "error no internet"},
      {131078, "error status callback failed"},
      {131079, "error send request failed"},
      {131080, "error end request failed"},
      {131081, "error not initialized"},
      {131082, "error create failed"},
      {131083, "error open failed"},
      {131084, "error busy"},
      {131085, "error thread create failed"},
      {131086, "error already initialized"},
      {131087, "error read file failed"},
      {131088, "error query info failed"},
      {131089, "error timeout"},
      {131090, "error no callback context info rec"},
      {131091, "error write file failed"},
      {196609, "initialized"},
      {196610, "starting post"},
  };
  for (const auto& r : rows) {
    EXPECT_STREQ(r.text, CFenHTTPPost::GetStateText(r.code)) << r.code;
    EXPECT_EQ(r.code >> 16 == 1, CFenHTTPPost::IsStateWaiting(r.code)) << r.code;
    EXPECT_EQ(r.code >> 16 == 2, CFenHTTPPost::IsStateError(r.code)) << r.code;
    EXPECT_EQ(r.code == 1, CFenHTTPPost::IsStateCompleted(r.code)) << r.code;
  }
  // A code outside the table gets the same text as 0, so the text alone does not tell an unknown
  // code from "none".
  EXPECT_STREQ("none", CFenHTTPPost::GetStateText(12345));
  // Completed covers the whole finished class but "none".
  EXPECT_TRUE(CFenHTTPPost::IsStateCompleted(65535));
  EXPECT_FALSE(CFenHTTPPost::IsStateCompleted(0));
}

// Each row spoils exactly one argument: the address or file null or empty, the mode just outside 1
// to 3, or the time-out zero or negative. The second half checks the order of calls: Init before
// anything else, and Term before another Init.
TEST(HTTPPostInit, Refusals) {
  const struct {
    const char* url;
    const char* file;
    int mode;
    int timeOut;
  } bad[] = {
      {"h.test", "/f", 2, 0},   {"h.test", "", 2, 10}, {"h.test", nullptr, 2, 10}, {"", "/f", 2, 10},
      {nullptr, "/f", 2, 10},   {"h.test", "/f", 4, 10}, {"h.test", "/f", 0, 10},   {"h.test", "/f", 2, -1},
  };
  for (const auto& b : bad) {
    CFenHTTPPost post;
    EXPECT_EQ(FENHTTPPOST_STATE_ERROR_INVALID_PARAMETERS, post.Init(b.url, b.file, b.mode, b.timeOut))
        << (b.url ? b.url : "(null)") << " " << (b.file ? b.file : "(null)") << " " << b.mode << " " << b.timeOut;
    // A refused Init must leave the object as it was before: not initialised and with no address
    // kept.
    EXPECT_FALSE(post.GetInitialized());
    EXPECT_EQ(nullptr, post.GetURL());
  }

  CFenHTTPPost post;
  BYTE reply[16];
  EXPECT_EQ(FENHTTPPOST_STATE_ERROR_NOT_INITIALIZED, post.Post("x", reply, sizeof reply));
  EXPECT_EQ(FENHTTPPOST_STATE_ERROR_NOT_INITIALIZED, post.Update());
  EXPECT_EQ(FENHTTPPOST_STATE_ERROR_NOT_INITIALIZED, post.GetState());
  post.Cancel();  // nothing before Init
  EXPECT_EQ(FENHTTPPOST_STATE_INITIALIZED, post.Init("h.test", "/f", 2, 10));
  EXPECT_STREQ("h.test", post.GetURL());
  // A second Init is refused even with the same arguments; only after Term does the object take
  // new ones, here another file and mode.
  EXPECT_EQ(FENHTTPPOST_STATE_ERROR_ALREADY_INITIALIZED, post.Init("h.test", "/f", 2, 10));
  post.Term();
  EXPECT_FALSE(post.GetInitialized());
  EXPECT_EQ(FENHTTPPOST_STATE_INITIALIZED, post.Init("h.test", "/g", 3, 10));
}

TEST_F(HTTPPostTest, AddressesAsFormed) {
  const struct {
    const char* url;
    const char* file;
    const char* host;
    const char* path;
  } rows[] = {
      {"h.test", "/S", "h.test", "/S"},
      {"h.test", "S", "h.test", "/S"},
      // An address ending in a slash and a file beginning with one keep both.
      {"h.test/", "/S", "h.test", "//S"},
      {"http://h.test/dir", "S", "h.test", "/dir/S"},
      {"http://h.test", "S", "h.test", "/S"},
      // Escapes are undone and made again, so a space and an escaped space end up alike.
      {"h.test", "/a%20b c", "h.test", "/a%20b%20c"},
      {"h.test", "/\xc3\xa9", "h.test", "/%C3%A9"},
  };
  for (const auto& r : rows) {
    CFenHTTPPost post;
    ASSERT_EQ(FENHTTPPOST_STATE_INITIALIZED, post.Init(r.url, r.file, FENHTTPPOST_MODE_POLLED, 10));
    std::vector<BYTE> reply(64);
    // The count taken before the post proves that exactly one request arrived for this row, so the
    // last one recorded is the one to compare.
    const size_t before = server.Count();
    const int state = RunToEnd(post, "a=1", reply);
    EXPECT_EQ(FENHTTPPOST_STATE_COMPLETED, state) << r.url << " " << r.file;
    ASSERT_EQ(before + 1, server.Count());
    const auto req = server.Requests().back();
    EXPECT_EQ(r.host, req.host);
    EXPECT_EQ(r.path, req.path) << r.url << " " << r.file;
  }
}

TEST_F(HTTPPostTest, OverlongAddressIsRefused) {
  CFenHTTPPost post;
  // "http://" + 499 + "/" + 4 = 511 characters: the longest that goes.
  const std::string host(499, 'h');
  std::vector<BYTE> reply(64);
  ASSERT_EQ(FENHTTPPOST_STATE_INITIALIZED, post.Init(host.c_str(), "abcd", FENHTTPPOST_MODE_POLLED, 10));
  // Only the refusal is ruled out here. How a request to a 499-character host name ends otherwise
  // does not matter to this test.
  EXPECT_NE(FENHTTPPOST_STATE_ERROR_INVALID_PARAMETERS, RunToEnd(post, "a", reply));
  post.Term();
  ASSERT_EQ(FENHTTPPOST_STATE_INITIALIZED, post.Init(host.c_str(), "abcde", FENHTTPPOST_MODE_POLLED, 10));
  const size_t before = server.Count();
  // One more character makes 512. Init still accepts the parts; the length is refused only once
  // the post is made, and nothing reaches the server.
  EXPECT_EQ(FENHTTPPOST_STATE_ERROR_INVALID_PARAMETERS, RunToEnd(post, "a", reply));
  EXPECT_EQ(before, server.Count());
}

TEST_F(HTTPPostTest, TheRequestOnTheWire) {
  const std::string body("name[0]=a\\075b&bin=\x01\x00\xff", 19);
  // A null method stands for the default, POST; a given one goes out as it is.
  for (const char* method : {static_cast<const char*>(nullptr), "PUT"}) {
    CFenHTTPPost post;
    ASSERT_EQ(FENHTTPPOST_STATE_INITIALIZED, post.Init("try1.srv2.wire.test", "/post.php", 2, 10, method));
    std::vector<BYTE> reply(64);
    ASSERT_EQ(FENHTTPPOST_STATE_COMPLETED, RunToEnd(post, body, reply));
    const auto req = server.Requests().back();
    EXPECT_EQ(method ? method : "POST", req.method);
    EXPECT_EQ("HTTP/1.1", req.version);
    EXPECT_EQ("/post.php", req.path);
    EXPECT_EQ(body, req.body);
    // Of the headers only these: ours, and what HTTP/1.1 cannot do without.
    std::vector<std::string> names;
    for (const auto& h : req.headers) names.push_back(h.first);
    // Sorted so that the comparison does not depend on the order in which the headers were sent.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"Content-Length", "Content-Type", "Host"}), names);
    EXPECT_EQ("application/x-www-form-urlencoded", *req.Header("Content-Type"));
    // The Host header carries the name given to Init, although the hook sent the connection to the
    // loopback server.
    EXPECT_EQ("try1.srv2.wire.test", *req.Header("Host"));
  }
}

TEST_F(HTTPPostTest, BusyWhileRunningAndPostedAgainAfter) {
  // The held reply keeps the first post in flight long enough for the second one to be refused.
  server.SetReply([] {
    auto r = loopback::Body("retval=ok");
    r.holdMs = 300;
    return r;
  }());
  CFenHTTPPost post;
  ASSERT_EQ(FENHTTPPOST_STATE_INITIALIZED, post.Init("h.test", "/f", FENHTTPPOST_MODE_POLLED, 10));
  std::vector<BYTE> reply(64), other(64);
  EXPECT_EQ(FENHTTPPOST_STATE_STARTING_POST, post.Post("a=1", reply.data(), 64));
  // The refused post must not disturb the running one: its body "a=2" never reaches the server, as
  // the two recorded bodies at the end show.
  EXPECT_EQ(FENHTTPPOST_STATE_ERROR_BUSY, post.Post("a=2", other.data(), 64));
  // The first Update takes the request from starting to the waiting class, and the next Post
  // checks that this stage counts as busy too.
  EXPECT_TRUE(CFenHTTPPost::IsStateWaiting(post.Update()));
  EXPECT_EQ(FENHTTPPOST_STATE_ERROR_BUSY, post.Post("a=2", other.data(), 64));
  int state = post.Update();
  for (auto t0 = Clock::now(); Running(state) && SecondsSince(t0) < 10;) {
    CNetRunLoop::Current().Run(10);
    state = post.Update();
  }
  EXPECT_EQ(FENHTTPPOST_STATE_COMPLETED, state);
  EXPECT_STREQ("retval=ok", reinterpret_cast<char*>(reply.data()));
  // Nine is the length of "retval=ok"; the terminating zero in the buffer is not counted.
  EXPECT_EQ(9u, post.GetNumBytesRead());
  server.SetReply(loopback::Body("again"));
  // A finished request can be posted again on the same object without Term and Init in between,
  // and into a different buffer.
  EXPECT_EQ(FENHTTPPOST_STATE_COMPLETED, RunToEnd(post, "a=3", other));
  EXPECT_STREQ("again", reinterpret_cast<char*>(other.data()));
  ASSERT_EQ(2u, server.Count());
  EXPECT_EQ("a=1", server.Requests()[0].body);
  EXPECT_EQ("a=3", server.Requests()[1].body);
}

// One server behaviour, what the request must end in, and how long it may take at most.
struct FaultCase {
  const char* name;
  loopback::Reply reply;
  // When set, the post is pointed at a port nobody listens on, and the reply of the row plays no
  // part.
  bool refused;
  int expect;
  std::string replyText;  // what the buffer holds at the end ("*" for "do not look")
  double maxSeconds;
  // The lower bound shows that the request really waited: the silent server, given a time-out of 1
  // second, may not end before 0.9.
  double minSeconds;
};

// Room for 99 characters and the terminating zero. The size rows of the table are built from it.
constexpr int kReplySize = 100;

std::vector<FaultCase> FaultCases() {
  // The same reply is given for whatever path is asked, so a redirect to "/again" meets another
  // redirect each time and can only end in an error.
  auto redirect = [](const char* to) {
    loopback::Reply r;
    r.fault = Fault::Redirect;
    r.location = to;
    return r;
  };
  // Slowness alone is no fault: this reply must complete with its whole text, within the 5-second
  // time-out the fault test gives it.
  auto drip = [] {
    loopback::Reply r = loopback::WithFault(Fault::Drip, "retval=ok&slow=1");
    r.dripMs = 20;
    return r;
  };
  // A reply longer than the room is cut, not refused. With a room of 100, replies of 99, 100, 249
  // and 1048576 characters all complete and leave 99 in the buffer. The two broken transfers use
  // "*" because the amount that arrives before the break is not fixed.
  return {
      {"plain reply", loopback::Body("retval=ok&a=1"), false, FENHTTPPOST_STATE_COMPLETED, "retval=ok&a=1", 3, 0},
      {"refused", {}, true, FENHTTPPOST_STATE_ERROR_NO_INTERNET, "", 1, 0},
      {"silent", loopback::WithFault(Fault::Silent), false, FENHTTPPOST_STATE_ERROR_TIMEOUT, "", 3.5, 0.9},
      {"slow drip", drip(), false, FENHTTPPOST_STATE_COMPLETED, "retval=ok&slow=1", 4, 0.2},
      {"reset mid-body", loopback::WithFault(Fault::ResetMidBody, std::string(60, 'r')), false,
       FENHTTPPOST_STATE_ERROR_READ_FILE_FAILED, "*", 2, 0},
      {"wrong length", loopback::WithFault(Fault::WrongLength, "retval=ok"), false,
       FENHTTPPOST_STATE_ERROR_READ_FILE_FAILED, "*", 2, 0},
      {"redirect loop", redirect("/again"), false, FENHTTPPOST_STATE_ERROR_READ_FILE_FAILED, "", 2, 0},
      {"redirect to a file", redirect("file:///etc/hostname"), false, FENHTTPPOST_STATE_ERROR_READ_FILE_FAILED, "", 2,
       0},
      {"redirect to ftp", redirect("ftp://files.invalid/x"), false, FENHTTPPOST_STATE_ERROR_READ_FILE_FAILED, "", 2,
       0},
      {"size - 1", loopback::Body(std::string(kReplySize - 1, 'a')), false, FENHTTPPOST_STATE_COMPLETED,
       std::string(kReplySize - 1, 'a'), 3, 0},
      {"size", loopback::Body(std::string(kReplySize, 'b')), false, FENHTTPPOST_STATE_COMPLETED,
       std::string(kReplySize - 1, 'b'), 3, 0},
      {"2 x size + 49", loopback::Body(std::string(2 * kReplySize + 49, 'c')), false, FENHTTPPOST_STATE_COMPLETED,
       std::string(kReplySize - 1, 'c'), 3, 0},
      {"1 MB", loopback::Body(std::string(1 << 20, 'd')), false, FENHTTPPOST_STATE_COMPLETED,
       std::string(kReplySize - 1, 'd'), 3, 0},
  };
}

// The parameter is the mode, so each test below runs the same table of faults in every mode listed
// at the instantiation.
class HTTPPostFaults : public HTTPPostTest, public ::testing::WithParamInterface<int> {};

TEST_P(HTTPPostFaults, EachFaultEndsInItsState) {
  mode_ = GetParam();
  for (const auto& c : FaultCases()) {
    SCOPED_TRACE(c.name);
    server.SetReply(c.reply);
    // Redirects the global hook for this row only; the end of the loop body points it back at the
    // server for the next row.
    if (c.refused) FenNet_SetConnectTo(("127.0.0.1:" + std::to_string(loopback::Server::UnusedPort())).c_str());
    CFenHTTPPost post;
    // Only the silent server may wait for the time-out; every other fault must end well before it.
    const int timeOut = c.reply.fault == Fault::Silent ? 1 : 5;
    ASSERT_EQ(FENHTTPPOST_STATE_INITIALIZED, post.Init("try1.srv1.faults.test", "/f.php", mode_, timeOut));
    // One byte past the room is watched: nothing may be written there.
    std::vector<BYTE> reply(kReplySize + 1, 0xEE);
    std::vector<BYTE> room(reply.begin(), reply.begin() + kReplySize);
    // Taken before Post, because in blocking mode the whole request runs inside that call.
    const auto t0 = Clock::now();
    int state = post.Post(reinterpret_cast<const BYTE*>("a=1"), 3, reply.data(), kReplySize);
    for (; Running(state) && SecondsSince(t0) < 15;) {
      if (mode_ == FENHTTPPOST_MODE_POLLED) {
        CNetRunLoop::Current().Run(5);
        state = post.Update();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        state = post.GetState();
      }
    }
    const double took = SecondsSince(t0);
    EXPECT_EQ(c.expect, state) << CFenHTTPPost::GetStateText(state);
    EXPECT_LE(took, c.maxSeconds);
    EXPECT_GE(took, c.minSeconds);
    EXPECT_EQ(0xEE, reply[kReplySize]);
    EXPECT_NE(nullptr, std::memchr(reply.data(), 0, kReplySize));  // always terminated
    if (c.replyText != "*") {
      EXPECT_EQ(c.replyText, reinterpret_cast<const char*>(reply.data()));
      // The count is of bytes stored, not bytes sent: for the 249-character reply it is 99.
      EXPECT_EQ(c.replyText.size(), post.GetNumBytesRead());
    }
    FenNet_SetConnectTo(server.HostPort().c_str());
  }
}

TEST_P(HTTPPostFaults, CancelAndTermReturnPromptly) {
  mode_ = GetParam();
  if (mode_ == FENHTTPPOST_MODE_BLOCKING) GTEST_SKIP() << "a blocking post holds its caller until it ends";
  for (const auto& c : FaultCases()) {
    for (bool term : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (term ? " / Term" : " / Cancel"));
      server.SetReply(c.reply);
      if (c.refused) FenNet_SetConnectTo(("127.0.0.1:" + std::to_string(loopback::Server::UnusedPort())).c_str());
      CFenHTTPPost post;
      // With a time-out of 60 seconds, a return within half a second cannot be the time-out's
      // doing.
      ASSERT_EQ(FENHTTPPOST_STATE_INITIALIZED, post.Init("try1.srv1.cancel.test", "/f.php", mode_, 60));
      std::vector<BYTE> reply(kReplySize);
      post.Post("a=1", reply.data(), kReplySize);
      // Gives the request about 50 ms to get under way. Quick replies may already have ended by
      // then in own-thread mode, so Cancel and Term have to return promptly both for running and
      // for finished requests.
      for (int i = 0; i < 5; ++i) {
        if (mode_ == FENHTTPPOST_MODE_POLLED) post.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      const auto t0 = Clock::now();
      if (term)
        post.Term();
      else
        post.Cancel();
      EXPECT_LT(SecondsSince(t0), 0.5);
      FenNet_SetConnectTo(server.HostPort().c_str());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, HTTPPostFaults,
                         ::testing::Values(FENHTTPPOST_MODE_BLOCKING, FENHTTPPOST_MODE_POLLED, FENHTTPPOST_MODE_THREAD),
                         [](const auto& info) {
                           // The returned text becomes part of the test's name, where googletest
                           // allows only letters, digits and underscores.
                           return std::string(info.param == 1 ? "Blocking" : info.param == 2 ? "Polled" : "OwnThread");
                         });

TEST_F(HTTPPostTest, OwnTimeOutEndsAPostWhoseClockRanPast) {
  // curl's limit is real time; the request's own check reads the game clock, which jumps here.
  auto r = loopback::WithFault(Fault::Drip, std::string(200, 'x'));
  r.dripMs = 50;
  // The slow reply keeps the request in flight while the clock is moved under it.
  server.SetReply(r);
  CFenHTTPPost post;
  std::vector<BYTE> reply(300);
  // Clock ticks in one second: the shift below multiplies seconds by it to compare them with the
  // system time.
  constexpr LONGLONG kTick = 10000000;
  LONGLONG start = 0;
  // Posted within one clock second, so the start second is known.
  do {
    // Term comes first so that a repeated round can call Init again; on the first round there is
    // nothing yet to end.
    post.Term();
    ASSERT_EQ(FENHTTPPOST_STATE_INITIALIZED, post.Init("h.test", "/f", FENHTTPPOST_MODE_POLLED, 90));
    start = Fen_GetSystemTime_Seconds();
    post.Post("a", reply.data(), 300);
  } while (Fen_GetSystemTime_Seconds() != start);
  EXPECT_TRUE(Running(post.Update()));
  // Just inside the time-out's own second it still runs; a second later it has timed out.
  Fen_ShiftSystemTime((start + 90) * kTick - static_cast<LONGLONG>(Fen_GetSystemTime()) + kTick / 1000);
  // The shift lands the clock 1 ms (10000 ticks) into second start + 90. The time-out needs a
  // second greater than that, so the request goes on.
  EXPECT_TRUE(Running(post.Update()));
  // Now the clock is in second start + 91, past the limit, and the next Update reports the
  // time-out.
  Fen_ShiftSystemTime(kTick);
  EXPECT_EQ(FENHTTPPOST_STATE_ERROR_TIMEOUT, post.Update());
}

TEST_F(HTTPPostTest, SomeRequestsAtOnceEachGetTheirOwnReply) {
  // More than the 32 a fixed pool of records would have let live together.
  constexpr int kCount = 40;
  std::vector<std::unique_ptr<CFenHTTPPost>> posts;
  // Sized in full before the first post, since each request keeps writing into its own buffer and
  // that buffer must not move.
  std::vector<std::vector<BYTE>> replies(kCount, std::vector<BYTE>(64));
  for (int i = 0; i < kCount; ++i) {
    const std::string host = "try1.srv" + std::to_string(i) + ".many.test";
    // Each host gets its own numbered reply, so a reply delivered to the wrong request would show
    // in its text.
    server.SetReply(host, loopback::Body("retval=ok&n=" + std::to_string(i)));
    posts.push_back(std::make_unique<CFenHTTPPost>());
    ASSERT_EQ(FENHTTPPOST_STATE_INITIALIZED, posts.back()->Init(host.c_str(), "/f", FENHTTPPOST_MODE_POLLED, 10));
    posts.back()->Post("a", replies[i].data(), 64);
  }
  for (auto t0 = Clock::now(); SecondsSince(t0) < 10;) {
    bool any = false;
    // The |= does not stop at the first running request, so every post gets its Update on each
    // pass.
    for (auto& p : posts) any |= Running(p->Update());
    if (!any) break;
    CNetRunLoop::Current().Run(10);
  }
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(FENHTTPPOST_STATE_COMPLETED, posts[i]->GetState()) << i;
    EXPECT_EQ("retval=ok&n=" + std::to_string(i), reinterpret_cast<const char*>(replies[i].data()));
  }
}

}  // namespace

namespace {

// A form redirected to another server arrives there whole, whatever the redirect's status: the
// same method, the same body and its type, and the post ends with that server's reply.
TEST(HTTPPostRedirects, TheFormArrivesWholeAtTheNewAddress) {
  // Real addresses on two ports: the host seam would send both legs to one server.
  FenNet_SetConnectTo(nullptr);
  // Keeps curl from sending these requests through a proxy named in the environment. The setting
  // stays for the rest of the process.
  setenv("no_proxy", "*", 1);
  // Many HTTP clients turn a POST into a GET without a body on 301, 302 and 303, and keep it on
  // 307 and 308. Here all five must keep the form.
  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    loopback::Server first, second;
    ASSERT_TRUE(first.Ok());
    ASSERT_TRUE(second.Ok());
    loopback::Reply moved;
    moved.fault = Fault::Redirect;
    moved.status = status;
    moved.location = second.Url("/moved.php");
    first.SetReply(moved);
    second.SetReply(loopback::Body("retval=ok&moved=1"));
    CFenHTTPPost post;
    ASSERT_EQ(FENHTTPPOST_STATE_INITIALIZED, post.Init(first.Url().c_str(), "/form.php", FENHTTPPOST_MODE_BLOCKING, 5));
    std::vector<BYTE> reply(64);
    const std::string body = "name[1]=Ann&score[1]=12";
    EXPECT_EQ(FENHTTPPOST_STATE_COMPLETED, post.Post(reinterpret_cast<const BYTE*>(body.data()),
                                                     static_cast<DWORD>(body.size()), reply.data(), 64));
    EXPECT_STREQ("retval=ok&moved=1", reinterpret_cast<const char*>(reply.data()));
    ASSERT_EQ(1u, second.Count());
    const auto req = second.Requests()[0];
    EXPECT_EQ("POST", req.method);
    EXPECT_EQ("/moved.php", req.path);
    EXPECT_EQ(body, req.body);
    // Checked with an assertion first because the next line dereferences the pointer.
    ASSERT_NE(nullptr, req.Header("Content-Type"));
    EXPECT_EQ("application/x-www-form-urlencoded", *req.Header("Content-Type"));
  }
}

// The owner's stop flag ends a blocking post in flight within a step, not at its time-out.
TEST(HTTPPostStop, AStopFlagEndsABlockingPostPromptly) {
  loopback::Server server;
  ASSERT_TRUE(server.Ok());
  FenNet_SetConnectTo(server.HostPort().c_str());
  // The server never answers, so only the flag or the 20-second time-out can end the post.
  server.SetReply(loopback::WithFault(Fault::Silent));
  // Atomic because one thread sets it while the other is inside Post. It is declared before the
  // post, so it outlives the object that holds its address.
  std::atomic<bool> stop{false};
  CFenHTTPPost post;
  post.SetStopFlag(&stop);
  ASSERT_EQ(FENHTTPPOST_STATE_INITIALIZED, post.Init("stop.test", "/p", FENHTTPPOST_MODE_BLOCKING, 20));
  Clock::time_point raised;
  std::thread raiser([&] {
    // Waits until the request has reached the server, so the flag is raised on a post in flight
    // and not on one still to start.
    server.WaitFor(1, 5000);
    // Noted just before the flag is set, so the measured time covers the whole reaction. The main
    // thread reads it only after join.
    raised = Clock::now();
    stop = true;
  });
  std::vector<BYTE> reply(64);
  const int state = post.Post("a=1", reply.data(), 64);
  // Taken before join, so waiting for the other thread does not count towards the half second.
  const auto returned = Clock::now();
  raiser.join();
  // Any code of the error class will do; which error a stopped post reports is left open.
  EXPECT_TRUE(CFenHTTPPost::IsStateError(state)) << CFenHTTPPost::GetStateText(state);
  EXPECT_LT(std::chrono::duration<double>(returned - raised).count(), 0.5);
  FenNet_SetConnectTo(nullptr);
}

}  // namespace
