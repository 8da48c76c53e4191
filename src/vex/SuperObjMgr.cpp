// Waking and putting to sleep the world objects of a plane.
#include "vex/SuperObjMgr.h"

#include <vector>

#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"

// Moves a plane's world objects between sleep in one of three grids and life in the object
// manager. AddObject and DeactivateObject file an object's CVexThing in the grid GridOf picks,
// where the big flag wins over the small one; ActivateObjects takes entries out through GetThings,
// which hands their objects to the manager. Waking and sleeping both use ActivationRect, so calls
// with the same centre agree on what is near. Until Init has succeeded the grids are null, and
// waking or sleeping calls return 0.
int CSuperObjMgr::GridOf(const CDynamic* object) {
  if (object->IsFlagSet(OBJF_BIGGRID)) return kBig;
  if (object->IsFlagSet(OBJF_SMALLGRID)) return kSmall;
  return kNormal;
}

BOOL CSuperObjMgr::Init(CDynamicMgr* objects, const RECT* world, const SIZE* normalSector, const SIZE* bigSector,
                        const SIZE* smallSector, const SIZE* normalActivation, const SIZE* bigActivation,
                        const SIZE* smallActivation) {
  // Old grids go first, so a refused Init leaves the manager empty rather than half replaced.
  Term();
  if (!objects || !world || !normalSector || !bigSector || !smallSector) return 0;
  const SIZE* sectors[3] = {normalSector, bigSector, smallSector};
  for (int i = 0; i < 3; ++i) {
    m_pGrids[i] = new CObjMgr(objects);
    if (!m_pGrids[i]->Init(*world, *sectors[i])) {
      Term();
      return 0;
    }
  }
  // A null activation size is accepted and leaves that grid's former size in force.
  SetActivation(kNormal, normalActivation);
  SetActivation(kBig, bigActivation);
  SetActivation(kSmall, smallActivation);
  m_pObjects = objects;
  // Taken from the grid rather than from the argument, because the grid has put the sides in
  // order, and the clamping in DeactivateObjects relies on that.
  m_rcWorld = m_pGrids[kNormal]->GetWorldRect();
  Reset();
  return 1;
}

void CSuperObjMgr::Term() {
  for (CObjMgr*& grid : m_pGrids) {
    delete grid;
    grid = nullptr;
  }
  m_pObjects = nullptr;
  m_nIterGrid = -1;
}

void CSuperObjMgr::SetActivation(int which, const SIZE* size) {
  if (!size) return;
  m_rcActivation[which] = {0, 0, size->cx - 1, size->cy - 1};
  m_half[which] = {size->cx / 2, size->cy / 2};
}

RECT CSuperObjMgr::ActivationRect(int which, int x, int y) const {
  // Computed in 64 bits and then cut to the int range, so a centre close to the limits cannot wrap
  // round to the far side.
  auto clampInt = [](int64_t v) { return LONG(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); };
  return {clampInt(int64_t(x) - m_half[which].cx), clampInt(int64_t(y) - m_half[which].cy),
          clampInt(int64_t(x) + m_half[which].cx), clampInt(int64_t(y) + m_half[which].cy)};
}

int CSuperObjMgr::AddObject(CDynamic* object) {
  if (!object || !m_pGrids[kNormal] || !m_pObjects) return 0;
  CVexThing* thing = object->GetThing();
  thing->SetDynamic(object);
  // The point must be set before Insert, which chooses the sector from it.
  thing->x = object->GetX();
  thing->y = object->GetY();
  m_pGrids[GridOf(object)]->Insert(thing);
  m_pObjects->AddObjectToWorldMap(object);
  return 1;
}

int CSuperObjMgr::ActivateObjects(int x, int y) {
  // An unchanged centre costs nothing. An object put to sleep near it afterwards therefore stays
  // asleep until the centre moves or Reset is called.
  if (!m_pGrids[kNormal] || (x == m_nLastX && y == m_nLastY)) return 0;
  m_nLastX = x;
  m_nLastY = y;
  int count = 0;
  for (int i = 0; i < 3; ++i) count += m_pGrids[i]->GetThings(ActivationRect(i, x, y), 1);
  return count;
}

void CSuperObjMgr::Destroy(CDynamic* object) { m_pObjects->Remove(object); }

int CSuperObjMgr::DeactivateObject(CDynamic* object, int which, const RECT& rect) {
  CVexThing* thing = object->GetThing();
  if (CThingMgr::ThingInRect(thing, &rect)) return 0;
  if (object->IsFlagSet(OBJF_DESTROYONDEACTIVATE)) {
    Destroy(object);
    return 1;
  }
  // The logic runs once in the deactivated state to react. Its former state is put back only if it
  // did not choose another one itself.
  if (object->IsFlagSet(OBJF_DEACTIVATENOTICE) && object->GetLogic()) {
    CLogic* logic = object->GetLogic();
    const DWORD previous = logic->GetState();
    logic->SetState(LOGIC_STATE_DEACTIVATED);
    object->UpdateLogic();
    if (logic->GetState() == LOGIC_STATE_DEACTIVATED) logic->SetState(previous);
  }
  m_pObjects->GiveObjectToObjMgr(object->GetPos(), object);
  m_pGrids[which]->Insert(thing);
  return 1;
}

