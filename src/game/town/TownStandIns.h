// Stand-ins until the bottom bar, the random events, the tips, the weather effects, the house
// sound cues and the profiles land: the calls the town records make into them. Each
// records what it was asked so the records can be tested without a play screen.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/town/EventMgr.h"

// Stand-in until the bottom bar lands: a tab's header position.
class CBarTab {
 public:
  int GetHeaderX() const { return m_nHeaderX; }
  int GetHeaderY() const { return m_nHeaderY; }
  int m_nHeaderX = 0;
  int m_nHeaderY = 0;
};

// Stand-in until the bottom bar lands: refreshes, the current menu, tab flashes and splashes.
class CBar {
 public:
  void OnDataChange() { ++m_nDataChanges; }
  // Switches the current menu (deferred: by posted command, which the stand-in takes at once) and
  // hands the choice to the test's recorder when one is installed.
  bool SetMenu(int menu, bool deferred);
  void (*m_pfnMenuRecorder)(int menu, bool deferred) = nullptr;
  int GetCurMenuType() const { return m_nCurMenuType; }
  CBarTab* GetTab(int index) { return index >= 0 && index < 5 ? &m_Tabs[index] : nullptr; }
  bool DoTabFlash(CBarTab* tab);
  void DoSplashAni(int x, int y, const char* suffix);
  void ResetStandIn();

  int m_nDataChanges = 0;
  int m_nCurMenuType = 0;
  CBarTab m_Tabs[5];
  int m_nTabFlashes = 0;
  int m_nSplashes = 0;
  int m_nLastSplashX = 0;
  int m_nLastSplashY = 0;
};
extern CBar g_Bar;

// Stand-in until the bottom bar lands: the delivery cues (one counter for all three).
void BarSounds_WorkerResGetDone();
void BarSounds_MaterialResGetDone();
void BarSounds_TechResGetDone();
extern int g_nStandInResGetDoneCues;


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
