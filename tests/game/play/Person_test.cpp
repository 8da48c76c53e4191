// Talking characters: how long a line shows, when the character comes and goes, ending and clicking
// lines away, chains, the blink and bubble sprites, and the save record with its refusals.
#include "game/play/Person.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PersonFixture.h"
#include "RezPackTree.h"
#include "base/fen/FenLog.h"
#include "base/fen/GameGlobals.h"
#include "base/rez/RezMgr.h"
#include "devices/display/ImageWriters.h"
#include "game/talk/TalkFixture.h"

namespace {

using Person = PersonFixture;

TEST_F(Person, DisplayTimeFollowsTheLineLength) {
  struct {
    size_t length;
    int colour;
    bool noStop;
    DWORD shows;
  } cases[] = {{20, 0, false, 5000},  {31, 0, false, 5000},   {32, 0, false, 5000},
               {80, 0, false, 10000}, {128, 0, false, 15000}, {300, 0, false, 15000},
               {20, 1, false, 12500}, {20, 0, true, 1999999}, {20, 1, true, 1999999}};
  // A null item counts as no time at all instead of being read.
  EXPECT_EQ(CTalkMgr::GetDurationForItem(nullptr), 0u);
  ASSERT_TRUE(g_Person.Init(1, false));
  g_Person.SetAlwaysAppear();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " colour " << c.colour << " no-stop " << c.noStop);
    CTalkTopic topic;
    TalkTest_MakeTopic(topic, "T", 0, 0, c.colour, false, false);
    const CTalkItem line = TalkTest_Line(Text(c.length).c_str(), 0);
    ASSERT_TRUE(g_Person.StartTalking(&topic, &line, 0, c.noStop));
    // The length is taken between start and stop, so it does not depend on when the character
    // begins to speak.
    EXPECT_EQ(g_Person.GetTalkStopTime() - g_Person.GetTalkStartTime(), c.shows);
    EXPECT_EQ(g_Person.IsNoStopTalking(), c.noStop);
    // The next pass could not start otherwise, since a start is refused while a line is in
    // progress.
    g_Person.StopTalking();
  }
}

// Starting by name goes through the talk store, which picks the line at the topic's cursor.
// "Hello" has a single line and no loop, so one successful start uses it up.
TEST_F(Person, StartsThroughTheTalkStoreAndRefusesWhileTalking) {
  ASSERT_TRUE(TalkTest_AddGroup("General", TalkTest_Section("Hello", {"First line"}, "Mood=happy\nBubbleSize=large")));
  ASSERT_TRUE(g_Person.Init(1, false));
  EXPECT_FALSE(g_Person.StartTalking("Missing", 0, false));
  ASSERT_TRUE(g_Person.StartTalking("Hello", 0, false));
  EXPECT_STREQ(g_Person.GetLine().GetString(), "First line");
  EXPECT_EQ(g_Person.GetTalkBubbleSize(), 1);
  EXPECT_EQ(g_Person.GetNumTalksStarted(), 1);
  EXPECT_FALSE(g_Person.StartTalking("Hello", 0, false)) << "a line is in progress";
  g_Person.StopTalking();
  // The refusal now comes from the topic's cursor, not from the talking state, which was cleared
  // just above.
  EXPECT_FALSE(g_Person.StartTalking("Hello", 0, false)) << "the topic has no further line";
  // Id 18 lies just past the accepted ids, as mood 5 does past moods 0 to 4.
  EXPECT_FALSE(g_Person.Init(18, false));
  EXPECT_FALSE(g_Person.SetMood(5));
}

