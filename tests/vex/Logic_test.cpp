// Behaviours: delays counted in time and in updates, the registry and its per-object copies,
// notice states and the save record.
#include <gtest/gtest.h>

#include "MemArchiver.h"
#include "VexTestUtil.h"
#include "vex/Sprite.h"

namespace {

using LogicTest = VexTest;

// The update (1-based) in which the function first runs after the delays are set.
int FirstRun(CLogic& logic, DWORD timeDelay, DWORD frameDelay, DWORD delta) {
  // Both delays are set afresh on each call, so one logic can serve all the rows.
  logic.SetTimeDelay(timeDelay);
  logic.SetFrameDelay(frameDelay);
  // The limit ends the loop if a delay never runs out; -1 then differs from every expected update.
  for (int update = 1; update <= 100; ++update)
    if (logic.UpdateDelays(delta) == 0) return update;
  return -1;
}

TEST_F(LogicTest, DelaysCountTimeThenUpdates) {
  ASSERT_TRUE(Start());
  CLogic logic(&vex, 0, 0);
  // Time is used up before updates are counted. Capped, a delay of 300 goes to 200, then 100, and
  // the third update ends it; uncapped, one delta of 5000 ends it at once.
  struct Row {
    DWORD time, frames, delta;
    bool cap;
    int run;
  } rows[] = {
      {250, 0, 100, false, 3},   // 100, 100, then 50 left <= 100
      {300, 0, 5000, true, 3},   // the cap counts 100 ms per update
      {300, 0, 5000, false, 1},
      {0, 2, 16, false, 3},      // skipped twice
      {40, 1, 50, false, 2},     // the update that ends the time delay is the first skipped one
      {100, 0, 100, false, 1},   // a delta equal to the delay ends it
      {0, 0, 0, false, 1},
  };
  // The engine is shared by the rows, so the flag is cleared explicitly as well as set.
  for (const Row& r : rows) {
    if (r.cap)
      vex.SetFlag(VEXF_CAPTIMEDELAY);
    else
      vex.ClearFlag(VEXF_CAPTIMEDELAY);
    EXPECT_EQ(FirstRun(logic, r.time, r.frames, r.delta), r.run) << r.time << "/" << r.frames << "/" << r.delta;
  }
}

TEST_F(LogicTest, DelaysHoldTheBehaviourInTheUpdateWalk) {
  ASSERT_TRUE(Start());
  CSprite* sprite = Objects()->AddSprite(1, 0, 0, 0, "Script", 0);
  ASSERT_NE(sprite, nullptr);
  // The behaviour sets its delay again each time it runs. After the first step the delay goes 250,
  // 150, 50, so the fourth step is the next to run it.
  Script::byId[1] = [](CDynamic* o) { o->GetLogic()->SetTimeDelay(250); };
  Step(100);  // runs, sets 250
  Step(100);
  Step(100);
  EXPECT_EQ(Script::CallsOf(1), 1);
  Step(100);  // 50 left <= 100
  EXPECT_EQ(Script::CallsOf(1), 2);
}

TEST_F(LogicTest, RegistryCountsNamesAndReplacesARepeatedOne) {
  ASSERT_TRUE(Start());
  CLogicMgr* logics = vex.GetLogicMgr();
  EXPECT_EQ(logics->GetNumLogics(), 2);  // Script and Other
  CLogic* first = logics->AddLogic(&Script::Other, "Twice", 4);
  ASSERT_NE(first, nullptr);
  // Script and Other hold indices 0 and 1, so the next template gets 2.
  EXPECT_EQ(first->GetID(), 2u) << "a template's id is its registration index";
  CLogic* second = logics->AddLogic(&Script::Run, "Twice", 0);
  EXPECT_EQ(logics->GetLogic("Twice"), second);
  EXPECT_EQ(logics->GetNumLogics(), 3) << "a repeated name does not count again";
  EXPECT_EQ(logics->AddLogic(nullptr, "Null", 0), nullptr);
  EXPECT_EQ(logics->GetLogic("Null"), nullptr);
  EXPECT_EQ(logics->GetLogic("script"), nullptr) << "names are case-sensitive";

  CLogic unregistered(&vex, 0, 0);
  // No template was registered with this function, so the lookup has nothing to find and answers
  // with an empty string instead of null.
  unregistered.Init([](CDynamic*) { return 0; }, 0);
  EXPECT_STREQ(logics->GetLogicName(&unregistered), "");
  CSprite* sprite = Objects()->AddSprite(1, 0, 0, 0, "Other", 0);
  // The object's logic is a separate copy, so comparing it with the templates' addresses would not
  // find the name.
  EXPECT_STREQ(logics->GetLogicName(sprite->GetLogic()), "Other") << "an object's own copy is named too";
}

TEST_F(LogicTest, EveryObjectRunsItsOwnFreshCopy) {
  ASSERT_TRUE(Start());
  CLogic* tmpl = vex.GetLogicMgr()->GetLogic("Script");
  // The template is given a state, a delay and a slot value on purpose; the zeros checked below
  // prove that none of them reaches an object's copy.
  tmpl->SetState(7);
  tmpl->SetTimeDelay(500);
  tmpl->m_nX1 = 3;
  CSprite* a = Objects()->AddSprite(1, 0, 0, 0, "Script", 0);
  CSprite* b = Objects()->AddSprite(2, 0, 0, 0, "Script", 0);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->GetLogic(), tmpl);
  for (CSprite* s : {a, b}) {
    EXPECT_EQ(s->GetLogic()->GetState(), 0u);
    EXPECT_EQ(s->GetLogic()->GetTimeDelay(), 0u);
    for (int slot = 0; slot <= 4; ++slot) EXPECT_EQ(s->GetLogic()->GetSlot(slot), 0u);
    // A template's id is its index, but a copy carries the id of the object it belongs to.
    EXPECT_EQ(s->GetLogic()->GetID(), s->GetID());
  }
  Script::byId[1] = [](CDynamic* o) { o->GetLogic()->SetState(15); };
  Step();
  EXPECT_EQ(a->GetLogic()->GetState(), 15u);
  EXPECT_EQ(b->GetLogic()->GetState(), 0u);
  EXPECT_EQ(tmpl->GetState(), 7u) << "the template itself is never run";
  // Each entry pairs an object's id with the state at the time of the call. Object 1 still shows 0
  // although its behaviour then sets 15, so the state is recorded first.
  EXPECT_EQ(Script::calls, (std::vector<std::pair<DWORD, DWORD>>{{1, 0}, {2, 0}})) << "first calls see state 0";
}

