// The network dialogs over a running title screen against a scripted server on 127.0.0.1: the
// tell-a-friend form and its two-leg sending, the network check before a web page opens with its
// notices, and the e-mail capture. Long time-outs are reached by moving the system clock on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "NetFixture.h"
#include "base/fen/FenEncrypt.h"
#include "base/fen/FenInfo.h"
#include "base/fen/FenTime.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/BrowseWeb.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "framework/FenGameWnd.h"
#include "game/frontend/TitlePost.h"
#include "game/MessageBoxScreen.h"
#include "game/app/DlgFuncs.h"
#include "game/app/GameMgr.h"
#include "game/online/EmailCaptureStates.h"
#include "game/online/FenServerPost.h"
#include "game/online/NetCheckStates.h"
#include "game/online/NetRunLoop.h"
#include "game/online/TellFriendStates.h"
#include "game/online/WorkingNetCommState.h"

// Drives the network dialogs from the title screen, state 3, by calling the current state's key,
// character and update handlers directly. Commands the dialogs post are collected; Deliver offers
// them to the current screen and then to the handler its switch names, and Pump repeats that
// between updates until a condition holds. Connections to whatever host lead to one loopback
// server, which picks its reply by host name, so a two-leg exchange can be scripted leg by leg.
// Switches, hooks and results are globals, so SetUp must set them before a dialog opens and
// TearDown puts them back.
extern CFenInfo g_FenInfo;

namespace netdialogs_test {

using loopback::Fault;
using Clock = std::chrono::steady_clock;
// System time is counted in units of 100 nanoseconds: ten million to the second, and ten thousand
// to the millisecond.
constexpr LONGLONG kSecond = 10000000;

// Takes the place of the browser: the addresses handed to the opener, in order. A test that opens
// pages in several steps clears it between them.
std::vector<std::string> g_Opened;
int RecordUrl(const char* url) {
  g_Opened.emplace_back(url);
  return 0;
}

std::string g_Clipboard;
// An empty g_Clipboard reports failure, which is how a test plays a clipboard without text.
// Otherwise at most room bytes are copied, and no terminating zero is added.
bool FakeClipboard(char* out, size_t room) {
  if (g_Clipboard.empty()) return false;
  std::memcpy(out, g_Clipboard.data(), std::min(room, g_Clipboard.size()));
  return true;
}

// Encodes a reply for the check leg. That leg travels encoded both ways, while the send leg's
// request and reply are plain text, so SendReply bodies are used without this.
std::string Scrambled(const std::string& text) {
  std::vector<char> out(2 * text.size() + 64);
  EXPECT_TRUE(fenEncryptToHTTPString(text.c_str(), out.data(), static_cast<int>(out.size()), 0));
  return out.data();
}

// A body that does not decode gives an empty string, so the caller's comparison fails with a
// readable message.
std::string Unscrambled(const std::string& body) {
  std::vector<char> out(body.size() + 16);
  if (!fenDecryptFromHTTPString(body.c_str(), out.data(), static_cast<int>(out.size()), 0)) return "";
  return out.data();
}

// "retval=ok&check=ok", nine skipped characters, then the host.
std::string CheckReply(const std::string& host) { return "retval=ok&check=ok&sendurl=" + host; }
// "retval=ok", then the count at offset 19.
std::string SendReply(const std::string& count) { return "retval=ok&nummails=" + count; }

class NetDialogTest : public MessageBoxScreenTest {
 protected:
  void SetUp() override {
    MessageBoxScreenTest::SetUp();
    ASSERT_TRUE(server.Ok());
    CImageMgr* images = g_Vex.GetImageMgr();
    // The dialogs' boxes, buttons, check boxes and the five animation frames are registered here
    // under the set names and sizes the tests rely on. The ASSERT ends SetUp at the first picture
    // that cannot be added.
    for (int frame : {7, 9, 10, 12, 29}) ASSERT_NE(images->AddImage(480, 300, "GAME_MESSAGEBOXES", frame, 0), nullptr);
    ASSERT_NE(images->AddImage(480, 300, "GAME_WORKING", 1, 0), nullptr);
    ASSERT_NE(images->AddImage(200, 100, "ADDEMAIL_DIALOG", 1, 0), nullptr);
    for (int frame = 1; frame <= 5; ++frame)
      ASSERT_NE(images->AddImage(48, 48, "GAME_WORKING_ANIMATION", frame, 0), nullptr);
    for (int frame = 1; frame <= 4; ++frame) ASSERT_NE(images->AddImage(24, 24, "GAME_CHECKBOXES", frame, 0), nullptr);
    for (const char* set : {"GAME_BUTTONS_SEND", "GAME_BUTTONS_DLGNOTHANKS", "GAME_BUTTONS_DLGSUBMIT"})
      ASSERT_NE(images->AddImage(108, 40, set, 1, 0), nullptr);
    g_FenInfo.Clear();
    // Names the host the check leg talks to. The send leg's host comes from the check's reply
    // instead.
    const std::string info = "[servers]\ntellfriend=friend.test\n";
    ASSERT_TRUE(g_FenInfo.LoadFromBuf(info.data(), static_cast<int32_t>(info.size()), nullptr));
    // Leads connections to the loopback port while the request keeps its own host name. That lets
    // the .test names work without a name lookup and lets the server tell send.friend.test from
    // friend.test.
    FenNet_SetConnectTo(server.HostPort().c_str());
    Utils_SetUrlOpener(RecordUrl);
    NetDlg_SetClipboardReader(FakeClipboard);
    g_Opened.clear();
    g_Clipboard.clear();
    // The title's own commands join the window's queue like everyone else's.
    g_TitlePoster.post = [](DWORD command, LONG value) { ::PostMessage(g_hWnd, WM_COMMAND, command, value); };
    // A pass or an "always connected" choice left by an earlier test would make the network check
    // open pages at once, without its box.
    g_bAlwaysNetConnected = g_bAlreadyCheckedAndPassed = false;
    g_sNetCheckUrl[0] = 0;
    g_sTellFriendYourName[0] = g_sTellFriendYourEmail[0] = 0;
  }
  // A box still standing over a saved screen is popped before the base class takes the screens
  // down. The server and the hooks follow, because the next test shares the same globals.
  void TearDown() override {
    if (g_StateMgr.ExistSaveState()) g_StateMgr.PopState();
    MessageBoxScreenTest::TearDown();
    server.Stop();
    FenNet_SetConnectTo(nullptr);
    Utils_SetUrlOpener(nullptr);
    NetDlg_SetClipboardReader(nullptr);
    g_TitlePoster = STitlePoster{};
    g_FenInfo.Clear();
    g_bAlwaysNetConnected = g_bAlreadyCheckedAndPassed = false;
    g_bDoEmailCapture = false;
  }

