// Mixer tests on samples pulled into memory: levels, resampling, sample formats, end
// notices and the channel limit.
#include "devices/sound/SoundMixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Low byte first, as the mixer reads 16-bit samples: -2 becomes 0xFE, 0xFF.
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& values) {
  std::vector<uint8_t> bytes;
  for (int16_t v : values) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  return bytes;
}

// The result only borrows the bytes, so the vector must outlive the playing. Eight bytes of 16-bit
// stereo make 8 / 4 = 2 frames. The rate is 16.16 fixed point, widened before the shift so that
// rates from 65536 Hz up keep their top bits.
MixSound Sound(const std::vector<uint8_t>& bytes, uint16_t channels, uint16_t bits, uint32_t hz) {
  MixSound s;
  s.data = bytes.data();
  s.channels = channels;
  s.bitsPerSample = bits;
  s.frames = static_cast<uint32_t>(bytes.size() / (channels * bits / 8));
  s.rate = static_cast<uint64_t>(hz) << 16;
  return s;
}

// Output is interleaved stereo: frame i has its left sample at 2 * i and its right one at 2 * i +
// 1.
std::vector<int16_t> Pull(CSoundMixer& mixer, size_t frames) {
  std::vector<int16_t> out(frames * 2);
  mixer.Pull(out.data(), frames);
  return out;
}

// Output frames a channel stays busy for, pulling one frame at a time.
size_t BusyFrames(CSoundMixer& mixer, MixChannel* c, size_t limit) {
  // The limit ends the count for a channel that would never fall idle; a result equal to it may
  // mean just that.
  size_t n = 0;
  int16_t frame[2];
  while (mixer.IsBusy(c) && n < limit) {
    mixer.Pull(frame, 1);
    ++n;
  }
  return n;
}

TEST(SoundMixer, LevelsScaleEachSide) {
  const auto data = Pcm16({10000, -10000, 20000, 0});
  struct Case {
    // 256 is unity, so 128 turns 10000 into 5000 and 64 turns it into 2500.
    uint32_t left, right;
    int16_t expectLeft0, expectRight0;
  } cases[] = {
      {256, 256, 10000, 10000},
      {128, 256, 5000, 10000},
      {0, 256, 0, 10000},
      {256, 0, 10000, 0},
      {1000, 64, 10000, 2500},  // above unity is held at unity
  };
  for (const Case& c : cases) {
    CSoundMixer mixer(22050, 4);
    MixChannel* ch = mixer.NewChannel(nullptr);
    mixer.SetLevels(ch, c.left, c.right);
    mixer.Start(ch, Sound(data, 1, 16, 22050));
    // Six frames for a sound of four: out[2] is the left side of the second frame, and out[8] that
    // of the fifth, the first one past the end.
    const auto out = Pull(mixer, 6);
    EXPECT_EQ(out[0], c.expectLeft0) << c.left << "/" << c.right;
    EXPECT_EQ(out[1], c.expectRight0) << c.left << "/" << c.right;
    EXPECT_EQ(out[2], -c.expectLeft0);
    EXPECT_EQ(out[8], 0) << "nothing after the sound ends";
    EXPECT_FALSE(mixer.IsBusy(ch));
  }
}

TEST(SoundMixer, SampleFormats) {
  // 8-bit samples are unsigned around 128; stereo keeps its sides apart.
  const std::vector<uint8_t> eight = {128, 255, 0};
  CSoundMixer mixer(8000, 4);
  MixChannel* a = mixer.NewChannel(nullptr);
  mixer.Start(a, Sound(eight, 1, 8, 8000));
  auto out = Pull(mixer, 3);
  EXPECT_EQ(out[0], 0);
  // (255 - 128) * 256 = 32512, whereas 0 reaches the full -32768 below.
  EXPECT_EQ(out[2], 127 * 256);
  EXPECT_EQ(out[4], -128 * 256);

  const auto stereo = Pcm16({1000, -2000, 3000, -4000});
  // The first channel has played its three frames by now and adds nothing, so the output is the
  // stereo sound alone.
  MixChannel* b = mixer.NewChannel(nullptr);
  mixer.Start(b, Sound(stereo, 2, 16, 8000));
  out = Pull(mixer, 2);
  EXPECT_EQ((std::vector<int16_t>(out.begin(), out.end())), (std::vector<int16_t>{1000, -2000, 3000, -4000}));
}

