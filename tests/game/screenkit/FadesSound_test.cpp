// A wipe blocks the game thread, but the sound fades keep running while it does: music faded in
// or out before a wipe has moved on by the time the wipe returns.
#include <gtest/gtest.h>

#include "../sound/SoundsFixture.h"
#include "base/fen/GameGlobals.h"
#include "game/screenkit/Fades.h"
#include "game/sound/Sounds.h"
#include "vex/VexSound.h"

namespace {

FakeGameClock* s_pClock = nullptr;

// Presents cost 50 ms of the fake clock and draw nothing.
void CostlyPresent(CVirtPage*, const RECT&) { s_pClock->now += 50; }

TEST_F(SoundsTest, AWipeKeepsTheSoundFadesRunning) {
  OpenMusicArchive();
  g_nMusicVolume = 80;
  s_pClock = &clock;
  auto* const real = g_pfnFadesPresent;
  g_pfnFadesPresent = CostlyPresent;
  // Faded in from silence over 2 s: a third of the way up after the 650 ms wipe.
  ASSERT_NE(Sounds_MusicTrack(2, 2000), nullptr);
  const DWORD start = clock.now;
  Fades_DoAllOutTransition(650);
  const DWORD took = clock.now - start;
  EXPECT_NEAR(VolumeOf("MUSIC_PLAY2"), 80 * int(took) / 2000, 2);
  // Faded out over 400 ms: silent and stopped when the wipe is over.
  Sounds_StopMusicTrack(400);
  Fades_DoAllOutTransition(650);
  EXPECT_FALSE(IsPlaying("MUSIC_PLAY2"));
  g_pfnFadesPresent = real;
}

}  // namespace
