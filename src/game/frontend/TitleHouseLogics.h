// The behaviours of a title plot's overlay sprites: job progress (construction, demolition with its
// burst, paint wipe, landscaping), the state icon, price and appeal badges, the building animation
// and the power plants' moving parts.
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;
class CSprite;
class CTitleMapPlot;

bool TitleIsIconState(int state);
bool TitleSetImageSetForPlotState(CSprite* sprite, CTitleMapPlot* plot);
bool TitleSetHouseConstructImageSet(CSprite* sprite, CTitleMapPlot* plot);
bool TitleSetHouseDemolishImageSet(CSprite* sprite, CTitleMapPlot* plot);
bool TitleSetHousePaintImageSet(CSprite* sprite, CTitleMapPlot* plot);
bool TitleSetHouseLandscapeImageSet(CSprite* sprite, CTitleMapPlot* plot);
bool TitleSetHousePowerImageSet(CSprite* sprite, CTitleMapPlot* plot, bool off);
// Model 1's paint picture stops nine pixels short of its right edge.
void TitleGetPaintClipAdjustmentsForHouseModel(int model, int& left, int& right);
// The title town has no blackouts.
inline bool TitleIsPlotPowerDown(const CTitleMapPlot*) { return false; }
// The icon's sound hook; the title's icons are silent.
inline void TitlePlayStateSound(int) {}

int TitleHouseConstructLogic(CDynamic* dynamic);
int TitleHouseDemolishLogic(CDynamic* dynamic);
int TitleHouseDemolishExploLogic(CDynamic* dynamic);
int TitleHouseStateLogic(CDynamic* dynamic);
int TitleHousePriceLogic(CDynamic* dynamic);
int TitleHouseAppealLogic(CDynamic* dynamic);
int TitleHousePaintLogic(CDynamic* dynamic);
int TitleHouseLandscapeLogic(CDynamic* dynamic);
int TitleHouseAniLogic(CDynamic* dynamic);
int TitleHousePowerLogic(CDynamic* dynamic);
