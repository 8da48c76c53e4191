// Animated score displays: a number whose changed digits spin, digits and pictures that fade in and
// rise or glide while fading out, and splashes over a rectangle. No screen uses them yet, so they
// are not registered by name; they are reached through these functions.
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;
class CSprite;

inline constexpr DWORD kScoreDigitSpriteID = 502, kScoreAlphaSpriteID = 504, kScoreSplashSpriteID = 2401;
inline constexpr int kScoreDigitWidth = 31;

// A spinning number: a multi-sprite whose logic holds the value (m_nParam1) and the digit count
// (m_nParam2).
int ScoreNumberLogic(CDynamic* dynamic);
int ScoreDigitLogic(CDynamic* dynamic);
int ScoreAlphaOutLogic(CDynamic* dynamic);
int ScoreAlphaDestLogic(CDynamic* dynamic);

CSprite* Score_AddAlphaUpItem(int x, int y, int z, const char* set, int frame, int endY, DWORD start, DWORD end);
CSprite* Score_AddAlphaDestItem(int x, int y, int z, const char* set, int frame, int endX, int endY, DWORD start,
                                DWORD end);
bool Score_AddAlphaUpNumber(int x, int y, int z, const char* set, int value, int endY, DWORD start, DWORD end,
                            bool money);
void Score_AddRectangleSplash(const RECT& rect, int rows, int columns);
void Score_AddRandomRectangleSplash(const RECT& rect, int count, int leastDelay, int largestDelay);
void Score_AddRandomRectangleSplash_Green(const RECT& rect, int count, int leastDelay, int largestDelay);
