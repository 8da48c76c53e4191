// The sound-fade waits of the game utilities, on a primary engine whose sound device plays
// into a private mixer.
#include "framework/UtilsSound.h"

#include <gtest/gtest.h>

#include <string>

#include "base/platform/Clock.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/sound/DSMStrm.h"
#include "devices/sound/SoundMixer.h"
#include "vex/Vex.h"
#include "vex/VexSound.h"
#include "vex/VexSoundMgr.h"

namespace {

// Checks how long the sound waits last and what they leave behind, on the global engine g_Vex. The
// fixture installs a factory that hands the engine this device, whose Init passes on its own mixer
// in place of the caller's. Display kind and factory must be set before g_Vex.Init, which uses
// them. Each test adds a loop, plays it, runs a wait and then looks at elapsed ticks, volume and
// play state.
class MixerSoundDevice : public CDirectSoundMgrStreamRez {
 public:
  MixerSoundDevice() : mixer(8000, 16) {}
  // Members are destroyed before the base class, so the manager is ended here while its mixer
  // still exists.
  ~MixerSoundDevice() override { CDirectSoundMgr::Term(); }
  BOOL Init(HWND window, DWORD level, DWORD flags, CSoundMixer* = nullptr) override {
    return CDirectSoundMgr::Init(window, level, flags, &mixer);
  }
  CSoundMixer mixer;
};

HWND Window() {
  // The address merely serves as a non-null handle; the display draws into memory.
  static int window;
  return reinterpret_cast<HWND>(&window);
}

// A looping mono 16-bit sound of one second.
CSound* AddLoop(const char* name) {
  // 8000 samples of 2 bytes make 16000 bytes a second, so the 16000-byte buffer lasts one second.
  const WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
  CSound* sound = g_Vex.GetSoundMgr()->AddSound(name, &format, 16000, SOUND_BUFFER_CAPS);
  return sound;
}

class QuickFadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return new MixerSoundDevice(); });
    ASSERT_TRUE(g_Vex.Init(Window(), 64, 48, 32, VEXF_WINDOWED));
  }
  void TearDown() override {
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
    // A static shared by all sounds, which one test turns off; left off, it would silence later
    // tests.
    CSound::s_bSoundOn = 1;
  }
};

TEST_F(QuickFadeTest, FadesAPlayingSoundToTwentyAndWaitsForIt) {
  CSound* sound = AddLoop("GAME_MUSIC");
  ASSERT_NE(sound, nullptr);
  sound->PlayBuf(100, 0, 0, 1);
  ASSERT_TRUE(sound->IsBufPlaying());
  const DWORD start = GetTickCount();
  EXPECT_TRUE(Utils_QuickFadeSound("GAME_MUSIC", 60));
  // A lower bound only, since a busy machine can lengthen the wait but not shorten it.
  EXPECT_GE(GetTickCount() - start, 60u);
  EXPECT_EQ(sound->GetBuffer()->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDB(20));
  EXPECT_TRUE(sound->IsBufPlaying());  // faded, not stopped
}

// An unknown name gives false; a sound that is not playing, or sound switched off, gives true
// without waiting.
TEST_F(QuickFadeTest, AnswersAtOnceWhenThereIsNothingToFade) {
  CSound* sound = AddLoop("GAME_MUSIC");
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(Utils_QuickFadeSound("GAME_NONE", 5000));
  const DWORD start = GetTickCount();
  EXPECT_TRUE(Utils_QuickFadeSound("GAME_MUSIC", 5000));  // not playing
  sound->PlayBuf(100, 0, 0, 1);
  CSound::s_bSoundOn = 0;
  EXPECT_TRUE(Utils_QuickFadeSound("GAME_MUSIC", 5000));
  // One real wait of 5000 ms would already break this bound.
  EXPECT_LT(GetTickCount() - start, 5000u);
  // 0 dB is full volume, so no fade was begun.
  EXPECT_EQ(sound->GetBuffer()->GetVolumeDB(), 0);
}

TEST_F(QuickFadeTest, SnoozeRunsEffectsUntilTheTimeIsUp) {
  CSound* sound = AddLoop("GAME_MUSIC");
  ASSERT_NE(sound, nullptr);
  sound->PlayBuf(100, 0, 0, 1);
  // Started on the device's clock, a fade of 30 ms has ended after a 40 ms snooze.
  sound->FadeBufVolume(0, 30, 1);
  const DWORD start = GetTickCount();
  Utils_UpdateSoundEffectsSnooze(40);
  EXPECT_GE(GetTickCount() - start, 40u);
  // Fading to 0 stops the sound at its end, unlike the fade to twenty; that it stopped shows the
  // snooze kept the effects running.
  EXPECT_FALSE(sound->IsBufPlaying());
}

}  // namespace
