// Stand-ins for what the goals call in screens that are not built yet: the advisor and the
// summary's sprite and image utilities. Each records what it
// was asked so the goals can be tested without a play screen; delete each piece as its owner lands.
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

// Stand-in until the sprite utilities land: the summary's marker sprites and the rendering of the
// summary text into frame 1 of "GAME_GOALS_MINI" at the given size value; the render answers
// g_bStandInGoalMiniFrames (whether both frames exist).
void GoalMini_AddMarkerSprite();
void GoalMini_RemoveSprites();
bool GoalMini_RenderText(const char* text, int size);
extern bool g_bStandInGoalMiniFrames;
extern int g_nStandInGoalMiniSprites;
extern int g_nStandInGoalMiniLastSize;


// Puts every stand-in above back to its start.
void GoalStandIns_Reset();
