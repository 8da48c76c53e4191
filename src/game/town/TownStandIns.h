// Stand-ins until the random events and the tips land: the calls the town records make into them. Each
// records what it was asked so the records can be tested without a play screen.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/town/EventMgr.h"

// Stand-in until the tips land: whether a tutorial level's script runs.
class CTipMgr {
 public:
  bool IsTutorialActive() const { return m_bTutorialActive; }
  bool m_bTutorialActive = false;
};
extern CTipMgr g_TipMgr;

// Puts every stand-in above back to its start.
void TownStandIns_Reset();
