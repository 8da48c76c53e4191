// Stand-ins until the random events, the tips and the weather effects land: the calls the town records make into them. Each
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

// Stand-in until the weather effects land: whether rain or snow sprites are on the map.
bool Effects_ExistRain();
extern bool g_bStandInRain;
extern bool g_bStandInSnow;
bool Effects_ExistSnow();
// Stand-in until the weather effects land: rain and snow sprites added and removed (the rain's
// drops would finish their fall when stopped).
inline void Effects_AddRain() { g_bStandInRain = true; }
inline void Effects_StopRain() { g_bStandInRain = false; }
inline void Effects_RemoveRain() { g_bStandInRain = false; }
inline void Effects_AddSnow() { g_bStandInSnow = true; }
inline void Effects_RemoveSnow() { g_bStandInSnow = false; }

// Puts every stand-in above back to its start.
void TownStandIns_Reset();
