// Posted messages travel through SDL's real event queue and come back in order with
// their parameters; sent messages reach the handlers at once.
#include "base/platform/WinMessage.h"

#include "base/platform/Clock.h"
#include "base/platform/WinConst.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {
// Makes distinct handles that serve only as values to register and compare; n must be at least 1,
// since 0 would give the null handle.
HWND FakeWindow(uintptr_t n) { return reinterpret_cast<HWND>(n * 16); }

// Opens the queue for each test and installs an application handler that records what it receives
// and answers with appTakes. A test may replace that handler with its own.
class WinMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WinMessage_Init());
    WinMessage_SetApplicationHandler([this](const WinEvent& e) {
      appSeen.push_back(e);
      return appTakes;
    });
  }
  // Handlers capture the fixture or a test's local variables, so they are cleared before those
  // references could be used again. FakeWindow(1) is the only window these tests give a handler.
  void TearDown() override {
    WinMessage_SetApplicationHandler({});
    WinMessage_SetWindowHandler(FakeWindow(1), {});
    WinMessage_Term();
    // SDL keeps its D-Bus connection until SDL_Quit, which the game's shut-down calls.
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }
  std::vector<WinEvent> appSeen;
  bool appTakes = true;
};
}  // namespace

TEST_F(WinMessageTest, PostedMessagesKeepTheirParametersAndClass) {
  HWND w = FakeWindow(1);
  // The high word is 1 and the low word 42023; the HIWORD and LOWORD checks at the end read them
  // back apart.
  ASSERT_EQ(0, PostMessage(w, WM_COMMAND, (1u << 16) | 42023u, 7));
  ASSERT_EQ(0, PostMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0));
  ASSERT_EQ(0, PostMessage(w, WM_CLOSE, 0, 0));
  // 0x1241 is delivered as 0x41, and both the window and the lParam of 9 are lost on the way.
  ASSERT_EQ(0, PostMessage(w, WM_CHAR, 0x1241, 9));     // key: only the character's low byte
  ASSERT_EQ(0, PostMessage(w, 1234, 0xFFFFFFFFu, 99));  // lParam of other messages is dropped
  EXPECT_EQ(5, WinMessage_PumpPosted());

  ASSERT_EQ(5u, appSeen.size());
  struct Row { uint32_t cls; UINT msg; WPARAM w; LPARAM l; HWND win; };
  const Row want[] = {
      {kWinEventClassCommand, WM_COMMAND, (1u << 16) | 42023u, 7, w},
      {kWinEventClassPosted, WM_SYSCOMMAND, SC_MINIMIZE, 0, w},
      {kWinEventClassPosted, WM_CLOSE, 0, 0, w},
      {kWinEventClassPosted, WM_CHAR, 0x41, 0, nullptr},
      {kWinEventClassPosted, 1234, 0xFFFFFFFFu, 0, w},
  };
  for (size_t i = 0; i < appSeen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(want[i].cls, appSeen[i].eventClass);
    EXPECT_EQ(want[i].msg, appSeen[i].message);
    EXPECT_EQ(want[i].w, appSeen[i].wParam);
    EXPECT_EQ(want[i].l, appSeen[i].lParam);
    EXPECT_EQ(want[i].win, appSeen[i].window);
  }
  EXPECT_EQ(1, HIWORD(appSeen[0].wParam));
  EXPECT_EQ(42023, LOWORD(appSeen[0].wParam));
}

TEST_F(WinMessageTest, PostsFromOtherThreadsArriveInOrderOnTheDeliveringThread) {
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::thread::id> deliveredOn;
  WinMessage_SetApplicationHandler([&](const WinEvent& e) {
    appSeen.push_back(e);
    deliveredOn.push_back(std::this_thread::get_id());
    return true;
  });
  std::thread poster([] {
    // Negative lParams show that the sign survives the queue as well as the value.
    for (WPARAM i = 0; i < 200; ++i) PostMessage(nullptr, WM_COMMAND, i, -static_cast<LPARAM>(i));
  });
  // Joining first puts all 200 messages in the queue before the pump starts, so the count is exact
  // and doesn't depend on timing.
  poster.join();
  EXPECT_EQ(200, WinMessage_PumpPosted());
  ASSERT_EQ(200u, appSeen.size());
  for (WPARAM i = 0; i < 200; ++i) {
    EXPECT_EQ(i, appSeen[i].wParam);
    EXPECT_EQ(-static_cast<LPARAM>(i), appSeen[i].lParam);
    EXPECT_EQ(mainThread, deliveredOn[i]);
  }
}

