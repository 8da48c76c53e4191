// Stand-ins until the events and tips land: their storage.
#include "game/town/TownStandIns.h"

CTipMgr g_TipMgr;

void TownStandIns_Reset() {
  g_EventMgr.Clear();
  g_TipMgr = CTipMgr();
}
