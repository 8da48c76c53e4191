// The content-update client: the request it sends, the statuses of its exchange with a scripted
// server, the parsing of indexed reply items (damaged ones included) and the hand-out in id order.
#include "game/online/UpdateMgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../app/GameTestEnv.h"
#include "LoopbackServer.h"
#include "NetFixture.h"
#include "base/fen/FenEncrypt.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenLog.h"
#include "game/online/FenServerPost.h"
#include "game/online/NetRunLoop.h"

namespace {

// The zeroed buffer of twice the text plus 64 bytes gives the 9 characters of "retval=ok" 82
// bytes. The result ends at the first zero byte, and EXPECT_TRUE reports a failure without
// stopping the test.
std::string Scrambled(const std::string& text) {
  std::vector<char> out(2 * text.size() + 64);
  EXPECT_TRUE(fenEncryptToHTTPString(text.c_str(), out.data(), static_cast<int>(out.size()), 0));
  return out.data();
}
// Undoes Scrambled, with the same last argument. The plain text needs no more characters than the
// scrambled one, so its length plus a terminator is enough room.
std::string Plain(const std::string& scrambled) {
  std::vector<char> out(scrambled.size() + 1);
  EXPECT_TRUE(fenDecryptFromHTTPString(scrambled.c_str(), out.data(), static_cast<int>(out.size()), 0));
  return out.data();
}

// Walks the waiting updates by position until PeekUpdate returns null and leaves them in place.
// "-" stands for null data, so "121:del:-" is an update that came without any.
std::vector<std::string> Listed(const CUpdateMgr& mgr) {
  std::vector<std::string> out;
  for (int i = 0; const CFenUpdate* u = mgr.PeekUpdate(i); ++i)
    out.push_back(std::to_string(u->GetID()) + ":" + u->GetAction() + ":" + (u->GetData() ? u->GetData() : "-"));
  return out;
}

// The index ties id, action and data into one update, which needs the first two. Updates come out
// by index: id 7 at index 2 precedes id 5 at index 9. Indexes 1 to 1000 are accepted, while 1 to
// 1001 lose the whole reply, index 1 included. An unknown name such as x counts toward that range
// too.
TEST(UpdateParse, ItemsToUpdates) {
  const struct {
    const char* name;
    std::string reply;
    std::vector<std::string> updates;
  } cases[] = {
      {"two of three", "id[3]=120&action[3]=add&data[3]=x&id[4]=121&action[4]=del", {"120:add:x", "121:del:-"}},
      {"index order, not item order", "id[9]=5&action[9]=b&id[2]=7&action[2]=a", {"7:a:-", "5:b:-"}},
      {"no action", "id[3]=120&data[3]=x", {}},
      {"no id", "action[3]=add&data[3]=x", {}},
      {"hex id", "id[1]=0x10&action[1]=a", {"16:a:-"}},
      {"octal id", "id[1]=010&action[1]=a", {"8:a:-"}},
      {"negative id", "id[1]=-4&action[1]=a", {}},
      {"names without regard to case", "ID[1]=3&Action[1]=a&DATA[1]=d", {"3:a:d"}},
      {"index below 1 ignored", "id[0]=3&action[0]=a", {}},
      {"unindexed item spoils the next name", "junk=1&id[1]=3&action[1]=a", {}},
      {"empty value sets nothing", "id[1]=&action[1]=a", {}},
      {"no indexes", "id=3&action=a", {}},
      {"unterminated index", "id[1=3&action[1]=a", {}},
      {"range of a thousand", "id[1]=1&action[1]=a&id[1000]=2&action[1000]=b", {"1:a:-", "2:b:-"}},
      {"huge range refused", "id[1]=1&action[1]=a&id[1001]=2&action[1001]=b", {}},
      {"enormous index refused", "id[1]=1&action[1]=a&x[99999999999999999999]=1", {}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new manager for each row, so that neither updates nor the received count carry over.
    CUpdateMgr mgr;
    mgr.Init();
    mgr.AddUpdatesFromCmdString(c.reply.c_str());
    EXPECT_EQ(Listed(mgr), c.updates);
    EXPECT_EQ(mgr.GetNumReceived(), static_cast<int>(c.updates.size()));
  }
}

TEST(UpdateParse, ProcessRaisesHighestID) {
  CUpdateMgr mgr;
  mgr.Init();
  mgr.AddUpdatesFromCmdString("id[1]=120&action[1]=a&data[1]=\\046&id[2]=50&action[2]=b");
  EXPECT_EQ(mgr.GetNumUpdatesToProcess(), 2);
  EXPECT_EQ(mgr.ProcessUpdates(), 2);
  EXPECT_EQ(mgr.GetNumUpdatesToProcess(), 0);
  // The highest ID is a maximum, not the last ID handled; the next request to the server starts
  // from it.
  EXPECT_EQ(mgr.GetHighestID(), 120);  // 50 is below what was handled
  mgr.AddUpdatesFromCmdString("id[1]=1&action[1]=a");
  mgr.ClearUpdatesToProcess();
  EXPECT_EQ(mgr.ProcessUpdates(), 0);
}

TEST(UpdateParse, ReadStringFromBuffer) {
  // The bytes 0x01 and 0xff end a line just as CR and LF do, and a run of such bytes yields no
  // empty lines. 0x92 turns into a plain apostrophe, while 0xb0 passes through unchanged.
  const std::string buf = std::string("it\x92s ok\r\n\r\nnext\xb0") + "\x01" + "\xff" + "last";
  std::vector<std::string> lines;
  int pos = 0;
  char out[64];
  while (CUpdateMgr::ReadStringFromBuffer(buf.data(), &pos, static_cast<int>(buf.size()), out, sizeof out))
    lines.push_back(out);
  EXPECT_EQ(lines, (std::vector<std::string>{"it's ok", "next\xb0", "last"}));
  // The position must reach the end of the buffer, which shows that the loop stopped because the
  // input was used up.
  EXPECT_EQ(pos, static_cast<int>(buf.size()));
  pos = 0;
  // Four bytes hold three characters and the terminator, so "abcdef" is cut to "abc" and the call
  // still succeeds.
  char small[4];
  ASSERT_TRUE(CUpdateMgr::ReadStringFromBuffer("abcdef", &pos, 6, small, sizeof small));
  EXPECT_STREQ(small, "abc");
  EXPECT_FALSE(CUpdateMgr::ReadStringFromBuffer(nullptr, &pos, 6, small, sizeof small));
}

class UpdateServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Ok());
    // Connections go to the loopback server, while the request still names the configured host
    // upd.test, as the first test checks.
    FenNet_SetConnectTo(server.HostPort().c_str());
    g_FenInfo.Clear();
    const std::string info = "[servers]\nupdate=upd.test\nupdatepassword=Zq7pass\n";
    ASSERT_TRUE(g_FenInfo.LoadFromBuf(info.data(), static_cast<int32_t>(info.size()), nullptr));
    log = std::filesystem::path(env.root) / "net.log";
    ASSERT_TRUE(fenLog.Init(log.c_str(), true, false));
    g_FenServerPost.SetFenLog(&fenLog);
    ASSERT_TRUE(g_FenServerPost.Init());
    mgr.Init();
  }
  // Runs even when an ASSERT in SetUp failed. The globals outlive the fixture, so the log is
  // detached from g_FenServerPost before it is closed and destroyed.
  void TearDown() override {
    mgr.Term();
    g_FenServerPost.Term();
    g_FenServerPost.SetFenLog(nullptr);
    fenLog.Term();
    g_FenInfo.Clear();
    FenNet_SetConnectTo(nullptr);
  }
  std::string LogText() {
    // The log is closed before the file is read, so call this after the last exchange whose lines
    // matter.
    fenLog.Term();
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The status once it is no longer pending (or after the wait).
  int WaitStatus() {
    int status = mgr.GetUpdateServerStatus();
    for (auto t0 = std::chrono::steady_clock::now();
         status == CUpdateMgr::STATUS_PENDING && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(15);
         status = mgr.GetUpdateServerStatus())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // After 15 seconds this can still be STATUS_PENDING, which then fails the caller's comparison.
    return status;
  }

  // Members are destroyed in reverse order, so env outlasts the manager and the log kept under its
  // root.
  GameTestEnv env;
  loopback::Server server;
  std::filesystem::path log;
  CFenLog fenLog;
  CUpdateMgr mgr;
};

