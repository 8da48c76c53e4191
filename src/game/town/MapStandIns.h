// Stand-ins for the tips and the mail store, which the map and its events reach until they land.
#pragma once

// Stand-in until the tips land: set by a failed cheaper bid for the hint rules, which clear them.
extern bool g_bDoOfferLessSorryTip;
extern bool g_bDoLowBallSorryTip;

// Stand-in until the mail store lands: what it holds for this level.
struct SMapStandInLog {
  bool bMailLetter = false;     // the mail store has a letter for this level
  bool bMailTriggered = false;  // ... and it is one a met goal triggered
  void Reset() { *this = SMapStandInLog(); }
};
extern SMapStandInLog g_MapStandIn;
