// Frame-animation programs: the loader on sound and damaged data, and the interpreter stepping
// a sprite through frames, moves, sounds, loops and finishing.
#include <gtest/gtest.h>

#include "AniTestUtil.h"
#include "VexTestUtil.h"
#include "vex/AniMgr.h"
#include "vex/AniProg.h"
#include "vex/ImageMgr.h"
#include "vex/Sprite.h"

namespace {

// Feeds handmade program bytes to CAni::Init and then lets a sprite run what was loaded. The
// loader tests check the decoded values and that a failed load leaves an empty object. For the
// interpreter, AniProgTest sets up four frames named SET and one sprite; Run loads commands into
// the shared ani and attaches it, and Update passes in elapsed time and returns a user value. A
// later Run replaces the program, but the sprite keeps its frame and position unless the test sets
// them.
TEST(AniLoader, ReadsHeaderCommandsAndSoundLists) {
  // Flag bit 2 says that a sound list follows the command, and bit 1 that its delay counts update
  // calls. The negative values check that the 16-bit fields are read with their sign.
  AniCmdBytes withSounds{.flags = 2 | 1, .action = 3, .state = 9, .coord = 2, .image = -4, .delay = 7,
                         .user = -2, .x = 300, .y = -300};
  // The literal is split after \x80 because C is a hex digit and would otherwise be read as part
  // of the escape.
  withSounds.sounds = "A!B \x80" "C" + std::string(200, 'D');
  const std::vector<BYTE> data = AniBytes({{.delay = -1, .user = 5}, withSounds}, "NAME", 0x10);
  CAni ani;
  ASSERT_EQ(ani.Init(nullptr, data.data(), DWORD(data.size()), 0x1), 1);
  EXPECT_STREQ(ani.GetName(), "NAME");
  EXPECT_EQ(ani.GetFlags(), 0x11u) << "the caller's flags ORed with the header's";
  ASSERT_EQ(ani.GetNumCommands(), 2);
  EXPECT_EQ(ani.GetCommand(2), nullptr);
  EXPECT_EQ(ani.GetCommand(-1), nullptr);
  const CAniCmd* c = ani.GetCommand(1);
  EXPECT_EQ(c->GetAction(), 3);
  EXPECT_EQ(c->GetState(), 9);
  EXPECT_EQ(c->GetImage(), -4);
  EXPECT_EQ(c->GetUser(), -2);
  EXPECT_EQ(c->GetX(), 300);
  EXPECT_EQ(c->GetY(), -300);
  EXPECT_TRUE(c->IsFrameDelay());
  // Ten fields of two bytes make 20; the list adds 206 characters and its closing zero, 227 in
  // all.
  EXPECT_EQ(c->GetSizeOf(), 20u + withSounds.sounds.size() + 1);
  EXPECT_EQ(ani.GetCommand(0)->GetSizeOf(), 20u) << "each command keeps its own size";
  EXPECT_EQ(c->GetNumSounds(), 0) << "without a registry no names are looked up";
  // 22 ms for a delay below 1, 22 per update call.
  EXPECT_EQ(ani.GetEstimatedDuration(), 22u + 7 * 22u);

  CAni empty;
  const std::vector<BYTE> none = AniBytes({}, "", 0, -3);
  ASSERT_EQ(empty.Init(nullptr, none.data(), DWORD(none.size()), 0), 1);
  EXPECT_EQ(empty.GetNumCommands(), 0) << "a negative count reads no command";
  EXPECT_EQ(empty.GetName(), nullptr);
}

TEST(AniLoader, DamagedDataFailsAndLeavesNothing) {
  // The layout the rows below cut into: 32 bytes of header, 2 of name, 20 for the first command,
  // then 20 and 5 for the second with its sound list, 79 in all. Bytes 16 to 19 hold the name
  // length, low byte first. With all four at 0xFF, adding the 32-byte header in 32 bits would wrap
  // to 31 and slip past a simple bounds check.
  const std::vector<BYTE> good = AniBytes({{.delay = 1}, {.flags = 2, .sounds = "TICK"}}, "AB");
  struct Row {
    const char* what;
    std::vector<BYTE> data;
  } rows[] = {
      {"header cut", {good.begin(), good.begin() + 31}},
      {"name longer than the data", [&] { auto d = good; d[16] = 0xFF; d[17] = 0xFF; return d; }()},
      {"name length near 2^32", [&] { auto d = good; d[16] = d[17] = d[18] = d[19] = 0xFF; return d; }()},
      {"command cut", {good.begin(), good.begin() + 32 + 2 + 19}},
      {"sound list without its zero", {good.begin(), good.end() - 1}},
      {"more commands announced than present", AniBytes({{.delay = 1}}, "", 0, 3)},
      {"huge count", AniBytes({{.delay = 1}}, "", 0, 0x7FFFFFFF)},
  };
  for (auto& r : rows) {
    // A fresh object for each row, so that nothing seen after the failure can come from an earlier
    // load.
    CAni ani;
    EXPECT_EQ(ani.Init(nullptr, r.data.data(), DWORD(r.data.size()), 0), 0) << r.what;
    EXPECT_EQ(ani.GetNumCommands(), 0) << r.what;
    EXPECT_EQ(ani.GetName(), nullptr) << r.what;
  }
  CAni ani;
  EXPECT_EQ(ani.Init(nullptr, static_cast<const BYTE*>(nullptr), 0, 0), 0);
  // The failed load before it does not spoil the object: it still takes good data.
  EXPECT_EQ(ani.Init(nullptr, good.data(), DWORD(good.size()), 0), 1);
}

class AniProgTest : public VexTest {
 protected:
  void SetUp() override {
    VexTest::SetUp();
    ASSERT_TRUE(Start(flags));
    for (int n = 1; n <= 4; ++n) ASSERT_NE(vex.GetImageMgr()->AddImage(1, 1, "SET", n, 0), nullptr);
    sprite = Objects()->AddSprite(1, 10, 20, 0, "Other", 0);
    ASSERT_NE(sprite, nullptr);
    sprite->SetImage("SET", 1);
  }
  void TearDown() override {
    // The registry was made on vex, so it goes before the base class tears down. In tests without
    // sounds the pointer is null and reset does nothing.
    sounds.reset();
    VexTest::TearDown();
  }
  // Loads the program and attaches it to the sprite.
  void Run(const std::vector<AniCmdBytes>& commands) {
    const std::vector<BYTE> data = AniBytes(commands);
    // A failing ASSERT leaves only Run, not the calling test. Without a sound registry the first
    // argument is null and no sound names are looked up.
    ASSERT_EQ(ani.Init(sounds.get(), data.data(), DWORD(data.size()), 0), 1);
    // With 0 here the first command waits for the first Update, so the frame lists below begin
    // with the result of command 0.
    sprite->SetAni(&ani, 0);
  }
  int Update(DWORD delta) { return sprite->GetAniProg()->Update(delta); }
  // Frames shown after each update with the delta.
  std::vector<int> Frames(DWORD delta, int updates) {
    std::vector<int> shown;
    for (int i = 0; i < updates; ++i) {
      Update(delta);
      shown.push_back(sprite->GetImageIndex());
    }
    return shown;
  }

