// The sound cues over the recording seam: each cue's sound, volume and pan, the volume scaling
// table, the replay limits of start-up, the cues that play differently, and nothing heard (and
// nothing broken) without a sound device or with sound switched off.
#include "game/sound/Sounds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/fen/FenRand.h"
#include "game/sound/SoundsFixture.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"

namespace {

struct CueRow {
  BOOL (*function)();
  const char* sound;
  int pan;
};

// The two cue lists apply the row macro to each of their entries, so a cue added to a list is
// tested with no change here. Entries of the plain list carry no pan and get 0.
std::vector<CueRow> AllSimpleCues() {
  std::vector<CueRow> rows;
#define PLAIN_ROW(function, sound) rows.push_back({&function, sound, 0});
#define PANNED_ROW(function, sound, pan) rows.push_back({&function, sound, pan});
  ARDV_SOUND_CUES(PLAIN_ROW)
  ARDV_SOUND_PANNED_CUES(PANNED_ROW)
#undef PLAIN_ROW
#undef PANNED_ROW
  return rows;
}

using CueTest = SoundsTest;

TEST_F(CueTest, EveryPlainAndPannedCuePlaysItsSoundOnceAtTheMasterVolume) {
  // A master volume below 100 tells a cue that follows it from one that plays at a fixed 100.
  CSoundMgr::SetMasterVolume(60);
  for (const CueRow& row : AllSimpleCues()) {
    SCOPED_TRACE(row.sound);
    ASSERT_NE(Register(row.sound), nullptr);
    // The play of the row before is still in the list; without this the count of 1 fails from the
    // second row on.
    events.clear();
    EXPECT_TRUE(row.function());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, SSoundsEvent::kPlay);
    EXPECT_EQ(events[0].name, row.sound);
    EXPECT_EQ(events[0].volume, 60);
    EXPECT_EQ(events[0].pan, row.pan);
    EXPECT_FALSE(events[0].flag);  // once, never looping
    EXPECT_EQ(events[0].time, clock.now);
  }
}

TEST_F(CueTest, TheTableNamesEveryCueFunctionWithItsSounds) {
  std::set<std::string> functions;
  // Names go into a set of strings, so the lookup compares text and not pointers. The set also
  // folds the variants of one cue into a single name, which is why the ratings are counted from
  // the table itself further down.
  for (const SSoundCue& row : Sounds_GetCueTable()) functions.insert(row.function);
  for (const char* f : {"Sounds_DialogPopup", "Sounds_MoneyAdd", "Sounds_StarRating", "HouseSounds_FireworkExplode",
                        "Sounds_TickTock", "Sounds_GoalsCompleted", "Sounds_TitleLogoFallEnd"})
    EXPECT_TRUE(functions.count(f)) << f;
  // A cue with variants lists each: four ratings, three bursts, rising and falling appeal.
  int ratings = 0;
  for (const SSoundCue& row : Sounds_GetCueTable()) ratings += row.function == std::string("Sounds_StarRating");
  EXPECT_EQ(ratings, 4);
}

// The expected values agree with volume * top / 100, the fraction dropped, after holding the
// volume to 0..100 and with a floor of 1 while the top is above 0. For 75 at a top of 37 that is
// 27.75, so 27; for 50 at a top of 1 it is 0.5, lifted to 1.
TEST(SoundsScale, VolumesMapOntoOneToTheMasterOrMusicVolume) {
  struct Row {
    int top, volume, expected;
  } rows[] = {
      {100, 0, 1},  // 0 is heard, just barely, while the master volume is up
      {100, -20, 1}, {100, 1, 1},   {100, 50, 50},  {100, 100, 100}, {100, 150, 100},
      {60, 0, 1},    {60, 50, 30},  {60, 100, 60},  {37, 75, 27},    {1, 50, 1},
      {0, 0, 0},     {0, 100, 0},  // everything is silent at a master volume of 0
  };
  // No fixture puts this global back. The checks here are all EXPECT, which do not leave the
  // function on failure, so the restore at the end is reached.
  const int savedMusic = g_nMusicVolume;
  for (const Row& r : rows) {
    CSoundMgr::SetMasterVolume(r.top);
    g_nMusicVolume = r.top;
    EXPECT_EQ(Sounds_ScaleVolumeToMaster(r.volume), r.expected) << r.top << " " << r.volume;
    EXPECT_EQ(Sounds_ScaleMusicVolumeToMaster(r.volume), r.expected) << r.top << " " << r.volume;
  }
  // The two scales follow their own top.
  CSoundMgr::SetMasterVolume(100);
  // With tops of 100 and 0, a scale that read the other's top would swap the results 50 and 0.
  g_nMusicVolume = 0;
  EXPECT_EQ(Sounds_ScaleVolumeToMaster(50), 50);
  EXPECT_EQ(Sounds_ScaleMusicVolumeToMaster(50), 0);
  g_nMusicVolume = savedMusic;
}

