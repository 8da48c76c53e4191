// Stand-ins until the events, tips and weather land: their storage.
#include "game/town/TownStandIns.h"

CTipMgr g_TipMgr;
bool g_bStandInRain = false;
bool g_bStandInSnow = false;

bool Effects_ExistRain() { return g_bStandInRain; }
bool Effects_ExistSnow() { return g_bStandInSnow; }


void TownStandIns_Reset() {
  g_EventMgr.Clear();
  g_TipMgr = CTipMgr();
  g_bStandInRain = g_bStandInSnow = false;
}