TEST_F(UpdateServer, RequestRepliesAndNextStart) {
  // The fixture set's update reply: ids 120 (add, data x) and 121 (del).
  server.SetReply(loopback::Body(NetFixture("update.txt")));
  // With false the call returns once the exchange is over, so the results can be checked at once;
  // with true it only starts the request, and WaitStatus polls for the end.
  ASSERT_TRUE(mgr.GetUpdatesFromServer(5, false));
  EXPECT_EQ(mgr.GetNumUpdatesToProcess(), 2);
  EXPECT_GT(mgr.GetLastFetchTime(), 0);
  // Must be an ASSERT, because the next line indexes the first request.
  ASSERT_EQ(server.Count(), 1u);
  auto req = server.Requests()[0];
  EXPECT_EQ(req.path, "/FenGlyphtideServlet/FenGlyphtideServlet");
  EXPECT_NE(req.host.find("upd.test"), std::string::npos);
  const std::string body = Plain(req.body);
  // rfind from position 0 tests for a prefix, which also fixes the order of the fields. The limit
  // is the call's first argument, and start is 99 while nothing has been processed.
  EXPECT_EQ(body.rfind("action=update&limit=5&start=99&password=Zq7pass&installguid=", 0), 0u) << body;
  EXPECT_NE(body.find("&lastgetquestion=0&"), std::string::npos);
  EXPECT_NE(body.find("&lastquestionupdateindex=99"), std::string::npos);

  // Handling 120 and 121 raises the highest ID, so the second request asks from 121.
  EXPECT_EQ(mgr.ProcessUpdates(), 2);
  server.SetReply(loopback::Body(Scrambled("retval=ok")));
  ASSERT_TRUE(mgr.GetUpdatesFromServer(5, true));
  EXPECT_EQ(WaitStatus(), CUpdateMgr::STATUS_NO_UPDATES);
  ASSERT_EQ(server.Count(), 2u);
  EXPECT_NE(Plain(server.Requests()[1].body).find("&start=121&"), std::string::npos);

  // The shared password never reaches the log.
  EXPECT_EQ(LogText().find("Zq7pass"), std::string::npos);
}

