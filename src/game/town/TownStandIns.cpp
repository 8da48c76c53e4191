// Stand-ins until the events, tips, weather, cues and profiles land: their storage.
#include "game/town/TownStandIns.h"

CTipMgr g_TipMgr;
bool g_bStandInRain = false;
bool g_bStandInSnow = false;
int g_nStandInCompoundCues = 0;
LONGLONG g_llStandInCareerEarnings = 0;

bool Effects_ExistRain() { return g_bStandInRain; }
bool Effects_ExistSnow() { return g_bStandInSnow; }

void HouseSounds_DamageCompound() { ++g_nStandInCompoundCues; }

void StandIn_AddCareerEarnings(int amount) { g_llStandInCareerEarnings += amount; }

void TownStandIns_Reset() {
  g_EventMgr.Clear();
  g_TipMgr = CTipMgr();
  g_bStandInRain = g_bStandInSnow = false;
  g_nStandInCompoundCues = 0;
  g_llStandInCareerEarnings = 0;
}
