// The title town's short-lived effects: the hard-hat trucks that start a plot's job on arrival,
// the rent and sold icons, fireworks, rising stars and flowers and the building glows.
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;
class CFenFuncPointList;
class CTitleMapPlot;

// The truck's route along the plot's route points, timed from startTime at 0.25 pixels per ms
// (0.35 for a lightning job); null without a plot or route points. The caller owns it.
CFenFuncPointList* TitleCreateHardhatDriveProjectile(DWORD startTime, const CTitleMapPlot* plot);

int TitlePlotHardhatDriveLogic(CDynamic* dynamic);
int TitlePlotCollectRentAniLogic(CDynamic* dynamic);
int TitlePlotSoldAniLogic(CDynamic* dynamic);
int TitlePlotFireworkLogic(CDynamic* dynamic);
int TitlePlotStarLogic(CDynamic* dynamic);
int TitlePlotFlowerLogic(CDynamic* dynamic);
int TitlePlotGlowLogic(CDynamic* dynamic);
int TitlePlotPaintGlowLogic(CDynamic* dynamic);
int TitlePlotLandscapeGlowLogic(CDynamic* dynamic);
