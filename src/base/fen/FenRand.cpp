// The shared generator behind the Fen_ random draws: a 64-bit counter passed
// through a mixing function, so each draw is one atomic add and seeds reproduce exactly.
#include "base/fen/FenRand.h"

#include <atomic>

namespace {

constexpr uint64_t kStep = 0x9E3779B97F4A7C15ull;  // odd, so the counter visits every state

std::atomic<uint64_t> g_state{1};

uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// One step of the generator; safe to call from any thread.
uint64_t NextDraw() { return Mix(g_state.fetch_add(kStep, std::memory_order_relaxed) + kStep); }

}  // namespace

void Fen_Randomize(uint32_t seed) { g_state.store(seed, std::memory_order_relaxed); }

int Fen_GetRandom() { return static_cast<int>(NextDraw() >> 33); }

int Fen_GetRandom(int n) { return n >= 0 ? Fen_GetRandom(0, n) : Fen_GetRandom(n, 0); }

int Fen_GetRandom(int lo, int hi) {
  const int64_t low = lo < hi ? lo : hi;
  const int64_t high = lo < hi ? hi : lo;
  const uint64_t span = static_cast<uint64_t>(high - low) + 1;  // 1..2^32, never 0
  return static_cast<int>(low + static_cast<int64_t>(NextDraw() % span));
}

bool Fen_IsRandomChance(int percent) { return static_cast<int>(NextDraw() % 100) < percent; }