  // Gives 0 when there is no current state, so a comparison with a real id fails instead of
  // following a null pointer.
  static DWORD CurID() { return g_StateMgr.GetCurState() ? g_StateMgr.GetCurState()->GetID() : 0; }
  // Returns whether the screen took the key, which the working box's test uses to show that a
  // closing box refuses it.
  static bool Key(int key) { return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnKeyDown(key, 0); }); }
  static void Type(const std::string& text) {
    for (char c : text) g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnChar(c, 0); });
  }
  static void Command(int command, LONG value = 0) {
    g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnCommand(0, command, value); });
  }

  // Posted commands go to the current screen first and then, for the network dialogs' commands,
  // where the game manager sends them. Every command seen is kept.
  void Deliver() {
    // Handling one command may post another, so the queue is emptied in rounds. The limit of six
    // keeps commands that go on posting each other from hanging the test; what is left waits for
    // the next call.
    for (int round = 0; round < 6; ++round) {
      std::vector<PostedCommand> posted = m_Sink.Take();
      if (posted.empty()) return;
      for (const PostedCommand& c : posted) {
        // Noted before anyone handles it, so Saw tells that a command was posted, whether or not a
        // screen took it.
        seen.push_back(int(c.command));
        // A command the current screen takes goes no further; the switch below sees just the ones
        // it turned down.
        if (g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnCommand(0, c.command, c.value); })) continue;
        switch (c.command) {
          case 42085: Dlg_OnEmailCaptureExit(int(c.value)); break;
          case 42086: Dlg_DoEmailCapture(); break;
          case 42097: Dlg_OnNetCheckExit(int(c.value)); break;
          case 42098: Dlg_OnNoNetExit(int(c.value)); break;
          case 45174: g_StateMgr.PushState(kWorkingTellFriendStateID); break;
          default: break;
        }
      }
    }
  }
  bool Saw(int command) const { return std::find(seen.begin(), seen.end(), command) != seen.end(); }

  // Frames of the current screen until the condition holds (or the wait ends); with shift, the
  // system clock moves on a second every frame.
  bool Pump(const std::function<bool()>& done, double seconds = 10, bool shift = false) {
    // The wait is measured on the steady clock, which shifting the system time does not touch.
    // With shift, a frame takes about 5 ms of real time but a second of system time, so a
    // 15-second time-out passes in about 15 frames.
    for (auto t0 = Clock::now(); std::chrono::duration<double>(Clock::now() - t0).count() < seconds;) {
      Deliver();
      if (done()) return true;
      g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
      Deliver();
      if (done()) return true;
      if (shift) Fen_ShiftSystemTime(kSecond);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  // Both casts give null when another screen is current, so a null Sending() also serves as the
  // sign that the sending box has closed.
  CTellFriendState* Form() { return dynamic_cast<CTellFriendState*>(g_StateMgr.GetCurState()); }
  CWorkingTellAFriendState* Sending() { return dynamic_cast<CWorkingTellAFriendState*>(g_StateMgr.GetCurState()); }

  // Opens the form, fills the six fields and presses Send.
  void FillAndSend(const std::vector<std::string>& values) {
    // An ASSERT that fails in here leaves just this helper, so a caller has to check the current
    // screen itself.
    CTellFriendState::Do(true);
    ASSERT_NE(Form(), nullptr);
    // A shorter list leaves the later fields as the form opened them. The form does not bring
    // friends back, so three values mean a name, the player's own address and one friend.
    for (size_t i = 0; i < values.size(); ++i) {
      Form()->Field(int(i)).SetText(values[i].c_str());
    }
    // Enter presses Send. For acceptable values the form posts 45174, and the Deliver after it
    // pushes the sending box; without that call the form would still be the current screen.
    Key(13);
    Deliver();
  }

  loopback::Server server;
  // Grows for the whole test. A test that loops over cases clears it first, or Saw would find a
  // command of an earlier case.
  std::vector<int> seen;
};

// ---- Tell-a-friend ----

TEST_F(NetDialogTest, TellFriendSendsBothLegs) {
  // The replies of the fixture set: the check names send.friend.test, the send counts three.
  server.SetReply(loopback::Body(NetFixture("tellfriend_check.txt")));
  // A reply set with a host name answers that host alone; the one set without a name answers the
  // rest, here the check leg.
  server.SetReply("send.friend.test", loopback::Body(NetFixture("tellfriend_send.txt")));
  FillAndSend({"A&l", "al@x.test", "b@y.test", "", "", ""});
  ASSERT_EQ(CurID(), kWorkingTellFriendStateID);
  ASSERT_TRUE(Pump([] { return CurID() == 3; }));
  EXPECT_EQ(CWorkingTellAFriendState::m_nNumEMailsSent, 3);
  // 45175 reports a finished sending and 45177 a failed one; the failure test expects exactly the
  // reverse.
  EXPECT_TRUE(Saw(45175));
  EXPECT_FALSE(Saw(45177));
  const std::vector<loopback::Request> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const std::string check = Unscrambled(requests[0].body);
  // rfind with position 0 can match at the start alone, so this is a prefix test. The body is
  // added to the failure message because the version after it is not fixed here.
  EXPECT_EQ(check.rfind("action=check&version=", 0), 0u) << check;
  EXPECT_NE(check.find("&installguid="), std::string::npos);
  EXPECT_NE(requests[0].host.find("friend.test"), std::string::npos);
  EXPECT_EQ(requests[1].host, "send.friend.test");
  const std::string& send = requests[1].body;
  // The ampersand in the name arrives as a backslash and 046, its octal character code, so it
  // cannot be read as the start of another field. "A&l" thus becomes "A\046l", while the "@" of
  // the addresses stays as it is.
  EXPECT_EQ(send.rfind("action=tellfriend&game=avn4&name=A\\046l&fromemail=al@x.test&toemail1=b@y.test&version=", 0),
            0u)
      << send;
  // An empty friend field is left out altogether, not sent as a key without a value.
  EXPECT_EQ(send.find("toemail2"), std::string::npos);
  // Name and own address come back at the next opening; the friends do not.
  CTellFriendState::Do(true);
  ASSERT_NE(Form(), nullptr);
  EXPECT_STREQ(Form()->Field(0).GetText(), "A&l");
  EXPECT_STREQ(Form()->Field(1).GetText(), "al@x.test");
  EXPECT_STREQ(Form()->Field(2).GetText(), "");
}

TEST_F(NetDialogTest, TellFriendValuesDecideWhetherAnythingIsSent) {
  struct Case {
    std::vector<std::string> fields;
    bool acceptable;
    const char* friendKeys;  // the friend keys the send body carries
  } cases[] = {
      {{"A", "a@x.test", "b@y.test", "", "", ""}, true, "1"},
      {{"A", "a@x.test", "b@y.test", "zz", "", ""}, true, "12"},
      {{"A", "a@x.test", "", "", "", "d@y.test"}, true, "4"},
      {{"", "a@x.test", "b@y.test", "", "", ""}, false, ""},
      {{"A", "ax.test", "b@y.test", "", "", ""}, false, ""},
      {{"A", "a@x.test", "by.test", "cy", "", ""}, false, ""},
  };
  server.SetReply(loopback::Body(Scrambled(CheckReply("send.friend.test"))));
  server.SetReply("send.friend.test", loopback::Body(SendReply("1")));
  // The server keeps the requests of the whole test, so this counts what should have arrived so
  // far. An acceptable case adds two, check and send: 2, 4 and 6 after the first three, and still
  // 6 after the refused ones.
  size_t sends = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields[0] + "|" + c.fields[1] + "|" + c.fields[2]);
    seen.clear();
    FillAndSend(c.fields);
    EXPECT_EQ(g_bTellFriendBadParams, !c.acceptable);
    EXPECT_EQ(Saw(45176), !c.acceptable) << "the bad-values box";
    if (!c.acceptable) {
      EXPECT_NE(CurID(), kWorkingTellFriendStateID);
      // The box has to go before the next case, which opens the form from the title again.
      if (g_StateMgr.ExistSaveState()) g_StateMgr.PopState();  // the bad-values box
      continue;
    }
    ASSERT_TRUE(Pump([] { return CurID() == 3; }));
    sends += 2;
    const std::vector<loopback::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), sends);
    const std::string& body = requests.back().body;
    // Goes through all four keys, so a key that should be missing is checked as well as one that
    // should be there. For "12", toemail3 and toemail4 must not appear.
    for (char k = '1'; k <= '4'; ++k)
      EXPECT_EQ(body.find(std::string("&toemail") + k + "=") != std::string::npos,
                std::strchr(c.friendKeys, k) != nullptr)
          << k << " in " << body;
  }
  EXPECT_EQ(server.Requests().size(), sends) << "bad values send nothing";
}

