// Helpers of the benchmarks that set one of our routines beside another doing the same work: the
// two run in turn and report their time ratio, and how many pixels the two leave different.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "base/platform/WinTypes.h"

namespace sidebyside {

// Pixels (four bytes each) of the memory at `pixels` that one run of each side leaves different,
// both started from what the memory holds; the memory is put back afterwards.
template <class Ours, class Theirs>
int DifferingPixels(BYTE* pixels, size_t bytes, Ours ours, Theirs theirs) {
  const std::vector<BYTE> start(pixels, pixels + bytes);
  ours();
  const std::vector<BYTE> after(pixels, pixels + bytes);
  std::memcpy(pixels, start.data(), bytes);
  theirs();
  int differing = 0;
  for (size_t i = 0; i + 4 <= bytes; i += 4) differing += std::memcmp(&after[i], pixels + i, 4) != 0;
  std::memcpy(pixels, start.data(), bytes);
  return differing;
}

// Both sides in turn, eight runs each per iteration, timed apart; `counter` is their time over ours.
template <class Ours, class Theirs>
void RunInTurn(benchmark::State& state, const char* counter, Ours ours, Theirs theirs) {
  using Clock = std::chrono::steady_clock;
  Clock::duration oursTime{}, theirsTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < 8; ++i) ours();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    for (int i = 0; i < 8; ++i) theirs();
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    oursTime += t1 - t0;
    theirsTime += t2 - t1;
  }
  state.counters[counter] = double(theirsTime.count()) / double(std::max<Clock::rep>(oursTime.count(), 1));
}

}  // namespace sidebyside
