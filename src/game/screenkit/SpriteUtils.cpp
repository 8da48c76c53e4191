// Sprite queries over g_Vex: the engine's sprites filtered by id, brand or state; those by one id
// read only the sprites with that id.
#include "game/screenkit/SpriteUtils.h"

#include <vector>

#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "game/town/MapGlobals.h"

// Finds, counts, removes and drives the sprites of the town engine, which may be null; the queries
// then report nothing found. Requests for a single id mostly use the manager's look-up by id,
// while other tests walk the whole sprite list through Collect or First. Operations that change
// sprites by id gather their targets first and act afterwards, so the walk is over before a
// behaviour runs.
CVex* Utils_Engine() { return g_pTownEngine; }
// Stricter than Utils_Engine: an engine that exists but is not valid gives null as well.
CVex* Utils_RunningEngine() { return g_pTownEngine && g_pTownEngine->IsValid() ? g_pTownEngine : nullptr; }

namespace {

CDynamicMgr* Dynamics() { return g_pTownEngine ? g_pTownEngine->GetDynamicMgr() : nullptr; }
bool Running() { return g_pTownEngine && g_pTownEngine->IsValid() && Dynamics(); }

// A sprite without a behaviour is in no state, so this is false for every state asked about.
bool HasState(CDynamic* d, DWORD state) { return d->GetLogic() && d->GetLogic()->GetState() == state; }

// What the engine's sprite walk takes.
bool IsSprite(CDynamic* d) { return d->GetType() == VEXTYPE_SPRITE || d->GetType() == VEXTYPE_MULTISPRITE; }

// The sprites that pass the test, gathered first: a behaviour run from here may walk the list
// itself, which would move the shared cursor of the walk.
template <class Test>
std::vector<CDynamic*> Collect(Test test) {
  std::vector<CDynamic*> out;
  CDynamicMgr* dynamics = Dynamics();
  if (!dynamics) return out;
  for (CDynamic* d = dynamics->GetFirstSprite(); d; d = dynamics->GetNextSprite())
    if (test(d)) out.push_back(d);
  return out;
}

// Stops at the first match and leaves the shared cursor there. The test runs during the walk, so
// it must not walk the list itself.
template <class Test>
CDynamic* First(Test test) {
  CDynamicMgr* dynamics = Dynamics();
  if (!dynamics) return nullptr;
  for (CDynamic* d = dynamics->GetFirstSprite(); d; d = dynamics->GetNextSprite())
    if (test(d)) return d;
  return nullptr;
}

template <class Test>
int RemoveWhere(bool purge, Test test) {
  if (!Running()) return 0;
  const std::vector<CDynamic*> found = Collect(test);
  for (CDynamic* d : found) d->Remove();
  // Deletes everything flagged in the engine, including objects marked elsewhere before this call.
  // The gathered pointers may be dead afterwards, so only their count is used.
  if (purge) Dynamics()->RemoveAllFlagged();
  return int(found.size());
}

}  // namespace

int Utils_RemoveSpriteID(DWORD id, bool purge) {
  return RemoveWhere(purge, [id](CDynamic* d) { return d->GetID() == id; });
}

bool Utils_RemoveSpriteBrand(DWORD brand, bool purge) {
  return RemoveWhere(purge, [brand](CDynamic* d) { return d->GetBrand() == brand; }) > 0;
}

int Utils_RemoveSpritesWithIDAndLogicState(DWORD id, DWORD state, bool purge) {
  return RemoveWhere(purge, [=](CDynamic* d) { return d->GetID() == id && HasState(d, state); });
}

int Utils_RemoveSpritesWithIDAndNotLogicState(DWORD id, DWORD state, bool purge) {
  // Sprites with the id but no behaviour pass this test too and are removed.
  return RemoveWhere(purge, [=](CDynamic* d) { return d->GetID() == id && !HasState(d, state); });
}

int Utils_GetNumSpritesWithID(DWORD id) {
  CDynamicMgr* dynamics = Dynamics();
  // The look-up by id covers other kinds of object as well; IsSprite narrows it to what the sprite
  // walk would visit.
  return dynamics ? dynamics->CountWithID(id, IsSprite) : 0;
}

int Utils_GetNumSpritesWithIDAndLogicState(DWORD id, DWORD state) {
  CDynamicMgr* dynamics = Dynamics();
  return dynamics ? dynamics->CountWithID(id, [state](CDynamic* d) { return IsSprite(d) && HasState(d, state); }) : 0;
}

bool Utils_ExistSpriteID(DWORD id) {
  CDynamicMgr* dynamics = Dynamics();
  return dynamics && dynamics->AnyWithID(id, IsSprite);
}

bool Utils_ExistSpriteIDRange(DWORD low, DWORD high) {
  // Both ends count, and a low above high matches nothing. The look-up by id takes a single id, so
  // this walks the list.
  return First([=](CDynamic* d) { return d->GetID() >= low && d->GetID() <= high; }) != nullptr;
}

