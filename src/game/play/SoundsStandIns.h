// Stand-ins for what the ambient loop and the channel look-up read of screens and records that
// are not built yet; each goes when its owner lands.
#pragma once

#include <string>

// Stand-in until the play screen, the level definition land: the values they
// will hold, set by tests (and by nothing else yet).
struct SSoundsStandIns {
  bool playState = false;  // a play screen exists (g_pPlayState)
  int playSubState = 0;    // g_nPlaySubState
  bool rain = false;       // the play screen's rain sprites exist
  std::string theme;       // the map's theme (CMapMgr::GetTheme)
};
extern SSoundsStandIns g_SoundsStandIns;

// Stand-in until the play screen lands: a play screen exists and runs play (sub-state 2).
bool StandIn_IsPlayRunning();
// Stand-in until the play screen lands: its rain sprites exist.
bool StandIn_ExistRain();
// Stand-in until the play screen lands: CPlayState::AddRain (the rain loop and the rain effect).
void StandIn_AddRain();
// Stand-in until the play screen lands: CPlayState::StopRain (back to the theme's loop).
void StandIn_StopRain();