TEST_F(LogicTest, NoticeStatesAreRestoredUnlessTheBehaviourMovedOn) {
  ASSERT_TRUE(Start());
  CSprite* sprite = Objects()->AddSprite(1, 0, 0, 0, "Script", 0);
  sprite->GetLogic()->SetState(5);
  struct Row {
    DWORD notice;
    DWORD setTo;  // 0: the behaviour leaves the state alone
    DWORD after;
  } rows[] = {{30, 0, 5}, {30, 9, 9}, {80, 0, 5}, {83, 12, 12}};
  for (const Row& r : rows) {
    // Reset for each row, because the rows with setTo leave another state behind.
    sprite->GetLogic()->SetState(5);
    // The lambda holds r by reference, which works because CallLogicState() runs it within the
    // same pass of the loop.
    Script::byId[1] = [&](CDynamic* o) {
      if (r.setTo) o->GetLogic()->SetState(r.setTo);
    };
    EXPECT_EQ(sprite->CallLogicState(r.notice), 1);
    // The old state comes back only if the behaviour left the notice state alone: 30 returns to 5,
    // but after a change to 9 it stays 9.
    EXPECT_EQ(sprite->GetLogic()->GetState(), r.after) << r.notice;
  }
  EXPECT_EQ(Script::calls.back().second, 83u) << "the behaviour sees the notice state";
}