int CSuperObjMgr::DeactivateObjects(int x, int y) {
  if (!m_pObjects || !m_pGrids[kNormal]) return 0;
  RECT rects[3];
  for (int i = 0; i < 3; ++i) rects[i] = ActivationRect(i, x, y);
  // The walk works on a copy of the list, since objects leave it on the way.
  std::vector<CDynamic*> awake;
  CObList& list = m_pObjects->GetDynamics();
  for (POSITION pos = list.GetHeadPosition(); pos;) awake.push_back(static_cast<CDynamic*>(list.GetNext(pos)));
  // This measures the view's centre against the world, not the object, so one value serves the
  // whole walk. With a right edge of 9999, x = 10319 is not yet far and 10320 is.
  const bool far = int64_t(x) < int64_t(m_rcWorld.left) - 320 || int64_t(x) > int64_t(m_rcWorld.right) + 320 ||
                   int64_t(y) < int64_t(m_rcWorld.top) - 220 || int64_t(y) > int64_t(m_rcWorld.bottom) + 220;
  int count = 0;
  for (CDynamic* object : awake) {
    // Work on earlier objects may have changed later ones in the copy, so those dying or without a
    // list position are passed over.
    if (object->IsDying() || !object->GetPos()) continue;
    if (object->IsFlagSet(OBJF_DESTROYWHENFAR) && far) {
      Destroy(object);
      continue;
    }
    if (object->IsFlagSet(OBJF_ALWAYSACTIVE) || !object->IsFlagSet(OBJF_WORLDCOORDS)) continue;
    CVexThing* thing = object->GetThing();
    const int ox = object->GetX(), oy = object->GetY();
    // Only the entry's point is clamped; the object keeps its position. Queries are clipped to the
    // world, so an entry left outside would not be found again: with a right edge of 999, an
    // object at 1100 is filed at 999.
    thing->x = ox < m_rcWorld.left ? m_rcWorld.left : ox > m_rcWorld.right ? m_rcWorld.right : ox;
    thing->y = oy < m_rcWorld.top ? m_rcWorld.top : oy > m_rcWorld.bottom ? m_rcWorld.bottom : oy;
    const int which = GridOf(object);
    count += DeactivateObject(object, which, rects[which]);
  }
  return count;
}

int CSuperObjMgr::ActivateAlwaysObjects() {
  if (!m_pObjects) return 0;
  int count = 0;
  for (CObjMgr* grid : m_pGrids) {
    // Objects are collected first and moved afterwards, so the iterator never walks a list that is
    // being changed.
    std::vector<CDynamic*> always;
    CThingIterator it;
    for (CThingPoint* p = it.First(grid, 0); p; p = it.Next()) {
      CDynamic* object = static_cast<CVexThing*>(p)->GetDynamic();
      CLogic* logic = object ? object->GetLogic() : nullptr;
      if (object && (object->IsFlagSet(OBJF_ALWAYSACTIVE) || (logic && logic->IsFlagSet(0x4)))) always.push_back(object);
    }
    for (CDynamic* object : always) {
      grid->Delete(object->GetThing());
      m_pObjects->Insert(object, TRUE);
      ++count;
    }
  }
  return count;
}

int CSuperObjMgr::ActivateAllObjects() {
  int count = 0;
  for (CObjMgr* grid : m_pGrids)
    if (grid) count += grid->GetThings(grid->GetWorldRect(), 1);
  return count;
}

int CSuperObjMgr::ProcessObjects(void (*function)(CDynamic*)) {
  if (!function) return 0;
  // All three grids are gathered before the first call, so the function may wake objects. It must
  // not delete one whose turn is still to come.
  std::vector<CDynamic*> sleeping;
  for (CObjMgr* grid : m_pGrids) {
    CThingIterator it;
    for (CThingPoint* p = it.First(grid, 0); p; p = it.Next())
      if (CDynamic* object = static_cast<CVexThing*>(p)->GetDynamic()) sleeping.push_back(object);
  }
  for (CDynamic* object : sleeping) function(object);
  return int(sleeping.size());
}

int CSuperObjMgr::RemoveObjects() {
  int count = 0;
  for (CObjMgr* grid : m_pGrids)
    if (grid) count += grid->RemoveAll();
  if (m_pObjects) m_pObjects->RemoveAllInactive();
  m_nIterGrid = -1;
  return count;
}

// The walk's place is kept in the manager, so only one walk can run at a time; calling this again
// starts over.
CDynamic* CSuperObjMgr::GetFirstDynamic() {
  for (m_nIterGrid = 0; m_nIterGrid < 3; ++m_nIterGrid) {
    CThingPoint* p = m_iterator.First(m_pGrids[m_nIterGrid], 0);
    if (p) return static_cast<CVexThing*>(p)->GetDynamic();
  }
  m_nIterGrid = -1;
  return nullptr;
}

CDynamic* CSuperObjMgr::GetNextDynamic() {
  // A grid index of -1 means no walk is under way, either because it ended or because
  // RemoveObjects or Term cut it short.
  if (m_nIterGrid < 0) return nullptr;
  CThingPoint* p = m_iterator.Next();
  while (!p && ++m_nIterGrid < 3) p = m_iterator.First(m_pGrids[m_nIterGrid], 0);
  if (!p) {
    m_nIterGrid = -1;
    return nullptr;
  }
  return static_cast<CVexThing*>(p)->GetDynamic();
}
