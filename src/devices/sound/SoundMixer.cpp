// Channel mixing (resampling, levels, end notices) and the SDL2 audio device that pulls it.
#include "devices/sound/SoundMixer.h"

#include <SDL.h>

#include <algorithm>

namespace {

// Mixes the playing channels into 16-bit stereo and feeds the result to an SDL audio device. SDL's
// audio thread enters through AudioCallback and Pull, which holds m_Lock while Mixer_MixChannels
// adds each channel into 32-bit sums block by block and clamps them. The control methods take the
// same lock, which is recursive so that an end notice, called in the middle of a mix, can start
// its channel again. A notice belongs to the sound now playing, so QueueEndNotice has to follow
// Start.
constexpr size_t kBlockFrames = 256;

inline int32_t SampleAt(const MixSound& s, uint32_t frame, uint32_t channel) {
  const size_t bytesPerSample = s.bitsPerSample / 8;
  // Channels are interleaved: in 16-bit stereo, frame 10 of channel 1 starts at byte (10 * 2 + 1)
  // * 2 = 42.
  const uint8_t* p = s.data + (static_cast<size_t>(frame) * s.channels + channel) * bytesPerSample;
  // 8-bit samples are unsigned around 128 and are scaled to the 16-bit range: 128 gives 0, 0 gives
  // -32768, 255 gives 32512.
  if (s.bitsPerSample == 8) return (static_cast<int32_t>(p[0]) - 128) * 256;
  // Put together from little-endian bytes, so neither the host's byte order nor the data's
  // alignment matters.
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// Source sample at a 32.32 position, interpolated linearly towards the next frame.
inline int32_t Interpolate(const MixSound& s, uint64_t position, uint32_t channel) {
  const uint32_t frame = static_cast<uint32_t>(position >> 32);
  // The top 16 bits of the fraction are enough: halfway is 0x8000, and between samples 100 and 200
  // it gives 150.
  const int32_t frac = static_cast<int32_t>((position >> 16) & 0xFFFF);
  const int32_t a = SampleAt(s, frame, channel);
  // The last frame has no successor to blend with, so it is held; reading on would leave the data.
  if (frac == 0 || frame + 1 >= s.frames) return a;
  const int32_t b = SampleAt(s, frame + 1, channel);
  // The product needs 64 bits: a difference of up to 65535 times a fraction of up to 65535
  // overflows 32.
  return a + static_cast<int32_t>((static_cast<int64_t>(b - a) * frac) >> 16);
}

// Adds the channel into acc until the block is full or the sound ends; returns the frames mixed.
size_t MixSpan(MixChannel& c, uint32_t outputRate, int32_t* acc, size_t frames) {
  const MixSound& s = c.sound;
  const uint64_t end = static_cast<uint64_t>(s.frames) << 32;
  const uint64_t step = (static_cast<uint64_t>(s.rate) << 16) / outputRate;
  const int32_t left = c.left;
  const int32_t right = c.right;
  const bool stereo = s.channels >= 2;
  size_t n = 0;
  while (n < frames && c.position < end) {
    const int32_t l = Interpolate(s, c.position, 0);
    const int32_t r = stereo ? Interpolate(s, c.position, 1) : l;
    // Levels are in 256ths: a sample of 1000 at level 128 adds 500. A mono sound feeds both sides
    // from its single channel.
    acc[2 * n] += (l * left) >> 8;
    acc[2 * n + 1] += (r * right) >> 8;
    c.position += step ? step : 1;
    ++n;
  }
  return n;
}

void MixChannel1(MixChannel& c, uint32_t outputRate, int32_t* acc, size_t frames) {
  size_t done = 0;
  while (done < frames && c.playing) {
    done += MixSpan(c, outputRate, acc + 2 * done, frames - done);
    // Worked out anew on each round, since an end notice may have put a different sound on the
    // channel.
    const uint64_t end = static_cast<uint64_t>(c.sound.frames) << 32;
    if (c.position < end) continue;
    // The sound has ended: the channel falls idle, then hears its queued notice, which may
    // start it again; a restart carries on from where the last frame overshot.
    const uint64_t overshoot = c.position - end;
    // Cleared before the notice is called, so that a Start made inside it is not undone here.
    c.playing = false;
    c.position = 0;
    if (c.noticeQueued) {
      // Also cleared first, so that a notice queued from inside the callback survives for the next
      // ending.
      c.noticeQueued = false;
      if (c.endProc) c.endProc(&c, c.noticeParam1, c.noticeParam2);
      // An overshoot longer than the new sound would put it past its end at once, so that sound
      // begins at 0 instead.
      if (c.playing && overshoot < (static_cast<uint64_t>(c.sound.frames) << 32))
        c.position = overshoot;
    }
  }
}

}  // namespace

// Start relies on this check: SampleAt reads only 8 and 16 bits, and a sound with no frames could
// be restarted by its notice without the mix ever moving on.
bool Mixer_CanPlay(const MixSound& s) {
  return s.data && s.frames > 0 && s.channels > 0 && s.rate > 0 &&
         (s.bitsPerSample == 8 || s.bitsPerSample == 16);
}

// Takes no lock itself; Pull holds it. A request for 600 frames is mixed as 256, 256 and 88, and
// out must hold two values per frame.
void Mixer_MixChannels(MixChannel* channels, size_t count, uint32_t outputRate, int16_t* out,
                       size_t frames) {
  int32_t acc[2 * kBlockFrames];
  while (frames > 0) {
    const size_t block = std::min(frames, kBlockFrames);
    std::fill(acc, acc + 2 * block, 0);
    for (size_t i = 0; i < count; ++i) {
      MixChannel& c = channels[i];
      // Tested as the loop reaches each channel, so one started by another's end notice joins this
      // block only if it stands later in the array.
      if (c.open && c.playing) MixChannel1(c, outputRate, acc, block);
    }
    // Clamped only after all channels are added: 30000 + 10000 comes out as 32767 instead of
    // wrapping round.
    for (size_t i = 0; i < 2 * block; ++i)
      out[i] = static_cast<int16_t>(std::clamp<int32_t>(acc[i], -32768, 32767));
    out += 2 * block;
    frames -= block;
  }
}

// A rate of 0 is replaced, as MixSpan divides by it. NewChannel hands out pointers into
// m_Channels, so the array must not be resized afterwards.
CSoundMixer::CSoundMixer(uint32_t outputRate, uint32_t channelLimit)
    : m_Channels(channelLimit), m_OutputRate(outputRate ? outputRate : kDefaultRate) {}

CSoundMixer::~CSoundMixer() {
  if (m_Device) {
    SDL_CloseAudioDevice(m_Device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

CSoundMixer& CSoundMixer::Shared() {
  static CSoundMixer mixer;
  return mixer;
}

bool CSoundMixer::OpenOutput() {
  // Only the first user opens the device; later ones get its outcome. A failed open counts as a
  // user too and needs its CloseOutput, and no new attempt is made until the count is back at 0.
  if (m_OutputUsers++ > 0) return m_Device != 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = static_cast<int>(m_OutputRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &CSoundMixer::AudioCallback;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware takes.
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // SDL opens a device paused; the callback starts running only after this.
    if (m_Device)
      SDL_PauseAudioDevice(m_Device, 0);
    else
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  // With no device nothing pulls samples, so a started sound would stay busy forever; Start
  // refuses sounds while this is set.
  m_Discard = m_Device == 0;
  return m_Device != 0;
}

void CSoundMixer::CloseOutput() {
  if (m_OutputUsers == 0 || --m_OutputUsers > 0) return;
  // Not under the lock: closing waits for the audio thread, which may be waiting for it.
  if (m_Device) {
    SDL_CloseAudioDevice(m_Device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_Device = 0;
  }
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  m_Discard = false;
}

bool CSoundMixer::HasOutput() { return m_Device != 0; }

void CSoundMixer::AudioCallback(void* user, uint8_t* stream, int len) {
  auto* self = static_cast<CSoundMixer*>(user);
  // len is in bytes, and a stereo 16-bit frame takes 4: 4096 bytes are 1024 frames.
  self->Pull(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 4);
}

MixChannel* CSoundMixer::NewChannel(MixEndProc endProc) {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  for (MixChannel& c : m_Channels) {
    if (c.open) continue;
    // Reset so that nothing from the slot's previous user, such as its levels, carries over.
    c = MixChannel{};
    c.open = true;
    c.endProc = endProc;
    return &c;
  }
  return nullptr;
}

// Frees the slot for NewChannel and drops a queued notice without calling it. The old pointer must
// not be used again, as the slot may soon belong to someone else.
void CSoundMixer::DisposeChannel(MixChannel* channel) {
  if (!channel) return;
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  *channel = MixChannel{};
}

void CSoundMixer::Start(MixChannel* channel, const MixSound& sound) {
  if (!channel) return;
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  // The old sound and its notice are dropped even if the new sound is then refused. The levels are
  // kept.
  channel->playing = false;
  channel->position = 0;
  channel->noticeQueued = false;
  if (!Mixer_CanPlay(sound) || m_Discard) return;
  channel->sound = sound;
  channel->playing = true;
}

void CSoundMixer::QueueEndNotice(MixChannel* channel, int32_t param1, void* param2) {
  if (!channel) return;
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  // A notice behind nothing would never come; an idle channel hears none.
  if (!channel->playing) return;
  // There is room for one notice only; queuing another replaces its parameters.
  channel->noticeQueued = true;
  channel->noticeParam1 = param1;
  channel->noticeParam2 = param2;
}

// Drops the notice but lets the sound play on, where Quiet stops both.
void CSoundMixer::Flush(MixChannel* channel) {
  if (!channel) return;
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  channel->noticeQueued = false;
}

void CSoundMixer::Quiet(MixChannel* channel) {
  if (!channel) return;
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  channel->playing = false;
  channel->position = 0;
  channel->noticeQueued = false;
}

void CSoundMixer::SetLevels(MixChannel* channel, uint32_t left, uint32_t right) {
  if (!channel) return;
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  // Limited before the narrowing, or a level of 65536 would turn into 0.
  channel->left = static_cast<uint16_t>(std::min<uint32_t>(left, kMixUnityLevel));
  channel->right = static_cast<uint16_t>(std::min<uint32_t>(right, kMixUnityLevel));
}

bool CSoundMixer::IsBusy(MixChannel* channel) {
  if (!channel) return false;
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  return channel->playing;
}

uint32_t CSoundMixer::PlayFrame(MixChannel* channel) {
  if (!channel) return 0;
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  // The whole-frame part of the position; 0 can mean either an idle channel or one still in its
  // first frame.
  return channel->playing ? static_cast<uint32_t>(channel->position >> 32) : 0;
}

uint32_t CSoundMixer::ChannelsInUse() {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  return static_cast<uint32_t>(
      std::count_if(m_Channels.begin(), m_Channels.end(), [](const MixChannel& c) { return c.open; }));
}

// The lock is held for the whole mix, so end notices run under it and should be short.
void CSoundMixer::Pull(int16_t* out, size_t frames) {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  Mixer_MixChannels(m_Channels.data(), m_Channels.size(), m_OutputRate, out, frames);
}
