// Stand-in until the play screen lands: the play-state globals the town records read.
#pragma once

// The play screen's sub-state: 2 playing, 5 the pause after the goals are met (others: level
// start, signs, transitions).
extern int g_nPlaySubState;
// The career track being played (1 the tutorial track).
extern int g_nTrack;
// Set by a developer key of the play screen: the next level definition reads the loose level file.
extern bool g_bLoadLevelsFromFile;