TEST_F(NetDialogTest, TellFriendFailuresShowTheCommunicationError) {
  // shift lets the system clock run ahead for cases that may end by a time-out. refuseCheck and
  // refuseSend point that leg at a closed port, so the reply scripted for it is not reached.
  struct Case {
    const char* name;
    loopback::Reply check;
    loopback::Reply send;
    bool shift;
    bool refuseCheck, refuseSend;
  };
  auto body = [](const std::string& b) { return loopback::Body(b); };
  // The 200-byte body gives the reset something to break off in the middle of; a silent reply does
  // not send it.
  auto fault = [](Fault f) {
    loopback::Reply r;
    r.fault = f;
    r.body = std::string(200, 'x');
    return r;
  };
  const std::string host = "send.friend.test";
  // The cut replies sit at the edges of the fixed offsets. "retval=ok&check=ok123456789" is
  // exactly 27 characters, 18 and the nine that are skipped, so no host is left. "retval=ok&num"
  // has 13 and ends before the count at 19. A host outside friend.test, or a whole address in
  // place of a host name, fails the check leg too.
  const Case cases[] = {
      {"check refused", body(Scrambled(CheckReply(host))), body(SendReply("1")), true, true, false},
      {"check silent", fault(Fault::Silent), body(SendReply("1")), true, false, false},
      {"check reset", fault(Fault::ResetMidBody), body(SendReply("1")), true, false, false},
      {"check not ok", body(Scrambled("retval=ok&check=no&sendurl=" + host)), body(SendReply("1")), false, false,
       false},
      {"check names another host", body(Scrambled(CheckReply("mail.elsewhere.example"))), body(SendReply("1")),
       false, false, false},
      {"check names a full address", body(Scrambled(CheckReply("http://" + host + "/x"))), body(SendReply("1")),
       false, false, false},
      {"check without a host", body(Scrambled("retval=ok&check=ok123456789")), body(SendReply("1")), false, false,
       false},
      {"check cut short", body(Scrambled("retval=ok&check")), body(SendReply("1")), false, false, false},
      {"send refused", body(Scrambled(CheckReply(host))), body(SendReply("1")), true, false, true},
      {"send silent", body(Scrambled(CheckReply(host))), fault(Fault::Silent), true, false, false},
      {"send reset", body(Scrambled(CheckReply(host))), fault(Fault::ResetMidBody), false, false, false},
      {"send not ok", body(Scrambled(CheckReply(host))), body("retval=no&nummails=3"), false, false, false},
      {"send cut short", body(Scrambled(CheckReply(host))), body("retval=ok&num"), false, false, false},
      {"send counts none", body(Scrambled(CheckReply(host))), body(SendReply("0")), false, false, false},
  };
  const std::string live = server.HostPort();
  // Nothing listens on an unused port, so a connection to it is refused at once rather than left
  // unanswered.
  const std::string dead = "127.0.0.1:" + std::to_string(loopback::Server::UnusedPort());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    server.SetReply(c.check);
    server.SetReply(host, c.send);
    // Set anew for each case, because a refused leg leaves the address pointing at the dead port.
    FenNet_SetConnectTo(c.refuseCheck ? dead.c_str() : live.c_str());
    // Requests add up over the cases, so waiting for before + 1 means this case's own check
    // request.
    const size_t before = server.Count();
    FillAndSend({"A", "a@x.test", "b@y.test"});
    ASSERT_EQ(CurID(), kWorkingTellFriendStateID);
    if (c.refuseSend) {
      // The check is answered before the send leg starts, which then meets a closed port.
      ASSERT_TRUE(server.WaitFor(before + 1, 5000));
      // No frame is pumped during this pause. The answer has time to arrive, but the box gets its
      // next update after the address has changed.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      FenNet_SetConnectTo(dead.c_str());
    }
    const auto t0 = Clock::now();
    // Closed: the title shows its error box over itself at once.
    ASSERT_TRUE(Pump([this] { return Sending() == nullptr; }, 20, c.shift));
    // This is real time: a case with a long time-out has to end through the shifted clock, not by
    // being waited out.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 15.0);
    // The count and the cancelled mark are static and outlive the box, so they can be read after
    // it has closed. A failure must leave no count behind, and must not look like a cancel.
    EXPECT_EQ(CWorkingTellAFriendState::m_nNumEMailsSent, 0);
    EXPECT_FALSE(CWorkingTellAFriendState::GetCanceled());
    EXPECT_TRUE(Saw(45177)) << "the communication-error box";
    EXPECT_FALSE(Saw(45175));
    if (g_StateMgr.ExistSaveState()) g_StateMgr.PopState();
  }
}