  // SetUp starts the engine with this value, so a derived fixture must change it in its
  // constructor.
  DWORD flags = VEXF_WINDOWED;
  CSprite* sprite = nullptr;
  // The attached program points to this object. As a member it lives until after TearDown.
  CAni ani;
  std::unique_ptr<RecordingSoundMgr> sounds;
};

using V = std::vector<int>;

TEST_F(AniProgTest, FramesChangeAfterEachDelay) {
  // Set frame 1, then step on; the program wraps to its start.
  Run({{.action = 3, .image = 1, .delay = 100}, {.action = 1, .delay = 100}});
  // The first update only runs command 0, and its 100 ms are not taken off the delay. Each later
  // update uses up a full delay and runs the next command.
  EXPECT_EQ(Frames(100, 5), (V{1, 2, 1, 2, 1}));
  // 100 > 40, 60 > 40, 20 <= 40: the next command runs on the third update and the 20 ms
  // left over are dropped.
  Run({{.action = 3, .image = 1, .delay = 100}, {.action = 1, .delay = 100}});
  // Counting starts with the second update: 60 ms are left, then 20, and the fourth shows frame 2.
  // Its new delay again starts from the full 100, so frame 2 holds to the end.
  EXPECT_EQ(Frames(40, 6), (V{1, 1, 1, 2, 2, 2}));
  // A frame delay of 2 counts update calls, whatever the time.
  Run({{.flags = 1, .action = 3, .image = 1, .delay = 2}, {.action = 1, .delay = 1000}});
  // The second and third updates use up the count of 2 and still show frame 1; the fourth runs the
  // next command. A time delay, by contrast, moves on in the very update that uses it up.
  EXPECT_EQ(Frames(5000, 4), (V{1, 1, 1, 2}));
}

TEST_F(AniProgTest, FrameActions) {
  struct Row {
    const char* what;
    AniCmdBytes command;
    int from, frame;
  } rows[] = {
      {"inc wraps", {.action = 1}, 4, 1},
      {"dec wraps", {.action = 2}, 1, 4},
      {"set", {.action = 3, .image = 3}, 1, 3},
      {"first", {.action = 4}, 3, 1},
      {"last", {.action = 5}, 2, 4},
      {"add", {.action = 6, .image = 2}, 1, 3},
      {"sub", {.action = 7, .image = 2}, 4, 2},
      {"none", {.action = 0, .image = 2}, 2, 2},
      {"unknown", {.action = 8, .image = 2}, 2, 2},
      {"negative", {.action = -1, .image = 2}, 2, 2},
  };
  for (auto& r : rows) {
    sprite->SetImage("SET", DWORD(r.from));
    Run({r.command});
    // The first update runs the command even when no time has passed, so each row sees exactly one
    // action.
    Update(0);
    EXPECT_EQ(sprite->GetImageIndex(), r.frame) << r.what;
  }
}

TEST_F(AniProgTest, FlowStatesWaitForFramesJumpRestartAndStay) {
  // State 1: step frames until frame 4 shows, then go on (to a command setting frame 1).
  Run({{.action = 1, .state = 1, .image = 4, .delay = 10}, {.action = 3, .state = 6, .image = 2, .delay = 10}});
  // From frame 1 the first command repeats as 2, 3, 4. Reaching its image value 4 ends the wait,
  // and the second command sets frame 2 and stays there.
  EXPECT_EQ(Frames(10, 5), (V{2, 3, 4, 2, 2}));

  struct Row {
    const char* what;
    short state;
    int from;
    V frames;
  } waits[] = {
      {"until first", 2, 2, {3, 4, 1, 1}},
      {"until last", 3, 1, {2, 3, 4, 4}},
      {"until first + 1", 4, 3, {4, 1, 2, 2}},
      {"until last - 1", 5, 4, {1, 2, 3, 3}},
      {"stay", 6, 1, {2, 3, 4, 1}},
      {"unknown stays", 11, 1, {2, 3, 4, 1}},
      {"negative stays", -1, 1, {2, 3, 4, 1}},
  };
  for (auto& r : waits) {
    // The second command holds the frame, which shows that the first one advanced.
    sprite->SetImage("SET", DWORD(r.from));
    Run({{.action = 1, .state = r.state, .delay = 10}, {.state = 6, .delay = 10}});
    // Where the wait ends, the last two frames are equal because the second command holds them. In
    // the rows that stay, the first command goes on stepping and wraps from 4 to 1.
    EXPECT_EQ(Frames(10, 4), r.frames) << r.what;
  }

  // State 7 jumps to command 1 at once, dropping its own delay.
  sprite->SetImage("SET", 1);
  Run({{.action = 3, .image = 4, .delay = 10}, {.action = 2, .delay = 10}, {.state = 7, .delay = 500}});
  // The jump takes one update of its own: the third runs command 2, which leaves frame 3 alone,
  // and the fourth is already back in command 1 and shows 2. If the 500 ms were waited for, frame
  // 3 would stay to the end.
  EXPECT_EQ(Frames(10, 5), (V{4, 3, 3, 2, 2}));
  // State 8 restarts at command 0 after its delay has run.
  Run({{.action = 3, .image = 1, .delay = 10}, {.action = 1, .state = 8, .delay = 30}});
  // Frame 2 appears on the second update; the next two leave 20 and 10 ms of the delay, and the
  // fifth restarts with frame 1.
  EXPECT_EQ(Frames(10, 6), (V{1, 2, 2, 2, 1, 2}));
}

TEST_F(AniProgTest, FinishingAndUserValues) {
  Run({{.action = 1, .delay = 10, .user = 7}, {.action = 1, .state = 9, .delay = 300, .user = 8}});
  EXPECT_FALSE(sprite->IsAniFinished());
  EXPECT_EQ(Update(10), 7) << "the previous value while a delay runs, though command 1 is current";
  EXPECT_EQ(Update(10), 8);
  // Two commands have run, each stepping one frame on from frame 1.
  EXPECT_EQ(sprite->GetImageIndex(), 3);
  EXPECT_FALSE(sprite->IsAniFinished()) << "the finishing command's delay still runs";
  // 299 of the 300 ms leave one over; the update with 1 ms below uses it up, and only then does
  // the program count as finished.
  EXPECT_EQ(Update(299), 8);
  EXPECT_FALSE(sprite->IsAniFinished());
  EXPECT_EQ(Update(1), 8);
  EXPECT_TRUE(sprite->IsAniFinished());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Update(1000), 8);
  EXPECT_EQ(sprite->GetImageIndex(), 3) << "a finished program runs no command";

