// The badges and small icons beside a building: upgrade and saver levels, the workers icon, the
// prime mark, and the fading badges (inspected, permit, donation, appeal and its ring, speed-up).
#pragma once

class CDynamic;
class CMapPlot;
class CSprite;

// "GAME_HOUSES_ICONS_STATIONED" on a power plant, else "GAME_HOUSES_ICONS_INSPECTED".
void SetInspectionImage(CSprite* sprite, const CMapPlot* plot);

int HouseUpgradeLogic(CDynamic* dynamic);
int HouseSaverLogic(CDynamic* dynamic);
int HouseWorkersLogic(CDynamic* dynamic);
int HousePrimeLogic(CDynamic* dynamic);
int HouseInspectedLogic(CDynamic* dynamic);
int HousePermitLogic(CDynamic* dynamic);
int HouseDonateLogic(CDynamic* dynamic);
int HouseAppealLogic(CDynamic* dynamic);
int HouseAppealRingLogic(CDynamic* dynamic);
int HouseLightningLogic(CDynamic* dynamic);
