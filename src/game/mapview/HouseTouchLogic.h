// The outline that marks a house or lot inside the appeal circle, green-ish for a positive and
// red-ish for a negative centre appeal.
#pragma once

class CDynamic;
class CMapPlot;
class CSprite;

// Sets the outline of the plot's building (frame 2 positive, 3 negative centre appeal); nothing
// changes while the centre appeal is 0.
void SetHouseTouchImageSet(CSprite* sprite, const CMapPlot* plot);
// Reads its plot from m_pData1.
int HouseTouchLogic(CDynamic* sprite);
