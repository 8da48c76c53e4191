// The flight of a plot's value into the career earnings at the end of a level, and the sparkle
// where it lands.
#pragma once

class CDynamic;

// Where the earnings counter stands: the flight ends there.
inline constexpr int kEarningsX = 264;
inline constexpr int kEarningsY = 23;

// Four sparkles at the earnings counter, one after another.
void AddEarningsGlitter();
int HouseAddValueToEarningsLogic(CDynamic* dynamic);
