// The state icon that pops up when a plot needs the player, and the price tag of a plot for sale
// or under offer.
#pragma once

class CDynamic;
class CMapPlot;
class CSprite;

// The plot states that show an icon.
bool IsIconState(int state);
// The icon set of the plot's state ("GAME_HOUSES_ICONS_NOTHING" for a state without one); false
// without a sprite or a plot.
bool SetImageSetForPlotState(CSprite* sprite, const CMapPlot* plot);
// The state's appear cue, silent in the level's first second; 0 for a state without a cue.
int PlayStateSound(int state);
// The digit set of a price tag: gold on a prime lot for sale, blue for the player's listing, red
// for the game's lot and for an offer.
const char* PriceDigitSet(const CMapPlot* plot);

int HouseStateLogic(CDynamic* dynamic);
int HousePriceLogic(CDynamic* dynamic);