  Run({{.state = 9, .delay = 0, .user = 1}});
  EXPECT_EQ(Update(0), 1);
  EXPECT_TRUE(sprite->IsAniFinished()) << "delay 0: finished at once";
  sprite->GetAniProg()->ResetAni(1);
  EXPECT_FALSE(sprite->IsAniFinished()) << "a reset restarts it";

  // A program without commands attaches and counts as finished.
  const std::vector<BYTE> none = AniBytes({});
  CAni empty;
  ASSERT_EQ(empty.Init(nullptr, none.data(), DWORD(none.size()), 0), 1);
  sprite->SetAni(&empty, 1);
  EXPECT_TRUE(sprite->HasAni());
  EXPECT_TRUE(sprite->IsAniFinished());
  // An attached program without commands gives 0, while a sprite with no program gives -1 below.
  EXPECT_EQ(Update(10), 0);

  // empty is a local object, so it is detached before the test ends and the sprite outlives it.
  sprite->ClearAni();
  EXPECT_EQ(Update(10), -1);
  vex.GetAniMgr()->AddAni(new CAni(), "KNOWN");
  sprite->SetAni(&ani, 0);
  EXPECT_EQ(sprite->SetAni("UNKNOWN", 0), 0);
  EXPECT_EQ(sprite->GetAniProg()->GetAni(), &ani) << "an unknown name keeps the program";
  EXPECT_EQ(sprite->SetAni("KNOWN", 0), 1);
  sprite->SetAni(static_cast<CAni*>(nullptr), 0);
  EXPECT_FALSE(sprite->HasAni());
}

