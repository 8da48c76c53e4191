// The reachability check: its refusals, its answers for a server that answers, refuses or never
// speaks, its time-out test, and stopping it mid-download.
#include "game/online/FenCheckINetConn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "LoopbackServer.h"
#include "base/fen/FenTime.h"
#include "game/online/NetRunLoop.h"

namespace {

using Clock = std::chrono::steady_clock;

int WaitForAnswer(CFenCheckINetConn& check, double seconds = 10) {
  int state = check.GetState();
  for (auto t0 = Clock::now(); state == CFenCheckINetConn::STATE_CHECKING &&
                               std::chrono::duration<double>(Clock::now() - t0).count() < seconds;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    state = check.GetState();
  }
  return state;
}

TEST(CheckINetConn, Refusals) {
  CFenCheckINetConn check;
  EXPECT_EQ(0, check.GetState());
  check.Cancel();  // nothing before Init
  EXPECT_FALSE(check.Init(nullptr, 5));
  EXPECT_FALSE(check.Init("", 5));
  EXPECT_FALSE(check.Init("http://127.0.0.1:1/", 0));
  EXPECT_EQ(0, check.GetState());
}

TEST(CheckINetConn, AnswersOnceTheDownloadEnded) {
  loopback::Server server;
  auto slow = loopback::Body("<html/>");
  slow.holdMs = 300;
  server.SetReply("127.0.0.1", slow);
  server.SetReply("missing.test", [] {
    auto r = loopback::Body("missing");
    r.status = 404;
    return r;
  }());
  CFenCheckINetConn check;
  ASSERT_TRUE(check.Init(server.Url("/more").c_str(), 10));
  EXPECT_FALSE(check.Init(server.Url("/more").c_str(), 10));  // already running
  EXPECT_EQ(CFenCheckINetConn::STATE_CHECKING, check.GetState());
  EXPECT_EQ(CFenCheckINetConn::STATE_REACHABLE, WaitForAnswer(check));
  EXPECT_EQ(CFenCheckINetConn::STATE_REACHABLE, check.GetState());
  EXPECT_EQ("GET", server.Requests().at(0).method);
  EXPECT_EQ("/more", server.Requests().at(0).path);
  check.Term();
  EXPECT_EQ(0, check.GetState());

  // A server that is there but does not have the page, and a port nobody listens on.
  const std::string refused = "http://127.0.0.1:" + std::to_string(loopback::Server::UnusedPort()) + "/";
  for (const std::string& url : {std::string("http://missing.test/"), refused}) {
    // The named host reaches the test server through the connection hook.
    if (url.find(".test") != std::string::npos) FenNet_SetConnectTo(server.HostPort().c_str());
    ASSERT_TRUE(check.Init(url.c_str(), 10)) << url;
    EXPECT_EQ(CFenCheckINetConn::STATE_NOT_REACHABLE, WaitForAnswer(check)) << url;
    check.Term();
    FenNet_SetConnectTo(nullptr);
  }
  EXPECT_EQ("missing.test", server.Requests().back().host);
}

TEST(CheckINetConn, SilentServerEndsAtItsTimeOut) {
  loopback::Server server;
  server.SetReply(loopback::WithFault(loopback::Fault::Silent));
  CFenCheckINetConn check;
  ASSERT_TRUE(check.Init(server.Url().c_str(), 1));
  EXPECT_EQ(CFenCheckINetConn::STATE_NOT_REACHABLE, WaitForAnswer(check, 5));
}

TEST(CheckINetConn, TermDuringASilentDownloadReturnsAtOnce) {
  loopback::Server server;
  server.SetReply(loopback::WithFault(loopback::Fault::Silent));
  CFenCheckINetConn check;
  ASSERT_TRUE(check.Init(server.Url().c_str(), 60));
  ASSERT_TRUE(server.WaitFor(1, 5000));
  const auto t0 = Clock::now();
  check.Term();
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 0.5);
  EXPECT_EQ(0, check.GetState());
  // And it can check again.
  server.SetReply(loopback::Body("ok"));
  ASSERT_TRUE(check.Init(server.Url().c_str(), 10));
  EXPECT_EQ(CFenCheckINetConn::STATE_REACHABLE, WaitForAnswer(check));
}

TEST(CheckINetConn, TimeOutIsPastTheSecondAfter) {
  loopback::Server server;
  server.SetReply(loopback::WithFault(loopback::Fault::Silent));
  constexpr LONGLONG kTick = 10000000;
  CFenCheckINetConn check;
  LONGLONG start = 0;
  // Init within one clock second, so its start second is known.
  for (;;) {
    start = Fen_GetSystemTime_Seconds();
    ASSERT_TRUE(check.Init(server.Url().c_str(), 15));
    if (Fen_GetSystemTime_Seconds() == start) break;
    check.Term();
  }
  EXPECT_FALSE(check.CheckForTimeout());
  // To just inside the time-out's own second: still not past it.
  Fen_ShiftSystemTime((start + 15) * kTick - static_cast<LONGLONG>(Fen_GetSystemTime()) + kTick / 1000);
  EXPECT_FALSE(check.CheckForTimeout());
  Fen_ShiftSystemTime(kTick);
  EXPECT_TRUE(check.CheckForTimeout());
  check.Term();
}

}  // namespace
