// Stand-in until the tips land: the block of the save record it owns, empty, and the number of
// times the record wrote and read them.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/play/Person.h"  // the advisor and worker blocks: g_Person, g_Worker

// Stand-in until the owner of the block lands: an empty block that counts its calls.
struct CEmptyBlockStandIn {
  BYTE* Save(BYTE* out, const BYTE* end) const {
    ++saves;
    return out && end && out <= end ? out : nullptr;
  }
  const BYTE* Load(const BYTE* in, const BYTE* end) {
    ++loads;
    return in && end && in <= end ? in : nullptr;
  }
  mutable int saves = 0;
  int loads = 0;
};

// The tips' block, after the talk store's in the record.
extern CEmptyBlockStandIn g_TipBlock;

// Stand-in until the tips land: the tutorial skips the play screen asked the tips for.
struct CPlayStandIn {
  int tutorialSkips = 0;  // tips: SkipTutorialInstructions calls
  void Reset() { *this = CPlayStandIn{}; }
};
extern CPlayStandIn g_PlayStandIn;