// The server stays silent in the leg under test, so the exchange is certain to be running when
// Cancel arrives, and nothing but Cancel can end it this early.
TEST_F(NetDialogTest, TellFriendCancelInEitherLegStopsQuietly) {
  const std::string host = "send.friend.test";
  for (bool sendLeg : {false, true}) {
    SCOPED_TRACE(sendLeg ? "send leg" : "check leg");
    seen.clear();
    loopback::Reply silent;
    silent.fault = Fault::Silent;
    server.SetReply(sendLeg ? loopback::Body(Scrambled(CheckReply(host))) : silent);
    server.SetReply(host, silent);
    const size_t before = server.Count();
    FillAndSend({"A", "a@x.test", "b@y.test"});
    ASSERT_NE(Sending(), nullptr);
    if (sendLeg) {
      // Two requests beyond before mean the check was answered and the send leg has reached the
      // server. Frames must be pumped here, because the box moves from one leg to the next in its
      // updates.
      ASSERT_TRUE(Pump([&] { return Sending() && !Sending()->IsCheckLeg() && server.Count() >= before + 2; }));
    } else {
      // The check request leaves as soon as the box opens, so waiting on the server is enough and
      // no frame is needed.
      ASSERT_TRUE(server.WaitFor(before + 1, 5000));
    }
    // Escape while the exchange runs changes nothing.
    Key(27);
    Deliver();
    ASSERT_NE(Sending(), nullptr);
    const auto t0 = Clock::now();
    Command(kMessageBoxCancel);
    ASSERT_TRUE(Pump([] { return CurID() == 3; }, 5));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 3.0) << "the exchange is stopped, not waited out";
    // A cancel shows in this mark alone; neither the success nor the error command is posted.
    EXPECT_TRUE(CWorkingTellAFriendState::GetCanceled());
    EXPECT_FALSE(Saw(45177));
    EXPECT_FALSE(Saw(45175));
  }
}

