// Sound device tests: buffers, duplicates, levels and pan, looping, busy refusal, Lock and
// play positions, all heard through a mixer whose samples the tests pull.
#include "devices/sound/DSound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devices/sound/SoundMixer.h"

namespace {

// Both byte fields are derived: Format(2, 22050, 16) gives a block align of 4 and 88200 bytes a
// second. With no channels or no bits they come out as 0, which HeaderFromFormat relies on.
WAVEFORMATEX Format(WORD channels, DWORD rate, WORD bits) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

class DSoundTest : public ::testing::Test {
 protected:
  DSoundTest() : mixer(8000, 16), device(&mixer) {}

  // A buffer of 16-bit mono samples at the mixer's own rate, filled through Lock.
  macDirectSoundBuffer* Make(const std::vector<int16_t>& samples, DWORD rate = 8000) {
    WAVEFORMATEX f = Format(1, rate, 16);
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0xC8, static_cast<DWORD>(samples.size() * 2), 0, &f};
    macDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(device.CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    void* p1;
    void* p2;
    DWORD s1, s2;
    // Locking from 0 over the whole size puts all the bytes in the first part, so the loop writes
    // through p1 alone.
    b->Lock(0, desc.dwBufferBytes, &p1, &s1, &p2, &s2, 0);
    for (size_t i = 0; i < samples.size(); ++i) {
      // Low byte first, whatever the host's byte order: 10000 is 0x2710 and is stored as 0x10,
      // 0x27.
      static_cast<uint8_t*>(p1)[2 * i] = static_cast<uint8_t>(samples[i] & 0xFF);
      static_cast<uint8_t*>(p1)[2 * i + 1] = static_cast<uint8_t>((samples[i] >> 8) & 0xFF);
    }
    b->Unlock(p1, s1, p2, s2);
    return b;
  }

  // Pulls frames; returns the left and right sides.
  std::pair<std::vector<int16_t>, std::vector<int16_t>> Pull(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    mixer.Pull(out.data(), frames);
    std::vector<int16_t> l, r;
    for (size_t i = 0; i < frames; ++i) {
      l.push_back(out[2 * i]);
      r.push_back(out[2 * i + 1]);
    }
    return {l, r};
  }

  // 0xDEAD matches none of the expected states, so a GetStatus that wrote nothing would fail the
  // caller's comparison.
  static DWORD Status(macDirectSoundBuffer* b) {
    DWORD s = 0xDEAD;
    EXPECT_EQ(b->GetStatus(&s), DS_OK);
    return s;
  }