class AniOneShotTest : public AniProgTest {
 protected:
  AniOneShotTest() { flags = VEXF_WINDOWED | VEXF_ANIONESHOT; }
};

TEST_F(AniOneShotTest, EachUserValueIsReportedOnce) {
  Run({{.delay = 20, .user = 5}, {.state = 6, .delay = 20, .user = 6}});
  // The value 5 comes with the update that runs its command. The next one only counts the delay
  // from 20 to 10 and gives 0, and the third runs the second command and reports 6.
  EXPECT_EQ(Update(10), 5);
  EXPECT_EQ(Update(10), 0);
  EXPECT_EQ(Update(10), 6);
  EXPECT_EQ(Update(10), 0);
}

TEST_F(AniProgTest, PositionActions) {
  // Mirroring turns only the relative move around in x: 10 - 5 = 5, while y becomes 20 + 6 = 26.
  // The offsets 3 and 4 and the absolute position (-7, 8) are taken as they stand.
  sprite->SetDrawFlag(DRAWF_MIRROR);
  Run({{.coord = 1, .delay = 20, .x = 3, .y = 4},
       {.coord = 2, .delay = 10, .x = 5, .y = 6},
       {.state = 6, .coord = 3, .delay = 10, .x = -7, .y = 8}});
  // The first command lasts 20 ms, so its row appears twice with updates of 10 ms.
  struct Row {
    int x, y, adjX, adjY;
  } after[] = {{10, 20, 3, 4}, {10, 20, 3, 4}, {5, 26, 0, 0}, {-7, 8, 0, 0}};
  int i = 0;
  for (auto& r : after) {
    Update(10);
    EXPECT_EQ(sprite->GetX(), r.x) << "update " << i;
    EXPECT_EQ(sprite->GetY(), r.y) << "update " << i;
    EXPECT_EQ(sprite->GetAdjX(), r.adjX) << "offsets hold until the next command runs; update " << i;
    EXPECT_EQ(sprite->GetAdjY(), r.adjY) << "update " << i;
    ++i;
  }
}

