// The state machine's transitions: the order of the notices each state gets on set, push and
// pop, the failures, and states that change the machine from inside their own handlers.
#include "framework/FenGameState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;
CFenGameStateMgr* g_mgr = nullptr;
DWORD g_failInit = kFenNoState;   // a state of this id fails its Init
DWORD g_setOnCommand = kFenNoState;  // OnCommand sets this state, then reads its own id

std::string N(DWORD id) { return id == kFenNoState ? "-" : std::to_string(id); }

class CLogState : public CFenGameState {
 public:
  explicit CLogState(DWORD id) : m_dwMade(id) { g_calls.push_back(N(id) + " made"); }
  ~CLogState() override { g_calls.push_back(N(m_dwMade) + " deleted"); }
  bool Init(DWORD id, int param, void* data, DWORD flags) override {
    CFenGameState::Init(id, param, data, flags);
    g_calls.push_back(N(id) + " Init");
    return id != g_failInit;
  }
  void Term() override {
    if (GetID() != kFenNoState) g_calls.push_back(N(GetID()) + " Term");
    CFenGameState::Term();
  }
  bool OnEnter(DWORD prev) override { return Log("OnEnter", prev); }
  bool OnExit(DWORD next) override { return Log("OnExit", next); }
  bool OnPush(DWORD id) override { return Log("OnPush", id); }
  bool OnPop(DWORD id) override { return Log("OnPop", id); }
  bool OnCommand(WORD, DWORD, LONG) override {
    if (g_setOnCommand != kFenNoState) g_mgr->SetState(g_setOnCommand);
    // Still alive after replacing itself: reading a member is safe (ASan watches).
    g_calls.push_back("after set, own id " + N(m_dwMade));
    return true;
  }

 private:
  bool Log(const char* what, DWORD id) {
    g_calls.push_back(N(GetID()) + " " + what + " " + N(id));
    return true;
  }
  DWORD m_dwMade;
};

CFenGameState* Factory(DWORD id, int, void*, DWORD) { return id == 99 ? nullptr : new CLogState(id); }

class FenGameStateMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_failInit = kFenNoState;
    g_setOnCommand = kFenNoState;
    g_mgr = &mgr;
    mgr.Init(Factory);
  }
  void TearDown() override {
    mgr.Term();
    g_mgr = nullptr;
  }
  // The calls since the last look.
  std::vector<std::string> Calls() {
    std::vector<std::string> c;
    c.swap(g_calls);
    return c;
  }
  using V = std::vector<std::string>;
  CFenGameStateMgr mgr;
};

TEST_F(FenGameStateMgrTest, SetReplacesTheCurrentStateInOrder) {
  EXPECT_EQ(0u, mgr.GetCurStateID());
  EXPECT_EQ(kFenNoState, mgr.GetPrevStateID());
  ASSERT_TRUE(mgr.SetState(1));
  EXPECT_EQ((V{"1 made", "1 Init", "1 OnEnter -"}), Calls());
  EXPECT_EQ(kFenNoState, mgr.GetPrevStateID());

  ASSERT_TRUE(mgr.SetState(2, 7, nullptr, 3));
  // The old state is ended before the new one starts; its memory goes once the set is over.
  EXPECT_EQ((V{"2 made", "1 OnExit 2", "1 Term", "2 Init", "2 OnEnter 1", "1 deleted"}), Calls());
  EXPECT_EQ(2u, mgr.GetCurStateID());
  EXPECT_EQ(1u, mgr.GetPrevStateID());
  EXPECT_EQ(7, mgr.GetCurState()->GetParam());
  EXPECT_EQ(3u, mgr.GetCurState()->GetFlags());

  // Setting a state over itself makes a fresh object that hears of its own id.
  ASSERT_TRUE(mgr.SetState(2));
  EXPECT_EQ((V{"2 made", "2 OnExit 2", "2 Term", "2 Init", "2 OnEnter 2", "2 deleted"}), Calls());
  EXPECT_EQ(2u, mgr.GetPrevStateID());
}

TEST_F(FenGameStateMgrTest, PushAndPopLayOneStateOverAnother) {
  ASSERT_TRUE(mgr.SetState(1));
  Calls();
  ASSERT_TRUE(mgr.PushState(5));
  EXPECT_EQ((V{"5 made", "1 OnPush 5", "5 Init", "5 OnEnter -"}), Calls());
  EXPECT_EQ(5u, mgr.GetCurStateID());
  ASSERT_TRUE(mgr.ExistSaveState());
  EXPECT_EQ(1u, mgr.GetSaveState()->GetID());

  EXPECT_FALSE(mgr.PushState(6));  // one level only, and nothing is made
  EXPECT_EQ(V{}, Calls());

  ASSERT_TRUE(mgr.PopState());
  EXPECT_EQ((V{"5 OnExit 1", "5 Term", "1 OnPop 5", "1 OnEnter 5", "5 deleted"}), Calls());
  EXPECT_EQ(1u, mgr.GetCurStateID());
  EXPECT_FALSE(mgr.ExistSaveState());
  EXPECT_FALSE(mgr.PopState());
  // Neither push nor pop counts as a set.
  EXPECT_EQ(kFenNoState, mgr.GetPrevStateID());
}

TEST_F(FenGameStateMgrTest, SetWhilePushedReplacesOnlyTheTopState) {
  ASSERT_TRUE(mgr.SetState(1));
  ASSERT_TRUE(mgr.PushState(5));
  Calls();
  ASSERT_TRUE(mgr.SetState(6));
  EXPECT_EQ((V{"6 made", "5 OnExit 6", "5 Term", "6 Init", "6 OnEnter 5", "5 deleted"}), Calls());
  EXPECT_TRUE(mgr.ExistSaveState());
  ASSERT_TRUE(mgr.PopState());
  EXPECT_EQ((V{"6 OnExit 1", "6 Term", "1 OnPop 6", "1 OnEnter 6", "6 deleted"}), Calls());
  EXPECT_EQ(1u, mgr.GetCurStateID());
}

