// The power-plant pictures: running (ON) and down (OFF) animations of the solar, hydro and nuclear
// plants, switched by the plot's power state.
#pragma once

class CDynamic;
class CMapPlot;
class CSprite;

// Down during a neighbourhood blackout, after 2000 ms of a breakdown, and while being fixed.
bool IsPlotPowerDown(const CMapPlot* plot);
// The power set of the plot's model, OFF when down.
void SetHousePowerImageSet(CSprite* sprite, const CMapPlot* plot, bool down);

int HousePowerLogic(CDynamic* dynamic);
int HousePowerLogic_Wind(CSprite* sprite);
int HousePowerLogic_Solar(CSprite* sprite);
int HousePowerLogic_Hydro(CSprite* sprite);
int HousePowerLogic_Nuclear(CSprite* sprite);