TEST_F(AniProgTest, SoundsPlayFromTheRegistryAndHonourVisibility) {
  sounds = std::make_unique<RecordingSoundMgr>(&vex);
  RecordingSound* tick = sounds->Add("TICK");
  RecordingSound* tock = sounds->Add("TOCK");
  // Runs of separators yield no empty names; an unknown name is an empty slot.
  Run({{.flags = 2, .delay = 10, .sounds = "TICK"},
       {.flags = 2, .delay = 10, .sounds = "  TOCK!!"},
       {.flags = 2, .delay = 10, .sounds = "NOSUCH"},
       {.delay = 10}});
  EXPECT_EQ(ani.GetCommand(1)->GetNumSounds(), 1);
  ASSERT_NE(ani.GetCommand(1)->GetSound(), nullptr);
  // A name that is not in the registry loads without error, and playing it does nothing.
  EXPECT_EQ(ani.GetCommand(2)->GetSound(), nullptr);
  Update(10);
  EXPECT_EQ(tick->Playing(), 1);
  EXPECT_EQ(tock->Playing(), 0);
  Update(10);
  EXPECT_EQ(tock->Playing(), 1);
  Update(10);
  Update(10);
  Update(10);
  // The fifth update wraps to command 0. Playing counts instances, so the second play adds to the
  // first.
  EXPECT_EQ(tick->Playing(), 2) << "the loop plays it again";
  EXPECT_EQ(tock->Playing(), 1);

  // Only when visible: by the command's flag or the sprite's object flag.
  for (bool objectFlag : {false, true}) {
    tick->StopAll();
    // The first pass asks for visibility through bit 8 of the command; the second leaves that bit
    // out and sets the sprite's flag instead, before the update that runs the command. State 6
    // repeats the command, so the same sound is tried again once the sprite is visible.
    Run({{.flags = WORD(2 | (objectFlag ? 0 : 8)), .state = 6, .delay = 10, .sounds = "TICK"}});
    if (objectFlag) sprite->SetFlag(OBJF_ANISOUNDSWHENVISIBLE);
    // A location state of -1 counts as hidden and 0 as visible.
    sprite->GetLocation().m_nState = -1;
    Update(10);
    EXPECT_EQ(tick->Playing(), 0) << "hidden, object flag " << objectFlag;
    sprite->GetLocation().m_nState = 0;
    Update(10);
    EXPECT_EQ(tick->Playing(), 1) << "visible, object flag " << objectFlag;
  }

  // Several names: the slot is picked at random, so over many plays each is heard.
  CAni both;
  const std::vector<BYTE> data = AniBytes({{.flags = 2, .state = 6, .sounds = "TICK TOCK"}});
  ASSERT_EQ(both.Init(sounds.get(), data.data(), DWORD(data.size()), 0), 1);
  EXPECT_EQ(both.GetCommand(0)->GetNumSounds(), 2);
  bool heard[2] = {};
  for (int i = 0; i < 64; ++i) {
    // Each call picks a slot anew. If both are equally likely, the chance that 64 picks miss one
    // of them is 2 in 2^64.
    CSound* s = both.GetCommand(0)->GetSound();
    heard[0] = heard[0] || s == tick;
    heard[1] = heard[1] || s == tock;
  }
  EXPECT_TRUE(heard[0] && heard[1]);
}

}  // namespace
