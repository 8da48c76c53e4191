// Stand-ins for the tips, which the map reaches until they land.
#pragma once

// Stand-in until the tips land: set by a failed cheaper bid for the hint rules, which clear them.
extern bool g_bDoOfferLessSorryTip;
extern bool g_bDoLowBallSorryTip;