// A start that fails because its bubble cannot be drawn must leave nothing half changed: topic
// name, line, bubble size, count of talks and the topic's cursor keep their earlier values. Both
// ways of starting are tried, each with a topic of its own, so the cursor begins at 0 in both
// passes.
TEST_F(Person, ABubbleThatCannotBeDrawnLeavesTheCharacterAsItWas) {
  // "Before" loops because both passes say it, while the group is added just once.
  ASSERT_TRUE(TalkTest_AddGroup("General", TalkTest_Section("Before", {"Earlier"}, "Loop=true") +
                                               TalkTest_Section("BigName", {"First", "Second"}, "BubbleSize=large") +
                                               TalkTest_Section("BigLine", {"First", "Second"}, "BubbleSize=large")));
  for (bool byName : {true, false}) {
    SCOPED_TRACE(byName ? "by topic name" : "by topic and line");
    ASSERT_TRUE(g_Person.Init(1, false));
    // A finished earlier line gives the fields known values, so that anything the failed start
    // overwrites would show.
    ASSERT_TRUE(g_Person.StartTalking("Before", 0, false));
    g_Person.StopTalking();
    const int started = g_Person.GetNumTalksStarted();
    const char* name = byName ? "BigName" : "BigLine";
    CTalkTopic* big = g_TalkMgr.FindTopic(name);
    ASSERT_NE(big, nullptr);
    // Without the large set there is no image to draw the line into, which is what makes the next
    // start fail.
    g_Vex.GetImageMgr()->RemoveImageSet("GAME_BAR_OPP_BUBBLES_LARGE");
    const bool ok = byName ? g_Person.StartTalking(name, 500, true)
                           : g_Person.StartTalking(big, big->GetItemAtIndex(0), 500, true);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(g_Person.IsTalking());
    EXPECT_STREQ(g_Person.GetTopicName(), "Before");
    EXPECT_STREQ(g_Person.GetLine().GetString(), "Earlier");
    EXPECT_EQ(g_Person.GetTalkBubbleSize(), 0);
    EXPECT_EQ(g_Person.GetNumTalksStarted(), started);
    EXPECT_EQ(big->GetCursor(), 0) << "the line is not used up";
    // With its bubble back the same start says the first line.
    AddBubble("GAME_BAR_OPP_BUBBLES_LARGE", 414, 152);
    // This start goes by name in both passes, so it also proves that the store still hands out the
    // first line.
    ASSERT_TRUE(g_Person.StartTalking(name, 0, false));
    EXPECT_STREQ(g_Person.GetLine().GetString(), "First");
    EXPECT_EQ(big->GetCursor(), 1);
    g_Person.StopTalking();
  }
}

// With a start delay of 1000 ms, a character who is off screen appears at 1000 and speaks at 1400,
// which leaves 400 ms for the entrance. One set to appear always needs no entrance and speaks at
// 1000 sharp.
TEST_F(Person, ComesOnScreenThenSpeaksFourHundredMsLater) {
  struct {
    bool always;
    DWORD appearsAt, speaksAt;
  } cases[] = {{false, 1000, 1400}, {true, 0, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.always);
    const DWORD t0 = g_dwGameTime;
    ASSERT_TRUE(g_Person.Init(1, true));
    if (c.always) g_Person.SetAlwaysAppear();
    ASSERT_TRUE(TalkTest_AddGroup("General", TalkTest_Section("Intro", {"Welcome to town"}, "Mood=happy")));
    Frame(t0);
    ASSERT_TRUE(g_Person.StartTalking("Intro", 1000, false));
    // The appearance time in the second case is not checked, as that character does not wait for
    // it.
    if (!c.always) {
      // One frame a millisecond early and one on time pin the moment exactly.
      Frame(t0 + c.appearsAt - 1);
      EXPECT_FALSE(g_Person.IsAppear());
      Frame(t0 + c.appearsAt);
      EXPECT_TRUE(g_Person.IsAppear());
    }
    Frame(t0 + c.speaksAt - 1);
    EXPECT_FALSE(g_Person.IsReallyTalking());
    // The topic is happy, but the face stays at mood 0 until the words begin.
    EXPECT_EQ(g_Person.GetMood(), 0);
    Frame(t0 + c.speaksAt);
    EXPECT_TRUE(g_Person.IsReallyTalking());
    EXPECT_TRUE(g_Person.IsAppear());
    EXPECT_EQ(g_Person.GetMood(), 2) << "the face takes the topic's mood while speaking";
    CSprite* bubble = Sprite(5703);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(State(bubble), 12042u) << "the bubble fades in from the start time";
    // 250 ms after the start of speech the fade is over and the bubble stands in its steady state,
    // 15.
    Frame(t0 + c.speaksAt + 250);
    EXPECT_EQ(State(bubble), 15u);
    EXPECT_FALSE(Hidden(bubble));
    EXPECT_EQ(bubble->GetX(), 757);
    EXPECT_EQ(bubble->GetY(), 97);
    g_Person.Term();
    // The talk store is emptied because the next pass adds the same group again.
    g_TalkMgr.Term();
    // The clock is moved on, not set back, so the next case begins at a later t0 and counts its
    // times from there.
    At(g_dwGameTime + 10000);
  }
}

