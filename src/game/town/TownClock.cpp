// The timed records' shared clock arithmetic.
#include "game/town/TownClock.h"

#include "base/fen/GameGlobals.h"
#include "game/app/DevMode.h"

namespace {

// Key code of the developer speed-up key (Space).
constexpr int kDevSpeedUpKey = 32;

}  // namespace

float TownClock_PercentCompleteFloat(DWORD elapsed, DWORD duration) {
  if (elapsed >= duration) return 100.0f;
  if (elapsed == 0) return 0.0f;
  return static_cast<float>(elapsed) * 100.0f / static_cast<float>(duration);
}

int TownClock_PercentComplete(DWORD elapsed, DWORD duration) {
  if (elapsed >= duration) return 100;
  if (elapsed == 0) return 0;
  return static_cast<int>(TownClock_PercentCompleteFloat(elapsed, duration) + 0.5f);
}

DWORD TownClock_DevSpeedUp() { return g_bDevMode && macIsKeyDown(kDevSpeedUpKey) ? 7 * g_dwDeltaTime : 0; }