// The volume falls evenly from 100 at bounce 0 to 30 at bounce 4, a step of 17.5, with halves
// expected on the higher number: 82.5 as 83 and 47.5 as 48. The master scale comes after that, so
// 83 at a master volume of 60 is 49.8 and plays at 49.
TEST_F(CueTest, SignBouncesGrowQuieterAndStopAfterTheFourth) {
  ASSERT_NE(Register(kSoundSignBounce), nullptr);
  struct Row {
    int master, bounce, volume;  // volume -1: nothing plays
  } rows[] = {
      {100, 0, 100}, {100, 1, 83}, {100, 2, 65}, {100, 3, 48}, {100, 4, 30},
      {100, -3, 100},  // a negative bounce counts as the first
      {100, 5, -1},    {60, 1, 49}, {60, 4, 18},
  };
  for (const Row& r : rows) {
    CSoundMgr::SetMasterVolume(r.master);
    events.clear();
    Sounds_SignBounce(r.bounce);
    if (r.volume < 0) {
      EXPECT_TRUE(events.empty()) << r.bounce;
      continue;
    }
    ASSERT_EQ(events.size(), 1u) << r.bounce;
    EXPECT_EQ(events[0].name, kSoundSignBounce);
    EXPECT_EQ(events[0].volume, r.volume) << r.master << " " << r.bounce;
    EXPECT_EQ(events[0].pan, 0);
  }
}

TEST_F(CueTest, CuesWithVariantsPickTheirSound) {
  for (int n = 1; n <= 4; ++n) Register(("GAME_STARRATING" + std::to_string(n)).c_str());
  for (int n = 1; n <= 3; ++n) Register(("GAME_HOUSE_FIREWORKEXPLODE" + std::to_string(n)).c_str());
  Register(kSoundAppealFlowPos);
  Register(kSoundAppealFlowNeg);
  Register(kSoundTitleSunwardFlyStart);
  Register(kSoundTitleSunwardFlyEnd);

  // Wrapping each call in a std::function lets cues with and without arguments share one table.
  struct Row {
    std::function<void()> call;
    const char* sound;  // null: nothing plays
    int pan;
  } rows[] = {
      {[] { Sounds_StarRating(3); }, "GAME_STARRATING3", 0},
      {[] { Sounds_AppealFlowLand(7); }, kSoundAppealFlowPos, 0},
      {[] { Sounds_AppealFlowLand(-1); }, kSoundAppealFlowNeg, 0},
      {[] { Sounds_AppealFlowLand(0); }, nullptr, 0},
      {[] { Sounds_TitleSunwardFlyStart(-80); }, kSoundTitleSunwardFlyStart, -80},
      {[] { Sounds_TitleSunwardFlyEnd(80); }, kSoundTitleSunwardFlyEnd, 80},
      // The logo's landing is the word's landing sound, centred.
      {[] { Sounds_TitleLogoFallEnd(); }, kSoundTitleSunwardFlyEnd, 0},
  };
  for (const Row& r : rows) {
    events.clear();
    // The last two rows ask for the same sound. Moving the engine time on keeps a replay limit of
    // up to 1000 ms from swallowing the second.
    CVexObj::s_timeCur += 1000;
    r.call();
    if (!r.sound) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 1u) << r.sound;
    EXPECT_EQ(events[0].name, r.sound);
    EXPECT_EQ(events[0].pan, r.pan) << r.sound;
  }

  // Bursts are drawn from the game's generator: every one of the three comes up.
  Fen_Randomize(7);
  // With the seed fixed the draws repeat from run to run, so this cannot fail by chance now and
  // then.
  std::set<std::string> bursts;
  for (int i = 0; i < 60; ++i) {
    events.clear();
    EXPECT_TRUE(HouseSounds_FireworkExplode());
    ASSERT_EQ(events.size(), 1u);
    bursts.insert(events[0].name);
  }
  EXPECT_EQ(bursts, (std::set<std::string>{"GAME_HOUSE_FIREWORKEXPLODE1", "GAME_HOUSE_FIREWORKEXPLODE2",
                                           "GAME_HOUSE_FIREWORKEXPLODE3"}));
}

