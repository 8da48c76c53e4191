// Behaviours of a plot's picture overlays; each reads its plot from m_pData1 at every call.
#pragma once

class CDynamic;
class CMapPlot;

// The dark picture of a neighbourhood blackout; m_nParam4 is 1 while the building is dark,
// m_nParam3 1 while the sound of a switch is due.
int HouseBlackoutLogic(CDynamic* sprite);

// A demolish job whose crew has arrived.
bool IsStartedDemolition(const CMapPlot* plot);