TEST_F(NetDialogTest, TellFriendFormFocusTypingAndPaste) {
  CTellFriendState::Do(true);
  CTellFriendState* form = Form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->GetActiveEditControlIndex(), 0);
  // Five Tabs lead from field 0 to field 5, the last of the six; the sixth wraps.
  for (int i = 0; i < 5; ++i) Key(9);
  EXPECT_EQ(form->GetActiveEditControlIndex(), 5);
  Key(9);
  EXPECT_EQ(form->GetActiveEditControlIndex(), 0) << "Tab from the last field wraps";
  form->DecActiveEditControl();
  EXPECT_EQ(form->GetActiveEditControlIndex(), 5) << "back from the first field wraps";
  // Brings the focus from field 5 back to field 0, which the paste below goes into.
  form->IncActiveEditControl();

  // The tab and the line end are dropped, so the paste leaves "abc" and 58 of the 100 x's, 61
  // characters. Typing may go one further, to 62: of "yz" the "y" fits and the "z" is refused.
  g_Clipboard = std::string("ab\tc\r\n") + std::string(100, 'x');
  Command(kPasteCommand);
  const std::string pasted = form->Field(0).GetText();
  EXPECT_EQ(pasted.size(), 61u);
  EXPECT_EQ(pasted.substr(0, 3), "abc") << "control characters are dropped";
  Type("yz");
  EXPECT_EQ(std::string(form->Field(0).GetText()).size(), 62u) << "typing stops at the field's limit";
  Type("\b");
  EXPECT_EQ(std::string(form->Field(0).GetText()).size(), 61u);
  g_Clipboard.clear();
  Command(kPasteCommand);
  EXPECT_EQ(std::string(form->Field(0).GetText()).size(), 61u) << "an empty clipboard changes nothing";

  // A click on another field's place moves the focus there.
  const RECT box = form->GetBoxRect();
  // The point is counted from the box's own corner, 706 across and 342 down, so the test does not
  // depend on where the box stands on the screen.
  g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnLButtonDown(0, box.left + 556 + 150, box.top + 358 - 16); });
  EXPECT_EQ(form->GetActiveEditControlIndex(), 5);
  Key(27);
  Deliver();
  EXPECT_EQ(CurID(), 3u);
  EXPECT_FALSE(Saw(45166)) << "Cancel sends nothing";
}

// ---- The working box ----

// An exchange that cannot start.
class FailingComm : public CWorkingNetCommBaseState {
 public:
  // Goes to the closing sub-state itself before reporting failure. That is what makes the box
  // refuse keys and close at its next update.
  bool StartComm() override {
    SetSubState(kSubClosing);
    return false;
  }
  bool CancelComm() override { return true; }
  bool UpdateComm() override { return true; }
};
constexpr DWORD kFailingCommStateID = 99;  // outside the game's table

TEST_F(NetDialogTest, WorkingBoxAnimatesByTheClock) {
  loopback::Reply silent;
  silent.fault = Fault::Silent;
  server.SetReply(silent);
  FillAndSend({"A", "a@x.test", "b@y.test"});
  ASSERT_NE(Sending(), nullptr);
  EXPECT_EQ(Sending()->GetAnimationFrame(), 5);
  // The box opens on frame 5, so the first update wraps to 1. The second comes at once, with no
  // period gone by, and stays on 1. The five after it each follow a full period: 2, 3, 4, 5 and
  // round to 1.
  const int expected[] = {1, 1, 2, 3, 4, 5, 1};
  for (size_t i = 0; i < std::size(expected); ++i) {
    // After the first step, every other update comes a period later; one comes at once.
    if (i >= 2) Fen_ShiftSystemTime(LONGLONG(CWorkingNetCommBaseState::m_nWorkingAnimationPeriodMS) * 10000);
    g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
    ASSERT_NE(Sending(), nullptr);
    EXPECT_EQ(Sending()->GetAnimationFrame(), expected[i]) << "update " << i;
  }
  // The server stays silent, so the exchange is ended by hand before the fixture is taken down.
  Command(kMessageBoxCancel);
  EXPECT_TRUE(Pump([] { return CurID() == 3; }, 5));
}

