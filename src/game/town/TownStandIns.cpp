// Stand-ins until the bar, events, tips, weather, cues, profiles land: their storage.
#include "game/town/TownStandIns.h"

CBar g_Bar;
CTipMgr g_TipMgr;
int g_nStandInResGetDoneCues = 0;
bool g_bStandInRain = false;
bool g_bStandInSnow = false;
int g_nStandInCompoundCues = 0;
LONGLONG g_llStandInCareerEarnings = 0;

bool CBar::DoTabFlash(CBarTab* tab) {
  if (!tab) return false;
  ++m_nTabFlashes;
  return true;
}

void CBar::DoSplashAni(int x, int y, const char* /*suffix*/) {
  ++m_nSplashes;
  m_nLastSplashX = x;
  m_nLastSplashY = y;
}

bool CBar::SetMenu(int menu, bool deferred) {
  m_nCurMenuType = menu;
  if (m_pfnMenuRecorder) m_pfnMenuRecorder(menu, deferred);
  return true;
}

void CBar::ResetStandIn() { *this = CBar(); }

void BarSounds_WorkerResGetDone() { ++g_nStandInResGetDoneCues; }
void BarSounds_MaterialResGetDone() { ++g_nStandInResGetDoneCues; }
void BarSounds_TechResGetDone() { ++g_nStandInResGetDoneCues; }

bool Effects_ExistRain() { return g_bStandInRain; }
bool Effects_ExistSnow() { return g_bStandInSnow; }

void HouseSounds_DamageCompound() { ++g_nStandInCompoundCues; }

void StandIn_AddCareerEarnings(int amount) { g_llStandInCareerEarnings += amount; }

void TownStandIns_Reset() {
  g_Bar.ResetStandIn();
  g_EventMgr.Clear();
  g_TipMgr = CTipMgr();
  g_nStandInResGetDoneCues = 0;
  g_bStandInRain = g_bStandInSnow = false;
  g_nStandInCompoundCues = 0;
  g_llStandInCareerEarnings = 0;
}
