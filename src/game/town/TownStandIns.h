// Stand-ins until the random events, the tips, the weather effects, the house
// sound cues and the profiles land: the calls the town records make into them. Each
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
bool Effects_ExistSnow();
extern bool g_bStandInRain;
extern bool g_bStandInSnow;

// Stand-in until the sound cues land: a damaged house's damage grows.
void HouseSounds_DamageCompound();
extern int g_nStandInCompoundCues;

// Stand-in until the profiles land: CUser::AddCareerEarnings of the current profile.
void StandIn_AddCareerEarnings(int amount);
extern LONGLONG g_llStandInCareerEarnings;

// Puts every stand-in above back to its start.
void TownStandIns_Reset();
