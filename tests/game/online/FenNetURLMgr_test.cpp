// The mirror-host chooser on its own: reading hosts, rotation through all twelve servers with the
// wrap after the last, and what a good and a failed host change.
#include "game/online/FenNetURLMgr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Host(int t, int s) { return "try" + std::to_string(t) + ".srv" + std::to_string(s) + ".mirror.test"; }

TEST(NetURLMgr, ReadsTryAndServer) {
  const struct {
    const char* host;
    int srv, tri;
  } rows[] = {
      {"try2.srv11.a.test", 11, 2}, {"try1.srv1.x9.test", 1, 1}, {"mirror.test", 0, 0}, {"try3.mirror.test", 0, 3},
  };
  for (const auto& r : rows) {
    int srv = -1, tri = -1;
    CFenNetURLMgr::GetSrvTry(r.host, &srv, &tri);
    EXPECT_EQ(r.srv, srv) << r.host;
    EXPECT_EQ(r.tri, tri) << r.host;
  }
}

TEST(NetURLMgr, ThreeFailedTriesMoveToTheNextServerAndWrapAfterTwelve) {
  CFenNetURLMgr mgr;
  ASSERT_TRUE(mgr.Init("mirror.test"));
  int srv = mgr.GetCurSrv();
  ASSERT_GE(srv, 1);
  ASSERT_LE(srv, 12);
  bool wrapped = false;
  for (int round = 0; round < 13; ++round) {
    const std::string first = mgr.GetURL(nullptr, nullptr);
    EXPECT_EQ(Host(1, srv), first);
    mgr.Fail(first.c_str());
    const std::string second = mgr.GetURL(first.c_str(), nullptr);
    EXPECT_EQ(Host(2, srv), second);
    mgr.Fail(second.c_str());
    const std::string third = mgr.GetURL(second.c_str(), first.c_str());
    EXPECT_EQ(Host(3, srv), third);
    mgr.Fail(third.c_str());
    wrapped |= srv == 12;
    srv = srv % 12 + 1;
  }
  EXPECT_TRUE(wrapped);
}

TEST(NetURLMgr, AGoodHostComesFirstUntilItFails) {
  CFenNetURLMgr mgr;
  ASSERT_TRUE(mgr.Init("mirror.test"));
  const int srv = mgr.GetCurSrv();
  mgr.Success(Host(3, srv).c_str());
  EXPECT_EQ(Host(3, srv), mgr.GetURL(nullptr, nullptr));
  // Not offered again as the try after itself.
  EXPECT_EQ(Host(1, srv), std::string(mgr.GetURL(Host(3, srv).c_str(), nullptr)));
  mgr.Fail(Host(3, srv).c_str());
  const std::string next = mgr.GetURL(Host(3, srv).c_str(), nullptr);
  EXPECT_EQ(Host(1, srv), next);
  // A later try takes the lowest try none of the two before it and the failed one used...
  EXPECT_EQ(Host(2, srv), std::string(mgr.GetURL(Host(1, srv).c_str(), Host(3, srv).c_str())));
  // ...and once all three are used, moves to the next server.
  EXPECT_EQ(Host(1, srv % 12 + 1), std::string(mgr.GetURL(Host(2, srv).c_str(), Host(1, srv).c_str())));
}

TEST(NetURLMgr, FixedHosts) {
  CFenNetURLMgrFixed fixed;
  ASSERT_TRUE(fixed.Init("one.test"));
  fixed.Fail("one.test");
  EXPECT_STREQ("one.test", fixed.GetURL("one.test", "one.test"));
  // A suffix carrying the fixed-host marker names its host even on a rotating chooser.
  CFenNetURLMgr marked;
  ASSERT_TRUE(marked.Init("scores.fixedhost.test"));
  EXPECT_STREQ("scores.fixedhost.test", marked.GetURL(nullptr, nullptr));
  EXPECT_STREQ("scores.fixedhost.test", marked.GetURL("scores.fixedhost.test", nullptr));
}

}  // namespace
