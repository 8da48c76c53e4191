// Stand-in until tips, the level boards and mail land: the blocks of the save record they own, each empty, and the number of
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

// In record order after the talk store: tips, level boards, mail.
extern CEmptyBlockStandIn g_TipBlock, g_SignBlock, g_MailBlock;

// Stand-in until the level boards and the tips land: what the per-frame update asks of the boards,
// settable by tests, the boards it started, and the tutorial skips it asked the tips for.
struct CPlayStandIn {
  bool confetti = false;        // level boards: ExistConfettiSprites
  bool signActive = false;      // level boards: IsSignActive
  int lastSign = 0;             // the last board started (1 intro, 2 fail, 3 pass, 5 rate, 6 end)
  DWORD lastSignDelay = 0;      // the delay the play screen asked for it, in ms (0 at once)
  int tutorialSkips = 0;        // tips: SkipTutorialInstructions calls
  void Reset() { *this = CPlayStandIn{}; }
};
extern CPlayStandIn g_PlayStandIn;
