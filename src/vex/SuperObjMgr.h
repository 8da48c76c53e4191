// A plane's three activation grids (normal, big and small objects) with their activation
// rectangles: sleeping world objects wake into the object manager when the view's centre comes
// near them and go back to sleep when it moves away.
#pragma once

#include "vex/ThingMgr.h"

class CDynamic;
class CDynamicMgr;

class CSuperObjMgr {
 public:
  enum { kNormal = 0, kBig = 1, kSmall = 2 };

  CSuperObjMgr() = default;
  ~CSuperObjMgr() { Term(); }
  CSuperObjMgr(const CSuperObjMgr&) = delete;
  CSuperObjMgr& operator=(const CSuperObjMgr&) = delete;

  // Sector sizes, then activation sizes, each normal, big, small.
  BOOL Init(CDynamicMgr* objects, const RECT* world, const SIZE* normalSector, const SIZE* bigSector,
            const SIZE* smallSector, const SIZE* normalActivation, const SIZE* bigActivation,
            const SIZE* smallActivation);
  void Term();
  // The next activation runs whatever its centre.
  void Reset() { m_nLastX = m_nLastY = -22222; }
  void SetNormalActivationDimensions(const SIZE* size) { SetActivation(kNormal, size); }
  void SetBigActivationDimensions(const SIZE* size) { SetActivation(kBig, size); }
  void SetSmallActivationDimensions(const SIZE* size) { SetActivation(kSmall, size); }

  // Puts a world object to sleep in its grid and enters it in the world map.
  int AddObject(CDynamic* object);
  int ActivateObjects(int x, int y);
  int DeactivateObjects(int x, int y);
  int ActivateAlwaysObjects();
  int ActivateAllObjects();
  int ProcessObjects(void (*function)(CDynamic*));
  int RemoveObjects();
  CDynamic* GetFirstDynamic();
  CDynamic* GetNextDynamic();

  CObjMgr* GetGrid(int which) const { return m_pGrids[which]; }
  static int GridOf(const CDynamic* object);

 private:
  void SetActivation(int which, const SIZE* size);
  RECT ActivationRect(int which, int x, int y) const;
  // Sends one awake object back to sleep when its point left the rectangle; 1 when it left
  // the object manager (asleep or destroyed).
  int DeactivateObject(CDynamic* object, int which, const RECT& rect);
  void Destroy(CDynamic* object);

  CDynamicMgr* m_pObjects = nullptr;
  CObjMgr* m_pGrids[3] = {};
  RECT m_rcActivation[3] = {};
  SIZE m_half[3] = {};
  RECT m_rcWorld = {};
  int m_nLastX = -22222, m_nLastY = -22222;
  CThingIterator m_iterator;
  int m_nIterGrid = -1;
};