TEST_F(NetDialogTest, WorkingBoxWhoseExchangeCannotStartClosesAtTheNextUpdate) {
  g_StateMgr.Term();
  // This factory makes the failing box and answers null for any other id, state 3 included;
  // SetState(3) is still expected to succeed.
  g_StateMgr.Init([](DWORD id, int, void*, DWORD) -> CFenGameState* {
    return id == kFailingCommStateID ? new FailingComm() : nullptr;
  });
  ASSERT_TRUE(g_StateMgr.SetState(3));
  ASSERT_TRUE(g_StateMgr.PushState(kFailingCommStateID));
  auto* box = dynamic_cast<FailingComm*>(g_StateMgr.GetCurState());
  ASSERT_NE(box, nullptr) << "shown until the next update";
  EXPECT_FALSE(Key(27)) << "keys are not taken while closing";
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
  EXPECT_EQ(CurID(), 3u);
  Deliver();
  // The commands 45175 and 45177 therefore have to come from the class of the particular exchange,
  // not from the shared base.
  EXPECT_TRUE(seen.empty()) << "the base posts no result of its own";
}

// ---- Network check ----

TEST_F(NetDialogTest, NetCheckOpensReachablePagesOnly) {
  const std::string url = "http://games.test/more";
  Dlg_DoNetCheck(url.c_str());
  ASSERT_EQ(CurID(), kNetCheckStateID);
  // The box stands at least 750 ms; Escape before that does nothing.
  Key(27);
  EXPECT_EQ(CurID(), kNetCheckStateID);
  ASSERT_TRUE(Pump([] { return CurID() == 3; }, 10));
  // Exactly one: the page opens when the check has passed, not already when the box appears.
  ASSERT_EQ(g_Opened.size(), 1u);
  EXPECT_EQ(g_Opened[0], url);
  EXPECT_TRUE(g_bAlreadyCheckedAndPassed);
  // Later pages in the run open without a check.
  Dlg_DoNetCheck("https://games.test/two");
  EXPECT_EQ(CurID(), 3u);
  ASSERT_EQ(g_Opened.size(), 2u);

  // Only web addresses reach the opener; a long one is cut to 255 characters.
  const struct {
    std::string url;
    bool opened;
  } addresses[] = {{"file:///etc/passwd", false},
                   {"mailto:a@b.test", false},
                   {"http://games.test/a b", false},
                   {"http://games.test/" + std::string(300, 'p'), true}};
  // The pass from above still stands, so each call opens or refuses the page before it returns and
  // no frames are pumped. The last address has 18 characters before its 300 p's, 318 in all; the
  // opener gets the first 255, which end in 237 p's.
  for (const auto& a : addresses) {
    SCOPED_TRACE(a.url.substr(0, 40));
    g_Opened.clear();
    Dlg_DoNetCheck(a.url.c_str());
    EXPECT_EQ(g_Opened.size(), a.opened ? 1u : 0u);
    if (a.opened) {
      EXPECT_EQ(g_Opened[0], a.url.substr(0, 255));
    } else {
      // A refused address puts up a message box over the title, which must be popped before the
      // next case.
      EXPECT_EQ(CurID(), kMessageBoxStateID) << "the can't-open box";
      g_StateMgr.PopState();
    }
  }
}

TEST_F(NetDialogTest, NetCheckUnreachableAsksAndRemembers) {
  // A port without a listener refuses the connection, so the check fails quickly and the clock
  // need not be shifted.
  FenNet_SetConnectTo(("127.0.0.1:" + std::to_string(loopback::Server::UnusedPort())).c_str());
  Dlg_DoNetCheck("http://games.test/more");
  ASSERT_EQ(CurID(), kNetCheckStateID);
  ASSERT_TRUE(Pump([] { return CurID() == kNoNetStateID; }, 10)) << CurID() << " " << seen.size();
  EXPECT_TRUE(Saw(42097));
  EXPECT_TRUE(g_Opened.empty());
  // Tick "always connected", then No: nothing opens, and the option is set.
  Command(42100);
  // Escape answers No. The tick is kept all the same, since it belongs to the option and not to
  // the answer.
  Key(27);
  Deliver();
  EXPECT_EQ(CurID(), 3u);
  EXPECT_TRUE(g_Opened.empty());
  EXPECT_TRUE(g_bAlwaysNetConnected);
  Dlg_DoNetCheck("http://games.test/next");
  EXPECT_EQ(CurID(), 3u) << "no check, no warning";
  EXPECT_EQ(g_Opened.size(), 1u);

  // Yes opens the page anyway and counts as a pass (in a fresh run).
  g_bAlwaysNetConnected = g_bAlreadyCheckedAndPassed = false;
  g_Opened.clear();
  Dlg_DoNetCheck("http://games.test/third");
  ASSERT_TRUE(Pump([] { return CurID() == kNoNetStateID; }, 10));
  // Enter answers Yes. The failed check then no longer matters: the page opens, and later pages in
  // the run would skip the check.
  Key(13);
  Deliver();
  ASSERT_EQ(g_Opened.size(), 1u);
  EXPECT_EQ(g_Opened[0], "http://games.test/third");
  EXPECT_TRUE(g_bAlreadyCheckedAndPassed);
}

