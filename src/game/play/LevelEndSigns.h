// The level-end presentation signs: the end-of-level sign that slides up while gold stars shower
// out of it and lets the player rate the level, the game-over sign, the bonus sign that plays its
// picture once, and the small sign with blinking lights shown while a server is asked for data.
// The level flow shows its boards instead; these keep their registered behaviours working.
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;

constexpr DWORD kLevelEndSignId = 601;
constexpr DWORD kLevelEndBonusAniId = 602;
constexpr DWORD kLevelEndRatingId = 603;
constexpr DWORD kLevelStarId = 604;
constexpr DWORD kGameOverSignId = 701;
constexpr DWORD kSignHintId = 901;
constexpr DWORD kServerDataSignId = 909;
constexpr DWORD kServerDataLightsId = 910;

// The rating 0..5 under the pointer (0: none) and whether the star shower is ending.
extern int s_nRating;
extern bool s_bStopStars;

// Where the signs ask whether a key is held (Space dismisses them); tests may replace it.
extern bool (*g_pfnSignKeyDown)(int keyCode);

// Adds count stars at (0, 0), each first called after delayMs; the number added.
int LevelAddStars(int count, DWORD delayMs);
void LevelStopStars();
// Removes the hint, the bonus animation and the end-of-level sign.
void LevelRemoveAllSprites();
// The server-data sign, added once.
void LevelAddRequestServerDataSign();
// Lets it show its lights for its minimum time and fade out; quick: fades out now.
void LevelRemoveRequestServerDataSign(bool quick);

int LevelEndSignLogic(CDynamic* dynamic);
int LevelEndBonusSignLogic(CDynamic* dynamic);
int LevelEndRatingLogic(CDynamic* dynamic);
int LevelRequestServerDataSign(CDynamic* dynamic);
int LevelStarLogic(CDynamic* dynamic);
int GameOverSignLogic(CDynamic* dynamic);
