// Free functions every screen uses over the game's engine (Utils_Engine): find, count, remove and poke
// sprites by sprite id, brand or behaviour state, and small rectangle and hit tests.
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;
class CSprite;
class CVex;

// The engine the game's sprites live on: the play screen's, null while there is none.
CVex* Utils_Engine();
// The same while it runs, else null.
CVex* Utils_RunningEngine();

// Removal marks sprites; the engine deletes them after its update pass, or at once with purge.
// The removing functions answer 0 (false) while the engine is not running.
int Utils_RemoveSpriteID(DWORD id, bool purge);
bool Utils_RemoveSpriteBrand(DWORD brand, bool purge);
int Utils_RemoveSpritesWithIDAndLogicState(DWORD id, DWORD state, bool purge);
int Utils_RemoveSpritesWithIDAndNotLogicState(DWORD id, DWORD state, bool purge);

int Utils_GetNumSpritesWithID(DWORD id);
int Utils_GetNumSpritesWithIDAndLogicState(DWORD id, DWORD state);
bool Utils_ExistSpriteID(DWORD id);
bool Utils_ExistSpriteIDRange(DWORD low, DWORD high);
bool Utils_ExistSpriteWithIDAndLogicState(DWORD id, DWORD state);
CDynamic* Utils_GetSpriteWithIDAndLogicState(DWORD id, DWORD state);

// Sets the state of every sprite with the id that has a behaviour; how many.
int Utils_SetStateForSpriteID(DWORD id, DWORD state);
int Utils_SetStateForSpriteIDIfNotState(DWORD id, DWORD state, DWORD excluded);
// Runs the behaviour once in the given state, then puts the previous state back.
int Utils_SendStateToSpriteID(DWORD id, DWORD state);
void Utils_SendStateToSprite(CDynamic* sprite, DWORD state);
void Utils_SendStateToSpriteBrand(DWORD brand, DWORD state);
// Runs the behaviour once now.
void Utils_UpdateSpriteLogicFunction(CDynamic* sprite);
int Utils_UpdateSpriteLogicFunctionForID(DWORD id);

// Changes the depth only when it differs: a depth change re-sorts the engine's list.
void SpecialSetZ(CDynamic* sprite, int z);

RECT* Utils_MakeRect(RECT* rect, int x, int y, int halfWidth, int halfHeight);
bool Utils_IsPointInRect(int x, int y, const RECT* rect);
// The sprite's current frame around its position, grown by the margins; edges included.
bool Utils_IsPointInSprite(CSprite* sprite, int x, int y, int marginX, int marginY);
