// Stand-ins for the calls start-up, shut-down and the options make into parts of the game that
// are not built yet; each goes when its part lands, and its callers then use the real one.
#pragma once

#include "game/town/HouseData.h"
#include "game/town/MusicLoader.h"

// Stand-in until the level definition lands: counts the level files of the track in the archive
// (MAPS/TRACKS/TRACK<t>/LEVELS/LEVEL<nn>.FIF from 01 up to the first missing one).
int LevelMgr_CalculateNumLevelsForTrack(int track);
// Stand-in until the behaviour registry lands: registers only "DoNothing", the behaviour of
// sprites that just stand where they are put.
void AddLogics();

// Stand-in until the play screen lands: there is never a play state to end.
bool StandIn_ExistPlayState();
void StandIn_TermPlayState();

// Stand-in until the themed house images land: nothing to load, rebuild or restore.
struct CHouseImageMgrStandIn {
  void Init() {}
  void Term() {}
  void OnScreenChange() {}
  void OnRestore() {}
};
extern CHouseImageMgrStandIn g_HouseImageMgr;

// Stand-in until the distribution-channel look-ups land: there is no custom channel id.
bool Sounds_FindCustomChannelID(char* buffer, int size);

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
