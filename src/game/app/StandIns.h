// Stand-ins for the calls start-up, shut-down and the options make into parts of the game that
// are not built yet; each goes when its part lands, and its callers then use the real one.
#pragma once

// Stand-in until the online services land: no posting service, no score tables.
struct CFenServerPostStandIn {
  void Init() {}
  void Term() {}
};
extern CFenServerPostStandIn g_FenServerPost;