TEST_F(WinMessageTest, AMessagePostedDuringDeliveryComesAfterTheCurrentOnes) {
  std::vector<WPARAM> order;
  WinMessage_SetApplicationHandler([&](const WinEvent& e) {
    order.push_back(e.wParam);
    // Message 3 is posted while 1 is being delivered. The first pump still returns 2, for messages
    // 1 and 2, and leaves 3 to the second, so a handler that posts again can't keep one pump
    // running.
    if (e.wParam == 1) PostMessage(nullptr, WM_COMMAND, 3, 0);
    return true;
  });
  PostMessage(nullptr, WM_COMMAND, 1, 0);
  PostMessage(nullptr, WM_COMMAND, 2, 0);
  EXPECT_EQ(2, WinMessage_PumpPosted());
  EXPECT_EQ(1, WinMessage_PumpPosted());
  EXPECT_EQ((std::vector<WPARAM>{1, 2, 3}), order);
}

TEST_F(WinMessageTest, MainLoopDispatchTakesOnlyPostedMessagesAndKeepsQueueOrder) {
  std::vector<Uint32> loopOrder;
  WinMessage_SetApplicationHandler([&](const WinEvent& e) {
    loopOrder.push_back(e.wParam);
    return true;
  });
  // SDL hands out an unused event type here, so this event can't be mistaken for a posted message.
  const Uint32 otherType = SDL_RegisterEvents(1);
  SDL_Event other;
  SDL_zero(other);
  other.type = otherType;
  PostMessage(nullptr, WM_COMMAND, 10, 0);
  SDL_PushEvent(&other);
  PostMessage(nullptr, WM_COMMAND, 11, 0);

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Dispatch returns true for an event it consumed and false for one the loop must handle
    // itself. The foreign event is recorded as 0, which shows it keeps its place between 10 and
    // 11.
    if (WinMessage_Dispatch(e)) continue;
    if (e.type == otherType) loopOrder.push_back(0);
  }
  EXPECT_EQ((std::vector<Uint32>{10, 0, 11}), loopOrder);
}

TEST_F(WinMessageTest, WindowHandlerFirstThenApplication) {
  HWND w = FakeWindow(1);
  std::vector<WinEvent> windowSeen;
  WinMessage_SetWindowHandler(w, [&](const WinEvent& e) {
    windowSeen.push_back(e);
    return e.message == WM_SYSCOMMAND;  // the window takes only system commands
  });
  PostMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  PostMessage(w, WM_COMMAND, 5, 0);
  PostMessage(FakeWindow(2), WM_COMMAND, 6, 0);  // a window without a handler
  WinMessage_PumpPosted();
  // The window handler is offered both messages for w. It takes the system command, which
  // therefore stops there, and declines command 5, which goes on to the application. Command 6 has
  // no window handler and goes straight to the application.
  ASSERT_EQ(2u, windowSeen.size());
  ASSERT_EQ(2u, appSeen.size());
  EXPECT_EQ(5u, appSeen[0].wParam);
  EXPECT_EQ(6u, appSeen[1].wParam);
}

TEST_F(WinMessageTest, SendCallsHandlersAtOnceAndReportsWhetherOneTookIt) {
  EXPECT_EQ(0, SendMessage(nullptr, WM_COMMAND, 77, 3));
  ASSERT_EQ(1u, appSeen.size());
  // WM_COMMAND has the command class whether sent or posted; another message, such as 600 below,
  // gets the sent class instead of the posted one.
  EXPECT_EQ(kWinEventClassCommand, appSeen[0].eventClass);
  EXPECT_EQ(3, appSeen[0].lParam);

  EXPECT_EQ(0, SendMessage(FakeWindow(1), 600, 8, -4));
  EXPECT_EQ(kWinEventClassSent, appSeen[1].eventClass);
  EXPECT_EQ(8u, appSeen[1].wParam);
  EXPECT_EQ(-4, appSeen[1].lParam);  // sent messages carry lParam
  EXPECT_EQ(FakeWindow(1), appSeen[1].window);

  // A handler that declines and no handler at all give the sender the same result.
  appTakes = false;
  EXPECT_EQ(eventNotHandledErr, SendMessage(nullptr, WM_COMMAND, 1, 0));
  WinMessage_SetApplicationHandler({});
  EXPECT_EQ(eventNotHandledErr, SendMessage(nullptr, WM_COMMAND, 1, 0));
  EXPECT_EQ(0, WinMessage_PumpPosted());  // sending queues nothing
}

TEST_F(WinMessageTest, SleepNeverDeliversPostedMessages) {
  PostMessage(nullptr, WM_COMMAND, 1, 0);
  Sleep(5);
  EXPECT_TRUE(appSeen.empty());
  // The message is still queued after the sleep, so it was held back rather than lost.
  EXPECT_EQ(1, WinMessage_PumpPosted());
}

// A plain TEST without the fixture, so no WinMessage_Init runs for it. Posting must then return an
// error, and the pump must find nothing to deliver.
TEST(WinMessage, PostingWithoutTheQueueFails) {
  EXPECT_NE(0, PostMessage(nullptr, WM_COMMAND, 1, 0));
  EXPECT_EQ(0, WinMessage_PumpPosted());
}