// Brackets the time-out from both sides. After one shifted second and one real second of frames
// the check must still be running; another 16 shifted seconds must end it. The limit therefore
// lies between about 2 and 18 seconds.
TEST_F(NetDialogTest, NetCheckOfASilentServerEndsAtItsTimeOut) {
  loopback::Reply silent;
  silent.fault = Fault::Silent;
  server.SetReply(silent);
  Dlg_DoNetCheck("http://games.test/more");
  ASSERT_EQ(CurID(), kNetCheckStateID);
  Fen_ShiftSystemTime(kSecond);
  // Here Pump is meant to run out: false says the box was still the current screen after a full
  // real second of updates.
  EXPECT_FALSE(Pump([] { return CurID() != kNetCheckStateID; }, 1.0)) << "still checking";
  Fen_ShiftSystemTime(16 * kSecond);
  const auto t0 = Clock::now();
  ASSERT_TRUE(Pump([] { return CurID() == kNoNetStateID; }, 5));
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 3.0);
  EXPECT_TRUE(g_Opened.empty());
}

// 42100 switches the server communication off and 42099 switches it on again. In the player's own
// case the switch goes false, true, false; when forced it starts as true and 42099 must not clear
// it, so the expected end value equals forced.
TEST_F(NetDialogTest, NoServerNoticeSetsTheSwitchUnlessForced) {
  for (bool forced : {false, true}) {
    SCOPED_TRACE(forced ? "forced off" : "player's choice");
    g_bForceDisableInternetHighScores = forced;
    g_bDisableRecordsServerCommunications = forced;
    seen.clear();
    CNoCommState::Do(false);
    ASSERT_EQ(CurID(), kNoCommStateID);
    Command(42100);
    EXPECT_TRUE(g_bDisableRecordsServerCommunications);
    Command(42099);
    EXPECT_EQ(g_bDisableRecordsServerCommunications, forced);
    Key(32);
    Deliver();
    EXPECT_EQ(CurID(), 3u);
    EXPECT_TRUE(Saw(42166));
  }
  // TearDown does not reset these two, so the test does it itself.
  g_bForceDisableInternetHighScores = g_bDisableRecordsServerCommunications = false;
}

// ---- E-mail capture ----

class EmailCaptureTest : public NetDialogTest {
 protected:
  // The base runs first, so connections already lead to the loopback server when g_FenServerPost
  // starts. The capture is switched on here because it is off as built.
  void SetUp() override {
    NetDialogTest::SetUp();
    ASSERT_TRUE(g_FenServerPost.Init());
    g_bDoEmailCapture = true;
    g_bEmailPosted = g_bDidEmailDlg = false;
    g_sEmail[0] = 0;
    g_bRedundantEmailPost = false;
    std::strcpy(g_sEmailServer, "mail.test");
    std::strcpy(g_sEmailFile, "email.php");
    // The address goes where %s stands. The %d and %n have no arguments, and a printf-style call
    // would read or write through garbage for them, so they must reach the server unchanged.
    std::strcpy(g_sEmailPostString, "address=%s&pct=%d%n");
  }
  void TearDown() override {
    g_FenServerPost.Term();
    EmailCapture_Update();
    NetDialogTest::TearDown();
  }
  CEmailCaptureState* Capture() { return dynamic_cast<CEmailCaptureState*>(g_StateMgr.GetCurState()); }
};

TEST_F(EmailCaptureTest, OffAsBuiltDoesNothing) {
  // With the switch off no box opens, and the offer is not marked as made either.
  g_bDoEmailCapture = false;
  Dlg_DoEmailCapture();
  EXPECT_EQ(CurID(), 3u);
  EXPECT_FALSE(g_bDidEmailDlg);
}

// Refused are a five-character address, one with a space, one with a comma and one without a dot
// after the "@". An ampersand is allowed; it is written as a backslash and 046 in the post, as in
// the tell-a-friend form.
TEST_F(EmailCaptureTest, AddressRulesAndThePost) {
  struct Case {
    const char* typed;
    bool accepted;
  } cases[] = {{"a@b.c", false}, {"al @b.test", false}, {"al,x@b.test", false}, {"al@btest", false},
               {"al&x@b.test", true}};
  Dlg_DoEmailCapture();
  ASSERT_NE(Capture(), nullptr);
  EXPECT_TRUE(g_bDidEmailDlg) << "the offer is marked when it opens";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_NE(Capture(), nullptr);
    // Typing relies on the previous refusal having emptied the field; otherwise the addresses
    // would run together and the last one would be refused as well.
    Type(c.typed);
    Key(13);
    Deliver();
    if (!c.accepted) {
      ASSERT_NE(Capture(), nullptr) << "a refused address keeps the box open";
      EXPECT_STREQ(Capture()->GetText(), "") << "and empties it";
    }
  }
  EXPECT_EQ(CurID(), 3u);
  EXPECT_STREQ(g_sEmail, "al&x@b.test");
  ASSERT_TRUE(server.WaitFor(1, 10000));
  const loopback::Request post = server.Requests()[0];
  EXPECT_EQ(post.host, "mail.test");
  EXPECT_STREQ(post.body.c_str(), "address=al\\046x@b.test&pct=%d%n") << "the pattern is no format";
  // The request has already reached the server here, yet the flag is still clear:
  // EmailCapture_Update is what notices the finished post and sets it.
  EXPECT_FALSE(g_bEmailPosted) << "queued is not yet posted";
  // Polls for up to 500 rounds of 10 ms, about five seconds, and stops early once the flag is set.
  for (int i = 0; i < 500 && !g_bEmailPosted; ++i) {
    EmailCapture_Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(g_bEmailPosted);
}

