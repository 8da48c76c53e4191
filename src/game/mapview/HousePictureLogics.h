// Behaviours of a plot's picture overlays; each reads its plot from m_pData1 at every call.
#pragma once

class CDynamic;
class CMapPlot;

// The dark picture of a neighbourhood blackout; m_nParam4 is 1 while the building is dark,
// m_nParam3 1 while the sound of a switch is due.
int HouseBlackoutLogic(CDynamic* sprite);

// The work pictures that replace the house picture while their job's crew works, the frame
// following the job's completion (the last frame reached at 95 %).
int HouseConstructLogic(CDynamic* sprite);
int HouseRestoreLogic(CDynamic* sprite);
int HouseLandscapeLogic(CDynamic* sprite);

// The paint work: the new colour wiped in from the picture's left edge to its right edge as the
// paint job goes from 0 to 97 %.
int HousePaintLogic(CDynamic* sprite);
// The trims of the paint wipe, in pixels from the picture's left and right edges.
void GetPaintClipAdjustmentsForHouseModel(int model, int* left, int* right);

class CSprite;
// The work picture sets of the plot: the model being built, the plot's model to restore and to
// landscape; nothing changes when the set does not exist.
void SetHouseConstructImageSet(CSprite* sprite, const CMapPlot* plot);
void SetHouseRestoreImageSet(CSprite* sprite, const CMapPlot* plot);
void SetHouseLandscapeImageSet(CSprite* sprite, const CMapPlot* plot);
void SetHousePaintImageSet(CSprite* sprite, const CMapPlot* plot);
// The demolition set of the plot's model, model 1's when the model has none.
void SetHouseDemolishImageSet(CSprite* sprite, const CMapPlot* plot);
// One model's demolition set; false when it does not exist.
bool SetHouseDemolishModelImageSet(CSprite* sprite, int model);

// A demolish job whose crew has arrived.
bool IsStartedDemolition(const CMapPlot* plot);
