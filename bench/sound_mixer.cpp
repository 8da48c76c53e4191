// Mixer cost per active channel per second of audio: channels of 16-bit sound resampled
// from 22050 Hz, and stereo at the output's own 44100 Hz, mixed one second at a time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "devices/sound/SoundMixer.h"

namespace {

constexpr uint32_t kOutputRate = 44100;

void MixSeconds(benchmark::State& state, uint16_t channels, uint32_t rate) {
  const size_t active = static_cast<size_t>(state.range(0));
  // Ten seconds of a sawtooth, so no channel ends inside a measured second.
  const uint32_t frames = rate * 10;
  std::vector<uint8_t> data(static_cast<size_t>(frames) * channels * 2);
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    const auto s = static_cast<uint16_t>(static_cast<int16_t>((i * 37) % 20000 - 10000));
    data[i] = static_cast<uint8_t>(s);
    data[i + 1] = static_cast<uint8_t>(s >> 8);
  }
  MixSound sound;
  sound.data = data.data();
  sound.frames = frames;
  sound.channels = channels;
  sound.bitsPerSample = 16;
  sound.rate = static_cast<uint64_t>(rate) << 16;
  std::vector<MixChannel> mix(active);
  for (size_t i = 0; i < active; ++i) {
    mix[i].open = true;
    mix[i].sound = sound;
    mix[i].left = 200;
    mix[i].right = 150;
  }
  std::vector<int16_t> out(kOutputRate * 2);
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < active; ++i) {
      mix[i].playing = true;
      mix[i].position = static_cast<uint64_t>(i * 97) << 32;
    }
    state.ResumeTiming();
    Mixer_MixChannels(mix.data(), mix.size(), kOutputRate, out.data(), kOutputRate);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Seconds of CPU per channel per second of audio (0 channels: the fixed cost of a second).
  state.counters["cpu_s_per_channel_s"] = benchmark::Counter(
      static_cast<double>(active ? active : 1), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MixMono22kResampled(benchmark::State& state) { MixSeconds(state, 1, 22050); }
void BM_MixStereo44kNative(benchmark::State& state) { MixSeconds(state, 2, 44100); }

}  // namespace

BENCHMARK(BM_MixMono22kResampled)->Arg(0)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixStereo44kNative)->Arg(0)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
