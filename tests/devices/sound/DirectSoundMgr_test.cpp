// Sound manager tests: the volume and pan scales, levels heard in pulled samples, play
// instances (duplicates, reuse, the channel bound), looping, destruction and the error report.
#include "devices/sound/DirectSoundMgr.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/fen/FenLog.h"
#include "base/platform/MessageBox.h"
#include "devices/sound/SoundMixer.h"

namespace {

WAVEFORMATEX Pcm16(WORD channels, DWORD rate) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = 16;
  f.nBlockAlign = static_cast<WORD>(2 * channels);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// A manager over a mixer whose output the test pulls; sounds are 16-bit mono at the
// mixer's rate, so one sample is one output frame.
class SoundMgrTest : public ::testing::Test {
 protected:
  explicit SoundMgrTest(uint32_t channels = 16) : mixer(8000, channels) {
    EXPECT_TRUE(mgr.Init(nullptr, 2, 0, &mixer));
  }

  CDirectSoundBuffer* Constant(int16_t level, size_t frames) {
    std::vector<int16_t> s(frames, level);
    const WAVEFORMATEX f = Pcm16(1, 8000);
    std::vector<BYTE> bytes(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
      bytes[2 * i] = static_cast<BYTE>(s[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<BYTE>((s[i] >> 8) & 0xFF);
    }
    return mgr.CreateBufferFromSplitWaveData(&f, bytes.data(), static_cast<DWORD>(bytes.size()), DSB_ENGINE_FLAGS,
                                             0);
  }

  // Pulls frames and returns the left and right sides.
  std::pair<std::vector<int16_t>, std::vector<int16_t>> Pull(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    mixer.Pull(out.data(), frames);
    std::vector<int16_t> l(frames), r(frames);
    for (size_t i = 0; i < frames; ++i) {
      l[i] = out[2 * i];
      r[i] = out[2 * i + 1];
    }
    return {l, r};
  }

  static size_t InstanceCount(CDirectSoundBuffer* b) {
    size_t n = 0;
    for (CInstBufItem* i = b->GetInstList().GetFirst(); i; i = i->Next()) ++n;
    return n;
  }

  CSoundMixer mixer;
  CDirectSoundMgr mgr;
};

TEST(SoundScale, PercentAndPanToHundredthsOfADecibel) {
  CDirectSoundMgr mgr;  // the constructor fills the table
  const struct { int percent; LONG db; } volume[] = {
      {100, 0}, {0, -10000}, {50, -1000}, {25, -2000}, {10, -3321}, {1, -6643},
  };
  for (const auto& c : volume) {
    EXPECT_EQ(CDirectSoundMgr::VolumePercentToDBTable[c.percent], c.db) << c.percent;
    EXPECT_EQ(CDirectSoundMgr::VolumePercentToDB(c.percent), c.db) << c.percent;
  }
  // Reading back is coarse: whole decibels only.
  const struct { int percent; int back; } readBack[] = {{19, 20}, {20, 20}, {50, 50}, {94, 100}, {97, 100}, {0, 0}};
  for (const auto& c : readBack)
    EXPECT_EQ(CDirectSoundMgr::VolumeDBToPercent(CDirectSoundMgr::VolumePercentToDBTable[c.percent]), c.back)
        << c.percent;
  EXPECT_EQ(CDirectSoundMgr::VolumeDBToPercent(0), 100);
  const struct { int position; LONG db; } pan[] = {{-100, -10000}, {-50, -1000}, {0, 0}, {50, 1000}, {100, 10000},
                                                   {-150, -10000}, {150, 10000}};
  for (const auto& c : pan) EXPECT_EQ(CDirectSoundMgr::PanPositionToDB(c.position), c.db) << c.position;
}

TEST_F(SoundMgrTest, VolumeAndPanInPercentAreClampedAndHeard) {
  CDirectSoundBuffer* b = Constant(16000, 400);
  ASSERT_NE(b, nullptr);
  // Each halving of the percentage is -10 dB, heard as that gain: 50 percent plays at a third of
  // the amplitude (channel level 81 of 256), 19 percent at a sixteenth (-24 dB).
  const struct { int percent; LONG db; int16_t heard; } levels[] = {
      {100, 0, 16000},          {150, 0, 16000}, {50, -1000, 16000 * 81 / 256}, {19, -2395, 16000 * 16 / 256},
      {51, -971, 16000 * 84 / 256}, {0, -10000, 0}, {-5, -10000, 0},
  };
  for (const auto& c : levels) {
    ASSERT_TRUE(b->SetVolume(c.percent));
    EXPECT_EQ(b->GetVolumeDB(), c.db) << c.percent;
    ASSERT_TRUE(b->Play());
    auto [l, r] = Pull(10);
    EXPECT_EQ(l[5], c.heard) << c.percent;
    EXPECT_EQ(r[5], c.heard) << c.percent;
    b->Stop();
  }
  EXPECT_EQ((b->SetVolume(19), b->GetVolume()), 20);
  EXPECT_EQ((b->SetVolume(97), b->GetVolume()), 100);

  b->SetVolume(100);
  const struct { int position; int16_t left, right; int readBack; } pans[] = {
      {-100, 16000, 0, -100},
      {100, 0, 16000, 100},
      {0, 16000, 16000, 0},
      {50, 16000 * 116 / 256, 16000 * 140 / 256, 47},  // +10 dB right: pan level 140
      {-250, 16000, 0, -100},
  };
  for (const auto& c : pans) {
    ASSERT_TRUE(b->SetPan(c.position));
    EXPECT_EQ(b->GetPan(), c.readBack) << c.position;
    ASSERT_TRUE(b->Play());
    auto [l, r] = Pull(10);
    EXPECT_EQ(l[5], c.left) << c.position;
    EXPECT_EQ(r[5], c.right) << c.position;
    b->Stop();
  }
}

TEST_F(SoundMgrTest, PanChangeIsHeardWhilePlaying) {
  CDirectSoundBuffer* b = Constant(8000, 4000);
  ASSERT_TRUE(b->Play());
  Pull(10);
  b->SetPan(-100);
  auto [l, r] = Pull(10);
  EXPECT_EQ(l[0], 8000);
  EXPECT_EQ(r[0], 0);
}

TEST_F(SoundMgrTest, InstancesDuplicateWhenBusyAndAreReusedLeastRecentlyUsedFirst) {
  CDirectSoundBuffer* b = Constant(1000, 100);
  ASSERT_NE(b, nullptr);
  const uint32_t channelsBefore = mixer.ChannelsInUse();

  // The first play uses the master itself.
  CDirectSoundBufferInst* first = b->GetFreeInst();
  EXPECT_EQ(first, b);
  ASSERT_TRUE(first->Play());
  // A second play while the first sounds duplicates it, sharing its samples.
  CDirectSoundBufferInst* second = b->GetFreeInst();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, b);
  EXPECT_EQ(second->GetMaster(), b);
  EXPECT_EQ(second->GetDeviceBuffer()->Header().samplePtr, b->GetDeviceBuffer()->Header().samplePtr);
  EXPECT_EQ(second->GetBufferSize(), b->GetBufferSize());
  EXPECT_EQ(mixer.ChannelsInUse(), channelsBefore + 1);
  ASSERT_TRUE(second->Play());
  // Both are heard, summed.
  EXPECT_EQ(Pull(10).first[5], 2000);

  Pull(200);  // both end
  EXPECT_FALSE(b->IsPlaying());
  // The master was used first, so it is the least recently used and taken again.
  EXPECT_EQ(b->GetFreeInst(), b);
  EXPECT_EQ(b->GetFreeInst(), second);
  EXPECT_EQ(InstanceCount(b), 2u);

  // An instance marked not free is never taken, even when silent.
  second->SetFree(0);
  EXPECT_EQ(b->GetFreeInst(), b);
  EXPECT_EQ(b->GetFreeInst(), b);
  EXPECT_EQ(InstanceCount(b), 2u);
}

TEST_F(SoundMgrTest, ReusedInstanceGetsTheMastersStoredLevels) {
  CDirectSoundBuffer* b = Constant(1000, 100);
  CDirectSoundBufferInst* inst = b->GetFreeInst();
  inst->SetVolume(0);
  inst->SetPan(100);
  Pull(1);
  EXPECT_EQ(b->GetFreeInst(), inst);
  EXPECT_EQ(inst->GetVolumeDB(), 0);
  EXPECT_EQ(inst->GetPanDB(), 0);
}

TEST_F(SoundMgrTest, PlayInstResults) {
  CDirectSoundBuffer* b = Constant(1000, 100);
  // No frequency control on this device: the play is heard but reported as failed.
  EXPECT_FALSE(b->AdjustFrequency(10));
  EXPECT_FALSE(b->PlayInst(100, 0, 0, 0));
  EXPECT_TRUE(b->IsPlaying());
  EXPECT_EQ(Pull(2).first[1], 1000);
  EXPECT_TRUE(b->PlayInst());
  EXPECT_EQ(InstanceCount(b), 2u);
}

TEST_F(SoundMgrTest, LoopingPlaysOnUntilStopped) {
  CDirectSoundBuffer* b = Constant(3000, 50);
  b->PlayInst(100, 0, 0, 1);
  EXPECT_TRUE(b->GetLooping());
  auto [l, r] = Pull(500);
  for (size_t i = 0; i < l.size(); ++i) ASSERT_EQ(l[i], 3000) << i;
  EXPECT_TRUE(b->IsPlaying());
  b->StopAllInst();
  EXPECT_FALSE(b->IsPlaying());
  EXPECT_EQ(Pull(5).first[0], 0);

  // StopAll reaches duplicates too.
  b->PlayInst(100, 0, 0, 1);
  b->PlayInst(100, 0, 0, 1);
  EXPECT_EQ(Pull(1).first[0], 6000);
  mgr.StopAll();
  EXPECT_EQ(Pull(1).first[0], 0);
}

TEST_F(SoundMgrTest, DestroyBufferReleasesEveryInstanceAndItsFade) {
  const uint32_t before = mixer.ChannelsInUse();
  CDirectSoundBuffer* b = Constant(1000, 100);
  for (int i = 0; i < 3; ++i) b->PlayInst();
  EXPECT_EQ(mixer.ChannelsInUse(), before + 3);
  CDirectSoundBufferInst* dup = b->GetInstList().GetFirst()->Next()->m_pInst;
  b->FadeVolume(0, 1000, 0);
  dup->FadeVolume(0, 1000, 0);
  mgr.DestroyBuffer(b);
  EXPECT_EQ(mixer.ChannelsInUse(), before);
  EXPECT_EQ(mgr.GetEffectList().GetFirst(), nullptr);
  EXPECT_EQ(mgr.GetBufList().GetFirst(), nullptr);
}

TEST_F(SoundMgrTest, TermReleasesEverythingAndLeavesOperationsInert) {
  CDirectSoundBuffer* b = Constant(1000, 100);
  b->PlayInst();
  b->PlayInst();
  mgr.Term();
  EXPECT_EQ(mixer.ChannelsInUse(), 0u);
  EXPECT_FALSE(mgr.IsInitialized());
  mgr.Term();  // a second time does nothing
  const WAVEFORMATEX f = Pcm16(1, 8000);
  EXPECT_EQ(mgr.CreateBuffer(&f, 100, 0), nullptr);
  EXPECT_FALSE(mgr.UpdateEffects(5));
  ASSERT_TRUE(mgr.Init(nullptr, 2, 0, &mixer));
  EXPECT_NE(Constant(1, 10), nullptr);
}

TEST_F(SoundMgrTest, CreateBufferRefusals) {
  const WAVEFORMATEX pcm = Pcm16(1, 8000);
  WAVEFORMATEX adpcm = pcm;
  adpcm.wFormatTag = 2;
  EXPECT_EQ(mgr.CreateBuffer(&pcm, 0, 0), nullptr);
  EXPECT_EQ(mgr.CreateBuffer(nullptr, 10, 0), nullptr);
  EXPECT_EQ(mgr.CreateBuffer(&adpcm, 10, 0), nullptr);
  CDirectSoundBuffer* b = mgr.CreateBuffer(&pcm, 16000, DSB_ENGINE_FLAGS);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetDuration(), 1000u);
  EXPECT_EQ(b->GetOrigFrequency(), 8000u);
  EXPECT_EQ(b->GetCaps(), 0xC8u);
}

TEST_F(SoundMgrTest, PrimaryBufferNeedsPriorityLevel) {
  EXPECT_TRUE(mgr.SetPrimaryBufferVolume(50));
  EXPECT_EQ(mgr.GetPrimaryBufferVolumeDB(), -1000);
  EXPECT_EQ(mgr.GetPrimaryBufferVolume(), 50);
  EXPECT_NE(mgr.GetPrimaryBuffer(), nullptr);
  const WAVEFORMATEX f = Pcm16(2, 22050);
  EXPECT_TRUE(mgr.SetPrimaryBufferFormat(&f));

  CDirectSoundMgr normal;
  ASSERT_TRUE(normal.Init(nullptr, 1, 0, &mixer));
  EXPECT_FALSE(normal.SetupPrimaryDsb());
  EXPECT_EQ(normal.GetPrimaryBuffer(), nullptr);
}

TEST(SoundMgrNames, DeviceNameAndEnumeration) {
  CDirectSoundMgr mgr;
  EXPECT_STREQ(CDirectSoundMgr::GetSoundDeviceName(), "");
  EXPECT_TRUE(CDirectSoundMgr::DSEnumProc(nullptr, "desc", "", &mgr));
  EXPECT_FALSE(CDirectSoundMgr::DSEnumProc(nullptr, "desc", "Emu10k1m.sys", &mgr));
  EXPECT_STREQ(mgr.GetStoredDeviceName(), "Emu10k1m.sys");
  EXPECT_FALSE(CDirectSoundMgr::DSEnumProc(nullptr, "desc", "other.sys", &mgr));
  EXPECT_STREQ(mgr.GetStoredDeviceName(), "other.sys");
}

// Collects what the error report hands out.
struct ReportSink {
  static std::string text;
  static int beeps;
  static void DebugStr(const char* t) { text += t; }
  static void Beep() { ++beeps; }
};
std::string ReportSink::text;
int ReportSink::beeps = 0;

class ScriptedAlerts : public IAlertBackend {
 public:
  int ShowAlert(const AlertRequest& request) override {
    shown.push_back(request.caption + "|" + request.text);
    return 1;
  }
  std::vector<std::string> shown;
};

class ErrorReportTest : public ::testing::Test {
 protected:
  ErrorReportTest() {
    ReportSink::text.clear();
    ReportSink::beeps = 0;
    CDirectSoundMgr::SetErrorOutput(&ReportSink::DebugStr, &ReportSink::Beep);
    MessageBox_SetBackend(&alerts);
  }
  ~ErrorReportTest() override {
    CDirectSoundMgr::SetErrorReporting(0, 0, 0, 0);
    CDirectSoundMgr::SetErrorOutput(nullptr, nullptr);
    MessageBox_SetBackend(nullptr);
  }
  ScriptedAlerts alerts;
};

TEST_F(ErrorReportTest, SwitchesDecideWhatIsShown) {
  EXPECT_EQ(CDirectSoundMgr::ReportError("DSNDMGR", 10, DSERR_INVALIDPARAM), 0);
  EXPECT_EQ(ReportSink::text, "");
  EXPECT_EQ(ReportSink::beeps, 0);

  CDirectSoundMgr::SetErrorReporting(0, 0, 1, 0);
  EXPECT_EQ(CDirectSoundMgr::ReportError("DSNDMGR", 10, DSERR_INVALIDPARAM), 0);
  EXPECT_EQ(ReportSink::beeps, 1);
  EXPECT_EQ(ReportSink::text, "");
  EXPECT_TRUE(alerts.shown.empty());

  CDirectSoundMgr::SetErrorReporting(1, 0, 0, 0);
  const struct { const char* file; int line; HRESULT code; const char* text; } traces[] = {
      // The number shown is the code's low 16 bits, unsigned.
      {"DSNDMGR", 10, DSERR_INVALIDPARAM, "DSNDMGR, line 10: DSERR_INVALIDPARAM (65486) - No message\n"},
      {nullptr, 10, DS_OK, "DS_OK (0) - No error\n"},
      {"DSNDMGR", 0, -7, "Unknown Error Code (65529) - Unknown Error Message\n"},
  };
  for (const auto& c : traces) {
    ReportSink::text.clear();
    EXPECT_EQ(CDirectSoundMgr::ReportError(c.file, c.line, c.code), 0);
    EXPECT_EQ(ReportSink::text, c.text);
  }
}

// A mixer of two channels holds a master and one duplicate; a third overlapping play is
// refused and reported, and the channel comes back once a play ends.
class BoundedSoundMgrTest : public SoundMgrTest {
 protected:
  BoundedSoundMgrTest() : SoundMgrTest(2) {}
};

TEST_F(BoundedSoundMgrTest, RunningOutOfChannelsIsReported) {
  ScriptedAlerts alerts;
  MessageBox_SetBackend(&alerts);
  CDirectSoundMgr::SetErrorReporting(0, 1, 0, 0);
  CDirectSoundBuffer* b = Constant(1000, 100);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->PlayInst());
  EXPECT_TRUE(b->PlayInst());
  EXPECT_FALSE(b->PlayInst());
  EXPECT_FALSE(b->PlayInst(100, 0, 0, 0));
  CDirectSoundMgr::SetErrorReporting(0, 0, 0, 0);
  MessageBox_SetBackend(nullptr);
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_NE(alerts.shown[0].find("DSERR_OUTOFMEMORY (65428)"), std::string::npos) << alerts.shown[0];
  EXPECT_EQ(InstanceCount(b), 2u);
  EXPECT_EQ(Pull(1).first[0], 2000);

  // Every channel belongs to this sound now, so no other sound can be made. With the
  // report switches off, as in the game, the log says so.
  const std::string logPath = ::testing::TempDir() + "ardv_sound_channels_" + std::to_string(::getpid()) + ".log";
  std::remove(logPath.c_str());
  ASSERT_TRUE(g_Log.Init(logPath.c_str(), false, true));
  EXPECT_EQ(Constant(1, 10), nullptr);
  ASSERT_NE(g_Log.GetLastLine(), nullptr);
  EXPECT_NE(std::string(g_Log.GetLastLine()).find("WARNING - CDirectSoundMgr::CreateBuffer()"), std::string::npos);
  EXPECT_FALSE(b->PlayInst());
  EXPECT_NE(std::string(g_Log.GetLastLine()).find("WARNING - CDirectSoundBuffer::CreateInst()"), std::string::npos);
  g_Log.Term();
  std::remove(logPath.c_str());
  Pull(200);
  EXPECT_TRUE(b->PlayInst());
  EXPECT_EQ(InstanceCount(b), 2u);
}

}  // namespace