bool Utils_ExistSpriteWithIDAndLogicState(DWORD id, DWORD state) {
  CDynamicMgr* dynamics = Dynamics();
  return dynamics && dynamics->AnyWithID(id, [state](CDynamic* d) { return IsSprite(d) && HasState(d, state); });
}

CDynamic* Utils_GetSpriteWithIDAndLogicState(DWORD id, DWORD state) {
  CDynamicMgr* dynamics = Dynamics();
  return dynamics ? dynamics->GetFirstWithID(id, [state](CDynamic* d) { return IsSprite(d) && HasState(d, state); })
                  : nullptr;
}

int Utils_SetStateForSpriteID(DWORD id, DWORD state) {
  const auto found = Collect([id](CDynamic* d) { return d->GetID() == id && d->GetLogic(); });
  // Only the state is set; the behaviours are not run here. Sprites without a behaviour are left
  // out of the count.
  for (CDynamic* d : found) d->GetLogic()->SetState(state);
  return int(found.size());
}

int Utils_SetStateForSpriteIDIfNotState(DWORD id, DWORD state, DWORD excluded) {
  const auto found =
      Collect([=](CDynamic* d) { return d->GetID() == id && d->GetLogic() && !HasState(d, excluded); });
  for (CDynamic* d : found) d->GetLogic()->SetState(state);
  return int(found.size());
}

// Uses a state as a message: the behaviour runs once with it and then gets its old state back. A
// sprite in state 15 that is sent 99 runs once with 99 and is in 15 again afterwards.
void Utils_SendStateToSprite(CDynamic* sprite, DWORD state) {
  if (!sprite || !sprite->GetLogic()) return;
  CLogic* logic = sprite->GetLogic();
  const DWORD previous = logic->GetState();
  logic->SetState(state);
  sprite->UpdateLogic();
  // Overwrites any state the behaviour chose for itself during that run. The logic object must
  // still exist here, so the run must not delete the sprite.
  logic->SetState(previous);
}

int Utils_SendStateToSpriteID(DWORD id, DWORD state) {
  const auto found = Collect([id](CDynamic* d) { return d->GetID() == id && d->GetLogic(); });
  for (CDynamic* d : found) Utils_SendStateToSprite(d, state);
  return int(found.size());
}

void Utils_SendStateToSpriteBrand(DWORD brand, DWORD state) {
  // Reaches at most one object, the one the manager returns for the brand; a null result is
  // dropped by the callee.
  if (CDynamicMgr* dynamics = Dynamics()) Utils_SendStateToSprite(dynamics->GetDynamicFromBrand(brand), state);
}

void Utils_UpdateSpriteLogicFunction(CDynamic* sprite) {
  if (sprite) sprite->UpdateLogic();
}

int Utils_UpdateSpriteLogicFunctionForID(DWORD id) {
  // Gathered before any behaviour runs, since a run may move the list's cursor. The count includes
  // only sprites that have a behaviour.
  const auto found = Collect([id](CDynamic* d) { return d->GetID() == id && d->GetLogic(); });
  for (CDynamic* d : found) d->UpdateLogic();
  return int(found.size());
}

void SpecialSetZ(CDynamic* sprite, int z) {
  if (sprite && sprite->GetZ() != z) sprite->SetZ(z);
}

// Takes half sizes around a centre: x 100 with half width 20 gives left 80 and right 120.
RECT* Utils_MakeRect(RECT* rect, int x, int y, int halfWidth, int halfHeight) {
  if (!rect) return nullptr;
  rect->left = x - halfWidth;
  rect->top = y - halfHeight;
  rect->right = x + halfWidth;
  rect->bottom = y + halfHeight;
  return rect;
}

// The right and bottom edges count as inside, unlike Win32's PtInRect, so a rectangle from 80 to
// 120 takes in 41 columns.
bool Utils_IsPointInRect(int x, int y, const RECT* rect) {
  return rect && x >= rect->left && x <= rect->right && y >= rect->top && y <= rect->bottom;
}

bool Utils_IsPointInSprite(CSprite* sprite, int x, int y, int marginX, int marginY) {
  if (!sprite || !sprite->GetImage()) return false;
  CImage* image = sprite->GetImage();
  RECT r;
  image->GetRect(&r);
  // Shifts the image's own rectangle so that its centre lies on the sprite's position. At x 200
  // with half width 32 the shift is 168; an image rectangle from 0 to 64 and a margin of 4 then
  // give 164 to 236. Negative margins shrink the area.
  const int dx = sprite->GetX() - image->GetHalfWidth();
  const int dy = sprite->GetY() - image->GetHalfHeight();
  const RECT grown{r.left + dx - marginX, r.top + dy - marginY, r.right + dx + marginX, r.bottom + dy + marginY};
  return Utils_IsPointInRect(x, y, &grown);
}
