// Stand-ins for what the goals call in screens that are not built yet: the top bar. It records
// what it was asked so the goals can be tested without a play screen; delete it when the top bar
// lands.
#pragma once

#include "game/play/PlayState.h"  // g_bLevelDone, set once the level is done

#include <string>
#include <vector>

#include "base/platform/WinTypes.h"

#include "game/play/Person.h"  // the advisor, g_Person

// Stand-in until the top bar lands: only the redraw request.
class CTopBar {
 public:
  void SetDirty() { ++m_nDirty; }
  int m_nDirty = 0;
};
extern CTopBar g_TopBar;

// Puts every stand-in above back to its start.
void GoalStandIns_Reset();