TEST(SoundMixer, UnplayableSoundsLeaveTheChannelIdle) {
  const auto data = Pcm16({1, 2, 3, 4});
  // Five playable copies, each then spoiled in one field, so that a single bad value has to be
  // enough for the refusal.
  MixSound cases[] = {Sound(data, 1, 16, 8000), Sound(data, 1, 16, 8000), Sound(data, 1, 16, 8000),
                      Sound(data, 1, 16, 8000), Sound(data, 1, 16, 8000)};
  cases[0].bitsPerSample = 4;
  cases[1].frames = 0;
  cases[2].rate = 0;
  cases[3].channels = 0;
  cases[4].data = nullptr;
  CSoundMixer mixer(8000, 1);
  MixChannel* ch = mixer.NewChannel(nullptr);
  for (const MixSound& s : cases) {
    mixer.Start(ch, s);
    EXPECT_FALSE(mixer.IsBusy(ch));
  }
}

TEST(SoundMixer, ResamplesFromTheSoundsOwnRate) {
  struct Case {
    uint32_t sourceHz;
    uint64_t rate16;  // 16.16
    size_t sourceFrames;
    // Source frames times output rate over source rate: 480 * 44100 / 48000 = 441. The last case
    // comes to about 44098.9, which is why the comparison allows a difference of one frame.
    size_t expectOutputFrames;
  } cases[] = {
      {44100, 44100ull << 16, 441, 441},
      {22050, 22050ull << 16, 441, 882},
      {11025, 11025ull << 16, 441, 1764},
      {48000, 48000ull << 16, 480, 441},
      {11127, 0x2B7745D1, 11127, 44100},  // 11127.27 Hz: a little short of four output frames per frame
  };
  for (const Case& c : cases) {
    CSoundMixer mixer(44100, 2);
    // Silence will do, because only the playing time is measured.
    std::vector<uint8_t> data(c.sourceFrames * 2, 0);
    MixChannel* ch = mixer.NewChannel(nullptr);
    MixSound s = Sound(data, 1, 16, c.sourceHz);
    // Replaces the rate Sound made from whole hertz, which can't hold the fraction of 11127.27.
    s.rate = c.rate16;
    mixer.Start(ch, s);
    const size_t busy = BusyFrames(mixer, ch, 1000000);
    EXPECT_NEAR(static_cast<double>(busy), static_cast<double>(c.expectOutputFrames), 1.0) << c.sourceHz;
  }
}

TEST(SoundMixer, UpsamplingInterpolatesBetweenFrames) {
  const auto data = Pcm16({0, 1000, 2000});
  CSoundMixer mixer(44100, 1);
  MixChannel* ch = mixer.NewChannel(nullptr);
  mixer.Start(ch, Sound(data, 1, 16, 22050));
  // Each output frame advances half a source frame, so the positions are 0, 0.5, 1, 1.5, 2 and
  // 2.5. At 1.5 the result is halfway between 1000 and 2000, and 2.5 has no next frame to blend
  // with.
  const auto out = Pull(mixer, 6);
  const int16_t lefts[] = {out[0], out[2], out[4], out[6], out[8], out[10]};
  // The last frame is held rather than run into silence.
  EXPECT_EQ((std::vector<int16_t>(lefts, lefts + 6)), (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2000}));
}

TEST(SoundMixer, ChannelsSumAndClip) {
  const auto loud = Pcm16({30000, -30000, 1000});
  CSoundMixer mixer(8000, 3);
  for (int i = 0; i < 2; ++i) mixer.Start(mixer.NewChannel(nullptr), Sound(loud, 1, 16, 8000));
  const auto out = Pull(mixer, 3);
  // 30000 twice is 60000, held at the 16-bit limit instead of wrapping to a negative value. The
  // third frame, 2000, shows that channels are added without being scaled down.
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[2], -32768);
  EXPECT_EQ(out[4], 2000);
}

struct NoticeLog {
  int calls = 0;
  int32_t param1 = 0;
  void* param2 = nullptr;
  CSoundMixer* mixer = nullptr;
  MixSound again;
  int restarts = 0;
};
// Shared between the tests and the callback below. A test that uses the callback resets it first,
// since its mixer pointer refers to a local of the test that set it.
NoticeLog g_Log;

void RecordNotice(MixChannel* channel, int32_t p1, void* p2) {
  ++g_Log.calls;
  g_Log.param1 = p1;
  g_Log.param2 = p2;
  // The count is tested before it is lowered: starting from 2, the calls see 2, 1 and 0, so two of
  // them restart the sound and the third lets it end.
  if (g_Log.restarts-- > 0) {
    g_Log.mixer->Start(channel, g_Log.again);
    // A notice serves one run, so it is queued anew, and after Start, because an idle channel
    // doesn't keep notices.
    g_Log.mixer->QueueEndNotice(channel, p1, p2);
  }
}

