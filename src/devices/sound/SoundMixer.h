// Our own mixer of sound channels on one SDL2 audio device: every sound buffer owns a
// channel that plays its samples at their own rate with a left and right level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

struct MixChannel;

// Called on the audio thread, under the mixer's lock, when a channel reaches the end of
// its sound and an end notice was queued behind it. It may start the channel again.
typedef void (*MixEndProc)(MixChannel* channel, int32_t param1, void* param2);

// Sample data a channel plays; the channel does not own the memory.
struct MixSound {
  const uint8_t* data = nullptr;
  uint32_t frames = 0;         // whole frames held in data
  uint16_t channels = 0;       // interleaved; a third channel and beyond is not heard
  uint16_t bitsPerSample = 0;  // 8 (unsigned, 128 silent) or 16 (signed little-endian)
  uint64_t rate = 0;           // frames per second, unsigned 16.16 fixed point
};

constexpr uint16_t kMixUnityLevel = 256;

// State of one channel; the mixing function reads and advances it.
struct MixChannel {
  bool open = false;
  bool playing = false;
  MixSound sound;
  uint64_t position = 0;  // source frame, 32.32 fixed point
  uint16_t left = kMixUnityLevel;
  uint16_t right = kMixUnityLevel;
  bool noticeQueued = false;
  int32_t noticeParam1 = 0;
  void* noticeParam2 = nullptr;
  MixEndProc endProc = nullptr;
};

// True when the mixer can play data of this layout.
bool Mixer_CanPlay(const MixSound& sound);

// Mixes every playing channel into `frames` interleaved stereo 16-bit frames at
// outputRate Hz, advancing the channels and running their end notices. Needs no device:
// the audio callback and the tests both pull samples through it.
void Mixer_MixChannels(MixChannel* channels, size_t count, uint32_t outputRate, int16_t* out,
                       size_t frames);

class CSoundMixer {
 public:
  static constexpr uint32_t kDefaultRate = 44100;
  static constexpr uint32_t kDefaultChannels = 1024;

  explicit CSoundMixer(uint32_t outputRate = kDefaultRate, uint32_t channelLimit = kDefaultChannels);
  ~CSoundMixer();
  CSoundMixer(const CSoundMixer&) = delete;
  CSoundMixer& operator=(const CSoundMixer&) = delete;

  // The mixer the game's sound device plays through.
  static CSoundMixer& Shared();

  // Opens the SDL2 audio device that pulls this mixer (counted: every OpenOutput needs a
  // CloseOutput). When no device can be opened every sound ends the moment it starts, so
  // nothing waits for a sound that is never heard. Returns whether a device plays.
  bool OpenOutput();
  void CloseOutput();
  bool HasOutput();

  // The audio device's lock. Every change of channel state is made under it; the calls
  // below take it themselves, and it may be taken again by the thread that holds it.
  void Lock() { m_Lock.lock(); }
  void Unlock() { m_Lock.unlock(); }

  // A free channel, or null when all are taken.
  MixChannel* NewChannel(MixEndProc endProc);
  void DisposeChannel(MixChannel* channel);
  // Plays the sound from its start, replacing whatever the channel played and its queued
  // notice. A sound the mixer cannot play leaves the channel idle.
  void Start(MixChannel* channel, const MixSound& sound);
  // Runs the channel's end procedure once its current sound ends.
  void QueueEndNotice(MixChannel* channel, int32_t param1, void* param2);
  // Drops a queued end notice.
  void Flush(MixChannel* channel);
  // Silences the channel at once; a notice queued behind the sound goes with it.
  void Quiet(MixChannel* channel);
  // Levels 0..256 (256 = unity); larger values are taken as 256.
  void SetLevels(MixChannel* channel, uint32_t left, uint32_t right);
  bool IsBusy(MixChannel* channel);
  // The source frame the channel plays next; 0 when idle.
  uint32_t PlayFrame(MixChannel* channel);

  uint32_t OutputRate() const { return m_OutputRate; }
  uint32_t ChannelLimit() const { return static_cast<uint32_t>(m_Channels.size()); }
  uint32_t ChannelsInUse();

  // Mixes the next frames into memory (interleaved stereo), as the audio device would.
  void Pull(int16_t* out, size_t frames);

 private:
  static void AudioCallback(void* user, uint8_t* stream, int len);

  std::recursive_mutex m_Lock;
  std::vector<MixChannel> m_Channels;  // never resized, so channel pointers stay valid
  uint32_t m_OutputRate;
  uint32_t m_Device = 0;
  int m_OutputUsers = 0;
  bool m_Discard = false;  // an output was asked for but none could be opened
};
