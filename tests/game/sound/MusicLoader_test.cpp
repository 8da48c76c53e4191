// The music loader's unload queue (limits, case, long names, silent tracks only, entries whose
// sound went elsewhere), the track record and the custom channel look-up.
#include "game/sound/MusicLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/sound/SoundsFixture.h"
#include "base/fen/FenStrnCopy.h"
#include "game/app/CustomChannel.h"
#include "game/app/GameMgr.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"

namespace {

using MusicLoaderTest = SoundsTest;

// Null, an empty name and an unregistered name are refused without taking an entry, so the loop
// starts on an empty queue and its indices 0 to 19 fill it exactly.
TEST_F(MusicLoaderTest, QueueTakesTwentyRegisteredNamesAndIgnoresCase) {
  CMusicLoader loader;
  EXPECT_FALSE(loader.QueueMusicForUnloading(nullptr));
  EXPECT_FALSE(loader.QueueMusicForUnloading(""));
  EXPECT_FALSE(loader.QueueMusicForUnloading("MUSIC_NOTLOADED"));
  for (int i = 0; i < CMusicLoader::kMaxQueued; ++i) {
    const std::string name = "MUSIC_PLAY" + std::to_string(i);
    ASSERT_NE(Register(name.c_str()), nullptr);
    EXPECT_TRUE(loader.QueueMusicForUnloading(name.c_str())) << i;
  }
  // Registered first, so the refusal that follows can only come from the full queue and not from
  // an unknown name.
  ASSERT_NE(Register("MUSIC_PLAY20"), nullptr);
  EXPECT_FALSE(loader.QueueMusicForUnloading("MUSIC_PLAY20"));  // the 21st
  EXPECT_EQ(loader.GetNumQueued(), 20);

  EXPECT_TRUE(loader.IsMusicQueuedForUnloading("music_play7"));
  EXPECT_FALSE(loader.IsMusicQueuedForUnloading(nullptr));
  // Removal matches in any case too, and the second call fails because the entry is already gone:
  // 20 becomes 19.
  EXPECT_TRUE(loader.RemoveMusicFromUnloadQueue("Music_Play7"));
  EXPECT_FALSE(loader.RemoveMusicFromUnloadQueue("MUSIC_PLAY7"));
  EXPECT_EQ(loader.GetNumQueued(), 19);
  EXPECT_TRUE(IsRegistered("MUSIC_PLAY7"));  // out of the queue, still loaded
  // The freed entry takes the next name.
  EXPECT_TRUE(loader.QueueMusicForUnloading("MUSIC_PLAY20"));
}

TEST_F(MusicLoaderTest, ALongNameIsKeptTo99CharactersAndTerminated) {
  CMusicLoader loader;
  // 6 + 150 gives 156 characters. The sound is registered under all of them, while the queue entry
  // holds the first 99, so a query with the full name no longer equals the entry and only the
  // 99-character prefix finds it.
  const std::string name = "MUSIC_" + std::string(150, 'X');
  ASSERT_NE(Register(name.c_str()), nullptr);
  ASSERT_TRUE(loader.QueueMusicForUnloading(name.c_str()));
  EXPECT_TRUE(loader.IsMusicQueuedForUnloading(name.substr(0, 99).c_str()));
  EXPECT_FALSE(loader.IsMusicQueuedForUnloading(name.c_str()));
}

TEST_F(MusicLoaderTest, UpdateUnloadsOnlySilentTracksAndDropsEntriesAlreadyGone) {
  CMusicLoader loader;
  CSound* playing = Register("MUSIC_A");
  ASSERT_NE(Register("MUSIC_B"), nullptr);
  ASSERT_NE(Register("MUSIC_C"), nullptr);
  // Started before anything is queued, so A is the one entry that has to survive the first Update.
  playing->PlayBuf(50, 0, 0, 1);
  for (const char* n : {"MUSIC_A", "MUSIC_B", "MUSIC_C"}) ASSERT_TRUE(loader.QueueMusicForUnloading(n));
  EXPECT_FALSE(loader.UnloadMusicIfNotPlaying("MUSIC_A"));
  // A screen drops C itself, as the globe and travel screens do.
  EXPECT_TRUE(loader.UnloadMusicIfNotPlaying("MUSIC_C"));
  // One pass meets three cases: A plays and stays queued, B is silent and is unloaded, C has no
  // sound left and just loses its entry. The count goes from 3 to 1.
  loader.Update();
  EXPECT_TRUE(IsRegistered("MUSIC_A"));
  EXPECT_FALSE(IsRegistered("MUSIC_B"));
  EXPECT_FALSE(loader.IsMusicQueuedForUnloading("MUSIC_C"));
  EXPECT_EQ(loader.GetNumQueued(), 1);
  playing->StopBuf();
  loader.Update();
  EXPECT_FALSE(IsRegistered("MUSIC_A"));
  EXPECT_EQ(loader.GetNumQueued(), 0);
  // False also means that no such sound is registered, not only that it is still playing.
  EXPECT_FALSE(loader.UnloadMusicIfNotPlaying("MUSIC_A"));
}

TEST_F(MusicLoaderTest, LoadReusesARegisteredSoundAndTakesWavBeforeOgg) {
  CRezPackDir root;
  // The two PLAY1 items differ in length so that the buffer size tells which was taken: 1000
  // frames of 8-bit mono are 1000 bytes.
  RezTest_Add(root, "MUSIC/PLAY1.WAV", SoundsTest_Wav(1000));
  RezTest_Add(root, "MUSIC/PLAY1.OGG", SoundsTest_Ogg(5000));
  RezTest_Add(root, "MUSIC/PLAY2.OGG", SoundsTest_Ogg(5000));
  OpenArchive(root);
  CSound* one = g_MusicLoader.LoadMusicFromRez("MUSIC_PLAY1", "MUSIC_PLAY1");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->GetBufferSize(), 1000u);  // the WAV item
  // The same pointer proves that the second call found the registered sound instead of loading
  // another.
  EXPECT_EQ(g_MusicLoader.LoadMusicFromRez("MUSIC_PLAY1", "MUSIC_PLAY1"), one);
  CSound* two = g_MusicLoader.LoadMusicFromRez("MUSIC_PLAY2", "MUSIC_PLAY2");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->GetTypeFlags(), kSoundTypeMusic);
  EXPECT_EQ(g_MusicLoader.LoadMusicFromRez(nullptr, "X"), nullptr);
  EXPECT_EQ(g_MusicLoader.LoadMusicFromRez("MUSIC_NONE", nullptr), nullptr);
  EXPECT_EQ(g_MusicLoader.LoadMusicFromRez("MUSIC_NONE", "MUSIC_NONE"), nullptr);
}

