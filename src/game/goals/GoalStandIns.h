// Stand-ins for what the goals call in screens that are not built yet: the advisor and the top
// bar. Each records what it was asked so the goals can be tested without a play screen; delete
// each piece as its owner lands.
#pragma once

#include "game/play/PlayState.h"  // g_bLevelDone, set once the level is done

#include <string>
#include <vector>

#include "base/platform/WinTypes.h"

// Stand-in until the advisor lands: whether he talks, and the talks he was asked to start. A test
// (or a fake advisor) sets m_bTalking; StartTalking is refused while he talks.
class CPerson {
 public:
  bool IsTalking() const { return m_bTalking; }
  bool StartTalking(const char* topic, DWORD delayMs, bool holdBubble);
  void ResetStandIn() { *this = CPerson(); }

  bool m_bTalking = false;
  // Set to refuse every talk although silent.
  bool m_bRefuse = false;
  std::vector<std::string> m_Topics;
};
extern CPerson g_Person;

// Stand-in until the top bar lands: only the redraw request.
class CTopBar {
 public:
  void SetDirty() { ++m_nDirty; }
  int m_nDirty = 0;
};
extern CTopBar g_TopBar;

// Puts every stand-in above back to its start.
void GoalStandIns_Reset();
