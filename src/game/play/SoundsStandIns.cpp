// Stand-ins for the play screen, level definition and game manager values the ambient loop and
// the channel look-up read; each goes when its owner lands.
#include "game/play/SoundsStandIns.h"

#include "game/town/AmbientMgr.h"

SSoundsStandIns g_SoundsStandIns;

// Stand-in until the play screen lands: it defines g_AmbientMgr among its singletons, in their
// construction order.
CAmbientMgr g_AmbientMgr;

bool StandIn_IsPlayRunning() { return g_SoundsStandIns.playState && g_SoundsStandIns.playSubState == 2; }

bool StandIn_ExistRain() { return g_SoundsStandIns.rain; }

void StandIn_AddRain() {
  g_AmbientMgr.PlayAmbientTrack(kAmbientRainPath, kAmbientRainName, 1000);
  g_SoundsStandIns.rain = true;
}

void StandIn_StopRain() {
  g_AmbientMgr.PlayDefaultAmbientTrackForTheme(g_SoundsStandIns.theme.c_str(), 1000);
  g_SoundsStandIns.rain = false;
}