TEST_F(EmailCaptureTest, FailedPostLeavesTheAddressUnposted) {
  FenNet_SetConnectTo(("127.0.0.1:" + std::to_string(loopback::Server::UnusedPort())).c_str());
  std::strcpy(g_sEmail, "al@b.test");
  // Starts the post through the exit handler, without opening the box, so the address has to be
  // put into g_sEmail first.
  Dlg_OnEmailCaptureExit(42103);
  // Each round moves the system clock on a second, so up to 400 seconds of waiting or retrying
  // pass in about four real ones. The flag must stay clear all through.
  for (int i = 0; i < 400 && !g_bEmailPosted; ++i) {
    EmailCapture_Update();
    Fen_ShiftSystemTime(kSecond);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EmailCapture_Update();
  EXPECT_FALSE(g_bEmailPosted);
}

TEST_F(EmailCaptureTest, TypingLimitsAndNoThanks) {
  Dlg_DoEmailCapture();
  ASSERT_NE(Capture(), nullptr);
  // While the cursor is shown, the text carries it as a trailing "_". The comparisons below need
  // that, so a hidden cursor stops the test here.
  ASSERT_TRUE(CEmailCaptureState::IsCursorShown());
  Type(std::string(80, 'a'));
  EXPECT_EQ(std::string(Capture()->GetText()), std::string(78, 'a') + "_") << "78 with the cursor shown";
  // Backspace takes the last letter and not the cursor: 78 letters become 77, and the "_" stays at
  // the end.
  Type("\b");
  EXPECT_EQ(std::string(Capture()->GetText()), std::string(77, 'a') + "_");
  Key(27);
  Deliver();
  EXPECT_EQ(CurID(), 3u);
  EXPECT_TRUE(Saw(42085));
  // Gives a post sent by mistake time to arrive; without the pause a count of 0 would prove
  // little.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(server.Count(), 0u) << "No Thanks posts nothing";
  EXPECT_STREQ(g_sEmail, "");
}

TEST_F(EmailCaptureTest, AddAddressPasteIsCutToTheField) {
  // The game's table has no screen for the add-address box: the test's factory makes it.
  g_StateMgr.Term();
  g_StateMgr.Init([](DWORD id, int, void*, DWORD) -> CFenGameState* {
    return id == kAddEmailStateID ? new CAddEmailState() : nullptr;
  });
  ASSERT_TRUE(g_StateMgr.SetState(3));
  CAddEmailState::Do(false);
  auto* box = dynamic_cast<CAddEmailState*>(g_StateMgr.GetCurState());
  ASSERT_NE(box, nullptr);
  g_Clipboard = std::string(100, 'm');
  // 42104 is this box's paste command. Of the 100 characters on the clipboard 48 are kept.
  Command(42104);
  EXPECT_EQ(std::string(box->Field().GetText()), std::string(48, 'm'));
  // Enter copies the field to g_sAddEmail and posts 45152, and the copy is still there after the
  // box has closed.
  Key(13);
  Deliver();
  EXPECT_EQ(CurID(), 3u);
  EXPECT_EQ(std::string(g_sAddEmail), std::string(48, 'm'));
  EXPECT_TRUE(Saw(45152));
}

}  // namespace netdialogs_test

namespace netdialogs_test {

TEST(NetDialogScreens, TheTableMakesEachDialogsOwnClass) {
  CStateMgr mgr;
  const struct {
    DWORD id;
    bool (*is)(CFenGameState*);
  } cases[] = {
      {10, [](CFenGameState* s) { return dynamic_cast<CEmailCaptureState*>(s) != nullptr; }},
      {12, [](CFenGameState* s) { return dynamic_cast<CNetCheckState*>(s) != nullptr; }},
      {13, [](CFenGameState* s) { return dynamic_cast<CNoNetState*>(s) != nullptr; }},
      {19, [](CFenGameState* s) { return dynamic_cast<CNoCommState*>(s) != nullptr; }},
      {43, [](CFenGameState* s) { return dynamic_cast<CTellFriendState*>(s) != nullptr; }},
      {44, [](CFenGameState* s) { return dynamic_cast<CWorkingTellAFriendState*>(s) != nullptr; }},
  };
  // The caller owns the state CreateGameState returns and deletes it. For an id without a screen
  // the pointer is null, so the cast gives null, the check fails with the id in its message and
  // the delete does nothing.
  for (const auto& c : cases) {
    CFenGameState* state = mgr.CreateGameState(c.id);
    EXPECT_TRUE(c.is(state)) << c.id;
    delete state;
  }
  EXPECT_EQ(mgr.CreateGameState(kAddEmailStateID), nullptr) << "the add-address box has no id in the game";
}

}  // namespace netdialogs_test
