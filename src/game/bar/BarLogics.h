// The bar's sprite behaviours: the three meters that fill a progress bar on the menu plate and
// the short flash over a tab header; registered by name with the engine's behaviours.
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;
class CLogicMgr;
class CSprite;

// The flash lasts this long on the game clock.
inline constexpr DWORD kBarTabFlashMs = 50;

// The meter subject (a CPlrResGet* or a CMapPlot*) lives in the logic's m_pData1; the job meters'
// hide flag in m_nParam2; the flash's tab type in m_nParam1 and its countdown in m_dwTime1.
int BarMenuResGetMeterLogic(CDynamic* dynamic);
int BarMenuJobMeterLogic(CDynamic* dynamic);
int BarMenuBankJobMeterLogic(CDynamic* dynamic);
int BarMenuTabFlashLogic(CDynamic* dynamic);

// Cuts the meter sprite's frame at the progress (0..100): 0 leaves one column, 100 all of it.
void BarMeter_ApplyFill(CSprite* sprite, float percent);

// Registers the four behaviours above and the tab header's; false when one cannot be.
bool BarLogics_Register(CLogicMgr* logics);
