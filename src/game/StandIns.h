// Stand-ins for the calls start-up, shut-down and the options make into parts of the game that
// are not built yet; each goes when its part lands, and its callers then use the real one.
#pragma once

// Stand-in until the play screen lands: there is never a play state to end.
bool StandIn_ExistPlayState();
void StandIn_TermPlayState();

// Stand-in until the awards land: there is no award file to read or write.
struct CAwardMgrStandIn {
  void Load() {}
  void Save() {}
  void Term() {}
};
extern CAwardMgrStandIn g_AwardMgr;

// Stand-in until the online services land: no posting service, no score tables.
struct CFenServerPostStandIn {
  void Init() {}
  void Term() {}
};
extern CFenServerPostStandIn g_FenServerPost;