TEST(MusicItem, KeepsItsTextsAndJoinsThem) {
  CMusicItem item;
  EXPECT_FALSE(item.Init(nullptr, "PLAY1"));
  EXPECT_FALSE(item.Init("MUSIC", nullptr));
  ASSERT_TRUE(item.Init("MUSIC", "PLAY1"));
  EXPECT_EQ(item.GetFlag(), 0);
  // Each text is cut to 63 characters, so the longest joined name is 63 + 1 + 63 = 127 characters,
  // plus the terminator.
  char buffer[2 * CMusicItem::kTextSize];
  item.FormatTrackName(buffer);
  EXPECT_STREQ(buffer, "MUSIC_PLAY1");
  item.FormatTrackName(nullptr);
  ASSERT_TRUE(item.Init(std::string(70, 'N').c_str(), std::string(70, 'T').c_str()));
  item.FormatTrackName(buffer);
  EXPECT_EQ(std::strlen(buffer), 63u + 1 + 63u);
}

TEST(CustomChannel, NeitherChannelHasAnId) {
  struct Row {
    const char* suffix;
  } rows[] = {{"unl"}, {ARDV_CHANNEL_A_SUFFIX}, {ARDV_CHANNEL_B_SUFFIX}, {"CHANA"}, {""}};
  for (const Row& r : rows) {
    // The look-ups take no argument, so each suffix has to be placed in the global before the
    // call.
    fen_strncpy(g_sVersionSuffix, r.suffix, sizeof g_sVersionSuffix);
    EXPECT_FALSE(CC_LookForCustomChannelID()) << r.suffix;
  }
  EXPECT_FALSE(CC_LookForChannelAID());
  EXPECT_FALSE(CC_LookForChannelBID());
  // The loop ends on an empty suffix, and later tests in this process share the global.
  fen_strncpy(g_sVersionSuffix, "unl.linux", sizeof g_sVersionSuffix);
}

}  // namespace