TEST_F(FenGameStateMgrTest, PushWithNoCurrentStateSavesNothing) {
  ASSERT_TRUE(mgr.PushState(5));
  EXPECT_EQ((V{"5 made", "5 Init", "5 OnEnter -"}), Calls());
  EXPECT_FALSE(mgr.ExistSaveState());
  EXPECT_FALSE(mgr.PopState());
}

TEST_F(FenGameStateMgrTest, RefusalsChangeNothing) {
  ASSERT_TRUE(mgr.SetState(1));
  Calls();
  EXPECT_FALSE(mgr.SetState(kFenNoState));
  EXPECT_FALSE(mgr.SetState(99));  // no class for the id
  EXPECT_FALSE(mgr.PushState(kFenNoState));
  EXPECT_FALSE(mgr.PushState(99));
  EXPECT_EQ(V{}, Calls());
  EXPECT_EQ(1u, mgr.GetCurStateID());
  EXPECT_FALSE(mgr.ExistSaveState());

  CFenGameStateMgr bare;  // no factory at all
  EXPECT_FALSE(bare.SetState(1));
}

TEST_F(FenGameStateMgrTest, FailedInitOfASetLeavesNoState) {
  ASSERT_TRUE(mgr.SetState(1));
  Calls();
  g_failInit = 2;
  EXPECT_FALSE(mgr.SetState(2));
  EXPECT_EQ((V{"2 made", "1 OnExit 2", "1 Term", "2 Init", "2 Term", "1 deleted", "2 deleted"}), Calls());
  EXPECT_EQ(nullptr, mgr.GetCurState());
  EXPECT_EQ(1u, mgr.GetPrevStateID());
}

TEST_F(FenGameStateMgrTest, FailedPushGivesTheStateBelowItsPopBack) {
  ASSERT_TRUE(mgr.SetState(1));
  Calls();
  g_failInit = 5;
  EXPECT_FALSE(mgr.PushState(5));
  EXPECT_EQ((V{"5 made", "1 OnPush 5", "5 Init", "5 Term", "1 OnPop 5", "5 deleted"}), Calls());
  EXPECT_EQ(1u, mgr.GetCurStateID());
  EXPECT_FALSE(mgr.ExistSaveState());
  // The machine is usable as before.
  g_failInit = kFenNoState;
  EXPECT_TRUE(mgr.PushState(5));
}

TEST_F(FenGameStateMgrTest, TermEndsTheTopStateFirstWithoutExitNotices) {
  ASSERT_TRUE(mgr.SetState(1));
  ASSERT_TRUE(mgr.PushState(5));
  Calls();
  mgr.Term();
  EXPECT_EQ((V{"5 Term", "1 Term", "5 deleted", "1 deleted"}), Calls());
  EXPECT_EQ(nullptr, mgr.GetCurState());
  EXPECT_FALSE(mgr.ExistSaveState());
}

TEST_F(FenGameStateMgrTest, StateReplacingItselfInAHandlerIsDeletedAfterTheHandler) {
  ASSERT_TRUE(mgr.SetState(1));
  Calls();
  g_setOnCommand = 2;
  EXPECT_TRUE(mgr.CallCurState([](CFenGameState& s) { return s.OnCommand(0, 42023, 2); }));
  EXPECT_EQ((V{"2 made", "1 OnExit 2", "1 Term", "2 Init", "2 OnEnter 1", "after set, own id 1", "1 deleted"}),
            Calls());
  EXPECT_EQ(2u, mgr.GetCurStateID());
  EXPECT_FALSE(CFenGameStateMgr().CallCurState([](CFenGameState&) { return true; }));
}

TEST_F(FenGameStateMgrTest, DialogPoppingItselfInAHandlerIsDeletedAfterTheHandler) {
  ASSERT_TRUE(mgr.SetState(1));
  ASSERT_TRUE(mgr.PushState(5));
  Calls();
  bool popped = mgr.CallCurState([this](CFenGameState& dialog) {
    const bool ok = mgr.PopState();
    g_calls.push_back("dialog still reads id " + N(dialog.GetID()));  // cleared by Term, not freed
    return ok;
  });
  EXPECT_TRUE(popped);
  EXPECT_EQ((V{"5 OnExit 1", "5 Term", "1 OnPop 5", "1 OnEnter 5", "dialog still reads id -", "5 deleted"}),
            Calls());
}

TEST(FenGameState, BaseDefaults) {
  CFenGameState s;
  EXPECT_EQ(kFenNoState, s.GetID());
  int data = 0;
  EXPECT_TRUE(s.Init(4, 1, &data, 2));
  EXPECT_EQ(4u, s.GetID());
  EXPECT_EQ(&data, s.GetData());
  // Transitions are accepted, input is left to others.
  EXPECT_TRUE(s.OnEnter(1) && s.OnExit(1) && s.OnUpdate() && s.OnPush(1) && s.OnPop(1));
  EXPECT_FALSE(s.OnCommand(0, 1, 0) || s.OnKeyDown(27, 53) || s.OnLButtonDown(1, 0, 0) || s.OnPause());
  s.Term();
  EXPECT_EQ(kFenNoState, s.GetID());
  EXPECT_EQ(nullptr, s.GetData());
}

}  // namespace