TEST(SoundMixer, EndNoticeRunsOnceAtTheEndAndMayRestartSeamlessly) {
  const auto ramp = Pcm16({100, 200, 300});
  CSoundMixer mixer(8000, 1);
  g_Log = NoticeLog{};
  g_Log.mixer = &mixer;
  g_Log.again = Sound(ramp, 1, 16, 8000);
  g_Log.restarts = 2;
  int token = 0;
  MixChannel* ch = mixer.NewChannel(&RecordNotice);
  mixer.Start(ch, g_Log.again);
  mixer.QueueEndNotice(ch, 7, &token);
  // One pull spans three runs of three frames and three silent frames, so the restarts must happen
  // in the middle of a pull without leaving a gap.
  const auto out = Pull(mixer, 12);
  std::vector<int16_t> lefts;
  for (size_t i = 0; i < 12; ++i) lefts.push_back(out[2 * i]);
  EXPECT_EQ(lefts, (std::vector<int16_t>{100, 200, 300, 100, 200, 300, 100, 200, 300, 0, 0, 0}));
  EXPECT_EQ(g_Log.calls, 3);
  EXPECT_EQ(g_Log.param1, 7);
  EXPECT_EQ(g_Log.param2, &token);
  EXPECT_FALSE(mixer.IsBusy(ch));
}

TEST(SoundMixer, FlushDropsTheNoticeAndQuietStops) {
  const auto data = Pcm16({1, 2, 3, 4});
  CSoundMixer mixer(8000, 1);
  g_Log = NoticeLog{};
  MixChannel* ch = mixer.NewChannel(&RecordNotice);
  mixer.Start(ch, Sound(data, 1, 16, 8000));
  mixer.QueueEndNotice(ch, 1, nullptr);
  mixer.Flush(ch);
  // Eight frames go well past the end of the four-frame sound, where the notice would have been
  // called.
  Pull(mixer, 8);
  EXPECT_EQ(g_Log.calls, 0);

  mixer.Start(ch, Sound(data, 1, 16, 8000));
  mixer.QueueEndNotice(ch, 1, nullptr);
  Pull(mixer, 1);
  EXPECT_EQ(mixer.PlayFrame(ch), 1u);
  // Stops the sound with its notice still pending; the last check of this test would also catch
  // that notice if it came later.
  mixer.Quiet(ch);
  EXPECT_FALSE(mixer.IsBusy(ch));
  EXPECT_EQ(mixer.PlayFrame(ch), 0u);
  EXPECT_EQ(Pull(mixer, 4), std::vector<int16_t>(8, 0));
  // A notice queued on an idle channel would never come, so it is not kept.
  mixer.QueueEndNotice(ch, 1, nullptr);
  mixer.Start(ch, Sound(data, 1, 16, 8000));
  Pull(mixer, 8);
  // Covers both the notice pending at Quiet and the one queued while idle: neither may be carried
  // over to the newly started sound.
  EXPECT_EQ(g_Log.calls, 0);
}

TEST(SoundMixer, ChannelLimit) {
  CSoundMixer mixer(8000, 2);
  MixChannel* a = mixer.NewChannel(nullptr);
  MixChannel* b = mixer.NewChannel(nullptr);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(mixer.NewChannel(nullptr), nullptr);
  EXPECT_EQ(mixer.ChannelsInUse(), 2u);
  mixer.DisposeChannel(a);
  EXPECT_EQ(mixer.ChannelsInUse(), 1u);
  // A disposed slot is handed out again at the same address, so a pointer kept after
  // DisposeChannel would refer to the new owner's channel.
  EXPECT_EQ(mixer.NewChannel(nullptr), a);
}

TEST(SoundMixer, MixingFunctionWorksOnPlainState) {
  const auto data = Pcm16({500, 600});
  // The first entry keeps its defaults and must add nothing to the mix.
  MixChannel channels[2];
  channels[1].open = true;
  channels[1].playing = true;
  channels[1].sound = Sound(data, 1, 16, 8000);
  // Only the left level is changed: 500 * 128 / 256 = 250 on the left, while the right keeps its
  // default and plays the full 500.
  channels[1].left = 128;
  int16_t out[6];
  Mixer_MixChannels(channels, 2, 8000, out, 3);
  EXPECT_EQ((std::vector<int16_t>(out, out + 6)), (std::vector<int16_t>{250, 500, 300, 600, 0, 0}));
  EXPECT_FALSE(channels[1].playing);
}

}  // namespace