TEST_F(LogicTest, SaveRecordRoundTripsAndAShortRecordChangesNothing) {
  ASSERT_TRUE(Start());
  CSprite* partner = Objects()->AddSprite(9, 0, 0, 0, "Other", 0);
  CLogic logic(&vex, 0, 0);
  logic.Init(&Script::Run, 0);
  logic.SetState(15);
  logic.SetTimeDelay(40);
  logic.m_nParam2 = -7;
  logic.m_rc6.bottom = 66;
  logic.m_fVal10 = 2.5f;
  logic.SetRelated(partner);
  std::memcpy(logic.AllocUserBlock(3), "abc", 3);

  MemArchiver out(false);
  // The phases go in pairs, pre-save before save and load before post-load. The partner is stored
  // as its brand, and the pointer is checked once both loading phases are done.
  ASSERT_EQ(logic.Archive(&out, ARCHIVE_PRESAVE, 0, 0), 1);
  ASSERT_EQ(logic.Archive(&out, ARCHIVE_SAVE, 0, 0), 1);
  ASSERT_EQ(out.bytes.size(), CLogic::kRecordSize + 3);
  EXPECT_EQ(out.bytes[0], 15);
  // Slots are four bytes each from byte 12, so slot 65 starts at byte 272.
  EXPECT_EQ(out.bytes[12 + 65 * 4], 66) << "slot 65 is the last rectangle's bottom";
  EXPECT_EQ(out.bytes[332], BYTE(partner->GetBrand()));

  CLogic copy(&vex, 0, 0);
  copy.Init(&Script::Run, 0);
  // The same bytes are now read from the start.
  out.Rewind(true);
  ASSERT_EQ(copy.Archive(&out, ARCHIVE_LOAD, 0, 0), 1);
  ASSERT_EQ(copy.Archive(&out, ARCHIVE_POSTLOAD, 0, 0), 1);
  EXPECT_EQ(copy.GetState(), 15u);
  EXPECT_EQ(copy.GetTimeDelay(), 40u);
  EXPECT_EQ(copy.m_nParam2, -7);
  EXPECT_EQ(copy.m_fVal10, 2.5f);
  EXPECT_EQ(copy.GetRelated(), partner);
  ASSERT_EQ(copy.GetUserBlockSize(), 3u);
  EXPECT_EQ(std::memcmp(copy.GetUserBlock(), "abc", 3), 0);

  MemArchiver cut(true);
  // One byte short, so the user block's last byte is missing while the fixed part is complete.
  cut.bytes.assign(out.bytes.begin(), out.bytes.end() - 1);
  CLogic untouched(&vex, 0, 0);
  untouched.Init(&Script::Run, 0);
  untouched.SetState(3);
  EXPECT_EQ(untouched.Archive(&cut, ARCHIVE_LOAD, 0, 0), 0);
  // The state would be 15 had the fixed part been applied before the block was found incomplete. A
  // load must succeed as a whole or leave the logic alone.
  EXPECT_EQ(untouched.GetState(), 3u);
  EXPECT_EQ(untouched.GetUserBlock(), nullptr);
  MemArchiver huge(true);
  huge.bytes.assign(out.bytes.begin(), out.bytes.begin() + 340);
  // The block size takes bytes 336 to 339, the last ones kept. It now reads 0xFFFFFFFF with no
  // data behind it, and the load must fail without changing the state.
  for (int i = 0; i < 4; ++i) huge.bytes[336 + size_t(i)] = 0xFF;  // a damaged block size
  EXPECT_EQ(untouched.Archive(&huge, ARCHIVE_LOAD, 0, 0), 0);
  EXPECT_EQ(untouched.GetState(), 3u);
  EXPECT_EQ(logic.Archive(nullptr, ARCHIVE_SAVE, 0, 0), 0);
}

}  // namespace
