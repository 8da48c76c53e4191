// The top bar's sprite behaviours: the deadline and power meters that build themselves and glide
// their fills, the appeal face, the goal check boxes, the awards button and the goals icon; and
// the two flags that tell the game the power fills are still on their way.
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;

// The power fills step one pixel per this many milliseconds of game time (at most one per frame).
inline constexpr DWORD kTopBarPowerStepMs = 30;

// A check box keeps its goal slot in m_nParam1; a fill keeps its home x in m_nHomeX and its frame
// width in m_nParam2; a power fill its first-placement flag in m_nParam3 and its step timer in
// m_dwTime1.
int TopBarDeadlineMeterLogic(CDynamic* dynamic);
int TopBarDeadlineBarLogic(CDynamic* dynamic);
int TopBarDeadlineNotchLogic(CDynamic* dynamic);
int TopBarPowerMeterLogic(CDynamic* dynamic);
int TopBarPowerUsedLogic(CDynamic* dynamic);
int TopBarPowerGenLogic(CDynamic* dynamic);
int TopBarGoalCheckLogic(CDynamic* dynamic);
int TopBarSmileyLogic(CDynamic* dynamic);
int TopBarAwardsLogic(CDynamic* dynamic);
int TopBarGoalsLogic(CDynamic* dynamic);
// Registered under its name; no sprite runs it.
int TopBarAppealFlowLogic(CDynamic* dynamic);