TEST_F(CueTest, StartUpReplayLimitsHoldRepeatsBackButNeverTheTicks) {
  for (const SSoundReplayLimit& limit : Sounds_GetReplayLimits()) ASSERT_NE(Register(limit.sound), nullptr);
  ASSERT_NE(Register(kSoundTickTock), nullptr);
  // Gives the tick a limit by hand, so that the two ticks at the end would shrink to one if the
  // cue honoured it.
  g_Vex.GetSoundMgr()->GetSound(kSoundTickTock)->SetNoReplayTime(500);
  Sounds_SetReplayLimits();
  for (const SSoundReplayLimit& limit : Sounds_GetReplayLimits())
    EXPECT_EQ(g_Vex.GetSoundMgr()->GetSound(limit.sound)->GetNoReplayTime(), limit.ms) << limit.sound;
  // The loop above compares the sounds with the table they were set from; these two spell the
  // numbers out, so a changed table entry shows.
  EXPECT_EQ(g_Vex.GetSoundMgr()->GetSound("GAME_HOUSE_COLLECTRENT1")->GetNoReplayTime(), 100u);
  EXPECT_EQ(g_Vex.GetSoundMgr()->GetSound("GAME_HOUSE_ADDEARNINGSLAND")->GetNoReplayTime(), 300u);

  // Two rent collections within 100 ms of engine time sound once; the next one after it sounds.
  EXPECT_TRUE(Sounds_PlaySound("GAME_HOUSE_COLLECTRENT1"));
  CVexObj::s_timeCur += 99;
  EXPECT_FALSE(Sounds_PlaySound("GAME_HOUSE_COLLECTRENT1"));
  // Exactly 100 ms after the first play the sound is allowed again. The refused try at 99 ms must
  // not restart the wait, or this one would be refused too.
  CVexObj::s_timeCur += 1;
  EXPECT_TRUE(Sounds_PlaySound("GAME_HOUSE_COLLECTRENT1"));
  // Two ticks in the same millisecond both sound, whatever limit the sound carried.
  EXPECT_TRUE(Sounds_TickTock(50));
  EXPECT_TRUE(Sounds_TickTock(50));
}

// Scaling would turn 50 into 40 at a master volume of 80, but the tick keeps its 50 and only
// values outside 0..80 are pulled in. A volume of 0 still produces a play event.
TEST_F(CueTest, TickVolumeIsClampedToTheMasterVolumeNotScaled) {
  ASSERT_NE(Register(kSoundTickTock), nullptr);
  CSoundMgr::SetMasterVolume(80);
  struct Row {
    int asked, played;
  } rows[] = {{-5, 0}, {0, 0}, {50, 50}, {80, 80}, {150, 80}};
  for (const Row& r : rows) {
    events.clear();
    Sounds_TickTock(r.asked);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].volume, r.played) << r.asked;
  }
}

