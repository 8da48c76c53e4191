// Test fixture of the game's sound code: the primary engine on the memory display with a sound
// device mixing into a private mixer on the fake frame clock, an Ogg decoder registered, a small
// archive in g_RezMgr, and every request to the engine recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RezPackTree.h"
#include "base/rez/RezMgr.h"
#include "framework/FakeGameClock.h"
#include "game/sound/SoundsEngine.h"
#include "vex/VexSound.h"

// A mono 8-bit WAV image of `frames` samples at 11025 Hz.
std::string SoundsTest_Wav(size_t frames = 2205);
// An Ogg Vorbis image of `frames` samples at 11025 Hz with a true "ORIGSIZE".
std::string SoundsTest_Ogg(long frames = 2205);

class SoundsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens g_RezMgr on the tree.
  void OpenArchive(const CRezPackDir& root);
  // An archive holding every ambient loop and music track, WAV and OGG mixed.
  void OpenMusicArchive();
  // A short sound registered directly under the name (no archive).
  CSound* Register(const char* name, size_t frames = 1100);
  // Moves the frame clock on and runs the device's fades to the new time.
  void Advance(DWORD ms);
  // The recorded requests of one kind for one name (all names for null).
  std::vector<SSoundsEvent> Events(SSoundsEvent::EKind kind, const char* name = nullptr) const;
  bool IsRegistered(const char* name) const;
  bool IsPlaying(const char* name) const;
  // The own buffer's volume in percent.
  int VolumeOf(const char* name) const;

  FakeGameClock clock{10000};
  std::vector<SSoundsEvent> events;
  std::vector<BYTE> archive;
};