// A line stopped or ended before it began takes its coming appearance with it: the character does
// not come on later to stand there without words.
TEST_F(Person, ALineCalledOffBeforeItBeganBringsNoSilentCharacter) {
  struct {
    const char* how;
    // Lambdas without captures convert to plain function pointers, so the table can hold the two
    // ways of calling the line off.
    void (*callOff)();
  } const cases[] = {{"stopped", [] { g_Person.StopTalking(); }}, {"ended", [] { g_Person.EndTalking(); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const DWORD t0 = g_dwGameTime;
    ASSERT_TRUE(g_Person.Init(1, true));
    ASSERT_TRUE(TalkTest_AddGroup("General", TalkTest_Section("Later", {"Said in four seconds"}, "")));
    Frame(t0);
    // Left alone, this line would bring the character on at 4000 ms and have it speak at 4400.
    ASSERT_TRUE(g_Person.StartTalking("Later", 4000, false));
    Frame(t0 + 100);
    c.callOff();
    // The watch runs to 8000 ms, well past that point, and looks at each step, so even a brief
    // appearance would fail the test.
    for (DWORD t = t0 + 200; t <= t0 + 8000; t += 100) {
      Frame(t);
      ASSERT_FALSE(g_Person.IsAppear()) << "at " << t - t0 << " ms";
    }
    g_Person.Term();
    g_TalkMgr.Term();
    At(g_dwGameTime + 10000);
  }
}

// A box over the play screen hides the speaking character from the picture it is drawn on; once
// the play screen runs again the body and its bubble show again, the line going on.
TEST_F(Person, HiddenUnderABoxAndShownAgainAfter) {
  const DWORD t0 = g_dwGameTime;
  ASSERT_TRUE(g_Person.Init(1, true));
  ASSERT_TRUE(TalkTest_AddGroup("General", TalkTest_Section("Long", {"A line long enough to be read for a while"}, "")));
  Frame(t0);
  ASSERT_TRUE(g_Person.StartTalking("Long", 0, false));
  // With no delay the character speaks at 400 ms and its bubble has faded in by 650, so both
  // sprites are steady by the last of these frames.
  for (DWORD t = t0 + 100; t <= t0 + 1000; t += 100) Frame(t);
  CSprite* body = Sprite(5701);
  CSprite* bubble = Sprite(5703);
  ASSERT_NE(body, nullptr);
  ASSERT_NE(bubble, nullptr);
  ASSERT_FALSE(Hidden(body));
  ASSERT_FALSE(Hidden(bubble));
  g_Person.HideSprites();
  EXPECT_TRUE(Hidden(body));
  EXPECT_TRUE(Hidden(bubble));
  // Nothing here calls for the sprites to be shown again: running the character's frames is enough
  // to bring them back.
  Frame(t0 + 1100);
  Frame(t0 + 1200);
  EXPECT_TRUE(g_Person.IsReallyTalking());
  EXPECT_FALSE(Hidden(body));
  EXPECT_FALSE(Hidden(bubble)) << "the line goes on without its words";
  g_Person.Term();
  g_TalkMgr.Term();
  At(g_dwGameTime + 10000);
}

// The new stop is the earlier of the old one and now + 250 + extra. With 5000 ms left and 1000
// extra the line ends in 1250; with 1000 left the same call would give 1250, which is later, so
// 1000 stands.
TEST_F(Person, EndTalkingOnlyBringsTheStopCloser) {
  struct {
    DWORD endsIn;
    DWORD extra;  // EndTalkingDelay's ms
    DWORD stopIn;
  } cases[] = {{100, 0, 100}, {5000, 0, 250}, {5000, 1000, 1250}, {1000, 1000, 1000}};
  ASSERT_TRUE(g_Person.Init(1, false));
  g_Person.SetAlwaysAppear();
  for (const auto& c : cases) {
    CTalkTopic topic;
    TalkTest_MakeTopic(topic, "T", 0, 0, 0, false, false);
    const CTalkItem line = TalkTest_Line("Hi", 0);
    ASSERT_TRUE(g_Person.StartTalking(&topic, &line, 0, false));
    // "Hi" shows for 5000 ms, so the cases with 5000 left put the clock right at the line's start.
    At(g_Person.GetTalkStopTime() - c.endsIn);
    g_Person.EndTalkingDelay(c.extra);
    EXPECT_EQ(g_Person.GetTalkStopTime() - g_dwGameTime, c.stopIn);
    g_Person.StopTalking();
  }
}

// A click ends the advisor's line once it has run 2 s, from any character's bubble; a no-stop line
// and the worker's own line stay.
TEST_F(Person, ClicksEndOnlyTheAdvisorsStoppableLine) {
  struct {
    bool worker;
    bool noStop;
    DWORD clickAfter;
    bool ends;
  } cases[] = {{false, false, 2001, true}, {false, false, 1500, false}, {false, true, 2500, false}, {true, false, 2500, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "worker " << c.worker << " no-stop " << c.noStop << " after " << c.clickAfter);
    CPerson& who = c.worker ? g_Worker : g_Person;
    ASSERT_TRUE(who.Init(c.worker ? CPerson::kWorkerId : 1, true));
    who.SetAlwaysAppear();
    CTalkTopic topic;
    TalkTest_MakeTopic(topic, "T", 0, c.worker ? 2 : 0, 0, false, false);
    // At 100 characters the line shows for about 12 s, so none of the clicks falls near its
    // natural end.
    const CTalkItem line = TalkTest_Line(Text(100).c_str(), 0);
    const DWORD t0 = g_dwGameTime;
    Frame(t0);
    ASSERT_TRUE(who.StartTalking(&topic, &line, 0, c.noStop));
    // Frames run every 100 ms up to, but not including, the click time. For 2001 the last is at
    // 2000, and the click frame follows 1 ms later, just beyond the 2 s limit.
    for (DWORD t = 0; t < c.clickAfter; t += 100) Frame(t0 + t);
    const DWORD stopBefore = who.GetTalkStopTime();
    // The click is a global flag that the frame reads. It is raised for a single frame and cleared
    // at once, so that later frames and cases do not see it.
    g_bRawLeftClick = true;
    Frame(t0 + c.clickAfter);
    g_bRawLeftClick = false;
    if (c.ends) {
      // The click works like an ordinary early end: the line stops 250 ms on, not at once.
      EXPECT_EQ(who.GetTalkStopTime(), g_dwGameTime + 250);
    } else {
      EXPECT_EQ(who.GetTalkStopTime(), stopBefore);
    }
    who.Term();
    // The jump of 20 s takes the clock past the stop time of this case's line, ended or not.
    At(g_dwGameTime + 20000);
  }
}

// After the first line's fade-out a chained topic starts its next line by itself. The new line
// waits 250 ms, plus the 400 ms entrance time unless the character is set to appear always, hence
// 650 and 250, even though the character stays on screen throughout.
TEST_F(Person, ChainedTopicSpeaksItsNextLineAfterTheBubbleLeaves) {
  struct {
    bool always;
    DWORD gap;  // from the old line's fade-out end to the new line's start
  } cases[] = {{false, 650}, {true, 250}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.always);
    ASSERT_TRUE(TalkTest_AddGroup("General", TalkTest_Section("Story", {"One", "Two"}, "Chain=true")));
    ASSERT_TRUE(g_Person.Init(1, true));
    if (c.always) g_Person.SetAlwaysAppear();
    DWORD t = g_dwGameTime;
    Frame(t);
    ASSERT_TRUE(g_Person.StartTalking("Story", 0, false));
    // The stop time is read now because the second line replaces it. It bounds the loop below,
    // which would otherwise run on if the chain failed.
    const DWORD stop = g_Person.GetTalkStopTime();
    while (g_dwGameTime < stop + 1000 && std::strcmp(g_Person.GetLine().GetString(), "Two") != 0) Frame(g_dwGameTime + 10);
    ASSERT_STREQ(g_Person.GetLine().GetString(), "Two");
    EXPECT_TRUE(g_Person.IsTalking());
    EXPECT_TRUE(g_Person.IsAppear()) << "stays on screen between the lines";
    // The loop ends on the very frame that brings in "Two", so the gap is measured from there.
    EXPECT_EQ(g_Person.GetTalkStartTime() - g_dwGameTime, c.gap);
    // The chained line counts as a talk of its own, though the test made one call.
    EXPECT_EQ(g_Person.GetNumTalksStarted(), 2);
    g_Person.Term();
    g_TalkMgr.Term();
  }
}

// Once its line is over a character stays for a while in silence and then fades out: more than
// 1000 ms for the advisor and more than 300 for the worker.
TEST_F(Person, LeavesAfterItsSilence) {
  struct {
    int id;
    int silence;
  } cases[] = {{1, 1000}, {CPerson::kWorkerId, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    CPerson& who = c.id == 1 ? g_Person : g_Worker;
    ASSERT_TRUE(who.Init(c.id, true));
    CTalkTopic topic;
    TalkTest_MakeTopic(topic, "T", 0, 0, 0, false, false);
    const CTalkItem line = TalkTest_Line("Short", 0);
    DWORD t = g_dwGameTime;
    Frame(t);
    ASSERT_TRUE(who.StartTalking(&topic, &line, 0, false));
    const DWORD stop = who.GetTalkStopTime();
    while (who.IsTalking()) Frame(g_dwGameTime + 10);
    // The end of the line does not take the character away; body and bubble leave separately.
    ASSERT_TRUE(who.IsAppear());
    CSprite* body = Sprite(who.GetBodySpriteID());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(State(body), 15u);
    const DWORD done = g_dwGameTime;
    (void)stop;
    // Silence counts from the moment the line stopped being spoken.
    while (who.IsAppear()) Frame(g_dwGameTime + 10);
    EXPECT_GT(who.GetSilentTime(), c.silence);
    // The silence must be exceeded and frames come every 10 ms, so the leaving may be noticed up
    // to two frames late.
    EXPECT_LE(g_dwGameTime - done, DWORD(c.silence) + 20);
    // These frames fall 10, 110 and 310 ms after the character is marked as gone. The middle one
    // catches the fade half done, and the last finds it finished, with the body hidden in state 5.
    Frame(g_dwGameTime + 10);
    Frame(g_dwGameTime + 100);
    EXPECT_TRUE(body->IsDrawFlagSet(DRAWF_ALPHA)) << "fades out";
    Frame(g_dwGameTime + 200);
    EXPECT_EQ(State(body), 5u);
    EXPECT_TRUE(Hidden(body));
    who.Term();
  }
}

TEST_F(Person, BlinkShowsBrieflyWithTheMoodsFrame) {
  ASSERT_TRUE(g_Person.Init(1, true));
  g_Person.SetAlwaysAppear();
  g_Person.SetMood(3);
  CTalkTopic topic;
  TalkTest_MakeTopic(topic, "T", 3, 0, 0, false, false);
  const CTalkItem line = TalkTest_Line("Blink", 0);
  Frame(g_dwGameTime);
  // A no-stop line keeps the character talking while the blink is watched.
  ASSERT_TRUE(g_Person.StartTalking(&topic, &line, 0, true));
  Frame(g_dwGameTime + 10);
  Frame(g_dwGameTime + 10);
  CSprite* blink = Sprite(5702);
  ASSERT_NE(blink, nullptr);
  EXPECT_EQ(State(blink), 15u);
  // The delay and the length of a blink are checked as ranges, since they are not fixed values.
  EXPECT_GE(blink->GetLogic()->GetTimeDelay(), 1500u);
  EXPECT_LE(blink->GetLogic()->GetTimeDelay(), 3500u);
  const DWORD length = blink->GetLogic()->m_dwTime1;
  EXPECT_GE(length, 100u);
  EXPECT_LE(length, 175u);
  Frame(g_dwGameTime + 10);
  EXPECT_FALSE(Hidden(blink));
  // The blink set has one frame for each mood, so the index must match mood 3 or the closed eyes
  // would sit on the wrong face.
  EXPECT_EQ(blink->GetImageIndex(), 3);
  EXPECT_STREQ(blink->GetImageSet()->GetName(), "GAME_PEOPLE_MAYOR01_BLINKS");
  // Twenty frames of 10 ms make 200 ms, more than the longest blink of 175, so state 15 must have
  // ended by then.
  for (int i = 0; i < 20 && State(blink) == 15u; ++i) Frame(g_dwGameTime + 10);
  EXPECT_EQ(State(blink), 5u) << "the blink length ran out within its range";
  EXPECT_TRUE(Hidden(blink));
}

// Frame 0 of a bubble set is the blank bubble and frame 1 the one drawn for the current line.
// Starting a line in each of the four sizes must give a frame 1 as wide as the blank, with text on
// it.
TEST_F(Person, BubbleImageHoldsTheLineInEverySize) {
  ASSERT_TRUE(g_Person.Init(1, false));
  g_Person.SetAlwaysAppear();
  for (int size = 0; size < 4; ++size) {
    SCOPED_TRACE(size);
    CTalkTopic topic;
    TalkTest_MakeTopic(topic, "T", 0, size, 0, false, false);
    const CTalkItem line = TalkTest_Line("Hello there", 0);
    ASSERT_TRUE(g_Person.StartTalking(&topic, &line, 0, false));
    CImage* frame = g_Vex.GetImageMgr()->GetImage(CPerson::GetBubbleImageSetName(size), 1);
    ASSERT_NE(frame, nullptr);
    CImage* blank = g_Vex.GetImageMgr()->GetImage(CPerson::GetBubbleImageSetName(size), 0);
    EXPECT_EQ(frame->GetWidth(), blank->GetWidth());
    const std::vector<uint32_t> drawn = Picture(*g_DDraw, frame->GetSurface()->GetSurface());
    // Pixels that differ from the bubble's fill colour, alpha aside, count as text.
    int text = 0;
    for (uint32_t p : drawn)
      if ((p & 0xFFFFFF) != 0x203060) ++text;
    EXPECT_GT(text, 20) << "the line is drawn over the copied bubble";
    g_Person.StopTalking();
  }
  // Without the bubble set the start fails and nothing is said.
  g_Vex.GetImageMgr()->RemoveImageSet("GAME_BAR_OPP_BUBBLES_LARGE");
  CTalkTopic topic;
  TalkTest_MakeTopic(topic, "T", 0, 1, 0, false, false);
  const CTalkItem line = TalkTest_Line("Lost", 0);
  EXPECT_FALSE(g_Person.StartTalking(&topic, &line, 0, false));
  EXPECT_FALSE(g_Person.IsTalking());
}

// Faces 02-15 load on demand: every mood's frame, 0 to 4, and the blink twins.
TEST_F(Person, OnDemandFacesLoadEveryMood) {
  // One small opaque picture serves for all the frames, as the test asks whether they load, not
  // what they show.
  ImageRgba picture{8, 8};
  for (DWORD y = 0; y < 8; ++y)
    for (DWORD x = 0; x < 8; ++x) picture.At(x, y)[3] = 255;
  std::vector<BYTE> png;
  ASSERT_TRUE(ImageWrite_Png(picture, PngKind::Rgb, false, png));
  CRezPackDir root;
  // Ten entries are packed: moods 0 to 4 for the face and the same for its blinks. The folder path
  // becomes the set name, so PEOPLE/MAYOR05/BLINKS turns into GAME_PEOPLE_MAYOR05_BLINKS.
  for (const char* folder : {"GAME/IMAGES/PEOPLE/MAYOR05/", "GAME/IMAGES/PEOPLE/MAYOR05/BLINKS/"})
    for (int n = 0; n <= 4; ++n)
      RezTest_Add(root, std::string(folder) + "0" + std::to_string(n) + "-IL.PNG", std::string(png.begin(), png.end()));
  std::vector<BYTE> archive;
  std::string error;
  ASSERT_TRUE(RezPack_Build(root, "", archive, error)) << error;
  ASSERT_TRUE(g_RezMgr.OpenFromMemory(archive.data(), archive.size()));
  ASSERT_GT(g_Vex.GetImageMgr()->AddImageSets(g_RezMgr.GetDirFromPath("GAME_IMAGES"), "GAME", "_"), 0);
  ASSERT_EQ(g_Vex.GetImageMgr()->GetImage("GAME_PEOPLE_MAYOR05", 4), nullptr) << "left for later";
  // Taking on face 5 is what loads its frames, which the null image above shows were not there
  // yet.
  ASSERT_TRUE(g_Person.Init(5, false));
  for (const char* set : {"GAME_PEOPLE_MAYOR05", "GAME_PEOPLE_MAYOR05_BLINKS"})
    for (int mood = 0; mood < CPerson::kNumMoods; ++mood)
      EXPECT_NE(g_Vex.GetImageMgr()->GetImage(set, mood), nullptr) << set << " " << mood;
  g_Person.Term();
  // The archive lives in a local vector, so the manager is closed before that memory goes.
  g_RezMgr.Close();
}

// The text is 513 bytes long: 511 letters and a two-byte character. A cut at 512 would keep half
// of that character, so the whole of it is dropped and 511 bytes remain.
TEST_F(Person, TextIsCutOnCodePointBoundaries) {
  std::string text(511, 'a');
  text += "\xC3\xA9";  // é straddles the 512-byte limit
  const CTalkItem line = TalkTest_Line(text.c_str(), 0);
  EXPECT_EQ(std::strlen(line.GetString()), 511u);
}

// ---- The record ----

std::vector<BYTE> SaveRecord(const CPerson& p) {
  // The buffer has 8 bytes to spare, so the returned end shows the length Save really wrote
  // instead of where the room ran out.
  std::vector<BYTE> bytes(CPerson::kRecordSize + 8, 0xEE);
  BYTE* end = p.Save(bytes.data(), bytes.data() + bytes.size());
  EXPECT_EQ(end, bytes.data() + CPerson::kRecordSize);
  bytes.resize(CPerson::kRecordSize);
  return bytes;
}

// Writes a 32-bit value at any offset, lowest byte first: 18 becomes 12 00 00 00 in hex and -1
// four bytes of FF. Going byte by byte matters because some fields, such as the bubble size at
// 101, are not aligned.
void PutInt(std::vector<BYTE>& r, size_t at, int v) {
  for (int i = 0; i < 4; ++i) r[at + size_t(i)] = BYTE(DWORD(v) >> (8 * i));
}

TEST_F(Person, RecordRoundTripsByteForByte) {
  ASSERT_TRUE(g_Person.Init(3, true));
  ASSERT_TRUE(TalkTest_AddGroup("General", TalkTest_Section("Tip", {"A highlighted line, \xC3\xA9t\xC3\xA9"},
                                                            "Mood=concerned\nBubbleSize=large\nFontColor=red\nFontAdj1=40")));
  Frame(g_dwGameTime);
  ASSERT_TRUE(g_Person.StartTalking("Tip", 500, false));
  // With a delay of 500 the words begin at 900 ms, so the record is taken in the middle of the
  // line.
  Frame(g_dwGameTime + 1000);
  const std::vector<BYTE> first = SaveRecord(g_Person);
  EXPECT_EQ(first[0], 3);
  EXPECT_EQ(first[36], 'T') << "the topic name at offset 36";
  EXPECT_EQ(first[101], 1) << "the bubble size at its unaligned offset 101";
  EXPECT_EQ(first[125], 'A') << "the line at offset 125";
  EXPECT_EQ(first[639], 40) << "the font adjustment ends the record";

  CPerson copy;
  ASSERT_EQ(copy.Load(first.data(), first.data() + first.size()), first.data() + first.size());
  // Saving the loaded copy again compares every byte of the record, including fields that have no
  // getter here.
  EXPECT_EQ(SaveRecord(copy), first);
  EXPECT_TRUE(copy.IsTalking());
  EXPECT_EQ(copy.GetTalkStopTime(), g_Person.GetTalkStopTime());
  copy.Term();
}

TEST_F(Person, LoadWithALineInProgressAddsTheSpritesAndRedrawsTheBubble) {
  ASSERT_TRUE(g_Person.Init(1, true));
  CTalkTopic topic;
  TalkTest_MakeTopic(topic, "T", 0, 0, 0, false, false);
  const CTalkItem line = TalkTest_Line("Saved line", 0);
  ASSERT_TRUE(g_Person.StartTalking(&topic, &line, 0, false));
  const std::vector<BYTE> record = SaveRecord(g_Person);
  g_Person.Term();
  // The drawn frame is wiped, so any bubble colour found in it afterwards must come from Load
  // drawing the line anew.
  g_Vex.GetImageMgr()->GetImage("GAME_BAR_OPP_BUBBLES_SMALL", 1)->GetSurface()->Fill(0);
  ASSERT_NE(g_Person.Load(record.data(), record.data() + record.size()), nullptr);
  EXPECT_NE(Sprite(5701), nullptr);
  const std::vector<uint32_t> drawn =
      Picture(*g_DDraw, g_Vex.GetImageMgr()->GetImage("GAME_BAR_OPP_BUBBLES_SMALL", 1)->GetSurface()->GetSurface());
  int bubble = 0;
  for (uint32_t p : drawn) bubble += (p & 0xFFFFFF) == 0x203060;
  EXPECT_GT(bubble, 1000);
}

// Load must check the whole record before it takes anything over. The records come from the worker
// while the target is the advisor in mood 2, so a field copied too early would change the target's
// own record.
TEST_F(Person, DamagedRecordsAreRefusedAndChangeNothing) {
  ASSERT_TRUE(g_Worker.Init(CPerson::kWorkerId, false));
  const std::vector<BYTE> good = SaveRecord(g_Worker);
  g_Worker.Term();
  ASSERT_TRUE(g_Person.Init(1, false));
  g_Person.SetMood(2);
  const std::vector<BYTE> before = SaveRecord(g_Person);
  struct {
    const char* what;
    size_t at;   // where to poke a 32-bit value; SIZE_MAX: no poke
    int value;
    size_t fill; // bytes from `at` set to 'x' instead (text without terminator)
    // The length handed to Load: 643 is a full record, and 642 falls one byte short.
    size_t length;
  } cases[] = {
      {"bubble size 4", 101, 4, 0, 643},     {"bubble size -1", 101, -1, 0, 643}, {"id 18", 0, 18, 0, 643},
      {"id -1", 0, -1, 0, 643},              {"mood 5", 4, 5, 0, 643},            {"topic unterminated", 36, 0, 65, 643},
      {"line unterminated", 125, 0, 514, 643}, {"short buffer", SIZE_MAX, 0, 0, 642}, {"empty", SIZE_MAX, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> bad = good;
    // A fill covers a whole text field, 65 bytes for the topic (36 to 100) or 514 for the line
    // (125 to 638), so no terminator is left inside it.
    if (c.fill)
      std::memset(bad.data() + c.at, 'x', c.fill);
    else if (c.at != SIZE_MAX)
      PutInt(bad, c.at, c.value);
    EXPECT_EQ(g_Person.Load(bad.data(), bad.data() + c.length), nullptr);
    EXPECT_EQ(SaveRecord(g_Person), before);
  }
  EXPECT_EQ(g_Person.Load(nullptr, nullptr), nullptr);
  EXPECT_EQ(g_Person.Save(nullptr, nullptr), nullptr);
}

// A line too long for its bubble is never cut: the advisor's small bubble gives way to the large
// one, and a line too long even then, or in a bubble that cannot grow, is set in smaller type.
TEST_F(Person, EveryLineFitsItsBubble) {
  // The sentence is 67 bytes long, so two make 134 and four 268, still under the 512-byte limit:
  // the line reaches its bubble uncut.
  const std::string sentence = "The crew is at work on the house, and the goals wait on the board. ";
  std::string longest;
  for (int i = 0; i < 4; ++i) longest += sentence;
  struct Case {
    int person;
    int bubble;
    std::string text;
    int shownIn;
    bool smallerType;
  } const cases[] = {
      {1, 0, "Hello there", 0, false},
      {1, 0, sentence + sentence, 1, false},
      {1, 0, longest, 1, true},
      {CPerson::kWorkerId, 2, sentence + sentence, 2, true},
      {1, 3, sentence + sentence, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "person " << c.person << " bubble " << c.bubble << ": " << c.text);
    CPerson& who = c.person == CPerson::kWorkerId ? g_Worker : g_Person;
    ASSERT_TRUE(who.Init(c.person, false));
    who.SetAlwaysAppear();
    // Where the bubble must grow or the type shrink, the text must really fail to fit at full
    // size; otherwise the case would prove nothing.
    if (c.shownIn != c.bubble || c.smallerType) {
      EXPECT_FALSE(CPerson::TextFitsBubble(c.bubble, c.text.c_str(), 0, 100)) << "a line too long for its bubble";
    }
    CTalkTopic topic;
    TalkTest_MakeTopic(topic, "T", 0, c.bubble, 0, false, false);
    const CTalkItem line = TalkTest_Line(c.text.c_str(), 0);
    ASSERT_TRUE(who.StartTalking(&topic, &line, 0, false));
    EXPECT_EQ(who.GetTalkBubbleSize(), c.shownIn);
    int bubble = c.bubble;
    // FitBubble changes the bubble it is given and returns the type size in percent. Its last
    // argument says whether the bubble may grow, which it may not for the worker. Four sentences
    // begin in bubble 0, move to 1 and still need a scale under 100.
    const int scale = CPerson::FitBubble(bubble, c.text.c_str(), 0, c.person != CPerson::kWorkerId);
    EXPECT_EQ(bubble, c.shownIn);
    EXPECT_EQ(scale < 100, c.smallerType) << scale;
    EXPECT_TRUE(CPerson::TextFitsBubble(bubble, c.text.c_str(), 0, scale));
    who.StopTalking();
  }
}

// A topic the talk files lack shows no bubble at all (never its name), and the log names it once
// however often it is asked for.
TEST_F(Person, AMissingTopicShowsNothingAndIsLoggedOnce) {
  // The process id in the name keeps test runs that go on at the same time out of each other's
  // log.
  const std::string logPath = ::testing::TempDir() + "person-" + std::to_string(getpid()) + ".log";
  std::remove(logPath.c_str());
  g_bUseAppLog = true;
  ASSERT_TRUE(g_Log.Init(logPath.c_str(), true, false));
  ASSERT_TRUE(TalkTest_AddGroup("General", TalkTest_Section("Hello", {"First line"}, "Loop=true")));
  ASSERT_TRUE(g_Person.Init(1, false));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(g_Person.StartTalking("TutNowhere", 0, false));
    EXPECT_FALSE(g_Person.IsTalking());
  }
  EXPECT_TRUE(g_Person.StartTalking("Hello", 0, false)) << "the other topics still speak";
  // The log is closed before it is read back, and its switch is turned off again for the tests
  // that follow.
  g_Log.Term();
  g_bUseAppLog = false;
  std::ifstream in(logPath);
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  std::remove(logPath.c_str());
  size_t count = 0;
  // Each search resumes one character past the last hit, so repeated mentions are counted even
  // when they share a log line.
  for (size_t at = log.find("TutNowhere"); at != std::string::npos; at = log.find("TutNowhere", at + 1)) ++count;
  EXPECT_EQ(count, 1u) << log;
}

}  // namespace
