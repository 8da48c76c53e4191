// The demolition picture of a plot and the explosion that opens it: the plot's cell of the map
// picture is cleared under the blast, then the picture follows the job's completion.
#pragma once

class CDynamic;

// Reads its plot from m_pData1; m_nData4 holds its explosion's brand (0 none).
int HouseDemolishLogic(CDynamic* sprite);
// Reads its plot from m_pData1; m_nData4 turns 1 once the plot's cell has been redrawn.
int HouseDemolishExploLogic(CDynamic* sprite);