TEST_F(CueTest, GoalsCompletedLoopsFromHalfToFullOnceAndPlainOtherwise) {
  EXPECT_FALSE(Sounds_GoalsCompleted(true));  // not registered
  ASSERT_NE(Register(kSoundGoalsCompleted), nullptr);
  CSoundMgr::SetMasterVolume(80);
  EXPECT_TRUE(Sounds_GoalsCompleted(true));
  auto plays = Events(SSoundsEvent::kPlayBuf, kSoundGoalsCompleted);
  ASSERT_EQ(plays.size(), 1u);
  // At a master volume of 80 the loop starts at 40 and the fade then carries it to 80.
  EXPECT_EQ(plays[0].volume, Sounds_ScaleVolumeToMaster(50));
  EXPECT_TRUE(plays[0].flag);  // looping
  auto fades = Events(SSoundsEvent::kFade, kSoundGoalsCompleted);
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0].volume, 80);
  EXPECT_EQ(fades[0].ms, 1000u);
  // The flag is false here and the sound goes on after its fade; the board sounds in the next test
  // fade with it true and have stopped by the end.
  EXPECT_FALSE(fades[0].flag);
  Advance(1000);
  EXPECT_NEAR(VolumeOf(kSoundGoalsCompleted), 80, 1);
  // Already sounding: nothing more.
  events.clear();
  // The answer is true although nothing new is started, so it means the sound is playing, not that
  // this call began it.
  EXPECT_TRUE(Sounds_GoalsCompleted(true));
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(Sounds_GoalsCompleted(false));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, SSoundsEvent::kPlay);
}

TEST_F(CueTest, BoardSoundsFadeOutOnlyWhileTheyPlay) {
  ASSERT_NE(Register(kSoundSignConfettiAppear), nullptr);
  ASSERT_NE(Register(kSoundSignRatingsAppear), nullptr);
  EXPECT_FALSE(Sounds_SignConfettiAppear_FadeOut());
  EXPECT_FALSE(Sounds_SignRatingsAppear_FadeOut());
  EXPECT_TRUE(Events(SSoundsEvent::kFade).empty());

  EXPECT_TRUE(Sounds_SignConfettiAppear());
  // Drops the confetti's own play event, so both events counted next belong to the ratings cue:
  // first the confetti's fade, then the new sound.
  events.clear();
  EXPECT_TRUE(Sounds_SignRatingsAppear());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, SSoundsEvent::kFade);
  EXPECT_EQ(events[0].name, kSoundSignConfettiAppear);
  EXPECT_EQ(events[0].ms, 333u);
  EXPECT_TRUE(events[0].flag);
  EXPECT_EQ(events[1].kind, SSoundsEvent::kPlay);
  EXPECT_EQ(events[1].name, kSoundSignRatingsAppear);
  Advance(333);
  EXPECT_FALSE(IsPlaying(kSoundSignConfettiAppear));

  events.clear();
  EXPECT_TRUE(Sounds_SignRatingsAppear_FadeOut());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].ms, 750u);
  EXPECT_TRUE(events[0].flag);
  Advance(750);
  EXPECT_FALSE(IsPlaying(kSoundSignRatingsAppear));
}

TEST_F(CueTest, SoundSwitchedOffLeavesEveryCueSilent) {
  // An unregistered sound also answers false, so the sounds are registered first to make the
  // switch the reason for the silence.
  for (const CueRow& row : AllSimpleCues()) Register(row.sound);
  Register(kSoundGoalsCompleted);
  CSoundMgr::SetSoundOff();
  for (const CueRow& row : AllSimpleCues()) EXPECT_FALSE(row.function()) << row.sound;
  EXPECT_FALSE(Sounds_GoalsCompleted(true));
  EXPECT_FALSE(Sounds_TickTock(50));
  for (const CueRow& row : AllSimpleCues()) EXPECT_FALSE(IsPlaying(row.sound)) << row.sound;
}

TEST_F(CueTest, PlaysOfNamesNotRegisteredAnswerZero) {
  EXPECT_FALSE(Sounds_PlaySound("GAME_NOSUCHSOUND"));
  EXPECT_FALSE(Sounds_PlaySoundEx("GAME_NOSUCHSOUND", 50, 10));
  EXPECT_FALSE(Sounds_PlaySoundPan("GAME_NOSUCHSOUND", 10));
  // A null base name must be answered like an unknown one.
  EXPECT_FALSE(Sounds_PlayBaseSound(nullptr, 1));
  EXPECT_FALSE(Sounds_StarRating(9));
  // A base name longer than the id's room is cut, not overrun.
  EXPECT_FALSE(Sounds_PlayBaseSound(std::string(300, 'A').c_str(), 12345));
}

}  // namespace
