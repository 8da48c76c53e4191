// The object list: Z order and re-sorting, the update walk, deferred and immediate removal,
// run-once on add, lookups, cursors, brands and the object header records.
#include <gtest/gtest.h>

#include <functional>

#include "MemArchiver.h"
#include "VexTestUtil.h"
#include "vex/MultiSprite.h"
#include "vex/Sprite.h"

namespace {

using ObjectList = VexTest;
using Ids = std::vector<DWORD>;

TEST_F(ObjectList, EqualZKeepsInsertionOrderAndLowerZGoesFirst) {
  ASSERT_TRUE(Start());
  for (DWORD id : {1u, 2u, 3u}) Objects()->AddSprite(id, 0, 0, 10, "Script", 0);
  Objects()->AddSprite(4, 0, 0, 10, "Script", 0);
  Objects()->AddSprite(5, 0, 0, 9, "Script", 0);
  Objects()->AddSprite(6, 0, 0, -3, "Script", 0);
  // Object 4 goes behind the three others at Z 10, 5 goes before them at Z 9, and 6 leads because
  // Z is compared as a signed number.
  EXPECT_EQ(Order(), (Ids{6, 5, 1, 2, 3, 4}));
  Step();
  EXPECT_EQ(Script::calls.front().first, 6u) << "behaviours run in Z order";
}

TEST_F(ObjectList, AnObjectWaitingForItsResortIsPassedOver) {
  ASSERT_TRUE(Start());
  Objects()->AddSprite(1, 0, 0, 1, "Script", 0);
  CSprite* moving = Objects()->AddSprite(2, 0, 0, 9, "Script", 0);
  Objects()->AddSprite(3, 0, 0, 9, "Script", 0);
  // SetZ stores the new value and marks the object but does not move it, so the list is out of
  // order until the next step.
  moving->SetZ(5);  // waits between Z 1 and Z 9 with its new Z
  EXPECT_TRUE(moving->IsFlagSet(OBJF_RESORT));
  Objects()->AddSprite(4, 0, 0, 3, "Script", 0);
  // The search for Z 3 ignores object 2 and stops at object 3 with Z 9. Had it compared with
  // object 2's pending Z 5, object 4 would stand before 2.
  EXPECT_EQ(Order(), (Ids{1, 2, 4, 3})) << "the new Z 3 lands after the marked object";
  Step();
  // Object 2 is now placed by its Z 5, between object 4 at Z 3 and object 3 at Z 9.
  EXPECT_EQ(Order(), (Ids{1, 4, 2, 3}));
  EXPECT_FALSE(moving->IsFlagSet(OBJF_RESORT));
  moving->SetZ(5);
  EXPECT_FALSE(moving->IsFlagSet(OBJF_RESORT)) << "the same Z marks nothing";
}

TEST_F(ObjectList, ResortsHappenAfterTheWalkInWalkOrder) {
  ASSERT_TRUE(Start());
  Objects()->AddSprite(1, 0, 0, 10, "Script", 0);
  Objects()->AddSprite(2, 0, 0, 20, "Script", 0);
  Objects()->AddSprite(3, 0, 0, 30, "Script", 0);
  Script::byId[1] = [](CDynamic* o) { o->SetZ(40); };
  Script::byId[2] = [](CDynamic* o) { o->SetZ(40); };
  Step();
  // If object 1 moved to Z 40 at once, the walk would meet it again behind object 3 and there
  // would be more than three calls.
  EXPECT_EQ(Script::calls.size(), 3u) << "a marked object keeps its place during the walk";
  // Object 1 is re-sorted first and lands behind Z 30; object 2 follows with the same Z 40 and
  // goes behind it, as equal Z keeps insertion order.
  EXPECT_EQ(Order(), (Ids{3, 1, 2}));
}

TEST_F(ObjectList, ObjectsMadeDuringTheWalkRunWhenTheyLandAheadOfIt) {
  ASSERT_TRUE(Start());
  Objects()->AddSprite(10, 0, 0, 10, "Script", 0);
  Objects()->AddSprite(20, 0, 0, 20, "Script", 0);
  CDynamicMgr* objects = Objects();
  Script::byId[10] = [objects](CDynamic* o) {
    // The state serves as a flag, so the second step does not add the two objects again.
    if (o->GetLogic()->GetState() != 0) return;
    o->GetLogic()->SetState(1);
    objects->AddSprite(30, 0, 0, 30, "Script", 0);
    objects->AddSprite(15, 0, 0, 15, "Script", 0);
  };
  // The walk fetches object 20 as its next before it runs object 10. That decides which of the new
  // objects it can still reach.
  Step();
  EXPECT_EQ(Script::CallsOf(30), 1) << "Z 30 lands after the walk's next object";
  EXPECT_EQ(Script::CallsOf(15), 0) << "Z 15 lands before the object the walk already holds";
  Step();
  EXPECT_EQ(Script::CallsOf(15), 1);
}

TEST_F(ObjectList, AMarkedObjectRunsOnceMoreThenGoesWithItsNotice) {
  ASSERT_TRUE(Start());
  CSprite* self = Objects()->AddSprite(1, 0, 0, 0, "Script", OBJF_REMOVENOTICE);
  Objects()->AddSprite(2, 0, 0, 0, "Script", 0);  // no notice flag
  Script::byId[1] = [](CDynamic* o) { o->Remove(); };
  Script::byId[2] = [](CDynamic* o) { o->Remove(); };
  // Read before the step, since the step destroys the object and leaves the pointer dangling.
  const DWORD brand = self->GetBrand();
  Step();
  // Each pair is an id and the state the behaviour was called with. The notice, state 29, follows
  // both regular runs, so removal waits for the end of the walk. Object 2 lacks the flag and gets
  // no notice.
  EXPECT_EQ(Script::calls, (std::vector<std::pair<DWORD, DWORD>>{{1, 0}, {2, 0}, {1, 29}}));
  EXPECT_EQ(Objects()->GetCount(), 0);
  EXPECT_EQ(Objects()->GetWorldDynamicFromBrand(brand), nullptr);
}

TEST_F(ObjectList, AMarkSetBehindTheWalkTakesEffectAfterTheNextRun) {
  ASSERT_TRUE(Start());
  CSprite* early = Objects()->AddSprite(1, 0, 0, 0, "Script", 0);
  Objects()->AddSprite(2, 0, 0, 5, "Script", 0);
  Script::byId[2] = [early](CDynamic* o) {
    // Only the first run may use the pointer: once the second step is over, the object behind it
    // is gone.
    if (o->GetLogic()->GetState() == 0) early->Remove();
    o->GetLogic()->SetState(1);
  };
  Step();
  // Object 1 had already run when object 2 marked it, so this step leaves it in the list. The next
  // step runs it a second time and then drops it.
  EXPECT_EQ(Objects()->GetCount(), 2);
  Step();
  EXPECT_EQ(Script::CallsOf(1), 2);
  EXPECT_EQ(Order(), (Ids{2}));
}

// Removals made at once from inside a behaviour must leave the walk on live objects.
TEST_F(ObjectList, ImmediateRemovalsDuringTheWalkKeepItValid) {
  // Each case gives the removal made by object 1, the ids called during that one step, and the ids
  // left in the list afterwards.
  struct Case {
    const char* what;
    std::function<void(CDynamicMgr*, CDynamic*)> act;
    Ids calledIds;
    Ids left;
  };
  // Object 1 acts; objects 2 and 3 follow it in Z order.
  std::vector<Case> cases = {
      {"the next object", [](CDynamicMgr* m, CDynamic*) { m->Remove(m->GetDynamicFromID(2)); }, {1, 3}, {1, 3}},
      {"itself", [](CDynamicMgr* m, CDynamic* o) { m->Remove(o); }, {1, 2, 3}, {2, 3}},
      {"itself by flag",
       [](CDynamicMgr* m, CDynamic* o) {
         // Remove on the object only sets the mark; RemoveAllFlagged then destroys it while its
         // own behaviour is still running.
         o->Remove();
         m->RemoveAllFlagged();
       },
       {1, 2, 3},
       {2, 3}},
      {"everything", [](CDynamicMgr* m, CDynamic*) { m->RemoveAll(); }, {1}, {}},
      {"all but the kept",
       [](CDynamicMgr* m, CDynamic*) { m->RemoveAllNonFlagged(); },
       {1, 3},
       {3}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Start());
    Objects()->AddSprite(1, 0, 0, 1, "Script", 0);
    Objects()->AddSprite(2, 0, 0, 2, "Script", 0);
    // The only object with OBJF_KEEP, so RemoveAllNonFlagged takes 1 and 2, including the object
    // that is running, and the walk goes on with 3.
    Objects()->AddSprite(3, 0, 0, 3, "Script", OBJF_KEEP);
    CDynamicMgr* objects = Objects();
    Script::Reset();
    Script::byId[1] = [&c, objects](CDynamic* o) {
      if (o->GetLogic()->GetState() == 0) {
        // Must be set before the action, because several actions destroy the object and it cannot
        // be touched afterwards.
        o->GetLogic()->SetState(1);
        c.act(objects, o);
      }
    };
    Step();
    Ids called;
    for (auto& call : Script::calls) called.push_back(call.first);
    EXPECT_EQ(called, c.calledIds);
    EXPECT_EQ(Order(), c.left);
    // Ends the engine so that the next case starts with a new list.
    vex.Term();
  }
}

// A long list: the walks look far ahead in it, and a behaviour that removes objects there, has
// the list drawn (which takes its new order) and adds one must leave the walk on live objects.
TEST_F(ObjectList, ALongWalkStaysOnLiveObjectsWhenABehaviourRemovesDrawsAndAdds) {
  ASSERT_TRUE(Start());
  CDynamicMgr* objects = Objects();
  // Z equals the id, so the walk's order is simply the ids in ascending order.
  for (DWORD id = 1; id <= 100; ++id) objects->AddSprite(id, 0, 0, int(id), "Script", 0);
  Step();  // a first walk, over the list as it stands
  // Without this the 100 calls of the first walk would stand before those under test.
  Script::Reset();
  Script::byId[10] = [objects](CDynamic* o) {
    if (o->GetLogic()->GetState() != 0) return;
    o->GetLogic()->SetState(1);
    // Takes out 50 objects directly ahead of the walk, starting with the very next one, so
    // whatever the walk had fetched in advance is gone.
    for (DWORD id = 11; id <= 60; ++id) objects->Remove(objects->GetDynamicFromID(id));
    objects->Draw(nullptr);
    objects->AddSprite(200, 0, 0, 200, "Script", 0);
  };
  Step();
  Ids called;
  for (auto& call : Script::calls) called.push_back(call.first);
  Ids expected;
  for (DWORD id = 1; id <= 100; ++id)
    if (id <= 10 || id > 60) expected.push_back(id);
  // Z 200 lies behind object 100, still ahead of the walk, so the new object runs in the same
  // step. That makes 10 + 40 + 1 = 51 calls.
  expected.push_back(200);
  EXPECT_EQ(called, expected);
}

TEST_F(ObjectList, AnObjectMarkedThenDestroyedBeforeTheWalkEndsIsRemovedOnce) {
  ASSERT_TRUE(Start());
  Objects()->AddSprite(1, 0, 0, 1, "Script", OBJF_REMOVENOTICE);
  Objects()->AddSprite(2, 0, 0, 2, "Script", 0);
  CDynamicMgr* objects = Objects();
  Script::byId[1] = [](CDynamic* o) {
    // The removal notice calls this same handler with a state other than 0, so the test keeps it
    // from marking the object again.
    if (o->GetLogic()->GetState() == 0) o->Remove();
  };
  // Runs after object 1 has marked itself and destroys it inside the walk. The removal pass at the
  // end of the walk must then find nothing more to do for it.
  Script::byId[2] = [objects](CDynamic*) { objects->RemoveAllFlagged(); };
  Step();
  EXPECT_EQ(Script::CallsOf(1), 2) << "one run and one notice";
  EXPECT_EQ(Order(), (Ids{2}));
}

TEST_F(ObjectList, AnObjectFlaggedUnlistedAfterInsertionStillLeavesTheList) {
  ASSERT_TRUE(Start());
  CSprite* sprite = Objects()->AddSprite(1, 0, 0, 0, "Script", 0);
  Objects()->AddSprite(2, 0, 0, 0, "Script", 0);
  // OBJF_NOTLISTED given at creation keeps an object out of the list, but this one is already in
  // it. Removal must therefore go by actual membership and not by the flag.
  sprite->SetFlag(OBJF_NOTLISTED | OBJF_RESORT);
  Step();
  EXPECT_EQ(Order(), (Ids{1, 2})) << "a re-sort does not drop it from the list";
  sprite->SetFlag(OBJF_REMOVE);
  Step();
  EXPECT_EQ(Order(), (Ids{2}));
  // Drawing goes over the objects once more, after the removal, when none may still refer to the
  // destroyed one.
  vex.DrawDynamicObjects();
}

TEST_F(ObjectList, CursorsMoveOnWhenTheirObjectIsRemoved) {
  ASSERT_TRUE(Start());
  for (DWORD id : {1u, 2u, 3u}) Objects()->AddSprite(id, 0, 0, int(id), "Script", 0);
  // A cursor call returns one object and holds the following one ready. The two cursors are
  // independent, so both now hold object 2.
  EXPECT_EQ(Objects()->GetFirstDynamic()->GetID(), 1u);  // the cursor now holds 2
  EXPECT_EQ(Objects()->GetFirstSprite()->GetID(), 1u);
  // Both cursors point at this object and must advance to object 3, or the next calls would return
  // a destroyed one.
  Objects()->Remove(Objects()->GetDynamicFromID(2));
  EXPECT_EQ(Objects()->GetNextDynamic()->GetID(), 3u);
  EXPECT_EQ(Objects()->GetNextSprite()->GetID(), 3u);
  EXPECT_EQ(Objects()->GetNextDynamic(), nullptr);
}

TEST_F(ObjectList, RunOnceOnAddAndUnknownNames) {
  ASSERT_TRUE(Start());
  // Each call raises the state by one, so the recorded states show how often the behaviour ran
  // before.
  Script::byId[1] = [](CDynamic* o) { o->GetLogic()->SetState(o->GetLogic()->GetState() + 1); };
  CSprite* sprite = Objects()->AddSprite(1, 0, 0, 0, "Script", OBJF_RUNONADD);
  ASSERT_NE(sprite, nullptr);
  // The call comes from AddSprite itself, before any step.
  EXPECT_EQ(Script::calls.size(), 1u);
  Step();
  EXPECT_EQ(Script::calls.back().second, 1u) << "the first regular call sees what the run-once call left";
  // An unknown behaviour name yields null, and the count stays at 1; OBJF_RUNONADD makes no
  // difference.
  EXPECT_EQ(Objects()->AddSprite(2, 0, 0, 0, "Missing", OBJF_RUNONADD), nullptr);
  EXPECT_EQ(Objects()->AddMultiSprite(2, 0, 0, 0, "Missing", 0), nullptr);
  EXPECT_EQ(Objects()->GetCount(), 1);
  CSprite* hidden = Objects()->AddSprite(3, 0, 0, 0, "Script", OBJF_NOTLISTED);
  EXPECT_EQ(Objects()->GetCount(), 1) << "an unlisted object enters neither list nor maps";
  EXPECT_EQ(Objects()->GetWorldDynamicFromBrand(hidden->GetBrand()), nullptr);
  // Removal by pointer also works for an object that is in neither the list nor the maps.
  Objects()->Remove(hidden);
}

TEST_F(ObjectList, LookupsByIdTypeAndBrand) {
  ASSERT_TRUE(Start());
  // At Z 0 it is first in the list, so an id lookup that ignored the type would return it before
  // either sprite.
  Objects()->AddMultiSprite(7, 0, 0, 0, "Script", 0);
  CSprite* a = Objects()->AddSprite(7, 0, 0, 1, "Other", 0);
  CSprite* b = Objects()->AddSprite(7, 0, 0, 2, "Script", 0);
  EXPECT_EQ(Objects()->GetSpriteFromID(7), a) << "multi-sprites are not sprites to the id lookups";
  // The first sprite with id 7 runs "Other", so the behaviour filter has to go past it to the
  // second.
  EXPECT_EQ(Objects()->GetSpriteFromID(7, "Script"), b);
  EXPECT_EQ(Objects()->GetSpriteFromID(7, "Missing"), nullptr);
  EXPECT_EQ(Objects()->GetDynamicFromID(7)->GetType(), VEXTYPE_MULTISPRITE);
  EXPECT_EQ(Objects()->GetFirstSprite()->GetType(), VEXTYPE_MULTISPRITE) << "the sprite cursor takes both";
  EXPECT_EQ(Objects()->GetNumIDs(7), 3);
  EXPECT_FALSE(Objects()->IsUniqueID(7));
  EXPECT_TRUE(Objects()->IsUniqueID(99)) << "no object with the id is unique too";
  EXPECT_EQ(Objects()->GetSpriteFromBrand(b->GetBrand()), b);
  EXPECT_EQ(b->GetBrand(), a->GetBrand() + 1);
  // The multi-sprite, first in the list, adds nothing. The sprites in places 1 and 2, with Z 1 and
  // 2, add 8 and 18, 26 in all.
  EXPECT_EQ(Objects()->CalcListCRC(), 1u * (7 + 1) + 2u * (7 + 2));
}

// The look-ups by id read an index kept beside the list. Through adds, immediate removals, re-sorts
// and ids changed while listed, each answers what a walk of the list in order answers: the first
// match where several objects share an id, and the count. The ids are many and scattered, so the
// index's table grows and its entries collide and are taken out between others.
TEST_F(ObjectList, IdLookupsAgreeWithAWalkOfTheList) {
  ASSERT_TRUE(Start());
  vex.GetLogicMgr()->AddLogic(&Script::Other, "Other", 0);
  CLogic* script = vex.GetLogicMgr()->GetLogic("Script");
  std::vector<DWORD> ids;
  // Every third id is small and the rest are spread over the high bits: 0, 0x80010001, 0x20002, 3
  // and so on.
  for (DWORD i = 0; i < 40; ++i) ids.push_back(i % 3 == 0 ? i : i * 0x10001u + (i % 2 ? 0x80000000u : 0));
  // A fixed seed gives the same sequence in every run, so a failure at a given step can be
  // repeated.
  uint32_t seed = 7;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // Uses the upper 16 bits, because the low bits of such a generator repeat after short periods.
    // The argument must not be 0.
    return (seed >> 16) % n;
  };
  // The reference answer: goes through the list from the head and returns the first object that
  // matches id and test, with the number of matches.
  auto walk = [&](DWORD id, auto test) {
    CObList& list = Objects()->GetDynamics();
    CDynamic* first = nullptr;
    int count = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      // GetNext returns the object at the position and moves the position on, which is why the
      // loop header has no step.
      auto* o = static_cast<CDynamic*>(list.GetNext(pos));
      if (o->GetID() != id || !test(o)) continue;
      if (!first) first = o;
      ++count;
    }
    return std::make_pair(first, count);
  };
  auto isSprite = [](CDynamic* o) { return o->GetType() == VEXTYPE_SPRITE; };
  // Compares functions rather than names, and demands a sprite because the sprite lookups leave
  // multi-sprites out.
  auto runsScript = [&](CDynamic* o) { return isSprite(o) && o->GetLogic()->GetFunction() == script->GetFunction(); };
  auto hitsOne = [&](CDynamic* o) { return isSprite(o) && o->GetHitType() == 1; };
  std::vector<CDynamic*> listed;
  for (int step = 0; step < 1500; ++step) {
    const uint32_t op = next(10);
    // While fewer than 30 objects are listed, only the first 8 ids are used, so many objects share
    // one; later all 40 come in.
    const DWORD id = ids[next(static_cast<uint32_t>(listed.size() < 30 ? 8 : ids.size()))];
    // Four draws in ten add and two remove, so the list tends to grow. An empty list forces an
    // add, which also keeps next() below from being given 0.
    if (op < 4 || listed.empty()) {
      const int z = int(next(10));
      CDynamic* o = next(4) == 0 ? static_cast<CDynamic*>(Objects()->AddMultiSprite(id, 0, 0, z, "Script", 0))
                                 : Objects()->AddSprite(id, 0, 0, z, next(2) ? "Script" : "Other", 0);
      ASSERT_NE(o, nullptr);
      o->SetHitType(next(2));
      listed.push_back(o);
      // An add is not compared at once; the next step that is not an add checks it.
      continue;
    }
    const size_t at = next(static_cast<uint32_t>(listed.size()));
    CDynamic* o = listed[at];
    if (op < 6) {
      Objects()->Remove(o);
      // The object is destroyed, so its pointer must leave the test's own list before a later step
      // can pick it.
      listed.erase(listed.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (op < 8) {
      // Changes the id of a listed object: the index has to give it up under the old id and find
      // it under the new one.
      o->SetID(id);
    } else {
      o->SetZ(int(next(10)));
      // Moves the object now instead of at the next walk. This can change which of several objects
      // with one id comes first.
      Objects()->UpdateZOrder(o);
    }
    // Asks for every id after each such step, so ids without an object are compared too and must
    // give null and 0.
    for (DWORD asked : ids) {
      SCOPED_TRACE(testing::Message() << "step " << step << ", id " << asked);
      const auto any = walk(asked, [](CDynamic*) { return true; });
      ASSERT_EQ(Objects()->GetDynamicFromID(asked), any.first);
      ASSERT_EQ(Objects()->GetNumIDs(asked), any.second);
      ASSERT_EQ(Objects()->GetSpriteFromID(asked), walk(asked, isSprite).first);
      ASSERT_EQ(Objects()->GetSpriteFromID(asked, script), walk(asked, runsScript).first);
      ASSERT_EQ(Objects()->GetSpriteFromIDAndHitType(asked, 1), walk(asked, hitsOne).first);
      ASSERT_EQ(Objects()->CountWithID(asked, hitsOne), walk(asked, hitsOne).second);
      ASSERT_EQ(Objects()->AnyWithID(asked, runsScript), walk(asked, runsScript).second > 0);
    }
  }
  Objects()->FreeAll();
  for (DWORD asked : ids) EXPECT_EQ(Objects()->GetDynamicFromID(asked), nullptr);
}

TEST_F(ObjectList, LookupsFindNothingWhileTheEngineIsNotStarted) {
  // The refused sound device, together with the flag that requires sound, makes the start fail,
  // yet the object manager exists and accepts objects.
  TestSoundDevice::refuse = true;
  ASSERT_FALSE(Start(VEXF_WINDOWED | VEXF_SOUNDREQUIRED));
  ASSERT_NE(Objects(), nullptr);
  vex.GetLogicMgr()->AddLogic(&Script::Run, "Script", 0);
  CSprite* sprite = Objects()->AddSprite(1, 0, 0, 0, "Script", 0);
  ASSERT_NE(sprite, nullptr);
  // Gives the lookup by id and hit type something to find, so that its null means a refusal and
  // not a missing match.
  sprite->SetHitType(4);
  CDynamicMgr* o = Objects();
  CLogic* script = vex.GetLogicMgr()->GetLogic("Script");
  const DWORD brand = sprite->GetBrand();
  // Every list lookup, each asked for what the list holds; a found object, a count or a
  // true counts as an answer.
  struct Row {
    const char* lookup;
    std::function<bool()> answers;
  } rows[] = {
      {"GetDynamicFromID", [&] { return o->GetDynamicFromID(1) != nullptr; }},
      {"GetSpriteFromID", [&] { return o->GetSpriteFromID(1) != nullptr; }},
      {"GetSpriteFromID by behaviour", [&] { return o->GetSpriteFromID(1, script) != nullptr; }},
      {"GetSpriteFromID by name", [&] { return o->GetSpriteFromID(1, "Script") != nullptr; }},
      {"GetSpriteFromIDAndHitType", [&] { return o->GetSpriteFromIDAndHitType(1, 4) != nullptr; }},
      {"GetDynamicFromBrand", [&] { return o->GetDynamicFromBrand(brand) != nullptr; }},
      {"GetSpriteFromBrand", [&] { return o->GetSpriteFromBrand(brand) != nullptr; }},
      {"IsUniqueID", [&] { return o->IsUniqueID(1) != 0; }},
      {"GetNumIDs", [&] { return o->GetNumIDs(1) != 0; }},
      {"GetFirstDynamic", [&] { return o->GetFirstDynamic() != nullptr; }},
      {"GetNextDynamic", [&] { return o->GetNextDynamic() != nullptr; }},
      {"GetFirstSprite", [&] { return o->GetFirstSprite() != nullptr; }},
      {"GetNextSprite", [&] { return o->GetNextSprite() != nullptr; }},
  };
  // With one listed object, IsUniqueID would be true and GetNumIDs 1 in a started engine, so these
  // rows show a refusal as well.
  for (const Row& r : rows) EXPECT_FALSE(r.answers()) << r.lookup;
  EXPECT_EQ(o->GetWorldDynamicFromBrand(brand), sprite) << "the maps answer anyway";
  EXPECT_TRUE(o->IsDynamicActive(brand));
}

TEST_F(ObjectList, HitsPairObjectsThatAgreeOnCoordinates) {
  ASSERT_TRUE(Start());
  CSprite* target = Objects()->AddSprite(1, 10, 10, 0, "Other", 0);
  CSprite* actor = Objects()->AddSprite(2, 14, 10, 0, "Other", 0);
  // Rectangles are relative to the object. The target covers x 8 to 12 and the actor's attack x 12
  // to 16; in y both cover 8 to 12.
  target->GetHitRect() = {-2, -2, 2, 2};
  actor->GetAttackRect() = {-2, -2, 2, 2};  // edges touch at x = 12
  // The target's flags are matched against the actor's hit type; both are 4 here, so the pair
  // qualifies.
  target->SetHitTypeFlags(0x4);
  actor->SetHitType(0x4);
  ASSERT_EQ(target->SetHitLogic("Script"), 1);
  Objects()->DetectHits();
  EXPECT_EQ(Script::CallsOf(1), 1) << "touching edges hit";
  // Only the actor gets the flag, so the two no longer agree on coordinates although their numbers
  // still touch.
  actor->SetFlag(OBJF_WORLDCOORDS);
  Objects()->DetectHits();
  EXPECT_EQ(Script::CallsOf(1), 1) << "world and screen objects never meet";
  actor->ClearFlag(OBJF_WORLDCOORDS);
  target->SetFlag(OBJF_HITPOINTS);
  target->SetHitPoints(5);
  // The damage equals the 5 hit points, so one hit uses them up and the target enters the killed
  // state.
  actor->SetDamage(5);
  Objects()->DetectHits();
  EXPECT_EQ(target->GetLogic()->GetState(), LOGIC_STATE_KILLED);
  EXPECT_EQ(Script::CallsOf(1), 1) << "hit-point mode calls nothing at once";
}

// An object header record as an engine save file holds it.
std::vector<BYTE> Header(DWORD id, DWORD brand, DWORD type, const char* name, int z) {
  // The zero fill also ends the name, since only its letters are copied in below.
  std::vector<BYTE> r(160, 0);
  auto put = [&](int at, DWORD v) {
    // Writes the lowest byte first: 5000 is 0x1388 and becomes 88 13 00 00.
    for (int i = 0; i < 4; ++i) r[size_t(at + i)] = BYTE(v >> (8 * i));
  };
  put(0, id);
  put(4, brand);
  put(8, type);
  std::memcpy(r.data() + 20, name, std::strlen(name));
  put(156, DWORD(z));
  return r;
}

TEST_F(ObjectList, HeaderRecordsMakeObjectsWithTheirBrands) {
  ASSERT_TRUE(Start());
  const DWORD counter = CDynamic::GetStaticBrand();
  MemArchiver in(true);
  for (auto& rec : {Header(4, 5000, VEXTYPE_SPRITE, "Script", 2), Header(5, 5001, VEXTYPE_PROG, "Script", 1)})
    in.bytes.insert(in.bytes.end(), rec.begin(), rec.end());
  ASSERT_EQ(Objects()->ReadObjectHeaders(&in, 2), 1);
  EXPECT_EQ(Objects()->GetWorldDynamicFromBrand(5000)->GetID(), 4u);
  EXPECT_EQ(Objects()->GetWorldDynamicFromBrand(5001)->GetType(), VEXTYPE_PROG);
  // The record with Z 2 comes first in the stream, yet its object is listed last: loaded objects
  // are placed by Z, not by record order.
  EXPECT_EQ(Order(), (Ids{5, 4}));
  // Brands 5000 and 5001 come from the records, so creating the objects uses up none of the
  // counter's own numbers.
  EXPECT_EQ(CDynamic::GetStaticBrand(), counter);
}

TEST_F(ObjectList, AFailedHeaderRecordPutsTheBrandCounterBack) {
  ASSERT_TRUE(Start());
  // Its brand is used for the clash below, and it must be the one object left after every failed
  // row.
  CSprite* existing = Objects()->AddSprite(1, 0, 0, 0, "Script", 0);
  const DWORD counter = CDynamic::GetStaticBrand();
  struct Row {
    const char* what;
    std::vector<BYTE> record;
  } rows[] = {
      {"unknown behaviour", Header(2, 7000, VEXTYPE_SPRITE, "Missing", 0)},
      {"type that cannot be made", Header(2, 7001, VEXTYPE_DOT, "Script", 0)},
      {"custom sprite without the application", Header(2, 7002, VEXTYPE_CUSTOMSPRITE, "Script", 0)},
      {"brand already present", Header(2, existing->GetBrand(), VEXTYPE_SPRITE, "Script", 0)},
      {"short record", std::vector<BYTE>(100, 0)},
  };
  for (auto& r : rows) {
    MemArchiver in(true);
    in.bytes = r.record;
    EXPECT_EQ(Objects()->ReadObjectHeaders(&in, 1), 0) << r.what;
    EXPECT_EQ(CDynamic::GetStaticBrand(), counter) << r.what;
    EXPECT_EQ(Objects()->GetCount(), 1) << r.what;
  }
  // The next object gets exactly the old counter value, so the five failures consumed no brand.
  EXPECT_EQ(Objects()->AddSprite(3, 0, 0, 0, "Script", 0)->GetBrand(), counter);
}

TEST_F(ObjectList, HeadersWrittenAreReadBack) {
  ASSERT_TRUE(Start());
  CSprite* sprite = Objects()->AddSprite(6, 11, -12, 13, "Script", 0);
  Objects()->AddSprite(7, 0, 0, 0, "Script", OBJF_NOTSAVED);
  Script::byId[6] = [](CDynamic* o) { o->GetLogic()->SetState(5); };
  EXPECT_EQ(Objects()->GetNumDynamicsToSave(), 1);
  MemArchiver out(false);
  ASSERT_EQ(Objects()->WriteObjectHeaders(&out, 0), 1);
  // One record of 160 bytes: the object marked OBJF_NOTSAVED is skipped, in agreement with the
  // count above.
  ASSERT_EQ(out.bytes.size(), 160u);
  EXPECT_EQ(Script::calls, (std::vector<std::pair<DWORD, DWORD>>{{6, 0}})) << "a fresh behaviour sets itself up first";
  const DWORD brand = sprite->GetBrand();
  Objects()->RemoveAll();
  out.Rewind(true);
  ASSERT_EQ(Objects()->ReadObjectHeaders(&out, 1), 1);
  CDynamic* back = Objects()->GetWorldDynamicFromBrand(brand);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetX(), 11);
  EXPECT_EQ(back->GetY(), -12);
  EXPECT_EQ(back->GetZ(), 13);
  // The header stores the behaviour by name, and loading looks that name up again to get the
  // function.
  EXPECT_EQ(back->GetLogic()->GetFunction(), &Script::Run);
}

}  // namespace