  // Declared before the device, which is built with its address: members are destroyed in reverse,
  // so the mixer outlives the device.
  CSoundMixer mixer;
  MACDIRECTSOUND device;
};

// The word holds the right level in its high half and the left in its low half. At pan level 128
// both sides get the full channel level; off centre the right gets level * pan / 256 and the left
// the rest, so pan 79 gives 0x81 and 0x7F.
TEST_F(DSoundTest, VolumeAndPanWords) {
  struct Case {
    LONG volume, pan;
    // The channel level is the amplitude out of 256: -1000 is -10 dB, 0.316 * 256 = 80.9, so 81.
    // Pan levels match (pan + 10000) * 256 / 20000 rounded down: 78 gives 128.998, so 128, and 79
    // gives 129.01, so 129.
    LONG channelLevel, panLevel;
    DWORD word;
  } cases[] = {
      {0, 0, 256, 128, 0x01000100},
      {0, 78, 256, 128, 0x01000100},   // still centred
      {0, 79, 256, 129, 0x0081007F},
      {0, -1, 256, 127, 0x007F0081},
      {-10000, 0, 0, 128, 0},
      {-10000, 5000, 0, 192, 0},
      {-1000, 0, 81, 128, 0x00510051},    // -10 dB is a third of the amplitude
      {-2395, 0, 16, 128, 0x00100010},    // 19 percent: -24 dB
      {-9999, 0, 1, 128, 0x00010001},     // just above silence is still heard
      {-1000, 10000, 81, 256, 0x00510000},
      {0, 10000, 256, 256, 0x01000000},
      {0, -10000, 256, 0, 0x00000100},
      // Beyond the range the levels stay at its ends instead of wrapping round.
      {-20000, 0, 0, 128, 0},
      {500, 0, 256, 128, 0x01000100},
      {0, 30000, 256, 256, 0x01000000},
      {0, -30000, 256, 0, 0x00000100},
  };
  macDirectSoundBuffer* b = Make({0});
  for (const Case& c : cases) {
    b->SetPan(c.pan);
    b->SetVolume(c.volume);
    EXPECT_EQ(b->ChannelLevel(), c.channelLevel) << c.volume << " " << c.pan;
    EXPECT_EQ(b->PanLevel(), c.panLevel) << c.volume << " " << c.pan;
    EXPECT_EQ(b->VolumeWord(), c.word) << c.volume << " " << c.pan;
    // No case uses a volume of 1, so an unwritten result is noticed. The volume reads back as it
    // was set even outside the range: -20000 returns -20000 while its channel level is 0.
    LONG v = 1;
    b->GetVolume(&v);
    EXPECT_EQ(v, c.volume);
  }
  // Pan, unlike volume, reads back from its rounded level: 79 becomes level 129, and 129 * 20000 /
  // 256 - 10000 = 78.1, read as 78. 78 falls to level 128, the centre, and returns 0.
  struct PanBack {
    LONG pan, back;
  } backs[] = {{0, 0}, {78, 0}, {-10000, -10000}, {10000, 10000}, {5000, 5000}, {79, 78}};
  for (const PanBack& p : backs) {
    LONG got = 1;
    b->SetPan(p.pan);
    b->GetPan(&got);
    EXPECT_EQ(got, p.back) << p.pan;
  }
  b->Release();
}

TEST_F(DSoundTest, LevelsAndPanChangesAreHeardWhilePlaying) {
  // The 100 samples outlast the six frames pulled, so a zero below comes from the levels and not
  // from the sound ending.
  macDirectSoundBuffer* b = Make(std::vector<int16_t>(100, 10000));
  b->SetVolume(-1000);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  auto [l, r] = Pull(2);
  EXPECT_EQ(l[0], 10000 * 81 / 256);
  EXPECT_EQ(r[0], 10000 * 81 / 256);
  b->SetPan(10000);  // full right, heard at once without another SetVolume
  std::tie(l, r) = Pull(2);
  EXPECT_EQ(l[0], 0);
  EXPECT_EQ(r[0], 10000 * 81 / 256);
  b->SetVolume(-10000);
  std::tie(l, r) = Pull(2);
  EXPECT_EQ(r[0], 0);
  b->Release();
}

TEST_F(DSoundTest, PlayRefusesABusyBufferUntilItStopsOrEnds) {
  macDirectSoundBuffer* b = Make({1, 2, 3, 4});
  EXPECT_EQ(Status(b), 0u);
  EXPECT_EQ(b->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Status(b), DSBSTATUS_PLAYING);
  EXPECT_EQ(b->Play(0, 0, 0), DSERR_GENERIC);
  EXPECT_EQ(b->Stop(), DS_OK);
  EXPECT_EQ(Status(b), 0u);
  // Stop takes the sound out of the mixer: the next frames are silent, and the following Play
  // starts again at the first sample.
  EXPECT_EQ(Pull(4).first, std::vector<int16_t>(4, 0));
  EXPECT_EQ(b->Play(0, 0, 0), DS_OK);
  // Four samples end inside a pull of six. The buffer turns idle without a Stop and so accepts the
  // next Play.
  EXPECT_EQ(Pull(6).first, (std::vector<int16_t>{1, 2, 3, 4, 0, 0}));
  EXPECT_EQ(Status(b), 0u);
  EXPECT_EQ(b->Play(0, 0, 0), DS_OK);
  b->Release();
}

TEST_F(DSoundTest, LoopingRequeuesUntilStop) {
  macDirectSoundBuffer* b = Make({5, 6, 7});
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_EQ(Status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  // The pull crosses the end of the three samples twice; a gap at either join would show as a 0.
  EXPECT_EQ(Pull(8).first, (std::vector<int16_t>{5, 6, 7, 5, 6, 7, 5, 6}));
  EXPECT_EQ(Status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  b->Stop();
  EXPECT_EQ(Pull(4).first, std::vector<int16_t>(4, 0));
  EXPECT_EQ(Status(b), 0u);
  b->Release();
}

TEST_F(DSoundTest, DuplicatesShareSamplesAndLoopOnTheirOwnChannels) {
  macDirectSoundBuffer* master = Make({100, 200, 300});
  macDirectSoundBuffer* dup = nullptr;
  ASSERT_EQ(device.DuplicateSoundBuffer(master, &dup), DS_OK);
  EXPECT_TRUE(dup->IsDuplicate());
  EXPECT_EQ(dup->Header().samplePtr, master->Header().samplePtr);
  DSBCAPS caps{};
  dup->GetCaps(&caps);
  EXPECT_EQ(caps.dwBufferBytes, 0u);  // a duplicate keeps no size of its own

  master->Play(0, 0, 0);
  // Muting and then restoring the volume must leave nothing behind: were the duplicate still
  // silent, the first frames would be 100, 200, 300.
  dup->SetVolume(-10000);
  dup->SetVolume(0);
  dup->Play(0, 0, DSBPLAY_LOOPING);
  // Both channels play the same samples for three frames, 100 + 100 and so on; then the master has
  // ended and the duplicate loops alone.
  EXPECT_EQ(Pull(5).first, (std::vector<int16_t>{200, 400, 600, 100, 200}));
  EXPECT_EQ(Status(dup), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

  // Releasing the duplicate leaves the master playable; releasing the master first
  // would leave a duplicate playing the shared samples.
  dup->Release();
  EXPECT_EQ(master->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Pull(3).first, (std::vector<int16_t>{100, 200, 300}));

  macDirectSoundBuffer* second = nullptr;
  ASSERT_EQ(device.DuplicateSoundBuffer(master, &second), DS_OK);
  second->Play(0, 0, DSBPLAY_LOOPING);
  // The samples must live until the last buffer sharing them is released: the loop goes on reading
  // them after the master has gone.
  master->Release();
  EXPECT_EQ(Pull(4).first, (std::vector<int16_t>{100, 200, 300, 100}));
  second->Release();
}

TEST_F(DSoundTest, LockHandsOutAtMostTheBuffer) {
  macDirectSoundBuffer* b = Make(std::vector<int16_t>(50, 0));  // 100 bytes
  const uint8_t* base = b->Header().samplePtr;
  // 90+30 gives 10 bytes up to the end and 20 from the start. An offset at or past the end is
  // pulled back to 99 with an empty first part, and the bytes come from the start. 0xFFFFFFF0 +
  // 0x20 wraps to 0x10 in 32 bits, yet still has to count as past the end.
  struct Case {
    DWORD offset, bytes;
    ptrdiff_t part1;  // offset from the start, -1 for null
    DWORD size1;
    ptrdiff_t part2;
    DWORD size2;
  } cases[] = {
      {0, 100, 0, 100, 0, 0},
      {10, 20, 10, 20, -1, 0},
      {90, 30, 90, 10, 0, 20},
      {60, 100, 60, 40, 0, 60},    // the wrapped part stops where the first began
      {0, 500, 0, 100, 0, 0},
      {100, 30, 99, 0, 0, 30},
      {150, 500, 99, 0, 0, 100},
      {0xFFFFFFF0u, 0x20, 99, 0, 0, 0x20},
      {10, 0xFFFFFFFFu, 10, 90, 0, 10},
  };
  for (const Case& c : cases) {
    void* p1 = reinterpret_cast<void*>(1);
    void* p2 = reinterpret_cast<void*>(1);
    DWORD s1 = 7, s2 = 7;
    EXPECT_EQ(b->Lock(c.offset, c.bytes, &p1, &s1, &p2, &s2, 0), DS_OK);
    EXPECT_EQ(static_cast<uint8_t*>(p1) - base, c.part1) << c.offset << "+" << c.bytes;
    EXPECT_EQ(s1, c.size1) << c.offset << "+" << c.bytes;
    // The second pointer is null where the request stops short of the buffer's end. Where it just
    // reaches the end, as 0+100 does, it is the buffer's start with size 0.
    if (c.part2 < 0) {
      EXPECT_EQ(p2, nullptr);
    } else {
      EXPECT_EQ(static_cast<uint8_t*>(p2) - base, c.part2);
    }
    EXPECT_EQ(s2, c.size2) << c.offset << "+" << c.bytes;
  }
  // A duplicate hands out the memory it shares, no more.
  macDirectSoundBuffer* dup = nullptr;
  ASSERT_EQ(device.DuplicateSoundBuffer(b, &dup), DS_OK);
  void* p1;
  void* p2;
  DWORD s1, s2;
  // GetCaps reports 0 bytes for a duplicate, so the limit has to come from the shared samples:
  // 1000 bytes asked, 100 given.
  dup->Lock(0, 1000, &p1, &s1, &p2, &s2, 0);
  EXPECT_EQ(p1, base);
  EXPECT_EQ(s1, 100u);
  EXPECT_EQ(s2, 0u);
  dup->Release();
  b->Release();
}

TEST_F(DSoundTest, HeaderFromFormat) {
  // Frames are bytes / (channels * bits / 8), with at least one channel: 1000 / 4 = 250 for 16-bit
  // stereo. Frequency is 16.16 fixed point: 22050 is 0x5622, so 0x56220000, while 11127 reads back
  // as about 11127.27 through its low half, 0x45D1.
  struct Case {
    WAVEFORMATEX format;
    DWORD bytes;
    uint32_t frames, channels;
    HRESULT frequencyResult;
    DWORD frequency;
  } cases[] = {
      {Format(1, 22050, 8), 1000, 1000, 1, DS_OK, 0x56220000},
      {Format(2, 22050, 16), 1000, 250, 2, DS_OK, 0x56220000},
      {Format(1, 11127, 16), 1000, 500, 1, DS_OK, 0x2B7745D1},
      {Format(1, 22254, 16), 1000, 500, 1, DS_OK, 0x56EE8BA3},
      {Format(1, 32000, 16), 1000, 500, 1, DSERR_INVALIDPARAM, 0},
      {Format(0, 8000, 8), 10, 10, 1, DS_OK, 0x1F400000},  // no channels counts as one
      {WAVEFORMATEX{}, 10, 0, 1, DSERR_INVALIDPARAM, 0},     // no frame size: no frames
  };
  for (const Case& c : cases) {
    WAVEFORMATEX f = c.format;
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, c.bytes, 0, &f};
    macDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(device.CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    EXPECT_EQ(b->Header().numFrames, c.frames);
    EXPECT_EQ(b->Header().numChannels, c.channels);
    EXPECT_EQ(b->Format().nChannels, c.channels);
    // loopEnd counts bytes, not frames: 1000 for the stereo case with its 250 frames.
    EXPECT_EQ(b->Header().loopEnd, c.bytes);
    DWORD rate = 0;
    EXPECT_EQ(b->GetFrequency(&rate), c.frequencyResult) << c.format.nSamplesPerSec;
    if (c.frequencyResult == DS_OK) {
      EXPECT_EQ(rate, c.frequency);
    }
    b->Release();
  }
  // The primary buffer: no format, no bytes; playing it does nothing.
  DSBUFFERDESC primary{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  macDirectSoundBuffer* p = nullptr;
  ASSERT_EQ(device.CreateSoundBuffer(&primary, &p, nullptr), DS_OK);
  EXPECT_EQ(p->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_EQ(Status(p), 0u);
  p->Release();
}

TEST_F(DSoundTest, PlayPositionAdvancesAndRestartKeepsLooping) {
  macDirectSoundBuffer* b = Make({1, 2, 3, 4, 5, 6});
  DWORD play = 9, write = 9;
  EXPECT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
  EXPECT_EQ(play, 0u);
  b->Play(0, 0, DSBPLAY_LOOPING);
  Pull(4);
  b->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 8u);  // bytes: four 16-bit frames
  EXPECT_EQ(write, 8u);
  Pull(4);
  b->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 4u);  // wrapped round
  EXPECT_EQ(b->SetCurrentPosition(0), DS_OK);
  // The restart begins at the first sample and keeps the looping given to the earlier Play, so
  // eight frames run past the end and back to 1, 2.
  EXPECT_EQ(Pull(8).first, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 1, 2}));
  EXPECT_EQ(Status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  b->SetCurrentPosition(4);  // only 0 restarts
  EXPECT_EQ(Pull(1).first[0], 3);
  b->Stop();
  b->SetCurrentPosition(0);  // a silent buffer stays silent
  EXPECT_EQ(Status(b), 0u);
  b->Release();
}

TEST(DSound, RunningOutOfChannelsIsRefused) {
  CSoundMixer mixer(8000, 2);
  MACDIRECTSOUND device(&mixer);
  WAVEFORMATEX f = Format(1, 8000, 8);
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 4, 0, &f};
  macDirectSoundBuffer* a = nullptr;
  macDirectSoundBuffer* b = nullptr;
  macDirectSoundBuffer* c = nullptr;
  ASSERT_EQ(device.CreateSoundBuffer(&desc, &a, nullptr), DS_OK);
  ASSERT_EQ(device.DuplicateSoundBuffer(a, &b), DS_OK);
  EXPECT_EQ(device.DuplicateSoundBuffer(a, &c), DSERR_OUTOFMEMORY);
  ASSERT_NE(c, nullptr);  // handed out all the same, without a channel
  EXPECT_FALSE(c->HasChannel());
  EXPECT_EQ(c->Stop(), DSERR_INVALIDPARAM);
  // c held no channel, so releasing it frees none and the creation below fails as well.
  c->Release();
  macDirectSoundBuffer* d = nullptr;
  EXPECT_EQ(device.CreateSoundBuffer(&desc, &d, nullptr), DSERR_OUTOFMEMORY);
  d->Release();
  b->Release();
  EXPECT_EQ(device.DuplicateSoundBuffer(a, &b), DS_OK);
  b->Release();
  a->Release();
  EXPECT_EQ(mixer.ChannelsInUse(), 0u);
}

TEST(DSound, DeviceCapsAndNoOps) {
  CSoundMixer mixer;
  MACDIRECTSOUND device(&mixer);
  DSCAPS caps;
  // Junk goes in first, so the zeros expected below must have been written by GetCaps itself.
  std::memset(&caps, 0xAB, sizeof(caps));
  EXPECT_EQ(device.GetCaps(&caps), DS_OK);
  EXPECT_EQ(caps.dwSize, 0u);
  EXPECT_EQ(caps.dwFlags, 0xF20u);
  EXPECT_EQ(caps.dwMinSecondarySampleRate, 8000u);
  EXPECT_EQ(caps.dwMaxSecondarySampleRate, 44100u);
  EXPECT_EQ(caps.dwPrimaryBuffers, 1u);
  EXPECT_EQ(caps.dwReserved2, 0u);
  DWORD config = 0;
  EXPECT_EQ(device.GetSpeakerConfig(&config), DSERR_UNSUPPORTED);
  EXPECT_EQ(device.SetSpeakerConfig(0), DSERR_UNSUPPORTED);
  EXPECT_EQ(device.SetCooperativeLevel(nullptr, 2), DS_OK);
  EXPECT_EQ(device.Compact(), DS_OK);
}

}  // namespace