TEST_F(UpdateServer, StatusOfRefusedAndFailedExchanges) {
  // The item is well formed, yet a retval other than ok discards it and leaves the fetch time at
  // 0.
  server.SetReply(loopback::Body(Scrambled("retval=busy&id[1]=5&action[1]=a")));
  ASSERT_TRUE(mgr.GetUpdatesFromServer(5, false));  // the server answered
  EXPECT_EQ(mgr.GetUpdateServerStatus(), CUpdateMgr::STATUS_FAILED);  // and the tracker is gone
  EXPECT_EQ(mgr.GetNumUpdatesToProcess(), 0);
  EXPECT_EQ(mgr.GetLastFetchTime(), 0);

  EXPECT_FALSE(mgr.GetUpdatesFromServer(-1, true));
  EXPECT_EQ(mgr.GetUpdateServerStatus(), CUpdateMgr::STATUS_FAILED);

  // Nobody listening: the request fails and stays held until cancelled.
  FenNet_SetConnectTo(("127.0.0.1:" + std::to_string(loopback::Server::UnusedPort())).c_str());
  EXPECT_FALSE(mgr.GetUpdatesFromServer(5, false));
  // Refused because the failed request is still held, even though this call would not wait.
  EXPECT_FALSE(mgr.GetUpdatesFromServer(5, true));
  mgr.CancelUpdateServerComm();
  FenNet_SetConnectTo(server.HostPort().c_str());
  server.SetReply(loopback::Body(Scrambled("retval=ok&id[1]=7&action[1]=a")));
  ASSERT_TRUE(mgr.GetUpdatesFromServer(5, true));
  EXPECT_EQ(WaitStatus(), CUpdateMgr::STATUS_UPDATES);

  // Cancelling a running request frees the way for the next.
  server.SetReply(loopback::WithFault(loopback::Fault::Silent));
  ASSERT_TRUE(mgr.GetUpdatesFromServer(5, true));
  // The silent server sends no answer, so the request is sure to be pending here and in the next
  // call.
  EXPECT_EQ(mgr.GetUpdateServerStatus(), CUpdateMgr::STATUS_PENDING);
  EXPECT_FALSE(mgr.GetUpdatesFromServer(5, true));
  mgr.CancelUpdateServerComm();
  EXPECT_EQ(mgr.GetUpdateServerStatus(), CUpdateMgr::STATUS_FAILED);
}

// A reply longer than the client's room is cut there and read as far as it goes; the request is
// never sent again once the server has answered it.
TEST_F(UpdateServer, AnOverlongReplyIsCutAndTheRequestSentOnce) {
  // The one real item stands at the front, so it survives the cut; the padding has no index and
  // adds no update, even if the cut falls inside it.
  std::string reply = "retval=ok&id[1]=7&action[1]=a&";
  while (reply.size() < 400 * 1024) reply += "pad=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx&";
  server.SetReply(loopback::Body(reply));
  ASSERT_TRUE(mgr.GetUpdatesFromServer(5, true));
  EXPECT_EQ(WaitStatus(), CUpdateMgr::STATUS_UPDATES);
  EXPECT_EQ(mgr.GetNumUpdatesToProcess(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a late second try would show here
  EXPECT_EQ(server.Count(), 1u);
}

}  // namespace
