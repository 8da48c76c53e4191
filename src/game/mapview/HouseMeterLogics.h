// The job meter over a plot and its fill bar: they show while a job's crew works on the plot,
// fading in and out, the bar cut at the job's completion.
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;
class CMapPlot;
class CSprite;

// The fill bar's sprite id.
inline constexpr DWORD kJobBarSpriteId = 5503;

// How far the meter stands above the plot's map point: model 0 32, any other its picture height
// minus 55 (the model being built during construction, none during demolition); 0 for no plot.
int GetBarAdjust(const CMapPlot* plot);
// What keeps a meter at y 52 or lower on the screen.
int GetBarLimitAdjust(int x, int y);
// Sets the meter set of the plot's job (frame 1 the meter, frame 2 the fill); false without a
// job in progress or for a job without a meter.
bool SetImageSetforJobType(CSprite* sprite, const CMapPlot* plot, int frame);

int HouseJobLogic(CDynamic* dynamic);
int HouseJobBarLogic(CDynamic* dynamic);
