// The title logo's behaviours: the logo that falls into place and shakes, its light bulb, the two
// subtitle words that fly in and click the light on, and the rising house and walking character
// the game registers but never shows.
#pragma once

class CDynamic;

int TitleLogoLogic(CDynamic* dynamic);
int TitleBulbLogic(CDynamic* dynamic);
int TitleSunwardLogic(CDynamic* dynamic);
int TitleHouseLogic(CDynamic* dynamic);
int TitlePersonLogic(CDynamic* dynamic);
