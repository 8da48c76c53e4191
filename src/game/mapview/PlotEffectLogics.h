// The effects on the map's lots: the selection and hover outlines, the icons that pop up when rent
// is collected, a lot is sold, an offer is rejected or damage compounds, and the celebrations
// (fireworks, rising stars and flowers, glows over the house).
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;
class CFenFuncPointList;
class CMapPlot;

// The model an outline of the plot shows: the house's, the model being built during a started
// construction, 0 during a started demolition.
int PlotOutlineModel(const CMapPlot* plot);

// The trucks' path to the plot along its path points, starting at startTime; null without a
// plot or path points. The caller owns it.
CFenFuncPointList* CreateHardhatDriveProjectile(DWORD startTime, const CMapPlot* plot);

int PlotSelectionLogic(CDynamic* dynamic);
int PlotHoverLogic(CDynamic* dynamic);
int PlotCollectRentAniLogic(CDynamic* dynamic);
int PlotSoldAniLogic(CDynamic* dynamic);
int PlotRejectOfferAniLogic(CDynamic* dynamic);
int PlotCompoundAniLogic(CDynamic* dynamic);
int PlotHardhatDriveLogic(CDynamic* dynamic);
int PlotFireworkLogic(CDynamic* dynamic);
int PlotStarLogic(CDynamic* dynamic);
int PlotFlowerLogic(CDynamic* dynamic);
int PlotGlowLogic(CDynamic* dynamic);
int PlotPaintGlowLogic(CDynamic* dynamic);
int PlotLandscapeGlowLogic(CDynamic* dynamic);
